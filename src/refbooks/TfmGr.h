#pragma once

// The vaccine types: the types grouped by nosology, the current type's particulars in a panel
// beside them, and below, on two pages, the vaccinations and the medications linked to it. Links
// are added through the vaccination and medication books opened as pickers, and taken away after
// a question.

#include "forms/TfmDBsingleDev.h"

class QStackedWidget;

namespace tavun::ui {
class DBEdit;
class FilterDialog;
class LocateDialog;
class RecordViewPanel;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmGr : public app::TfmDBsingleDev
{
    Q_OBJECT

public:
    explicit TfmGr(QWidget* parent = nullptr);
    ~TfmGr() override;

    ui::RecordViewPanel* RVP;
    ui::DBEdit* GRNAMEEDIT;
    QStackedWidget* NB;
    QWidget* PRIV;
    QWidget* MED;
    ui::GroupingGrid* DBGrid2;
    ui::GroupingGrid* DBGRID3;
    ui::BarItem* dxBarButton5; // "Добавить процедуры"
    ui::BarItem* dxBarButton8; // "Удалить процедуры"
    ui::BarItem* PrivBtn;      // "Процедуры"
    ui::BarItem* MedBtn;       // "Медикаменты"
    ui::LocateDialog* LD;
    ui::FilterDialog* FD;

    void DBGrid1ChangeNode();
    void dxBarButton5Click();
    void dxBarButton8Click();
    // Shows page "PRIV" or "MED"; the two buttons act as a radio pair.
    void showPage(QWidget* page);

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

private:
    QWidget* buildDetails();
    void buildBars();
    // Reads both detail lists for the current vaccine type.
    void reopenDetails();
};

extern TfmGr* fmGr;

} // namespace tavun::refbooks
