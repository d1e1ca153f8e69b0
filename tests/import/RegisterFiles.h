#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavun::test {

// A field of a register file as a test writes it.
struct FileField
{
    QByteArray name;
    char type; // 'C', 'N', 'F', 'D'
    int width;
    int decimals = 0;
};

// The 32 fields of the fund's register file at the widths the fund uses.
QList<FileField> registerFileFields();

// One record: values by field name (text, numbers, QDate); fields left out stay blank.
struct FileRecord
{
    QVariantMap values;
    bool deleted = false;
};

// A typical register record of a person; the policy number is given, the rest follows.
FileRecord personRecord(const QString& family, const QString& name, const QString& father,
                        qint64 policy, QDate birth = QDate(1980, 5, 6));

struct FileOptions
{
    QList<FileField> fields = registerFileFields();
    // The text's code page, as iconv names it.
    QByteArray encoding = "CP866";
    // What the file declares: "LDID/101" puts the language driver 101 (DOS 866) into the
    // header; any other text is written to a .cpg file beside it; empty declares nothing.
    QByteArray declaredPage = "LDID/101";
};

// Writes a register file with shapelib's writer.
void writeRegisterFile(const QString& path, const QList<FileRecord>& records,
                       const FileOptions& options = {});

// Text in a code page, through iconv.
QByteArray encodeText(const QString& text, const QByteArray& encoding);

// Where a record (from 0) of a file of these fields begins (its deletion flag first), and where
// a field begins within a record.
qint64 recordStart(int record, const QList<FileField>& fields = registerFileFields());
int fieldOffset(const QByteArray& name, const QList<FileField>& fields = registerFileFields());
// Writes bytes over a written file at a place.
void patchFile(const QString& path, qint64 at, const QByteArray& bytes);

} // namespace tavun::test
