// The save step of the cached datasets: a transaction per save, the saved row shown again, a
// failed save rolled back without leaving its change for the next one, and each workstation
// moved to the row it wrote itself.
#include "Workstation.h"

#include "data/Errors.h"
#include "support/TestRegistry.h"

using namespace tavun;
using namespace tavun::test;

namespace {

// Makes every insert into S_SER fail while the table BLOCKER holds a row.
void blockSerologyInserts(ScratchDatabase& db)
{
    db.exec(QStringLiteral("CREATE TABLE BLOCKER (X INTEGER)"));
    if (db.engine() == Engine::Sqlite) {
        db.exec(QStringLiteral("CREATE TRIGGER S_SER_BLOCK BEFORE INSERT ON S_SER WHEN EXISTS "
                               "(SELECT 1 FROM BLOCKER) BEGIN SELECT RAISE(ABORT, 'запись "
                               "заблокирована'); END"));
        return;
    }
    db.exec(QStringLiteral("CREATE FUNCTION s_ser_block() RETURNS trigger LANGUAGE plpgsql AS $$ "
                           "BEGIN IF EXISTS (SELECT 1 FROM blocker) THEN RAISE EXCEPTION "
                           "'запись заблокирована'; END IF; RETURN NEW; END $$"));
    db.exec(QStringLiteral("CREATE TRIGGER s_ser_block BEFORE INSERT ON s_ser FOR EACH ROW "
                           "EXECUTE FUNCTION s_ser_block()"));
}

void insertOrganization(app::TdmS& dm, const QString& name)
{
    dm.taOrg.insert();
    dm.taOrg.setValue(QStringLiteral("ORG_NAME"), name);
    dm.taOrg.setValue(QStringLiteral("RN_ID"), 4);
    dm.taOrg.post();
}

int count(ScratchDatabase& db, const QString& sql)
{
    return scalar(db, sql).toInt();
}

} // namespace

class SaveStepTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { recorder = std::make_unique<MessageRecorder>(); }
    void cleanup()
    {
        VERIFY_NO_UNEXPECTED_BOX(*recorder);
        recorder.reset();
    }

    void insertAndEditRelocateToTheSavedRow_data() { addEngineRows(); }
    void insertAndEditRelocateToTheSavedRow()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        station.connect();
        ScratchDatabase& db = station.db;
        app::TdmS& dm = station.dm;

        insertOrganization(dm, QStringLiteral("ФАП №7"));
        QCOMPARE(dm.taOrg.state(), data::DatasetState::Browse);
        QVERIFY(!dm.taOrg.hasPendingUpdates());
        QVERIFY(!dm.dbS.inTransaction());
        const int key = dm.taOrg.value(QStringLiteral("ORG_ID")).toInt();
        QCOMPARE(dm.taOrg.value(QStringLiteral("ORG_NAME")).toString(), QStringLiteral("ФАП №7"));
        QCOMPARE(
            scalar(db, QStringLiteral("SELECT ORG_NAME FROM SPRORG WHERE ORG_ID = %1").arg(key))
                .toString(),
            QStringLiteral("ФАП №7"));
        // The reopened list shows what the view adds to the row.
        QCOMPARE(dm.taOrg.value(QStringLiteral("RN_NAME")).toString(),
                 QStringLiteral("Г. СВЕТЛОГОРСК"));

        QVERIFY(dm.taOrg.locate(QStringLiteral("ORG_ID"), 3));
        dm.taOrg.edit();
        dm.taOrg.setValue(QStringLiteral("PHONE"), QStringLiteral("22-33-44"));
        dm.taOrg.post();
        QCOMPARE(dm.taOrg.value(QStringLiteral("ORG_ID")).toInt(), 3);
        QCOMPARE(scalar(db, QStringLiteral("SELECT PHONE FROM SPRORG WHERE ORG_ID = 3")).toString(),
                 QStringLiteral("22-33-44"));

        // After a delete the row that took its place stays current.
        QVERIFY(dm.taOrg.locate(QStringLiteral("ORG_ID"), key));
        const int row = dm.taOrg.recNo();
        const int keyIndex = dm.taOrg.field(QStringLiteral("ORG_ID")).index();
        const QVariant taking
            = dm.taOrg.valueAt(row + 1 < dm.taOrg.recordCount() ? row + 1 : row - 1, keyIndex);
        dm.taOrg.deleteRecord();
        QVERIFY(!dm.taOrg.hasPendingUpdates());
        QCOMPARE(dm.taOrg.value(QStringLiteral("ORG_ID")), taking);
        QCOMPARE(
            count(db, QStringLiteral("SELECT COUNT(*) FROM SPRORG WHERE ORG_ID = %1").arg(key)), 0);
        QVERIFY(dm.taOrg.isOpen());
    }

    // A server error rolls the save back and takes the change out of the cache: the new row
    // stays in editing with what was typed, and only the user's next post sends it, once.
    void refusedSaveIsSentAgainOnlyByTheUser_data() { addEngineRows(); }
    void refusedSaveIsSentAgainOnlyByTheUser()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        ScratchDatabase& db = station.db;
        blockSerologyInserts(db);
        station.connect();
        app::TdmS& dm = station.dm;
        const auto saved = [&](const char* name) {
            return count(db,
                         QStringLiteral("SELECT COUNT(*) FROM S_SER WHERE SER_NAME = '%1'")
                             .arg(QString::fromUtf8(name)));
        };

        db.exec(QStringLiteral("INSERT INTO BLOCKER VALUES (1)"));
        dm.taSser.insert();
        dm.taSser.setValue(QStringLiteral("SER_NAME"), QStringLiteral("ПЕРВЫЙ"));
        try {
            dm.taSser.post();
            QFAIL("the save went through");
        } catch (const data::DataError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("заблокирована")),
                     qPrintable(error.message()));
        }
        QCOMPARE(dm.taSser.state(), data::DatasetState::Insert);
        QCOMPARE(dm.taSser.value(QStringLiteral("SER_NAME")).toString(), QStringLiteral("ПЕРВЫЙ"));
        QCOMPARE(dm.taSser.pendingUpdateCount(), 0);
        QVERIFY(!dm.dbS.inTransaction());
        QCOMPARE(saved("ПЕРВЫЙ"), 0);

        db.exec(QStringLiteral("DELETE FROM BLOCKER"));
        dm.taSser.post();
        QCOMPARE(saved("ПЕРВЫЙ"), 1);
        dm.taSser.insert();
        dm.taSser.setValue(QStringLiteral("SER_NAME"), QStringLiteral("ВТОРОЙ"));
        dm.taSser.post();
        QCOMPARE(saved("ПЕРВЫЙ"), 1);
        QCOMPARE(saved("ВТОРОЙ"), 1);
        QVERIFY(!dm.taSser.hasPendingUpdates());
        QCOMPARE(dm.taSser.value(QStringLiteral("SER_NAME")).toString(), QStringLiteral("ВТОРОЙ"));
    }

    // Another workstation's insert into the same table never moves this one to the foreign row.
    // On PostgreSQL the other insert lands between this save's write and its commit; SQLite lets
    // one writer at a time, so there the two saves follow each other.
    void eachWorkstationRelocatesToItsOwnRow_data() { addEngineRows(); }
    void eachWorkstationRelocatesToItsOwnRow()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        Workstation& first = station.ws;
        first.connect();
        Workstation second(station.db.params());
        second.connect();

        bool interleaved = false;
        if (engine == Engine::Postgres) {
            QObject::connect(&first.dm.taOrg, &data::Dataset::rowChanged, &first.dm, [&] {
                if (interleaved || !first.dm.dbS.inTransaction())
                    return;
                interleaved = true;
                insertOrganization(second.dm, QStringLiteral("ВТОРАЯ"));
            });
        }
        insertOrganization(first.dm, QStringLiteral("ПЕРВАЯ"));
        if (engine == Engine::Sqlite)
            insertOrganization(second.dm, QStringLiteral("ВТОРАЯ"));
        QCOMPARE(interleaved, engine == Engine::Postgres);

        QCOMPARE(first.dm.taOrg.value(QStringLiteral("ORG_NAME")).toString(),
                 QStringLiteral("ПЕРВАЯ"));
        QCOMPARE(second.dm.taOrg.value(QStringLiteral("ORG_NAME")).toString(),
                 QStringLiteral("ВТОРАЯ"));
        QVERIFY(first.dm.taOrg.value(QStringLiteral("ORG_ID"))
                != second.dm.taOrg.value(QStringLiteral("ORG_ID")));
    }

    // A new card becomes the loaded person and the open lists move to it; a deleted card leaves
    // the person query empty.
    void personSaveReloadsThePersonAndTheOpenLists_data() { addEngineRows(); }
    void personSaveReloadsThePersonAndTheOpenLists()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        station.connect();
        ScratchDatabase& db = station.db;
        app::TdmS& dm = station.dm;
        dm.quVk.param(QStringLiteral("FIO")).setText(QStringLiteral("%"));
        dm.quVk.param(QStringLiteral("NUMBER")).setInteger(-111);
        dm.quVk.param(QStringLiteral("NKART")).setInteger(-111);
        dm.quVk.open();
        dm.quVybPeople.param(QStringLiteral("FIO")).setText(QStringLiteral("ПЕТРОВ%"));
        dm.quVybPeople.param(QStringLiteral("NUMBER")).setInt64(-111);
        dm.quVybPeople.open();

        dm.quPeople.param(QStringLiteral("IDP")).setInteger(-1);
        dm.quPeople.open();
        QVERIFY(dm.quPeople.isEmpty());
        dm.quPeople.insert();
        QCOMPARE(dm.quPeople.value(QStringLiteral("CITY_CODE")).toString(), kOwnerCity);
        QCOMPARE(dm.quPeople.value(QStringLiteral("SER")).toString(), QStringLiteral("ЗЛ"));
        QCOMPARE(dm.quPeople.value(QStringLiteral("ORG_ID")).toInt(), 1);
        QCOMPARE(dm.quPeople.value(QStringLiteral("PEREP")).toBool(), true);
        for (const char* zero : {"NUMBER", "RAB_ID", "UCH_ID"})
            QCOMPARE(dm.quPeople.value(QString::fromLatin1(zero)).toInt(), 0);
        dm.quPeople.setValue(QStringLiteral("FIO"), QStringLiteral("ПЕТРОВ ПЁТР"));
        dm.quPeople.setValue(QStringLiteral("NUMBER"), -5);
        dm.quPeople.post();

        const int id = dm.quPeople.value(QStringLiteral("ID")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(dm.quPeople.param(QStringLiteral("IDP")).asInteger(), id);
        QCOMPARE(dm.quPeople.recordCount(), 1);
        QCOMPARE(dm.quPeople.value(QStringLiteral("NUMBER")).toInt(), 0);
        QCOMPARE(dm.quVk.value(QStringLiteral("ID")).toInt(), id);
        QCOMPARE(dm.quVybPeople.value(QStringLiteral("ID")).toInt(), id);

        dm.quPeople.deleteRecord();
        QVERIFY(dm.quPeople.isEmpty());
        QVERIFY(!dm.quVk.locate(QStringLiteral("ID"), id));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE ID = %1").arg(id)), 0);
    }

    // A person's vaccination: the new row takes the person, an edit comes back on the same row.
    void vaccinationOfThePerson_data() { addEngineRows(); }
    void vaccinationOfThePerson()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        ScratchDatabase& db = station.db;
        db.exec(QStringLiteral("INSERT INTO PEOPLE (FIO) VALUES ('СИДОРОВА АННА')"));
        const int person = scalar(db, QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
        const int vaccination
            = scalar(db, QStringLiteral("SELECT MIN(INF_ID) FROM S_INF WHERE PARENT > 0")).toInt();
        station.connect();
        app::TdmS& dm = station.dm;
        dm.quPeople.param(QStringLiteral("IDP")).setInteger(person);
        dm.quPeople.open();
        dm.taPr.param(QStringLiteral("ID")).setInteger(person);
        dm.taPr.open();

        dm.taPr.insert();
        QCOMPARE(dm.taPr.value(QStringLiteral("ID")).toInt(), person);
        for (const char* flag : {"EPID", "EKSTR", "NP"})
            QCOMPARE(dm.taPr.value(QString::fromLatin1(flag)), QVariant(false));
        dm.taPr.setValue(QStringLiteral("INF_ID"), vaccination);
        dm.taPr.setValue(QStringLiteral("PRI_DATE"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        dm.taPr.post();
        const int first = dm.taPr.value(QStringLiteral("PRI_IDS")).toInt();
        QVERIFY(first > 0);

        dm.taPr.insert();
        dm.taPr.setValue(QStringLiteral("INF_ID"), vaccination);
        dm.taPr.setValue(QStringLiteral("PRI_DATE"), QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        dm.taPr.post();
        QVERIFY(dm.taPr.locate(QStringLiteral("PRI_IDS"), first));
        dm.taPr.edit();
        dm.taPr.setValue(QStringLiteral("SERIA"), QStringLiteral("А-17"));
        dm.taPr.post();
        QCOMPARE(dm.taPr.value(QStringLiteral("PRI_IDS")).toInt(), first);
        QCOMPARE(dm.taPr.value(QStringLiteral("SERIA")).toString(), QStringLiteral("А-17"));
    }

    // A vaccine type linked to a nosology is found again by its code and the nosology's key.
    void vaccineTypeRelocatesByCodeAndNosology_data() { addEngineRows(); }
    void vaccineTypeRelocatesByCodeAndNosology()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        station.connect();
        ScratchDatabase& db = station.db;
        app::TdmS& dm = station.dm;

        dm.taGr.insert();
        dm.taGr.setValue(QStringLiteral("NAME"), QStringLiteral("НОВАЯ ВАКЦИНА"));
        dm.taGr.post();
        const int code = dm.taGr.value(QStringLiteral("CODE")).toInt();
        QCOMPARE(dm.taGr.value(QStringLiteral("NAME")).toString(), QStringLiteral("НОВАЯ ВАКЦИНА"));

        // Linked to two nosologies, the type has two rows; the edit comes back on the one it
        // was made on.
        const QVariant vaccinations = scalar(
            db, QStringLiteral("SELECT COUNT(DISTINCT PARENT) FROM S_INF WHERE PARENT > 0"));
        QVERIFY(vaccinations.toInt() >= 2);
        db.exec(QStringLiteral("INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) SELECT %1, MIN(INF_ID) "
                               "FROM S_INF WHERE PARENT > 0 GROUP BY PARENT")
                    .arg(code));
        dm.taGr.close();
        dm.taGr.open();
        QVERIFY(dm.taGr.locate(QStringLiteral("CODE"), code));
        dm.taGr.last();
        while (dm.taGr.value(QStringLiteral("CODE")).toInt() != code)
            dm.taGr.prior();
        const int parent = dm.taGr.value(QStringLiteral("PARENT")).toInt();
        dm.taGr.edit();
        dm.taGr.setValue(QStringLiteral("DOZA"), 0.5);
        dm.taGr.post();
        QCOMPARE(dm.taGr.value(QStringLiteral("CODE")).toInt(), code);
        QCOMPARE(dm.taGr.value(QStringLiteral("PARENT")).toInt(), parent);
    }

    // The medications of a vaccine type are saved in the reduced form: only inserted and
    // deleted, the list shown again on the medication.
    void vaccineMedicationsSaveWithoutStatus_data() { addEngineRows(); }
    void vaccineMedicationsSaveWithoutStatus()
    {
        QFETCH(Engine, engine);
        OwnedStation station(engine);
        ScratchDatabase& db = station.db;
        const int type = scalar(db, QStringLiteral("SELECT MIN(CODE) FROM SPRGR")).toInt();
        const int drug = scalar(db, QStringLiteral("SELECT MAX(DRUG_ID) FROM DRUGS")).toInt();
        db.exec(QStringLiteral("DELETE FROM TVAC_MED WHERE CODE = %1").arg(type));
        station.connect();
        app::TdmS& dm = station.dm;
        dm.taVacmed.param(QStringLiteral("CODE")).setInteger(type);
        dm.taVacmed.open();
        dm.taVacmed.insert();
        dm.taVacmed.setValue(QStringLiteral("CODE"), type);
        dm.taVacmed.setValue(QStringLiteral("DRUG_ID"), drug);
        dm.taVacmed.post();
        QCOMPARE(dm.taVacmed.value(QStringLiteral("DRUG_ID")).toInt(), drug);
        QVERIFY(!dm.taVacmed.value(QStringLiteral("DRUG_NAME")).toString().isEmpty());

        dm.taVacmed.deleteRecord();
        QVERIFY(dm.taVacmed.isEmpty());
        QCOMPARE(
            count(db, QStringLiteral("SELECT COUNT(*) FROM TVAC_MED WHERE CODE = %1").arg(type)),
            0);
    }

    // The tree books that write at once are reopened on the posted row; the vaccination book's
    // keys are 32-bit, so a key above 32767 is found again. Its key, too, is taken from the
    // table when the row is written: the table's largest key is made one below the key wanted.
    void treeBooksReopenOnThePostedRow_data()
    {
        addEngineColumn();
        QTest::addColumn<int>("key");
        for (Engine engine : engines()) {
            newEngineRow(engine, "key below 32768") << 32000;
            newEngineRow(engine, "key above 16 bits") << 40000;
        }
    }
    void treeBooksReopenOnThePostedRow()
    {
        QFETCH(Engine, engine);
        QFETCH(int, key);
        OwnedStation station(engine);
        station.db.exec(QStringLiteral("INSERT INTO S_INF (INF_ID, COD, NAME, PARENT, PCOD) "
                                       "VALUES (%1, 97, 'ПРЕДЫДУЩАЯ', -1, 0)")
                            .arg(key - 1));
        station.connect();
        app::TdmS& dm = station.dm;

        dm.taSinf.insert();
        QCOMPARE(dm.taSinf.value(QStringLiteral("POL")).toInt(), 2);
        dm.taSinf.setValue(QStringLiteral("INF_ID"), key);
        dm.taSinf.setValue(QStringLiteral("COD"), 98);
        dm.taSinf.setValue(QStringLiteral("NAME"), QStringLiteral("ПРОБНАЯ ИНФЕКЦИЯ"));
        dm.taSinf.setValue(QStringLiteral("PARENT"), -1);
        dm.taSinf.post();
        QCOMPARE(dm.taSinf.value(QStringLiteral("INF_ID")).toInt(), key);

        // A workplace's key is taken from the table when it is written (the largest plus one),
        // whatever the row proposed; the book reopens on the key written.
        dm.taMestorab.insert();
        QCOMPARE(dm.taMestorab.value(QStringLiteral("ORGTYPE_ID")).toInt(), 0);
        dm.taMestorab.setValue(QStringLiteral("SPRRAB_ID"), key);
        dm.taMestorab.setValue(QStringLiteral("SPRRAB_NAME"), QStringLiteral("ЦЕХ №2"));
        dm.taMestorab.setValue(QStringLiteral("PARENT"), -1);
        dm.taMestorab.post();
        QCOMPARE(dm.taMestorab.value(QStringLiteral("SPRRAB_NAME")).toString(),
                 QStringLiteral("ЦЕХ №2"));
        QCOMPARE(dm.taMestorab.value(QStringLiteral("SPRRAB_ID")).toInt(), 22);
    }

private:
    std::unique_ptr<MessageRecorder> recorder;
};

TAVUN_TEST(SaveStepTest);
#include "SaveStepTest.moc"
