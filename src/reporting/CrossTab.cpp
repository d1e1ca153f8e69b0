/*
 * Builds a cross-tab grid of texts over a range of dataset rows. build evaluates the row and
 * column expressions at each row and gives each distinct header key a number on its Axis, in the
 * order keys are first met. It adds the value expression to an Accumulator keyed by that pair of
 * numbers. It then sorts both axes with HeaderOrder, lays out the header rows and columns, and
 * fills each existing cell with its aggregate, formatted by the spec's pattern. Row, column and
 * grand totals come from merging the cell accumulators, so they are worked out from the underlying
 * values rather than from the cell results.
 */
#include "reporting/CrossTab.h"

#include "reporting/ReportError.h"
#include "reporting/Values.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace tavun::reporting {

namespace {

// The values of one header (one per expression) and the text that tells it from the others.
struct HeaderKey
{
    // One value per expression of the axis, in expression order; HeaderOrder compares two keys
    // position by position, so both keys must come from the same axis.
    QVariantList values;
};

// Empty, numbers, dates, texts: the order of the kinds of header values.
int kindRank(const QVariant& v)
{
    // A null and an empty string both count as empty, so they sort first together and identity
    // gives them one shared header.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return 0;
    if (isNumber(v))
        return 1;
    if (isDate(v))
        return 2;
    return 3;
}

// A header value as text that is equal for equal values: 1 and 1.0 are one header.
QString identity(const QVariant& v)
{
    // The leading digit keeps kinds apart, so the number 1 (id "11") and the text "1" (id "31")
    // are different headers; numbers go through 17 significant digits, so 1 and 1.0 both give
    // "11".
    switch (kindRank(v)) {
    case 0:
        return QStringLiteral("0");
    case 1:
        return QLatin1Char('1') + QString::number(toNumber(v), 'g', 17);
    case 2:
        return QLatin1Char('2') + toDate(v).toString(Qt::ISODate);
    default:
        return QLatin1Char('3') + v.toString();
    }
}

class HeaderOrder
{
public:
    // Texts compare by Russian collation ignoring case; the collator is built once per
    // HeaderOrder, and build makes a single one for both axes.
    HeaderOrder()
        : m_collator(QLocale(QLocale::Russian, QLocale::Russia))
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    bool operator()(const HeaderKey& a, const HeaderKey& b) const
    {
        // Keys are equal only when every position compares equal, and then false is returned,
        // which keeps the ordering strict for sorting.
        for (int i = 0; i < a.values.size(); ++i) {
            const int c = compare(a.values[i], b.values[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    }

private:
    int compare(const QVariant& a, const QVariant& b) const
    {
        const int ra = kindRank(a);
        const int rb = kindRank(b);
        if (ra != rb)
            return ra < rb ? -1 : 1;
        switch (ra) {
        case 0:
            return 0;
        case 1: {
            const double x = toNumber(a);
            const double y = toNumber(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case 2: {
            const QDate x = toDate(a);
            const QDate y = toDate(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        default: {
            // When collation sees no difference, such as one of case only, the plain
            // case-sensitive comparison decides, so distinct texts do not tie.
            const int c = m_collator.compare(a.toString(), b.toString());
            return c != 0 ? c : QString::compare(a.toString(), b.toString());
        }
        }
    }

    QCollator m_collator;
};

// The headers of one side: each distinct key once, numbered in the order first met.
class Axis
{
public:
    // Evaluates every expression at the context's current row, so setRow must come first. Returns
    // the number already given to an equal key, or, for a new key, the count of keys so far.
    int indexOf(const std::vector<Expression>& expressions, ExpressionContext& context)
    {
        HeaderKey key;
        QString id;
        for (const Expression& e : expressions) {
            const QVariant v = e.evaluate(context);
            // The separator between expression identities keeps keys such as ("ab", "c") and ("a",
            // "bc") apart.
            id += identity(v) + QChar(0x1f);
            key.values.append(v);
        }
        const auto it = m_index.constFind(id);
        if (it != m_index.constEnd())
            return *it;
        const int index = int(m_keys.size());
        m_index.insert(id, index);
        m_keys.push_back(std::move(key));
        return index;
    }

    // Key indexes in header order.
    std::vector<int> sorted(const HeaderOrder& order) const
    {
        std::vector<int> indexes(m_keys.size());
        std::iota(indexes.begin(), indexes.end(), 0);
        // Stable sorting keeps keys that compare equal in the order they were first met.
        std::stable_sort(indexes.begin(), indexes.end(),
                         [&](int a, int b) { return order(m_keys[size_t(a)], m_keys[size_t(b)]); });
        return indexes;
    }

    const HeaderKey& key(int index) const { return m_keys[size_t(index)]; }

private:
    QHash<QString, int> m_index;
    std::vector<HeaderKey> m_keys;
};

// The running aggregate of a cell, a row, a column or the whole table.
struct Accumulator
{
    // The non-null values added up as numbers.
    double sum = 0.0;
    // Every added row, null values included; this is what Count reports.
    qint64 rows = 0;
    // Non-null values only; when it is zero, Sum and Avg give null.
    qint64 values = 0;
    // Stays true while every non-null value has one of the integer types listed in add, letting
    // Sum come back as an integer.
    bool integral = true;
    QVariant min;
    QVariant max;

    void add(const QVariant& v)
    {
        // The row is counted before the null check, so Count includes rows whose value is null.
        ++rows;
        if (v.isNull())
            return;
        ++values;
        integral = integral
            && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Short);
        sum += toNumber(v);
        if (min.isNull() || lessThan(v, min))
            min = v;
        if (max.isNull() || lessThan(max, v))
            max = v;
    }

    // Totals merge whole accumulators instead of cell results, so an Avg total is taken over all
    // values. Cells holding 1 and 2 (avg 1.5) and 6 (avg 6) give a row average of 9 / 3 = 3, not
    // 3.75.
    void merge(const Accumulator& o)
    {
        sum += o.sum;
        rows += o.rows;
        values += o.values;
        integral = integral && o.integral;
        if (!o.min.isNull() && (min.isNull() || lessThan(o.min, min)))
            min = o.min;
        if (!o.max.isNull() && (max.isNull() || lessThan(max, o.max)))
            max = o.max;
    }

    QVariant result(Aggregate aggregate) const
    {
        switch (aggregate) {
        case Aggregate::Sum:
            if (values == 0)
                return {};
            // An all-integer sum is rounded back to an integer, so 2 + 3 gives 5 rather than 5.0.
            return integral ? QVariant(qlonglong(std::llround(sum))) : QVariant(sum);
        case Aggregate::Count:
            return qlonglong(rows);
        case Aggregate::Avg:
            return values ? QVariant(sum / double(values)) : QVariant();
        case Aggregate::Min:
            return min;
        case Aggregate::Max:
            return max;
        }
        return {};
    }

    // Dates compare by date and numbers by value; any other pair, mixed kinds included, compares
    // by display text.
    static bool lessThan(const QVariant& a, const QVariant& b)
    {
        if (isDate(a) && isDate(b))
            return toDate(a) < toDate(b);
        if (isNumber(a) && isNumber(b))
            return toNumber(a) < toNumber(b);
        return displayText(a) < displayText(b);
    }
};

QString cellText(const QVariant& v, const QString& pattern)
{
    // With no value or no pattern the plain display text is used; otherwise dates take the date
    // pattern and everything else the number pattern.
    if (v.isNull() || pattern.isEmpty())
        return displayText(v);
    return isDate(v) ? formatDate(v, pattern) : formatNumber(v, pattern);
}

std::vector<Expression> compileAll(const QStringList& texts)
{
    std::vector<Expression> compiled;
    for (const QString& text : texts) {
        // Blank expression texts are dropped, so they add no header level.
        if (!text.trimmed().isEmpty())
            compiled.push_back(Expression::parse(text));
    }
    return compiled;
}

} // namespace

// m_spec is a reference, so the spec must outlive this CrossTab and every build call.
CrossTab::CrossTab(const CrossTabSpec& spec)
    : m_spec(spec)
    , m_rows(compileAll(spec.rowExpressions))
    , m_columns(compileAll(spec.columnExpressions))
{
    if (spec.valueExpression.trimmed().isEmpty())
        throw ReportError(QStringLiteral("В перекрестной таблице не задано значение"));
    // Checked after blank texts are dropped, so a side made only of blank texts fails too.
    if (m_rows.empty() || m_columns.empty())
        throw ReportError(QStringLiteral("В перекрестной таблице не заданы строки или столбцы"));
    m_value = Expression::parse(spec.valueExpression);
}

// A range where first is not below last gives only the header rows and, when switched on, the
// totals row and column.
CrossGrid CrossTab::build(ExpressionContext& context, int first, int last) const
{
    Axis rows;
    Axis columns;
    std::unordered_map<qint64, Accumulator> cells;
    for (int row = first; row < last; ++row) {
        context.setRow(row);
        // Both axes and the cell value are worked out at the same row, before the row moves on.
        const qint64 r = rows.indexOf(m_rows, context);
        const qint64 c = columns.indexOf(m_columns, context);
        // The row number goes in the high 32 bits and the column number in the low ones: row 2,
        // column 5 gives 2 << 32 | 5 = 8589934597.
        cells[(r << 32) | c].add(m_value.evaluate(context));
    }

    const HeaderOrder order;
    const std::vector<int> rowOrder = rows.sorted(order);
    const std::vector<int> columnOrder = columns.sorted(order);
    const int headerRows = int(m_columns.size());
    const int headerColumns = int(m_rows.size());
    const bool rowTotals = m_spec.rowTotals;
    const bool columnTotals = m_spec.columnTotals;

    CrossGrid grid;
    grid.headerRows = headerRows;
    grid.headerColumns = headerColumns;
    // Two row expressions, three distinct column keys and row totals give a width of 2 + 3 + 1 =
    // 6.
    const int width = headerColumns + int(columnOrder.size()) + (rowTotals ? 1 : 0);
    const int height = headerRows + int(rowOrder.size()) + (columnTotals ? 1 : 0);
    // Every text starts empty; the top-left block where header rows and header columns meet stays
    // empty.
    grid.texts.assign(size_t(height), std::vector<QString>(size_t(width)));

    for (int j = 0; j < int(columnOrder.size()); ++j) {
        const HeaderKey& key = columns.key(columnOrder[size_t(j)]);
        for (int level = 0; level < headerRows; ++level)
            grid.texts[size_t(level)][size_t(headerColumns + j)] = displayText(key.values[level]);
    }
    // The totals caption sits only in the first header row of the totals column.
    if (rowTotals)
        grid.texts[0][size_t(width - 1)] = totalCaption();

    std::vector<Accumulator> columnSums(columnOrder.size());
    Accumulator all;
    for (int i = 0; i < int(rowOrder.size()); ++i) {
        std::vector<QString>& line = grid.texts[size_t(headerRows + i)];
        const HeaderKey& key = rows.key(rowOrder[size_t(i)]);
        for (int level = 0; level < headerColumns; ++level)
            line[size_t(level)] = displayText(key.values[level]);
        Accumulator rowSum;
        for (int j = 0; j < int(columnOrder.size()); ++j) {
            const auto it
                = cells.find((qint64(rowOrder[size_t(i)]) << 32) | columnOrder[size_t(j)]);
            // A row and column pair that no source row produced stays an empty text and adds
            // nothing to the totals.
            if (it == cells.end())
                continue;
            line[size_t(headerColumns + j)]
                = cellText(it->second.result(m_spec.aggregate), m_spec.pattern);
            rowSum.merge(it->second);
            columnSums[size_t(j)].merge(it->second);
        }
        // Merged even when row totals are off, because the grand total is built from the row
        // accumulators.
        all.merge(rowSum);
        if (rowTotals)
            line[size_t(width - 1)] = cellText(rowSum.result(m_spec.aggregate), m_spec.pattern);
    }
    if (columnTotals) {
        std::vector<QString>& line = grid.texts.back();
        // The caption goes in the first header column of the totals row.
        if (headerColumns > 0)
            line[0] = totalCaption();
        for (int j = 0; j < int(columnOrder.size()); ++j)
            line[size_t(headerColumns + j)]
                = cellText(columnSums[size_t(j)].result(m_spec.aggregate), m_spec.pattern);
        // The grand-total cell exists only when both the totals column and the totals row do, and
        // then only if the spec asks for it.
        if (rowTotals && m_spec.grandTotal)
            line[size_t(width - 1)] = cellText(all.result(m_spec.aggregate), m_spec.pattern);
    }
    return grid;
}

} // namespace tavun::reporting
