#include "reporting/FormFile.h"

#include "reporting/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tavun::reporting {

namespace {

const QByteArray kMagic = QByteArrayLiteral("TAVUNFORM ");

const char* const kBandKinds[] = {"reportTitle", "pageHeader",  "columnHeader",  "groupHeader",
                                  "masterData",  "groupFooter", "reportSummary", "pageFooter"};
const char* const kObjectKinds[] = {"text", "line", "rectangle", "picture", "checkMark"};
const char* const kHAligns[] = {"left", "center", "right"};
const char* const kVAligns[] = {"top", "center", "bottom"};

[[noreturn]] void notAForm(const QString& why = QString())
{
    QString text = QStringLiteral("Файл не является формой отчета");
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    throw ReportError(text);
}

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

QString colorText(const QColor& c)
{
    if (!c.isValid())
        return {};
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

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
    s.frame.sides = sidesFrom(frame.value("sides").toString());
    s.frame.color = colorFrom(frame.value("color"), s.frame.color);
    s.frame.widthMm = frame.value("widthMm").toDouble(s.frame.widthMm);
    s.hAlign = HAlign(enumIndex(kHAligns, o.value("hAlign"), 0));
    s.vAlign = VAlign(enumIndex(kVAligns, o.value("vAlign"), 0));
    s.wordWrap = o.value("wordWrap").toBool();
    return s;
}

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
    return o;
}

ReportObject objectFrom(const QJsonObject& o)
{
    ReportObject obj;
    obj.kind = ObjectKind(enumIndex(kObjectKinds, o.value("kind"), 0));
    obj.name = o.value("name").toString();
    obj.rectMm = QRectF(o.value("x").toDouble(), o.value("y").toDouble(),
                        o.value("width").toDouble(), o.value("height").toDouble());
    obj.text = o.value("text").toString();
    obj.stretch = o.value("stretch").toBool();
    obj.style = styleFrom(o.value("style").toObject());
    obj.picture = QByteArray::fromBase64(o.value("picture").toString().toLatin1());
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
    return kMagic + QByteArray::number(kFormFileVersion) + '\n'
        + QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportForm readForm(const QByteArray& bytes)
{
    const int eol = bytes.indexOf('\n');
    if (!bytes.startsWith(kMagic) || eol < 0)
        notAForm();
    bool ok = false;
    const int version = bytes.mid(kMagic.size(), eol - kMagic.size()).trimmed().toInt(&ok);
    if (!ok || version < 1)
        notAForm();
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
    p.orientation = page.value("orientation").toString() == QLatin1String("landscape")
        ? Orientation::Landscape
        : Orientation::Portrait;
    p.leftMm = page.value("leftMm").toDouble(p.leftMm);
    p.topMm = page.value("topMm").toDouble(p.topMm);
    p.rightMm = page.value("rightMm").toDouble(p.rightMm);
    p.bottomMm = page.value("bottomMm").toDouble(p.bottomMm);
    if (p.widthMm <= 0 || p.heightMm <= 0)
        notAForm(QStringLiteral("неверный размер страницы"));
    for (const QJsonValue& v : root.value("bands").toArray())
        form.bands.push_back(bandFrom(v.toObject()));
    for (const QJsonValue& v : root.value("variables").toArray()) {
        const QJsonObject o = v.toObject();
        form.variables.push_back({o.value("name").toString(), o.value("expression").toString()});
    }
    return form;
}

void saveFormFile(const ReportForm& form, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeForm(form)) < 0 || !file.commit())
        throw ReportError(
            QStringLiteral("Невозможно записать файл «%1»: %2").arg(path, file.errorString()));
}

ReportForm loadFormFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Невозможно открыть файл «%1»: %2").arg(path, file.errorString()));
    return readForm(file.readAll());
}

} // namespace tavun::reporting
