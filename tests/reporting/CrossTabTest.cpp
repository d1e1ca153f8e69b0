// Cross-tab objects: cells and totals by aggregate, the order of the headers, and a table that
// is longer and wider than its page.
#include "reporting/ReportError.h"
#include "reporting/ReportPreparer.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QTest>

using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// Sums by district and year; one district is empty and one sum is null.
MemoryReportData sums()
{
    // Six rows chosen so that each aggregate gives different cells: Северный has 7 in 2020 and 10
    // and 2 in 2021, Южный has 5 and a null, and a district with no name has 3 in 2020.
    MemoryReportData data(
        {QStringLiteral("DISTRICT"), QStringLiteral("YEAR"), QStringLiteral("SUMMA")});
    data.addRow({QStringLiteral("Северный"), 2021, 10});
    data.addRow({QStringLiteral("Южный"), 2020, 5});
    data.addRow({QStringLiteral("Северный"), 2020, 7});
    // Under Sum this null SUMMA leaves the Южный 2021 cell empty, but under Count it still counts
    // as a row.
    data.addRow({QStringLiteral("Южный"), 2021, QVariant()});
    // A null-string district gives a row whose header is empty, listed before the named districts.
    data.addRow({QString(), 2020, 3});
    data.addRow({QStringLiteral("Северный"), 2021, 2});
    return data;
}

// Districts go down the side, years go across, and SUMMA is the value under the given aggregate.
CrossTabSpec byDistrictAndYear(Aggregate aggregate)
{
    CrossTabSpec spec;
    spec.rowExpressions = {QStringLiteral("DISTRICT")};
    spec.columnExpressions = {QStringLiteral("YEAR")};
    spec.valueExpression = QStringLiteral("SUMMA");
    spec.aggregate = aggregate;
    spec.cellWidthMm = 15; // the totals on the page too
    return spec;
}

// The cross-tab in the summary of a tall page, as table lines.
QStringList prepareSummary(const CrossTabSpec& spec, const ReportData& data)
{
    // At 200 mm the whole table stays on page 1, so every expected line starts with "1: ".
    ReportForm form = smallPageForm();
    form.page.heightMm = 200;
    // The data band is empty and 0 mm high, so it only walks the "rows" source, and the summary's
    // cross-tab then covers all of its rows.
    form.bands = {bandOf(BandKind::MasterData, 0, {}, QStringLiteral("rows")),
                  crossTabBand(BandKind::ReportSummary, spec)};
    DataSources sources;
    sources.add(QStringLiteral("rows"), &data);
    // Each line is a page number, a colon and one table row's cell texts joined by bars, as the
    // expected lists read.
    return tableLines(prepareReport(form, sources));
}

} // namespace

class CrossTabTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected lines are the column headers, then one line per district with the empty
    // district first, then the Итого line. rowTotals adds the Итого column at the right,
    // columnTotals adds the Итого line at the bottom, and grandTotal fills the corner where they
    // meet.
    void cellsAndTotals_data()
    {
        QTest::addColumn<int>("aggregate");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("rowTotals");
        QTest::addColumn<bool>("columnTotals");
        QTest::addColumn<bool>("grandTotal");
        QTest::addColumn<QStringList>("expected");
        // Traced: Северный has 7 in 2020 and 10+2=12 in 2021, so its row total is 19. The 2020
        // column is 7+5+3=15, and the corner is 27.
        QTest::newRow("sum, all totals")
            << int(Aggregate::Sum) << "SUMMA" << "" << true << true << true
            << QStringList {"1: |2020|2021|Итого", "1: |3||3", "1: Северный|7|12|19",
                            "1: Южный|5||5", "1: Итого|15|12|27"};
        QTest::newRow("sum, no totals")
            << int(Aggregate::Sum) << "SUMMA" << "" << false << false << false
            << QStringList {"1: |2020|2021", "1: |3|", "1: Северный|7|12", "1: Южный|5|"};
        // grandTotal is set, but without column totals there is no bottom line, so no corner cell
        // shows.
        QTest::newRow("row totals only") << int(Aggregate::Sum) << "SUMMA" << "" << true << false << true
                                         << QStringList {"1: |2020|2021|Итого", "1: |3||3",
                                                         "1: Северный|7|12|19", "1: Южный|5||5"};
        // The bottom line is kept, but its corner cell stays empty.
        QTest::newRow("column totals without the grand total")
            << int(Aggregate::Sum) << "SUMMA" << "" << true << true << false
            << QStringList {"1: |2020|2021|Итого", "1: |3||3", "1: Северный|7|12|19",
                            "1: Южный|5||5", "1: Итого|15|12|"};
        // The null sum is still counted: Южный shows 1 in 2021, and the corner holds all 6 rows.
        QTest::newRow("count counts rows, null values too")
            << int(Aggregate::Count) << "SUMMA" << "" << true << true << true
            << QStringList {"1: |2020|2021|Итого", "1: |1||1", "1: Северный|1|2|3",
                            "1: Южный|1|1|2", "1: Итого|3|3|6"};
        // Северный averages 7, 10 and 2 to 6,33, not its cells' 7 and 6 to 6,5. In 2021 the value
        // is 12 over 2 rows, because the null is skipped, and the corner is 27 over 5 non-null
        // values, which is 5,40.
        QTest::newRow("average by pattern, over the values, not the cells")
            << int(Aggregate::Avg) << "SUMMA" << "0.00" << true << true << true
            << QStringList {"1: |2020|2021|Итого", "1: |3,00||3,00", "1: Северный|7,00|6,00|6,33",
                            "1: Южный|5,00||5,00", "1: Итого|5,00|6,00|5,40"};
        QTest::newRow("max")
            << int(Aggregate::Max) << "SUMMA" << "" << true << true << true
            << QStringList {"1: |2020|2021|Итого", "1: |3||3", "1: Северный|7|10|10",
                            "1: Южный|5||5", "1: Итого|7|10|10"};
        // Min skips the null too, so Южный's total is 5, and the 2020 total is the 3 from the
        // unnamed district.
        QTest::newRow("min")
            << int(Aggregate::Min) << "SUMMA" << "" << true << true << true
            << QStringList {"1: |2020|2021|Итого", "1: |3||3", "1: Северный|7|2|2",
                            "1: Южный|5||5", "1: Итого|3|2|2"};
        // Quarters: each cell and total is a fraction, never rounded.
        QTest::newRow("sum of fractions")
            << int(Aggregate::Sum) << "SUMMA / 4" << "" << true << true << true
            << QStringList {"1: |2020|2021|Итого", "1: |0,75||0,75", "1: Северный|1,75|3|4,75",
                            "1: Южный|1,25|0|1,25", "1: Итого|3,75|3|6,75"};
    }
    void cellsAndTotals()
    {
        QFETCH(int, aggregate);
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, rowTotals);
        QFETCH(bool, columnTotals);
        QFETCH(bool, grandTotal);
        QFETCH(QStringList, expected);
        const MemoryReportData data = sums();
        CrossTabSpec spec = byDistrictAndYear(Aggregate(aggregate));
        spec.valueExpression = value;
        spec.pattern = pattern;
        spec.rowTotals = rowTotals;
        spec.columnTotals = columnTotals;
        spec.grandTotal = grandTotal;
        QCOMPARE(prepareSummary(spec, data), expected);
    }

    void headersGoInAscendingOrderOfTheirKind_data()
    {
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QString>("expected");
        // Numeric keys are ordered by value: 9,5 falls between 9 and 10, and 100 comes last rather
        // than sorting as text.
        QTest::newRow("numbers by value") << QVariantList {10, 9, 100, 9.5} << "1: |9|9,5|10|100";
        QTest::newRow("dates by date")
            << QVariantList {QDate(2021, 1, 10), QDate(2020, 12, 20), QDate(2021, 1, 2)}
            << "1: |20.12.2020|02.01.2021|10.01.2021";
        // The empty text sorts first, and Ё follows е in Russian alphabetical order, regardless of
        // case.
        QTest::newRow("texts by Russian collation, empty first")
            << QVariantList {QStringLiteral("Южный"), QStringLiteral("Ёлкино"), QString(),
                             QStringLiteral("ели"), QStringLiteral("Абрамово")}
            << "1: ||Абрамово|ели|Ёлкино|Южный";
        // The null and the empty string share one empty header, so only two column headers show.
        QTest::newRow("null and empty text are one header")
            << QVariantList {QVariant(), QString(), 1} << "1: ||1";
    }
    void headersGoInAscendingOrderOfTheirKind()
    {
        QFETCH(QVariantList, keys);
        QFETCH(QString, expected);
        // One row per key, in a single column K.
        MemoryReportData data({QStringLiteral("K")});
        for (const QVariant& key : keys)
            data.addRow({key});
        CrossTabSpec spec;
        // A constant row expression folds every row into one row header, so only the column order
        // is under test.
        spec.rowExpressions = {QStringLiteral("'Все'")};
        spec.columnExpressions = {QStringLiteral("K")};
        spec.valueExpression = QStringLiteral("1");
        spec.aggregate = Aggregate::Count;
        spec.rowTotals = spec.columnTotals = false;
        spec.cellWidthMm = 5; // every column on one page
        // Only the first line, the column headers, is checked; value gives an empty string if the
        // table produced no lines.
        QCOMPARE(prepareSummary(spec, data).value(0), expected);
    }

    // Two row expressions and two column expressions give two header columns and rows.
    void severalExpressionsOnEachSide()
    {
        // These three rows give the column pairs (ж,2020), (м,2020) and (м,2021); the two м
        // columns repeat the same upper header text.
        MemoryReportData data(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        data.addRow({1, QStringLiteral("x"), QStringLiteral("м"), 2020});
        data.addRow({1, QStringLiteral("y"), QStringLiteral("ж"), 2020});
        data.addRow({2, QStringLiteral("x"), QStringLiteral("м"), 2021});
        CrossTabSpec spec;
        spec.rowExpressions = {QStringLiteral("A"), QStringLiteral("B")};
        spec.columnExpressions = {QStringLiteral("C"), QStringLiteral("D")};
        spec.valueExpression = QStringLiteral("1");
        spec.aggregate = Aggregate::Count;
        spec.columnTotals = false;
        spec.rowHeaderWidthMm = 10;
        spec.cellWidthMm = 10;
        // There are two header lines for the two column expressions, then one line per (A,B) pair
        // with two header cells. The Итого column has an empty second header cell, and there is no
        // bottom line.
        const QStringList expected {"1: ||ж|м|м|Итого", "1: ||2020|2020|2021|", "1: 1|x||1||1",
                                    "1: 1|y|1|||1", "1: 2|x|||1|1"};
        QCOMPARE(prepareSummary(spec, data), expected);
    }

    // Six rows and five columns on a page that holds five rows and three columns: the rows go
    // on under repeated column headers, the columns on further pages with the row headers
    // repeated, and the next band follows the last row.
    void tableSplitsDownAndAcrossPages()
    {
        // Each row number R meets each letter exactly once, so every cell holds one row and shows
        // R.
        MemoryReportData data({QStringLiteral("R"), QStringLiteral("C")});
        for (int r = 1; r <= 6; ++r) {
            for (const char* c : {"A", "B", "C", "D", "E"})
                data.addRow({r, QString::fromLatin1(c)});
        }
        CrossTabSpec spec;
        spec.rowExpressions = {QStringLiteral("R")};
        spec.columnExpressions = {QStringLiteral("C")};
        spec.valueExpression = QStringLiteral("R");
        spec.rowTotals = spec.columnTotals = false;
        // On this page only three 20 mm cells fit beside the 20 mm row header, so columns A–C and
        // D–E go to different pages.
        spec.rowHeaderWidthMm = 20;
        spec.cellWidthMm = 20;
        ReportForm form = smallPageForm();
        form.bands = {
            bandOf(BandKind::ReportTitle, 10, {textAt(0, 0, 80, 5, QStringLiteral("Заголовок"))}),
            bandOf(BandKind::MasterData, 0, {}, QStringLiteral("rows")),
            crossTabBand(BandKind::ReportSummary, spec),
            bandOf(BandKind::ReportSummary, 5, {textAt(0, 0, 80, 5, QStringLiteral("Конец"))})};
        DataSources sources;
        sources.add(QStringLiteral("rows"), &data);
        const PreparedReport report = prepareReport(form, sources);
        // Page 1 takes the title and rows 1–5, and page 2 repeats the header for row 6. Page 3
        // carries columns D and E for all six rows, with the row headers repeated. All rows are
        // laid out down the page before the next columns start.
        const QStringList expected {
            "1: Заголовок", "1: |A|B|C", "1: 1|1|1|1", "1: 2|2|2|2", "1: 3|3|3|3", "1: 4|4|4|4",
            "1: 5|5|5|5",   "2: |A|B|C", "2: 6|6|6|6", "3: |D|E",    "3: 1|1|1",   "3: 2|2|2",
            "3: 3|3|3",     "3: 4|4|4",  "3: 5|5|5",   "3: 6|6|6",   "3: Конец"};
        QCOMPARE(tableLines(report), expected);
        // The cells are framed texts; the next band starts under the last row.
        const PreparedItem& end = report.pages[2].items.back();
        QCOMPARE(end.text, QStringLiteral("Конец"));
        // On page 3 the end text sits 10 mm plus seven 5 mm lines down (the header and six rows),
        // which is 45 mm.
        QCOMPARE(end.rectMm.y(), 10.0 + 7 * 5.0);
        // Item 1 on page 1 is the first table cell after the title, and its style's frame covers
        // every side.
        QCOMPARE(report.styles[size_t(report.pages[0].items[1].style)].frame.sides,
                 unsigned(FrameAll));
    }

    void crossTabWithoutValueOrHeadersIsRefused_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // A value made of only a space counts as no value.
        QTest::newRow("no value") << "DISTRICT"
                                  << " "
                                  << "В перекрестной таблице не задано значение";
        // A list holding one empty expression counts as having no row headers.
        QTest::newRow("no rows") << ""
                                 << "SUMMA"
                                 << "В перекрестной таблице не заданы строки или столбцы";
    }
    void crossTabWithoutValueOrHeadersIsRefused()
    {
        QFETCH(QString, rows);
        QFETCH(QString, value);
        QFETCH(QString, message);
        CrossTabSpec spec = byDistrictAndYear(Aggregate::Sum);
        spec.rowExpressions = QStringList {rows};
        spec.valueExpression = value;
        // Preparing must throw ReportError; reaching QFAIL means it returned normally.
        try {
            prepareSummary(spec, sums());
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), message);
        }
    }
};

TAVUN_TEST(CrossTabTest);
#include "CrossTabTest.moc"
