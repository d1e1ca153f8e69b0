#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace tavun::db {

// Writes rows into a PostgreSQL table by COPY in batches inside the caller's transaction, each
// batch under a savepoint: a batch the server refuses is rolled back and sent again row by row,
// each under a savepoint of its own, so that the rows the server refuses are found and left
// out. Each goes to the handler with its tag (what the caller names the row by), its values and
// the server's reason; a handler that throws ends the copy.
class BatchCopy
{
public:
    using RefusalHandler
        = std::function<void(qint64 tag, const QVariantList& row, const QString& reason)>;

    BatchCopy(QSqlDatabase& db, QString table, QStringList columns, RefusalHandler refused);

    void add(qint64 tag, QVariantList row);
    // Writes what is still gathered.
    void finish();
    // Rows stored so far.
    qint64 written() const { return m_written; }

private:
    struct Row
    {
        qint64 tag;
        QVariantList values;
    };
    using Rows = std::vector<Row>;
    static constexpr std::size_t batchRows = 5000;

    void write(Rows::const_iterator begin, Rows::const_iterator end);
    void writeAlone(Rows::const_iterator row);

    QSqlDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    RefusalHandler m_refused;
    Rows m_batch;
    qint64 m_written = 0;
};

} // namespace tavun::db
