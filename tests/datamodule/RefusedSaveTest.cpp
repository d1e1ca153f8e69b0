// A change the database refuses never stays in a shared dataset's cache: the rows shown are the
// database's again, the next save sends only its own change, and a new or changed row the user
// can correct stays in editing with what was typed.
#include "Workstation.h"

#include "data/Errors.h"
#include "support/TestRegistry.h"

#include <algorithm>

using namespace tavun;
using namespace tavun::test;

namespace {

// Change is the edit attempted. Refusal is the database rule or row state that rejects it.
enum class Change { Insert, Edit, Delete };
enum class Refusal { Reference, Unique, NotNull, RowGone, ChangedSince };

// A serology code used as a reference the book does not hold; the test finally checks that it was
// never stored.
const QString kNoSuchTest = QStringLiteral("987654");

// A person with two serology tests of the same kind, the dataset open on them.
struct SerologyFixture
{
    // Seeds a person and two SEROL rows with the same test code, dated January and February 2024.
    // It connects only afterwards, so the opened datasets hold both rows.
    explicit SerologyFixture(Engine engine)
        : station(engine)
    {
        ScratchDatabase& db = station.db;
        db.exec(QStringLiteral("INSERT INTO PEOPLE (FIO) VALUES ('СИДОРОВА АННА')"));
        person = scalar(db, QStringLiteral("SELECT MAX(ID) FROM PEOPLE")).toInt();
        test = scalar(db, QStringLiteral("SELECT MIN(SER_CODE) FROM S_SER")).toInt();
        for (const char* date : {"2024-01-10", "2024-02-10"})
            db.exec(QStringLiteral("INSERT INTO SEROL (ID, SER_CODE, SEROL_DATE) VALUES (%1, %2, "
                                   "'%3')")
                        .arg(person)
                        .arg(test)
                        .arg(QLatin1String(date)));
        // first and second are the lowest and highest SEROL_IDS in the whole table.
        first = scalar(db, QStringLiteral("SELECT MIN(SEROL_IDS) FROM SEROL")).toInt();
        second = scalar(db, QStringLiteral("SELECT MAX(SEROL_IDS) FROM SEROL")).toInt();
        station.connect();
        // taSerol's ID parameter limits it to this person's rows.
        dm().quPeople.param(QStringLiteral("IDP")).setInteger(person);
        dm().quPeople.open();
        dm().taSerol.param(QStringLiteral("ID")).setInteger(person);
        dm().taSerol.open();
    }

    app::TdmS& dm() { return station.dm; }

    OwnedStation station;
    int person = 0;
    int test = 0;
    int first = 0;
    int second = 0;
};

// The keys a dataset shows and those the database holds, each in key order.
QList<int> shownKeys(data::Dataset& D, const QString& keyField)
{
    QList<int> keys;
    const int index = D.field(keyField).index();
    for (int row = 0; row < D.recordCount(); ++row)
        keys << D.valueAt(row, index).toInt();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Runs the SQL on the scratch connection itself, outside the data module. A failing query ends the
// whole run with qFatal.
QList<int> storedKeys(ScratchDatabase& db, const QString& sql)
{
    QSqlQuery q(db.db());
    if (!q.exec(sql))
        qFatal("query failed: %s", qPrintable(sql));
    QList<int> keys;
    while (q.next())
        keys << q.value(0).toInt();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Makes the change the database refuses; returns the field whose typed value is kept when the
// row stays in editing.
QString refusedChange(SerologyFixture& f, Change change, Refusal refusal)
{
    ScratchDatabase& db = f.station.db;
    data::Query& serol = f.dm().taSerol;
    // Deleting organization 1 is refused because the owner settings name it. An empty result means
    // no typed value is kept.
    if (refusal == Refusal::Reference && change == Change::Delete) {
        // The owner's organization is named in the owner settings.
        f.dm().taOrg.open();
        if (!f.dm().taOrg.locate(QStringLiteral("ORG_ID"), 1))
            qFatal("no owner organization");
        f.dm().taOrg.deleteRecord();
        return QString();
    }
    // The two seeded rows have different dates, so the index can be built. A date of 2024-01-10 on
    // another row of this person then breaks it.
    if (refusal == Refusal::Unique)
        db.exec(QStringLiteral("CREATE UNIQUE INDEX SEROL_ONCE ON SEROL (ID, SEROL_DATE)"));
    // The row is removed behind the dataset's back, so the cache still shows it.
    if (refusal == Refusal::RowGone)
        db.exec(QStringLiteral("DELETE FROM SEROL WHERE SEROL_IDS = %1").arg(f.first));
    // The stored row now differs from the cached one in VT_CODE.
    if (refusal == Refusal::ChangedSince)
        db.exec(QStringLiteral("UPDATE SEROL SET VT_CODE = 3 WHERE SEROL_IDS = %1").arg(f.first));

    if (change == Change::Delete) {
        serol.locate(QStringLiteral("SEROL_IDS"), f.first);
        serol.deleteRecord();
        return QString();
    }
    if (change == Change::Insert) {
        serol.insert();
        serol.setValue(QStringLiteral("SER_CODE"), f.test);
        serol.setValue(QStringLiteral("SEROL_DATE"), QDateTime(QDate(2024, 3, 10), QTime()));
    } else {
        // Unique edits the second row so its date can be set to the first row's date. The other
        // refusals edit the first row, and VT_CODE 7 is the user's own change.
        serol.locate(QStringLiteral("SEROL_IDS"), refusal == Refusal::Unique ? f.second : f.first);
        serol.edit();
        serol.setValue(QStringLiteral("VT_CODE"), 7);
    }
    // Sets the value the database rejects and returns that field, whose typed value must survive
    // the refusal.
    switch (refusal) {
    case Refusal::Reference:
        serol.setValue(QStringLiteral("SER_CODE"), kNoSuchTest.toInt());
        return QStringLiteral("SER_CODE");
    case Refusal::Unique:
        serol.setValue(QStringLiteral("SEROL_DATE"), QDateTime(QDate(2024, 1, 10), QTime()));
        return QStringLiteral("SEROL_DATE");
    case Refusal::NotNull:
        serol.setValue(QStringLiteral("ID"), QVariant());
        return QStringLiteral("ID");
    case Refusal::RowGone:
    // These refusals come from the row's state, so the valid VT_CODE edit is all that is sent.
    case Refusal::ChangedSince:
        return QString();
    }
    return QString();
}

} // namespace

// Lets both enums be used as QTest data columns.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Refusal)

class RefusedSaveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh recorder. cleanup checks that no unexpected message box
    // appeared before dropping it.
    void init() { recorder = std::make_unique<MessageRecorder>(); }
    void cleanup()
    {
        VERIFY_NO_UNEXPECTED_BOX(*recorder);
        recorder.reset();
    }

    void refusedChangeLeavesTheCache_data()
    {
        addEngineColumn();
        QTest::addColumn<Change>("change");
        QTest::addColumn<Refusal>("refusal");
        // Reasons are matched as substrings of the error message, not compared whole.
        QTest::addColumn<QString>("reason"); // what the message says in the user's words
        const QString noSuchTest = QStringLiteral(
            "в поле «Код» указано значение 987654, которого нет в справочнике");
        const QString usedTwice
            = QStringLiteral("запись с такими значениями полей «Код пациента», «Дата» уже есть");
        const QString empty = QStringLiteral("поле «Код пациента» должно быть заполнено");
        const QString gone = QStringLiteral("Запись не найдена в базе данных");
        const QString changed = QStringLiteral("Запись изменена другим пользователем");
        for (Engine engine : engines()) {
            newEngineRow(engine, "reference, insert")
                << Change::Insert << Refusal::Reference << noSuchTest;
            newEngineRow(engine, "reference, edit")
                << Change::Edit << Refusal::Reference << noSuchTest;
            newEngineRow(engine, "reference, delete")
                << Change::Delete << Refusal::Reference
                << QStringLiteral("организация указана в настройках владельца программы");
            newEngineRow(engine, "unique, insert") << Change::Insert << Refusal::Unique << usedTwice;
            newEngineRow(engine, "unique, edit") << Change::Edit << Refusal::Unique << usedTwice;
            newEngineRow(engine, "not null, insert") << Change::Insert << Refusal::NotNull << empty;
            newEngineRow(engine, "not null, edit") << Change::Edit << Refusal::NotNull << empty;
            newEngineRow(engine, "row gone, edit") << Change::Edit << Refusal::RowGone << gone;
            newEngineRow(engine, "row gone, delete") << Change::Delete << Refusal::RowGone << gone;
            // For an edit the message also names the field whose stored value differs.
            newEngineRow(engine, "changed since, edit")
                << Change::Edit << Refusal::ChangedSince
                << changed + QStringLiteral(": изменено поле «Код типа вируса»");
            newEngineRow(engine, "changed since, delete")
                << Change::Delete << Refusal::ChangedSince << changed;
        }
    }
    void refusedChangeLeavesTheCache()
    {
        QFETCH(Engine, engine);
        QFETCH(Change, change);
        QFETCH(Refusal, refusal);
        QFETCH(QString, reason);
        SerologyFixture f(engine);
        ScratchDatabase& db = f.station.db;
        // Only Reference with Delete works on organizations, in taOrg against SPRORG.
        const bool organizations = refusal == Refusal::Reference && change == Change::Delete;
        data::Query& D = organizations ? f.dm().taOrg : f.dm().taSerol;
        const QString keyField = organizations ? QStringLiteral("ORG_ID")
                                               : QStringLiteral("SEROL_IDS");
        const QString stored = organizations
            ? QStringLiteral("SELECT ORG_ID FROM SPRORG")
            : QStringLiteral("SELECT SEROL_IDS FROM SEROL WHERE ID = %1").arg(f.person);

        QString kept;
        QVariant typed;
        try {
            kept = refusedChange(f, change, refusal);
            // The typed value is taken before post so it can be compared after the refusal.
            if (!kept.isEmpty())
                typed = D.value(kept);
            D.post();
            // Reached only if post did not throw.
            QFAIL("the database took the change");
        } catch (const data::DataError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        } catch (const data::SilentAbort&) {
            // The book's own guard refused it before the database was asked, and said why.
            QVERIFY(organizations);
            QVERIFY2(recorder->texts().join(u' ').contains(QStringLiteral("владельц")),
                     qPrintable(recorder->texts().join(u' ')));
        }
        // A refusal leaves no transaction open and nothing cached for a later save.
        QVERIFY(!f.dm().dbS.inTransaction());
        QVERIFY(!D.hasPendingUpdates());

        // What the user typed stays to be corrected, unless the row is no longer there.
        const bool corrects = change != Change::Delete && refusal != Refusal::RowGone
            && refusal != Refusal::ChangedSince;
        // Insert and edit refused for Reference, Unique or NotNull stay in editing. A delete, a
        // vanished row or a row changed since was read do not.
        QCOMPARE(D.isEditing(), corrects);
        if (corrects) {
            QCOMPARE(D.value(kept), typed);
            // The typed row is cancelled so the key compare below sees only saved rows.
            D.cancel();
        }
        // The cache matches the database again. For example, after "row gone, delete" the first
        // key is absent from both.
        QCOMPARE(shownKeys(D, keyField), storedKeys(db, stored));
        if (refusal == Refusal::ChangedSince) { // the row as the other user left it
            QVERIFY(D.locate(QStringLiteral("SEROL_IDS"), f.first));
            QCOMPARE(D.value(QStringLiteral("VT_CODE")).toInt(), 3);
        }

        // The next save sends its own change alone.
        if (organizations) {
            D.insert();
            D.setValue(QStringLiteral("ORG_NAME"), QStringLiteral("ФАП №9"));
            D.post();
        } else {
            D.insert();
            D.setValue(QStringLiteral("SER_CODE"), f.test);
            D.setValue(QStringLiteral("SEROL_DATE"), QDateTime(QDate(2025, 5, 5), QTime()));
            D.post();
        }
        QVERIFY(!D.hasPendingUpdates());
        QCOMPARE(shownKeys(D, keyField), storedKeys(db, stored));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM SEROL WHERE SER_CODE = %1")
                                .arg(kNoSuchTest))
                     .toInt(),
                 0);
        // SETUP still names organization 1, so the refused delete of the owner's organization
        // changed nothing.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM SETUP WHERE ORG_ID = 1")).toInt(),
                 1);
    }

private:
    std::unique_ptr<MessageRecorder> recorder;
};

TAVUN_TEST(RefusedSaveTest);
#include "RefusedSaveTest.moc"
