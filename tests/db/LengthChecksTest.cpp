// A text longer than its column is refused by both engines, whatever writes it (a routine, a
// statement with no size of its own); a local database made before the checks gets them and
// keeps its rows.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "db/SchemaSteps.h"
#include "db/SqlExec.h"

#include "data/Errors.h"
#include "data/Field.h"

using namespace tavun;
using namespace tavun::test;

namespace {

struct SizedColumn
{
    const char* name;
    const char* insert; // one text bound
    const char* table;
    const char* column;
    int size;
};

const QList<SizedColumn>& sizedColumns()
{
    static const QList<SizedColumn> columns {
        {"register family name", "INSERT INTO REESTR (NUMBER, FAMILY) VALUES (1, ?)", "REESTR",
         "FAMILY", 25},
        {"street code", "INSERT INTO STREET (STREET_ID, STREET_CODE) VALUES (99999, ?)", "STREET",
         "STREET_CODE", 15},
        {"person's name", "INSERT INTO PEOPLE (FIO) VALUES (?)", "PEOPLE", "FIO", 80},
    };
    return columns;
}

// The statement's error, or an empty text when it ran.
QString refusal(TavunDb& t, const QString& sql, const QVariantList& values)
{
    QSqlDatabase db = t.db();
    try {
        db::execBound(db, sql, values);
    } catch (const data::DataError& e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
    return {};
}

int rows(TavunDb& t, const char* table)
{
    return t.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
}

} // namespace

class LengthChecksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overLongTextIsRefused_data();
    void overLongTextIsRefused();
    void olderFileGetsTheChecksAndKeepsItsRows();
};

void LengthChecksTest::overLongTextIsRefused_data()
{
    addEngineColumn();
    QTest::addColumn<int>("column");
    for (Engine engine : engines()) {
        for (int i = 0; i < sizedColumns().size(); ++i)
            newEngineRow(engine, sizedColumns().at(i).name) << i;
    }
}

void LengthChecksTest::overLongTextIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(int, column);
    const SizedColumn& c = sizedColumns().at(column);
    TavunDb t(engine);
    const QString insert = QString::fromLatin1(c.insert);
    const QString overLongMessage
        = data::overLongTextMessage(QString::fromLatin1(c.column), c.size);
    const int before = rows(t, c.table);

    for (int length : {c.size + 1, 100000}) {
        const QString refused = refusal(t, insert, {QString(length, QChar(u'Я'))});
        QVERIFY2(!refused.isEmpty(), "an over-long text was stored");
        if (engine == Engine::Sqlite)
            QVERIFY2(refused.contains(overLongMessage), qPrintable(refused));
    }
    QCOMPARE(rows(t, c.table), before);

    // Just as long as the column: stored, Cyrillic letters counting one each.
    QCOMPARE(refusal(t, insert, {QString(c.size, QChar(u'Я'))}), QString());
    QCOMPARE(rows(t, c.table), before + 1);
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                               .arg(QLatin1String(c.table), QLatin1String(c.column));
    QVERIFY(!refusal(t, update, {QString(c.size + 1, QChar(u'Ж')), QString(c.size, QChar(u'Я'))})
                 .isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(c.table), QLatin1String(c.column)),
                      {QString(c.size, QChar(u'Я'))})
                 .toInt(),
             1);
}

// A local file from before the checks: its over-long row stays and can still be edited in its
// other columns; a new over-long text is refused.
void LengthChecksTest::olderFileGetsTheChecksAndKeepsItsRows()
{
    TavunDb t(Engine::Sqlite);
    QSqlDatabase db = t.db();
    t.run(QStringLiteral("DROP TRIGGER REESTR_LENGTHS_INSERT"));
    t.run(QStringLiteral("DROP TRIGGER REESTR_LENGTHS_UPDATE"));
    const QString old(30, QChar(u'Щ'));
    t.run(QStringLiteral("INSERT INTO REESTR (NUMBER, FAMILY) VALUES (7, ?)"), {old});
    t.run(QStringLiteral("DELETE FROM TAVUN_DATABASE WHERE VERSION = 30"));

    QVERIFY(db::upgradeSchema(db, Engine::Sqlite, QStringLiteral("x")).isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("SELECT FAMILY FROM REESTR WHERE NUMBER = 7")).toString(),
             old);
    QCOMPARE(refusal(t,
                     QStringLiteral("UPDATE REESTR SET NUMBER = 8, FAMILY = FAMILY WHERE "
                                    "NUMBER = 7"),
                     {}),
             QString());
    QVERIFY(refusal(t, QStringLiteral("UPDATE REESTR SET FAMILY = ? WHERE NUMBER = 8"),
                    {QString(26, QChar(u'Ж'))})
                .contains(data::overLongTextMessage(QStringLiteral("FAMILY"), 25)));
    QVERIFY(!refusal(t, QStringLiteral("INSERT INTO REESTR (NUMBER, FAMILY) VALUES (9, ?)"), {old})
                 .isEmpty());
}

TAVUN_TEST(LengthChecksTest);
#include "LengthChecksTest.moc"
