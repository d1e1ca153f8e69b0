#pragma once

#include "reporting/Expression.h"
#include "reporting/ReportForm.h"

#include <QString>

#include <vector>

namespace tavun::reporting {

// A cross-tab worked out over rows, as a grid of texts: the first `headerRows` rows hold the
// column headers (one row per column expression), the first `headerColumns` columns the row
// headers (one per row expression); the totals are the last column and row when switched on.
struct CrossGrid
{
    int headerRows = 0;
    int headerColumns = 0;
    std::vector<std::vector<QString>> texts; // [row][column]

    int rowCount() const { return int(texts.size()); }
    int columnCount() const { return texts.empty() ? 0 : int(texts.front().size()); }
};

// The compiled expressions of a cross-tab. Headers go in ascending order: empty first, then
// numbers by value, dates by date and texts by Russian collation.
class CrossTab
{
public:
    // Throws ReportError for a cross-tab without a value or row and column expressions, and
    // ExpressionError for a bad expression.
    explicit CrossTab(const CrossTabSpec& spec);

    // The grid over rows [first, last) of the context's dataset; the context's row is moved.
    CrossGrid build(ExpressionContext& context, int first, int last) const;

private:
    const CrossTabSpec& m_spec;
    std::vector<Expression> m_rows;
    std::vector<Expression> m_columns;
    Expression m_value;
};

// The title used for the totals' row and column.
inline QString totalCaption()
{
    return QStringLiteral("Итого");
}

} // namespace tavun::reporting
