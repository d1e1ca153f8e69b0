// Rows read through libpq on the connection's handle against the same rows read through Qt's
// PostgreSQL driver: every column type, nulls, Cyrillic, dates far from today, on a workstation
// whose time zone is Asia/Vladivostok.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/PostgresCursor.h"
#include "data/Query.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <ctime>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// Switches the process's time zone for the life of the object.
class TimeZone
{
public:
    // Saves whether TZ was set and its value, then sets the new zone; tzset makes the C time
    // functions use it.
    explicit TimeZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Puts back the old TZ, or removes it if there was none, and calls tzset again.
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ apart from an empty one.
    bool m_had;
    QByteArray m_old;
};

// One column per PostgreSQL type compared, with N as the row number used in filters and messages.
const char* const kCreate
    = "CREATE TABLE KINDS (N INTEGER, SI SMALLINT, BI BIGINT, NU NUMERIC(12, 2), "
      "DP DOUBLE PRECISION, RE REAL, BO BOOLEAN, VC VARCHAR(40), TX TEXT, CH CHAR(5), DA DATE, "
      "TS TIMESTAMP, TS3 TIMESTAMP(3))";

// Row 1 holds Cyrillic text and old dates, row 2 is null in every column except N, row 3 holds
// limits, a tab, a backslash and an empty VARCHAR, and row 4 holds zeros, an empty CHAR and the
// years 1 and 9999.
const char* const kRows[] = {
    "INSERT INTO KINDS VALUES (1, -32768, 9000000000123, 12345.67, 0.1, 2.5, TRUE, "
    "'Ёлка ёж', 'Съешь же ещё этих мягких французских булок', 'АБВ', '1812-09-07', "
    "'1899-12-31 23:59:59', '1900-01-01 00:00:00.5')",
    "INSERT INTO KINDS VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL)",
    "INSERT INTO KINDS VALUES (3, 32767, -1, -0.01, -1e300, 1e-30, FALSE, '', 'a\tb\\c', 'x', "
    "'2039-01-19', '2038-01-19 03:14:08', '2100-02-28 12:00:00.125')",
    "INSERT INTO KINDS VALUES (4, 0, 0, 0, 0, 0, FALSE, 'Z', 'z', '', '0001-01-01', "
    "'1970-01-01 00:00:00', '9999-12-31 23:59:59.999')",
};

// A Qt value in the type the dataset keeps for the field.
QVariant asFieldValue(const QVariant& value, FieldType type)
{
    // A null becomes an invalid QVariant, the form a dataset field holds for a null.
    if (value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        return value.toInt();
    case FieldType::Int64:
        return value.toLongLong();
    case FieldType::Float:
        return value.toDouble();
    case FieldType::Bool:
        return value.toBool();
    case FieldType::DateTime:
        return value.toDateTime();
    case FieldType::Text:
        return value.toString();
    }
    // A type that is not in the switch is returned unchanged.
    return value;
}

// "COLUMN of row N: got / wanted", for the failure message.
QByteArray describe(const QString& column, const QVariant& row, const QVariant& got,
                    const QVariant& wanted)
{
    // The row is named by its N value, which is column 0.
    return QStringLiteral("%1 of row %2: %3 / %4")
        .arg(column, row.toString(), got.toString(), wanted.toString())
        .toUtf8();
}

} // namespace

class PostgresReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void datasetAndRoutineRowsMatchTheQtDriver()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("the PostgreSQL cases are switched off");
        // The zone holds for the whole test, so the Qt driver and libpq read under the same zone.
        TimeZone zone("Asia/Vladivostok");
        ScratchDatabase scratch(Engine::Postgres);
        scratch.exec(QString::fromUtf8(kCreate));
        for (const char* row : kRows)
            scratch.exec(QString::fromUtf8(row));
        // The ? placeholder is bound to 0 below, which selects all four rows.
        const QString select = QStringLiteral("SELECT * FROM KINDS WHERE N > ? ORDER BY N");

        // The Qt driver's reading is the reference for every comparison below.
        QSqlQuery expected(scratch.db());
        QVERIFY(expected.prepare(select));
        expected.addBindValue(0);
        QVERIFY(expected.exec());
        const int columns = expected.record().count();
        QList<QVariantList> qtRows;
        while (expected.next()) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << expected.value(c);
            qtRows << row;
        }
        QCOMPARE(qtRows.size(), 4);

        // The values routines hand out: the same types and values as the driver's, the rows read
        // one by one or all in one result.
        for (const PostgresRows mode : {PostgresRows::OneByOne, PostgresRows::AllAtOnce}) {
            auto cursor
                = openPostgresSelect(scratch.db(), select, {0}, PostgresStatement::Once, mode);
            QCOMPARE(cursor->columnCount(), columns);
            for (const QVariantList& want : std::as_const(qtRows)) {
                QVERIFY(cursor->next());
                for (int c = 0; c < columns; ++c) {
                    const QVariant got = cursor->variantValue(c);
                    const QByteArray where
                        = describe(cursor->columnName(c), want.at(0), got, want.at(c));
                    // Type, nullness and value are checked on their own, so the message shows
                    // which one differs.
                    QVERIFY2(got.metaType() == want.at(c).metaType(), where.constData());
                    QVERIFY2(got.isNull() == want.at(c).isNull(), where.constData());
                    QVERIFY2(got == want.at(c), where.constData());
                }
            }
            // Calling next again after the end keeps returning false.
            QVERIFY(!cursor->next());
            QVERIFY(!cursor->next());
            cursor.reset();
            // No row: the columns all the same; a failure in a row: the error, and the
            // connection ready for the next statement.
            cursor = openPostgresSelect(scratch.db(), select, {99}, PostgresStatement::Once, mode);
            QCOMPARE(cursor->columnCount(), columns);
            QVERIFY(!cursor->next());
            cursor.reset();
            try {
                // 3 - N is zero when N is 3, so the error may come up during next rather than at
                // open; the loop therefore sits inside try, and 22012 is the SQLSTATE for division
                // by zero.
                auto failing = openPostgresSelect(
                    scratch.db(), QStringLiteral("SELECT 1 / (3 - N) FROM generate_series(1, 5) N"),
                    {}, PostgresStatement::Once, mode);
                while (failing->next()) { }
                QFAIL("a division by zero in the third row must fail the select");
            } catch (const DataError& e) {
                QCOMPARE(e.code(), QStringLiteral("22012"));
            }
            // After the error, a new select on the same connection works.
            QCOMPARE(openPostgresSelect(scratch.db(), select, {2}, PostgresStatement::Once, mode)
                         ->columnCount(),
                     columns);
        }

        // The rows a dataset holds.
        Connection connection(scratch.params());
        Query query(&connection);
        // The dataset takes a named :N parameter where the cursor took ?.
        query.sql().setText(QStringLiteral("SELECT * FROM KINDS WHERE N > :N ORDER BY N"));
        query.param(QStringLiteral("N")).setValue(0);
        query.open();
        QCOMPARE(query.recordCount(), qtRows.size());
        QCOMPARE(query.fieldCount(), columns);
        for (const QVariantList& want : std::as_const(qtRows)) {
            for (int c = 0; c < columns; ++c) {
                const Field* field = query.fieldAt(c);
                const QVariant got = field->value();
                // The dataset holds values in its field's type, so the driver's value is converted
                // the same way before comparing.
                const QVariant wanted = asFieldValue(want.at(c), field->type());
                const QByteArray where = describe(field->name(), want.at(0), got, wanted);
                QVERIFY2(got.isNull() == wanted.isNull(), where.constData());
                QVERIFY2(got == wanted, where.constData());
            }
            query.next();
        }
    }

    void errorsLeaveTheConnectionReady()
    {
        if (!engines().contains(Engine::Postgres))
            QSKIP("the PostgreSQL cases are switched off");
        ScratchDatabase scratch(Engine::Postgres);
        Connection connection(scratch.params());
        Query query(&connection);
        // Reading this fails on the third row, and the error comes out of open, leaving the
        // dataset closed.
        query.sql().setText(QStringLiteral("SELECT 1 / (3 - N) AS V FROM generate_series(1, 5) N"));
        try {
            query.open();
            QFAIL("a division by zero in the third row must fail the open");
        } catch (const DataError& e) {
            QCOMPARE(e.code(), QStringLiteral("22012"));
        }
        QVERIFY(!query.isOpen());
        // Only the ? outside quotes and comments becomes $1.
        query.sql().setText(QStringLiteral("SELECT 'a ?' AS Q, ? AS V -- why?\n"));
        QCOMPARE(numberedPlaceholders(query.sql().text()),
                 QStringLiteral("SELECT 'a ?' AS Q, $1 AS V -- why?\n"));
        Query empty(&connection);
        // With no rows, the column still reports Integer, unlike the Text that SQLite reports for
        // an empty result.
        empty.sql().setText(QStringLiteral("SELECT N AS V FROM generate_series(1, 5) N WHERE N > 9"));
        empty.open();
        QCOMPARE(empty.recordCount(), 0);
        QCOMPARE(empty.fieldAt(0)->type(), FieldType::Integer);
    }
};

TAVUN_TEST(PostgresReaderTest);
#include "PostgresReaderTest.moc"
