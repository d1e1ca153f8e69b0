// Forms prepared into pages: the bands' order and positions, page breaks, groups with their
// footers, totals, page numbers with the page count, host variables and an empty dataset.
#include "reporting/ReportError.h"
#include "reporting/ReportPreparer.h"
#include "support/TestRegistry.h"

#include "ReportFixtures.h"

#include <QTest>

using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// Title, page header, column header, a row per person, the total and the page footer with the
// page count, on a page that holds two rows on the first page and the rest on the second.
ReportForm listForm()
{
    // The small page is 100 by 60 mm, with content starting 10 mm in, as the positions in the
    // dumps show.
    ReportForm form = smallPageForm();
    // The page header is listed after the title but prints above it: placement follows the band
    // kind, not the position in this vector.
    form.bands = {
        bandOf(BandKind::ReportTitle, 8, {textAt(0, 0, 80, 8, QStringLiteral("Список людей"))}),
        bandOf(BandKind::PageHeader, 5,
               {textAt(0, 0, 80, 5, QStringLiteral("Заголовок страницы"))}),
        nameAndSumHeader(),
        nameAndSumRows(6, QStringLiteral("People")),
        bandOf(BandKind::ReportSummary, 6,
               {textAt(0, 0, 80, 6, QStringLiteral("Итого: [SUM(SUMMA)] из [COUNT()]"))}),
        bandOf(BandKind::PageFooter, 5,
               {textAt(0, 0, 80, 5, QStringLiteral("Стр. [PAGE] из [TOTALPAGES]"))}),
    };
    return form;
}

// Two levels of groups: a zone made of an expression, and the district.
ReportForm groupForm()
{
    ReportForm form = smallPageForm();
    // Made 120 mm tall so both zones, their footers and the summary fit on one page, with the 5 mm
    // page footer at 120 - 10 - 5 = 105.
    form.page.heightMm = 120;
    Band zone = bandOf(BandKind::GroupHeader, 5,
                       {textAt(0, 0, 80, 5, QStringLiteral("Зона [IIF(UCH < 3, 'А', 'Б')]"))});
    // The zone changes with the expression's value, not with a field. Districts 1 and 2 give the
    // first letter and district 3 the second, so one zone header covers two district groups.
    zone.condition = QStringLiteral("IIF(UCH < 3, 'А', 'Б')");
    Band district
        = bandOf(BandKind::GroupHeader, 5, {textAt(5, 0, 75, 5, QStringLiteral("Участок [UCH]"))});
    district.condition = QStringLiteral("UCH");
    // The two group footers pair with the headers in the same order, zone first. On output the
    // district's footer closes before the zone's.
    form.bands = {
        zone,
        district,
        bandOf(BandKind::MasterData, 5, {textAt(10, 0, 70, 5, QStringLiteral("[FIO]"))},
               QStringLiteral("people")),
        bandOf(BandKind::GroupFooter, 5,
               {textAt(0, 0, 80, 5, QStringLiteral("Зона итого: [SUM(SUMMA)]"))}),
        bandOf(BandKind::GroupFooter, 5,
               {textAt(5, 0, 75, 5,
                       QStringLiteral("Итого по участку: [SUM(SUMMA)], людей: [COUNT()]"))}),
        bandOf(BandKind::ReportSummary, 5,
               {textAt(0, 0, 80, 5, QStringLiteral("Всего: [SUM(SUMMA)]"))}),
        bandOf(BandKind::PageFooter, 5,
               {textAt(0, 0, 80, 5, QStringLiteral("На странице: [SUM(SUMMA)]"))}),
    };
    return form;
}

} // namespace

class PreparedPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsBreakOntoANewPageWithHeadersAndPageCount()
    {
        const MemoryReportData data = people();
        const PreparedReport report = prepareOver(QStringLiteral("people"), listForm(), data);
        // The first page runs from 10 to 50 mm, with the 5 mm footer at 45. Page header 10–15,
        // title 15–23, headings 23–28, then 6 mm rows at 28 and 34. A third row would end at 46,
        // past the footer's top, so it moves to page 2. That page repeats the page header and
        // headings but not the title.
        QCOMPARE(int(report.pages.size()), 2);
        QCOMPARE(report.pages[0].widthMm, 100.0);
        QCOMPARE(report.pages[0].heightMm, 60.0);
        // On page 2 the rows end at 38, and the 6 mm summary fits at 38–44 before the footer. The
        // total is 10 + 20 + 5 + 7 + 1 = 43 over 5 people, and each footer already reads the final
        // page count 2.
        const QStringList expected {
            "1: 10.0 10.0 Заголовок страницы",
            "1: 10.0 15.0 Список людей",
            "1: 10.0 23.0 ФИО",
            "1: 50.0 23.0 Сумма",
            "1: 10.0 28.0 Иванов",
            "1: 50.0 28.0 10",
            "1: 10.0 34.0 Петров",
            "1: 50.0 34.0 20",
            "1: 10.0 45.0 Стр. 1 из 2",
            "2: 10.0 10.0 Заголовок страницы",
            "2: 10.0 15.0 ФИО",
            "2: 50.0 15.0 Сумма",
            "2: 10.0 20.0 Сидоров",
            "2: 50.0 20.0 5",
            "2: 10.0 26.0 Кузнецов",
            "2: 50.0 26.0 7",
            "2: 10.0 32.0 Орлов",
            "2: 50.0 32.0 1",
            "2: 10.0 38.0 Итого: 43 из 5",
            "2: 10.0 45.0 Стр. 2 из 2",
        };
        QCOMPARE(dumpPages(report), expected);
    }

    // People grouped by district with their totals, then the vaccinations with their own column
    // header, which repeats on the next page and never the people's.
    void dataBandsRunOneAfterAnother()
    {
        // The local name hides the fixture function, so the fixture is called by its full name.
        const MemoryReportData people = tavun::reporting::test::people();
        MemoryReportData vaccines({QStringLiteral("NAME"), QStringLiteral("DOSE")});
        for (const char* name : {"БЦЖ", "АКДС", "Корь", "Гепатит"})
            vaccines.addRow({QString::fromUtf8(name), 1});
        ReportForm form = smallPageForm();
        Band district
            = bandOf(BandKind::GroupHeader, 5,
                     {textAt(0, 0, 80, 5, QStringLiteral("Участок [UCH]: [SUM(SUMMA)]"))});
        district.condition = QStringLiteral("UCH");
        // Each column header belongs to the data band that follows it. The first repeats on page 2
        // while people rows continue, the second on page 3 while vaccines continue. A group header
        // prints its group's total before the rows, e.g. 10 + 20 = 30 for district 1.
        form.bands = {
            bandOf(BandKind::ReportTitle, 5,
                   {textAt(0, 0, 80, 5, QStringLiteral("Всего [COUNT()]"))}),
            nameAndSumHeader(),
            district,
            nameAndSumRows(5, QStringLiteral("people")),
            bandOf(BandKind::GroupFooter, 5,
                   {textAt(0, 0, 80, 5, QStringLiteral("Итого [SUM(SUMMA)]"))}),
            bandOf(BandKind::ColumnHeader, 5, {textAt(0, 0, 80, 5, QStringLiteral("Прививка"))}),
            bandOf(BandKind::MasterData, 5, {textAt(0, 0, 80, 5, QStringLiteral("[LINE]. [NAME]"))},
                   QStringLiteral("vaccines")),
            bandOf(BandKind::ReportSummary, 5,
                   {textAt(0, 0, 80, 5, QStringLiteral("Людей: [COUNT()]"))}),
        };
        // The sources hold the addresses of the two local datasets, which stay alive through
        // prepareReport.
        DataSources sources;
        sources.add(QStringLiteral("people"), &people);
        sources.add(QStringLiteral("vaccines"), &vaccines);
        // With no page footer the rows run down to 50 mm: Сидоров and БЦЖ sit at 45–50, and the
        // next row starts a new page. [LINE] keeps numbering the vaccines 1 to 4 across the break.
        // The summary's COUNT() gives 5.
        const QStringList expected {
            "1: 10.0 10.0 Всего 5",    "1: 10.0 15.0 ФИО",
            "1: 50.0 15.0 Сумма",      "1: 10.0 20.0 Участок 1: 30",
            "1: 10.0 25.0 Иванов",     "1: 50.0 25.0 10",
            "1: 10.0 30.0 Петров",     "1: 50.0 30.0 20",
            "1: 10.0 35.0 Итого 30",   "1: 10.0 40.0 Участок 2: 12",
            "1: 10.0 45.0 Сидоров",    "1: 50.0 45.0 5",
            "2: 10.0 10.0 ФИО",        "2: 50.0 10.0 Сумма",
            "2: 10.0 15.0 Кузнецов",   "2: 50.0 15.0 7",
            "2: 10.0 20.0 Итого 12",   "2: 10.0 25.0 Участок 3: 1",
            "2: 10.0 30.0 Орлов",      "2: 50.0 30.0 1",
            "2: 10.0 35.0 Итого 1",    "2: 10.0 40.0 Прививка",
            "2: 10.0 45.0 1. БЦЖ",     "3: 10.0 10.0 Прививка",
            "3: 10.0 15.0 2. АКДС",    "3: 10.0 20.0 3. Корь",
            "3: 10.0 25.0 4. Гепатит", "3: 10.0 30.0 Людей: 5",
        };
        QCOMPARE(dumpPages(prepareReport(form, sources)), expected);
    }

    void landscapePagesSwapTheirSides()
    {
        const MemoryReportData data = people();
        ReportForm form = listForm();
        // Landscape swaps the 100 by 60 sides to 60 by 100.
        form.page.orientation = Orientation::Landscape;
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        QCOMPARE(report.pages[0].widthMm, 60.0);
        QCOMPARE(report.pages[0].heightMm, 100.0);
    }

    void groupsOpenAndCloseWithTheirTotals()
    {
        const MemoryReportData data = people();
        const PreparedReport report = prepareOver(QStringLiteral("people"), groupForm(), data);
        // Indents come from the objects' left offsets 0, 5 and 10 plus the 10 mm margin. District
        // 1 totals 10 + 20 = 30 over 2 people and district 2 totals 5 + 7 = 12; zone А adds them
        // to 42. The page footer sums all rows on the page: 43.
        const QStringList expected {
            "1: 10.0 10.0 Зона А",
            "1: 15.0 15.0 Участок 1",
            "1: 20.0 20.0 Иванов",
            "1: 20.0 25.0 Петров",
            "1: 15.0 30.0 Итого по участку: 30, людей: 2",
            "1: 15.0 35.0 Участок 2",
            "1: 20.0 40.0 Сидоров",
            "1: 20.0 45.0 Кузнецов",
            "1: 15.0 50.0 Итого по участку: 12, людей: 2",
            "1: 10.0 55.0 Зона итого: 42",
            "1: 10.0 60.0 Зона Б",
            "1: 15.0 65.0 Участок 3",
            "1: 20.0 70.0 Орлов",
            "1: 15.0 75.0 Итого по участку: 1, людей: 1",
            "1: 10.0 80.0 Зона итого: 1",
            "1: 10.0 85.0 Всего: 43",
            "1: 10.0 105.0 На странице: 43",
        };
        QCOMPARE(dumpPages(report), expected);
    }

    // The page count printed alone, printed in a stretching text, and read by expressions and a
    // form variable: every page gets the final count, wherever the band stands.
    void pageCountReachesEveryBand_data()
    {
        QTest::addColumn<int>("band"); // of listForm(): 1 the page header, 3 the rows
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QString>("variable"); // the expression of the form variable "Осталось"
        QTest::addColumn<QStringList>("expected");

        // Page 1 must print the count 2 even though page 2 does not exist yet when page 1 is laid
        // out.
        QTest::newRow("page header")
            << 1 << QStringLiteral("[PAGE]/[TOTALPAGES]") << false << QString()
            << QStringList {"1: 10.0 10.0 1/2", "2: 10.0 10.0 2/2"};
        // Tags are matched regardless of letter case and of blanks inside the brackets.
        QTest::newRow("any letter case, blanks")
            << 1 << QStringLiteral("всего [ totalpages ]") << false << QString()
            << QStringList {"1: 10.0 10.0 всего 2", "2: 10.0 10.0 всего 2"};
        QTest::newRow("rows") << 3 << QStringLiteral("[FIO] из [TOTALPAGES]") << false << QString()
                              << QStringList {
                                     "1: 10.0 28.0 Иванов из 2", "1: 10.0 34.0 Петров из 2",
                                     "2: 10.0 20.0 Сидоров из 2", "2: 10.0 26.0 Кузнецов из 2",
                                     "2: 10.0 32.0 Орлов из 2"};
        QTest::newRow("stretching rows")
            << 3 << QStringLiteral("[FIO] из [TOTALPAGES]") << true << QString()
            << QStringList {"1: 10.0 28.0 Иванов из 2", "1: 10.0 34.0 Петров из 2",
                            "2: 10.0 20.0 Сидоров из 2", "2: 10.0 26.0 Кузнецов из 2",
                            "2: 10.0 32.0 Орлов из 2"};
        // PAGE and TOTALPAGES can be read as values inside an expression; they are equal only on
        // the last page.
        QTest::newRow("read by an expression")
            << 1 << QStringLiteral("[IIF(PAGE = TOTALPAGES, 'последняя', 'еще')]") << false
            << QString() << QStringList {"1: 10.0 10.0 еще", "2: 10.0 10.0 последняя"};
        // The variable computes 2 - 1 = 1 on page 1 and 2 - 2 = 0 on page 2.
        QTest::newRow("read by a form variable")
            << 1 << QStringLiteral("осталось [Осталось]") << false
            << QStringLiteral("TOTALPAGES - PAGE")
            << QStringList {"1: 10.0 10.0 осталось 1", "2: 10.0 10.0 осталось 0"};
    }

    void pageCountReachesEveryBand()
    {
        QFETCH(int, band);
        QFETCH(QString, text);
        QFETCH(bool, stretch);
        QFETCH(QString, variable);
        QFETCH(QStringList, expected);
        const MemoryReportData data = people();
        ReportForm form = listForm();
        // The footer is cut down to the page number, so the count appears only in the band under
        // test.
        form.bands.back().objects[0].text = QStringLiteral("Стр. [PAGE]");
        form.bands[size_t(band)].objects[0].text = text;
        form.bands[size_t(band)].objects[0].stretch = stretch;
        // Stretch is set on the band as well as on the object, as in
        // stretchingBandGrowsWithItsText.
        form.bands[size_t(band)].stretch = stretch;
        if (!variable.isEmpty())
            form.variables = {{QStringLiteral("Осталось"), variable}};
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        QCOMPARE(int(report.pages.size()), 2);
        const QStringList dump = dumpPages(report);
        // Only the listed lines are required; when one is missing, the message shows the whole
        // dump joined by '|'.
        for (const QString& line : expected)
            QVERIFY2(dump.contains(line),
                     qPrintable(line + QStringLiteral(" in ") + dump.join(u'|')));
    }

    void pageFooterTotalsOnlyItsOwnRows()
    {
        const MemoryReportData data = people();
        ReportForm form = listForm();
        // Page 1 holds 10 + 20 = 30 and page 2 holds 5 + 7 + 1 = 13, so the footer's sum restarts
        // on each page rather than running on.
        form.bands.back().objects[0].text = QStringLiteral("[SUM(SUMMA)] на стр. [PAGE]");
        const QStringList dump = dumpPages(prepareOver(QStringLiteral("people"), form, data));
        QVERIFY(dump.contains("1: 10.0 45.0 30 на стр. 1"));
        QVERIFY(dump.contains("2: 10.0 45.0 13 на стр. 2"));
    }

    void emptyDatasetPrintsTitleHeadersAndZeroTotals()
    {
        const MemoryReportData empty(people().fieldNames());
        ReportForm form = groupForm();
        // Inserting at the front shifts the indices: back() is still the page footer, and the band
        // before it the summary.
        form.bands.insert(
            form.bands.begin(),
            bandOf(BandKind::ReportTitle, 5, {textAt(0, 0, 80, 5, QStringLiteral("Отчет"))}));
        form.bands.back().objects[0].text = QStringLiteral("[PAGE]/[TOTALPAGES]");
        form.bands[form.bands.size() - 2].objects[0].text
            = QStringLiteral("Всего: [COUNT()] / [SUM(SUMMA)]");
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, empty);
        // With no rows, no group header or footer prints. What remains is the title, the summary
        // with count and sum 0, and the footer 1/1 at 105 mm.
        const QStringList expected {
            "1: 10.0 10.0 Отчет",
            "1: 10.0 15.0 Всего: 0 / 0",
            "1: 10.0 105.0 1/1",
        };
        QCOMPARE(dumpPages(report), expected);
    }

    void hostVariablesAreAskedByExactName()
    {
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.bands = {
            bandOf(BandKind::ReportTitle, 5,
                   {textAt(0, 0, 80, 5, QStringLiteral("[Фамилия] [Имя] [Отчество], пол [Пол]"))}),
            bandOf(BandKind::ReportSummary, 5,
                   {textAt(0, 0, 80, 5, QStringLiteral("<[фамилия]>"))}),
        };
        QStringList asked;
        // The handler is asked by the name as written; std::nullopt means the name is unknown,
        // which prints as nothing. The static table is built once, on the first call.
        const VariableHandler card = [&](const QString& name) -> std::optional<QVariant> {
            asked << name;
            static const QHash<QString, QString> values {
                {QStringLiteral("Фамилия"), QStringLiteral("ИВАНОВ")},
                {QStringLiteral("Имя"), QStringLiteral("ИВАН")},
                {QStringLiteral("Отчество"), QStringLiteral("ИВАНОВИЧ")},
                {QStringLiteral("Пол"), QStringLiteral("М")}};
            if (!values.contains(name))
                return std::nullopt;
            return values.value(name);
        };
        const QStringList expected {"1: 10.0 10.0 ИВАНОВ ИВАН ИВАНОВИЧ, пол М", "1: 10.0 15.0 <>"};
        QCOMPARE(dumpPages(prepareOver(QStringLiteral("people"), form, data, card)), expected);
        // The lower-case name reached the handler unchanged and went unmatched, so names are not
        // folded to one case.
        QVERIFY(asked.contains(QStringLiteral("фамилия")));
    }

    void formVariablesAreExpressions()
    {
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.variables = {{QStringLiteral("Двойной"), QStringLiteral("SUM(SUMMA) * 2")},
                          {QStringLiteral("Петля"), QStringLiteral("Петля + 1")}};
        // A data band of height 0 with no objects prints nothing but still walks the rows. So
        // SUM(SUMMA) covers all 43, and the variable gives 86.
        form.bands = {
            bandOf(BandKind::MasterData, 0, {}, QStringLiteral("people")),
            bandOf(BandKind::ReportSummary, 5,
                   {textAt(0, 0, 80, 5, QStringLiteral("[Двойной]; [Петля]"))}),
        };
        // A variable that refers to itself reads as empty there instead of running for ever.
        QCOMPARE(dumpPages(prepareOver(QStringLiteral("people"), form, data)),
                 QStringList {"1: 10.0 10.0 86; 1"});
    }

    void stretchingBandGrowsWithItsText()
    {
        MemoryReportData data({QStringLiteral("NAME"), QStringLiteral("NOTE")});
        data.addRow({QStringLiteral("короткий"), QStringLiteral("да")});
        data.addRow({QStringLiteral("длинный"),
                     QStringLiteral("очень длинный текст примечания, "
                                    "который не поместится в одну строку")});
        data.addRow({QStringLiteral("третий"), QStringLiteral("нет")});
        ReportForm form = smallPageForm();
        form.page.heightMm = 200;
        Band rows = bandOf(BandKind::MasterData, 6,
                           {textAt(0, 0, 30, 6, QStringLiteral("[NAME]")),
                            textAt(30, 0, 20, 6, QStringLiteral("[NOTE]"))},
                           QStringLiteral("people"));
        rows.stretch = true;
        for (ReportObject& o : rows.objects) {
            o.stretch = true;
            o.style.wordWrap = true;
        }
        form.bands = {rows};
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        const std::vector<PreparedItem>& items = report.pages[0].items;
        // Three rows of two cells each, in row order, name before note.
        QCOMPARE(int(items.size()), 6);
        QCOMPARE(items[0].rectMm.height(), 6.0); // a short row keeps its height
        // The long row starts at 10 + 6 = 16, below the first row's unchanged 6 mm.
        QCOMPARE(items[2].rectMm.y(), 16.0);
        const double grown = items[3].rectMm.height();
        // The 20 mm wide note wraps onto several lines, so its row grows well past 6 mm.
        QVERIFY2(grown > 10.0, qPrintable(QString::number(grown)));
        QCOMPARE(items[2].rectMm.height(), grown); // both cells of the row grow alike
        // The third row is pushed down by the grown height.
        QCOMPARE(items[4].rectMm.y(), 16.0 + grown);
    }

    void bandTallerThanAPageIsCutNotRepeated()
    {
        MemoryReportData data({QStringLiteral("NOTE")});
        // Four hundred words in a 30 mm column are taller than one page can hold.
        data.addRow({QString(QStringLiteral("слово ")).repeated(400)});
        data.addRow({QStringLiteral("после")});
        ReportForm form = smallPageForm();
        Band rows = bandOf(BandKind::MasterData, 5, {textAt(0, 0, 30, 5, QStringLiteral("[NOTE]"))},
                           QStringLiteral("people"));
        rows.stretch = true;
        rows.objects[0].stretch = true;
        rows.objects[0].style.wordWrap = true;
        form.bands = {rows};
        const PreparedReport report = prepareOver(QStringLiteral("people"), form, data);
        // The tall band is cut at the first page's end and does not continue on page 2, which
        // opens with the next row.
        QCOMPARE(int(report.pages.size()), 2);
        QCOMPARE(report.pages[1].items[0].text, QStringLiteral("после"));
    }

    void errorsOfTheFormAreReported_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each message names the faulty dataset or text; in the bracket case no ']' follows the
        // expression.
        QTest::newRow("missing dataset") << "nosuch"
                                         << "[FIO]"
                                         << "Набор данных «nosuch» не найден";
        QTest::newRow("bad expression") << "people"
                                        << "[FIO +]"
                                        << "Ошибка в выражении «FIO +»: выражение не закончено";
        QTest::newRow("unclosed bracket") << "people"
                                          << "Итого [SUM(SUMMA)"
                                          << "Не закрыта скобка «[» в тексте «Итого [SUM(SUMMA)»";
    }
    void errorsOfTheFormAreReported()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.bands = {bandOf(BandKind::MasterData, 5, {textAt(0, 0, 30, 5, text)}, dataset)};
        // prepareOver must throw ReportError; reaching QFAIL means it returned normally.
        try {
            prepareOver(QStringLiteral("people"), form, data);
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void checkMarksShowTheirCondition()
    {
        const MemoryReportData data = people();
        ReportForm form = smallPageForm();
        form.page.heightMm = 200;
        // For a check mark the text is a condition, not printed text.
        ReportObject check = textAt(0, 0, 5, 5, QStringLiteral("SUMMA > 6"));
        check.kind = ObjectKind::CheckMark;
        form.bands = {bandOf(BandKind::MasterData, 5, {check}, QStringLiteral("people"))};
        QStringList marks;
        for (const QString& line : dumpPages(prepareOver(QStringLiteral("people"), form, data)))
            marks << line.section(QLatin1Char(' '), 3);
        // SUMMA is 10, 20, 5, 7 and 1, so SUMMA > 6 gives 1, 1, 0, 1, 0. The 200 mm page keeps all
        // five rows on one page.
        QCOMPARE(marks, (QStringList {"check:1", "check:1", "check:0", "check:1", "check:0"}));
    }
};

TAVUN_TEST(PreparedPagesTest);
#include "PreparedPagesTest.moc"
