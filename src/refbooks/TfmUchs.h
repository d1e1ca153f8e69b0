#pragma once

// The streets and houses of the territorial districts: which streets, or whole settlements,
// belong to which district, and the house numbers of each. A street is added in the
// district-street dialog, its houses are changed as one text in the house-number dialog, and it
// is taken out of its district with all its houses. The window has no key handling of its own:
// Esc does not close it.

#include "forms/TfmDBsingleDev.h"

#include <memory>

namespace tavun::data {
class Command;
class StoredProc;
} // namespace tavun::data

namespace tavun::refbooks {

class TfmUchs : public app::TfmDBsingleDev
{
    Q_OBJECT

public:
    explicit TfmUchs(QWidget* parent = nullptr);
    ~TfmUchs() override;

    // Takes one street (or settlement) out of one district, houses included.
    std::unique_ptr<data::Command> quDelstreet;
    // Stores the house list of one district street.
    std::unique_ptr<data::StoredProc> spHouses;

    // "Вставить запись" and "Удалить запись" act only while the grid has the focus;
    // "Изменить номера домов" always.
    virtual void InsBtnClick();
    virtual void dxBarBDBNavDeleteClick();
    virtual void EditBtnClick();

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    // Without key handling of its own the window keeps Esc from closing it, as a dialog would.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool gridHasFocus() const;
    // Reads the list again and puts it on the district street (street code empty: on the
    // district's first row).
    void reopenOn(int district, const QString& streetCode = QString());
};

extern TfmUchs* fmUchs;

} // namespace tavun::refbooks
