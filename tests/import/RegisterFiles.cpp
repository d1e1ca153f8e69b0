#include "RegisterFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <iconv.h>
#include <shapefil.h>

namespace tavun::test {

QList<FileField> registerFileFields()
{
    return {
        {"SERIES", 'C', 2},     {"NUMBER", 'N', 12},   {"FAMILY", 'C', 25},
        {"NAME", 'C', 25},      {"FATHER", 'C', 25},   {"DATE", 'D', 8},
        {"SEX", 'N', 1},        {"STATUS", 'N', 2},    {"OFFICE", 'N', 6},
        {"INDEXPOST", 'N', 6},  {"ADDRESS", 'C', 70},  {"CITYSTREET", 'C', 15},
        {"HOUSE", 'N', 4},      {"IND_HOUSE", 'C', 1}, {"ROOM", 'N', 4},
        {"IND_ROOM", 'C', 1},   {"TELEPHONE", 'N', 10}, {"NSDOC", 'N', 2},
        {"SDOC", 'C', 2},       {"NDOC", 'N', 10},     {"COD_SMO", 'N', 4},
        {"PERS_NUM", 'C', 14},  {"ID", 'N', 12},       {"PENS", 'C', 1},
        {"DELETED", 'N', 1},    {"NREESTR", 'C', 3},   {"FIO", 'C', 80},
        {"ID_STREET", 'N', 8},  {"CODEOBL", 'C', 11},  {"CODERN", 'C', 11},
        {"CODECITY", 'C', 11},  {"IDP", 'N', 10},
    };
}

FileRecord personRecord(const QString& family, const QString& name, const QString& father,
                        qint64 policy, QDate birth)
{
    FileRecord r;
    r.values = {
        {QStringLiteral("SERIES"), QStringLiteral("ЗЛ")},
        {QStringLiteral("NUMBER"), policy},
        {QStringLiteral("FAMILY"), family},
        {QStringLiteral("NAME"), name},
        {QStringLiteral("FATHER"), father},
        {QStringLiteral("DATE"), birth},
        {QStringLiteral("SEX"), 1},
        {QStringLiteral("ADDRESS"), QStringLiteral("г СВЕТЛОГОРСК, ул ЛЕНИНА, д.5")},
        {QStringLiteral("HOUSE"), 5},
        {QStringLiteral("ID"), policy + 7},
        {QStringLiteral("FIO"), QStringList {family, name, father}.join(u' ')},
    };
    return r;
}

QByteArray encodeText(const QString& text, const QByteArray& encoding)
{
    const QByteArray utf8 = text.toUtf8();
    if (encoding == "UTF-8")
        return utf8;
    iconv_t cd = iconv_open(encoding.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        qFatal("no iconv conversion to %s", encoding.constData());
    QByteArray out(utf8.size() * 4 + 1, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* outPtr = out.data();
    std::size_t outLeft = std::size_t(out.size());
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == std::size_t(-1))
        qFatal("text not encodable in %s", encoding.constData());
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

qint64 recordStart(int record, const QList<FileField>& fields)
{
    int recordLength = 1;
    for (const FileField& f : fields)
        recordLength += f.width;
    const qint64 headerLength = 32 + 32 * fields.size() + 1;
    return headerLength + qint64(record) * recordLength;
}

int fieldOffset(const QByteArray& name, const QList<FileField>& fields)
{
    int offset = 1;
    for (const FileField& f : fields) {
        if (f.name == name)
            return offset;
        offset += f.width;
    }
    qFatal("no field %s", name.constData());
}

void patchFile(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(at) || file.write(bytes) != bytes.size())
        qFatal("cannot patch %s", qPrintable(path));
}

void writeRegisterFile(const QString& path, const QList<FileRecord>& records,
                       const FileOptions& options)
{
    // shapelib names the file with ".dbf" in lower case: it is renamed to the path after.
    const QFileInfo info(path);
    const QString written = info.dir().filePath(info.completeBaseName() + QStringLiteral(".dbf"));
    QFile::remove(path);
    QFile::remove(written);
    const QByteArray name = QFile::encodeName(written);
    DBFHandle dbf = DBFCreateEx(name.constData(), options.declaredPage.isEmpty()
                                                      ? nullptr
                                                      : options.declaredPage.constData());
    if (!dbf)
        qFatal("cannot create %s", name.constData());
    for (const FileField& f : options.fields) {
        if (DBFAddNativeFieldType(dbf, f.name.constData(), f.type, f.width, f.decimals) < 0)
            qFatal("cannot add field %s", f.name.constData());
    }
    for (int row = 0; row < records.size(); ++row) {
        const FileRecord& record = records.at(row);
        for (int i = 0; i < options.fields.size(); ++i) {
            const FileField& f = options.fields.at(i);
            const QVariant value = record.values.value(QString::fromLatin1(f.name));
            // Texts and dates go in as their bytes: shapelib's string writer takes a date
            // field for a number.
            QByteArray bytes;
            if (f.type == 'D' && value.typeId() == QMetaType::QDate)
                bytes = value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
            else if (f.type == 'C' || f.type == 'D')
                bytes = encodeText(value.toString(), options.encoding);
            if (value.isValid() && f.type != 'C' && f.type != 'D')
                DBFWriteDoubleAttribute(dbf, row, i, value.toDouble());
            else
                DBFWriteAttributeDirectly(dbf, row, i, bytes.data());
        }
        if (record.deleted)
            DBFMarkRecordDeleted(dbf, row, 1);
    }
    DBFClose(dbf);
    if (written != path && !QFile::rename(written, path))
        qFatal("cannot rename the written file");
}

} // namespace tavun::test
