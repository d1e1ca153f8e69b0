// SQL lines, the scanning of parameter and macro names, and macro texts (no database).
#include "data/Errors.h"
#include "data/Macros.h"
#include "data/SqlLines.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tavun::data;

// Checks SqlLines editing, the scanning of parameter and macro names, macro texts and prepareSql.
// None of them uses a database.
class SqlTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Line numbers count from 0. setLine(2) blanks the third line, deleteLine(3) drops "ORDER BY
    // FIO" and append brings the count back to 4.
    void linesAreEditedByNumber()
    {
        SqlLines sql;
        int changes = 0;
        sql.onChanged = [&] { ++changes; };
        sql.setLines({QStringLiteral("select * from PEOPLEV"), QStringLiteral("where (ID>0)"),
                      QStringLiteral("AND (FIO LIKE :FIO)"), QStringLiteral("ORDER BY FIO")});
        sql.setLine(2, QString());
        QCOMPARE(sql.line(2), QString());
        sql.deleteLine(3);
        sql.append(QStringLiteral("ORDER BY NAME"));
        QCOMPARE(sql.count(), 4);
        QCOMPARE(sql.text(),
                 QStringLiteral("select * from PEOPLEV\nwhere (ID>0)\n\nORDER BY NAME"));
        // setLines, setLine, deleteLine and append each call onChanged once, giving 4.
        QCOMPARE(changes, 4);
        // With 4 lines the valid numbers are 0 to 3, so 4 and -1 throw and leave the count
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(DataError, sql.setLine(4, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DataError, sql.deleteLine(-1));
        QCOMPARE(sql.count(), 4);
    }

    void namesAreFoundOutsideQuotesAndComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QStringList>("macros");
        QTest::newRow("plain") << "select * from T where ID=:ID and NAME=:name"
                               << QStringList {"ID", "name"} << QStringList {};
        // X and x name one parameter, listed once under its first spelling.
        QTest::newRow("repeated once")
            << "where A=:X or B=:x or C=:Y" << QStringList {"X", "Y"} << QStringList {};
        QTest::newRow("quoted text")
            << "where A=':NOT' and T='12:30' and B=:YES" << QStringList {"YES"} << QStringList {};
        QTest::newRow("cast") << "select ID::text from T where ID=:ID" << QStringList {"ID"}
                              << QStringList {};
        // Nothing is taken from line comments or block comments, including the macro &C.
        QTest::newRow("comments") << "--DECLARE :A\nselect /* :B &C */ :D" << QStringList {"D"}
                                  << QStringList {};
        // Macro names follow & and are listed apart from parameters, in order of appearance.
        QTest::newRow("macros") << "where (DATAR>=retdatr(&D1,&YY2)) and X=:Old_X"
                                << QStringList {"Old_X"} << QStringList {"D1", "YY2"};
        QTest::newRow("cyrillic name") << "where A=:ИМЯ" << QStringList {"ИМЯ"} << QStringList {};
    }
    void namesAreFoundOutsideQuotesAndComments()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        QFETCH(QStringList, macros);
        QCOMPARE(parameterNames(sql), params);
        QCOMPARE(macroNames(sql), macros);
    }

    // kind picks the setter in macroTexts: 0 integer, 1 date, 2 date-time, 3 text and anything
    // else raw text.
    void macroTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 0 << QVariant(qlonglong(-42)) << "-42";
        QTest::newRow("date") << 1 << QVariant(QDate(2007, 3, 1)) << "'2007-03-01'";
        // A date-time at midnight is written as a date alone.
        QTest::newRow("date-time at midnight")
            << 2 << QVariant(QDateTime(QDate(2007, 3, 1), QTime(0, 0))) << "'2007-03-01'";
        QTest::newRow("date-time") << 2 << QVariant(QDateTime(QDate(2007, 3, 1), QTime(9, 5, 7)))
                                   << "'2007-03-01 09:05:07'";
        QTest::newRow("text") << 3 << QVariant("Иванов") << "'Иванов'";
        // Each quote in the text is doubled inside the single quotes, so the whole value stays one
        // literal.
        QTest::newRow("text with quotes") << 3 << QVariant("O'Brien'); DROP TABLE PEOPLE; --")
                                          << "'O''Brien''); DROP TABLE PEOPLE; --'";
        // Raw text is written without quotes.
        QTest::newRow("raw text") << 4 << QVariant("Obtuser1") << "Obtuser1";
    }
    void macroTexts()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        Macro m(QStringLiteral("M"));
        switch (kind) {
        case 0:
            m.setInteger(value.toLongLong());
            break;
        case 1:
            m.setDate(value.toDate());
            break;
        case 2:
            m.setDateTime(value.toDateTime());
            break;
        case 3:
            m.setText(value.toString());
            break;
        default:
            m.setRawText(value.toString());
        }
        QCOMPARE(m.text(), text);
    }

    // Macros are replaced first, then each parameter becomes ?. The colon inside the quoted macro
    // text is not taken as a parameter.
    void prepareReplacesMacrosThenParameters()
    {
        MacroList macros;
        macros.syncNames({QStringLiteral("P"), QStringLiteral("EMPTY")});
        // The lower-case "p" finds the macro named "P".
        macros.byName(QStringLiteral("p")).setText(QStringLiteral("a:b"));
        const PreparedSql prepared = prepareSql(
            QStringLiteral("select * from T where N=&P and ID=:ID and C=:C and D=:ID &EMPTY"),
            &macros);
        // The quoted macro text keeps its colon; an unset macro vanishes.
        QCOMPARE(prepared.text,
                 QStringLiteral("select * from T where N='a:b' and ID=? and C=? "
                                "and D=? "));
        // parameterOrder has one entry per ?, repeats included, unlike parameterNames, which lists
        // each name once.
        QCOMPARE(prepared.parameterOrder,
                 (QStringList {QStringLiteral("ID"), QStringLiteral("C"), QStringLiteral("ID")}));
    }
};

TAVUN_TEST(SqlTextTest);
#include "SqlTextTest.moc"
