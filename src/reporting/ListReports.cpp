/*
 * Builds report forms for list printouts from grid columns. It offers three paper and style
 * presets, a sizing pass that measures columns against a dataset and splits them into runs that
 * fit the page, and three form builders. Each builder takes its preset, turns the page to the
 * requested orientation and works out column widths in millimetres. It then stacks bands whose
 * cells come from the shared cells() helper, laid left to right along those widths. Cell texts are
 * bracketed field references built by fieldReference, and summaries become aggregate expressions
 * in footer bands. fitToPaper fills in each column's widthMm, which makes the builders use paper
 * widths instead of screen widths.
 */
#include "reporting/ListReports.h"

#include "reporting/ReportData.h"
#include "reporting/TextLayout.h"
#include "reporting/Values.h"

#include <QRegularExpression>

#include <numeric>

namespace tavun::reporting {

namespace {

// Millimetres per screen pixel at 96 pixels per inch; a 100 px grid column becomes about 26.5 mm.
constexpr double kMmPerPx = 25.4 / 96.0;
// Points per pixel at 96 dpi, so 13 px text is 9.75 pt.
constexpr double kPtPerPx = 72.0 / 96.0;

// Every preset and builder style comes from here; vertical alignment is always centred, and the
// font's other flags keep Style's defaults.
Style textStyle(const QString& family, double sizePt, bool bold, QColor text, QColor fill,
                unsigned frame, HAlign align = HAlign::Left)
{
    Style s;
    s.font.family = family;
    s.font.sizePt = sizePt;
    s.font.bold = bold;
    s.textColor = text;
    s.fillColor = fill;
    s.frame.sides = frame;
    s.hAlign = align;
    s.vAlign = VAlign::Center;
    return s;
}

ReportObject text(const QRectF& rect, const QString& content, const Style& style,
                  bool stretch = false)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rectMm = rect;
    o.text = content;
    o.style = style;
    o.stretch = stretch;
    return o;
}

Band band(BandKind kind, double height, std::vector<ReportObject> objects = {})
{
    Band b;
    b.kind = kind;
    b.heightMm = height;
    b.objects = std::move(objects);
    return b;
}

// Column widths in millimetres from weights, shrunk to the printable width when wider.
std::vector<double> fitWidths(std::vector<double> widths, double available, bool stretchToFit)
{
    // The weights are summed: 60 and 90 give 150, and with 100 mm available both shrink by 100/150
    // to 40 and 60 mm. With stretchToFit the same scaling also widens a narrower set to exactly
    // the available width.
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // An empty or all-zero list comes back unchanged, which also keeps the division below off
    // zero.
    if (total <= 0.0)
        return widths;
    if (total > available || stretchToFit) {
        for (double& w : widths)
            w = w * available / total;
    }
    return widths;
}

bool sizedForPaper(const std::vector<ListColumn>& columns)
{
    // True only when every column has a paper width; a single column at 0 sends the whole list
    // back to screen widths, and an empty list counts as unsized.
    return !columns.empty() && std::all_of(columns.begin(), columns.end(), [](const ListColumn& c) {
        return c.widthMm > 0.0;
    });
}

// The columns' widths on a page `available` wide: as sized for paper, or else the screen
// widths, shrunk to the page when wider.
std::vector<double> paperWidths(const std::vector<ListColumn>& columns, double available)
{
    std::vector<double> widths;
    const bool sized = sizedForPaper(columns);
    for (const ListColumn& c : columns)
        widths.push_back(sized ? c.widthMm : std::max(1, c.widthPx) * kMmPerPx);
    // Paper widths come back unscaled even when their sum exceeds the page; screen widths are only
    // ever shrunk, never widened.
    return sized ? widths : fitWidths(widths, available, false);
}

// A row where a column wraps its texts grows as a whole, its cells framed to the same height.
bool anyWraps(const std::vector<ListColumn>& columns)
{
    return std::any_of(columns.begin(), columns.end(), [](const ListColumn& c) { return c.wrap; });
}

PageSetup turned(PageSetup page, Orientation orientation)
{
    page.orientation = orientation;
    return page;
}

double printableWidth(const PageSetup& page)
{
    // The oriented page width less both side margins, e.g. 210 mm with 10 mm margins leaves 190
    // mm.
    return page.pageWidthMm() - page.leftMm - page.rightMm;
}

// A value's cell: its text, wrapped within the column where the column is too narrow for it.
Style cellStyle(const ListPaper& paper, const ListColumn& column)
{
    // Only alignment and wrapping come from the column; font, colours and frame stay the preset's.
    Style s = paper.cell;
    s.hAlign = column.align;
    s.wordWrap = column.wrap;
    return s;
}

Style headingStyle(const ListPaper& paper, const ListColumn& column)
{
    Style s = paper.heading;
    s.hAlign = column.align;
    return s;
}

// A check mark's column is never narrower than this.
constexpr double kCheckMarkMm = 6.0;
// Room for the frame lines and for a printer's font drawing a little wider than measured.
constexpr double kFrameSlackMm = 0.8;

// COUNT takes no field, and None gives an empty text, so that column's footer cell carries no
// expression.
QString summaryExpression(Summary summary, const QString& field)
{
    switch (summary) {
    case Summary::None:
        return {};
    case Summary::Sum:
        return QStringLiteral("[SUM(%1)]").arg(fieldReference(field));
    case Summary::Count:
        return QStringLiteral("[COUNT()]");
    case Summary::Avg:
        return QStringLiteral("[AVG(%1)]").arg(fieldReference(field));
    case Summary::Min:
        return QStringLiteral("[MIN(%1)]").arg(fieldReference(field));
    case Summary::Max:
        return QStringLiteral("[MAX(%1)]").arg(fieldReference(field));
    }
    return {};
}

// A text that prints a field's value.
QString fieldText(const QString& field)
{
    // A field named Qty becomes ["Qty"], the bracketed form that the builders put into cell texts.
    return QLatin1Char('[') + fieldReference(field) + QLatin1Char(']');
}

// A row of cells, one per column, from a function that gives each cell's object.
template<typename MakeCell>
std::vector<ReportObject> cells(const std::vector<ListColumn>& columns,
                                const std::vector<double>& widths, double height, MakeCell make)
{
    std::vector<ReportObject> objects;
    // Cells sit side by side from x = 0, so widths 30 and 40 put the second cell at 30 mm; widths
    // needs at least one entry per column.
    double x = 0.0;
    for (size_t i = 0; i < columns.size(); ++i) {
        objects.push_back(make(columns[i], QRectF(x, 0.0, widths[i], height)));
        x += widths[i];
    }
    return objects;
}

} // namespace

QString fieldReference(const QString& field)
{
    // Each double quote is doubled and the whole name quoted, so a"b becomes "a""b" and stays a
    // single quoted name.
    QString name = field;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

ListPaper gridListPaper()
{
    // The grid's 13 px screen text size, converted to points.
    const double bodyPt = 13 * kPtPerPx;
    Style heading = textStyle(QStringLiteral("Arial"), bodyPt, true, Qt::white, QColor(0, 0, 128),
                              FrameAll);
    heading.wordWrap = true;
    // A4 portrait with no margins; headings wrap so that a long caption can grow the stretching
    // header band.
    return {PageSetup {210.0, 297.0, Orientation::Portrait, 0.0, 0.0, 0.0, 0.0}, heading,
            textStyle(QStringLiteral("Arial"), bodyPt, false, Qt::black, Qt::white, FrameAll)};
}

ListPaper tablePaper()
{
    Style heading = textStyle(QStringLiteral("Arial"), 10.0, true, Qt::black, QColor(), FrameAll,
                              HAlign::Center);
    heading.wordWrap = true;
    Style cell = textStyle(QStringLiteral("Arial"), 10.0, false, Qt::black, QColor(), FrameAll);
    cell.wordWrap = true;
    // Both heading and cell wrap in this preset, and tableForm makes every cell stretch.
    return {PageSetup {210.0, 297.0, Orientation::Portrait, 10.0, 10.0, 10.0, 10.0}, heading,
            cell};
}

ListPaper gridPrintPaper()
{
    Style heading = textStyle(QStringLiteral("Arial"), 9.0, false, Qt::yellow, QColor(0, 128, 128),
                              FrameAll);
    heading.wordWrap = true;
    // US Letter in millimetres with half-inch margins.
    return {PageSetup {215.9, 279.4, Orientation::Portrait, 12.7, 12.7, 12.7, 12.7}, heading,
            textStyle(QStringLiteral("Arial"), 9.0, false, Qt::black, QColor(), FrameAll)};
}

ListParts fitToPaper(const std::vector<ListColumn>& columns, const ReportData& data,
                     const ListPaper& paper)
{
    // Captions and values print in different styles, so each is measured with its own meter.
    TextWidthMeter headings(paper.heading);
    TextWidthMeter cells(paper.cell);
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    std::vector<ListColumn> sized = columns;
    double total = 0.0;
    for (ListColumn& c : sized) {
        // A check-box column starts at the check mark's minimum width and skips value measuring,
        // since its values print as a mark.
        double width = c.checkBox ? kCheckMarkMm : 0.0;
        // Captions are measured word by word: a caption may wrap between words, so the column
        // needs only its widest word.
        for (const QString& word : c.caption.split(spaces, Qt::SkipEmptyParts))
            width = std::max(width, headings.widthMm(word));
        const int field = data.fieldIndex(c.field);
        // A field missing from the data (index -1) is sized by its caption alone; otherwise every
        // row is scanned, and a multi-line value counts by its widest line.
        for (int row = 0; field >= 0 && !c.checkBox && row < data.rowCount(); ++row)
            for (const QString& line : displayText(data.value(row, field)).split(QLatin1Char('\n')))
                width = std::max(width, cells.widthMm(line));
        // A widest text of 20 mm gives a 20.8 mm column.
        c.widthMm = width + kFrameSlackMm;
        total += c.widthMm;
    }

    ListParts out;
    // Landscape is chosen as soon as the summed widths exceed the portrait printable width.
    if (total > printableWidth(paper.page))
        out.orientation = Orientation::Landscape;
    // Runs are split against the width of the orientation just chosen.
    const double available = printableWidth(turned(paper.page, out.orientation));
    double used = 0.0;
    for (ListColumn& c : sized) {
        // A column wider than the page is cut down to it and set to wrap, so its longest values go
        // on in further lines.
        if (c.widthMm > available) {
            c.widthMm = available;
            c.wrap = true;
        }
        // A run starts at the first column and wherever adding the next would overflow; the 1e-9
        // slack stops a run that fills the width exactly from splitting on rounding. With 190 mm
        // available, columns of 100, 80 and 20 mm give runs [100, 80] and [20].
        if (out.parts.empty() || used + c.widthMm > available + 1e-9) {
            out.parts.emplace_back();
            used = 0.0;
        }
        out.parts.back().push_back(c);
        used += c.widthMm;
    }
    return out;
}

ReportForm gridListForm(const std::vector<ListColumn>& columns, const QString& dataset,
                        Orientation orientation)
{
    const ListPaper paper = gridListPaper();
    ReportForm form;
    form.page = turned(paper.page, orientation);
    const double bodyPt = paper.cell.font.sizePt;
    const double width = form.page.pageWidthMm();
    // Widths are fitted to the full page width, since this preset has zero margins.
    const std::vector<double> widths = paperWidths(columns, width);

    const Style title
        = textStyle(QStringLiteral("Arial"), 16 * kPtPerPx, true, Qt::black, Qt::white, FrameNone);
    const Style pageText
        = textStyle(QStringLiteral("Arial"), bodyPt, false, Qt::black, Qt::white, FrameNone);
    // The title, page header and page footer are each one empty text box across the page.
    form.bands.push_back(band(BandKind::ReportTitle, 8.0, {text({0, 0, width, 8.0}, {}, title)}));
    form.bands.push_back(band(BandKind::PageHeader, 5.0, {text({0, 0, width, 5.0}, {}, pageText)}));

    // Headings are stretching objects in a stretching band, so a wrapped caption can make the
    // header taller.
    Band header = band(BandKind::ColumnHeader, 6.0,
                       cells(columns, widths, 6.0, [&](const ListColumn& c, const QRectF& r) {
                           return text(r, c.caption, headingStyle(paper, c), true);
                       }));
    header.stretch = true;
    form.bands.push_back(header);

    Band data = band(BandKind::MasterData, 5.0,
                     cells(columns, widths, 5.0, [&](const ListColumn& c, const QRectF& r) {
                         // Cells and band stretch only when some column wraps, so all cells of a
                         // row then grow to one height.
                         return text(r, fieldText(c.field), cellStyle(paper, c), anyWraps(columns));
                     }));
    data.dataset = dataset;
    data.stretch = anyWraps(columns);
    form.bands.push_back(data);
    form.bands.push_back(band(BandKind::PageFooter, 5.0, {text({0, 0, width, 5.0}, {}, pageText)}));
    return form;
}

ReportForm tableForm(const QString& title, const std::vector<ListColumn>& columns,
                     const ReportData& data, const QString& dataset, Orientation orientation)
{
    const ListPaper paper = tablePaper();
    ReportForm form;
    form.page = turned(paper.page, orientation);
    const double width = printableWidth(form.page);

    std::vector<double> weights;
    if (sizedForPaper(columns)) {
        for (const ListColumn& c : columns)
            weights.push_back(c.widthMm);
    } else {
        // Each column's share of the page follows its longest text among the first rows.
        constexpr int kSampleRows = 500;
        for (const ListColumn& c : columns) {
            const int field = data.fieldIndex(c.field);
            qsizetype longest = c.caption.size();
            // Only the first 500 rows are sampled, and lengths are character counts, not measured
            // widths.
            for (int row = 0; field >= 0 && row < std::min(kSampleRows, data.rowCount()); ++row)
                longest = std::max(longest, displayText(data.value(row, field)).size());
            // Weights are clamped to 3..60 characters: a 2-letter column still gets 3 shares, a
            // 200-character text no more than 60.
            weights.push_back(double(std::clamp<qsizetype>(longest, 3, 60)));
        }
    }
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    // Columns sized for paper only widen to fill it: a run that is the rest of a wide list
    // keeps its widths.
    const std::vector<double> widths
        = fitWidths(weights, width, !sizedForPaper(columns) || total < width);

    const Style titleStyle = textStyle(QStringLiteral("Arial"), 12.0, true, Qt::black, QColor(),
                                       FrameNone, HAlign::Center);
    form.bands.push_back(
        band(BandKind::ReportTitle, 10.0, {text({0, 0, width, 8.0}, title, titleStyle)}));
    Band header = band(BandKind::ColumnHeader, 6.0,
                       cells(columns, widths, 6.0, [&](const ListColumn& c, const QRectF& r) {
                           return text(r, c.caption, paper.heading, true);
                       }));
    header.stretch = true;
    form.bands.push_back(header);
    Band rows = band(BandKind::MasterData, 5.0,
                     cells(columns, widths, 5.0, [&](const ListColumn& c, const QRectF& r) {
                         Style s = paper.cell;
                         s.hAlign = c.align;
                         ReportObject cell = text(r, fieldText(c.field), s, true);
                         // A check-box cell becomes a check mark whose text is the bare field
                         // reference, without brackets.
                         if (c.checkBox) {
                             cell.kind = ObjectKind::CheckMark;
                             cell.text = fieldReference(c.field);
                         }
                         return cell;
                     }));
    rows.dataset = dataset;
    rows.stretch = true;
    form.bands.push_back(rows);
    return form;
}

ReportForm gridPrintForm(const std::vector<ListColumn>& columns,
                         const std::vector<ListColumn>& groupColumns, const QString& dataset,
                         const QString& title, Orientation orientation)
{
    const ListPaper paper = gridPrintPaper();
    ReportForm form;
    form.page = turned(paper.page, orientation);
    const double width = printableWidth(form.page);
    const std::vector<double> widths = paperWidths(columns, width);
    const QString grid = QStringLiteral("Arial");
    // Summary bands are added only when at least one column has a summary.
    const bool summaries = std::any_of(columns.begin(), columns.end(), [](const ListColumn& c) {
        return c.summary != Summary::None;
    });
    // Each summary row has one bold, light-grey cell per column; columns without a summary get an
    // empty cell.
    auto summaryRow = [&](BandKind kind) {
        return band(kind, 5.0,
                    cells(columns, widths, 5.0, [&](const ListColumn& c, const QRectF& r) {
                        return text(r, summaryExpression(c.summary, c.field),
                                    textStyle(grid, 9.0, true, Qt::black, QColor(224, 224, 224),
                                              FrameAll, c.align));
                    }));
    };

    // Empty 6.35 mm page header and footer bands reserve a quarter inch at the top and bottom of
    // each page.
    form.bands.push_back(band(BandKind::PageHeader, 6.35));
    const Style titleStyle = textStyle(QStringLiteral("Times New Roman"), 14.0, true, Qt::black,
                                       QColor(), FrameNone, HAlign::Center);
    form.bands.push_back(
        band(BandKind::ReportTitle, 10.0, {text({0, 0, width, 8.0}, title, titleStyle)}));
    Band header = band(BandKind::ColumnHeader, 6.0,
                       cells(columns, widths, 6.0, [&](const ListColumn& c, const QRectF& r) {
                           return text(r, c.caption, headingStyle(paper, c), true);
                       }));
    header.stretch = true;
    form.bands.push_back(header);

    const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
    for (size_t level = 0; level < groupColumns.size(); ++level) {
        const ListColumn& g = groupColumns[level];
        // Each nesting level indents its group header by 4 mm, at most half the table width, so
        // level index 2 starts 8 mm in.
        const double indent = std::min(4.0 * double(level), tableWidth / 2);
        Band groupHeader
            = band(BandKind::GroupHeader, 5.0,
                   {text({indent, 0, tableWidth - indent, 5.0},
                         g.caption + QStringLiteral(" : ") + fieldText(g.field),
                         textStyle(grid, 9.0, true, Qt::black, QColor(240, 240, 240), FrameAll))});
        // The condition is the field reference without brackets, while the header text uses the
        // bracketed form.
        groupHeader.condition = fieldReference(g.field);
        form.bands.push_back(groupHeader);
    }

    Band rows = band(BandKind::MasterData, 5.0,
                     cells(columns, widths, 5.0, [&](const ListColumn& c, const QRectF& r) {
                         ReportObject cell
                             = text(r, fieldText(c.field), cellStyle(paper, c), anyWraps(columns));
                         if (c.checkBox) {
                             cell.kind = ObjectKind::CheckMark;
                             cell.text = fieldReference(c.field);
                         }
                         return cell;
                     }));
    rows.dataset = dataset;
    rows.stretch = anyWraps(columns);
    form.bands.push_back(rows);
    if (summaries) {
        // One identical group footer per grouping level, followed by the report summary.
        for (size_t level = 0; level < groupColumns.size(); ++level)
            form.bands.push_back(summaryRow(BandKind::GroupFooter));
        form.bands.push_back(summaryRow(BandKind::ReportSummary));
    }
    form.bands.push_back(band(BandKind::PageFooter, 6.35));
    return form;
}

} // namespace tavun::reporting
