// Data sources tell a change of the whole dataset, of the row or of the state from a change of
// one field's value.
#include "data/DataSource.h"
#include "PeopleTable.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

class DataSourceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesAreToldApart()
    {
        PeopleTable people(Engine::Sqlite);
        auto q = people.query();
        q->setUpdateTable(QStringLiteral("PEOPLE_T"));
        q->setKeyFields(QStringLiteral("ID"));
        DataSource ds(q.get());
        QList<Field*> dataChanges;
        connect(&ds, &DataSource::dataChanged, &ds, [&](Field* f) { dataChanges << f; });
        QSignalSpy whole(&ds, &DataSource::datasetChanged);
        QSignalSpy rows(&ds, &DataSource::currentRowChanged);
        QSignalSpy states(&ds, &DataSource::stateChanged);

        q->open();
        QCOMPARE(whole.count(), 1);
        QVERIFY(!dataChanges.isEmpty());
        QVERIFY(dataChanges.contains(nullptr));
        dataChanges.clear();

        q->next();
        QCOMPARE(rows.count(), 2); // the open's first row, then the move
        QCOMPARE(dataChanges, QList<Field*> {nullptr});
        dataChanges.clear();

        q->edit();
        QCOMPARE(states.count(), 2); // browse on open, then edit
        q->setValue(QStringLiteral("NAME"), QStringLiteral("Петрова"));
        QCOMPARE(dataChanges, QList<Field*> {&q->field(QStringLiteral("NAME"))});
        q->post();

        const int before = whole.count();
        q->refresh();
        q->close();
        QCOMPARE(whole.count(), before + 2);

        // A replaced dataset no longer reaches the source's listeners.
        auto other = people.query();
        ds.setDataset(other.get());
        whole.clear();
        q->open();
        QCOMPARE(whole.count(), 0);
        other->open();
        QCOMPARE(whole.count(), 1);
    }
};

TAVUN_TEST(DataSourceTest);
#include "DataSourceTest.moc"
