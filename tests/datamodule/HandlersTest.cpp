// The data module's handlers besides the save step: the guards of protected rows, the district
// post error, the numbering of new coded-book entries and the houses that follow the current
// district street.
#include "Workstation.h"

#include "data/Errors.h"
#include "support/TestRegistry.h"

using namespace tavun;
using namespace tavun::test;

namespace {

data::Query& guardedDataset(app::TdmS& dm, const QString& name)
{
    // Any name other than taAdm or taOrg, a misspelled one included, yields taSser, so the data
    // rows must use exactly these three names.
    if (name == QLatin1String("taAdm"))
        return dm.taAdm;
    if (name == QLatin1String("taOrg"))
        return dm.taOrg;
    return dm.taSser;
}

} // namespace

class HandlersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every engine gets the same six rows. Each guard is tried on a key it refuses and on one it
    // lets go: district 5 against 9999 and 10000, organization 0, and serology test 199 against
    // 200.
    void protectedRowsAreNotDeleted_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("refusal"); // empty: deleted
        const QString district = QStringLiteral("Данный район не может быть удален!!!");
        const QString test = QStringLiteral("Данное исследование не может быть удалено!!!");
        for (Engine engine : engines()) {
            newEngineRow(engine, "a shipped district") << "taAdm"
                                                       << "RN_ID" << 5 << district;
            newEngineRow(engine, "a district of the user's below 10000")
                << "taAdm"
                << "RN_ID" << 9999 << QString();
            newEngineRow(engine, "district 10000") << "taAdm"
                                                   << "RN_ID" << 10000 << QString();
            newEngineRow(engine, "organization 0")
                << "taOrg"
                << "ORG_ID" << 0 << QStringLiteral("Данное учреждение не может быть удалено!!!");
            newEngineRow(engine, "serology test 199") << "taSser"
                                                      << "SER_CODE" << 199 << test;
            newEngineRow(engine, "serology test 200") << "taSser"
                                                      << "SER_CODE" << 200 << QString();
        }
    }
    void protectedRowsAreNotDeleted()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, dataset);
        QFETCH(QString, keyField);
        QFETCH(int, key);
        QFETCH(QString, refusal);
        // Districts 9999 and 10000 are added under parent 1 so that the rows meant to be deleted
        // exist in the table.
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        db.exec(QStringLiteral("INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES (9999, 'А', 1), "
                               "(10000, 'Б', 1)"));
        // Codes 199 and 200 are removed first, so the insert cannot collide with shipped rows of
        // those codes.
        db.exec(QStringLiteral("DELETE FROM S_SER WHERE SER_CODE IN (199, 200)"));
        db.exec(QStringLiteral("INSERT INTO S_SER (SER_CODE, SER_NAME) VALUES (199, 'А'), "
                               "(200, 'Б')"));
        MessageRecorder recorder;
        Workstation ws(db.params());
        ws.connect();
        data::Query& d = guardedDataset(ws.dm, dataset);
        // The locate must succeed, or deleteRecord would act on whatever row is current.
        QVERIFY(d.locate(keyField, key));

        // Counts the rows with this key left in the table behind the dataset, which is picked by
        // the dataset's objectName. For example, taSser with key 199 runs SELECT COUNT(*) FROM
        // S_SER WHERE SER_CODE = 199.
        const auto remaining = [&] {
            return scalar(db,
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                              .arg(d.objectName() == QLatin1String("taAdm")       ? "SPRRN"
                                       : d.objectName() == QLatin1String("taOrg") ? "SPRORG"
                                                                                  : "S_SER",
                                   keyField)
                              .arg(key))
                .toInt();
        };
        // Allowed path: the delete raises no message and the row leaves the database.
        if (refusal.isEmpty()) {
            d.deleteRecord();
            QVERIFY(recorder.messages().isEmpty());
            QCOMPARE(remaining(), 0);
            return;
        }
        // Refused path: deleteRecord throws SilentAbort after exactly one Inform message. The
        // cursor stays on the same key, nothing is cached for a later save, and the row is still
        // stored.
        QVERIFY_THROWS_EXCEPTION(data::SilentAbort, d.deleteRecord());
        QCOMPARE(recorder.texts(), QStringList {refusal});
        QCOMPARE(recorder.messages().first().kind, MessageRecorder::Kind::Inform);
        QCOMPARE(d.value(keyField).toInt(), key);
        QVERIFY(!d.hasPendingUpdates());
        QCOMPARE(remaining(), 1);
    }

    // Whatever fails the post of a district, one message, and the row stays in editing.
    void districtPostErrorKeepsTheRowInEditing_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        for (Engine engine : engines()) {
            // The empty name is posted as a null UCH_NAME. Key 501 collides with the district
            // seeded below. Both causes must end in the same message.
            newEngineRow(engine, "empty name") << QString() << 77;
            newEngineRow(engine, "key taken") << QStringLiteral("ВТОРОЙ") << 501;
        }
    }
    void districtPostErrorKeepsTheRowInEditing()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, name);
        QFETCH(int, key);
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        // District 501 is seeded so that the "key taken" row hits an existing key.
        db.exec(QStringLiteral(
            "INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (501, 'ПЕРВЫЙ', 1)"));
        // The count is taken after seeding, so the final compare proves the failed post wrote
        // nothing.
        const int districts = scalar(db, QStringLiteral("SELECT COUNT(*) FROM UCH")).toInt();
        MessageRecorder recorder;
        Workstation ws(db.params());
        ws.connect();
        app::TdmS& dm = ws.dm;
        dm.taUch.insert();
        // insert itself fills UCH_PRZ with 1 before anything is typed.
        QCOMPARE(dm.taUch.value(QStringLiteral("UCH_PRZ")).toInt(), 1);
        dm.taUch.setValue(QStringLiteral("UCH_ID"), key);
        // An empty test value becomes a null QVariant rather than an empty string, so that row
        // tests the missing-value case.
        dm.taUch.setValue(QStringLiteral("UCH_NAME"), name.isEmpty() ? QVariant() : name);
        QVERIFY_THROWS_EXCEPTION(data::SilentAbort, dm.taUch.post());
        QCOMPARE(recorder.texts(),
                 QStringList {QStringLiteral("Проверьте правильность вводимой информации!")});
        // After the refusal the dataset is still in Insert with the typed key, so the user can
        // correct the row and post again.
        QCOMPARE(dm.taUch.state(), data::DatasetState::Insert);
        QCOMPARE(dm.taUch.value(QStringLiteral("UCH_ID")).toInt(), key);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM UCH")).toInt(), districts);
    }

    // A new entry of a coded book takes the next number (the header counts as 0), the book's
    // number, level 0 and the header as its parent.
    void newCodedBookEntryIsNumbered_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("entries");
        for (Engine engine : engines()) {
            // With 0 there are no entries and the new one gets 1. With 7 the entries are 1, 3 and
            // 7 and the new one gets 8, showing that the number follows the highest one, not the
            // count of 3.
            newEngineRow(engine, "book without entries") << 0;
            newEngineRow(engine, "book up to 7") << 7;
        }
    }
    void newCodedBookEntryIsNumbered()
    {
        QFETCH(Engine, engine);
        QFETCH(int, entries);
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        // Header of book 950: COD_COD 0, level 1, parent -1.
        db.exec(QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) "
                               "VALUES (950, 0, 'ПРОБНЫЙ', 1, -1)"));
        // The header's COD_ID is read back because the database assigns it, and the new entry's
        // PARENT must equal it.
        const int header = scalar(db,
                                  QStringLiteral("SELECT COD_ID FROM CODER WHERE SCOD_COD = "
                                                 "950"))
                               .toInt();
        // Only numbers up to entries are inserted, so the gaps between 1, 3 and 7 tell max+1 apart
        // from count+1.
        for (int number : {1, 3, 7}) {
            if (number <= entries)
                db.exec(QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, "
                                       "PARENT) VALUES (950, %1, 'Е', 0, %2)")
                            .arg(number)
                            .arg(header));
        }
        MessageRecorder recorder;
        Workstation ws(db.params());
        ws.connect();
        app::TdmS& dm = ws.dm;
        // The header is made current in taCoder and the same book number is passed to taSpr's SCOD
        // parameter, so both datasets show book 950 when insert runs.
        dm.taCoder.open();
        QVERIFY(dm.taCoder.locate(QStringLiteral("SCOD_COD"), 950));
        dm.taSpr.param(QStringLiteral("SCOD")).setInteger(950);
        dm.taSpr.open();
        // taSpr lists the book's entries without the header: 0 rows, or the 3 seeded ones.
        QCOMPARE(dm.taSpr.recordCount(), entries == 0 ? 0 : 3);

        dm.taSpr.insert();
        QCOMPARE(dm.taSpr.value(QStringLiteral("COD_COD")).toInt(), entries + 1);
        QCOMPARE(dm.taSpr.value(QStringLiteral("SCOD_COD")).toInt(), 950);
        QCOMPARE(dm.taSpr.value(QStringLiteral("LEVEL")).toInt(), 0);
        QCOMPARE(dm.taSpr.value(QStringLiteral("PARENT")).toInt(), header);
        dm.taSpr.setValue(QStringLiteral("NAME_COD"), QStringLiteral("НОВАЯ"));
        dm.taSpr.post();
        // The stored COD_COD is read back by the new name, proving that post kept the number
        // filled in at insert.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COD_COD FROM CODER WHERE NAME_COD = 'НОВАЯ'"))
                     .toInt(),
                 entries + 1);
    }

    // The houses follow the current district street; a new house takes its district and street.
    void housesFollowTheCurrentDistrictStreet_data() { addEngineRows(); }
    void housesFollowTheCurrentDistrictStreet()
    {
        QFETCH(Engine, engine);
        ScratchDatabase db(engine, Contents::Tavun);
        addOwner(db);
        // District 501 gets house 1 on two streets and house 3 on ЛЕСНАЯ alone, so the streets
        // have one and two houses.
        db.exec(QStringLiteral("INSERT INTO UCH (UCH_ID, UCH_NAME, UCH_PRZ) VALUES (501, 'А', 1)"));
        db.exec(QStringLiteral("INSERT INTO UCH_ALL (UCH_ID, STREET_CODE, STREET_ID, DOM) "
                               "SELECT 501, STREET_CODE, STREET_ID, '1' FROM STREET WHERE "
                               "STREET_NAME IN ('ЛЕНИНА', 'ЛЕСНАЯ')"));
        db.exec(QStringLiteral("INSERT INTO UCH_ALL (UCH_ID, STREET_CODE, STREET_ID, DOM) "
                               "SELECT 501, STREET_CODE, STREET_ID, '3' FROM STREET WHERE "
                               "STREET_NAME = 'ЛЕСНАЯ'"));
        MessageRecorder recorder;
        Workstation ws(db.params());
        ws.connect();
        app::TdmS& dm = ws.dm;
        // Looks up a street's STREET_ID in the shipped STREET table by name.
        const auto street = [&](const char* name) {
            return scalar(db,
                          QStringLiteral("SELECT STREET_ID FROM STREET WHERE STREET_NAME = '%1'")
                              .arg(QString::fromUtf8(name)));
        };
        dm.quUchstreet.open();
        // A semicolon-separated field list, located with one value per field.
        const QString districtStreet = QStringLiteral("UCH_ID;STREET_ID");
        // True when quDom is open and its STREET_CODE parameter equals the current district
        // street's code.
        const auto follows = [&] {
            return dm.quDom.isOpen()
                && dm.quDom.param(QStringLiteral("STREET_CODE")).value()
                == dm.quUchstreet.value(QStringLiteral("STREET_CODE"));
        };
        // Checked right after opening, before any locate: opening the streets alone already brings
        // quDom to the first street.
        QVERIFY(follows());
        QVERIFY(dm.quUchstreet.locate(districtStreet, {501, street("ЛЕНИНА")}));
        QVERIFY(follows());
        QCOMPARE(dm.quDom.recordCount(), 1);
        // HOUSES holds the street's houses as text; with the single house 1 it is "1".
        QCOMPARE(dm.quUchstreet.value(QStringLiteral("HOUSES")).toString(), QStringLiteral("1"));
        QVERIFY(dm.quUchstreet.locate(districtStreet, {501, street("ЛЕСНАЯ")}));
        QVERIFY(follows());
        QCOMPARE(dm.quDom.recordCount(), 2);

        dm.quDom.insert();
        // insert copies UCH_ID and STREET_ID from the current district street, so only DOM has to
        // be typed.
        QCOMPARE(dm.quDom.value(QStringLiteral("UCH_ID")).toInt(), 501);
        QCOMPARE(dm.quDom.value(QStringLiteral("STREET_ID")),
                 dm.quUchstreet.value(QStringLiteral("STREET_ID")));
        dm.quDom.setValue(QStringLiteral("DOM"), QStringLiteral("5А"));
        dm.quDom.post();
        QCOMPARE(
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM UCH_ALL WHERE DOM = '5А'")).toInt(), 1);
    }
};

TAVUN_TEST(HandlersTest);
#include "HandlersTest.moc"
