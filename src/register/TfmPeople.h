#pragma once

// The register window: the people of the register found by name, policy number or card number
// (or by the register filter), and from the selected person the personal data, vaccinations,
// exemptions, serology and the card printout; cards are created, deleted and copied from the
// insurance fund's register. It works on the data module's quVk (the list), quPeople (the person
// worked on), quReestr and spInsfromfoms.

#include <QWidget>

#include "forms/TfmDB.h"
#include "forms/WindowNames.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace tavun::ui {
class DBButtonEdit;
}

namespace tavun::reg {

class CardPrintout;

class TfmPeople : public app::TfmDB
{
    Q_OBJECT

public:
    explicit TfmPeople(QWidget* parent = nullptr);
    ~TfmPeople() override;

    QLabel* dxfLabel1;
    ui::DBButtonEdit* SBtn;
    QCheckBox* CB1; // "Ф.И.О."
    QCheckBox* CB2; // "№ полиса"
    QCheckBox* CB3; // "№ карты"

    ui::BarItem* dxBarButton5; // "&2 - Печать карты"
    ui::BarItem* ImpfomsBtn; // "&1 - Импорт из БД ФОМС"
    ui::BarItem* dxBarButton8; // "Прививки"
    ui::BarItem* dxBarButton14; // "Медотводы"
    ui::BarItem* dxBarButton13; // "Серология"
    ui::BarItem* DelKard; // "Удалить карту"
    ui::BarItem* dxBarButton16; // "&3 - Настройка колонок"

    virtual void SBtnButtonClick();
    virtual void ImpfomsBtnClick();
    void InsBtnClick() override;
    void EditBtnClick() override;
    virtual void dxBarButton8Click();
    virtual void dxBarButton14Click();
    virtual void dxBarButton13Click();
    virtual void DelKardClick();
    virtual void dxBarBDBNavRefreshClick();
    void dxBarButton9Click() override;
    virtual void dxBarButton16Click();
    virtual void dxBarButton5Click();

    // The card printout, with the folder it reads its files from.
    CardPrintout& cardPrintout() { return *m_card; }

protected:
    void FormActivate() override;
    void FormClose(int modalResult) override;
    bool FormKeyDown(QKeyEvent* key) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearchPanel();
    void buildGrid();
    void buildItems();
    void buildBars();
    // The ID of the list's selected data row, or nothing (no list, no row, a group row).
    std::optional<int> selectedPerson() const;
    // Loads a person into quPeople.
    void loadPerson(int id);
    // Opens a person's records window on the selected person, when there is one.
    void openPersonWindow(app::WindowName window);

    QButtonGroup* m_modes;
    std::unique_ptr<CardPrintout> m_card;
};

// The window while it is open.
extern TfmPeople* fmPeople;

} // namespace tavun::reg
