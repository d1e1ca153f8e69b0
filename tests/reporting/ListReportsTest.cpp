// Reports generated in code: the list from a plain grid, the table printout of a dataset and
// the printout of a grouping grid.
#include "reporting/ListReports.h"
#include "reporting/ReportPreparer.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QTest>

using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// The three columns most tests use. Widths are in screen pixels (see the 200 * 25.4 / 96 check
// below). The name column counts its rows and the sum column adds them up. The fifth member is
// false here; the column added in the grouping test sets it true and prints as check marks.
std::vector<ListColumn> columns()
{
    return {
        {QStringLiteral("Фамилия"), QStringLiteral("FIO"), 200, HAlign::Left, false,
         Summary::Count},
        {QStringLiteral("Участок"), QStringLiteral("UCH"), 60, HAlign::Center, false,
         Summary::None},
        {QStringLiteral("Сумма"), QStringLiteral("SUMMA"), 80, HAlign::Right, false, Summary::Sum}};
}

// The texts of the page's items in one band row, left to right, at a given top.
QStringList rowAt(const PreparedPage& page, double top)
{
    // Tops are matched within 0.01 mm because positions come from pixel-to-millimetre arithmetic,
    // where exact double equality could miss. Only text items count, so check marks and other
    // kinds are left out. The texts keep the order of page.items.
    QStringList texts;
    for (const PreparedItem& item : page.items) {
        if (qAbs(item.rectMm.y() - top) < 0.01 && item.kind == ObjectKind::Text)
            texts << item.text;
    }
    return texts;
}

} // namespace

class ListReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridListHasAColumnPerGivenColumnAndEveryRow()
    {
        MemoryReportData data(people().fieldNames());
        // 120 rows are enough to overflow one A4 page. The district cycles through 0 to 3 and the
        // sum equals the row number.
        for (int i = 1; i <= 120; ++i)
            data.addRow({QStringLiteral("Человек %1").arg(i), QVariant(), i % 4, i});
        const ReportForm form = gridListForm(columns(), QStringLiteral("grid"));
        // A4 with no margins, so the tops checked below are measured from the paper's edge.
        QCOMPARE(form.page, (PageSetup {210, 297, Orientation::Portrait, 0, 0, 0, 0}));
        const PreparedReport report = prepareOver(QStringLiteral("grid"), form, data);
        QVERIFY(report.pages.size() > 1);

        QStringList names;
        for (const PreparedPage& page : report.pages) {
            for (const PreparedItem& item : page.items) {
                if (item.text.startsWith(QStringLiteral("Человек")))
                    names << item.text;
            }
            // The headings start every page below the page header, and the title on the first.
            const double top = &page == &report.pages.front() ? 13.0 : 5.0;
            QCOMPARE(rowAt(page, top), (QStringList {"Фамилия", "Участок", "Сумма"}));
        }
        // Each row is printed exactly once, in data order, across all pages.
        QCOMPARE(names.size(), 120);
        QCOMPARE(names.first(), QStringLiteral("Человек 1"));
        QCOMPARE(names.last(), QStringLiteral("Человек 120"));
    }

    void gridListLooksAsTheListPrinterSays()
    {
        const ReportForm form = gridListForm(columns(), QStringLiteral("grid"));
        const Band* title = form.band(BandKind::ReportTitle);
        QVERIFY(title);
        // No title was passed, so the title object stays empty but keeps its 12 pt bold Arial font
        // and no frame.
        QCOMPARE(title->objects[0].text, QString());
        QCOMPARE(title->objects[0].style.font,
                 (ReportFont {QStringLiteral("Arial"), 12.0, true, false, false}));
        QCOMPARE(title->objects[0].style.frame.sides, unsigned(FrameNone));
        const Band* header = form.band(BandKind::ColumnHeader);
        const Style& heading = header->objects[0].style;
        QCOMPARE(heading.textColor, QColor(Qt::white));
        QCOMPARE(heading.fillColor, QColor(0, 0, 128));
        QVERIFY(heading.font.bold);
        // At 96 pixels to the inch, 13 px is 13 * 72 / 96 = 9.75 pt.
        QCOMPARE(heading.font.sizePt, 9.75); // 13 pixels
        QCOMPARE(heading.frame.sides, unsigned(FrameAll));
        const Band* rows = form.band(BandKind::MasterData);
        QCOMPARE(rows->objects[0].style.fillColor, QColor(Qt::white));
        QCOMPARE(rows->objects[0].style.frame.sides, unsigned(FrameAll));
        QCOMPARE(rows->objects[2].style.hAlign, HAlign::Right);
        // Screen widths in millimetres at 96 pixels to the inch.
        QCOMPARE(rows->objects[0].rectMm.width(), 200 * 25.4 / 96);
        // 200 px is about 52.92 mm; the second column begins exactly where the first ends, with no
        // gap.
        QCOMPARE(rows->objects[1].rectMm.left(), 200 * 25.4 / 96);
    }

    void gridListNarrowsColumnsWiderThanThePage()
    {
        // Six 300-pixel columns come to 1800 px, about 476 mm, far wider than the 210 mm page.
        std::vector<ListColumn> wide(
            6, ListColumn {QStringLiteral("Поле"), QStringLiteral("FIO"), 300});
        const ReportForm form = gridListForm(wide, QStringLiteral("grid"));
        const ReportObject& last = form.band(BandKind::MasterData)->objects.back();
        // The columns are scaled down so the last one ends at the page's right edge. Rounding to
        // thousandths avoids comparing doubles exactly.
        QCOMPARE(qRound(last.rectMm.right() * 1000), 210 * 1000);
    }

    void tablePrintoutHasTheTitleAndFramedColumns()
    {
        const MemoryReportData data = people();
        const ReportForm form = tableForm(QStringLiteral("Возрастные группы"), columns(), data,
                                          QStringLiteral("grid"));
        const PreparedReport report = prepareOver(QStringLiteral("grid"), form, data);
        // The five people fit on a single page.
        QCOMPARE(report.pages.size(), size_t(1));
        const PreparedPage& page = report.pages[0];
        QCOMPARE(page.widthMm, 210.0);
        QCOMPARE(page.heightMm, 297.0);
        // The title sits at 10 mm and the column headings at 20 mm.
        QCOMPARE(rowAt(page, 10.0), QStringList {"Возрастные группы"});
        QCOMPARE(rowAt(page, 20.0), (QStringList {"Фамилия", "Участок", "Сумма"}));
        QStringList firstRow;
        for (const PreparedItem& item : page.items) {
            if (item.text == QStringLiteral("Иванов"))
                firstRow = rowAt(page, item.rectMm.y());
            // Every item from the headings down is framed on all sides. An item's style is an
            // index into the report's shared style list.
            if (item.rectMm.y() >= 20.0)
                QCOMPARE(report.styles[size_t(item.style)].frame.sides, unsigned(FrameAll));
        }
        QCOMPARE(firstRow, (QStringList {"Иванов", "1", "10"}));
        double right = 0;
        for (const PreparedItem& item : page.items)
            right = std::max(right, item.rectMm.right());
        QCOMPARE(qRound(right * 1000), 200 * 1000); // the columns fill the printable width
    }

    void gridPrintoutGroupsWithFootersOnLetterPaper()
    {
        const MemoryReportData data = people();
        std::vector<ListColumn> shown = columns();
        // This column's fifth member is true, so it prints as check:1 or check:0 in the dump
        // below.
        shown.push_back(
            {QStringLiteral("Привит"), QStringLiteral("PRIV"), 40, HAlign::Center, true});
        // Groups by the district column only.
        const ReportForm form = gridPrintForm(shown, {columns()[1]}, QStringLiteral("grid"));
        // US Letter, 8.5 by 11 inches, with half-inch margins. The page header and footer are each
        // a quarter inch (6.35 mm).
        QCOMPARE(form.page,
                 (PageSetup {215.9, 279.4, Orientation::Portrait, 12.7, 12.7, 12.7, 12.7}));
        QCOMPARE(form.band(BandKind::PageHeader)->heightMm, 6.35);
        QCOMPARE(form.band(BandKind::PageFooter)->heightMm, 6.35);
        const ReportObject& title = form.band(BandKind::ReportTitle)->objects[0];
        QCOMPARE(title.text, QStringLiteral("Список"));
        QCOMPARE(title.style.font.family, QStringLiteral("Times New Roman"));
        QVERIFY(title.style.font.bold);

        QStringList lines;
        for (const QString& line : dumpPages(prepareOver(QStringLiteral("grid"), form, data)))
            lines << line.section(QLatin1Char(' '), 3);
        // Each district opens with its heading, then its rows, then a footer with the row count
        // under the name column and the sum under the sum column (2 and 30 for district 1). The
        // last two values are the grand count 5 and sum 43.
        const QStringList expected {
            "Список",  "Фамилия", "Участок", "Сумма",       "Привит",      "Участок : 1",
            "Иванов",  "1",       "10",      "check:1",     "Петров",      "1",
            "20",      "check:1", "2",       "30",          "Участок : 2", "Сидоров",
            "2",       "5",       "check:0", "Кузнецов",    "2",           "7",
            "check:1", "2",       "12",      "Участок : 3", "Орлов",       "3",
            "1",       "check:0", "1",       "1",           "5",           "43",
        };
        QCOMPARE(lines, expected);
    }
};

TAVUN_TEST(ListReportsTest);
#include "ListReportsTest.moc"
