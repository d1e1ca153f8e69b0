// The bar data navigator: enabled by its data source's state, its own moves and edits, an item
// with a handler of the window's own, and the delete confirmation.
#include "CardTables.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "ui/bars/BarManager.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QDialog>
#include <QTest>

using namespace tavun;
using namespace tavun::test;
using Button = ui::BarDBNavigator::Button;

namespace {

// The order fixes each button's place in the string that enabled() returns. Each button's object
// name is "nav" plus its index in this list, so First is nav0 and Refresh is nav9.
const QList<Button> allButtons {Button::First,  Button::Prior,  Button::Next, Button::Last,
                                Button::Insert, Button::Delete, Button::Edit, Button::Post,
                                Button::Cancel, Button::Refresh};

// The members are built in the order they are declared. The window exists before the bar manager
// that takes it, and the bar manager exists before the navigator that is added to it.
struct NavigatorWindow
{
    QDialog window;
    ui::BarManager bars {&window};
    ui::BarDBNavigator navigator {&bars, QStringLiteral("Навигатор")};

    NavigatorWindow()
    {
        // Every navigator item is linked into this one toolbar, so the window shows all ten
        // buttons on a single bar.
        ui::Bar* bar = bars.addBar(QStringLiteral("Навигатор"), ui::Bar::Kind::Toolbar);
        int n = 0;
        for (Button b : allButtons)
            bar->addLink(navigator.addButton(b, QStringLiteral("nav%1").arg(n++)));
    }

    // The enabled buttons as a string of 0 and 1 in the order of allButtons.
    QString enabled() const
    {
        QString out;
        for (Button b : allButtons)
            out += navigator.item(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
};

} // namespace

class NavigatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDataSourceEverythingIsDisabled()
    {
        NavigatorWindow w;
        QCOMPARE(w.enabled(), QStringLiteral("0000000000"));
        CardTables t;
        // Setting a data source does not enable anything by itself. The buttons follow the
        // dataset's state, and the cards dataset is not yet open at this point.
        w.navigator.setDataSource(&t.dsCards);
        QCOMPARE(w.enabled(), QStringLiteral("0000000000")); // closed
    }

    void buttonsFollowTheState()
    {
        //                           F P N L I D E P C R
        NavigatorWindow w;
        CardTables t;
        w.navigator.setDataSource(&t.dsCards);
        t.cards.open();
        // On the first row of an open dataset in browse state, First and Prior are off. Post and
        // Cancel stay off until an edit starts.
        QCOMPARE(w.enabled(), QStringLiteral("0011111001"));
        t.cards.last();
        // On the last row it is the other way round: the backward moves are on, and Next and Last
        // are off.
        QCOMPARE(w.enabled(), QStringLiteral("1100111001"));
        t.cards.edit();
        // In edit state Edit and Refresh go off, Post and Cancel come on, and the moves, Insert
        // and Delete keep their state from the last row.
        QCOMPARE(w.enabled(), QStringLiteral("1100110110"));
        t.cards.cancel();
        t.cards.close();
        t.cards.setReadOnly(true);
        t.cards.open();
        // A read-only dataset, reopened on its first row, leaves only Next, Last and Refresh on.
        // Insert, Delete and Edit stay off.
        QCOMPARE(w.enabled(), QStringLiteral("0011000001"));
    }

    void defaultActionsAndOwnHandlers()
    {
        NavigatorWindow w;
        CardTables t;
        w.navigator.setDataSource(&t.dsCards);
        t.cards.open();
        // Clicking an item that has no handler of its own runs the navigator's default action on
        // the dataset. Next moves to record 1, Edit starts an edit, and Cancel returns the dataset
        // to browse.
        w.navigator.item(Button::Next)->click();
        QCOMPARE(t.cards.recNo(), 1);
        w.navigator.item(Button::Edit)->click();
        QCOMPARE(t.cards.state(), data::DatasetState::Edit);
        w.navigator.item(Button::Cancel)->click();
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);

        // An item the window gives a handler runs only that handler.
        int ownInserts = 0;
        w.navigator.item(Button::Insert)->setHandler([&] { ++ownInserts; });
        w.navigator.item(Button::Insert)->click();
        QCOMPARE(ownInserts, 1);
        // The dataset is still in browse state, so the default insert did not run as well as the
        // handler.
        QCOMPARE(t.cards.state(), data::DatasetState::Browse);
    }

    void deleteAsksWhereTheConfirmationIsOn_data()
    {
        addEngineColumn();
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("rowsLeft");
        for (Engine e : engines()) {
            // With the confirmation off, Delete removes the current row at once and one of the two
            // rows is left. With it on, Yes deletes the row and No keeps both rows.
            newEngineRow(e, "no confirmation deletes") << false << false << 1;
            newEngineRow(e, "confirmed with Yes") << true << true << 1;
            newEngineRow(e, "refused with No") << true << false << 2;
        }
    }

    void deleteAsksWhereTheConfirmationIsOn()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, confirm);
        QFETCH(bool, answer);
        QFETCH(int, rowsLeft);
        NavigatorWindow w;
        CardTables t(engine);
        MessageRecorder recorder;
        // An answer is queued only when the question box is expected, so the no-confirmation rows
        // expect no box at all.
        if (confirm)
            recorder.answer({answer});
        w.navigator.setDataSource(&t.dsCards);
        w.navigator.setConfirmDelete(confirm);
        t.cards.open();
        w.navigator.item(Button::Delete)->click();
        QCOMPARE(recorder.texts(),
                 confirm ? QStringList {QStringLiteral("Удалить запись?")} : QStringList());
        // The count is read from the table with SQL, so it reflects what the delete actually left
        // stored.
        QCOMPARE(t.scalar(QStringLiteral("SELECT COUNT(*) FROM CARDS_T")).toInt(), rowsLeft);
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }
};

TAVUN_TEST(NavigatorTest);
#include "NavigatorTest.moc"
