#pragma once

// The tree reference books (administrative districts, reasons for non-vaccination, workplaces):
// one design, each book setting its own table of differences. A data-aware tree over the book's
// dataset (key, parent, root -1) with in-place editing, typing search, drag to move and Ctrl-drag
// to copy; a record dialog "Ввод/изменение записи"; the menu "&1 - Редактирование", "&2 - Вид",
// "Выход" and the toolbar "Инструментальная панель". "Новая группа" (Ins) adds a row beside the
// focused one, the subgroup item (F6) one under it; F7 and F8 expand and collapse every node.

#include "forms/TreeCommands.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/forms/ModalForm.h"
#include "ui/grid/GridColumn.h"

#include <QPair>
#include <QVariant>

namespace tavun::data {
class DataSource;
class Dataset;
} // namespace tavun::data

namespace tavun::ui {
class BarDBNavigator;
class BarItem;
class BarManager;
class DbTreeList;
} // namespace tavun::ui

namespace tavun::refbooks {

// What one tree book sets.
struct TreeBookDesign
{
    QString objectName;
    QString caption;
    data::DataSource* source = nullptr;
    QString keyField;
    QString parentField;
    // Tree columns in order, widths in characters; sortColumn is sorted ascending (-1: none).
    QList<QPair<ui::GridColumn, int>> columns;
    int sortColumn = -1;
    QList<ui::RecordViewField> fields;
    QString subgroupCaption = QStringLiteral("Новая подгруппа");
    QString exitName = QStringLiteral("dxBarButton1");
};

class TreeBookWindow : public ui::ModalForm
{
    Q_OBJECT

public:
    TreeBookWindow(const TreeBookDesign& design, QWidget* parent);

    ui::DbTreeList* TL;
    ui::RecordViewDialog* RD;
    ui::BarManager* BM;
    ui::BarDBNavigator* dxBarDBNavigator1;

    ui::BarItem* dxBarBDBNavFirst;
    ui::BarItem* dxBarBDBNavPrev;
    ui::BarItem* dxBarBDBNavNext;
    ui::BarItem* dxBarBDBNavLast;
    ui::BarItem* Insgrbtn;
    ui::BarItem* Insrepbtn;
    ui::BarItem* dxBarBDBNavEdit;
    ui::BarItem* dxBarBDBNavDelete;
    ui::BarItem* dxBarBDBNavPost;
    ui::BarItem* dxBarBDBNavCancel;
    ui::BarItem* dxBarBDBNavRefresh;
    ui::BarItem* FEBtn;
    ui::BarItem* FCBtn;
    ui::BarItem* exitItem;

    // The parent value chosen for the row being inserted: a key, -1 for the top level, or Null.
    QVariant FNewParent;

    // "Новая группа": a new row beside the focused one (at the top level in an empty book).
    virtual void InsgrbtnClick();
    // The subgroup item: a new row under the focused node; with no focused node, as
    // "Новая группа".
    virtual void InsrepbtnClick();
    // "Править": the record dialog on the current row; typing in it starts the edit.
    virtual void dxBarBDBNavEditClick();
    virtual void FEBtnClick();
    virtual void FCBtnClick();
    virtual void ExitBtnClick();

protected:
    bool FormKeyDown(QKeyEvent* key) override;
    // Values of the focused row that a new row under it starts with.
    virtual QList<QPair<QString, QVariant>> carriedIntoSubgroup() const { return {}; }
    data::Dataset& book() const;
    ui::BarItem* addItemBeforeExit(const QString& name, const QString& caption);

private:
    void insertRow(const QList<QPair<QString, QVariant>>& carried);
    void buildBars();

    TreeBookDesign m_design;
    app::TreeCommands m_commands;
    ui::BarItem* m_editMenu;
    ui::BarItem* m_viewMenu;
};

} // namespace tavun::refbooks
