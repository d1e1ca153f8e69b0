// The windows as a user sees them: every toolbar item in sight at 1280x800 and 1600x1000 with its
// picture, the customizing categories in order, dialogs centred on their owner or the screen, and
// Qt's own texts in Russian whatever the locale.
#include "app/main/TfmMain.h"
#include "data/RussianTranslation.h"
#include "forms/TfmDB.h"
#include "forms/TfmDBsing.h"
#include "forms/TfmDBsingleDev.h"
#include "support/TestRegistry.h"
#include "support/ui/BarChecks.h"
#include "ui/DialogPlacement.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace tavun;
using namespace tavun::test;

Q_DECLARE_METATYPE(tavun::Edition)

namespace {

// The window of one kind, with its bar manager.
struct Shown
{
    std::unique_ptr<QWidget> window;
    ui::BarManager* bars = nullptr;
};

Shown makeWindow(const QString& kind)
{
    Shown out;
    if (kind == QLatin1String("main network") || kind == QLatin1String("main local")) {
        auto* main = new app::TfmMain(kind.endsWith(QLatin1String("local")) ? Edition::Local
                                                                             : Edition::Network);
        out.bars = main->dxBarManager1;
        out.window.reset(main);
    } else if (kind == QLatin1String("TfmDB")) {
        auto* list = new app::TfmDB;
        out.bars = list->dxBarManager1;
        out.window.reset(list);
    } else if (kind == QLatin1String("TfmDBsing")) {
        auto* list = new app::TfmDBsing;
        out.bars = list->dxBarManager1;
        out.window.reset(list);
    } else {
        auto* list = new app::TfmDBsingleDev;
        out.bars = list->dxBarManager1;
        out.window.reset(list);
    }
    return out;
}

} // namespace

class LooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyToolbarItemIsInSight_data()
    {
        addWindowSizeRows({"main network", "main local", "TfmDB", "TfmDBsing", "TfmDBsingleDev"});
    }

    // At the screen sizes users have, a window filling the screen shows every item of every
    // toolbar whole, each with its picture.
    void everyToolbarItemIsInSight()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        Shown w = makeWindow(kind);
        w.window->resize(size);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCoreApplication::processEvents();
        QCOMPARE(itemsOutOfSight(*w.bars), QStringList());
        QCOMPARE(itemsWithoutPicture(*w.bars), QStringList());
    }

    // The status bar's date combo shows the weekday but never highlights it: it takes the focus
    // only when clicked, and its keys change the day.
    void dateComboLeavesTheWeekdayAlone()
    {
        app::TfmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QDateEdit* combo = main.dateCombo();
        QVERIFY(combo);
        QVERIFY(!combo->hasFocus());
        QCOMPARE(combo->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(combo->currentSection(), QDateTimeEdit::DaySection);
    }

    // The customizing dialog lists "Меню" first, then the categories in the windows' order.
    void customizingCategoriesInOrder()
    {
        app::TfmMain main;
        QCOMPARE(main.dxBarManager1->categories(),
                 (QStringList {"Меню", "Документы", "Справочники", "Настройки", "Панель статуса",
                               "Отчеты", "Регистратура", "Иммунизация"}));
        app::TfmDB grouping;
        QCOMPARE(grouping.dxBarManager1->categories(),
                 (QStringList {"Меню", "Навигатор", "Файл", "Поиск", "Вид"}));
    }

    // A dialog opens centred on its owner when the owner is on screen, else centred on the
    // screen; never above the screen's top.
    void dialogsOpenCentred()
    {
        ui::installDialogPlacement();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.left() + 40, area.top() + 40, 600, 400);

        QDialog beforeOwner(&owner);
        beforeOwner.resize(300, 200);
        beforeOwner.show();
        QVERIFY((beforeOwner.frameGeometry().center() - area.center()).manhattanLength() <= 4);
        beforeOwner.hide();

        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QDialog onOwner(&owner);
        onOwner.resize(300, 200);
        onOwner.show();
        QVERIFY((onOwner.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength()
                <= 4);

        QDialog tall(&owner);
        tall.resize(300, area.height() + 200);
        tall.show();
        QVERIFY(tall.frameGeometry().top() >= area.top());
    }

    // Qt's own texts (file dialogs, calendars, context menus, the command line's help) are
    // Russian under any locale, C.UTF-8 too.
    void qtTextsAreRussianWhateverTheLocale()
    {
        QVERIFY(data::installRussianTranslation());
        QCOMPARE(QCoreApplication::translate("QCommandLineParser", "Usage: %1"),
                 QStringLiteral("Использование: %1"));
        QCOMPARE(QCoreApplication::translate("QCommandLineParser", "Options:"),
                 QStringLiteral("Параметры:"));
        // The file dialog's column "Тип", which Qt's own catalogue leaves in English.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Папка"));
        QCOMPARE(QLocale().language(), QLocale::Russian);
    }
};

TAVUN_TEST(LooksTest);
#include "LooksTest.moc"
