/*
 * Helpers for the designer: captions, the lists of band and object kinds, new objects and bands,
 * quoting of names, and lengths as text. newObject() and freeObjectName() read every object of
 * every band to pick a name not yet used. bandInsertPosition() finds the place that keeps the
 * bands ordered by kind. parseMm() and formatMm() convert between lengths and their text:
 * formatMm() writes a decimal comma, and parseMm() takes a comma or a point.
 */
#include "reporting/designer/FormParts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace tavun::reporting::designer {

QString bandCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("Заголовок отчета");
    case BandKind::PageHeader:
        return QStringLiteral("Заголовок страницы");
    case BandKind::ColumnHeader:
        return QStringLiteral("Заголовок колонок");
    case BandKind::GroupHeader:
        return QStringLiteral("Заголовок группы");
    case BandKind::MasterData:
        return QStringLiteral("Данные");
    case BandKind::GroupFooter:
        return QStringLiteral("Итог группы");
    case BandKind::ReportSummary:
        return QStringLiteral("Итог отчета");
    case BandKind::PageFooter:
        return QStringLiteral("Подвал страницы");
    }
    // A value outside the listed kinds gets an empty caption.
    return {};
}

QString objectCaption(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("Текст");
    case ObjectKind::Line:
        return QStringLiteral("Линия");
    case ObjectKind::Rectangle:
        return QStringLiteral("Прямоугольник");
    case ObjectKind::Picture:
        return QStringLiteral("Рисунок");
    case ObjectKind::CheckMark:
        return QStringLiteral("Флажок");
    case ObjectKind::Chart:
        return QStringLiteral("Диаграмма");
    case ObjectKind::CrossTab:
        return QStringLiteral("Кросс-таблица");
    }
    return {};
}

const std::vector<BandKind>& allBandKinds()
{
    // Built once and returned by reference; the order is the order shown here.
    static const std::vector<BandKind> kinds {
        BandKind::ReportTitle, BandKind::PageHeader,  BandKind::ColumnHeader,
        BandKind::GroupHeader, BandKind::MasterData,  BandKind::GroupFooter,
        BandKind::ReportSummary, BandKind::PageFooter};
    return kinds;
}

const std::vector<ObjectKind>& allObjectKinds()
{
    static const std::vector<ObjectKind> kinds {ObjectKind::Text,      ObjectKind::Line,
                                                ObjectKind::Rectangle, ObjectKind::Picture,
                                                ObjectKind::CheckMark, ObjectKind::Chart,
                                                ObjectKind::CrossTab};
    return kinds;
}

namespace {

QSizeF defaultSize(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return {30, 5};
    case ObjectKind::Line:
        return {30, 0};
    case ObjectKind::Rectangle:
        return {30, 10};
    case ObjectKind::Picture:
        return {20, 20};
    case ObjectKind::CheckMark:
        return {5, 5};
    case ObjectKind::Chart:
        return {80, 50};
    case ObjectKind::CrossTab:
        return {60, 15};
    }
    // A value outside the listed kinds gets the text object's size.
    return {30, 5};
}

} // namespace

QString freeObjectName(const ReportForm& form, ObjectKind kind)
{
    QSet<QString> used;
    for (const Band& band : form.bands) {
        for (const ReportObject& o : band.objects)
            used.insert(o.name.toLower());
    }
    const QString base = objectCaption(kind);
    // Takes the first free number, not one past the highest. With Текст1 and текст3 in use, a text
    // gets Текст2. The loop ends because only finitely many names are used.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

ReportObject newObject(const ReportForm& form, ObjectKind kind, QPointF atMm, QSizeF sizeMm)
{
    ReportObject o;
    o.kind = kind;
    o.name = freeObjectName(form, kind);
    const QSizeF size = sizeMm.isEmpty() && !(kind == ObjectKind::Line && sizeMm.width() > 0)
                            ? defaultSize(kind)
                            : sizeMm;
    o.rectMm = QRectF(atMm, size);
    if (kind == ObjectKind::Chart)
        o.chart.series.push_back(ChartSeries {});
    if (kind == ObjectKind::CrossTab)
        o.crossTab.valueExpression = QStringLiteral("1"); // counts the rows until one is chosen
    return o;
}

Band newBand(BandKind kind, const QString& dataset)
{
    Band band;
    band.kind = kind;
    // Every new band is 10 mm high. Only a data band keeps the dataset; any other kind ignores it.
    band.heightMm = 10.0;
    if (kind == BandKind::MasterData)
        band.dataset = dataset;
    return band;
}

int bandInsertPosition(const ReportForm& form, BandKind kind)
{
    int position = 0;
    for (size_t i = 0; i < form.bands.size(); ++i) {
        // Kinds are compared by their numeric value, so the order of BandKind's values decides
        // placement. With existing kinds of values 1, 4 and 7, a new kind of value 4 goes to
        // position 2, after the existing 4. Each band is scanned, so the result is always one past
        // the last band not greater than the new kind, and 0 for a form with no bands.
        if (int(form.bands[i].kind) <= int(kind))
            position = int(i) + 1;
    }
    return position;
}

QString quotedName(const QString& name)
{
    // With Unicode properties \w also matches Cyrillic letters. "Сумма" stays as it is, and "Итого
    // 2" becomes "\"Итого 2\"".
    static const QRegularExpression plain(QStringLiteral("^[\\w]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(name).hasMatch() ? name : QLatin1Char('"') + name + QLatin1Char('"');
}

QString fieldReference(const QString& name)
{
    return QLatin1Char('[') + quotedName(name) + QLatin1Char(']');
}

std::optional<double> parseMm(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    // Infinity and NaN are refused. Negative values pass, and the callers check the range.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatMm(double mm)
{
    // Up to two decimals, without trailing zeros: 12,5 and 20.
    QString text = QLocale(QLocale::Russian).toString(mm, 'f', 2);
    // The loop stops at the decimal comma, so the zeros of the whole part stay. 100 goes "100,00",
    // then "100,", then "100", and 12.5 goes "12,50", then "12,5".
    while (text.contains(QLatin1Char(',')) && (text.endsWith(QLatin1Char('0'))))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

} // namespace tavun::reporting::designer
