#pragma once

// A flat reference book edited in a record dialog: a grid over the book's dataset, the menu
// "Меню" ("&1 - Файл", "&2 - Корректировка") and the toolbar "Инструменты" with the navigator's
// moves, "Добавить" (Ins), "Удалить" (Ctrl+Del, confirmed), "Изменить" (Enter), "Сохранить",
// "Отмена изменений", "Обновить", "Печать" (F9: the book as a table) and "Выход" (Esc).

#include "ui/forms/ModalForm.h"

namespace tavun::data {
class DataSource;
class Dataset;
} // namespace tavun::data

namespace tavun::ui {
class BarDBNavigator;
class BarItem;
class BarManager;
class GroupingGrid;
class RecordViewDialog;
} // namespace tavun::ui

namespace tavun::refbooks {

class BookListWindow : public ui::ModalForm
{
    Q_OBJECT

public:
    BookListWindow(data::DataSource* source, QWidget* parent);

    ui::GroupingGrid* DBGrid1;
    ui::RecordViewDialog* RD;
    ui::BarManager* BM;
    ui::BarDBNavigator* dxBarDBNavigator1;

    ui::BarItem* dxBarBDBNavFirst;
    ui::BarItem* dxBarBDBNavPrev;
    ui::BarItem* dxBarBDBNavNext;
    ui::BarItem* dxBarBDBNavLast;
    ui::BarItem* InsBtn;
    ui::BarItem* DelBtn;
    ui::BarItem* EditBtn;
    ui::BarItem* dxBarBDBNavPost;
    ui::BarItem* dxBarBDBNavCancel;
    ui::BarItem* dxBarBDBNavRefresh;
    ui::BarItem* PrnBtn;
    ui::BarItem* ExitBtn;

    // "Добавить": a new entry in the record dialog.
    virtual void InsBtnClick();
    // "Изменить": the current entry in the record dialog (on an empty book, a new one).
    virtual void EditBtnClick();
    // "Печать": the preview of the book's entries as a table under printTitle().
    virtual void PrnBtnClick();
    virtual void ExitBtnClick();

protected:
    bool FormKeyDown(QKeyEvent* key) override;
    virtual QString printTitle() const = 0;
    data::Dataset& book() const;

private:
    void buildBars();
};

} // namespace tavun::refbooks
