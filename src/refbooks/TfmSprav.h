#pragma once

// The reference-book list: the books of one level (general or planning) by name; the open
// action opens the chosen book in its own window, or in the coded-book editor.

#include "ui/forms/ModalForm.h"

class QPushButton;

namespace tavun::ui {
class GroupingGrid;
}

namespace tavun::refbooks {

class TfmSprav : public ui::ModalForm
{
    Q_OBJECT

public:
    explicit TfmSprav(QWidget* parent = nullptr);
    ~TfmSprav() override;

    ui::GroupingGrid* DBGrid1;
    QPushButton* Vybbtn;
    QPushButton* PrnBtn;
    QPushButton* BitBtn1;

    // Opens the book with that number and returns once its window has closed; the name is the
    // coded-book editor's caption. A number without a window opens nothing, silently.
    void OpenReferenceBook(int number, const QString& name);

    // "Просмотр - (Enter)" and a double click: opens the book of the current row.
    virtual void VybbtnClick();

protected:
    bool FormKeyDown(QKeyEvent* key) override;
};

// The window while it is open.
extern TfmSprav* fmSprav;

} // namespace tavun::refbooks
