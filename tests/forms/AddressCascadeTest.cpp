// The address cascade over the sample address book: each close-up step narrows the next list
// by the code prefix of the entry shown, and positioning shows a stored address in the pickers,
// re-running a lookup only when its prefix changes.
#include "app/Workplace.h"

#include "forms/address/AddressCascade.h"
#include "support/TestRegistry.h"
#include "ui/editors/DBLookupComboDlg.h"

#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// How often each narrowed lookup ran its query since the counter was made.
struct LookupRuns
{
    explicit LookupRuns(app::TdmS& dm)
    {
        for (data::Dataset* lookup : {static_cast<data::Dataset*>(&dm.quRn),
                                      static_cast<data::Dataset*>(&dm.quNasp),
                                      static_cast<data::Dataset*>(&dm.quStreet)}) {
            const int index = int(runs.size());
            runs << 0;
            QObject::connect(lookup, &data::Dataset::datasetChanged, &guard,
                             [this, index] { ++runs[index]; });
        }
    }
    QList<int> runs;
    QObject guard;
};

void pick(ui::LookupEdit* picker, const QString& code)
{
    const int row = picker->rowOfKey(code);
    QVERIFY2(row >= 0, qPrintable(code));
    picker->pickRow(row);
}

QStringList codes(const data::Dataset& lookup, const QString& field)
{
    QStringList result;
    for (int row = 0; row < lookup.recordCount(); ++row)
        result << lookup.valueAt(row, lookup.field(field).index()).toString();
    result.sort();
    return result;
}

struct Pickers
{
    QWidget window;
    ui::DBLookupComboDlg* region = app::makeRegionPicker(&window);
    ui::DBLookupComboDlg* district = app::makeDistrictPicker(&window);
    ui::DBLookupComboDlg* settlement = app::makeSettlementPicker(&window);
    ui::DBLookupComboDlg* street = app::makeStreetPicker(&window);
    app::AddressCascade cascade {{region, district, settlement, street}};
};

} // namespace

class AddressCascadeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closeUpStepsNarrowTheNextList_data() { addEngineRows(); }

    // Region, district, settlement: each list follows the entry shown in the picker above it;
    // a settlement lists its streets without the house rows.
    void closeUpStepsNarrowTheNextList()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        w.addOwner(1, QStringLiteral("74001000001"));
        w.dm.dbS.open();
        Pickers p;

        pick(p.region, QStringLiteral("74000000000"));
        p.cascade.regionClosed();
        QCOMPARE(codes(w.dm.quRn, QStringLiteral("CITY_CODE")),
                 QStringList({"74000000000", "74000001000", "74001000000", "74001001000",
                              "74002000000"}));

        pick(p.district, QStringLiteral("74000001000"));
        p.cascade.districtClosed();
        QCOMPARE(codes(w.dm.quNasp, QStringLiteral("CITY_CODE")),
                 QStringList({"74000001000"}));

        pick(p.settlement, QStringLiteral("74000001000"));
        p.cascade.settlementClosed();
        QCOMPARE(w.dm.quStreet.recordCount(), 8);
        QVERIFY(!codes(w.dm.quStreet, QStringLiteral("STREET_SOCR"))
                     .contains(QStringLiteral("ДОМ")));

        // A step always re-runs its list, also when nothing changed.
        LookupRuns runs(w.dm);
        p.cascade.settlementClosed();
        QCOMPARE(runs.runs, QList<int>({0, 0, 1}));
    }

    void positioningReRunsOnlyChangedLists_data() { addEngineRows(); }

    // The region from its code, the district from the first 8 characters and "000", the
    // settlement and the street; the second card of the same settlement costs no query.
    void positioningReRunsOnlyChangedLists()
    {
        QFETCH(Engine, engine);
        Workplace w(engine);
        w.addOwner(1, QStringLiteral("74000001000"));
        w.dm.dbS.open();
        Pickers p;

        LookupRuns runs(w.dm);
        p.cascade.position(QStringLiteral("74000000000"), QStringLiteral("74001000001"), 12);
        QCOMPARE(runs.runs, QList<int>({0, 1, 1}));
        QCOMPARE(p.region->text(), QStringLiteral("ЮЖНОУРАЛЬСКАЯ"));
        QCOMPARE(p.district->text(), QStringLiteral("СЕВЕРНЫЙ"));
        QCOMPARE(p.settlement->text(), QStringLiteral("БЕРЕЗОВКА"));
        QCOMPARE(p.street->text(), QStringLiteral("ЦЕНТРАЛЬНАЯ"));
        QCOMPARE(w.dm.quStreet.recordCount(), 2);

        p.cascade.position(QStringLiteral("74000000000"), QStringLiteral("74001000001"), 13);
        QCOMPARE(runs.runs, QList<int>({0, 1, 1}));
        QCOMPARE(p.street->text(), QStringLiteral("РЕЧНАЯ"));

        // An empty address: no district entry, empty lists, nothing shown.
        p.cascade.position(QString(), QString());
        QCOMPARE(w.dm.quStreet.recordCount(), 0);
        QVERIFY(p.district->text().isEmpty());
        QVERIFY(p.settlement->text().isEmpty());
    }
};

TAVUN_TEST(AddressCascadeTest);

#include "AddressCascadeTest.moc"
