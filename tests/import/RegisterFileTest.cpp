// The register file reader: the header and field checks, the code pages, and a file laid out
// byte by byte without shapelib.
#include "ImportFixture.h"
#include "RegisterFiles.h"
#include "support/TestRegistry.h"

#include "db/import/RegisterFileReader.h"

#include "data/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace tavun;
using namespace tavun::test;
using db::import::ImportOutcome;
using db::import::RegisterFileReader;
using db::import::RegisterRow;

namespace {

// Writes a value as two little-endian bytes, the way dBASE stores header and record lengths. For
// example, le16(1089) gives 0x41 then 0x04.
QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char((value >> 8) & 0xFF);
    return bytes;
}

// Returns the register's fields in their usual order. The named field is left out, or the
// replacement takes its place at the same position.
QList<FileField> fieldsWith(const QByteArray& name, std::optional<FileField> replacement)
{
    QList<FileField> fields;
    for (const FileField& f : registerFileFields()) {
        if (f.name != name)
            fields << f;
        else if (replacement)
            fields << *replacement;
    }
    return fields;
}

struct DamagedFile
{
    const char* name;
    // Writes the file (or not) at path.
    std::function<void(const QString& path)> make;
    // Only part of the message is expected; it is checked with contains.
    const char* expected;
};

// The number of field descriptors goodFile writes.
const int fieldCount = 32;
// A 32-byte file header, 32 bytes per descriptor and one terminator byte: 32 + 1024 + 1 = 1057.
const int headerLength = 32 + 32 * fieldCount + 1;

// Two valid persons, numbered 777 and 778. The damaged cases start from this file.
void goodFile(const QString& path, const FileOptions& options = {})
{
    writeRegisterFile(path,
                      {personRecord(QStringLiteral("НОВЫЙ"), QStringLiteral("ИВАН"),
                                    QStringLiteral("ИВАНОВИЧ"), 777),
                       personRecord(QStringLiteral("НОВАЯ"), QStringLiteral("ИННА"),
                                    QStringLiteral("ИВАНОВНА"), 778)},
                      options);
}

const QList<DamagedFile>& damagedFiles()
{
    static const QList<DamagedFile> files {
        {"no file", [](const QString&) {}, "Не удается открыть файл"},
        {"not a dBASE file",
         [](const QString& path) {
             QFile f(path);
             QVERIFY(f.open(QIODevice::WriteOnly));
             // Semicolon-separated text, whose first byte is no dBASE version byte.
             f.write("SERIES;NUMBER;FAMILY\nЗЛ;1;ИВАНОВ\n");
         },
         "не является таблицей dBASE III/IV"},
        {"FoxPro version byte",
         [](const QString& path) {
             goodFile(path);
             // Byte 0 holds the version. It is replaced with the value the case names as FoxPro's,
             // which the reader refuses.
             patchFile(path, 0, QByteArray(1, char(0x30)));
         },
         "не является таблицей dBASE III/IV"},
        {"header length past the descriptors",
         [](const QString& path) {
             goodFile(path);
             // The header length at offset 8 becomes 1057 + 32 = 1089, while the descriptors still
             // end after 32 fields. The message quotes 1089 and 32.
             patchFile(path, 8, le16(headerLength + 32));
         },
         "длина заголовка (1089) не согласуется с описаниями полей (32)"},
        {"terminator missing",
         [](const QString& path) {
             goodFile(path);
             // The last header byte, the descriptor terminator, is blanked. This too is reported
             // as a header length fault.
             patchFile(path, headerLength - 1, QByteArray(1, ' '));
         },
         "длина заголовка"},
        {"record length not the fields' widths",
         [](const QString& path) {
             goodFile(path);
             QFile f(path);
             QVERIFY(f.open(QIODevice::ReadOnly));
             // Reads the record length at offset 10 and closes the file before patchFile writes
             // the length back one larger. The record length then no longer matches the field
             // widths.
             f.seek(10);
             const QByteArray length = f.read(2);
             f.close();
             patchFile(path, 10, le16((uchar(length[0]) | uchar(length[1]) << 8) + 1));
         },
         "длина записи"},
        {"huge field width",
         [](const QString& path) {
             goodFile(path);
             // Offset 32 is the first descriptor, and byte 16 of a descriptor holds the field
             // width.
             patchFile(path, 32 + 16, QByteArray(1, char(0xFF))); // SERIES, 255 wide
         },
         "поле SERIES имеет недопустимую ширину 255"},
        {"truncated",
         [](const QString& path) {
             goodFile(path);
             QFile f(path);
             // Cutting 40 bytes leaves room for only one of the two records. The message compares
             // the count in the header with what fits in the file.
             QVERIFY(f.resize(f.size() - 40));
         },
         "обрезан: в заголовке 2 записей, а в файле их умещается 1"},
        {"count beyond the file",
         [](const QString& path) {
             goodFile(path);
             // The record count at offset 4 is raised far past what the file can hold. It gets the
             // same "truncated" message as a cut file.
             patchFile(path, 4, QByteArray("\x40\x42\x0F\x00", 4)); // 1,000,000 records
         },
         "обрезан: в заголовке 1000000 записей"},
        {"missing field",
         [](const QString& path) {
             FileOptions o;
             // A missing field is reported with the kind and the greatest width that are expected.
             o.fields = fieldsWith("CODERN", std::nullopt);
             goodFile(path, o);
         },
         "CODERN: ожидается символьное шириной до 11, поля нет"},
        {"mistyped field",
         [](const QString& path) {
             FileOptions o;
             // Numeric NUMBER is replaced by a text field of the same name.
             o.fields = fieldsWith("NUMBER", FileField {"NUMBER", 'C', 10});
             goodFile(path, o);
         },
         "NUMBER: ожидается числовое шириной до 20, найдено символьное шириной 10"},
        {"too wide text field",
         [](const QString& path) {
             FileOptions o;
             // SERIES 3 wide where at most 2 is allowed. Widths are upper bounds, so a narrower
             // field would pass.
             o.fields = fieldsWith("SERIES", FileField {"SERIES", 'C', 3});
             goodFile(path, o);
         },
         "SERIES: ожидается символьное шириной до 2, найдено символьное шириной 3"},
        {"date as text",
         [](const QString& path) {
             FileOptions o;
             // A text field where a date is expected.
             o.fields = fieldsWith("DATE", FileField {"DATE", 'C', 8});
             goodFile(path, o);
         },
         "DATE: ожидается дата, найдено символьное шириной 8"},
    };
    return files;
}

// The committed fixture beside this source; a relative __FILE__ is relative to the build
// folder, where the compiler ran, one level above the test programs.
QString fixturePath()
{
    QFileInfo source(QStringLiteral(__FILE__));
    if (source.isRelative())
        source = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../")
                           + QStringLiteral(__FILE__));
    // The fixture lies in fixtures/ next to this source.
    return source.dir().filePath(QStringLiteral("fixtures/register.dbf"));
}

// Text of a value, or the marker <NULL>, so that a null shows apart from empty text.
QString text(const RegisterRow& row, std::size_t field)
{
    const auto& v = row.values[field];
    return v.isNull ? QStringLiteral("<NULL>") : QString::fromStdString(v.text);
}

// Numbers are formatted by the field's kind: an integer as it is, a real with 15 significant
// digits, so 12.5 prints as "12.5".
QString number(const RegisterRow& row, std::size_t field)
{
    const auto& v = row.values[field];
    if (v.isNull)
        return QStringLiteral("<NULL>");
    return db::import::registerFields[field].kind == db::import::FieldKind::Integer
        ? QString::number(v.integer)
        : QString::number(v.real, 'g', 15);
}

} // namespace

class RegisterFileTest : public QObject
{
    Q_OBJECT

private slots:
    void damagedFilesChangeNothing_data();
    void damagedFilesChangeNothing();
    void severalBadFieldsInOneMessage();
    void fixtureReadsValueByValue();
    void codePages_data();
    void codePages();
    void numberFields_data();
    void numberFields();
};

// One row per engine and damaged case, carrying the index into damagedFiles().
void RegisterFileTest::damagedFilesChangeNothing_data()
{
    addEngineColumn();
    QTest::addColumn<int>("file");
    for (Engine engine : engines()) {
        for (int i = 0; i < damagedFiles().size(); ++i)
            newEngineRow(engine, damagedFiles().at(i).name) << i;
    }
}

void RegisterFileTest::damagedFilesChangeNothing()
{
    QFETCH(Engine, engine);
    QFETCH(int, file);
    const DamagedFile& damaged = damagedFiles().at(file);
    ImportFixture t(engine);
    t.loadRegister({11, 12});
    // A Cyrillic name with a blank, so the test can check that the message quotes the file's name.
    const QString path = t.path(QStringLiteral("Реестр 2024.DBF"));
    damaged.make(path);

    const ImportOutcome outcome = t.import(path);
    QCOMPARE(outcome.result, ImportOutcome::Result::Failed);
    QVERIFY2(outcome.message.contains(QString::fromUtf8(damaged.expected)),
             qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral("Реестр 2024.DBF")),
             qPrintable(outcome.message));
    // The first line of the text is fixed for every refused file; the detail follows it.
    QCOMPARE(outcome.text().section(u'\n', 0, 0),
             QStringLiteral("Импорт не выполнен. Реестр населения не изменен."));
    // The two policies loaded before are still there.
    QCOMPARE(t.policies(), (QList<qint64> {11, 12}));
    // Both register indexes must still exist after a refused import.
    QCOMPARE(t.registerIndexes(),
             (QStringList {QStringLiteral("REESTR_BY_NAME"), QStringLiteral("REESTR_BY_NUMBER")}));
}

// Field faults are gathered into one DataError thrown by the constructor, a line per field.
void RegisterFileTest::severalBadFieldsInOneMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dbf"));
    FileOptions o;
    o.fields = fieldsWith("FIO", std::nullopt);
    // Besides dropping FIO, turns SEX into a date and appends a logical EXTRA field.
    o.fields = [&] {
        QList<FileField> fields;
        for (const FileField& f : o.fields)
            fields << (f.name == "SEX" ? FileField {"SEX", 'D', 8} : f);
        fields << FileField {"EXTRA", 'L', 1};
        return fields;
    }();
    goodFile(path, o);
    try {
        RegisterFileReader reader(path);
        QFAIL("the file was accepted");
    } catch (const data::DataError& e) {
        // SEX is listed before the missing FIO, and EXTRA is not named at all, so an unknown field
        // is no fault. The path is quoted with native separators.
        QCOMPARE(e.message(),
                 QStringLiteral("Поля файла «%1» не подходят для реестра населения:\n"
                                "SEX: ожидается числовое шириной до 20, найдено дата шириной 8\n"
                                "FIO: ожидается символьное шириной до 80, поля нет")
                     .arg(QDir::toNativeSeparators(path)));
    }
}

// A file no dBASE library wrote: fields in their own order with an extra one, a deleted
// record, blanks, a date of zeros, an impossible date, the letters Ё and №.
void RegisterFileTest::fixtureReadsValueByValue()
{
    RegisterFileReader reader(fixturePath());
    // The count includes the deleted record 2.
    QCOMPARE(reader.recordCount(), 4);
    // The page of the fixture is found to be 866.
    QCOMPARE(reader.codePage(), db::import::CodePage::Dos866);
    RegisterRow row;
    QString refusal;

    QVERIFY(reader.next(row, &refusal));
    QCOMPARE(refusal, QString());
    // Record numbers count records in the file from 1, deleted ones included.
    QCOMPARE(row.recordNumber, 1);
    // One value per register field in registerFields order, 28 in all. Index 1 is NUMBER, 5 DATE,
    // 8 a real field and 26 FIO.
    const QStringList expectedFirst {
        QStringLiteral("ЗЛ"), QStringLiteral("1234567"), QStringLiteral("ПЕТРОВ"),
        QStringLiteral("ПЁТР"), QStringLiteral("ИЛЬИЧ"), QStringLiteral("1980-05-06"),
        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12.5"),
        QStringLiteral("238560"), QStringLiteral("г СВЕТЛОГОРСК, ул ЛЕНИНА, д.5 кв.№3"),
        QStringLiteral("74000001000"), QStringLiteral("5"), QStringLiteral("А"),
        QStringLiteral("3"), QStringLiteral("б"), QStringLiteral("5551234"),
        QStringLiteral("14"), QStringLiteral("ПС"), QStringLiteral("123456"),
        QStringLiteral("39"), QStringLiteral("123-456-789 01"), QStringLiteral("901"),
        QStringLiteral("Н"), QStringLiteral("0"), QStringLiteral("001"),
        QStringLiteral("ПЕТРОВ ПЁТР ИЛЬИЧ"), QStringLiteral("17")};
    // Renders a row by field kind, so one list comparison covers text, dates and numbers.
    auto shown = [](const RegisterRow& row) {
        QStringList values;
        for (std::size_t i = 0; i < db::import::registerValueCount; ++i) {
            switch (db::import::registerFields[i].kind) {
            case db::import::FieldKind::Text:
                values << text(row, i);
                break;
            case db::import::FieldKind::Date:
                values << (row.values[i].isNull ? QStringLiteral("<NULL>")
                                                : row.values[i].date.toString(Qt::ISODate));
                break;
            default:
                values << number(row, i);
            }
        }
        return values;
    };
    QCOMPARE(shown(row), expectedFirst);

    // Record 2 is marked deleted: record 3 follows. Its FIO is made from the name's parts,
    // blank numbers read as 0, a date of zeros is no date.
    QVERIFY(reader.next(row, &refusal));
    // Record 2 is deleted and skipped, yet record 3 keeps its own number.
    QCOMPARE(row.recordNumber, 3);
    QStringList third = shown(row);
    // Blank text reads as NULL, as the SERIES here shows.
    QCOMPARE(third.at(0), QStringLiteral("<NULL>"));
    QCOMPARE(third.at(2), QStringLiteral("ЁЖИКОВА"));
    QCOMPARE(third.at(4), QStringLiteral("<NULL>"));
    QCOMPARE(third.at(5), QStringLiteral("<NULL>"));
    QCOMPARE(third.at(6), QStringLiteral("0"));
    QCOMPARE(third.at(8), QStringLiteral("0"));
    // FIO is the family and name joined by a blank. The NULL father is left out rather than
    // leaving a trailing blank.
    QCOMPARE(third.at(26), QStringLiteral("ЁЖИКОВА ЭЛЛА"));

    // 31 February is no date; negative numbers stay negative.
    QVERIFY(reader.next(row, &refusal));
    QCOMPARE(row.recordNumber, 4);
    QCOMPARE(shown(row).at(5), QStringLiteral("<NULL>"));
    QCOMPARE(shown(row).at(12), QStringLiteral("-12"));
    QCOMPARE(shown(row).at(22), QStringLiteral("-5"));
    // With only a family, FIO is the family alone.
    QCOMPARE(shown(row).at(26), QStringLiteral("ЩУКИН"));
    // next returns false after the last record.
    QVERIFY(!reader.next(row, &refusal));
}

// The policy number (12 bytes after the deletion mark and the series) as other programs write
// it: to the right or to the left, with a sign, an exponent, blanks or NULs, or not a number.
void RegisterFileTest::numberFields_data()
{
    // The 12 raw bytes written over NUMBER in the first record.
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    const QString none;
    QTest::newRow("right-aligned") << QByteArray("     1234567") << "1234567" << none;
    QTest::newRow("left-aligned") << QByteArray("-12         ") << "-12" << none;
    QTest::newRow("NULs after it") << QByteArray("1234567\0\0\0\0\0", 12) << "1234567" << none;
    QTest::newRow("a plus sign") << QByteArray("          +7") << "7" << none;
    QTest::newRow("an exponent") << QByteArray("         1e3") << "1000" << none;
    // The fraction is dropped: 1234.75 reads as 1234.
    QTest::newRow("a fraction") << QByteArray("     1234.75") << "1234" << none;
    QTest::newRow("minus zero") << QByteArray("          -0") << "0" << none;
    QTest::newRow("blanks") << QByteArray("            ") << "0" << none;
    // A field of asterisks reads as 0, like blanks, not as a refusal.
    QTest::newRow("asterisks") << QByteArray("************") << "0" << none;
    QTest::newRow("letters after digits")
        << QByteArray("  12abc     ") << QString() << "Неверное число в поле NUMBER: «12abc»";
    QTest::newRow("blank inside") << QByteArray("   12 34    ") << QString()
                                  << "Неверное число в поле NUMBER: «12 34»";
    // The quoted text stops at the NUL, yet the record is refused because " 5" follows it.
    QTest::newRow("NUL inside")
        << QByteArray("12\0 5       ", 12) << QString() << "Неверное число в поле NUMBER: «12»";
}

void RegisterFileTest::numberFields()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dbf"));
    goodFile(path);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The first record starts right after the header. The write skips its deletion byte and
        // the 2-byte SERIES to land on NUMBER.
        QVERIFY(file.seek(headerLength + 1 + 2));
        // The block closes the file before the reader opens it, so the bytes are written to disk.
        QCOMPARE(file.write(field), qint64(12));
    }
    RegisterFileReader reader(path);
    RegisterRow row;
    QString found;
    // A refused row still makes next return true; the refusal carries the reason.
    QVERIFY(reader.next(row, &found));
    QCOMPARE(found, refusal);
    if (refusal.isEmpty())
        QCOMPARE(number(row, 1), value);
}

void RegisterFileTest::codePages_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("declared");
    // An error is checked by the same contains as a name, so each row gives only the part it
    // expects.
    QTest::addColumn<QString>("expected"); // the family name read, or a part of the error

    // The declared values are as the row names give them: 101 and 38 for 866, 201 for 1251 in the
    // header.
    QTest::newRow("866 declared") << QByteArray("CP866") << QByteArray("LDID/101")
                                  << QStringLiteral("ЁЛКИНА");
    QTest::newRow("866 as Russian OEM") << QByteArray("CP866") << QByteArray("LDID/38")
                                        << QStringLiteral("ЁЛКИНА");
    // With no page declared, an 866 text still reads.
    QTest::newRow("866 undeclared") << QByteArray("CP866") << QByteArray()
                                    << QStringLiteral("ЁЛКИНА");
    QTest::newRow("1251 in the header") << QByteArray("CP1251") << QByteArray("LDID/201")
                                        << QStringLiteral("ЁЛКИНА");
    QTest::newRow("1251 in a .cpg") << QByteArray("CP1251") << QByteArray("ANSI 1251")
                                    << QStringLiteral("ЁЛКИНА");
    // Here 1251 text declared as 1252 is refused by name. Unlike the cases below, a 1252
    // declaration does not give way to another page.
    QTest::newRow("1252 in the header")
        << QByteArray("CP1251") << QByteArray("LDID/87")
        << QStringLiteral("Файл записан в кодовой странице 1252");
    // A .cpg naming UTF-8 is refused, with the page and its source quoted.
    QTest::newRow("UTF-8 in a .cpg") << QByteArray("UTF-8") << QByteArray("UTF-8")
                                     << QStringLiteral("кодовой странице «UTF-8» (файл .cpg)");
    // A page the text does not read in gives way to the other one when the text reads there.
    QTest::newRow("1251 labelled 866")
        << QByteArray("CP1251") << QByteArray("LDID/101") << QStringLiteral("ЁЛКИНА");
    QTest::newRow("866 labelled 1251")
        << QByteArray("CP866") << QByteArray("LDID/201") << QStringLiteral("ЁЛКИНА");
    // UTF-8 text reads in neither Russian page, declared or not.
    QTest::newRow("UTF-8 undeclared")
        << QByteArray("UTF-8") << QByteArray()
        << QStringLiteral("не читается по-русски ни в кодовой странице 866 (DOS), ни в 1251");
    QTest::newRow("UTF-8 labelled 1251")
        << QByteArray("UTF-8") << QByteArray("LDID/201")
        << QStringLiteral("не читается по-русски ни в кодовой странице 866 (DOS), ни в 1251");
}

void RegisterFileTest::codePages()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, declared);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reg.dbf"));
    FileOptions options;
    options.encoding = encoding;
    options.declaredPage = declared;
    writeRegisterFile(
        path, {personRecord(QStringLiteral("ЁЛКИНА"), QStringLiteral("ЯНА"), QString(), 5)},
        options);
    QString read;
    try {
        // Whatever happens, read ends up holding either the family read or the error's message.
        RegisterFileReader reader(path);
        RegisterRow row;
        QString refusal;
        QVERIFY(reader.next(row, &refusal));
        read = text(row, db::import::FamilyField);
    } catch (const data::DataError& e) {
        read = e.message();
    }
    QVERIFY2(read.contains(expected), qPrintable(read));
}

TAVUN_TEST(RegisterFileTest);
#include "RegisterFileTest.moc"
