#pragma once

// A flat reference book edited in a record dialog: a record list over the book's dataset with
// the main menu "Меню" and, besides the list's items, "Печать" (F9: the book as a table) in the
// file menu and the toolbar.

#include "forms/RecordListWindow.h"

namespace tavun::data {
class Dataset;
} // namespace tavun::data

namespace tavun::ui {
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class BookListWindow : public app::RecordListWindow
{
    Q_OBJECT

public:
    BookListWindow(data::DataSource* source, QWidget* parent);

    ui::RecordViewDialog* RD;
    ui::BarItem* PrnBtn;

    // "Добавить": a new entry in the record dialog.
    void InsBtnClick() override;
    // "Изменить": the current entry in the record dialog (on an empty book, a new one).
    void EditBtnClick() override;
    // "Печать": the preview of the book's entries as a table under printTitle().
    virtual void PrnBtnClick();

protected:
    virtual QString printTitle() const = 0;
    // The window `chars` characters of the grid's font wide, and never narrower than its
    // toolbar, so that no item hides behind the toolbar's "»".
    void resizeToChars(int chars, int height);
    data::Dataset& book() const;
};

} // namespace tavun::refbooks
