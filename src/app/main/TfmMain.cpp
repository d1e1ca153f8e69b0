/*
 * Builds the main window's menu, toolbars and status bar through a BarManager and sends each
 * section's click to a window opened by openWindow. buildItems must run before buildBars, because
 * bars and submenus link to the items by name through item(). Edition decides whether
 * dxBarButton15 is a users or a database-connection command and where it is linked. The status
 * label shows an administrator warning that follows TdmS::loginRightsRead once followLoginRights
 * is called. The global fmMain points at the live instance.
 */
#include "app/main/TfmMain.h"

#include "forms/WindowRegistry.h"
#include "datamodule/ProgramValues.h"
#include "datamodule/TdmS.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tavun::app {

// Set by the constructor and cleared by the destructor only while it still points at that window.
TfmMain* fmMain = nullptr;

using ui::Bar;
using ui::BarItem;

namespace {

const QString kMenu = QStringLiteral("Меню");
const QString kDocuments = QStringLiteral("Документы");
const QString kBooks = QStringLiteral("Справочники");
const QString kSettings = QStringLiteral("Настройки");
const QString kStatus = QStringLiteral("Панель статуса");
const QString kReports = QStringLiteral("Отчеты");
const QString kRegistry = QStringLiteral("Регистратура");
const QString kImmunization = QStringLiteral("Иммунизация");

// Items that no bar shows and that do nothing: name, caption, category.
struct IdleItem
{
    const char* name;
    const char* caption;
    // A reference to one of the category constants above, which live for the whole program.
    const QString& category;
};

} // namespace

TfmMain::TfmMain(Edition edition, QWidget* parent)
    : QMainWindow(parent)
    , dxBarManager1(new ui::BarManager(this))
    , m_edition(edition)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Лотвен - Тавун Нордальской области"));
    buildItems();
    buildBars();
    // Fixes the order of the categories; both the items and the bars exist at this point.
    dxBarManager1->setCategoryOrder({kMenu, kDocuments, kBooks, kSettings, kStatus, kReports,
                                     kRegistry, kImmunization});

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxBarManager1->topDock());
    layout->addStretch(1);
    layout->addWidget(dxBarManager1->bottomDock());
    setCentralWidget(client);

    // Published only after the items, bars and layout exist; FormCreate runs next.
    fmMain = this;
    FormCreate();
}

TfmMain::~TfmMain()
{
    if (fmMain == this)
        fmMain = nullptr;
}

void TfmMain::showOnWorkArea()
{
    // Without a window manager a maximize request is ignored: the window takes the whole
    // screen's work area itself, and is centred there when the user restores it.
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void TfmMain::FormCreate()
{
    const QDate today = QDate::currentDate();
    // The date control may not exist yet, in which case only the work day is started.
    if (QDateEdit* combo = dateCombo())
        combo->setDate(today);
    startWorkDay(today);
}

ui::BarItem* TfmMain::item(const QString& name) const
{
    return dxBarManager1->item(name);
}

ui::Bar* TfmMain::bar(const QString& caption) const
{
    return dxBarManager1->bar(caption);
}

QDateEdit* TfmMain::dateCombo() const
{
    // Looks the widget up by object name, which the addControl factory sets; returns null when no
    // such child exists.
    return findChild<QDateEdit*>(QStringLiteral("DateCombo"));
}

QLabel* TfmMain::statusText() const
{
    return findChild<QLabel*>(QStringLiteral("dxBarStatic1"));
}

void TfmMain::followLoginRights(TdmS& dm)
{
    connect(&dm, &TdmS::loginRightsRead, this, &TfmMain::showLoginRights);
    // Shows the current state at once, then follows later reads; a closed connection counts as no
    // administrator rights.
    showLoginRights(dm.dbS.isOpen() && dm.administratorLogin());
}

void TfmMain::showLoginRights(bool administrator)
{
    m_administratorLogin = administrator;
    // Refreshes every label child with that name, whichever bar built it.
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("dxBarStatic1")))
        fillStatusText(label);
}

void TfmMain::fillStatusText(QLabel* label) const
{
    // The panel is otherwise empty.
    label->setText(m_administratorLogin ? QStringLiteral("Вход с правами администратора сервера")
                                        : QString());
    label->setToolTip(m_administratorLogin
                          ? QStringLiteral("Программа работает с правами администратора сервера "
                                           "баз данных; для повседневной работы входите под "
                                           "своим именем пользователя")
                          : QString());
    // A default palette is set in both cases, so dropping administrator rights also clears the
    // dark red.
    QPalette palette;
    if (m_administratorLogin)
        palette.setColor(QPalette::WindowText, Qt::darkRed);
    label->setPalette(palette);
}

void TfmMain::buildItems()
{
    ui::BarManager* m = dxBarManager1;
    // Adds a button, attaches its click handler, and returns the item so a hint can be chained
    // onto it.
    const auto button
        = [m](const char* name, const char* caption, const QString& category, auto handler) {
              BarItem* item
                  = m->addButton(QString::fromLatin1(name), QString::fromUtf8(caption), category);
              item->setHandler(handler);
              return item;
          };

    button("dxBarButton1", "&1 - Ведение карт", kDocuments, [this] { dxBarButton1Click(); });
    button("dxBarButton7", "&2 - Режим ввода учетных карт", kDocuments,
           [this] { dxBarButton7Click(); });
    button("dxBarButton33", "&1 - Общие справочники", kBooks, [this] { dxBarButton33Click(); });
    button("dxBarButton34", "&2 - Справочники (планирование)", kBooks,
           [this] { dxBarButton34Click(); });
    button("dxBarButton26", "&3 - Организации/Учреждения", kBooks,
           [this] { dxBarButton26Click(); });
    button("dxBarButton25", "&3 - Административно-территориальное деление", kBooks,
           [this] { dxBarButton25Click(); });
    button("dxBarButton28", "&1 - Прививки", kImmunization, [this] { dxBarButton28Click(); });
    button("dxBarButton29", "&2 - Вакцины", kImmunization, [this] { dxBarButton29Click(); });
    button("dxBarButton30", "&2 - Медикаменты", kImmunization, [this] { dxBarButton30Click(); });
    button("dxBarButton17", "Генератор отчетов", kReports, [this] { dxBarButton17Click(); });
    button("dxBarButton9", "&1 - Отчетный период", kSettings, [this] {
        dxBarButton9Click();
    })->setHint(QStringLiteral("Выбор отчетного периода"));
    button("dxBarButton22", "&2 - Владелец программы", kSettings, [this] { dxBarButton22Click(); });
    button("dxBarButton2", "&1 - Импорт", kReports, [this] { dxBarButton2Click(); });
    // Added without a handler, so it does nothing when clicked.
    m->addButton(QStringLiteral("dxBarButton4"), QStringLiteral("&2 - Экспорт"), kReports);
    // The caption depends on the edition, and only the local edition gets a hint.
    // dxBarButton15Click acts only in the network edition.
    BarItem* attach
        = button("dxBarButton15",
                 m_edition == Edition::Local ? "&3 - Пользователи" : "&3 - Подключение базы",
                 kSettings, [this] { dxBarButton15Click(); });
    if (m_edition == Edition::Local)
        attach->setHint(QStringLiteral("3 - Пользователи"));
    button("dxBarButton11", "Выход", kMenu, [this] {
        dxBarButton11Click();
    })->setHint(QStringLiteral("Выход из программы"));

    static const IdleItem idle[] = {
        {"dxBarButton3", "&3 - Специальности", kBooks},
        {"dxBarButton5", "&2 - Талоны амбулаторного пациента", kDocuments},
        {"dxBarButton8", "&4 - Импорт справочников", kSettings},
        {"dxBarButton10", "&5 - Экспорт данных в ФОМС", kSettings},
        {"dxBarButton12", "&5 - Маршруты профосмотров", kBooks},
        {"dxBarButton13", "&4 - Ввод талонов на профосмотр", kDocuments},
        {"dxBarButton19", "&7 - Страховые медицинские организации", kBooks},
        {"dxBarButton6", "&1 - Форма 39", kReports},
        {"dxBarButton18", "&1 - Ввод талонов на прием (регистратура)", kRegistry},
        {"dxBarButton21", "&9 - Профессии", kBooks},
        {"dxBarButton31", "&4 - Медотводы", kImmunization},
    };
    // These items are registered only, with no handler and no link in buildBars.
    for (const IdleItem& i : idle)
        m->addButton(QString::fromLatin1(i.name), QString::fromUtf8(i.caption), i.category);

    auto* status
        = m->addControl(QStringLiteral("dxBarStatic1"), QString(), kStatus, [this](QWidget* parent) {
              auto* label = new QLabel(parent);
              label->setObjectName(QStringLiteral("dxBarStatic1"));
              label->setFixedWidth(300);
              label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
              // A newly built label takes the current rights state at once instead of waiting for
              // the next loginRightsRead.
              fillStatusText(label);
              return label;
          });
    Q_UNUSED(status);
    BarItem* date = m->addControl(QStringLiteral("DateCombo"), QStringLiteral("Выбор текущей даты"),
                                  kStatus, [](QWidget* parent) {
                                      auto* combo = new QDateEdit(QDate::currentDate(), parent);
                                      combo->setObjectName(QStringLiteral("DateCombo"));
                                      combo->setCalendarPopup(true);
                                      combo->setDisplayFormat(QStringLiteral("ddd dd.MM.yyyy"));
                                      combo->setMinimumWidth(100);
                                      // The weekday is shown, the day is what the keys change:
                                      // the combo takes the focus only when clicked, and then
                                      // highlights the day, never the weekday.
                                      combo->setCurrentSection(QDateTimeEdit::DaySection);
                                      combo->setFocusPolicy(Qt::ClickFocus);
                                      combo->setToolTip(QStringLiteral("Выбор текущей даты"));
                                      return combo;
                                  });
    date->setHint(QStringLiteral("Выбор текущей даты"));

    const auto submenu = [m](const char* name, const char* caption, const char* hint) {
        BarItem* sub = m->addSubmenu(QString::fromLatin1(name), QString::fromUtf8(caption), kMenu);
        // A null hint leaves the submenu without one.
        if (hint)
            sub->setHint(QString::fromUtf8(hint));
        return sub;
    };
    submenu("dxBarSubItem1", "&1 - Документы", "Работа с документами");
    submenu("dxBarSubItem2", "&2 - Справочники", "Работа со справочниками");
    submenu("dxBarSubItem3", "&3 - Справочники иммунизации", nullptr);
    submenu("dxBarSubItem4", "&4 - Отчеты", "Построение и печать отчетов");
    submenu("dxBarSubItem5", "&5 - Настройки", "Установка и изменение настроек программы");
    submenu("dxBarSubItem6", "&6 - Сервис", nullptr);
    submenu("dxBarSubItem7", "&5 - Регистратура", nullptr);

    // The sections' pictures; "Выход", "Импорт" and "Экспорт" take theirs from their captions.
    static const std::pair<const char*, const char*> icons[] = {
        {"dxBarButton1", "view-pim-contacts"},      {"dxBarButton7", "view-pim-journal"},
        {"dxBarButton33", "accessories-dictionary"}, {"dxBarButton34", "view-calendar-list"},
        {"dxBarButton26", "view-bank"},              {"dxBarButton25", "applications-internet"},
        {"dxBarButton28", "view-pim-tasks"},         {"dxBarButton29", "applications-science"},
        {"dxBarButton30", "applications-science"},   {"dxBarButton17", "office-chart-bar"},
        {"dxBarButton9", "office-calendar"},         {"dxBarButton22", "user-identity"},
        {"dxBarButton15", m_edition == Edition::Local ? "system-users" : "server-database"},
    };
    // item() is dereferenced without a check, and each name in the table is added earlier in this
    // function.
    for (const auto& [name, icon] : icons)
        item(QString::fromLatin1(name))->setIconName(QString::fromLatin1(icon));
}

void TfmMain::buildBars()
{
    const auto at = [this](const char* name) { return item(QString::fromLatin1(name)); };
    ui::BarManager* m = dxBarManager1;

    at("dxBarSubItem1")->addLink(at("dxBarButton1"));
    at("dxBarSubItem1")->addLink(at("dxBarButton7"));
    at("dxBarSubItem2")->addLink(at("dxBarButton33"));
    at("dxBarSubItem2")->addLink(at("dxBarButton34"));
    at("dxBarSubItem2")->addLink(at("dxBarButton26"));
    at("dxBarSubItem3")->addLink(at("dxBarButton28"));
    at("dxBarSubItem3")->addLink(at("dxBarButton30"));
    at("dxBarSubItem4")->addLink(at("dxBarButton17"));
    at("dxBarSubItem5")->addLink(at("dxBarButton9"));
    at("dxBarSubItem5")->addLink(at("dxBarButton22"), true);
    at("dxBarSubItem6")->addLink(at("dxBarButton2"));
    at("dxBarSubItem6")->addLink(at("dxBarButton4"));
    // dxBarButton15 exists in both editions but is linked, here and on the settings bar, only in
    // the network edition.
    if (m_edition == Edition::Network)
        at("dxBarSubItem6")->addLink(at("dxBarButton15"));

    Bar* menu = m->addBar(QStringLiteral("Главное меню"), Bar::Kind::MainMenu);
    // dxBarSubItem7 and dxBarButton25 and 29 are built but not linked to the main menu.
    for (const char* sub : {"dxBarSubItem1", "dxBarSubItem2", "dxBarSubItem3", "dxBarSubItem4",
                            "dxBarSubItem5", "dxBarSubItem6"})
        menu->addLink(at(sub));

    Bar* documents = m->addBar(QStringLiteral("Документы"), Bar::Kind::Toolbar);
    documents->addLink(at("dxBarButton1"));
    documents->addLink(at("dxBarButton7"));

    Bar* books = m->addBar(QStringLiteral("Справочники"), Bar::Kind::Toolbar);
    books->addLink(at("dxBarButton33"));
    books->addLink(at("dxBarButton34"));
    books->addLink(at("dxBarButton26"));
    books->addLink(at("dxBarButton28"), true);
    books->addLink(at("dxBarButton30"));

    Bar* reports = m->addBar(QStringLiteral("Отчеты"), Bar::Kind::Toolbar);
    reports->addLink(at("dxBarButton17"));

    Bar* settings = m->addBar(QStringLiteral("Настройки"), Bar::Kind::Toolbar);
    settings->addLink(at("dxBarButton9"));
    settings->addLink(at("dxBarButton2"), true);
    settings->addLink(at("dxBarButton4"));
    if (m_edition == Edition::Network)
        settings->addLink(at("dxBarButton15"));
    settings->addLink(at("dxBarButton22"), true);
    settings->addLink(at("dxBarButton11"), true);

    Bar* registry = m->addBar(QStringLiteral("Регистратура"), Bar::Kind::Toolbar);
    // The registry bar is created with no links and kept hidden.
    registry->setVisible(false);

    Bar* status = m->addBar(QStringLiteral("Панель статуса"), Bar::Kind::StatusBar);
    status->addLink(at("dxBarStatic1"));
    status->addLink(at("DateCombo"), true);
}

void TfmMain::ShowSprav(int Level)
{
    // The level is stored first. Then taCoder is closed, its LEVEL parameter set, and reopened, so
    // the list window opens on rows of that level.
    programValues().SprLevel = Level;
    if (dmS) {
        dmS->taCoder.close();
        dmS->taCoder.param(QStringLiteral("LEVEL")).setInteger(Level);
        dmS->taCoder.open();
    }
    openWindow(windows::TfmSprav, this);
}

void TfmMain::dxBarButton1Click()
{
    openWindow(windows::TfmPeople, this);
}

void TfmMain::dxBarButton7Click()
{
    openWindow(windows::TfmKartinp, this);
}

void TfmMain::dxBarButton33Click()
{
    // Level 1 for the general reference books; dxBarButton34 uses level 2.
    ShowSprav(1);
}

void TfmMain::dxBarButton34Click()
{
    ShowSprav(2);
}

void TfmMain::dxBarButton26Click()
{
    openWindow(windows::TfmOrg, this);
}

void TfmMain::dxBarButton28Click()
{
    openWindow(windows::TfmSinf, this);
}

void TfmMain::dxBarButton30Click()
{
    openWindow(windows::TfmDrug, this);
}

void TfmMain::dxBarButton17Click()
{
    openWindow(windows::TfmRep1, this);
}

void TfmMain::dxBarButton9Click()
{
    openWindow(windows::TfmPeriod, this);
}

void TfmMain::dxBarButton22Click()
{
    openWindow(windows::TfmSetup, this);
}

void TfmMain::dxBarButton2Click()
{
    openWindow(windows::TfmImport, this);
}

void TfmMain::dxBarButton15Click()
{
    if (m_edition == Edition::Network)
        openWindow(windows::TfmPodkl, this);
}

void TfmMain::dxBarButton11Click()
{
    // Closing the main window is the exit command.
    close();
}

void TfmMain::dxBarButton25Click()
{
    openWindow(windows::TfmAdm, this);
}

void TfmMain::dxBarButton29Click()
{
    openWindow(windows::TfmGr, this);
}

} // namespace tavun::app
