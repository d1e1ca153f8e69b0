/*
 * Parses a chart's category and series expressions once, then builds a PreparedChart from a range
 * of rows, evaluating them against each row in turn.
 */
#include "reporting/ChartData.h"

#include "reporting/Values.h"

namespace tavun::reporting {

namespace {

bool holdsString(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

} // namespace

ChartData::ChartData(const ChartSpec& spec)
    : m_spec(spec)
{
    // A blank category or series expression stays a default Expression. Each series keeps its
    // place, so m_series[s] always matches spec.series[s].
    if (!spec.categoryExpression.trimmed().isEmpty())
        m_category = Expression::parse(spec.categoryExpression);
    for (const ChartSeries& s : spec.series) {
        m_series.push_back(s.valueExpression.trimmed().isEmpty()
                               ? Expression()
                               : Expression::parse(s.valueExpression));
    }
}

PreparedChart ChartData::build(ExpressionContext& context, int first, int last) const
{
    PreparedChart chart;
    // The look is copied from m_spec, a reference to the spec passed to the constructor, so that
    // spec must still exist when build runs.
    chart.look = m_spec;
    // When first is not less than last there are no points, but each series still gets an empty
    // list.
    const int points = std::max(0, last - first);
    chart.categories.reserve(points);
    chart.values.resize(m_series.size());
    for (QVariantList& v : chart.values)
        v.reserve(points);
    for (int row = first; row < last; ++row) {
        context.setRow(row);
        chart.categories.append(displayText(m_category.evaluate(context)));
        for (size_t s = 0; s < m_series.size(); ++s) {
            const QVariant v = m_series[s].evaluate(context);
            // Null and whitespace-only text count as gaps; any other value, for example "0", goes
            // through toNumber.
            const bool empty = v.isNull() || (holdsString(v) && v.toString().trimmed().isEmpty());
            chart.values[s].append(empty ? QVariant() : QVariant(toNumber(v)));
        }
    }
    return chart;
}

} // namespace tavun::reporting
