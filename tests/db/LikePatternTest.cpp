// LIKE patterns with "\", "%" and "_" find the same rows on both engines: in the name searches,
// in a query's parameter and in a text macro.
#include "DbFixture.h"

#include "support/TestRegistry.h"

#include "data/Connection.h"
#include "data/LikeEscape.h"
#include "data/Query.h"

using namespace tavun;
using namespace tavun::test;

namespace {

// The second argument is the person's NUMBER, which the checks below use to name rows: 1 is the
// plain name, 2 has a backslash in the middle, 3 is lower case and ends in a backslash, and 4 has
// a percent sign in it.
void addPersons(TavunDb& t)
{
    t.addPerson(QStringLiteral("СЕМЕНОВ ИВАН"), 1);
    t.addPerson(QStringLiteral("СЕМЕНОВ\\ ПЕТР"), 2);
    t.addPerson(QStringLiteral("семенов олег\\"), 3);
    t.addPerson(QStringLiteral("СЕМЕНОВА 100% АННА"), 4);
}

// Reads NUMBER as text from every row, from first() to eof(). The list is sorted so that the
// comparison does not depend on the order the engine returns rows in.
QStringList numbersOf(data::Query& q)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.field(QStringLiteral("NUMBER")).asString();
    out.sort();
    return out;
}

} // namespace

class LikePatternTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameRowsOnBothEngines_data()
    {
        addEngineColumn();
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("numbers");
        for (Engine e : engines()) {
            newEngineRow(e, "ends with a backslash")
                << QStringLiteral("СЕМЕНОВ%\\") << QStringList {QStringLiteral("3")};
            newEngineRow(e, "backslash before a wildcard")
                << QStringLiteral("СЕМЕНОВ\\%") << QStringList {QStringLiteral("2")};
            // Any name that holds a backslash anywhere matches: 2 in the middle and 3 at the end.
            newEngineRow(e, "backslash anywhere")
                << QStringLiteral("%\\%") << QStringList {QStringLiteral("2"), QStringLiteral("3")};
            // The % inside "100%" also matches the literal percent sign as a run of one character,
            // so only person 4 fits.
            newEngineRow(e, "percent sign matches any run")
                << QStringLiteral("СЕМЕНОВА 100% А%") << QStringList {QStringLiteral("4")};
            // Trace: _ takes one character and a space must follow it. For 2 that is "\" then a
            // space, and for 4 it is "А" then a space. For 1 and 3, _ takes the space, and the
            // next character is a letter rather than a space.
            newEngineRow(e, "underscore matches one character")
                << QStringLiteral("СЕМЕНОВ_ %")
                << QStringList {QStringLiteral("2"), QStringLiteral("4")};
            newEngineRow(e, "lower case")
                << QStringLiteral("семенов и%") << QStringList {QStringLiteral("1")};
        }
    }
    // Runs one pattern through three paths: the VYBPEOPLE routine, a bound parameter and a text
    // macro. Each path must give the same sorted numbers.
    void sameRowsOnBothEngines()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, pattern);
        QFETCH(QStringList, numbers);
        TavunDb t(engine);
        addPersons(t);

        // The register's name search.
        const data::RoutineResult found = t.call(
            QStringLiteral("VYBPEOPLE"),
            {{QStringLiteral("FIO"), pattern}, {QStringLiteral("NUMBER"), qlonglong(-111)}});
        // Column 1 of the VYBPEOPLE rows is NUMBER, going by that routine's column list checked in
        // RoutinesTest.
        QStringList byRoutine;
        for (const QVariantList& row : found.rows)
            byRoutine << row.at(1).toString();
        byRoutine.sort();
        QCOMPARE(byRoutine, numbers);

        // A window's query: the pattern as a parameter and as a text macro.
        data::Connection connection(t.scratch().params());
        data::Query byParam(&connection);
        byParam.sql().setLines({QStringLiteral("select NUMBER from PEOPLEV"),
                                QStringLiteral("where (FIO LIKE :FIO) OR (NUMBER=:NUMBER)")});
        byParam.param(QStringLiteral("FIO")).setValue(pattern);
        // No person added here has NUMBER -111, so the OR term matches nothing and only the LIKE
        // term picks rows.
        byParam.param(QStringLiteral("NUMBER")).setValue(-111);
        byParam.open();
        QCOMPARE(numbersOf(byParam), numbers);

        data::Query byMacro(&connection);
        byMacro.sql().setLines({QStringLiteral("select NUMBER from PEOPLEV"),
                                QStringLiteral("where FIO like &PATTERN")});
        // Here the pattern reaches the statement through the PATTERN macro, not as a bound value,
        // and the expected rows are the same.
        byMacro.macro(QStringLiteral("PATTERN")).setText(pattern);
        byMacro.open();
        QCOMPARE(numbersOf(byMacro), numbers);
    }

    // Each row pairs a statement with the text withoutLikeEscape must turn it into. When an
    // operand is a plain parameter, literal or || chain, an empty ESCAPE clause is added. The text
    // stays unchanged when it already has an ESCAPE, when the operand is a function call, when
    // LIKE appears inside quotes or a comment, or when LIKE only begins a longer name.
    void escapeIsAddedWhereThePatternIsPlain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parameter") << "SELECT * FROM T WHERE A LIKE ? AND B = 1"
                                   << "SELECT * FROM T WHERE A LIKE ? ESCAPE '' AND B = 1";
        // The doubled quote in 'x''%' stays inside the literal, so the clause goes after the
        // closing quote. For the named parameter the clause goes before the closing parenthesis.
        QTest::newRow("named parameter and literal")
            << "WHERE (A LIKE :FIO) OR B not like 'x''%'"
            << "WHERE (A LIKE :FIO ESCAPE '') OR B not like 'x''%' ESCAPE ''";
        // The clause is added after the whole || chain, not after its first literal.
        QTest::newRow("joined terms") << "WHERE A ILIKE '%' || P.NAME || '%'"
                                      << "WHERE A ILIKE '%' || P.NAME || '%' ESCAPE ''";
        QTest::newRow("own escape kept") << "WHERE A LIKE ? ESCAPE '!'"
                                         << "WHERE A LIKE ? ESCAPE '!'";
        QTest::newRow("function call left alone") << "WHERE A LIKE upper(?)"
                                                  << "WHERE A LIKE upper(?)";
        QTest::newRow("inside a text or a comment")
            << "SELECT 'a LIKE b' AS \"LIKE x\" -- LIKE y\nFROM T"
            << "SELECT 'a LIKE b' AS \"LIKE x\" -- LIKE y\nFROM T";
        QTest::newRow("column named like a keyword") << "SELECT LIKED FROM T"
                                                     << "SELECT LIKED FROM T";
    }
    void escapeIsAddedWhereThePatternIsPlain()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(data::withoutLikeEscape(sql), expected);
    }
};

TAVUN_TEST(LikePatternTest);
#include "LikePatternTest.moc"
