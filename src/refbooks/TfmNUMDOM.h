#pragma once

// The house-number dialog: the house numbers of one district street as one text, in the form
// the database keeps them. Enter starts a new line.

#include "ui/forms/TfmSingle.h"

class QPlainTextEdit;

namespace tavun::refbooks {

class TfmNUMDOM : public ui::TfmSingle
{
    Q_OBJECT

public:
    explicit TfmNUMDOM(QWidget* parent = nullptr);
    ~TfmNUMDOM() override;

    QPlainTextEdit* Memo1;

protected:
    // Shows the house numbers of the current district street.
    void FormActivate() override;
};

extern TfmNUMDOM* fmNUMDOM;

} // namespace tavun::refbooks
