#pragma once

// The reasons for non-vaccination (diseases) as a tree; their names are typed in capitals.

#include "refbooks/TreeBookWindow.h"

namespace tavun::ui {
class DBEdit;
}

namespace tavun::refbooks {

class TfmOtv : public TreeBookWindow
{
    Q_OBJECT

public:
    explicit TfmOtv(QWidget* parent = nullptr);
    ~TfmOtv() override;

    ui::DBEdit* OTVNAMEEDIT;
};

extern TfmOtv* fmOtv;

} // namespace tavun::refbooks
