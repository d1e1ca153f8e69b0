#pragma once

// A command object: a statement without a result set (with SQL lines, parameters and macros)
// run on a connection.

#include "data/Macros.h"
#include "data/Params.h"
#include "data/SqlLines.h"

namespace tavun::data {

class Connection;

class Command
{
public:
    explicit Command(Connection* connection = nullptr);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection) { m_connection = connection; }

    SqlLines& sql() { return m_sql; }
    ParamList& params() { return m_params; }
    Param& param(int position) { return m_params.at(position); }
    Param& param(const QString& name) { return m_params.byName(name); }
    MacroList& macros() { return m_macros; }
    Macro& macro(const QString& name) { return m_macros.byName(name); }

    // Runs the statement (connecting first when the connection is closed); returns the number
    // of rows it affected. Errors are thrown as DataError.
    int execute();

private:
    Connection* m_connection;
    SqlLines m_sql;
    ParamList m_params;
    MacroList m_macros;
};

} // namespace tavun::data
