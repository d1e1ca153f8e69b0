/*
 * Runs one statement on a Connection. Each change of the SQL lines resyncs the parameter and macro
 * lists, and execute() expands the macros, binds the values and reports the affected row count.
 */
#include "data/Command.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "data/StatementRunner.h"

namespace tavun::data {

Command::Command(Connection* connection)
    : m_connection(connection)
{
    m_sql.onChanged = [this] { syncParamsAndMacros(m_sql, m_params, m_macros); };
}

int Command::execute()
{
    if (!m_connection)
        throw DataError(QStringLiteral("Команда не связана с соединением"));
    m_connection->ensureOpen();
    const PreparedSql prepared = prepareSql(m_sql.text(), &m_macros);
    QVariantList values;
    // Values are bound in the order the prepared text names its parameters; a name used there but
    // not declared throws instead of binding null.
    for (const QString& name : prepared.parameterOrder) {
        const Param* p = m_params.find(name);
        if (!p)
            throw DataError(QStringLiteral("Параметр «%1» не объявлен").arg(name));
        values << p->value();
    }
    return execStatement(*m_connection, prepared.text, values).rowsAffected;
}

} // namespace tavun::data
