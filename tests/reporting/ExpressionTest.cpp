// The expression language of report texts: names, operators, functions and aggregates.
#include "reporting/Expression.h"
#include "reporting/ReportData.h"
#include "reporting/Values.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QTest>

#include <map>

using namespace tavun::reporting;

namespace {

// A dataset row and an aggregate range as a band would set them, with host variables.
class Context final : public ExpressionContext
{
public:
    // Holds the dataset without owning it; each test keeps its MemoryReportData on the stack for
    // as long as the context is in use.
    explicit Context(const ReportData* data)
        : m_data(data)
    {
    }

    const ReportData* data() const override { return m_data; }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row; }
    // Returns the scope exactly as the test set it. The aggregate cases show it is a half-open
    // range of rows: first 0 and last 2 take rows 0 and 1, so AVG(SUMMA) gives (10 + 20) / 2 = 15.
    std::pair<int, int> aggregateRows() const override { return m_scope; }
    // Looks the name up by exact key in the std::map, so a host variable matches only in the case
    // it was stored in, while dataset fields match in any case. nullopt tells the evaluator that
    // the name is not a host variable.
    std::optional<QVariant> variable(const QString& name) override
    {
        const auto it = host.find(name);
        return it == host.end() ? std::nullopt : std::optional<QVariant>(it->second);
    }

    // Public so that each test can put host variables and the aggregate scope straight in before
    // evaluating.
    std::map<QString, QVariant> host;
    std::pair<int, int> m_scope {0, 0};
    int m_row = 0;

private:
    const ReportData* m_data;
};

} // namespace

class ExpressionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives an expression, the dataset row it runs on and the display text expected. From
    // the fixture as these rows trace it, SUMMA is 10, 20, 5 and 7 on rows 0 to 3, DATR on row 0
    // is 15.01.1980, and row 3 holds a null DATR.
    void evaluates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field") << "FIO" << 0 << "Иванов";
        QTest::newRow("field in any case") << "fio" << 1 << "Петров";
        QTest::newRow("quoted field") << "\"Fio\"" << 2 << "Сидоров";
        // A null shows as empty text, not as zero.
        QTest::newRow("null field") << "DATR" << 3 << "";
        QTest::newRow("unknown name is empty") << "NOSUCH" << 0 << "";
        QTest::newRow("unknown name in text") << "'[' + NOSUCH + ']'" << 0 << "[]";
        QTest::newRow("host variable by exact name") << "Фамилия" << 0 << "Петрова";
        QTest::newRow("host variable in another case") << "фамилия" << 0 << "";
        QTest::newRow("integer arithmetic") << "SUMMA * 2 + 1" << 1 << "41";
        QTest::newRow("precedence and brackets") << "(SUMMA + 2) * 3 - -1" << 0 << "37";
        // Division gives a fraction even from integers, and displayText writes it with a decimal
        // comma: 10 / 4 shows as 2,5.
        QTest::newRow("division") << "SUMMA / 4" << 0 << "2,5";
        QTest::newRow("division by zero is empty") << "SUMMA / 0" << 0 << "";
        // In arithmetic a null is taken as 0, so on row 3 this is 7 + 0.
        QTest::newRow("null counts as zero") << "SUMMA + DATR" << 3 << "7";
        QTest::newRow("concatenation") << "FIO + ' (' + UCH + ')'" << 2 << "Сидоров (2)";
        // Integers past 64 bits go on as floating-point numbers rather than wrap around.
        QTest::newRow("product past 64 bits")
            << "IIF(9223372036854775807 * 2 > 0, 'да', 'нет')" << 0 << "да";
        QTest::newRow("sum past 64 bits")
            << "IIF(9223372036854775807 + SUMMA > 0, 'да', 'нет')" << 0 << "да";
        QTest::newRow("negated smallest integer")
            << "IIF(-(-9223372036854775807 - 1) > 0, 'да', 'нет')" << 0 << "да";
        // A shift that takes a date out of range gives an empty value rather than a wrapped date.
        QTest::newRow("date shifted past any date is empty") << "DATR - 99999999999.5" << 0 << "";
        QTest::newRow("date plus days") << "DATR + 20" << 0 << "04.02.1980";
        QTest::newRow("date minus days across a year") << "DATR - 15" << 0 << "31.12.1979";
        // Subtracting two dates gives whole days: from 15.01.1980 to 24.02.1980 is 16 days to the
        // end of January plus 24, so the result is -40.
        QTest::newRow("days between dates") << "DATR - ДатаОтчета" << 0 << "-40";
        // Sixty levels of brackets must still parse; the refused case among the syntax errors uses
        // 5000.
        QTest::newRow("nesting as deep as a form may go")
            << QString(QString(60, u'(') + QStringLiteral("1 + 1") + QString(60, u')'))
            << 0 << "2";
        // One followed by 199 repeats of " + 1" makes 200 terms, which must parse, while 100000
        // are refused.
        QTest::newRow("many terms as a form may have")
            << QString(u'1' + QStringLiteral(" + 1").repeated(199)) << 0 << "200";
        // Two single quotes in a row stand for one quote inside the string.
        QTest::newRow("quote inside a string") << "'д''Артаньян'" << 0 << "д'Артаньян";
        QTest::newRow("equal numbers") << "IIF(UCH = 1, 'да', 'нет')" << 0 << "да";
        QTest::newRow("text comparison") << "IIF(FIO <> 'Иванов', 'да', 'нет')" << 0 << "нет";
        QTest::newRow("date comparison")
            << "IIF(DATR < ДатаОтчета, 'раньше', 'позже')" << 2 << "позже";
        // On row 1 UCH is 1 and SUMMA is 20, so NOT (UCH = 2) and SUMMA > 5 both hold, the whole
        // condition is true and IIF picks 1.
        QTest::newRow("and, or, not") << "IIF(NOT (UCH = 2) AND SUMMA > 5 OR 0, 1, 2)" << 1 << "1";
        // 10 / 3 is rounded to two places by the pattern and shown with a decimal comma.
        QTest::newRow("number format") << "FORMATNUMBER(SUMMA / 3, '0.00')" << 0 << "3,33";
        QTest::newRow("number format with groups") << "FORMATNUMBER(1234567.5, '#,##0.0')" << 0
                                                   << "1\u00a0234\u00a0567,5"; // no-break spaces
        QTest::newRow("date format") << "FORMATDATE(DATR, 'd MMMM yyyy')" << 0 << "15 января 1980";
        QTest::newRow("day number as a date")
            << "FORMATDATE(ДатаЧислом, 'dd.MM.yyyy')" << 0 << "01.03.2024";
        // FORMATDATE on a null yields empty text instead of an error.
        QTest::newRow("date of a null is empty") << "FORMATDATE(DATR, 'dd.MM.yyyy')" << 3 << "";
    }
    // Sets the host variables any row may read, moves the context to the row and compares the
    // display text of the result. Parsing comes before evaluation, so a parse error throws before
    // any row is read.
    void evaluates()
    {
        QFETCH(QString, expression);
        QFETCH(int, row);
        QFETCH(QString, expected);
        const MemoryReportData data = tavun::reporting::test::people();
        Context context(&data);
        context.host[QStringLiteral("Фамилия")] = QStringLiteral("Петрова");
        context.host[QStringLiteral("ДатаОтчета")] = QDate(1980, 2, 24);
        // A plain integer, which FORMATDATE takes as a date in the "day number as a date" row.
        context.host[QStringLiteral("ДатаЧислом")] = 45352; // days since 30.12.1899
        context.setRow(row);
        QCOMPARE(displayText(Expression::parse(expression).evaluate(context)), expected);
    }

    // The range runs from first up to but not including last. SUM over 2 to 4 takes rows 2 and 3,
    // so 5 + 7 = 12. A range from 0 to 0 is empty: SUM gives 0, COUNT gives 0 and AVG gives an
    // empty value.
    void aggregatesRunOverTheirRows_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sum of all") << "SUM(SUMMA)" << 0 << 5 << "43";
        QTest::newRow("sum of a group") << "SUM(SUMMA)" << 2 << 4 << "12";
        QTest::newRow("count") << "COUNT()" << 1 << 4 << "3";
        QTest::newRow("average") << "AVG(SUMMA)" << 0 << 2 << "15";
        // SUMMA / (UCH - 1) is empty where UCH is 1 (division by zero): 20 / 0, 5 / 1, 7 / 1.
        QTest::newRow("average skips empty values") << "AVG(SUMMA / (UCH - 1))" << 1 << 4 << "6";
        QTest::newRow("sum keeps fractions") << "SUM(SUMMA / 4)" << 0 << 3 << "8,75";
        // MIN compares text values as strings instead of failing on non-numbers.
        QTest::newRow("min of texts") << "MIN(FIO)" << 0 << 5 << "Иванов";
        // Nulls are left out, so of rows 2 and 3 only row 2's date counts.
        QTest::newRow("max skips nulls") << "MAX(DATR)" << 2 << 4 << "31.12.2001";
        QTest::newRow("sum of an expression") << "SUM(SUMMA * 2)" << 0 << 2 << "60";
        // Each aggregate runs over the range on its own, so two of them can be combined: 30 - 20 =
        // 10.
        QTest::newRow("totals side by side") << "SUM(SUMMA) - MAX(SUMMA)" << 0 << 2 << "10";
        QTest::newRow("empty range") << "SUM(SUMMA)" << 0 << 0 << "0";
        QTest::newRow("count of empty range") << "COUNT()" << 3 << 3 << "0";
        QTest::newRow("average of empty range") << "AVG(SUMMA)" << 3 << 3 << "";
    }
    void aggregatesRunOverTheirRows()
    {
        QFETCH(QString, expression);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, expected);
        const MemoryReportData data = tavun::reporting::test::people();
        Context context(&data);
        context.m_scope = {first, last};
        // Sets a band row that the aggregate must step away from while it reads its range and then
        // restore, as the second comparison checks.
        context.setRow(4);
        QCOMPARE(displayText(Expression::parse(expression).evaluate(context)), expected);
        QCOMPARE(context.row(), 4); // the band's row is back after the aggregate
    }

    // Each expression must be refused by parse itself. The deep and long cases show that limits
    // are checked while reading, so none of these expressions reaches evaluation.
    void syntaxErrorsAreReported_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("unclosed bracket") << "(1 + 2";
        QTest::newRow("unclosed quote") << "'abc";
        QTest::newRow("missing operand") << "1 +";
        QTest::newRow("unknown function") << "FOO(1)";
        QTest::newRow("wrong argument count") << "IIF(1, 2)";
        QTest::newRow("stray symbol") << "1 # 2";
        QTest::newRow("trailing text") << "1 2";
        // Nesting and length past any form's are refused before reading runs out of stack.
        QTest::newRow("brackets nested too deep")
            << QString(QString(5000, u'(') + u'1' + QString(5000, u')'));
        QTest::newRow("NOT repeated too often") << QString(QStringLiteral("NOT ").repeated(5000) + u'1');
        QTest::newRow("signs repeated too often") << QString(QString(100000, u'-') + u'1');
        QTest::newRow("too many terms") << QString(u'1' + QStringLiteral(" + 1").repeated(100000));
        // An aggregate inside the argument of another aggregate is refused when parsing.
        QTest::newRow("a total inside a total") << "SUM(SUMMA * MAX(SUMMA))";
        QTest::newRow("totals nested deep")
            << QString(QStringLiteral("MAX(").repeated(30) + u'1' + QString(30, u')'));
        QTest::newRow("too many arguments nested")
            << QString(QStringLiteral("IIF(1, 2, ").repeated(3000) + u'1' + QString(3000, u')'));
    }
    // Passes only if parse throws an ExpressionError whose message starts with the fixed prefix.
    // Any other exception type escapes the catch and fails the test.
    void syntaxErrorsAreReported()
    {
        QFETCH(QString, expression);
        try {
            Expression::parse(expression);
            QFAIL("no error");
        } catch (const ExpressionError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Ошибка в выражении «")),
                     qPrintable(e.message()));
        }
    }

    // Text in square brackets is evaluated on the current row and put into place. Text with no
    // brackets comes out as written, and a bracket that is never closed is refused at parse time,
    // not at render time.
    void textTemplates()
    {
        const MemoryReportData data = tavun::reporting::test::people();
        Context context(&data);
        // Row 1 gives UCH 1, FIO Петров and SUMMA 20.
        context.setRow(1);
        QCOMPARE(TextTemplate::parse(QStringLiteral("Участок [UCH]: [FIO], [SUMMA] руб."))
                     .render(context),
                 QStringLiteral("Участок 1: Петров, 20 руб."));
        QCOMPARE(TextTemplate::parse(QStringLiteral("без выражений")).render(context),
                 QStringLiteral("без выражений"));
        QVERIFY_THROWS_EXCEPTION(ExpressionError, TextTemplate::parse(QStringLiteral("[FIO")));
    }
};

TAVUN_TEST(ExpressionTest);
#include "ExpressionTest.moc"
