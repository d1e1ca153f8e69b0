#pragma once

// The administrative districts of the area as a tree. The data module refuses to delete a
// district keyed 9999 or less.

#include "refbooks/TreeBookWindow.h"

namespace tavun::refbooks {

class TfmAdm : public TreeBookWindow
{
    Q_OBJECT

public:
    explicit TfmAdm(QWidget* parent = nullptr);
    ~TfmAdm() override;
};

extern TfmAdm* fmAdm;

} // namespace tavun::refbooks
