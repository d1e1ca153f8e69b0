// Bulk writes on both engines: values that the COPY text format must escape come back as they
// were written, and a load that fails part-way leaves no row behind.
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include "db/BulkWriter.h"
#include "db/SqlExec.h"

#include "data/Errors.h"

#include <QSqlQuery>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// This column order matches the value order in sampleRow and in the rows of
// valuesComeBackAsWritten.
const QStringList kColumns = {QStringLiteral("ID"), QStringLiteral("NAME"),
                              QStringLiteral("BORN"), QStringLiteral("SEEN"),
                              QStringLiteral("SCORE"), QStringLiteral("ACTIVE")};

void createTable(ScratchDatabase& scratch)
{
    // SEEN is declared TIMESTAMP on PostgreSQL and DATETIME on SQLite. ACTIVE is NOT NULL so that
    // aLoadThatFailsLeavesNothing can provoke a refusal.
    scratch.exec(QStringLiteral("CREATE TABLE SAMPLE (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), "
                                "BORN DATE, SEEN %1, SCORE FLOAT, ACTIVE BOOLEAN NOT NULL)")
                     .arg(scratch.engine() == Engine::Postgres ? QStringLiteral("TIMESTAMP")
                                                              : QStringLiteral("DATETIME")));
}

// A date as ISO text with milliseconds, whether the driver gives a date or the stored text.
QString isoOf(const QVariant& value)
{
    // Stored text may use 'T' between date and time; replacing it makes the text match the
    // "yyyy-MM-dd HH:mm:ss.zzz" form used for real datetimes.
    if (value.typeId() == QMetaType::QString)
        return value.toString().replace(u'T', u' ');
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

int rowCount(ScratchDatabase& scratch)
{
    QSqlQuery query(scratch.db());
    // Returns -1 on failure so that a broken query cannot pass for an empty table.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM SAMPLE")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

QVariantList sampleRow(int id)
{
    // For example, sampleRow(3) gives 3, "Строка 3", 1950-01-04, 2000-01-01 12:00, 0.75 and false.
    // IDs are unique for distinct arguments, so repeating an argument repeats a key.
    return {id, QStringLiteral("Строка %1").arg(id), QDate(1950, 1, 1).addDays(id),
            QDateTime(QDate(2000, 1, 1), QTime(12, 0)), id / 4.0, id % 2 == 0};
}

} // namespace

class BulkWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesComeBackAsWritten_data() { addEngineRows(); }
    void valuesComeBackAsWritten()
    {
        QFETCH(Engine, engine);
        ScratchDatabase scratch(engine);
        createTable(scratch);
        QSqlDatabase db = scratch.db();
        // Row 1 carries every character the COPY layout must escape, row 2 the literal text "\N",
        // row 3 an empty string, and row 4 typed nulls in every nullable column.
        const QList<QVariantList> rows = {
            {1, QStringLiteral("таб\tперевод\nвозврат\rобратная \\ черта"), QDate(1812, 9, 7),
             QDateTime(QDate(2061, 3, 4), QTime(23, 59, 58, 125)), 0.1, true},
            // the text "\N" is text, not null; an empty text is not null either
            {2, QStringLiteral("\\N"), QDate(1900, 1, 1), QDateTime(QDate(1899, 12, 31), QTime(0, 0)),
             -1e300, false},
            {3, QString(""), QDate(2039, 1, 19), QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8)),
             2.5, true},
            {4, QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QDate)),
             QVariant(QMetaType(QMetaType::QDateTime)), QVariant(QMetaType(QMetaType::Double)),
             false},
        };
        {
            db::Transaction transaction(db);
            auto writer = db::BulkWriter::create(db, engine, QStringLiteral("SAMPLE"), kColumns);
            for (const QVariantList& row : rows)
                writer->add(row);
            // flush writes any rows still buffered; the commit only follows once it has returned.
            writer->flush();
            transaction.commit();
        }

        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT ID, NAME, BORN, SEEN, SCORE, ACTIVE FROM SAMPLE "
                                          "ORDER BY ID")));
        for (const QVariantList& row : rows) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), row.at(0).toInt());
            QCOMPARE(query.value(1).isNull(), row.at(1).isNull());
            // The null flag is compared separately, because toString() of a null and of an empty
            // string are both empty.
            QCOMPARE(query.value(1).toString(), row.at(1).toString());
            QCOMPARE(query.value(2).isNull(), row.at(2).isNull());
            if (!row.at(2).isNull())
                QCOMPARE(isoOf(query.value(2)).left(10), row.at(2).toDate().toString(Qt::ISODate));
            QCOMPARE(query.value(3).isNull(), row.at(3).isNull());
            // SQLite keeps whole seconds
            const QString seen = isoOf(query.value(3));
            if (!row.at(3).isNull())
                QCOMPARE(seen, isoOf(row.at(3)).left(seen.size()));
            QCOMPARE(query.value(4).isNull(), row.at(4).isNull());
            // Doubles must round-trip exactly, including 0.1 and -1e300. A null double compares as
            // 0 on both sides.
            QCOMPARE(query.value(4).toDouble(), row.at(4).toDouble());
            QCOMPARE(query.value(5).toBool(), row.at(5).toBool());
        }
        QVERIFY(!query.next());
    }

    // Checks the exact text appendCopyValue produces. Null becomes \N. A literal backslash is
    // doubled, so text "\N" becomes \\N and cannot be read as null. A datetime at midnight is
    // written as a date alone, and bytes become \\x followed by hex.
    void copyTextEscapesWhatBreaksTheLayout()
    {
        const struct
        {
            QVariant value;
            QByteArray text;
        } cases[] = {
            {QVariant(), "\\N"},
            {QStringLiteral("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e"},
            {QStringLiteral("\\N"), "\\\\N"},
            {QStringLiteral("Ёж"), QStringLiteral("Ёж").toUtf8()},
            {true, "t"},
            {qlonglong(-9000000000), "-9000000000"},
            {0.1, "0.1"},
            {QDate(1812, 9, 7), "1812-09-07"},
            {QDateTime(QDate(2061, 3, 4), QTime(0, 0)), "2061-03-04"},
            {QDateTime(QDate(2061, 3, 4), QTime(5, 6, 7, 80)), "2061-03-04 05:06:07.080"},
            {QByteArray("\x01\xff", 2), "\\\\x01ff"},
        };
        for (const auto& c : cases) {
            // A fresh buffer per case means the output holds only that value.
            QByteArray out;
            db::appendCopyValue(out, c.value);
            QCOMPARE(out, c.text);
        }
    }

    // A row the table refuses, after thousands that it took (in several COPY statements), leaves
    // nothing once the caller's transaction rolls back; a single failing COPY outside any
    // transaction leaves nothing either.
    void aLoadThatFailsLeavesNothing_data() { addEngineRows(); }
    void aLoadThatFailsLeavesNothing()
    {
        QFETCH(Engine, engine);
        ScratchDatabase scratch(engine);
        createTable(scratch);
        QSqlDatabase db = scratch.db();
        bool failed = false;
        try {
            db::Transaction transaction(db);
            auto writer = db::BulkWriter::create(db, engine, QStringLiteral("SAMPLE"), kColumns);
            // 60000 rows, which the test's leading comment says go out in several COPY statements,
            // so the duplicate key arrives after earlier batches were already sent.
            for (int id = 1; id <= 60000; ++id)
                writer->add(sampleRow(id));
            // ID 30000 repeats the primary key, so the table refuses it.
            writer->add(sampleRow(30000)); // the key again
            for (int id = 60001; id <= 60100; ++id)
                writer->add(sampleRow(id));
            writer->flush();
            transaction.commit();
        } catch (const data::DataError& e) {
            failed = true;
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(failed);
        // The Transaction was left without commit during unwinding, and no earlier batch may
        // survive; the test expects zero rows.
        QCOMPARE(rowCount(scratch), 0);

        if (engine != Engine::Postgres)
            return;
        failed = false;
        // This writer runs outside any Transaction, so the single COPY must be all or nothing by
        // itself.
        auto writer = db::BulkWriter::create(db, engine, QStringLiteral("SAMPLE"), kColumns);
        writer->add(sampleRow(1));
        // A null ACTIVE violates NOT NULL. Row 1 goes out in the same flush and must not be kept
        // either.
        writer->add({2, QStringLiteral("нет отметки"), QVariant(), QVariant(), 1.0,
                     QVariant(QMetaType(QMetaType::Bool))});
        try {
            writer->flush();
        } catch (const data::DataError& e) {
            failed = true;
            QCOMPARE(e.code(), QStringLiteral("23502")); // not-null violation
        }
        QVERIFY(failed);
        QCOMPARE(rowCount(scratch), 0);
        // The connection is ready for the next statement.
        writer->add(sampleRow(1));
        writer->flush();
        QCOMPARE(rowCount(scratch), 1);
    }
};

TAVUN_TEST(BulkWriterTest);
#include "BulkWriterTest.moc"
