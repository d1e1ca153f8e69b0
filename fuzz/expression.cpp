// Expressions of report forms and the texts with expressions in brackets, parsed and then
// evaluated over a few rows.
#include "FuzzSupport.h"

#include "reporting/Expression.h"
#include "reporting/ReportData.h"

#include <QDate>

using namespace tavun;

namespace {

// Gives expressions three rows to read: an ordinary one, one of nulls, and one of edge values,
// namely a year-1 date and the smallest 32-bit integer.
class Rows final : public reporting::ExpressionContext
{
public:
    Rows()
        : m_data({QStringLiteral("FIO"), QStringLiteral("DATR"), QStringLiteral("SUMMA")})
    {
        m_data.addRow({QStringLiteral("Иванов"), QDate(1980, 1, 15), 10});
        m_data.addRow({QVariant(), QVariant(), QVariant()});
        m_data.addRow({QStringLiteral("Орлов"), QDate(1, 1, 1), -2147483647 - 1});
    }
    const reporting::ReportData* data() const override { return &m_data; }
    int row() const override { return m_row; }
    void setRow(int row) override { m_row = row; }
    // Aggregates run over every row, from 0 up to but not including rowCount.
    std::pair<int, int> aggregateRows() const override { return {0, m_data.rowCount()}; }
    std::optional<QVariant> variable(const QString& name) override
    {
        // Only PAGE is known, in any letter case, and its value is 1; any other name gives
        // nullopt.
        if (name.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0)
            return QVariant(1);
        return std::nullopt;
    }

private:
    reporting::MemoryReportData m_data;
    int m_row = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initApp(fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::textOf(data, size);
    // A fresh context is made for each input, so a row set by one run never carries into the next.
    Rows rows;
    try {
        // The same text is tried as a whole expression and as a bracketed template; an
        // ExpressionError from either is accepted.
        reporting::Expression::parse(text).evaluate(rows);
    } catch (const reporting::ExpressionError&) {
    }
    try {
        reporting::TextTemplate::parse(text).render(rows);
    } catch (const reporting::ExpressionError&) {
    }
    return 0;
}
