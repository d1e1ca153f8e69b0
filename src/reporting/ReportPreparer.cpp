#include "reporting/ReportPreparer.h"

#include "reporting/Expression.h"
#include "reporting/ReportData.h"
#include "reporting/ReportError.h"
#include "reporting/TextLayout.h"
#include "reporting/Values.h"

#include <QSet>

#include <unordered_map>

namespace tavun::reporting {

void DataSources::add(const QString& name, const ReportData* data)
{
    m_sources[name.toLower()] = data;
}

const ReportData* DataSources::find(const QString& name) const
{
    if (name.isEmpty())
        return m_sources.size() == 1 ? m_sources.begin()->second : nullptr;
    const auto it = m_sources.find(name.toLower());
    return it == m_sources.end() ? nullptr : it->second;
}

namespace {

// An object compiled once: its text or condition, and its style's index in the report.
struct CompiledObject
{
    const ReportObject* object = nullptr;
    TextTemplate text;
    Expression condition;
    int style = 0;
    int picture = -1;
};

struct CompiledBand
{
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    Expression condition; // group header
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
        const Band* master = form.band(BandKind::MasterData);
        m_data = sources.find(master ? master->dataset : QString());
        if (master && !m_data) {
            throw ReportError(
                master->dataset.isEmpty()
                    ? QStringLiteral("Полосе данных не назначен набор данных")
                    : QStringLiteral("Набор данных «%1» не найден").arg(master->dataset));
        }
        for (const Band& band : form.bands)
            m_bands.push_back(compile(band));
        for (const FormVariable& v : form.variables)
            m_formVariables.emplace(v.name, compileExpression(v.expression));
    }

    PreparedReport run(int totalPages)
    {
        m_totalPages = totalPages;
        m_report.pages.clear();
        m_lastRow = -1;
        m_inData = false;
        const int rows = m_data ? m_data->rowCount() : 0;
        m_rowCount = rows;
        m_row = 0;
        m_scope = {0, rows};
        m_pageFirstRow = 0;
        startPage();
        printAll(BandKind::ReportTitle);
        printAll(BandKind::ColumnHeader);
        if (const CompiledBand* master = find(BandKind::MasterData))
            printData(*master, rows);
        m_scope = {0, rows};
        m_row = std::max(0, rows - 1);
        printAll(BandKind::ReportSummary);
        finishPage();
        return m_report;
    }

    bool usesTotalPages() const
    {
        for (const Band& band : m_form.bands) {
            for (const ReportObject& obj : band.objects) {
                if (obj.text.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                    return true;
            }
        }
        for (const FormVariable& v : m_form.variables) {
            if (v.expression.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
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
        if (name.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0)
            return qlonglong(m_report.pages.size());
        if (name.compare(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive) == 0)
            return qlonglong(m_totalPages);
        if (name.compare(QLatin1String("LINE"), Qt::CaseInsensitive) == 0)
            return qlonglong(m_row + 1);
        const auto it = m_formVariables.find(name);
        if (it != m_formVariables.end()) {
            // A variable read while its own value is being worked out reads as empty.
            if (m_evaluating.contains(name))
                return QVariant();
            m_evaluating.insert(name);
            const QVariant value = it->second.evaluate(*this);
            m_evaluating.remove(name);
            return value;
        }
        if (m_variables)
            return m_variables(name);
        return std::nullopt;
    }

private:
    static Expression compileExpression(const QString& text)
    {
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
            if (obj.kind == ObjectKind::Text)
                c.text = TextTemplate::parse(obj.text);
            else if (obj.kind == ObjectKind::CheckMark)
                c.condition = compileExpression(obj.text);
            c.style = m_report.addStyle(obj.style);
            if (obj.kind == ObjectKind::Picture) {
                m_report.pictures.push_back(obj.picture);
                c.picture = int(m_report.pictures.size() - 1);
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

    void printData(const CompiledBand& master, int rows)
    {
        const std::vector<const CompiledBand*> headers = all(BandKind::GroupHeader);
        const std::vector<const CompiledBand*> footers = all(BandKind::GroupFooter);
        const size_t levels = headers.size();
        std::vector<QVariant> keys(levels);
        std::vector<int> groupStart(levels, 0);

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
            size_t changed = row == 0 ? 0 : levels;
            for (size_t level = 0; level < levels; ++level) {
                m_row = row;
                const QVariant key = headers[level]->condition.evaluate(*this);
                if (changed == levels && key != keys[level])
                    changed = level;
                keys[level] = key;
            }
            if (row > 0)
                closeGroups(changed, row);
            for (size_t level = changed; level < levels; ++level) {
                groupStart[level] = row;
                m_row = row;
                m_scope = {row, rows};
                print(*headers[level]);
            }
            m_row = row;
            m_scope = {row, row + 1};
            print(master);
            m_lastRow = row;
        }
        if (rows > 0)
            closeGroups(0, rows);
    }

    PreparedPage& page() { return m_report.pages.back(); }

    double footerHeight() const
    {
        const Band* footer = m_form.band(BandKind::PageFooter);
        return footer ? footer->heightMm : 0.0;
    }

    double contentBottom() const
    {
        return m_form.page.pageHeightMm() - m_form.page.bottomMm - footerHeight();
    }

    void startPage()
    {
        PreparedPage page;
        page.widthMm = m_form.page.pageWidthMm();
        page.heightMm = m_form.page.pageHeightMm();
        m_report.pages.push_back(std::move(page));
        m_y = m_form.page.topMm;
        m_pageFirstRow = m_lastRow + 1;
        const auto savedScope = m_scope;
        const int savedRow = m_row;
        m_scope = {0, m_rowCount};
        for (const CompiledBand* band : all(BandKind::PageHeader))
            place(*band, height(*band));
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
        m_scope = {m_pageFirstRow, m_lastRow + 1};
        m_y = contentBottom();
        place(*footer, footer->band->heightMm);
        m_scope = savedScope;
        m_row = savedRow;
    }

    void newPage()
    {
        finishPage();
        startPage();
        if (m_inData) {
            for (const CompiledBand* band : all(BandKind::ColumnHeader))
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
        m_texts.clear();
        for (const CompiledObject& c : band.objects) {
            if (c.object->kind != ObjectKind::Text || !c.object->stretch)
                continue;
            const QString& text = renderText(c);
            h = std::max(h,
                         c.object->rectMm.top()
                             + textHeightMm(text, c.object->style, c.object->rectMm.width()));
        }
        return h;
    }

    const QString& renderText(const CompiledObject& c)
    {
        auto it = m_texts.find(&c);
        if (it == m_texts.end())
            it = m_texts.emplace(&c, c.text.render(*this)).first;
        return it->second;
    }

    void place(const CompiledBand& band, double bandHeight)
    {
        const double left = m_form.page.leftMm;
        std::vector<PreparedItem>& items = page().items;
        for (const CompiledObject& c : band.objects) {
            const ReportObject& obj = *c.object;
            PreparedItem item;
            item.kind = obj.kind;
            item.style = c.style;
            item.rectMm = obj.rectMm.translated(left, m_y);
            if (band.band->stretch && obj.stretch)
                item.rectMm.setHeight(std::max(obj.rectMm.height(), bandHeight - obj.rectMm.top()));
            switch (obj.kind) {
            case ObjectKind::Text:
                item.text = band.band->stretch ? renderText(c) : c.text.render(*this);
                break;
            case ObjectKind::CheckMark:
                item.text = toBool(c.condition.evaluate(*this)) ? QStringLiteral("1")
                                                                : QStringLiteral("0");
                break;
            case ObjectKind::Picture:
                item.picture = c.picture;
                break;
            case ObjectKind::Line:
            case ObjectKind::Rectangle:
                break;
            }
            items.push_back(std::move(item));
        }
        m_texts.clear();
        m_y += bandHeight;
    }

    const ReportForm& m_form;
    const VariableHandler& m_variables;
    const ReportData* m_data = nullptr;
    std::vector<CompiledBand> m_bands;
    std::map<QString, Expression> m_formVariables;
    std::unordered_map<const CompiledObject*, QString> m_texts; // of the band being placed
    PreparedReport m_report;
    int m_totalPages = 0;
    int m_rowCount = 0;
    int m_row = 0;
    int m_lastRow = -1;
    int m_pageFirstRow = 0;
    std::pair<int, int> m_scope {0, 0};
    double m_y = 0.0;
    bool m_pageEmpty = true;
    bool m_inData = false;
    QSet<QString> m_evaluating;
};

} // namespace

PreparedReport prepareReport(const ReportForm& form, const DataSources& sources,
                             const VariableHandler& variables, const QString& title)
{
    try {
        Preparer preparer(form, sources, variables, title);
        PreparedReport report = preparer.run(0);
        if (preparer.usesTotalPages()) {
            const int total = int(report.pages.size());
            report = preparer.run(total);
        }
        return report;
    } catch (const ExpressionError& e) {
        throw ReportError(e.message());
    }
}

} // namespace tavun::reporting
