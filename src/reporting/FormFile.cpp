/*
 * Stores a ReportForm as a text file: a first line "TAVUNFORM <version>" followed by indented
 * JSON, and reads such files back. Each part of the form (style, cross table, chart, object, band)
 * has a pair of helpers, one building its JSON object and one rebuilding the struct from it;
 * writeForm and readForm chain these from the page down to the objects. Enumerations are stored as
 * names, taken from tables indexed by the enum's integer value. A missing key keeps the default of
 * a freshly built struct. Malformed content throws ReportError through notAForm.
 */
#include "reporting/FormFile.h"

#include "reporting/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace tavun::reporting {

namespace {

// The trailing blank is part of the marker; the version number follows it directly, up to the
// first newline.
const QByteArray kMagic = QByteArrayLiteral("TAVUNFORM ");

// An entry's position in each table is the enum value it names: writers index by int(value), and
// readers cast the found index back. Reordering or inserting entries changes the meaning of
// existing files.
const char* const kBandKinds[] = {"reportTitle", "pageHeader",  "columnHeader",  "groupHeader",
                                  "masterData",  "groupFooter", "reportSummary", "pageFooter"};
const char* const kObjectKinds[]
    = {"text", "line", "rectangle", "picture", "checkMark", "crossTab", "chart"};
const char* const kAggregates[] = {"sum", "count", "avg", "min", "max"};
const char* const kChartKinds[] = {"column", "bar", "line", "area", "pie", "point"};
const char* const kLegendSides[] = {"right", "bottom", "left", "top"};
const char* const kHAligns[] = {"left", "center", "right"};
const char* const kVAligns[] = {"top", "center", "bottom"};

// Every failure while reading content ends here. The message is for the user, and a non-empty
// `why` is appended after a colon.
[[noreturn]] void notAForm(const QString& why = QString())
{
    QString text = QStringLiteral("Файл не является формой отчета");
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    throw ReportError(text);
}

// A missing key gives `fallback`. A present value that matches no name throws, and that includes a
// non-string value, whose toString() is empty. Example: "center" in kHAligns gives 1.
template<size_t N>
int enumIndex(const char* const (&names)[N], const QJsonValue& value, int fallback)
{
    if (value.isUndefined())
        return fallback;
    const QString text = value.toString();
    for (size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return int(i);
    }
    notAForm(QStringLiteral("неизвестное значение «%1»").arg(text));
}

// An invalid colour is written as an empty string. An opaque colour is written as #rrggbb, any
// other as #aarrggbb.
QString colorText(const QColor& c)
{
    if (!c.isValid())
        return {};
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Three cases: a missing key gives `fallback`; an empty string gives an invalid QColor, which is
// how colorText writes "no colour", so that state survives a round trip even when the fallback is
// a real colour; any other text must parse or the read fails.
QColor colorFrom(const QJsonValue& v, const QColor& fallback)
{
    if (v.isUndefined())
        return fallback;
    const QString text = v.toString();
    if (text.isEmpty())
        return {};
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        notAForm(QStringLiteral("неверный цвет «%1»").arg(text));
    return c;
}

// Sides are written as letters in the fixed order l, t, r, b. Example: left plus bottom gives
// "lb".
QString sidesText(unsigned sides)
{
    QString s;
    if (sides & FrameLeft)
        s += 'l';
    if (sides & FrameTop)
        s += 't';
    if (sides & FrameRight)
        s += 'r';
    if (sides & FrameBottom)
        s += 'b';
    return s;
}

// Any order and repeated letters are accepted. Empty text gives FrameNone, and any other character
// throws.
unsigned sidesFrom(const QString& text)
{
    unsigned sides = FrameNone;
    for (QChar c : text) {
        if (c == 'l')
            sides |= FrameLeft;
        else if (c == 't')
            sides |= FrameTop;
        else if (c == 'r')
            sides |= FrameRight;
        else if (c == 'b')
            sides |= FrameBottom;
        else
            notAForm(QStringLiteral("неверные стороны рамки «%1»").arg(text));
    }
    return sides;
}

QJsonObject styleJson(const Style& s)
{
    return QJsonObject {{"font",
                         QJsonObject {{"family", s.font.family},
                                      {"sizePt", s.font.sizePt},
                                      {"bold", s.font.bold},
                                      {"italic", s.font.italic},
                                      {"underline", s.font.underline}}},
                        {"textColor", colorText(s.textColor)},
                        {"fillColor", colorText(s.fillColor)},
                        {"frame",
                         QJsonObject {{"sides", sidesText(s.frame.sides)},
                                      {"color", colorText(s.frame.color)},
                                      {"widthMm", s.frame.widthMm}}},
                        {"hAlign", QLatin1String(kHAligns[int(s.hAlign)])},
                        {"vAlign", QLatin1String(kVAligns[int(s.vAlign)])},
                        {"wordWrap", s.wordWrap}};
}

// Family, size, colours and frame width fall back to the defaults of Style. The bold, italic,
// underline and wordWrap flags fall back to false instead.
Style styleFrom(const QJsonObject& o)
{
    Style s;
    const QJsonObject font = o.value("font").toObject();
    s.font.family = font.value("family").toString(s.font.family);
    s.font.sizePt = font.value("sizePt").toDouble(s.font.sizePt);
    s.font.bold = font.value("bold").toBool();
    s.font.italic = font.value("italic").toBool();
    s.font.underline = font.value("underline").toBool();
    s.textColor = colorFrom(o.value("textColor"), s.textColor);
    s.fillColor = colorFrom(o.value("fillColor"), s.fillColor);
    const QJsonObject frame = o.value("frame").toObject();
    // A missing frame yields empty text here, so no sides are framed, whatever Style's default
    // holds.
    s.frame.sides = sidesFrom(frame.value("sides").toString());
    s.frame.color = colorFrom(frame.value("color"), s.frame.color);
    s.frame.widthMm = frame.value("widthMm").toDouble(s.frame.widthMm);
    // An absent alignment gives index 0, that is left and top.
    s.hAlign = HAlign(enumIndex(kHAligns, o.value("hAlign"), 0));
    s.vAlign = VAlign(enumIndex(kVAligns, o.value("vAlign"), 0));
    s.wordWrap = o.value("wordWrap").toBool();
    return s;
}

QJsonArray stringsJson(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

// A value that is not an array gives an empty list; items that are not strings become empty
// strings.
QStringList stringsFrom(const QJsonValue& v)
{
    QStringList list;
    for (const QJsonValue& item : v.toArray())
        list << item.toString();
    return list;
}

QJsonObject crossTabJson(const CrossTabSpec& c)
{
    return QJsonObject {{"rows", stringsJson(c.rowExpressions)},
                        {"columns", stringsJson(c.columnExpressions)},
                        {"value", c.valueExpression},
                        {"aggregate", QLatin1String(kAggregates[int(c.aggregate)])},
                        {"pattern", c.pattern},
                        {"rowTotals", c.rowTotals},
                        {"columnTotals", c.columnTotals},
                        {"grandTotal", c.grandTotal},
                        {"rowHeaderWidthMm", c.rowHeaderWidthMm},
                        {"cellWidthMm", c.cellWidthMm},
                        {"cellHeightMm", c.cellHeightMm}};
}

// `name` only appears in error messages. A blank value expression, or any non-positive cell or
// header size, rejects the whole file.
CrossTabSpec crossTabFrom(const QJsonObject& o, const QString& name)
{
    CrossTabSpec c;
    c.rowExpressions = stringsFrom(o.value("rows"));
    c.columnExpressions = stringsFrom(o.value("columns"));
    c.valueExpression = o.value("value").toString();
    if (c.valueExpression.trimmed().isEmpty())
        notAForm(QStringLiteral("в перекрестной таблице «%1» не задано значение").arg(name));
    // A missing aggregate gives index 0, which is "sum".
    c.aggregate = Aggregate(enumIndex(kAggregates, o.value("aggregate"), 0));
    c.pattern = o.value("pattern").toString();
    c.rowTotals = o.value("rowTotals").toBool(c.rowTotals);
    c.columnTotals = o.value("columnTotals").toBool(c.columnTotals);
    c.grandTotal = o.value("grandTotal").toBool(c.grandTotal);
    c.rowHeaderWidthMm = o.value("rowHeaderWidthMm").toDouble(c.rowHeaderWidthMm);
    c.cellWidthMm = o.value("cellWidthMm").toDouble(c.cellWidthMm);
    c.cellHeightMm = o.value("cellHeightMm").toDouble(c.cellHeightMm);
    if (c.cellWidthMm <= 0 || c.cellHeightMm <= 0 || c.rowHeaderWidthMm <= 0)
        notAForm(QStringLiteral("неверный размер ячеек перекрестной таблицы «%1»").arg(name));
    return c;
}

QJsonObject chartJson(const ChartSpec& c)
{
    QJsonArray series;
    for (const ChartSeries& s : c.series)
        series.append(QJsonObject {
            {"value", s.valueExpression}, {"caption", s.caption}, {"color", colorText(s.color)}});
    return QJsonObject {{"kind", QLatin1String(kChartKinds[int(c.kind)])},
                        {"category", c.categoryExpression},
                        {"series", series},
                        {"title", c.title},
                        {"legend", c.legend},
                        {"legendSide", QLatin1String(kLegendSides[int(c.legendSide)])},
                        {"valueLabels", c.valueLabels},
                        {"gridlines", c.gridlines}};
}

// The kind is looked up here rather than through enumIndex so the error names a chart kind; a
// missing kind keeps ChartSpec's default, not index 0.
ChartSpec chartFrom(const QJsonObject& o)
{
    ChartSpec c;
    const QJsonValue kind = o.value("kind");
    if (!kind.isUndefined()) {
        const auto found
            = std::find_if(std::begin(kChartKinds), std::end(kChartKinds),
                           [&](const char* k) { return kind.toString() == QLatin1String(k); });
        if (found == std::end(kChartKinds))
            notAForm(QStringLiteral("неизвестный вид диаграммы «%1»").arg(kind.toString()));
        c.kind = ChartKind(found - std::begin(kChartKinds));
    }
    c.categoryExpression = o.value("category").toString();
    for (const QJsonValue& v : o.value("series").toArray()) {
        const QJsonObject s = v.toObject();
        // A series with no colour, or an empty one, gets an invalid QColor.
        c.series.push_back({s.value("value").toString(), s.value("caption").toString(),
                            colorFrom(s.value("color"), QColor())});
    }
    c.title = o.value("title").toString();
    c.legend = o.value("legend").toBool(c.legend);
    c.legendSide = LegendSide(enumIndex(kLegendSides, o.value("legendSide"), 0));
    c.valueLabels = o.value("valueLabels").toBool();
    c.gridlines = o.value("gridlines").toBool(c.gridlines);
    return c;
}

// A picture is written only when non-empty, as Base64 text. The cross-table and chart specs are
// written only for objects of those kinds, so such data held by other kinds is not saved.
QJsonObject objectJson(const ReportObject& obj)
{
    QJsonObject o {{"kind", QLatin1String(kObjectKinds[int(obj.kind)])},
                   {"name", obj.name},
                   {"x", obj.rectMm.x()},
                   {"y", obj.rectMm.y()},
                   {"width", obj.rectMm.width()},
                   {"height", obj.rectMm.height()},
                   {"text", obj.text},
                   {"stretch", obj.stretch},
                   {"style", styleJson(obj.style)}};
    if (!obj.picture.isEmpty())
        o.insert("picture", QString::fromLatin1(obj.picture.toBase64()));
    if (obj.kind == ObjectKind::CrossTab)
        o.insert("crossTab", crossTabJson(obj.crossTab));
    if (obj.kind == ObjectKind::Chart)
        o.insert("chart", chartJson(obj.chart));
    return o;
}

ReportObject objectFrom(const QJsonObject& o)
{
    ReportObject obj;
    // A missing kind gives index 0, a text object.
    obj.kind = ObjectKind(enumIndex(kObjectKinds, o.value("kind"), 0));
    obj.name = o.value("name").toString();
    obj.rectMm = QRectF(o.value("x").toDouble(), o.value("y").toDouble(),
                        o.value("width").toDouble(), o.value("height").toDouble());
    obj.text = o.value("text").toString();
    obj.stretch = o.value("stretch").toBool();
    obj.style = styleFrom(o.value("style").toObject());
    // A missing picture gives an empty string and so an empty byte array.
    obj.picture = QByteArray::fromBase64(o.value("picture").toString().toLatin1());
    if (obj.kind == ObjectKind::CrossTab)
        obj.crossTab = crossTabFrom(o.value("crossTab").toObject(), obj.name);
    if (obj.kind == ObjectKind::Chart)
        obj.chart = chartFrom(o.value("chart").toObject());
    return obj;
}

QJsonObject bandJson(const Band& band)
{
    QJsonArray objects;
    for (const ReportObject& obj : band.objects)
        objects.append(objectJson(obj));
    return QJsonObject {{"kind", QLatin1String(kBandKinds[int(band.kind)])},
                        {"name", band.name},
                        {"heightMm", band.heightMm},
                        {"dataset", band.dataset},
                        {"condition", band.condition},
                        {"stretch", band.stretch},
                        {"objects", objects}};
}

// A missing band kind defaults to MasterData, unlike the other enumerations, which default to
// index 0.
Band bandFrom(const QJsonObject& o)
{
    Band band;
    band.kind = BandKind(enumIndex(kBandKinds, o.value("kind"), int(BandKind::MasterData)));
    band.name = o.value("name").toString();
    band.heightMm = o.value("heightMm").toDouble(band.heightMm);
    band.dataset = o.value("dataset").toString();
    band.condition = o.value("condition").toString();
    band.stretch = o.value("stretch").toBool();
    for (const QJsonValue& v : o.value("objects").toArray())
        band.objects.push_back(objectFrom(v.toObject()));
    return band;
}

} // namespace

// Returns 2 only when the form uses something beyond version 1: more than one master-data band, or
// any cross table or chart anywhere. Otherwise it returns 1, so such forms still carry the lower
// number.
int formVersion(const ReportForm& form)
{
    if (form.bandsOf(BandKind::MasterData).size() > 1)
        return 2;
    for (const Band& band : form.bands) {
        for (const ReportObject& obj : band.objects) {
            if (obj.kind == ObjectKind::CrossTab || obj.kind == ObjectKind::Chart)
                return 2;
        }
    }
    return 1;
}

QByteArray writeForm(const ReportForm& form)
{
    const PageSetup& p = form.page;
    QJsonArray bands;
    for (const Band& band : form.bands)
        bands.append(bandJson(band));
    QJsonArray variables;
    for (const FormVariable& v : form.variables)
        variables.append(QJsonObject {{"name", v.name}, {"expression", v.expression}});
    const QJsonObject root {
        {"page",
         QJsonObject {{"widthMm", p.widthMm},
                      {"heightMm", p.heightMm},
                      {"orientation",
                       p.orientation == Orientation::Portrait ? QStringLiteral("portrait")
                                                              : QStringLiteral("landscape")},
                      {"leftMm", p.leftMm},
                      {"topMm", p.topMm},
                      {"rightMm", p.rightMm},
                      {"bottomMm", p.bottomMm}}},
        {"bands", bands},
        {"variables", variables}};
    // Example header: "TAVUNFORM 1" and a newline, then the JSON text.
    return kMagic + QByteArray::number(formVersion(form)) + '\n'
        + QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The checks run in order: marker and newline, then a version number of at least 1, then the
// version's upper bound, and only then the JSON, so a newer file is reported as such and not as
// damaged.
ReportForm readForm(const QByteArray& bytes)
{
    const int eol = bytes.indexOf('\n');
    if (!bytes.startsWith(kMagic) || eol < 0)
        notAForm();
    bool ok = false;
    // The text between the marker and the newline, trimmed. "TAVUNFORM 2" gives 2; anything that
    // is not a number, or is below 1, is reported as not a form.
    const int version = bytes.mid(kMagic.size(), eol - kMagic.size()).trimmed().toInt(&ok);
    if (!ok || version < 1)
        notAForm();
    // This check has its own message, because the file is a form that this program cannot read,
    // not a broken one.
    if (version > kFormFileVersion) {
        throw ReportError(
            QStringLiteral("Форма отчета записана более новой версией программы (версия %1)")
                .arg(version));
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(eol + 1), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        notAForm(QStringLiteral("текст формы поврежден"));
    const QJsonObject root = doc.object();
    ReportForm form;
    const QJsonObject page = root.value("page").toObject();
    PageSetup& p = form.page;
    p.widthMm = page.value("widthMm").toDouble(p.widthMm);
    p.heightMm = page.value("heightMm").toDouble(p.heightMm);
    // Any orientation other than "landscape", including a missing one, reads as portrait.
    p.orientation = page.value("orientation").toString() == QLatin1String("landscape")
        ? Orientation::Landscape
        : Orientation::Portrait;
    p.leftMm = page.value("leftMm").toDouble(p.leftMm);
    p.topMm = page.value("topMm").toDouble(p.topMm);
    p.rightMm = page.value("rightMm").toDouble(p.rightMm);
    p.bottomMm = page.value("bottomMm").toDouble(p.bottomMm);
    // Only the page size is checked; margins are taken as they are.
    if (p.widthMm <= 0 || p.heightMm <= 0)
        notAForm(QStringLiteral("неверный размер страницы"));
    for (const QJsonValue& v : root.value("bands").toArray())
        form.bands.push_back(bandFrom(v.toObject()));
    // Variables are taken without checks; missing fields become empty strings.
    for (const QJsonValue& v : root.value("variables").toArray()) {
        const QJsonObject o = v.toObject();
        form.variables.push_back({o.value("name").toString(), o.value("expression").toString()});
    }
    return form;
}

// QSaveFile writes to a temporary file and replaces `path` only on commit, so a failure leaves the
// old file. Any failed step throws with the path and Qt's error text.
void saveFormFile(const ReportForm& form, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeForm(form)) < 0 || !file.commit())
        throw ReportError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()));
}

// The whole file is read into memory; all content checks are left to readForm.
ReportForm loadFormFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Невозможно открыть файл «%1»: %2").arg(path, file.errorString()));
    return readForm(file.readAll());
}

} // namespace tavun::reporting
