#pragma once

#include "reporting/Expression.h"
#include "reporting/PreparedReport.h"

namespace tavun::reporting {

// The compiled expressions of a chart, which take its points from rows.
class ChartData
{
public:
    // Throws ExpressionError for a bad expression.
    explicit ChartData(const ChartSpec& spec);

    // One point per row of [first, last) in row order: the category's text and each series'
    // value as a number, null (a gap) where the value is null or empty text. The context's row is
    // moved.
    PreparedChart build(ExpressionContext& context, int first, int last) const;

private:
    const ChartSpec& m_spec;
    Expression m_category;
    std::vector<Expression> m_series;
};

} // namespace tavun::reporting
