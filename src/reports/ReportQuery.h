#pragma once

// The report's query (quRep): the rows a report prints and exports. Building it runs every
// statement of the stored text in order in a transaction of its own; the last statement that
// returns rows gives the rows. A failing statement takes back all of them. The statements may
// read every table and create, fill and drop the user's own table, nothing more (ReportGuard.h);
// on PostgreSQL they run under the report role, and nothing of them stays on the connection.

#include "data/Dataset.h"
#include "data/ResultCursor.h"
#include "reports/ReportText.h"

namespace tavun::reports {

class SqliteReportGuard;

class ReportQuery : public data::Dataset
{
    Q_OBJECT

public:
    using Dataset::Dataset;

    // Closes the query and runs the text. Open afterwards when a statement returned rows.
    // Throws DataError: "Отчет не содержит текста запроса!!!" for a text without statements,
    // "Ошибка в операторе N запроса отчета: …" when statement N fails, "Оператор N запроса
    // отчета … не разрешен: …" when it would do more than a report may.
    void build(const QString& text, const ReportValues& values);

protected:
    std::unique_ptr<data::ResultCursor> openCursor() override;

private:
    void runAll(const QList<ReportStatement>& statements, const QString& ownTable,
                SqliteReportGuard& guard);

    std::unique_ptr<data::ResultCursor> m_rows;
};

} // namespace tavun::reports
