// A bulk load with the tables' indexes and foreign keys made again after the rows are in: the
// tables end with the same indexes and keys, and a row that breaks a key fails the load and
// leaves the tables as they were.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "db/DemoData.h"
#include "db/IndexesAfterLoad.h"

#include "data/Errors.h"

using namespace tavun;
using namespace tavun::test;

namespace {

// Every index and foreign key of the database, as the engine describes them.
QString indexesAndKeys(TavunDb& t)
{
    const char* sql = t.engine() == Engine::Sqlite
        ? "SELECT group_concat(name || ': ' || sql, '; ') FROM (SELECT name, sql FROM "
          "sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)"
        : "SELECT (SELECT string_agg(indexdef, '; ' ORDER BY indexname) FROM pg_indexes WHERE "
          "schemaname = current_schema()) || ' / ' || (SELECT string_agg(conname || ': ' || "
          "pg_get_constraintdef(oid), '; ' ORDER BY conname) FROM pg_constraint WHERE contype "
          "= 'f')";
    return t.scalar(QLatin1String(sql)).toString();
}

} // namespace

class IndexesAfterLoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoEndsWithTheSameIndexesAndKeys_data() { addEngineRows(); }
    void demoEndsWithTheSameIndexesAndKeys()
    {
        QFETCH(Engine, engine);
        TavunDb t(engine);
        const QString before = indexesAndKeys(t);
        QVERIFY(before.contains(QLatin1String("PRI_BY_PERSON"), Qt::CaseInsensitive));
        db::DemoOptions options;
        options.persons = 50;
        options.registerRows = 10;
        QSqlDatabase db = t.db();
        db::generateDemoData(db, engine, options);
        QCOMPARE(indexesAndKeys(t), before);
    }

    // On PostgreSQL the key is checked when it is made again; SQLite checks each row as it goes
    // in. Either way nothing of the load stays and the key still holds.
    void aRowBreakingAKeyLeavesNothing_data() { addEngineRows(); }
    void aRowBreakingAKeyLeavesNothing()
    {
        QFETCH(Engine, engine);
        TavunDb t(engine);
        const int person = t.addPerson(QStringLiteral("ПЕТРОВ ПЕТР"));
        const QString before = indexesAndKeys(t);
        const QString insert = QStringLiteral("INSERT INTO PRI (ID, INF_ID) VALUES (?, NULL)");
        QSqlDatabase db = t.db();
        QVERIFY(db.transaction());
        try {
            db::IndexesAfterLoad indexes(db, engine, {QStringLiteral("PRI_BY_PERSON")},
                                         {QStringLiteral("PRI")});
            t.run(insert, {person});
            QSqlQuery broken(db);
            QVERIFY(broken.prepare(insert));
            broken.addBindValue(person + 1000);
            if (broken.exec())
                indexes.rebuild();
            else
                throw data::DataError(QStringLiteral("refused at once"));
            QFAIL("a vaccination of a person who does not exist was kept");
        } catch (const data::DataError&) {
            QVERIFY(db.rollback());
        }
        QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM PRI")).toInt(), 0);
        QCOMPARE(indexesAndKeys(t), before);
        QSqlQuery again(db);
        QVERIFY(again.prepare(insert));
        again.addBindValue(person + 1000);
        QVERIFY(!again.exec());
    }
};

TAVUN_TEST(IndexesAfterLoadTest);
#include "IndexesAfterLoadTest.moc"
