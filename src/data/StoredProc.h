#pragma once

// A stored-procedure dataset: calls a routine registered by name (see Routines.h) with its
// input parameters by upper-case name, puts the routine's return value into parameter 0
// ("RETURN_VALUE") and presents the rows it returns like a query.
//
// Declared as a routine name plus a parameter list, not as a call text:
//     StoredProc drug(&connection);
//     drug.setRoutineName("VYBDRUG");        // a ";1" suffix is ignored
//     drug.params().declare("NAME");           // RETURN_VALUE is already parameter 0
//     drug.param("NAME").setText(pattern);
//     drug.open();                             // or execute() when it returns no rows

#include "data/Dataset.h"
#include "data/Params.h"

namespace tavun::data {

class StoredProc : public Dataset
{
    Q_OBJECT

public:
    explicit StoredProc(Connection* connection = nullptr, QObject* parent = nullptr);

    void setRoutineName(const QString& name);
    const QString& routineName() const { return m_routineName; }

    // Parameter 0 is RETURN_VALUE (integer); the inputs follow in the order declared.
    ParamList& params() { return m_params; }
    Param& param(int position) { return m_params.at(position); }
    Param& param(const QString& name) { return m_params.byName(name); }

    // Calls the routine without opening the dataset; fills the return value. DataError when no
    // routine of that name is registered or the routine fails.
    void execute();

protected:
    std::unique_ptr<ResultCursor> openCursor() override;

private:
    struct Call;
    Call call();

    QString m_routineName;
    ParamList m_params;
};

} // namespace tavun::data
