// Every window with toolbars as a user sees it on the screens users have (1280x800 and
// 1600x1000): every item of every toolbar whole and in sight, each with its picture, and the
// window itself inside the screen.
#include "app/main/TfmMain.h"
#include "forms/TfmDB.h"
#include "forms/TfmDBsing.h"
#include "forms/TfmDBsingleDev.h"
#include "refbooks/BooksDesk.h"
#include "refbooks/TfmAdm.h"
#include "refbooks/TfmDrug.h"
#include "refbooks/TfmGr.h"
#include "refbooks/TfmOrg.h"
#include "refbooks/TfmOtv.h"
#include "refbooks/TfmRab.h"
#include "refbooks/TfmS_vozr.h"
#include "refbooks/TfmSinf.h"
#include "refbooks/TfmSovmin.h"
#include "refbooks/TfmSpr.h"
#include "refbooks/TfmSser.h"
#include "refbooks/TfmUch.h"
#include "refbooks/TfmUchs.h"
#include "register/RecordsFixture.h"
#include "register/TfmKartinp.h"
#include "register/TfmMedotv.h"
#include "register/TfmPeople.h"
#include "register/TfmPpriv.h"
#include "register/TfmSerol.h"
#include "reports/ReportsDesk.h"
#include "reports/TfmRep1.h"
#include "support/TestRegistry.h"
#include "support/ui/BarChecks.h"
#include "ui/bars/BarManager.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace tavun;
using namespace tavun::test;

namespace {

// The data a window needs open before it is made.
enum class Desk { None, Records, Books, Reports };

struct Window
{
    const char* name;
    Desk desk;
    std::function<std::unique_ptr<QWidget>()> make;
    // The window fills the screen; otherwise it keeps the size it opens with.
    bool fillsScreen;
    // The screens it is shown on; an empty size: the size the window opens with, which fits
    // the smaller screen.
    QList<QSize> screens;
};

template<typename W> std::function<std::unique_ptr<QWidget>()> maker()
{
    return [] { return std::make_unique<W>(); };
}

template<typename W> std::function<std::unique_ptr<QWidget>()> registerMaker()
{
    return [] { return std::make_unique<W>(nullptr); };
}

const QSize kSmall(1280, 800);
const QSize kLarge(1600, 1000);

const QList<Window>& windows()
{
    static const QList<Window> list {
        {"main network",
         Desk::None,
         [] { return std::make_unique<app::TfmMain>(Edition::Network); },
         true,
         {kSmall, kLarge}},
        {"main local",
         Desk::None,
         [] { return std::make_unique<app::TfmMain>(Edition::Local); },
         true,
         {kSmall, kLarge}},
        {"TfmDB", Desk::None, maker<app::TfmDB>(), true, {kSmall, kLarge}},
        {"TfmDBsing", Desk::None, maker<app::TfmDBsing>(), true, {kSmall, kLarge}},
        {"TfmDBsingleDev", Desk::None, maker<app::TfmDBsingleDev>(), true, {kSmall, kLarge}},
        // The register fills the screen; a person's windows keep their own size.
        {"TfmPeople", Desk::Records, registerMaker<reg::TfmPeople>(), true, {kSmall, kLarge}},
        {"TfmPpriv", Desk::Records, registerMaker<reg::TfmPpriv>(), false, {kSmall, kLarge}},
        {"TfmMedotv", Desk::Records, registerMaker<reg::TfmMedotv>(), false, {kSmall, kLarge}},
        {"TfmSerol", Desk::Records, registerMaker<reg::TfmSerol>(), false, {kSmall, kLarge}},
        {"TfmKartinp", Desk::Records, registerMaker<reg::TfmKartinp>(), false, {kSmall, kLarge}},
        {"TfmSinf", Desk::Books, maker<refbooks::TfmSinf>(), true, {{}, kSmall, kLarge}},
        {"TfmGr", Desk::Books, maker<refbooks::TfmGr>(), true, {{}, kSmall, kLarge}},
        {"TfmDrug", Desk::Books, maker<refbooks::TfmDrug>(), true, {{}, kSmall, kLarge}},
        {"TfmSovmin", Desk::Books, maker<refbooks::TfmSovmin>(), true, {{}, kSmall, kLarge}},
        {"TfmSser", Desk::Books, maker<refbooks::TfmSser>(), true, {{}, kSmall, kLarge}},
        {"TfmAdm", Desk::Books, maker<refbooks::TfmAdm>(), true, {{}, kSmall, kLarge}},
        {"TfmOtv", Desk::Books, maker<refbooks::TfmOtv>(), true, {{}, kSmall, kLarge}},
        {"TfmRab", Desk::Books, maker<refbooks::TfmRab>(), true, {{}, kSmall, kLarge}},
        {"TfmS_vozr", Desk::Books, maker<refbooks::TfmS_vozr>(), true, {{}, kSmall, kLarge}},
        {"TfmUch", Desk::Books, maker<refbooks::TfmUch>(), true, {{}, kSmall, kLarge}},
        {"TfmUchs", Desk::Books, maker<refbooks::TfmUchs>(), true, {{}, kSmall, kLarge}},
        {"TfmOrg", Desk::Books, maker<refbooks::TfmOrg>(), true, {{}, kSmall, kLarge}},
        // A coded book, named by the book list.
        {"TfmSpr",
         Desk::Books,
         [] {
             return std::make_unique<refbooks::TfmSpr>(nullptr,
                                                       QStringLiteral("Социальный статус"));
         },
         true,
         {{}, kSmall, kLarge}},
        {"TfmRep1", Desk::Reports, maker<reports::TfmRep1>(), false, {{}}},
    };
    return list;
}

// The desk a window needs, open while it lives.
struct OpenDesk
{
    explicit OpenDesk(Desk desk)
    {
        switch (desk) {
        case Desk::None:
            break;
        case Desk::Records:
            records.emplace(Engine::Sqlite);
            break;
        case Desk::Books:
            books.emplace(Engine::Sqlite);
            break;
        case Desk::Reports:
            reports.emplace(Engine::Sqlite);
            break;
        }
    }
    std::optional<RecordsDesk> records;
    std::optional<BooksDesk> books;
    std::optional<ReportsDesk> reports;
};

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

class ToolbarsInSightTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyToolbarItemIsInSight_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QSize>("screen");
        for (int i = 0; i < windows().size(); ++i)
            for (const QSize& screen : windows()[i].screens)
                QTest::addRow("%s %s", windows()[i].name,
                              screen.isEmpty() ? "own size" : qPrintable(sizeText(screen)))
                    << i << screen;
    }

    void everyToolbarItemIsInSight()
    {
        QFETCH(int, window);
        QFETCH(QSize, screen);
        const Window& kind = windows()[window];
        OpenDesk desk(kind.desk);
        std::unique_ptr<QWidget> shown = kind.make();
        const QSize own = shown->size();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // The test screen is smaller than the users' ones, and showing fits a window into it:
        // the size is given again once the window is on screen.
        if (kind.fillsScreen)
            shown->resize(screen.isEmpty() ? own : screen);
        QCoreApplication::processEvents();
        const QSize bound = screen.isEmpty() ? kSmall : screen;
        QVERIFY2(QRect(QPoint(), bound).contains(QRect(QPoint(), shown->size())),
                 qPrintable(sizeText(shown->size())));
        if (screen.isEmpty())
            QVERIFY2(QRect(QPoint(), bound).contains(QRect(QPoint(), own)),
                     qPrintable(sizeText(own)));
        const QList<ui::BarManager*> managers = shown->findChildren<ui::BarManager*>();
        QCOMPARE(managers.size(), 1);
        const QStringList hidden = itemsOutOfSight(*managers.constFirst());
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        const QStringList bare = itemsWithoutPicture(*managers.constFirst());
        QVERIFY2(bare.isEmpty(),
                 qPrintable(QStringLiteral("no picture: ") + bare.join(QStringLiteral(", "))));
        shown->close();
    }
};

TAVUN_TEST(ToolbarsInSightTest);
#include "ToolbarsInSightTest.moc"
