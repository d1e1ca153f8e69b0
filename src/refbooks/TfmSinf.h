#pragma once

// The vaccination book: nosologies and their vaccinations as a two-level tree, with the focused
// nosology's names or the focused vaccination's schedule beside it. New nosologies (F6) and
// vaccinations (Ins) are written with keys taken by the tree-key rule. Opened as a picker by the
// vaccine types, its choose command links the chosen vaccinations to the current vaccine type.

#include "forms/WindowRegistry.h"
#include "ui/forms/ModalForm.h"

#include "data/DataSource.h"
#include "data/Query.h"

class QStackedWidget;

namespace tavun::ui {
class BarDBNavigator;
class BarItem;
class BarManager;
class DBEdit;
class DbTreeList;
} // namespace tavun::ui

namespace tavun::refbooks {

class TfmSinf : public ui::ModalForm, public app::PickerWindow
{
    Q_OBJECT

public:
    explicit TfmSinf(QWidget* parent = nullptr);
    ~TfmSinf() override;

    ui::DbTreeList* TL;
    QStackedWidget* NB;
    QWidget* NZ;   // a vaccination's schedule
    QWidget* PRIV; // a nosology
    ui::DBEdit* NAMEEDIT;
    ui::DBEdit* CODEDIT;   // the vaccination's own code, on page NZ
    data::Query quVybPriv; // the focused nosology's vaccinations and the book's row 0
    data::DataSource dsVybPriv {&quVybPriv};

    ui::BarManager* BM;
    ui::BarDBNavigator* dxBarDBNavigator1;
    ui::BarItem* NewNozBtn;
    ui::BarItem* NewPrivBtn;
    ui::BarItem* dxBarBDBNavDelete;
    ui::BarItem* dxBarBDBNavEdit;
    ui::BarItem* dxBarBDBNavPost;
    ui::BarItem* dxBarBDBNavCancel;
    ui::BarItem* dxBarBDBNavRefresh;
    ui::BarItem* FEBtn;
    ui::BarItem* FCBtn;
    ui::BarItem* VybBtn;
    ui::BarItem* ExitBtn;

    // The level of the focused node: 0 a nosology, 1 a vaccination, -1 none.
    int focusedLevel() const;

    void TLChangeNode();
    void NewNozBtnClick();
    void NewPrivBtnClick();
    void VybBtnClick();

    // Enables "Выбор процедур".
    void beginPick(const QVariant& key) override;

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;

private:
    QWidget* buildVaccinationPage();
    QWidget* buildNosologyPage();
    void buildBars();
    // Shows the page of the level and reads the vaccinations of the node's nosology.
    void followLevel(int level);
    // Links a vaccination to the current vaccine type unless the pair is there already.
    void linkVaccination(int vaccination);
};

extern TfmSinf* fmSinf;

} // namespace tavun::refbooks
