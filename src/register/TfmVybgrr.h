#pragma once

// The risk groups of the open card (dmS.quPeople): the groups of the book with the person's
// present ones checked. OK replaces the person's rows of GRISK with one row per checked group,
// in one transaction; Отмена and the close box write nothing.

#include "ui/forms/TfmSingle.h"

#include "data/Command.h"
#include "data/Query.h"

namespace tavun::ui {
class CheckListBox;
}

namespace tavun::reg {

class TfmVybgrr : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmVybgrr(QWidget* parent = nullptr);

    ui::CheckListBox* CLB;
    // The person's present rows of GRISK; each post inserts one row.
    data::Query quGrr;
    // Deletes the person's rows.
    data::Command D;
    // The group code of each item of the list, by the item's position.
    QList<int> VT;

protected:
    void FormActivate() override;
    void BitBtn1Click() override;
    void FormClose(int modalResult) override;

private:
    int personId() const;
};

extern TfmVybgrr* fmVybgrr;

} // namespace tavun::reg
