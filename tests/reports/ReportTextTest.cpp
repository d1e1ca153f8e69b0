// The stored text of a report turned into statements: where it splits, which names get which
// values (exactly as written, letter case included), and what a login can never add.
#include "reports/ReportText.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun;
using namespace tavun::reports;

namespace {

// Checks how stored report text becomes statements ready to run. splitStatements breaks the text
// at semicolons, except inside quotes, comments, dollar quotes and trigger bodies.
// prepareReportText puts each &name macro into the text as a literal and turns each :name into ?
// with its value appended in order, matching names only by exact letter case. oborotTableName
// builds the &Oborot table name from the login. march2024 gives the fixed login and dates that
// every value test uses.
ReportValues march2024()
{
    // The rows of valuesByExactName show the date order: D1 is 1 February, D2 is 29 February and D
    // is 1 March. D0 is the day before D, which is 29 February in this leap year.
    return {QStringLiteral("user1"), QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 3, 1)};
}

} // namespace

class ReportTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("one, no semicolon") << "select 1" << QStringList {"select 1"};
        QTest::newRow("two, blanks and empties dropped")
            << " select 1 ;; \n ; select 2;\n" << QStringList {"select 1", "select 2"};
        // Text that holds only comments and empty pieces yields no statement at all.
        QTest::newRow("only comments") << "-- a;\n/* b; */ ;" << QStringList {};
        // A doubled quote stays inside the quoted text, so the semicolon in 'it''s;' does not
        // split the second statement.
        QTest::newRow("quoted texts and names")
            << "select ';', \"a;b\", [c;d], `e;f` from t; select 'it''s;'"
            << QStringList {"select ';', \"a;b\", [c;d], `e;f` from t", "select 'it''s;'"};
        QTest::newRow("comments")
            << "select 1 -- x; y\n; select /* ; */ 2"
            << QStringList {"select 1 -- x; y", "select /* ; */ 2"};
        // A dollar quote ends only at the same tag. $1 is a positional parameter, not an opening
        // quote, so the last statement runs to the end of the text.
        QTest::newRow("dollar quotes")
            << "create function f() returns int as $body$ begin; return 1; end $body$ "
               "language plpgsql; select $$a;b$$; select $1"
            << QStringList {"create function f() returns int as $body$ begin; return 1; end "
                            "$body$ language plpgsql",
                            "select $$a;b$$", "select $1"};
        // The begin…end body of a trigger stays in one statement. A bare begin, as in the next
        // row, starts a transaction and splits.
        QTest::newRow("trigger body whole")
            << "create temp trigger t after insert on a begin insert into b values (case when "
               "new.x > 0 then 1 else 2 end); delete from c; end; select 1"
            << QStringList {"create temp trigger t after insert on a begin insert into b values "
                            "(case when new.x > 0 then 1 else 2 end); delete from c; end",
                            "select 1"};
        QTest::newRow("begin of a transaction splits")
            << "begin; select 1; end" << QStringList {"begin", "select 1", "end"};
        // With no closing quote, all the rest of the text is one statement.
        QTest::newRow("unclosed quote runs to the end")
            << "select 'a; select 2" << QStringList {"select 'a; select 2"};
    }
    void splits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QCOMPARE(splitStatements(text), statements);
    }

    void valuesByExactName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QVariantList>("values");
        // &D1 becomes a quoted date literal in the text, while :D1 becomes ? and adds one value.
        QTest::newRow("D1 as macro and as parameter")
            << "select * from P where D >= &D1 and D <= :D1"
            << "select * from P where D >= '2024-02-01' and D <= ?"
            << QVariantList {QDate(2024, 2, 1)};
        QTest::newRow("all four dates, D0 the day before 1 March")
            << "select &D, &D0, &D2, :D, :D0, :D2" << "select '2024-03-01', '2024-02-29', "
                                                      "'2024-02-29', ?, ?, ?"
            << QVariantList {QDate(2024, 3, 1), QDate(2024, 2, 29), QDate(2024, 2, 29)};
        // Lowercase and unknown names get nothing: a macro leaves empty text, and a parameter
        // still becomes ? bound to a null value. &Oborot2 is not &Oborot.
        QTest::newRow("other case gets nothing")
            << "select &d1, :d1, &Oborot2, :X" << "select , ?, , ?"
            << QVariantList {QVariant(), QVariant()};
        // &Oborot becomes the table name built from login user1 and binds no value.
        QTest::newRow("Oborot as a table")
            << "insert into &Oborot select 1" << "insert into Obtuser1 select 1" << QVariantList {};
        // x::text is a cast, not a parameter, so only the last :D2 binds a value.
        QTest::newRow("names in quotes and comments stay")
            << "select ':D1', '&D1', \"&D1\" -- :D1 &D1\n/* :D2 */, x::text, :D2"
            << "select ':D1', '&D1', \"&D1\" -- :D1 &D1\n/* :D2 */, x::text, ?"
            << QVariantList {QDate(2024, 2, 29)};
    }
    void valuesByExactName()
    {
        QFETCH(QString, text);
        QFETCH(QString, engineText);
        QFETCH(QVariantList, values);
        const QList<ReportStatement> prepared = prepareReportText(text, march2024());
        QCOMPARE(prepared.size(), 1);
        QCOMPARE(prepared[0].text, engineText);
        QCOMPARE(prepared[0].values, values);
    }

    void macroValuesNeverSplitAStatement()
    {
        ReportValues values = march2024();
        values.userName = QStringLiteral("a;DROP TABLE PEOPLE--");
        const QList<ReportStatement> prepared
            = prepareReportText(QStringLiteral("select * from &Oborot; select 2"), values);
        QCOMPARE(prepared.size(), 2);
        // The semicolon in the login becomes an underscore in the table name, so the text still
        // splits into exactly two statements.
        QCOMPARE(prepared[0].text, QStringLiteral("select * from Obta_DROP_TABLE_PEOPLE__"));
    }

    // The rows show that each character that is not a letter, digit or underscore becomes one '_'
    // after "Obt": "--" gives "__" and ". " gives "_". Cyrillic letters stay as they are. An empty
    // login gives "Obt" alone.
    void oborotKeepsLettersDigitsAndUnderscore_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("table");
        QTest::newRow("latin") << "user1" << "Obtuser1";
        QTest::newRow("point") << "nurse.2" << "Obtnurse_2";
        QTest::newRow("cyrillic") << "медсестра" << "Obtмедсестра";
        QTest::newRow("injection") << "a;DROP TABLE PEOPLE--" << "Obta_DROP_TABLE_PEOPLE__";
        QTest::newRow("quote and blank") << "o'neil x" << "Obto_neil_x";
        QTest::newRow("no login") << "" << "Obt";
    }
    void oborotKeepsLettersDigitsAndUnderscore()
    {
        QFETCH(QString, user);
        QFETCH(QString, table);
        QCOMPARE(oborotTableName(user), table);
    }
};

TAVUN_TEST(ReportTextTest);
#include "ReportTextTest.moc"
