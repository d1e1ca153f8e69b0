#pragma once

// The district book: the institution's districts with their codes, names and kinds (territorial
// or workshop), edited in the record view. The district coded 0, and any coded below it, is
// neither changed nor deleted here.

#include "forms/TfmDBsing.h"

namespace tavun::ui {
class DBComboBox;
}

namespace tavun::refbooks {

class TfmUch : public app::TfmDBsing
{
    Q_OBJECT

public:
    explicit TfmUch(QWidget* parent = nullptr);
    ~TfmUch() override;

    // The kind of the record view: "1 - Территориальный" or "2 - Цеховой", not clearable.
    ui::DBComboBox* UCH_PRZEDIT;

    // "Править": refused for a district coded 0 or below.
    void EditBtnClick() override;
    // "Удалить запись": asked first, then refused for a district coded 0 or below.
    void dxBarBDBNavDeleteClick() override;

protected:
    // Puts the book on the district coded 0 when there is one.
    void FormActivate() override;
};

extern TfmUch* fmUch;

} // namespace tavun::refbooks
