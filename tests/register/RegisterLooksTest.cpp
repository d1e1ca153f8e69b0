// The register's windows as a user sees them: a person's records with every column in sight, and
// the card-entry window opening at the size it keeps once its card shows.
#include "RecordsFixture.h"

#include "register/TfmKartinp.h"
#include "register/TfmMedotv.h"
#include "register/TfmPpriv.h"
#include "register/TfmSerol.h"
#include "support/TestRegistry.h"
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

// A window listing one kind of the person's records.
std::unique_ptr<app::RecordListWindow> makeRecordList(const QString& kind)
{
    if (kind == QLatin1String("TfmPpriv"))
        return std::make_unique<reg::TfmPpriv>(nullptr);
    if (kind == QLatin1String("TfmMedotv"))
        return std::make_unique<reg::TfmMedotv>(nullptr);
    return std::make_unique<reg::TfmSerol>(nullptr);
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
        std::unique_ptr<app::RecordListWindow> list = makeRecordList(kind);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QVERIFY2(list->width() <= 1280, qPrintable(QString::number(list->width())));
        const ui::GroupingView* view = list->DBGrid1->view();
        QVERIFY2(view->header()->length() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px in %2 px")
                                .arg(view->header()->length())
                                .arg(view->viewport()->width())));
        list->close();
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
