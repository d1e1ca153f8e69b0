/*
 * Reads and writes the export wizard's option set as a file: a fixed first line followed by an
 * indented JSON object. It also keeps one such file in the OS user's settings between uses of the
 * wizard. Reading checks the first line, the JSON, each value's kind, and the format and encoding
 * names, throwing ReportError on anything else; absent keys keep their defaults. matchFields fits
 * a loaded field list to a dataset's actual fields.
 */
#include "reporting/export/ExportOptions.h"

#include "reporting/ReportError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>

namespace tavun::reporting {

namespace {

// fromFile refuses any bytes that do not start with exactly this line, newline included.
const QByteArray kMagic = QByteArrayLiteral("TAVUNEXPORT 1\n");
// A format is stored as its index into this array, so the names must stay in the order of
// TableFormat.
const char* const kFormats[] = {"xlsx", "csv", "txt", "html", "rtf"};

[[noreturn]] void notAnOptionSet()
{
    throw ReportError(QStringLiteral("Файл не является набором параметров экспорта"));
}

QJsonObject toJson(const ExportOptions& o)
{
    QJsonArray fields;
    for (const ExportField& f : o.fields)
        fields.append(
            QJsonObject {{"name", f.name}, {"checked", f.checked}, {"caption", f.caption}});
    // The encoding is written as one of two names, the only ones fromJson accepts.
    return QJsonObject {{"format", QLatin1String(kFormats[int(o.format)])},
                        {"fileName", o.fileName},
                        {"fields", fields},
                        {"headerRow", o.headerRow},
                        {"datePattern", o.datePattern},
                        {"decimalSeparator", o.decimalSeparator},
                        {"csvSeparator", o.csvSeparator},
                        {"csvQuote", o.csvQuote},
                        {"encoding", o.encoding == TextEncoding::Utf8 ? "utf-8" : "windows-1251"},
                        {"sheetTitle", o.sheetTitle},
                        {"pageFooter", o.pageFooter},
                        {"allRows", o.allRows},
                        {"firstRow", o.firstRow},
                        {"lastRow", o.lastRow}};
}

// Throws ReportError on a value of the wrong kind.
ExportOptions fromJson(const QJsonObject& json)
{
    ExportOptions o;
    // Each reader leaves its target untouched when the key is absent and throws when the key holds
    // a value of another kind, so a partial object yields defaults for the rest.
    auto text = [&](const char* key, QString& into) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString())
            notAnOptionSet();
        into = v.toString();
    };
    auto flag = [&](const char* key, bool& into) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isBool())
            notAnOptionSet();
        into = v.toBool();
    };
    auto number = [&](const char* key, int& into) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        // Row numbers must be JSON numbers from 1 to 2e9, which stays below the largest int, so 0
        // or a negative row is refused.
        if (!v.isDouble() || v.toDouble() < 1 || v.toDouble() > 2e9)
            notAnOptionSet();
        into = v.toInt();
    };
    // A missing format means xlsx; a name not in kFormats, such as "pdf", is refused.
    QString format = QLatin1String(kFormats[0]);
    text("format", format);
    const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                    [&](const char* f) { return format == QLatin1String(f); });
    if (found == std::end(kFormats))
        notAnOptionSet();
    o.format = TableFormat(found - std::begin(kFormats));
    text("fileName", o.fileName);
    const QJsonValue fields = json.value("fields");
    if (!fields.isUndefined() && !fields.isArray())
        notAnOptionSet();
    // An absent fields key gives no fields. An element that is not an object reads as an empty one
    // and is refused for lacking a string name. Within a field, checked defaults to true and
    // caption defaults to the name.
    for (const QJsonValue& v : fields.toArray()) {
        const QJsonObject f = v.toObject();
        if (!f.value("name").isString())
            notAnOptionSet();
        o.fields.push_back({f.value("name").toString(), f.value("checked").toBool(true),
                            f.value("caption").toString(f.value("name").toString())});
    }
    flag("headerRow", o.headerRow);
    text("datePattern", o.datePattern);
    text("decimalSeparator", o.decimalSeparator);
    text("csvSeparator", o.csvSeparator);
    text("csvQuote", o.csvQuote);
    // The encoding defaults to utf-8 and must be one of the two names that toJson writes.
    QString encoding = QStringLiteral("utf-8");
    text("encoding", encoding);
    if (encoding != QLatin1String("utf-8") && encoding != QLatin1String("windows-1251"))
        notAnOptionSet();
    o.encoding
        = encoding == QLatin1String("utf-8") ? TextEncoding::Utf8 : TextEncoding::Windows1251;
    text("sheetTitle", o.sheetTitle);
    text("pageFooter", o.pageFooter);
    flag("allRows", o.allRows);
    number("firstRow", o.firstRow);
    number("lastRow", o.lastRow);
    return o;
}

// The OS user's own settings of the export wizard.
const QString kSettingsOrganization = QStringLiteral("Tavun");
const QString kSettingsApplication = QStringLiteral("ExportWizard");
const QString kSettingsKey = QStringLiteral("options");

} // namespace

QString formatExtension(TableFormat format)
{
    return QLatin1String(kFormats[int(format)]);
}

void ExportOptions::matchFields(const QStringList& datasetFields)
{
    // Names are compared without regard to case. Example: fields Sum, name, sum against dataset
    // fields NAME, Total, SUM keep Sum and name, drop the second sum as a duplicate, and then add
    // Total. Kept fields keep their own spelling.
    std::vector<ExportField> matched;
    for (const ExportField& f : fields) {
        if (datasetFields.contains(f.name, Qt::CaseInsensitive)
            && std::none_of(matched.begin(), matched.end(), [&](const ExportField& m) {
                   return m.name.compare(f.name, Qt::CaseInsensitive) == 0;
               }))
            matched.push_back(f);
    }
    for (const QString& name : datasetFields) {
        if (std::none_of(matched.begin(), matched.end(), [&](const ExportField& m) {
                return m.name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            matched.push_back({name, true, name});
    }
    fields = std::move(matched);
}

QByteArray ExportOptions::toFile() const
{
    return kMagic + QJsonDocument(toJson(*this)).toJson(QJsonDocument::Indented);
}

ExportOptions ExportOptions::fromFile(const QByteArray& bytes)
{
    if (!bytes.startsWith(kMagic))
        notAnOptionSet();
    QJsonParseError error;
    // The JSON starts right after the first line; text that fails to parse or is not an object is
    // refused.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(kMagic.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        notAnOptionSet();
    return fromJson(doc.object());
}

ExportOptions loadKeptOptions()
{
    const QSettings settings(QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    const QByteArray kept = settings.value(kSettingsKey).toByteArray();
    // Nothing kept and bytes that fail to read both give the defaults; only ReportError is caught.
    if (kept.isEmpty())
        return {};
    try {
        return ExportOptions::fromFile(kept);
    } catch (const ReportError&) {
        return {};
    }
}

void keepOptions(const ExportOptions& options)
{
    QSettings settings(QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    // The whole option set is stored as the same bytes an option-set file would hold.
    settings.setValue(kSettingsKey, options.toFile());
}

} // namespace tavun::reporting
