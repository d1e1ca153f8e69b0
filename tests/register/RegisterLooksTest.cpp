// The register's windows as a user sees them at the screen sizes users have: every toolbar item
// in sight with its picture, each window inside the screen, a person's records with every column
// in sight, and the card-entry window opening at the size it keeps once its card shows.
#include "RecordsFixture.h"

#include "register/TfmKartinp.h"
#include "register/TfmMedotv.h"
#include "register/TfmPeople.h"
#include "register/TfmPpriv.h"
#include "register/TfmSerol.h"
#include "support/TestRegistry.h"
#include "support/ui/BarChecks.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace {

struct Shown
{
    std::unique_ptr<QWidget> window;
    ui::BarManager* bars = nullptr;
};

Shown makeWindow(const QString& kind)
{
    Shown out;
    if (kind == QLatin1String("TfmPeople")) {
        auto* w = new reg::TfmPeople(nullptr);
        out.bars = w->dxBarManager1;
        out.window.reset(w);
    } else if (kind == QLatin1String("TfmKartinp")) {
        auto* w = new reg::TfmKartinp(nullptr);
        out.bars = w->dxBarManager1;
        out.window.reset(w);
    } else {
        app::RecordListWindow* w = nullptr;
        if (kind == QLatin1String("TfmPpriv"))
            w = new reg::TfmPpriv(nullptr);
        else if (kind == QLatin1String("TfmMedotv"))
            w = new reg::TfmMedotv(nullptr);
        else
            w = new reg::TfmSerol(nullptr);
        out.bars = w->BM;
        out.window.reset(w);
    }
    return out;
}

// Records the size a window has when it is shown, the size its placement centres.
class ShownSize : public QObject
{
public:
    explicit ShownSize(QWidget* window) { window->installEventFilter(this); }
    QSize size;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && size.isEmpty())
            size = static_cast<QWidget*>(watched)->size();
        return false;
    }
};

} // namespace

class RegisterLooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolbarsInSight_data()
    {
        addWindowSizeRows({"TfmPeople", "TfmPpriv", "TfmMedotv", "TfmSerol", "TfmKartinp"});
    }

    // The register fills the screen; the other windows keep their own size, which fits the
    // screen. Either way every item of every toolbar shows whole, with its picture.
    void toolbarsInSight()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        RecordsDesk desk(Engine::Sqlite);
        Shown w = makeWindow(kind);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        if (kind == QLatin1String("TfmPeople"))
            w.window->resize(size);
        QCoreApplication::processEvents();
        QVERIFY2(
            QRect(QPoint(), size).contains(QRect(QPoint(), w.window->size())),
            qPrintable(QStringLiteral("%1x%2").arg(w.window->width()).arg(w.window->height())));
        QCOMPARE(itemsOutOfSight(*w.bars), QStringList());
        QCOMPARE(itemsWithoutPicture(*w.bars), QStringList());
        w.window->close();
    }

    // A person's records show every column without scrolling sideways, in a window that fits
    // the smaller screen.
    void recordColumnsInSight_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"TfmPpriv", "TfmMedotv", "TfmSerol"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void recordColumnsInSight()
    {
        QFETCH(QString, kind);
        RecordsDesk desk(Engine::Sqlite);
        Shown w = makeWindow(kind);
        auto* list = static_cast<app::RecordListWindow*>(w.window.get());
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QVERIFY2(w.window->width() <= 1280, qPrintable(QString::number(w.window->width())));
        const ui::GroupingView* view = list->DBGrid1->view();
        QVERIFY2(view->header()->length() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px in %2 px")
                                .arg(view->header()->length())
                                .arg(view->viewport()->width())));
        w.window->close();
    }

    // The card shows only once the window is active; the window has its room from the start, so
    // the size it is placed by is the size it keeps.
    void cardEntryOpensAtItsFullSize()
    {
        RecordsDesk desk(Engine::Sqlite);
        reg::TfmKartinp window(nullptr);
        ShownSize shown(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QVERIFY(window.NB->isVisible());
        QCOMPARE(shown.size, window.size());
        window.close();
    }
};

TAVUN_TEST(RegisterLooksTest);
#include "RegisterLooksTest.moc"
