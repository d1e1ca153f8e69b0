// Two workstations on one row: an update or delete of a row that the other changed or deleted
// since it was read is refused and overwrites nothing; a row nobody else touched saves, whatever
// its types and empty values. Both ways of writing: update statements and the update table.
#include "PeopleTable.h"
#include "data/RowConflict.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

namespace {

// Writer picks how workstationQuery makes its query write back. Statements gives it hand-written
// INSERT, UPDATE and DELETE that find the row by :Old_ID. Table names PEOPLE_T with ID as the key
// fields.
enum class Writer { Statements, Table };
// Each step is one action that take applies to one row. An edit step sets one field to a fixed
// value and posts it; Delete removes the row.
enum class Step { EditName, EditScore, EditCode, EditBorn, Delete };

// Two calls with different Connection objects give two independent sessions on the same PEOPLE_T,
// one per workstation. The fields are declared before the open, with ID both an identity and
// read-only.
std::unique_ptr<Query> workstationQuery(PeopleTable& people, Connection& connection, Writer writer)
{
    auto q = people.query();
    q->setConnection(&connection);
    q->declareFields({
        {QStringLiteral("ID"), FieldType::Integer, 0, QStringLiteral("Ид.№"),
         FieldFlag::Identity | FieldFlag::ReadOnly, {}},
        {QStringLiteral("NAME"), FieldType::Text, 30, QStringLiteral("Фамилия"), FieldFlag::None,
         {}},
        {QStringLiteral("BORN"), FieldType::DateTime, 0, QStringLiteral("Дата рождения"),
         FieldFlag::None, {}},
        {QStringLiteral("SCORE"), FieldType::Float, 0, QStringLiteral("Балл"), FieldFlag::None,
         {}},
        {QStringLiteral("ACTIVE"), FieldType::Bool, 0, QStringLiteral("Активен"), FieldFlag::None,
         {}},
        {QStringLiteral("CODE"), FieldType::Integer, 0, QStringLiteral("Код"), FieldFlag::None, {}},
    });
    if (writer == Writer::Table) {
        q->setUpdateTable(QStringLiteral("PEOPLE_T"));
        q->setKeyFields(QStringLiteral("ID"));
    } else {
        // UPDATE and DELETE find the row by :Old_ID, the ID as the query read it, and INSERT
        // leaves ID out for the database to fill.
        q->setUpdateStatements(
            {{QStringLiteral("INSERT INTO PEOPLE_T (NAME, BORN, SCORE, ACTIVE, CODE)"),
              QStringLiteral("VALUES (:NAME, :BORN, :SCORE, :ACTIVE, :CODE)")},
             {QStringLiteral("UPDATE PEOPLE_T SET NAME = :NAME, BORN = :BORN, SCORE = :SCORE,"),
              QStringLiteral("  ACTIVE = :ACTIVE, CODE = :CODE"),
              QStringLiteral("WHERE ID = :Old_ID")},
             {QStringLiteral("DELETE FROM PEOPLE_T WHERE ID = :Old_ID")}});
    }
    // Each query reads the rows when it opens here. In the conflict test both workstations are
    // opened before either touches row 2, so both hold the same old values.
    q->open();
    return q;
}

// take moves q to row id and applies step. qFatal ends the whole run when the row is missing.
// Delete returns straight after deleteRecord because there is nothing to post. Edits end in post,
// which is where a refused write throws RowConflict.
void take(Query& q, int id, Step step)
{
    if (!q.locate(QStringLiteral("ID"), id))
        qFatal("no row %d", id);
    switch (step) {
    case Step::Delete:
        q.deleteRecord();
        return;
    case Step::EditName:
        q.edit();
        q.setValue(QStringLiteral("NAME"), QStringLiteral("Сидоров"));
        break;
    case Step::EditScore:
        q.edit();
        q.setValue(QStringLiteral("SCORE"), 99.125);
        break;
    case Step::EditCode:
        q.edit();
        q.setValue(QStringLiteral("CODE"), 77);
        break;
    case Step::EditBorn:
        q.edit();
        q.setValue(QStringLiteral("BORN"), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        break;
    }
    q.post();
}

} // namespace

// Declaring the enums as metatypes lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Step)

class ConcurrentEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeOfARowChangedSinceIsRefused_data()
    {
        addEngineColumn();
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Step>("first");
        QTest::addColumn<Step>("second");
        QTest::addColumn<QString>("refusal"); // a part of the message
        QTest::addColumn<QString>("stored"); // NAME||CODE||SCORE as the first left it, or empty
        // These are message fragments: changed is expected when the row still exists but differs,
        // and gone when the first workstation deleted it.
        const QString changed = QStringLiteral("Запись изменена другим пользователем");
        const QString gone = QStringLiteral("Запись не найдена в базе данных");
        for (Engine engine : engines()) {
            for (Writer writer : {Writer::Statements, Writer::Table}) {
                const char* how = writer == Writer::Table ? "table" : "statements";
                // Each data row is named "<writer>, <case>", for example "table, same field", and
                // newEngineRow returns the row to stream values into.
                const auto row = [&](const char* name) {
                    return &newEngineRow(engine, qPrintable(QStringLiteral("%1, %2").arg(
                                                     QLatin1String(how), QLatin1String(name))));
                };
                *row("same field") << writer << Step::EditName << Step::EditName
                                   << changed + QStringLiteral(": изменено поле «Фамилия»")
                                   << QStringLiteral("Сидоров 2 20.25");
                *row("different fields") << writer << Step::EditScore << Step::EditCode
                                         << QStringLiteral("«Балл»")
                                         << QStringLiteral("Петров 2 99.125");
                *row("date with a time") << writer << Step::EditBorn << Step::EditCode
                                         << QStringLiteral("«Дата рождения»")
                                         << QStringLiteral("Петров 2 20.25");
                *row("edit then delete") << writer << Step::EditCode << Step::Delete << changed
                                         << QStringLiteral("Петров 77 20.25");
                *row("delete then edit") << writer << Step::Delete << Step::EditName << gone
                                         << QString();
            }
        }
    }
    void changeOfARowChangedSinceIsRefused()
    {
        QFETCH(Engine, engine);
        QFETCH(Writer, writer);
        QFETCH(Step, first);
        QFETCH(Step, second);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        PeopleTable people(engine);
        // A second Connection built from the same scratch parameters is a separate session on the
        // same database, as another user's would be.
        Connection other(people.scratch.params());
        auto a = workstationQuery(people, people.connection, writer);
        auto b = workstationQuery(people, other, writer);

        // a changes row 2 first and writes it; b still holds row 2 as it was read at open.
        take(*a, 2, first);
        // If b's step returns normally, the test fails. Otherwise the RowConflict message must
        // contain this row's refusal fragment.
        try {
            take(*b, 2, second);
            QFAIL("the second workstation overwrote the first");
        } catch (const RowConflict& error) {
            QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
        }
        // stored is empty when row 2 is gone, as in "delete then edit". Otherwise it is NAME, CODE
        // and SCORE joined by spaces. For "different fields", a's SCORE 99.125 is kept and b's
        // CODE 77 is refused, giving "Петров 2 99.125".
        const QString row = people
                                .scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T WHERE ID = 2"))
                                .toInt()
                == 0
            ? QString()
            : QStringLiteral("%1 %2 %3")
                  .arg(people.scalar(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ID = 2"))
                           .toString())
                  .arg(people.scalar(QStringLiteral("SELECT CODE FROM PEOPLE_T WHERE ID = 2"))
                           .toInt())
                  .arg(people.scalar(QStringLiteral("SELECT SCORE FROM PEOPLE_T WHERE ID = 2"))
                           .toDouble());
        QCOMPARE(row, stored);
    }

    // Rows as read match themselves: dates with and without a time, fractions, flags and empty
    // values never pass for another user's change.
    void rowNobodyElseChangedSaves_data()
    {
        addEngineColumn();
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Step>("step");
        for (Engine engine : engines()) {
            newEngineRow(engine, "statements, edit") << Writer::Statements << Step::EditCode;
            newEngineRow(engine, "table, edit") << Writer::Table << Step::EditCode;
            newEngineRow(engine, "statements, delete") << Writer::Statements << Step::Delete;
            newEngineRow(engine, "table, delete") << Writer::Table << Step::Delete;
        }
    }
    void rowNobodyElseChangedSaves()
    {
        QFETCH(Engine, engine);
        QFETCH(Writer, writer);
        QFETCH(Step, step);
        PeopleTable people(engine);
        auto q = workstationQuery(people, people.connection, writer);
        // One workstation writes rows 1 to 3 in turn, with no other session involved, so no write
        // may be refused.
        for (int id = 1; id <= 3; ++id)
            take(*q, id, step);
        // A row written by this workstation is read back as written and saves again.
        if (step == Step::EditCode) {
            // Row 2 has just been written with CODE 77 and is now saved three more times. Each
            // post must match the values this query itself wrote last, including a date with a
            // time and a fraction.
            take(*q, 2, Step::EditBorn);
            take(*q, 2, Step::EditScore);
            take(*q, 2, Step::EditName);
        }
        const int left = people.scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE_T")).toInt();
        // Deleting every row leaves 0 rows; the edits keep all 3.
        QCOMPARE(left, step == Step::Delete ? 0 : 3);
        // Every row got CODE 77 and the later edits to row 2 left CODE alone, so the sum is 3 × 77
        // = 231.
        if (step == Step::EditCode)
            QCOMPARE(people.scalar(QStringLiteral("SELECT SUM(CODE) FROM PEOPLE_T")).toInt(), 231);
    }
};

TAVUN_TEST(ConcurrentEditTest);
#include "ConcurrentEditTest.moc"
