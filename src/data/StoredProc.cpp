/*
 * Runs a registered routine for the stored-procedure dataset. call() looks the routine up by name,
 * passes the Input parameters keyed by upper-case name and copies the routine's return value into
 * every Result parameter. execute() discards the returned rows, while openCursor() wraps the
 * columns and rows in a VariantCursor for the dataset to read.
 */
#include "data/StoredProc.h"

#include "data/Connection.h"
#include "data/Routines.h"
#include "data/VariantCursor.h"

namespace tavun::data {

namespace {

const QString kReturnValue = QStringLiteral("RETURN_VALUE");

} // namespace

struct StoredProc::Call
{
    RoutineResult result;
};

StoredProc::StoredProc(Connection* connection, QObject* parent)
    : Dataset(connection, parent)
{
    m_params.declare(kReturnValue, FieldType::Integer, ParamDirection::Result);
    setReadOnly(true);
}

// section keeps the text before the first semicolon, e.g. " VYBDRUG;1 " becomes "VYBDRUG"; a name
// without a semicolon is only trimmed.
void StoredProc::setRoutineName(const QString& name)
{
    // "VYBDRUG;1": the number after the semicolon names a procedure group, not a routine.
    m_routineName = name.section(QLatin1Char(';'), 0, 0).trimmed();
}

StoredProc::Call StoredProc::call()
{
    const Routine* routine = findRoutine(m_routineName);
    if (!routine)
        throw DataError(QStringLiteral("Процедура «%1» не найдена").arg(m_routineName));
    Connection& connection = requireConnection();
    // The routine receives the connection's QSqlDatabase, so the connection is opened before the
    // call.
    connection.ensureOpen();
    RoutineInputs inputs;
    for (int i = 0; i < m_params.count(); ++i) {
        const Param& p = m_params.at(i);
        if (p.direction() == ParamDirection::Input)
            inputs.insert(p.name().toUpper(), p.value());
    }
    QSqlDatabase db = connection.db();
    Call call {(*routine)(db, connection.engine(), inputs)};
    for (int i = 0; i < m_params.count(); ++i)
        if (m_params.at(i).direction() == ParamDirection::Result)
            m_params.at(i).setValue(call.result.returnValue);
    return call;
}

void StoredProc::execute()
{
    call();
}

std::unique_ptr<ResultCursor> StoredProc::openCursor()
{
    Call result = call();
    return std::make_unique<VariantCursor>(std::move(result.result.columns),
                                           std::move(result.result.rows));
}

} // namespace tavun::data
