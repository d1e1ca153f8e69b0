// Register files that other programs write, or that went wrong on the way, imported on both
// engines alike: each is read right or refused with its Russian sentence, the register left as
// it was.
#include "ImportFixture.h"
#include "RegisterFiles.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace tavun;
using namespace tavun::test;
using db::import::ImportOutcome;
using Result = ImportOutcome::Result;

namespace {

// The families of the three persons, in record order. Where every record loads, the register
// afterwards must equal this list exactly, so the mixed-case "Петрова" must come back as written.
// registerFamilies orders by NUMBER, and the numbers 201, 202 and 203 keep that order.
const QStringList families {QStringLiteral("ИВАНОВ"), QStringLiteral("Петрова"),
                            QStringLiteral("СИДОРОВ")};

// Keeps the encoding the text is really written in apart from the page the file declares, so that
// a case can make a file name a page its text does not read in.
FileOptions inPage(const QByteArray& encoding, const QByteArray& declared)
{
    FileOptions options;
    options.encoding = encoding;
    options.declaredPage = declared;
    return options;
}

// Three persons, the second (record 2) the one a case spoils.
void threePersons(const QString& path, const FileOptions& options = {})
{
    // Each person gets the number 201 + i, so record index 1 is policy 202, the one the cases
    // spoil.
    QList<FileRecord> records;
    for (int i = 0; i < families.size(); ++i) {
        records << personRecord(families.at(i), QStringLiteral("Анна"), QStringLiteral("Ильинична"),
                                201 + i);
        // Every record gets an address with quotes and the № sign. The test reads it back for
        // policy 201 after each load, to show that text survives the page the reader settled on.
        records.last().values[QStringLiteral("ADDRESS")]
            = QStringLiteral("г Светлогорск, ул \"Ленина\", д.5 кв.№3");
    }
    // The records are written in list order, so recordStart(1) and secondFamily reach the second
    // person.
    writeRegisterFile(path, records, options);
}

// The second person's family name replaced by bytes of its own, padded with blanks.
void secondFamily(const QString& path, QByteArray bytes)
{
    // Pads to 25 bytes with blanks so that no tail of the old name is left behind in the field. A
    // longer array is not cut, because leftJustified does not truncate by default.
    bytes = bytes.leftJustified(25, ' ');
    // The offset is the start of the second record plus the offset of FAMILY within a record.
    patchFile(path, recordStart(1) + fieldOffset("FAMILY"), bytes);
}

// One case: how its file is made and what the import must end with.
struct OddFile
{
    const char* name;
    std::function<void(const QString& path)> make;
    // The result the import must report; it is compared before the text.
    Result result;
    const char* said; // a line of what the user reads
    QStringList loaded; // the families of the register after, by policy; empty: unchanged
};

// The families the register holds after loadRegister({11, 12, 13}) in the test. It is compared
// whenever a case loads nothing, to show the register was left as it was.
const QStringList oldRegister {QStringLiteral("РЕЕСТРОВ"), QStringLiteral("РЕЕСТРОВ"),
                               QStringLiteral("РЕЕСТРОВ")};

const QList<OddFile>& oddFiles()
{
    // A function-local static, built once, so the index each data row carries points at the same
    // case when the test runs.
    static const QList<OddFile> files {
        {"866 text, 1251 in the header",
         [](const QString& path) { threePersons(path, inPage("CP866", "LDID/201")); },
         Result::Loaded,
         "Текст файла прочитан в кодовой странице 866 (DOS): в кодовой странице 1251 (Windows), "
         "указанной в файле, он не читается.",
         families},
        {"866 text, 1251 in a .cpg",
         [](const QString& path) { threePersons(path, inPage("CP866", "ANSI 1251")); },
         Result::Loaded, "Текст файла прочитан в кодовой странице 866 (DOS)", families},
        {"1251 text, 866 in the header",
         [](const QString& path) { threePersons(path, inPage("CP1251", "LDID/101")); },
         Result::Loaded,
         "Текст файла прочитан в кодовой странице 1251 (Windows): в кодовой странице 866 (DOS), "
         "указанной в файле, он не читается.",
         families},
        {"UTF-8 text",
         [](const QString& path) { threePersons(path, inPage("UTF-8", "LDID/101")); },
         Result::Failed,
         "не читается по-русски ни в кодовой странице 866 (DOS), ни в 1251 (Windows): файл "
         "записан в другой кодировке.",
         {}},
        {"one 866 name in a 1251 file",
         [](const QString& path) {
             // A 1251 file whose second family is written in 866. Only that field fails to read,
             // so record 2 is refused and records 1 and 3 load.
             threePersons(path, inPage("CP1251", "LDID/201"));
             secondFamily(path, encodeText(QStringLiteral("ПЕТРОВА"), "CP866"));
         },
         Result::Loaded,
         "запись 2: Текст поля FAMILY не читается в кодовой странице 1251 (Windows).",
         {families.at(0), families.at(2)}},
        {"NUL inside a name",
         [](const QString& path) {
             // A zero byte inside the name refuses the record. The NULs-after case below shows
             // that trailing NULs are read as padding instead.
             threePersons(path);
             secondFamily(path,
                          encodeText(QStringLiteral("Пет"), "CP866") + '\0'
                              + encodeText(QStringLiteral("рова"), "CP866"));
         },
         Result::Loaded,
         "запись 2: Текст поля FAMILY содержит нулевой байт.",
         {families.at(0), families.at(2)}},
        {"NULs after a name",
         [](const QString& path) {
             // The name is padded with NULs to 25 bytes rather than blanks. All three records load
             // and the summary reports plain success.
             threePersons(path);
             secondFamily(path,
                          encodeText(QStringLiteral("Петрова"), "CP866").leftJustified(25, '\0'));
         },
         Result::Loaded, "Импорт реестра населения успешно завершен.", families},
        {"a record of zero bytes",
         [](const QString& path) {
             threePersons(path);
             // Zeroes all of record 2, its deletion flag byte included. The flag then reads as
             // code 0, which is neither mark, so only that record is refused.
             patchFile(path, recordStart(1), QByteArray(recordStart(2) - recordStart(1), '\0'));
         },
         Result::Loaded,
         "запись 2: Запись повреждена: неверный признак удаления (код 0).",
         {families.at(0), families.at(2)}},
        {"an unknown deletion flag",
         [](const QString& path) {
             threePersons(path);
             // Overwrites only the deletion flag with 'X', byte 88 in ASCII. The message reports
             // that code.
             patchFile(path, recordStart(1), "X");
         },
         Result::Loaded,
         "запись 2: Запись повреждена: неверный признак удаления (код 88).",
         {families.at(0), families.at(2)}},
        {"every record zero bytes",
         [](const QString& path) {
             threePersons(path);
             // Zeroes records 0 to 2 at once. With 3 of 3 refused the result is NoneLoaded, not
             // Failed, and the register stays as it was.
             patchFile(path, recordStart(0), QByteArray(recordStart(3) - recordStart(0), '\0'));
         },
         Result::NoneLoaded,
         "Ни одна запись не загружена: не загружено 3 из 3. Реестр населения не изменен.",
         {}},
        {"a price list",
         [](const QString& path) {
             FileOptions options;
             // A table with none of the register's fields. The refusal names the first five
             // missing fields and counts the other 26.
             options.fields = {{"NAME", 'C', 25}, {"CODE", 'N', 5}, {"PRICE", 'N', 10, 2}};
             FileRecord item;
             item.values = {{QStringLiteral("NAME"), QStringLiteral("Вакцина")},
                            {QStringLiteral("CODE"), 7},
                            {QStringLiteral("PRICE"), 125.5}};
             writeRegisterFile(path, {item}, options);
         },
         Result::Failed,
         "не является реестром населения фонда: нет полей SERIES, NUMBER, FAMILY, FATHER, DATE "
         "и еще 26.",
         {}},
    };
    return files;
}

// Reads the FAMILY column ordered by NUMBER. qFatal stops the whole test program if the query
// fails, rather than failing one row.
QStringList registerFamilies(ImportFixture& t)
{
    QSqlQuery query(t.db());
    if (!query.exec(QStringLiteral("SELECT FAMILY FROM REESTR ORDER BY NUMBER")))
        qFatal("the register does not read");
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

} // namespace

class OddFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void readRightOrRefused_data();
    void readRightOrRefused();
};

// One row per engine and case. A row carries only the index into oddFiles(), and the test looks
// the case up again.
void OddFilesTest::readRightOrRefused_data()
{
    addEngineColumn();
    QTest::addColumn<int>("file");
    for (Engine engine : engines()) {
        for (int i = 0; i < oddFiles().size(); ++i)
            newEngineRow(engine, oddFiles().at(i).name) << i;
    }
}

void OddFilesTest::readRightOrRefused()
{
    QFETCH(Engine, engine);
    QFETCH(int, file);
    const OddFile& odd = oddFiles().at(file);
    // A fresh fixture for each row, so no case sees another's register.
    ImportFixture t(engine);
    // Fills the register with three policies before the import, so that a refused file can be
    // shown to leave them in place.
    t.loadRegister({11, 12, 13});
    const QString path = t.path(QStringLiteral("odd.dbf"));
    odd.make(path);

    // The file is imported under the name odd.dbf inside the fixture's folder.
    const ImportOutcome outcome = t.import(path);
    QVERIFY2(outcome.result == odd.result, qPrintable(outcome.text()));
    const QStringList lines = outcome.text().split(u'\n');
    // The expected line is UTF-8 in the source and is looked for anywhere in the outcome's text.
    QVERIFY2(outcome.text().contains(QString::fromUtf8(odd.said)), qPrintable(outcome.text()));
    // A refused file is told in one sentence after the summary.
    if (outcome.result == Result::Failed)
        QCOMPARE(lines.size(), 2);
    // When a case loads records, the old policies 11, 12 and 13 are gone and only the loaded
    // families remain. So a load replaces the register rather than adding to it.
    QCOMPARE(registerFamilies(t), odd.loaded.isEmpty() ? oldRegister : odd.loaded);
    if (!odd.loaded.isEmpty()) {
        // Policy 201 is the first person, and every loading case keeps that record, so this check
        // applies to all of them.
        QCOMPARE(
            t.scalar(QStringLiteral("SELECT ADDRESS FROM REESTR WHERE NUMBER = 201")).toString(),
            QStringLiteral("г Светлогорск, ул \"Ленина\", д.5 кв.№3"));
    }
}

TAVUN_TEST(OddFilesTest);
#include "OddFilesTest.moc"
