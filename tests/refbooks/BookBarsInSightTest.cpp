// The book windows as a user sees them on the screens users have: every toolbar item in sight
// and with its picture, at the size the window opens with and filling a 1280x800 or a 1600x1000
// screen, and the window itself no larger than the smaller screen; the organizations' full names
// whole in the width the grid has free.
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
#include "ui/CharWidths.h"
#include "ui/bars/BarManager.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QHeaderView>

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

    void organizationsFullNameTakesTheFreeWidth_data()
    {
        QTest::addColumn<QSize>("screen"); // empty: the size the window opens with
        QTest::newRow("own size") << QSize();
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("narrower than its columns") << QSize(500, 600);
    }

    // The full name is the last column: it reaches the grid's right edge, never narrower than
    // its own width, and shows a name of the field's whole length where the window has the room.
    void organizationsFullNameTakesTheFreeWidth()
    {
        QFETCH(QSize, screen);
        const QString longest = QStringLiteral("МУНИЦИПАЛЬНОЕ ОБЩЕОБРАЗОВАТЕЛЬНОЕ УЧРЕЖДЕНИЕ СОШ 3");
        QCOMPARE(longest.size(), 50);
        BooksDesk desk(Engine::Sqlite,
                       {QStringLiteral("INSERT INTO SPRORG (ORG_NAME, ORG_FULLNAME, ORGTYPE_ID, "
                                       "RN_ID) VALUES ('СОШ 3', '%1', 2, 4)")
                            .arg(longest)});
        refbooks::TfmOrg window;
        const QHeaderView* header = window.DBGrid1->view()->header();
        const int fullName = window.DBGrid1->columnOfField(QStringLiteral("ORG_FULLNAME"));
        // Its own width: a text column's usual one.
        const int own = ui::columnPixels(window.DBGrid1->view(), ui::MaxDefaultColumnChars,
                                         window.DBGrid1->columnCaption(fullName));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(screen.isEmpty() ? window.size() : screen);
        window.DBGrid1->expandAll();
        QCoreApplication::processEvents();

        const QWidget* rows = window.DBGrid1->view()->viewport();
        const int right = header->sectionViewportPosition(fullName) + header->sectionSize(fullName);
        const QString sizes = QStringLiteral("%1 from %2, ends at %3 of %4")
                                  .arg(header->sectionSize(fullName))
                                  .arg(own)
                                  .arg(right)
                                  .arg(rows->width());
        QVERIFY2(header->sectionSize(fullName) >= own, qPrintable(sizes));
        QVERIFY2(right >= rows->width(), qPrintable(sizes));
        if (screen.isEmpty() || screen.width() >= 1280)
            QVERIFY2(header->sectionSize(fullName)
                         >= rows->fontMetrics().horizontalAdvance(longest) + 8,
                     qPrintable(sizes));
    }
};

TAVUN_TEST(BookBarsInSightTest);
#include "BookBarsInSightTest.moc"
