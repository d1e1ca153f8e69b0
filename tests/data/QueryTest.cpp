// A query dataset on both engines: open and navigation, fields by name, parameters, SQL lines
// and macros, locate.
#include "PeopleTable.h"
#include "data/Errors.h"
#include "support/TestRegistry.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <ctime>

using namespace tavun;
using namespace tavun::data;
using namespace tavun::test;

// Each test runs its queries against a PeopleTable made for the fetched engine. The expected rows
// in ID order are Иванов (CODE 1, born 1980-01-15, SCORE 10.5), Петров (CODE 2, born 1990-06-01
// 10:30) and иванов (CODE 3, with BORN and SCORE empty).
class QueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openNavigateAndRead_data() { addEngineRows(); }
    void openNavigateAndRead()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = people.query();
        // query() hands back a dataset that is not open yet.
        QVERIFY(!q->isOpen());
        q->open();
        QVERIFY(q->isOpen());
        QCOMPARE(q->state(), DatasetState::Browse);
        // After open the dataset has all three rows and stands on the first, at recNo 0, with bof
        // set.
        QCOMPARE(q->recordCount(), 3);
        QCOMPARE(q->recNo(), 0);
        QVERIFY(q->bof());
        QVERIFY(!q->eof());

        // Upper-case names find the columns whatever case the engine returns.
        QCOMPARE(q->field(QStringLiteral("NAME")).asString(), QStringLiteral("Иванов"));
        // A lower-case name finds the same column.
        QCOMPARE(q->field(QStringLiteral("name")).asString(), QStringLiteral("Иванов"));
        QCOMPARE(q->field(QStringLiteral("BORN")).asDate(), QDate(1980, 1, 15));
        QCOMPARE(q->field(QStringLiteral("SCORE")).asFloat(), 10.5);
        QCOMPARE(q->field(QStringLiteral("ACTIVE")).asBool(), true);
        // PostgreSQL folds unquoted names to lower case, yet the field still reports NAME.
        QCOMPARE(q->fieldAt(1)->name(), QStringLiteral("NAME")); // the same on both engines
        // A missing name gives null from findField but throws from field.
        QVERIFY(!q->findField(QStringLiteral("NOSUCH")));
        QVERIFY_THROWS_EXCEPTION(DataError, q->field(QStringLiteral("NOSUCH")));

        QStringList names;
        // The loop reads the rows in ID order, not in alphabetical order. The next() that sets eof
        // leaves recNo on the last row, 2.
        for (q->first(); !q->eof(); q->next())
            names << q->value(QStringLiteral("NAME")).toString();
        QCOMPARE(names, (QStringList {"Иванов", "Петров", "иванов"}));
        QCOMPARE(q->recNo(), 2);

        // From eof, prior goes back to Петров, whose BORN holds a time as well as a date.
        q->prior();
        QCOMPARE(q->field(QStringLiteral("BORN")).asDateTime(),
                 QDateTime(QDate(1990, 6, 1), QTime(10, 30)));
        q->last();
        // last() also sets eof, so a loop written as last...prior would need its own end test.
        QVERIFY(q->eof());
        // Empty values read as 0 and as the start of the date count.
        QVERIFY(q->field(QStringLiteral("BORN")).isNull());
        // The empty BORN reads as emptyDateTime(), and the empty SCORE reads as 0 through
        // asInteger.
        QCOMPARE(q->field(QStringLiteral("BORN")).asDateTime(), emptyDateTime());
        QCOMPARE(q->field(QStringLiteral("SCORE")).asInteger(), 0);

        q->close();
        QVERIFY(!q->isOpen());
        // Closing drops the rows, so the count is 0 and reading a value throws.
        QCOMPARE(q->recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DataError, q->field(QStringLiteral("NAME")).value());
    }

    void declaredFieldsShapeTheDataset_data() { addEngineRows(); }
    void declaredFieldsShapeTheDataset()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = people.query();
        // The dataset then has just the declared fields, in declared order. The open below has 2
        // fields, each with its label, size, editor control and flags.
        q->declareFields(
            {{QStringLiteral("NAME"), FieldType::Text, 30, QStringLiteral("Фамилия"),
              FieldFlag::Required, RecordViewEditor::control(QStringLiteral("NAMEEDIT"))},
             {QStringLiteral("ID"), FieldType::Integer, 0, QStringLiteral("Ид.№"),
              FieldFlag::Identity | FieldFlag::ReadOnly | FieldFlag::Hidden}});
        q->open();
        QCOMPARE(q->fieldCount(), 2);
        QCOMPARE(q->fieldAt(0)->displayLabel(), QStringLiteral("Фамилия"));
        QCOMPARE(q->fieldAt(0)->size(), 30);
        QCOMPARE(q->fieldAt(0)->editor().controlName, QStringLiteral("NAMEEDIT"));
        QVERIFY(q->fieldAt(1)->isHidden() && q->fieldAt(1)->isIdentity());
        // The declared Integer type shows up in the value's QVariant type.
        QCOMPARE(q->value(QStringLiteral("ID")).typeId(), QMetaType::Int);

        auto missing = people.query();
        // Declaring a field that the select does not return makes open throw and leaves the
        // dataset closed.
        missing->declareField(
            {QStringLiteral("NOSUCH"), FieldType::Integer, 0, QString(), FieldFlag::None, {}});
        QVERIFY_THROWS_EXCEPTION(DataError, missing->open());
        QVERIFY(!missing->isOpen());
    }

    void parametersBindEveryType_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // kind picks the setter: 0 integer, 1 int64, 2 text, 3 date, anything else date-time.
        // expected is the comma-joined names, empty when nothing matches. For example, BORN <
        // 1985-01-01 matches only Иванов, because the empty BORN never compares true. BORN >=
        // 1990-06-01 10:00 catches Петров at 10:30.
        for (Engine e : engines()) {
            newEngineRow(e, "integer") << "CODE = :P" << 0 << QVariant(2) << "Петров";
            newEngineRow(e, "int64") << "CODE = :P" << 1 << QVariant(qlonglong(3)) << "иванов";
            newEngineRow(e, "text") << "NAME = :P" << 2 << QVariant("Иванов") << "Иванов";
            // The quote inside the bound text must neither break the statement nor match any row.
            newEngineRow(e, "text with quote") << "NAME = :P" << 2 << QVariant("O'Hara") << "";
            newEngineRow(e, "date") << "BORN < :P" << 3 << QVariant(QDate(1985, 1, 1)) << "Иванов";
            newEngineRow(e, "date-time")
                << "BORN >= :P" << 4 << QVariant(QDateTime(QDate(1990, 6, 1), QTime(10, 0)))
                << "Петров";
        }
    }
    void parametersBindEveryType()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, condition);
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        PeopleTable people(engine);
        auto q = people.query(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE ") + condition);
        // The parameter is set through its position and read back through its name in lower case,
        // so position 0 and the name :P are the same parameter.
        Param& byPosition = q->param(0);
        switch (kind) {
        case 0:
            byPosition.setInteger(value.toInt());
            QCOMPARE(q->param(QStringLiteral("p")).asInteger(), value.toInt());
            break;
        case 1:
            byPosition.setInt64(value.toLongLong());
            QCOMPARE(q->param(QStringLiteral("p")).asInt64(), value.toLongLong());
            break;
        case 2:
            byPosition.setText(value.toString());
            QCOMPARE(q->param(QStringLiteral("p")).asText(), value.toString());
            break;
        case 3:
            byPosition.setDate(value.toDate());
            QCOMPARE(q->param(QStringLiteral("p")).asDate(), value.toDate());
            break;
        default:
            byPosition.setDateTime(value.toDateTime());
            QCOMPARE(q->param(QStringLiteral("p")).asDateTime(), value.toDateTime());
        }
        q->open();
        QStringList names;
        for (; !q->eof(); q->next())
            names << q->value(QStringLiteral("NAME")).toString();
        QCOMPARE(names.join(QLatin1Char(',')), expected);
    }

    void parameterFromAnotherField_data() { addEngineRows(); }
    void parameterFromAnotherField()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto source = people.query();
        source->open();
        // next() moves to Петров, whose BORN is a date-time; setFromField takes both the value and
        // that type.
        source->next();
        auto q = people.query(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE BORN = :BORN"));
        q->param(QStringLiteral("BORN")).setFromField(source->field(QStringLiteral("BORN")));
        QCOMPARE(q->param(0).type(), FieldType::DateTime);
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->value(QStringLiteral("NAME")).toString(), QStringLiteral("Петров"));
        // The statement has only one parameter, so index 1 and an unknown name both throw.
        QVERIFY_THROWS_EXCEPTION(DataError, q->param(1));
        QVERIFY_THROWS_EXCEPTION(DataError, q->param(QStringLiteral("NOSUCH")));
    }

    // A search opened again and again with other values gives each value's rows, also once
    // PostgreSQL runs its kept statement with a plan made for no value in particular, and after
    // the server has dropped the statement.
    void keptPreparedQueryOpensWithEachValue_data() { addEngineRows(); }
    void keptPreparedQueryOpensWithEachValue()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = people.query(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE CODE = :CODE"));
        q->setKeptPrepared(true);
        // Each call closes, sets the new code and opens again, giving "-" for a code with no row.
        const auto nameFor = [&](int code) {
            q->close();
            q->param(QStringLiteral("CODE")).setInteger(code);
            q->open();
            return q->isEmpty() ? QStringLiteral("-") : q->value(QStringLiteral("NAME")).toString();
        };
        // Eight rounds make 24 runs, past the five custom-plan runs after which PostgreSQL may
        // pick a generic plan.
        for (int round = 0; round < 8; ++round) {
            QCOMPARE(nameFor(1), QStringLiteral("Иванов"));
            QCOMPARE(nameFor(2), QStringLiteral("Петров"));
            QCOMPARE(nameFor(9), QStringLiteral("-"));
        }
        if (engine == Engine::Postgres)
            QVERIFY(QSqlQuery(people.connection.db()).exec(QStringLiteral("DEALLOCATE ALL")));
        QCOMPARE(nameFor(3), QStringLiteral("иванов"));
    }

    void linesAndMacrosTakeEffectAtTheNextOpenAndRefresh_data() { addEngineRows(); }
    void linesAndMacrosTakeEffectAtTheNextOpenAndRefresh()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = people.query();
        q->sql().setLines(
            {QStringLiteral("SELECT * FROM PEOPLE_T"), QString(), QStringLiteral("ORDER BY ID")});
        q->open();
        QCOMPARE(q->recordCount(), 3);

        q->sql().setLine(1, QStringLiteral("WHERE PARENT > &P AND NAME <> &N"));
        // Editing the text of an open dataset does not reopen it.
        QCOMPARE(q->recordCount(), 3); // the open dataset keeps its rows
        q->macro(QStringLiteral("P")).setInteger(0);
        q->macro(QStringLiteral("N")).setText(QStringLiteral("O'Hara"));
        q->close();
        q->open();
        // With PARENT > 0 and a name other than the quoted O'Hara, two rows remain: Петров and
        // иванов, as the result after the refresh confirms once иванов is excluded.
        QCOMPARE(q->recordCount(), 2);

        q->macro(QStringLiteral("N")).setText(QStringLiteral("иванов"));
        people.scratch.exec(
            QStringLiteral("INSERT INTO PEOPLE_T (NAME, PARENT) VALUES ('Сидоров', 5)"));
        // Moving off row 0 first shows that refresh returns to the first row. The refresh also
        // picks up both the new macro value and the row inserted meanwhile.
        q->next();
        q->refresh();
        QVERIFY(q->isOpen());
        QCOMPARE(q->recNo(), 0);
        QStringList names;
        for (; !q->eof(); q->next())
            names << q->value(QStringLiteral("NAME")).toString();
        QCOMPARE(names, (QStringList {"Петров", "Сидоров"}));
    }

    void valuesSurviveLineEditsButNotANewText()
    {
        // A Query with no connection: only its text, parameters and macros are checked, and
        // nothing is run.
        Query q;
        q.sql().setLines(
            {QStringLiteral("select * from PEOPLEV where ID=:ID"), QStringLiteral("AND NAME=&N")});
        q.param(QStringLiteral("ID")).setInteger(5);
        q.macro(QStringLiteral("N")).setText(QStringLiteral("x"));
        q.sql().append(QStringLiteral("AND CODE=:CODE"));
        q.sql().setLine(0, QStringLiteral("select * from PEOPLEV where ID=:ID "));
        // Appending a line and rewriting a line keep the value of ID and add CODE after it. The
        // text macro keeps its value, read back quoted as 'x'.
        QCOMPARE(q.params().names(), (QStringList {"ID", "CODE"}));
        QCOMPARE(q.param(0).asInteger(), 5);
        QCOMPARE(q.macro(QStringLiteral("N")).text(), QStringLiteral("'x'"));

        // A whole new text clears every value, even for the names ID and N that it uses again.
        q.sql().setText(QStringLiteral("select * from T where ID=:ID and N=&N"));
        QVERIFY(q.param(0).isNull());
        QVERIFY(!q.macro(QStringLiteral("N")).isSet());
    }

    void datesKeepTheirValueAwayFromUtc_data() { addEngineRows(); }
    void datesKeepTheirValueAwayFromUtc()
    {
        QFETCH(Engine, engine);
        // A workstation far from UTC: a date-time bound as a parameter must not shift.
        const QByteArray oldZone = qgetenv("TZ");
        // tzset makes the C library read TZ again. The guard restores the old zone, or unsets TZ
        // if it was empty, even when a check fails.
        qputenv("TZ", "Asia/Vladivostok");
        tzset();
        const auto restore = qScopeGuard([&] {
            if (oldZone.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", oldZone);
            tzset();
        });
        PeopleTable people(engine);
        auto q = people.query(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE BORN = :BORN"));
        // Both the date-time and the date-only value must find their stored row exactly, one row
        // each.
        q->param(QStringLiteral("BORN")).setDateTime(QDateTime(QDate(1990, 6, 1), QTime(10, 30)));
        q->open();
        QCOMPARE(q->recordCount(), 1);
        q->close();
        q->param(QStringLiteral("BORN")).setDate(QDate(1980, 1, 15));
        q->open();
        QCOMPARE(q->recordCount(), 1);
    }

    void dateMacroMatchesStoredDates_data() { addEngineRows(); }
    void dateMacroMatchesStoredDates()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        // The macro puts the date into the statement text itself, not as a bound value, and it
        // must still equal a stored date and a stored date-time.
        auto q = people.query(QStringLiteral("SELECT NAME FROM PEOPLE_T WHERE BORN = &D"));
        q->macro(QStringLiteral("D")).setDate(QDate(1980, 1, 15));
        q->open();
        QCOMPARE(q->recordCount(), 1);
        q->close();
        q->macro(QStringLiteral("D")).setDateTime(QDateTime(QDate(1990, 6, 1), QTime(10, 30)));
        q->open();
        QCOMPARE(q->value(QStringLiteral("NAME")).toString(), QStringLiteral("Петров"));
    }

    void locate_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        // fields are separated by semicolons, with values in the same order. row is the recNo
        // expected after a match. The two-field row finds Петров (CODE 2, PARENT 1) at row 1. The
        // case-sensitive row finds the lower-case иванов at row 2, not Иванов at row 0.
        QTest::addColumn<int>("row"); // -1: not found
        for (Engine e : engines()) {
            newEngineRow(e, "one field") << "CODE" << QVariantList {3} << 2;
            newEngineRow(e, "two fields") << "CODE;PARENT" << QVariantList {2, 1} << 1;
            newEngineRow(e, "two fields, no match") << "CODE;PARENT" << QVariantList {2, -1} << -1;
            newEngineRow(e, "case-sensitive") << "NAME" << QVariantList {"иванов"} << 2;
            newEngineRow(e, "exact, not partial") << "NAME" << QVariantList {"Иван"} << -1;
            newEngineRow(e, "lower-case field name") << "name" << QVariantList {"Петров"} << 1;
            newEngineRow(e, "date") << "BORN" << QVariantList {QDate(1980, 1, 15)} << 0;
            // Text given for a number column gives no match rather than an error.
            newEngineRow(e, "text for a number") << "CODE" << QVariantList {"abc"} << -1;
        }
    }
    void locate()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(int, row);
        PeopleTable people(engine);
        auto q = people.query();
        q->open();
        // Standing on row 1 before the search shows that a failed locate neither moves nor resets
        // the cursor.
        q->next(); // a failed locate stays here
        QCOMPARE(q->locate(fields, values), row >= 0);
        QCOMPARE(q->recNo(), row >= 0 ? row : 1);
    }

    void openErrorsLeaveTheDatasetClosed_data() { addEngineRows(); }
    void openErrorsLeaveTheDatasetClosed()
    {
        QFETCH(Engine, engine);
        PeopleTable people(engine);
        auto q = people.query(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        try {
            q->open();
            QFAIL("the open should fail");
        } catch (const DataError& error) {
            // The match ignores case because PostgreSQL reports the unquoted name in lower case.
            QVERIFY(error.message().contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive));
        }
        QVERIFY(!q->isOpen());
    }
};

TAVUN_TEST(QueryTest);
#include "QueryTest.moc"
