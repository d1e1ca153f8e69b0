#pragma once

// The coded-book editor: the entries of one book of the code table (dmS.taSpr, opened for the
// book by the reference-book list) with their codes; the book's name is the caption and the
// heading of the name column. Entry names are typed in capitals.

#include "refbooks/BookListWindow.h"

namespace tavun::ui {
class DBEdit;
}

namespace tavun::refbooks {

class TfmSpr : public BookListWindow
{
    Q_OBJECT

public:
    TfmSpr(QWidget* parent, const QString& bookName);
    ~TfmSpr() override;

    ui::DBEdit* NAME_CODEDIT;

    // The heading of the name column (the book's name).
    QString nameColumnHeading() const;

protected:
    QString printTitle() const override { return nameColumnHeading(); }
};

extern TfmSpr* fmSpr;

} // namespace tavun::refbooks
