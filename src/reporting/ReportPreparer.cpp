/*
 * Lays a report form out into prepared pages. Preparer first compiles each band's texts,
 * conditions, styles, pictures, cross-tabs and charts, then groups each master data band with its
 * column headers, group headers and group footers into a section. run() prints the title, then
 * each section's rows with group headers and footers, then the summary; it places bands downward
 * from m_y and starts a new page when a band does not fit. Preparer is also the expression
 * context: expressions read the dataset, row and aggregate scope that the printing steps set
 * before each band. prepareReport picks one pass, one pass with the page count filled in
 * afterwards, or two passes, depending on how [TOTALPAGES] is used.
 */
#include "reporting/ReportPreparer.h"

#include "reporting/ChartData.h"
#include "reporting/CrossTab.h"
#include "reporting/Expression.h"
#include "reporting/ReportData.h"
#include "reporting/ReportError.h"
#include "reporting/TextLayout.h"
#include "reporting/Values.h"

#include <QSet>

#include <memory>

#include <unordered_map>

namespace tavun::reporting {

void DataSources::add(const QString& name, const ReportData* data)
{
    // Names are stored lowercased, so lookup ignores case; adding a name again replaces the
    // earlier source.
    m_sources[name.toLower()] = data;
}

const ReportData* DataSources::find(const QString& name) const
{
    // An empty name picks the only source when exactly one is registered; with none or several it
    // finds nothing.
    if (name.isEmpty())
        return m_sources.size() == 1 ? m_sources.begin()->second : nullptr;
    const auto it = m_sources.find(name.toLower());
    return it == m_sources.end() ? nullptr : it->second;
}

namespace {

// Compared case-insensitively, both as a variable name and when searching raw texts.
const QString kTotalPages = QStringLiteral("TOTALPAGES");
// Printed for [TOTALPAGES] while the pages are laid out in one pass, replaced by the count at the
// end; a character that no text of a report holds.
const QString kTotalPagesStandIn = QString(QChar(0xFDD0));

// How the page count reaches the pages.
enum class TotalPagesUse {
    None, // nothing reads it
    PrintedOnly, // printed as a whole [TOTALPAGES] in texts that do not stretch: it cannot change
                 // the layout, so one pass prints a stand-in and the count is filled in after
    Read, // read by expressions that may change the layout: a second pass with the count
};

// An object compiled once: its text or condition, and its style's index in the report.
struct CompiledObject
{
    const ReportObject* object = nullptr;
    TextTemplate text;
    Expression condition;
    // Index returned by addStyle; for a cross-tab it is replaced by the body cell style.
    int style = 0;
    int headerStyle = 0; // the headers of a cross-tab
    // Index into the report's pictures; -1 for every other kind.
    int picture = -1;
    bool printsTotalPages = false; // its text holds [TOTALPAGES]
    std::shared_ptr<const CrossTab> crossTab;
    std::shared_ptr<const ChartData> chart;
};

struct CompiledBand
{
    // Points into the form, so the form must outlive the Preparer.
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    // Left as a default Expression when the group condition is blank.
    Expression condition; // group header
};

// A master data band with the bands that belong to it.
struct Section
{
    // Points into m_bands, which must not grow after buildSections has run.
    const CompiledBand* master = nullptr;
    const ReportData* data = nullptr;
    std::vector<const CompiledBand*> columnHeaders;
    std::vector<const CompiledBand*> groupHeaders; // outermost first
    std::vector<const CompiledBand*> groupFooters; // the n-th closes the n-th header's group
};

class Preparer final : public ExpressionContext
{
public:
    Preparer(const ReportForm& form, const DataSources& sources, const VariableHandler& variables,
             const QString& title)
        : m_form(form)
        , m_variables(variables)
    {
        m_report.title = title;
        for (const Band& band : form.bands)
            m_bands.push_back(compile(band));
        for (const FormVariable& v : form.variables)
            m_formVariables.emplace(v.name, compileExpression(v.expression));
        // Runs only after every band is compiled, because sections keep pointers into m_bands that
        // a later push_back could invalidate.
        buildSections(sources);
        // The title and summary read the first section's dataset; with no data band, they read the
        // only registered source, or nothing.
        m_titleData = m_sections.empty() ? sources.find(QString()) : m_sections.front().data;
    }

    // Lays the pages out with the given page count.
    void run(int totalPages)
    {
        // Each run starts from an empty page list; styles and pictures added while compiling are
        // not cleared, so their indices stay valid across passes.
        m_totalPages = totalPages;
        m_report.pages.clear();
        m_report.charts.clear();
        m_totalPagesItems.clear();
        m_current = nullptr;
        m_inData = false;
        enterData(m_titleData);
        startPage();
        printAll(BandKind::ReportTitle);
        // Without a data band, the column headers print once after the title.
        if (m_sections.empty())
            printAll(BandKind::ColumnHeader);
        for (const Section& section : m_sections) {
            m_current = &section;
            // Cleared so that a page break while this section's column headers print does not
            // repeat them; printing a column header sets it again.
            m_inData = false;
            enterData(section.data);
            for (const CompiledBand* header : section.columnHeaders)
                print(*header);
            printData(section);
        }
        // The summary reads the first data band's dataset, as the title does.
        m_data = m_titleData;
        m_rowCount = m_data ? m_data->rowCount() : 0;
        m_scope = {0, m_rowCount};
        // The summary sees the whole dataset as its aggregate scope and the last row as its
        // current row, or row 0 when the dataset is empty.
        m_row = std::max(0, m_rowCount - 1);
        printAll(BandKind::ReportSummary);
        // Closes the final page with its page footer.
        finishPage();
    }

    // Lays the pages out once with a stand-in for the page count, then prints the count over it.
    void runFillingInTotalPages()
    {
        m_fillTotalPagesLater = true;
        run(0);
        m_fillTotalPagesLater = false;
        const QString total = QString::number(m_report.pages.size());
        for (const auto& [page, item] : m_totalPagesItems)
            m_report.pages[page].items[item].text.replace(kTotalPagesStandIn, total);
        m_totalPagesItems.clear();
    }

    int pageCount() const { return int(m_report.pages.size()); }
    PreparedReport take() { return std::move(m_report); }

    TotalPagesUse totalPagesUse() const
    {
        // A case-insensitive substring test, so any text holding those letters counts as using the
        // page count.
        if (!usesTotalPages())
            return TotalPagesUse::None;
        for (const FormVariable& v : m_form.variables) {
            // A variable's value can feed any expression, including group conditions and
            // stretching texts, so the count must be known while laying out.
            if (v.expression.contains(kTotalPages, Qt::CaseInsensitive))
                return TotalPagesUse::Read;
        }
        for (const CompiledBand& band : m_bands) {
            // A group condition that reads the count can change where groups break.
            if (band.band->condition.contains(kTotalPages, Qt::CaseInsensitive))
                return TotalPagesUse::Read;
            for (const CompiledObject& c : band.objects) {
                const ReportObject& obj = *c.object;
                // Their expressions live in their own settings: taken as reading it.
                if (obj.kind == ObjectKind::CrossTab || obj.kind == ObjectKind::Chart)
                    return TotalPagesUse::Read;
                if (!obj.text.contains(kTotalPages, Qt::CaseInsensitive))
                    continue;
                if (obj.kind != ObjectKind::Text || (band.band->stretch && obj.stretch)
                    || !c.text.mentionsOnlyAlone(kTotalPages))
                    return TotalPagesUse::Read;
            }
        }
        return TotalPagesUse::PrintedOnly;
    }

    bool usesTotalPages() const
    {
        // Looks only at object texts and variable expressions.
        for (const Band& band : m_form.bands) {
            for (const ReportObject& obj : band.objects) {
                if (obj.text.contains(kTotalPages, Qt::CaseInsensitive))
                    return true;
            }
        }
        for (const FormVariable& v : m_form.variables) {
            if (v.expression.contains(kTotalPages, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // ExpressionContext
    const ReportData* data() const override { return m_data; }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row; }
    std::pair<int, int> aggregateRows() const override { return m_scope; }
    std::optional<QVariant> variable(const QString& name) override
    {
        // PAGE is the number of pages so far; because startPage adds a page before anything prints
        // on it, this is the current page's 1-based number.
        if (name.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0)
            return qlonglong(m_report.pages.size());
        if (name.compare(kTotalPages, Qt::CaseInsensitive) == 0)
            return m_fillTotalPagesLater ? QVariant(kTotalPagesStandIn)
                                         : QVariant(qlonglong(m_totalPages));
        if (name.compare(QLatin1String("LINE"), Qt::CaseInsensitive) == 0)
            return qlonglong(m_row + 1);
        // Form variables are evaluated again on every read, in the current row and scope; nothing
        // is cached.
        const auto it = m_formVariables.find(name);
        if (it != m_formVariables.end()) {
            // A variable read while its own value is being worked out reads as empty.
            if (m_evaluating.contains(name))
                return QVariant();
            // The name is marked before evaluation and unmarked after, so a variable that depends
            // on itself, directly or through others, reads empty instead of recursing.
            m_evaluating.insert(name);
            const QVariant value = it->second.evaluate(*this);
            m_evaluating.remove(name);
            return value;
        }
        // The caller's handler is asked only for names that are neither built in nor form
        // variables, so a form variable named PAGE is never reached.
        if (m_variables)
            return m_variables(name);
        // nullopt tells the expression that the name is unknown here.
        return std::nullopt;
    }

private:
    static Expression compileExpression(const QString& text)
    {
        // Blank or whitespace-only text is not parsed and gives a default Expression.
        return text.trimmed().isEmpty() ? Expression() : Expression::parse(text);
    }

    CompiledBand compile(const Band& band)
    {
        CompiledBand compiled;
        compiled.band = &band;
        if (band.kind == BandKind::GroupHeader)
            compiled.condition = compileExpression(band.condition);
        for (const ReportObject& obj : band.objects) {
            CompiledObject c;
            c.object = &obj;
            if (obj.kind == ObjectKind::Text) {
                c.text = TextTemplate::parse(obj.text);
                c.printsTotalPages = obj.text.contains(kTotalPages, Qt::CaseInsensitive);
            }
            else if (obj.kind == ObjectKind::CheckMark)
                c.condition = compileExpression(obj.text);
            // Every object gets its own style index; addStyle decides whether equal styles share
            // an index.
            c.style = m_report.addStyle(obj.style);
            if (obj.kind == ObjectKind::Picture) {
                // Picture bytes are added once at compile time, so picture indices stay the same
                // across passes.
                m_report.pictures.push_back(obj.picture);
                c.picture = int(m_report.pictures.size() - 1);
            } else if (obj.kind == ObjectKind::CrossTab) {
                c.crossTab = std::make_shared<const CrossTab>(obj.crossTab);
                // Body cells are framed on every side and vertically centred; headers are bold and
                // centred horizontally, while body cells are right-aligned.
                Style cell = obj.style;
                cell.frame.sides = FrameAll;
                cell.vAlign = VAlign::Center;
                Style header = cell;
                header.font.bold = true;
                header.hAlign = HAlign::Center;
                cell.hAlign = HAlign::Right;
                c.style = m_report.addStyle(cell);
                c.headerStyle = m_report.addStyle(header);
            } else if (obj.kind == ObjectKind::Chart) {
                c.chart = std::make_shared<const ChartData>(obj.chart);
            }
            compiled.objects.push_back(std::move(c));
        }
        return compiled;
    }

    const CompiledBand* find(BandKind kind) const
    {
        for (const CompiledBand& b : m_bands) {
            if (b.band->kind == kind)
                return &b;
        }
        return nullptr;
    }

    std::vector<const CompiledBand*> all(BandKind kind) const
    {
        std::vector<const CompiledBand*> found;
        for (const CompiledBand& b : m_bands) {
            if (b.band->kind == kind)
                found.push_back(&b);
        }
        return found;
    }

    void printAll(BandKind kind)
    {
        for (const CompiledBand* band : all(kind))
            print(*band);
    }

    // The bands of each master data band in form order: the group headers above it, the group
    // footers below it and the column headers before it. A form with one data band gives it every
    // group and column band, wherever they stand.
    void buildSections(const DataSources& sources)
    {
        std::vector<const CompiledBand*> columnHeaders;
        std::vector<const CompiledBand*> groupHeaders;
        std::vector<const CompiledBand*> earlyFooters;
        for (const CompiledBand& band : m_bands) {
            switch (band.band->kind) {
            case BandKind::ColumnHeader:
                columnHeaders.push_back(&band);
                break;
            case BandKind::GroupHeader:
                groupHeaders.push_back(&band);
                break;
            case BandKind::GroupFooter:
                // Footers that come before any data band are held back and later put in front of
                // the first section's own footers.
                if (m_sections.empty())
                    earlyFooters.push_back(&band);
                else
                    m_sections.back().groupFooters.push_back(&band);
                break;
            case BandKind::MasterData: {
                Section section;
                section.master = &band;
                section.data = sources.find(band.band->dataset);
                if (!section.data) {
                    throw ReportError(band.band->dataset.isEmpty()
                                          ? QStringLiteral("Полосе данных не назначен набор данных")
                                          : QStringLiteral("Набор данных «%1» не найден")
                                                .arg(band.band->dataset));
                }
                // Column and group headers seen since the previous data band belong to this one.
                // For example, GH A, MD1, GF A, GH B, MD2, GF B gives section 1 header A and
                // footer A, and section 2 header B and footer B.
                section.columnHeaders = std::move(columnHeaders);
                section.groupHeaders = std::move(groupHeaders);
                columnHeaders.clear();
                groupHeaders.clear();
                m_sections.push_back(std::move(section));
                break;
            }
            default:
                break;
            }
        }
        // With no data band, group bands never print; column headers print from run().
        if (m_sections.empty())
            return;
        Section& first = m_sections.front();
        first.groupFooters.insert(first.groupFooters.begin(), earlyFooters.begin(),
                                  earlyFooters.end());
        // Headers left after the last data band go to the last section.
        Section& last = m_sections.back();
        last.columnHeaders.insert(last.columnHeaders.end(), columnHeaders.begin(),
                                  columnHeaders.end());
        last.groupHeaders.insert(last.groupHeaders.end(), groupHeaders.begin(), groupHeaders.end());
    }

    void enterData(const ReportData* data)
    {
        m_data = data;
        m_rowCount = data ? data->rowCount() : 0;
        m_row = 0;
        m_scope = {0, m_rowCount};
        // -1 makes the next page's first row 0 when counted from m_lastRow + 1.
        m_lastRow = -1;
        m_pageFirstRow = 0;
    }

    void printData(const Section& section)
    {
        const int rows = m_rowCount;
        const std::vector<const CompiledBand*>& headers = section.groupHeaders;
        const std::vector<const CompiledBand*>& footers = section.groupFooters;
        const size_t levels = headers.size();
        // keys holds the current key of each level; groupStart holds the first row of each open
        // group, used for footer scopes.
        std::vector<QVariant> keys(levels);
        std::vector<int> groupStart(levels, 0);

        // Closes groups innermost first, down to level `from`. Each footer aggregates over its
        // group's rows and sees the group's last row as current; levels without a footer are
        // skipped.
        auto closeGroups = [&](size_t from, int endRow) {
            for (size_t level = levels; level-- > from;) {
                if (level >= footers.size())
                    continue;
                m_scope = {groupStart[level], endRow};
                m_row = endRow - 1;
                print(*footers[level]);
            }
        };

        for (int row = 0; row < rows; ++row) {
            // Row 0 opens every level. Later rows stay at `levels`, meaning nothing changed,
            // unless a key differs.
            size_t changed = row == 0 ? 0 : levels;
            for (size_t level = 0; level < levels; ++level) {
                m_row = row;
                const QVariant key = headers[level]->condition.evaluate(*this);
                // Keys are re-evaluated at every level on every row so that the stored keys stay
                // current. Only the outermost changed level is kept, and every level inside it
                // reopens too. For example, going from (A,1) to (A,2) gives changed = 1.
                if (changed == levels && key != keys[level])
                    changed = level;
                keys[level] = key;
            }
            if (row > 0)
                closeGroups(changed, row);
            for (size_t level = changed; level < levels; ++level) {
                groupStart[level] = row;
                // A header's scope is its whole group, found by scanning ahead, so the header's
                // aggregates already see the group's totals.
                m_scope = {row, groupEnd(headers, level, row, rows)};
                m_row = row;
                print(*headers[level]);
            }
            m_row = row;
            // The data band aggregates over its own row only.
            m_scope = {row, row + 1};
            print(*section.master);
            // Marks the last printed row, which sets the page footer's scope and the next page's
            // first row.
            m_lastRow = row;
        }
        // After the last row every level closes, ending at `rows`.
        if (rows > 0)
            closeGroups(0, rows);
    }

    // The row after the last one of the group at `level` that starts at `start`.
    int groupEnd(const std::vector<const CompiledBand*>& headers, size_t level, int start, int rows)
    {
        std::vector<QVariant> keys;
        // The keys of every level up to and including this one are compared, so an inner group
        // also ends where an outer key changes. For example, with keys A, A, B and start 0, the
        // result is 2. m_row is left moved, so callers set it again afterwards.
        for (size_t l = 0; l <= level; ++l) {
            m_row = start;
            keys.push_back(headers[l]->condition.evaluate(*this));
        }
        int end = start + 1;
        for (; end < rows; ++end) {
            m_row = end;
            bool same = true;
            for (size_t l = 0; l <= level && same; ++l)
                same = headers[l]->condition.evaluate(*this) == keys[l];
            if (!same)
                break;
        }
        return end;
    }

    PreparedPage& page() { return m_report.pages.back(); }

    double footerHeight() const
    {
        // Only the form's first page footer counts, matching finishPage.
        const Band* footer = m_form.band(BandKind::PageFooter);
        return footer ? footer->heightMm : 0.0;
    }

    double contentBottom() const
    {
        // For example, A4 portrait with a 10 mm bottom margin and a 10 mm footer gives 297 - 10 -
        // 10 = 277 mm.
        return m_form.page.pageHeightMm() - m_form.page.bottomMm - footerHeight();
    }

    void startPage()
    {
        PreparedPage page;
        page.widthMm = m_form.page.pageWidthMm();
        page.heightMm = m_form.page.pageHeightMm();
        if (!m_report.pages.empty())
            m_itemsPerPage = std::max(m_itemsPerPage, m_report.pages.back().items.size());
        page.items.reserve(m_itemsPerPage);
        m_report.pages.push_back(std::move(page));
        m_y = m_form.page.topMm;
        // The first data row of this page, which sets the scope of the page footer.
        m_pageFirstRow = m_lastRow + 1;
        const auto savedScope = m_scope;
        const int savedRow = m_row;
        // Page headers aggregate over the whole dataset; the band being printed has its scope and
        // row restored afterwards.
        m_scope = {0, m_rowCount};
        for (const CompiledBand* band : all(BandKind::PageHeader))
            place(*band, height(*band));
        // Page headers do not count as content, so the next band is placed even if it is too tall,
        // instead of starting page after page.
        m_pageEmpty = true;
        m_scope = savedScope;
        m_row = savedRow;
    }

    void finishPage()
    {
        const CompiledBand* footer = find(BandKind::PageFooter);
        if (!footer)
            return;
        const auto savedScope = m_scope;
        const int savedRow = m_row;
        // The footer aggregates over the rows printed on this page; on a page with no data rows
        // the range is empty.
        m_scope = {m_pageFirstRow, m_lastRow + 1};
        // The footer goes to the bottom of the content area, whatever m_y is.
        m_y = contentBottom();
        place(*footer, footer->band->heightMm);
        m_scope = savedScope;
        m_row = savedRow;
    }

    void newPage()
    {
        finishPage();
        startPage();
        // Column headers repeat on continuation pages only while a section's data is printing.
        if (m_inData && m_current) {
            for (const CompiledBand* band : m_current->columnHeaders)
                place(*band, height(*band));
        }
        m_pageEmpty = true;
    }

    void print(const CompiledBand& band)
    {
        const double h = height(band);
        // A band taller than a whole page is printed on a page of its own and cut at its foot.
        if (m_y + h > contentBottom() + 1e-6 && !m_pageEmpty)
            newPage();
        place(band, h);
        m_pageEmpty = false;
        // Entering the data starts column header repetition; the summary stops it.
        if (band.band->kind == BandKind::ColumnHeader || band.band->kind == BandKind::MasterData)
            m_inData = true;
        if (band.band->kind == BandKind::ReportSummary)
            m_inData = false;
    }

    // The height a band takes: its own, or more when its stretching texts need it.
    double height(const CompiledBand& band)
    {
        double h = band.band->heightMm;
        if (!band.band->stretch)
            return h;
        // Rendered stretching texts are cached so that place() prints the strings that were
        // measured, without evaluating them again.
        m_texts.clear();
        for (const CompiledObject& c : band.objects) {
            if (c.object->kind != ObjectKind::Text || !c.object->stretch)
                continue;
            const QString& text = renderText(c);
            // For example, an object 2 mm below the band's top whose text needs 12 mm makes the
            // band at least 14 mm high.
            h = std::max(h,
                         c.object->rectMm.top()
                             + textHeightMm(text, c.object->style, c.object->rectMm.width()));
        }
        return h;
    }

    const QString& renderText(const CompiledObject& c)
    {
        // Keyed by the compiled object's address; the returned reference stays valid until place()
        // clears the cache.
        auto it = m_texts.find(&c);
        if (it == m_texts.end())
            it = m_texts.emplace(&c, c.text.render(*this)).first;
        return it->second;
    }

    void place(const CompiledBand& band, double bandHeight)
    {
        const double left = m_form.page.leftMm;
        const double top = m_y;
        std::vector<const CompiledObject*> crossTabs;
        for (const CompiledObject& c : band.objects) {
            const ReportObject& obj = *c.object;
            PreparedItem item;
            item.kind = obj.kind;
            item.style = c.style;
            // Band coordinates become page coordinates through the left margin and the current y.
            item.rectMm = obj.rectMm.translated(left, top);
            if (band.band->stretch && obj.stretch)
                item.rectMm.setHeight(std::max(obj.rectMm.height(), bandHeight - obj.rectMm.top()));
            switch (obj.kind) {
            case ObjectKind::Text:
                // A band that does not stretch skipped rendering in height(), so its texts render
                // here.
                item.text = band.band->stretch ? renderText(c) : c.text.render(*this);
                if (m_fillTotalPagesLater && c.printsTotalPages)
                    m_totalPagesItems.emplace_back(m_report.pages.size() - 1, page().items.size());
                break;
            case ObjectKind::CheckMark:
                item.text = toBool(c.condition.evaluate(*this)) ? QStringLiteral("1")
                                                                : QStringLiteral("0");
                break;
            case ObjectKind::Picture:
                item.picture = c.picture;
                break;
            case ObjectKind::Chart: {
                // Building the chart moves the current row, which is restored for the band's other
                // objects.
                const int saved = m_row;
                m_report.charts.push_back(c.chart->build(*this, m_scope.first, m_scope.second));
                m_row = saved;
                item.chart = int(m_report.charts.size() - 1);
                break;
            }
            case ObjectKind::CrossTab:
                // Cross-tabs are placed after the band's other items and after m_y has moved past
                // the band, because they may break pages.
                crossTabs.push_back(&c);
                continue;
            case ObjectKind::Line:
            case ObjectKind::Rectangle:
                break;
            }
            page().items.push_back(std::move(item));
        }
        // Clears the cache so the next band renders its texts again.
        m_texts.clear();
        m_y = top + bandHeight;
        // Page bands keep their place on the page: a cross-tab grows only in the other bands.
        const BandKind kind = band.band->kind;
        if (kind == BandKind::PageHeader || kind == BandKind::PageFooter)
            return;
        for (const CompiledObject* c : crossTabs) {
            const size_t pageBefore = m_report.pages.size();
            const double bottom = placeCrossTab(*c, top + c->object->rectMm.top());
            // The part of the band below the cross-tab stays below its end. For example, a 20 mm
            // band with a cross-tab ending at 15 mm leaves 5 mm; if the table ends at 80 mm, m_y
            // becomes 85 mm.
            const double below = std::max(0.0, bandHeight - c->object->rectMm.bottom());
            // On the same page m_y is the lower of the band's bottom and the table's end; after a
            // break, the band's bottom belonged to an earlier page.
            m_y = m_report.pages.size() == pageBefore ? std::max(m_y, bottom + below)
                                                      : bottom + below;
        }
    }

    // Prints a cross-tab from `y` down, on further pages when it is longer or wider than the
    // page; returns the bottom of its last row.
    double placeCrossTab(const CompiledObject& c, double y)
    {
        const int saved = m_row;
        // The grid is built over the band's scope, which moves the current row; the row is
        // restored afterwards.
        const CrossGrid grid = c.crossTab->build(*this, m_scope.first, m_scope.second);
        m_row = saved;
        const CrossTabSpec& spec = c.object->crossTab;
        const double x0 = m_form.page.leftMm + c.object->rectMm.left();
        const double rowHeight = spec.cellHeightMm;
        const double maxRight = m_form.page.pageWidthMm() - m_form.page.rightMm;
        auto widthOf = [&](int column) {
            return column < grid.headerColumns ? spec.rowHeaderWidthMm : spec.cellWidthMm;
        };

        // The data columns in slices that fit beside the row headers.
        double headerWidth = 0.0;
        for (int j = 0; j < grid.headerColumns; ++j)
            headerWidth += widthOf(j);
        std::vector<std::pair<int, int>> slices;
        // Each slice takes at least one column, even one wider than the page. For example, with x0
        // = 10, a 30 mm header, 20 mm cells and maxRight = 200, data starts at 40 and 8 columns
        // fit per slice.
        for (int j = grid.headerColumns; j < grid.columnCount();) {
            double x = x0 + headerWidth;
            int end = j;
            while (end < grid.columnCount() && (end == j || x + widthOf(end) <= maxRight + 1e-6))
                x += widthOf(end++);
            slices.push_back({j, end});
            j = end;
        }
        // A grid with no data columns still prints its headers through one empty slice.
        if (slices.empty())
            slices.push_back({grid.headerColumns, grid.headerColumns});

        auto printRow = [&](int row, const std::pair<int, int>& slice) {
            double x = x0;
            auto cell = [&](int column) {
                // Cells in the header rows or the row header columns take the header style.
                const bool header = row < grid.headerRows || column < grid.headerColumns;
                PreparedItem item;
                item.kind = ObjectKind::Text;
                item.style = header ? c.headerStyle : c.style;
                item.rectMm = QRectF(x, y, widthOf(column), rowHeight);
                item.text = grid.texts[size_t(row)][size_t(column)];
                page().items.push_back(std::move(item));
                x += widthOf(column);
            };
            for (int j = 0; j < grid.headerColumns; ++j)
                cell(j);
            for (int j = slice.first; j < slice.second; ++j)
                cell(j);
            y += rowHeight;
        };
        auto printHeaders = [&](const std::pair<int, int>& slice) {
            for (int i = 0; i < grid.headerRows; ++i)
                printRow(i, slice);
        };
        auto breakPage = [&] {
            newPage();
            // Continues below the page headers and any repeated column headers of the new page.
            y = m_y;
        };

        const double headersHeight = grid.headerRows * rowHeight;
        for (size_t s = 0; s < slices.size(); ++s) {
            // Every slice after the first starts a new page; the first one also does when its
            // headers and one row no longer fit.
            if (s > 0 || y + headersHeight + rowHeight > contentBottom() + 1e-6)
                breakPage();
            printHeaders(slices[s]);
            for (int i = grid.headerRows; i < grid.rowCount(); ++i) {
                // A row that does not fit moves to a new page, with the slice's headers printed
                // again above it.
                if (y + rowHeight > contentBottom() + 1e-6) {
                    breakPage();
                    printHeaders(slices[s]);
                }
                printRow(i, slices[s]);
            }
        }
        // The table counts as content, so the next band may break the page.
        m_pageEmpty = false;
        return y;
    }

    const ReportForm& m_form;
    const VariableHandler& m_variables;
    // Changed by enterData and by run() for the summary.
    const ReportData* m_data = nullptr; // the dataset expressions read now
    const ReportData* m_titleData = nullptr; // the title's and the summary's
    std::vector<CompiledBand> m_bands;
    std::vector<Section> m_sections;
    const Section* m_current = nullptr; // the data band being printed
    std::map<QString, Expression> m_formVariables;
    // Valid only while a band is being placed.
    std::unordered_map<const CompiledObject*, QString> m_texts; // of the band being placed
    PreparedReport m_report;
    int m_totalPages = 0;
    bool m_fillTotalPagesLater = false;
    std::vector<std::pair<size_t, size_t>> m_totalPagesItems; // (page, item) printing the stand-in
    // Used only to size each new page's reservation.
    size_t m_itemsPerPage = 0; // the most items a page has held, reserved for each new page
    int m_rowCount = 0;
    int m_row = 0;
    // -1 while no row of the current dataset has printed.
    int m_lastRow = -1;
    int m_pageFirstRow = 0;
    // The half-open row range [first, end) over which aggregates are computed.
    std::pair<int, int> m_scope {0, 0};
    double m_y = 0.0;
    // True until a band other than a page header is placed on the page.
    bool m_pageEmpty = true;
    bool m_inData = false;
    // Names of form variables being evaluated, used to stop self-reference.
    QSet<QString> m_evaluating;
};

} // namespace

PreparedReport prepareReport(const ReportForm& form, const DataSources& sources,
                             const VariableHandler& variables, const QString& title)
{
    try {
        Preparer preparer(form, sources, variables, title);
        // A count that is only printed is filled in after one pass; a count that can change layout
        // needs a first pass to count the pages and a second that reads the count.
        switch (preparer.totalPagesUse()) {
        case TotalPagesUse::None:
            preparer.run(0);
            break;
        case TotalPagesUse::PrintedOnly:
            preparer.runFillingInTotalPages();
            break;
        case TotalPagesUse::Read:
            preparer.run(0);
            preparer.run(preparer.pageCount());
            break;
        }
        return preparer.take();
    } catch (const ExpressionError& e) {
        // Expression errors leave as ReportError with the same message; ReportErrors thrown while
        // building sections pass through unchanged.
        throw ReportError(e.message());
    }
}

} // namespace tavun::reporting
