#pragma once

// The workplaces, schools and pre-school institutions with their subdivisions as a tree. A
// subdivision starts with its parent's organisation type. Opened from the personal-data dialogs
// too, only to maintain the list: its choose item stays disabled.

#include "refbooks/TreeBookWindow.h"

namespace tavun::ui {
class DBEdit;
class DBLookupCombo;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmRab : public TreeBookWindow
{
    Q_OBJECT

public:
    explicit TfmRab(QWidget* parent = nullptr);
    ~TfmRab() override;

    ui::BarItem* VybBtn;
    ui::DBEdit* RABEDIT;
    ui::DBLookupCombo* ORGTYPE_IDEDIT;

protected:
    QList<QPair<QString, QVariant>> carriedIntoSubgroup() const override;
};

extern TfmRab* fmRab;

} // namespace tavun::refbooks
