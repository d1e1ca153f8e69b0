// The checks that keep the reference books whole, on the data module's datasets as the book
// windows drive them: codes already used, ranges upside down, incomplete or repeated pairs of
// compatible infections, rows in use neither deleted nor renumbered. Each refusal says why in
// Russian, keeps the row in editing (or not deleted) and leaves the stored rows as they were.
#include "BooksDesk.h"

#include "data/Errors.h"
#include "db/BookUses.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"

using namespace tavun;
using namespace tavun::test;

namespace {

// What the cases share: the virus-type book (15) with entries 1 and 2, two persons in district
// 3 with social status 1, organization 1 and workplace 11, a serology record of the virus type
// 2 and of a test of the user's, a vaccination of the vaccine type 1, an exemption for reason 2,
// and districts of the user's.
const QStringList kSetup {
    QStringLiteral("DELETE FROM CODER WHERE SCOD_COD = 15 AND COD_COD > 0"),
    QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) SELECT 15, 1, "
                   "'ЗАПИСЬ 1', 0, COD_ID FROM CODER WHERE SCOD_COD = 15 AND COD_COD = 0"),
    QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) SELECT 15, 2, "
                   "'ЗАПИСЬ 2', 0, COD_ID FROM CODER WHERE SCOD_COD = 15 AND COD_COD = 0"),
    QStringLiteral("INSERT INTO PEOPLE (FIO, UCH_ID, STATUS, ORG_ID, RAB_ID) VALUES "
                   "('ПЕРВЫЙ', 3, 1, 1, 11), ('ВТОРОЙ', 3, 1, 1, 11)"),
    QStringLiteral("INSERT INTO S_SER (SER_CODE, SER_NAME) VALUES (300, 'СВОЙ ТЕСТ'), "
                   "(301, 'НИКЕМ НЕ УКАЗАН')"),
    QStringLiteral("INSERT INTO SEROL (ID, SER_CODE, VT_CODE) SELECT MIN(ID), 300, 2 FROM PEOPLE"),
    QStringLiteral("INSERT INTO PRI (ID, INF_ID, GRCODE) SELECT MIN(ID), 701, 1 FROM PEOPLE"),
    QStringLiteral("INSERT INTO NEPRIV (ID, OTV_CODE) SELECT MIN(ID), 2 FROM PEOPLE"),
    QStringLiteral("INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (50, 'ПУСТОЙ', 1)"),
    QStringLiteral("INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES (8, 'СВОЙ', 1), "
                   "(9, 'ВНУТРИ СВОЕГО', 8)"),
};

// A dataset named as the case gives it: "taSpr:15" is the coded-book editor on book 15. Opened
// and positioned as the window that edits it does.
data::Dataset& openBook(app::TdmS& dm, const QString& name)
{
    // Splits the case's name at the colon: "taSpr:15" gives "taSpr" and "15", while a plain name
    // such as "taUch" gives one part, so parts.value(1) is empty and its toInt() is 0.
    const QStringList parts = name.split(QLatin1Char(':'));
    // Maps each name a case may use to the data module's dataset. The first part of the name must
    // match one of these exactly, or nothing is found.
    const std::pair<const char*, data::Dataset*> books[] = {
        {"taSpr", &dm.taSpr},           {"taSinf", &dm.taSinf}, {"taSovm", &dm.taSovm},
        {"taS_vozr", &dm.taS_vozr},     {"taUch", &dm.taUch},   {"taAdm", &dm.taAdm},
        {"taOrg", &dm.taOrg},           {"taMestorab", &dm.taMestorab},
        {"taOtv", &dm.taOtv},           {"taSser", &dm.taSser}, {"taGr", &dm.taGr},
    };
    // The loop goes on past a match, so with repeated names in the table the last one would win;
    // the names listed here are all different.
    data::Dataset* found = nullptr;
    for (const auto& [bookName, dataset] : books) {
        if (parts[0] == QLatin1String(bookName))
            found = dataset;
    }
    // qFatal stops the whole test run, not just this case, because a misspelt dataset name is an
    // error in the cases themselves.
    if (!found)
        qFatal("no dataset %s", qPrintable(name));
    // The coded-book editor serves every coded book through the SCOD parameter. The book must
    // exist in taCoder before the parameter is set.
    if (found == &dm.taSpr) {
        // For "taSpr:15" this is 15. A name without a number gives 0, which then has to be a book
        // in taCoder.
        const int book = parts.value(1).toInt();
        // The locate both checks that the book exists and leaves taCoder on that book's row, which
        // is where the window that edits the book leaves it.
        if (!dm.taCoder.locate(QStringLiteral("SCOD_COD"), book))
            qFatal("no book %d", book);
        // Closing before the parameter is set means the open below always reloads taSpr with the
        // new book, even if an earlier use left it open on another book.
        dm.taSpr.close();
        dm.taSpr.param(QStringLiteral("SCOD")).setInteger(book);
    }
    // Datasets the desk has already opened are used as they are and keep their current row.
    if (!found->isOpen())
        found->open();
    // The reference is to a member of the data module, so it stays valid only as long as the desk
    // that owns that module.
    return *found;
}

// "FIELD=value": the row to edit or delete.
void locateRow(data::Dataset& D, const QString& row)
{
    // "COD_COD=1" gives the field COD_COD and the value 1. The value goes through toInt(), so only
    // integer keys can be located this way.
    const QStringList parts = row.split(QLatin1Char('='));
    // The failure message is the row text itself, so a case whose row is missing from the setup
    // data names that row.
    QVERIFY2(D.locate(parts[0], parts[1].toInt()), qPrintable(row));
}

} // namespace

// Each slot is data-driven: every case runs once per database engine, on a fresh desk filled with
// kSetup.
class BookGuardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case becomes one row per engine. Its holding condition is turned into a complete COUNT
    // query against the table the dataset edits.
    void typedValuesAreChecked_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("row"); // empty: a new row
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QString>("refusal"); // empty: stored
        // Given as a bare WHERE condition, for example "COD = 3 AND COD_SOV = 4". The data
        // function prefixes it with the SELECT for the dataset's table.
        QTest::addColumn<QString>("holding"); // counts the stored rows that hold what was typed
        // The refusal and holding fields are read as UTF-8 because they hold Cyrillic text; the
        // dataset and row fields are read as Latin-1.
        struct Case
        {
            const char* name;
            const char* dataset;
            const char* row;
            QVariantMap typed;
            const char* refusal;
            const char* holding;
        };
        // Coded-book conditions are limited to book 15. This is why "a code used only in other
        // books" can pass: rows with code 3 in other books are not counted.
        const QString coded = QStringLiteral("SELECT COUNT(*) FROM CODER WHERE SCOD_COD = 15 AND ");
        // The base of a new vaccination under nosology 7. Cases add their own fields to it through
        // the with lambda below.
        const QVariantMap vaccination {{"PARENT", 7}, {"PCOD", 7}, {"NAME", "НОВАЯ"}};
        // The map is taken by value, so the shared vaccination base is never changed. insert()
        // overwrites keys that are already present, so a case can replace PARENT or PCOD.
        const auto with = [](QVariantMap map, const QVariantMap& more) {
            map.insert(more);
            return map;
        };
        // A case is refused when refusal is set, otherwise it is stored. Terms are compared across
        // units: M_1 18 against Y_2 1 with M_2 6 is 18 months on each side, so it passes. H_1 25
        // against D_2 1 is 25 hours against 24 hours, so it is refused.
        const Case cases[] = {
            {"coded book: a new entry under a code in use", "taSpr:15", "",
             {{"COD_COD", 1}, {"NAME_COD", "НОВАЯ"}}, "Код 1 уже занят: «ЗАПИСЬ 1».",
             "NAME_COD = 'НОВАЯ'"},
            {"coded book: an entry renumbered onto another's code", "taSpr:15", "COD_COD=1",
             {{"COD_COD", 2}}, "Код 2 уже занят: «ЗАПИСЬ 2».",
             "COD_COD = 2 AND NAME_COD = 'ЗАПИСЬ 1'"},
            {"coded book: code 0", "taSpr:15", "", {{"COD_COD", 0}, {"NAME_COD", "НОВАЯ"}},
             "Код должен быть больше нуля.", "NAME_COD = 'НОВАЯ'"},
            {"coded book: a code used only in other books", "taSpr:15", "",
             {{"COD_COD", 3}, {"NAME_COD", "НОВАЯ"}}, "", "COD_COD = 3 AND NAME_COD = 'НОВАЯ'"},
            {"coded book: an entry in use renumbered", "taSpr:15", "COD_COD=2",
             {{"COD_COD", 7}}, "Код нельзя изменить: тип вируса указан в 1 записи серологии.",
             "COD_COD = 7"},
            {"coded book: an entry in use renamed", "taSpr:15", "COD_COD=2",
             {{"NAME_COD", "ИНАЧЕ"}}, "", "COD_COD = 2 AND NAME_COD = 'ИНАЧЕ'"},
            {"vaccinations: a code in use under the same nosology", "taSinf", "",
             with(vaccination, {{"COD", 1}}), "Код 1 уже занят: «Вакцинация».", "NAME = 'НОВАЯ'"},
            {"vaccinations: a code used under another nosology", "taSinf", "",
             with(vaccination, {{"COD", 5}}), "", "NAME = 'НОВАЯ' AND COD = 5"},
            {"vaccinations: a nosology under a code in use", "taSinf", "",
             {{"PARENT", -1}, {"PCOD", 0}, {"COD", 7}, {"NAME", "НОВАЯ"}},
             "Код 7 уже занят: «Корь».", "NAME = 'НОВАЯ'"},
            {"vaccinations: terms upside down", "taSinf", "",
             with(vaccination, {{"COD", 9}, {"Y_1", 30}, {"Y_2", 1}}),
             "Минимальный срок проведения больше максимального.", "NAME = 'НОВАЯ'"},
            {"vaccinations: terms in hours upside down", "taSinf", "",
             with(vaccination, {{"COD", 9}, {"H_1", 25}, {"D_2", 1}}),
             "Минимальный срок проведения больше максимального.", "NAME = 'НОВАЯ'"},
            {"vaccinations: equal terms in other units", "taSinf", "",
             with(vaccination, {{"COD", 9}, {"M_1", 18}, {"Y_2", 1}, {"M_2", 6}}), "",
             "NAME = 'НОВАЯ'"},
            {"vaccinations: a term without an upper end", "taSinf", "",
             with(vaccination, {{"COD", 9}, {"Y_1", 30}}), "", "NAME = 'НОВАЯ'"},
            {"vaccinations: ages upside down", "taSinf", "",
             with(vaccination, {{"COD", 9}, {"MIY", 5}, {"MAY", 1}}),
             "Минимальный возраст больше максимального.", "NAME = 'НОВАЯ'"},
            {"vaccinations: intervals upside down", "taSinf", "",
             with(vaccination, {{"COD", 9}, {"INMID", 40}, {"INMAM", 1}}),
             "Минимальный интервал больше максимального.", "NAME = 'НОВАЯ'"},
            {"vaccinations: a nosology renumbered while pairs name it", "taSinf", "INF_ID=7",
             {{"COD", 77}},
             "Код нельзя изменить: нозология указана в 2 парах совместимых инфекций.",
             "COD = 77"},
            {"pairs: no second infection", "taSovm", "", {{"COD", 3}},
             "Укажите совместимую инфекцию.", "COD = 3 AND COD_SOV IS NULL"},
            {"pairs: no first infection", "taSovm", "", {{"COD_SOV", 3}}, "Укажите инфекцию.",
             "COD IS NULL AND COD_SOV = 3"},
            {"pairs: an infection with itself", "taSovm", "", {{"COD", 3}, {"COD_SOV", 3}},
             "Инфекция не может быть совместимой сама с собой.", "COD = 3 AND COD_SOV = 3"},
            {"pairs: a pair there already", "taSovm", "", {{"COD", 3}, {"COD_SOV", 4}},
             "Такая пара совместимых инфекций уже есть.", "COD = 3 AND COD_SOV = 4"},
            {"pairs: a pair there already the other way round", "taSovm", "",
             {{"COD", 4}, {"COD_SOV", 3}}, "Такая пара совместимых инфекций уже есть.",
             "COD = 4 AND COD_SOV = 3"},
            {"pairs: a new pair", "taSovm", "", {{"COD", 1}, {"COD_SOV", 2}}, "",
             "COD = 1 AND COD_SOV = 2"},
            {"age groups: months upside down", "taS_vozr", "",
             {{"NAME_COD", "НОВАЯ"}, {"M_MIN", 12}, {"M_MAX", 6}},
             "«Месяц мин.» больше, чем «Месяц макс.».", "NAME_COD = 'НОВАЯ'"},
            {"age groups: years upside down", "taS_vozr", "",
             {{"NAME_COD", "НОВАЯ"}, {"Y_MIN", 3}, {"Y_MAX", 1.5}},
             "«Год мин.» больше, чем «Год макс.».", "NAME_COD = 'НОВАЯ'"},
            {"age groups: equal bounds", "taS_vozr", "",
             {{"NAME_COD", "НОВАЯ"}, {"M_MIN", 6}, {"M_MAX", 6}}, "", "NAME_COD = 'НОВАЯ'"},
            {"districts: persons' district renumbered", "taUch", "UCH_ID=3", {{"UCH_ID", 33}},
             "Код нельзя изменить: участок указан у 2 пациентов.", "UCH_ID = 33"},
            {"districts: a district with streets only renumbered", "taUch", "UCH_ID=2",
             {{"UCH_ID", 22}}, "", "UCH_ID = 22"},
        };
        // Maps each dataset to the table its holding condition is counted in. For example, taSovm
        // with "COD = 1 AND COD_SOV = 2" becomes "SELECT COUNT(*) FROM IN_SOV WHERE COD = 1 AND
        // COD_SOV = 2". taSpr is handled separately above.
        const std::pair<const char*, const char*> tables[] = {
            {"taSpr", "CODER"}, {"taSinf", "S_INF"}, {"taSovm", "IN_SOV"},
            {"taS_vozr", "S_VOZR"}, {"taUch", "UCH"}};
        for (Engine engine : engines()) {
            for (const Case& c : cases) {
                const QString dataset = QString::fromLatin1(c.dataset);
                QString holding = QString::fromUtf8(c.holding);
                // startsWith is used because coded-book names carry the book number after a colon,
                // as in "taSpr:15".
                if (dataset.startsWith(QLatin1String("taSpr"))) {
                    holding = coded + holding;
                } else {
                    for (const auto& [name, table] : tables) {
                        if (dataset == QLatin1String(name))
                            holding = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                          .arg(QLatin1String(table), holding);
                    }
                }
                // The column order here must match the addColumn calls above: dataset, row, typed,
                // refusal, holding.
                newEngineRow(engine, c.name) << dataset << QString::fromLatin1(c.row) << c.typed
                                             << QString::fromUtf8(c.refusal) << holding;
            }
        }
    }

    // Types values into a new row or an existing one, posts them, and checks either that they were
    // stored or that they were refused with exactly the expected message and nothing changed.
    void typedValuesAreChecked()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, dataset);
        QFETCH(QString, row);
        QFETCH(QVariantMap, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, holding);
        BooksDesk desk(engine, kSetup);
        data::Dataset& D = openBook(desk.dm, dataset);
        // Counted before anything is typed. For "an entry in use renamed", the condition COD_COD =
        // 2 AND NAME_COD = 'ИНАЧЕ' is 0 here and must be 1 after the post.
        const int before = desk.count(holding);
        // Taken before the insert, so after a cancel the refused new row must be gone from the
        // dataset as well.
        const int rows = D.recordCount();
        // Created before the edit starts, so it records every message that posting shows.
        MessageRecorder recorder;
        if (row.isEmpty()) {
            D.insert();
        } else {
            locateRow(D, row);
            D.edit();
        }
        // QVariantMap iterates in key order, not the order the case lists its fields. For example,
        // COD is set before NAME, PARENT and PCOD.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            D.setValue(it.key(), it.value());

        // An accepted post must show no message at all and add exactly one row that matches the
        // holding condition.
        if (refusal.isEmpty()) {
            D.post();
            QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
            QCOMPARE(desk.count(holding), before + 1);
            return;
        }
        // A refusal shows its message and then aborts the post with SilentAbort. The recorder must
        // hold that one message text and nothing else.
        QVERIFY_THROWS_EXCEPTION(data::SilentAbort, D.post());
        QCOMPARE(recorder.texts(), QStringList {refusal});
        QVERIFY(D.isEditing()); // what was typed stays for the user to correct
        QCOMPARE(desk.count(holding), before);
        // Cancelling discards what was typed. For an insert this removes the new row, which the
        // record count then checks.
        D.cancel();
        QCOMPARE(D.recordCount(), rows);
    }

    // The stored column is a table and condition, for example "UCH WHERE UCH_ID = 3". The data
    // function prefixes it with SELECT COUNT(*) FROM.
    void rowsInUseAreKept_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("refusal"); // empty: deleted
        QTest::addColumn<QString>("stored"); // counts the row in its table
        struct Case
        {
            const char* name;
            const char* dataset;
            const char* row;
            const char* refusal;
            const char* stored;
        };
        const Case cases[] = {
            {"a district persons live in", "taUch", "UCH_ID=3",
             "Запись нельзя удалить: участок указан у 2 пациентов.", "UCH WHERE UCH_ID = 3"},
            {"a district with streets", "taUch", "UCH_ID=2",
             "Запись нельзя удалить: к участку отнесены улицы и дома (записей: 2).",
             "UCH WHERE UCH_ID = 2"},
            {"an unused district", "taUch", "UCH_ID=50", "", "UCH WHERE UCH_ID = 50"},
            {"a social status persons have", "taSpr:5", "COD_COD=1",
             "Запись нельзя удалить: статус указан у 2 пациентов.",
             "CODER WHERE SCOD_COD = 5 AND COD_COD = 1"},
            {"an organization type", "taSpr:2", "COD_COD=4",
             "Запись нельзя удалить: тип указан у 2 организаций.",
             "CODER WHERE SCOD_COD = 2 AND COD_COD = 4"},
            {"an unused coded entry", "taSpr:15", "COD_COD=1", "",
             "CODER WHERE SCOD_COD = 15 AND COD_COD = 1"},
            {"an administrative district with a district under it", "taAdm", "RN_ID=8",
             "Запись нельзя удалить: район содержит 1 подчиненный район.", "SPRRN WHERE RN_ID = 8"},
            {"an administrative district of the user's", "taAdm", "RN_ID=9", "",
             "SPRRN WHERE RN_ID = 9"},
            {"an organization persons are served by", "taOrg", "ORG_ID=1",
             "Запись нельзя удалить: учреждение указано у 2 пациентов.",
             "SPRORG WHERE ORG_ID = 1"},
            {"the organization 0", "taOrg", "ORG_ID=0",
             "Данное учреждение не может быть удалено!!!", "SPRORG WHERE ORG_ID = 0"},
            {"an institution with subdivisions", "taMestorab", "SPRRAB_ID=1",
             "Запись нельзя удалить: учреждение содержит 2 подразделения.",
             "SPRRAB WHERE SPRRAB_ID = 1"},
            {"a workplace of persons", "taMestorab", "SPRRAB_ID=11",
             "Запись нельзя удалить: место работы/учебы указано у 2 пациентов.",
             "SPRRAB WHERE SPRRAB_ID = 11"},
            {"an unused subdivision", "taMestorab", "SPRRAB_ID=12", "",
             "SPRRAB WHERE SPRRAB_ID = 12"},
            {"a reason of an exemption", "taOtv", "OTV_CODE=2",
             "Запись нельзя удалить: причина указана в 1 медотводе.", "SPROTV WHERE OTV_CODE = 2"},
            {"a serology test of a person", "taSser", "SER_CODE=300",
             "Запись нельзя удалить: исследование указано в 1 записи серологии.",
             "S_SER WHERE SER_CODE = 300"},
            {"an unused serology test", "taSser", "SER_CODE=301", "",
             "S_SER WHERE SER_CODE = 301"},
            {"a vaccine type given", "taGr", "CODE=1",
             "Запись нельзя удалить: тип вакцины указан в 1 записи о прививках.",
             "SPRGR WHERE CODE = 1"},
        };
        // One row per engine and case, in the column order dataset, row, refusal, stored.
        for (Engine engine : engines()) {
            for (const Case& c : cases) {
                newEngineRow(engine, c.name)
                    << QString::fromLatin1(c.dataset) << QString::fromLatin1(c.row)
                    << QString::fromUtf8(c.refusal)
                    << QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.stored);
            }
        }
    }

    // Locates the row and tries to delete it. The test expects either the row gone with no
    // message, or one refusal message with the row still stored and nothing pending.
    void rowsInUseAreKept()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, dataset);
        QFETCH(QString, row);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        BooksDesk desk(engine, kSetup);
        data::Dataset& D = openBook(desk.dm, dataset);
        locateRow(D, row);
        MessageRecorder recorder;
        // An accepted delete must leave no matching row in the table and show no message.
        if (refusal.isEmpty()) {
            D.deleteRecord();
            QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
            QCOMPARE(desk.count(stored), 0);
            return;
        }
        // Taken after the locate but before the delete attempt, so a refused delete must not drop
        // the row from the dataset either.
        const int rows = D.recordCount();
        QVERIFY_THROWS_EXCEPTION(data::SilentAbort, D.deleteRecord());
        QCOMPARE(recorder.texts(), QStringList {refusal});
        QCOMPARE(desk.count(stored), 1);
        QCOMPARE(D.recordCount(), rows);
        // A refused delete must also leave no cached update behind that a later apply could write.
        QVERIFY(!D.hasPendingUpdates());
    }

    // This case has no other data, so it gets one row per engine.
    void olderDatabaseWithRepeatedCodesOpens_data() { addEngineRows(); }

    // A database of an earlier version whose books repeat codes opens all the same, saying
    // which rows to fix; the codes become unique at the first connection after the fix.
    void olderDatabaseWithRepeatedCodesOpens()
    {
        // Makes the database look older: it removes the records of steps 20 and 21, drops
        // CODER_CODE, rebuilds S_INF_BY_PARENT as a plain index, and repeats code 7 in book 5.
        QFETCH(Engine, engine);
        QStringList older {QStringLiteral("DELETE FROM TAVUN_DATABASE WHERE VERSION IN (20, 21)"),
                           QStringLiteral("DROP INDEX CODER_CODE"),
                           QStringLiteral("DROP INDEX S_INF_BY_PARENT"),
                           QStringLiteral("CREATE INDEX S_INF_BY_PARENT ON S_INF (PARENT, COD)"),
                           QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, "
                                          "PARENT) VALUES (5, 7, 'ДУБЛЬ', 0, 5)")};
        // The statements that drop the row-use triggers depend on the engine, so they are built
        // for the engine in use.
        older << db::dropRowUseTriggerStatements(engine);
        // Created before the desk, so it records the messages shown while the database is opening.
        MessageRecorder recorder;
        BooksDesk desk(engine, older);
        QVERIFY(desk.dm.dbS.isOpen());
        // One message lists every row whose code is repeated: here the two rows with code 7 in
        // book 5.
        QCOMPARE(recorder.texts(),
                 QStringList {QStringLiteral(
                     "В справочниках один код указан у нескольких записей. Исправьте коды этих "
                     "записей, чтобы каждый код встречался один раз:\n"
                     "справочник «Социальный статус», код 7: «ДОШКОЛЬНИК НЕОРГАНИЗОВАННЫЙ»\n"
                     "справочник «Социальный статус», код 7: «ДУБЛЬ»")});
        // Counts the records of one upgrade step in TAVUN_DATABASE.
        const QString steps = QStringLiteral("SELECT COUNT(*) FROM TAVUN_DATABASE WHERE VERSION = %1");
        // Step 20 is not recorded while duplicates remain, but step 21 is recorded in the same
        // opening, and the duplicate row stays untouched.
        QCOMPARE(desk.count(steps.arg(20)), 0);
        QCOMPARE(desk.count(steps.arg(21)), 1); // the guards of rows in use did not wait
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM CODER WHERE NAME_COD = 'ДУБЛЬ'")),
                 1);

        // Renumbers the duplicate row, then reopens the connection so the pending step runs again
        // on the corrected data.
        desk.db.exec(QStringLiteral("UPDATE CODER SET COD_COD = 8 WHERE NAME_COD = 'ДУБЛЬ'"));
        desk.dm.dbS.close();
        desk.dm.dbS.open();
        // The second opening adds no message, because no codes are repeated any more.
        QCOMPARE(recorder.texts().size(), 1);
        QCOMPARE(desk.count(steps.arg(20)), 1);
        // A raw query is used so the failure comes from the database itself. Code 8 is now taken
        // in book 5 by the renumbered row, so a second code 8 there must be rejected.
        QSqlQuery again(desk.db.db());
        QVERIFY(!again.exec(QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, "
                                           "PARENT) VALUES (5, 8, 'ТРЕТИЙ', 0, 5)")));
    }
};

TAVUN_TEST(BookGuardsTest);
#include "BookGuardsTest.moc"
