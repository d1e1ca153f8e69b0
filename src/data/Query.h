#pragma once

// A query dataset: SQL held as numbered lines with parameters and macros, and the way its changes
// are written: its own update statements, or else the base table found by its key fields.

#include "data/Dataset.h"
#include "data/Macros.h"
#include "data/Params.h"
#include "data/SqlLines.h"
#include "data/UpdateStatements.h"

namespace tavun::data {

class Query : public Dataset
{
    Q_OBJECT

public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);

    // The text; changes take effect at the next open. Parameters and macros are re-read from
    // the text after each change, keeping the values of names that stay.
    SqlLines& sql() { return m_sql; }
    const SqlLines& sql() const { return m_sql; }

    ParamList& params() { return m_params; }
    // By position (0 the first name in the text) or by name; DataError when there is none.
    Param& param(int position) { return m_params.at(position); }
    Param& param(const QString& name) { return m_params.byName(name); }

    MacroList& macros() { return m_macros; }
    Macro& macro(const QString& name) { return m_macros.byName(name); }

    // The text as it goes to the engine, macros replaced (parameters still as ":NAME").
    QString expandedText() const;

    // Writing. With update statements, every change goes through them. Without, a writable
    // query writes its update table: the table's columns that are not identity or read-only
    // fields, the row found by the key fields' values as read.
    void setUpdateStatements(UpdateStatements statements) { m_update = std::move(statements); }
    const UpdateStatements& updateStatements() const { return m_update; }
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    const QString& updateTable() const { return m_updateTable; }
    // Names joined by semicolons, as in "ID_VACCIN;PRIV_ID".
    void setKeyFields(const QString& names) { m_keyFields = names; }
    const QString& keyFields() const { return m_keyFields; }

    // PostgreSQL parses and plans each text of the query once per connection and runs it by name
    // after that, sparing the planning of every open (a dataset is opened again and again with
    // other values). Off, each open sends the text anew: for a query whose text is made anew at
    // each open.
    void setKeptPrepared(bool kept) { m_keptPrepared = kept; }
    bool keptPrepared() const { return m_keptPrepared; }

protected:
    std::unique_ptr<ResultCursor> openCursor() override;
    QVariant writeRow(UpdateStatus change, const QVariantList& current,
                      const QVariantList& old) override;

private:
    void textChanged();
    QVariant runUpdateStatement(const QStringList& lines, UpdateStatus change,
                                const QVariantList& current, const QVariantList& old);
    QVariant writeUpdateTable(UpdateStatus change, const QVariantList& current,
                              const QVariantList& old);

    SqlLines m_sql;
    ParamList m_params;
    MacroList m_macros;
    UpdateStatements m_update;
    QString m_updateTable;
    QString m_keyFields;
    bool m_keptPrepared = true;
};

} // namespace tavun::data
