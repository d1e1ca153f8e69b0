#pragma once

// The main window of both programs: the main menu, the toolbars "Документы", "Справочники",
// "Отчеты" and "Настройки", the hidden toolbar "Регистратура" and the status bar with the date
// combo. Its items open the windows of the subsystems; its creation sets the work date, the
// program code and the default reporting period.

#include "app/Application.h"

#include <QMainWindow>

class QDateEdit;
class QLabel;

namespace tavun::ui {
class Bar;
class BarItem;
class BarManager;
} // namespace tavun::ui

namespace tavun::app {

class TdmS;

class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfmMain(Edition edition = Edition::Network, QWidget* parent = nullptr);
    ~TfmMain() override;

    Edition edition() const { return m_edition; }

    // Shows the window maximised over its screen's work area, as start-up does.
    void showOnWorkArea();

    // Opens the reference-book list of a level (1 general, 2 planning).
    void ShowSprav(int Level);

    ui::BarManager* dxBarManager1;
    ui::BarItem* item(const QString& name) const;
    ui::Bar* bar(const QString& caption) const;
    // The status bar's controls as the bar shows them (null until shown).
    QDateEdit* dateCombo() const;
    QLabel* statusText() const;
    // The status bar warns while the program runs with the server administrator's rights: it
    // follows each connection of the data module's dbS (start-up calls this).
    void followLoginRights(TdmS& dm);
    void showLoginRights(bool administrator);

    void dxBarButton1Click();
    void dxBarButton7Click();
    void dxBarButton33Click();
    void dxBarButton34Click();
    void dxBarButton26Click();
    void dxBarButton28Click();
    void dxBarButton30Click();
    void dxBarButton17Click();
    void dxBarButton9Click();
    void dxBarButton22Click();
    void dxBarButton2Click();
    void dxBarButton15Click();
    void dxBarButton11Click();
    void dxBarButton25Click();
    void dxBarButton29Click();

private:
    void FormCreate();
    void buildItems();
    void buildBars();

    void fillStatusText(QLabel* label) const;

    Edition m_edition;
    bool m_administratorLogin = false;
};

// The main window, while it exists.
extern TfmMain* fmMain;

} // namespace tavun::app
