// The book windows as a user sees them on the screens users have: every toolbar item in sight
// and with its picture, at the size the window opens with and filling a 1280x800 or a 1600x1000
// screen, and the window itself no larger than the smaller screen.
#include "BooksDesk.h"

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
#include "support/TestRegistry.h"
#include "support/ui/BarChecks.h"
#include "ui/bars/BarManager.h"

#include <functional>
#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace {

using MakeWindow = std::function<std::unique_ptr<QWidget>()>;

template <typename Window>
MakeWindow maker()
{
    return [] { return std::make_unique<Window>(); };
}

const QList<std::pair<const char*, MakeWindow>>& bookWindows()
{
    static const QList<std::pair<const char*, MakeWindow>> windows {
        {"TfmSinf", maker<refbooks::TfmSinf>()},   {"TfmGr", maker<refbooks::TfmGr>()},
        {"TfmDrug", maker<refbooks::TfmDrug>()},   {"TfmSovmin", maker<refbooks::TfmSovmin>()},
        {"TfmSser", maker<refbooks::TfmSser>()},   {"TfmAdm", maker<refbooks::TfmAdm>()},
        {"TfmOtv", maker<refbooks::TfmOtv>()},     {"TfmRab", maker<refbooks::TfmRab>()},
        {"TfmS_vozr", maker<refbooks::TfmS_vozr>()}, {"TfmUch", maker<refbooks::TfmUch>()},
        {"TfmUchs", maker<refbooks::TfmUchs>()},   {"TfmOrg", maker<refbooks::TfmOrg>()},
        // A coded book, named by the book list.
        {"TfmSpr", [] {
             return std::make_unique<refbooks::TfmSpr>(nullptr, QStringLiteral("Социальный статус"));
         }}};
    return windows;
}

} // namespace

class BookBarsInSightTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyToolbarItemIsInSight_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QSize>("screen"); // empty: the size the window opens with
        for (int i = 0; i < bookWindows().size(); ++i)
            for (const QSize screen : {QSize(), QSize(1280, 800), QSize(1600, 1000)})
                QTest::addRow("%s %dx%d", bookWindows()[i].first, screen.width(), screen.height())
                    << i << screen;
    }

    void everyToolbarItemIsInSight()
    {
        QFETCH(int, window);
        QFETCH(QSize, screen);
        BooksDesk desk(Engine::Sqlite);
        std::unique_ptr<QWidget> shown = bookWindows()[window].second();
        const QSize own = shown->size();
        QVERIFY2(own.width() <= 1280 && own.height() <= 800,
                 qPrintable(QStringLiteral("%1x%2").arg(own.width()).arg(own.height())));
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // The test screen is smaller than the users' ones, and showing fits a window into it:
        // the size is given again once the window is on screen. A window that may be resized
        // fills the screen.
        shown->resize(screen.isEmpty() ? own : screen);
        QCoreApplication::processEvents();
        const auto* bars = shown->findChild<ui::BarManager*>();
        QVERIFY(bars);
        const QStringList hidden = itemsOutOfSight(*bars);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
        const QStringList bare = itemsWithoutPicture(*bars);
        QVERIFY2(bare.isEmpty(),
                 qPrintable(QStringLiteral("no picture: ") + bare.join(QStringLiteral(", "))));
        shown->close();
    }
};

TAVUN_TEST(BookBarsInSightTest);
#include "BookBarsInSightTest.moc"
