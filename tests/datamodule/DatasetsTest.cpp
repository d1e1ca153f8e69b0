// The declarations of the shared datasets against the real schema on both engines.
#include "Workstation.h"

#include "data/Errors.h"
#include "support/TestRegistry.h"

using namespace tavun;
using namespace tavun::test;

class DatasetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every declared field is a column of its statement's result, every statement runs and
    // every routine is there.
    void everyDatasetOpens_data() { addEngineRows(); }
    void everyDatasetOpens()
    {
        QFETCH(Engine, engine);
        MessageRecorder recorder;
        OwnedStation station(engine);
        station.connect();
        app::TdmS& dm = station.dm;
        dm.quVk.param(QStringLiteral("FIO")).setText(QStringLiteral("111"));
        dm.quVk.param(QStringLiteral("NUMBER")).setInteger(-111);
        dm.quVk.param(QStringLiteral("NKART")).setInteger(-111);
        dm.quVybPeople.param(QStringLiteral("FIO")).setText(QStringLiteral("111"));
        dm.quVybPeople.param(QStringLiteral("NUMBER")).setInt64(-111);
        dm.quVybPeople2.param(QStringLiteral("NKART")).setInteger(-111);
        dm.quReestr.param(QStringLiteral("FIO")).setText(QStringLiteral("111"));
        dm.quReestr.param(QStringLiteral("NUMBER")).setInt64(-11111);
        dm.taDrug.param(QStringLiteral("NAME")).setText(QStringLiteral("А"));
        const QList<data::Dataset*> opened {
            &dm.taRo,     &dm.taRm,     &dm.taBcg,       &dm.taMantu,     &dm.taCoder,
            &dm.taSpr,    &dm.quCOD,    &dm.quUchstreet, &dm.quDom,       &dm.quKod1,
            &dm.taVacpr,  &dm.taVacmed, &dm.taDrug,      &dm.taVinf,      &dm.taSovm,
            &dm.taS_vozr, &dm.quPeople, &dm.quVk,        &dm.quVybPeople, &dm.quVybPeople2,
            &dm.quReestr, &dm.taPr,     &dm.taNepr,      &dm.taSerol};
        for (data::Dataset* d : opened) {
            try {
                d->open();
            } catch (const data::DataError& error) {
                QFAIL(qPrintable(d->objectName() + QStringLiteral(": ") + error.message()));
            }
        }
        QVERIFY(dm.quKod1.field(QStringLiteral("KOD1")).asInteger() > 0);
        QVERIFY(dm.quVk.isEmpty());
        // The coded lists present their view's columns where they declare none.
        for (data::Query* list : {&dm.taTotv, &dm.taVT, &dm.taRo, &dm.taRm})
            QCOMPARE(list->fieldCount(), 2);
        QVERIFY(dm.taBcg.findField(QStringLiteral("RES_NAME")));
    }

    void readOnlyDatasetsRefuseChanges_data() { addEngineRows(); }
    void readOnlyDatasetsRefuseChanges()
    {
        QFETCH(Engine, engine);
        MessageRecorder recorder;
        OwnedStation station(engine);
        station.connect();
        // (The vaccination book is edited in its window, so it is not among them.)
        for (data::Dataset* d : {static_cast<data::Dataset*>(&station.dm.taOrgtype),
                                 static_cast<data::Dataset*>(&station.dm.taGrorg)}) {
            QVERIFY_THROWS_EXCEPTION(data::DataError, d->insert());
            QVERIFY_THROWS_EXCEPTION(data::DataError, d->deleteRecord());
        }
        QVERIFY(recorder.messages().isEmpty());
    }

    // With line 1 empty the pick list holds the nosologies and the vaccinations; with the
    // windows' condition the vaccinations alone.
    void vaccinationPickListLineOne_data() { addEngineRows(); }
    void vaccinationPickListLineOne()
    {
        QFETCH(Engine, engine);
        MessageRecorder recorder;
        OwnedStation station(engine);
        const int nosologies
            = scalar(station.db, QStringLiteral("SELECT COUNT(*) FROM VYBInfV WHERE PARENT = -1"))
                  .toInt();
        const int all = scalar(station.db, QStringLiteral("SELECT COUNT(*) FROM VYBInfV")).toInt();
        QVERIFY(nosologies > 0 && nosologies < all);
        station.connect();
        data::Query& vinf = station.dm.taVinf;
        vinf.open();
        QCOMPARE(vinf.recordCount(), all);
        vinf.close();
        vinf.sql().setLine(1, QStringLiteral("WHERE PARENT>-1"));
        vinf.open();
        QCOMPARE(vinf.recordCount(), all - nosologies);
        vinf.close();
        vinf.sql().setLine(1, QString());
    }
};

TAVUN_TEST(DatasetsTest);
#include "DatasetsTest.moc"
