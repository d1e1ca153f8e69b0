#pragma once

// A person's vaccinations, grouped by infection. "Добавить" continues the person's series
// against the selected record's infection and completes the new record in the vaccination
// dialog; "Изменить" corrects the current record there.

#include "register/PersonRecordsWindow.h"

namespace tavun::data {
class Query;
}

namespace tavun::reg {

class TfmPpriv : public PersonRecordsWindow
{
    Q_OBJECT

public:
    explicit TfmPpriv(QWidget* parent = nullptr);
    ~TfmPpriv() override;

    // The person's latest vaccinations against one infection, oldest first.
    data::Query* quLastp;

    void InsBtnClick() override;
    void EditBtnClick() override;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
};

// The window while it is open.
extern TfmPpriv* fmPpriv;

} // namespace tavun::reg
