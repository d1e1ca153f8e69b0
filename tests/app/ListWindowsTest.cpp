// The list-window bases: the key table and the shortcut precedence, the row kinds of the grouping
// grid, the delete confirmation, the record view's captions, the export and the list printouts.
#include "ListFixture.h"

#include "forms/ListPrinting.h"
#include "forms/TfmDB.h"
#include "forms/TfmDBsing.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/Bar.h"
#include "ui/bars/BarItem.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/RecordViewDialog.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"
#include "ui/grid/PlainGrid.h"
#include "ui/navigator/BarDBNavigator.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace tavun;
using namespace tavun::test;

namespace {

// A list window on the given base (grouping or plain) that records which handler ran.
template<typename Base> class Probe : public Base
{
public:
    // Handler names in call order; joined with commas, an empty log gives "" and one call gives
    // its name alone.
    QStringList calls;
    void ExitBtnClick() override { calls << QStringLiteral("exit"); }
    void BrowseBtnClick() override { calls << QStringLiteral("browse"); }
    void InsBtnClick() override { calls << QStringLiteral("insert"); }
    void EditBtnClick() override { calls << QStringLiteral("edit"); }
    void dxBarBDBNavDeleteClick() override { calls << QStringLiteral("delete"); }
};

using ProbeDB = Probe<app::TfmDB>;
using ProbeDBsing = Probe<app::TfmDBsing>;

const QList<ui::GridColumn> peopleColumns {ui::GridColumn::text(QStringLiteral("ID")),
                                           ui::GridColumn::text(QStringLiteral("FIO")),
                                           ui::GridColumn::text(QStringLiteral("GRP"))};

// Grid, navigator and record view share one data source, so the navigator's enabled states follow
// the grid's current row.
template<typename Window> void bind(Window& w, PeopleList& list)
{
    w.DBGrid1->setDataSource(&list.dsPeople);
    w.DBGrid1->setColumns(peopleColumns);
    w.dxBarDBNavigator1->setDataSource(&list.dsPeople);
    w.wwRecordViewDialog1->setDataSource(&list.dsPeople);
}

void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    // Sends the key to the focused widget when it belongs to the window, else to the window
    // itself, so it passes through both the shortcuts and the grid's key handling.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && window->isAncestorOf(target) ? target : window, Qt::Key(key),
                    modifiers);
}

// Focuses the grid's view on a row of the model: a group row or a data row.
void focusRow(ui::GroupingGrid& grid, bool groupRow)
{
    // Expands first so the descent below reaches data rows; in an ungrouped grid index(0,0) has no
    // children and is already the first data row.
    grid.expandAll();
    QAbstractItemModel* model = grid.view()->model();
    QModelIndex index = model->index(0, 0);
    if (!groupRow)
        while (model->hasChildren(index))
            index = model->index(0, 0, index);
    grid.view()->setCurrentIndex(index);
    grid.view()->setFocus();
}

} // namespace

class ListWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysRunTheHandlers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // False reopens the list read-only, which disables the navigator's insert, edit and delete
        // items.
        QTest::addColumn<bool>("editEnabled");
        QTest::addColumn<QString>("expected");
        const int none = Qt::NoModifier;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << none << true << "exit";
        QTest::newRow("Enter, edit enabled: the shortcut")
            << int(Qt::Key_Return) << none << true << "edit";
        // With the Enter shortcut disabled, the key falls to the key handler, which browses.
        QTest::newRow("Enter, edit disabled: browse")
            << int(Qt::Key_Return) << none << false << "browse";
        // Ctrl+Enter is expected to reach edit even on a read-only list.
        QTest::newRow("Ctrl+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << "edit";
        QTest::newRow("Shift+Enter")
            << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << "browse";
        QTest::newRow("Ctrl+Shift+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << true
            << "browse";
        QTest::newRow("Ctrl+Alt+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::AltModifier) << true
            << "browse";
        QTest::newRow("Ins") << int(Qt::Key_Insert) << none << true << "insert";
        // The test asserts that Ins still reaches the insert handler on a read-only list, while a
        // disabled Ctrl+Del, two rows below, reaches none.
        QTest::newRow("Ins, insert disabled") << int(Qt::Key_Insert) << none << false << "insert";
        QTest::newRow("Ctrl+Del") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true
                                  << "delete";
        QTest::newRow("Ctrl+Del, delete disabled")
            << int(Qt::Key_Delete) << int(Qt::ControlModifier) << false << "";
    }

    // The grouping base: bar shortcuts first (Enter, Ins, Ctrl+Del while their items are
    // enabled), then the key handler; "disabled" rows make the dataset read-only.
    void keysRunTheHandlers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, editEnabled);
        QFETCH(QString, expected);
        // A fresh list each row, so a read-only reopen or a deletion does not carry over.
        PeopleList list;
        if (!editEnabled)
            list.reopenReadOnly();
        ProbeDB w;
        bind(w, list);
        QVERIFY(showActive(&w));
        // Focuses the first data row, since the grid here is ungrouped.
        focusRow(*w.DBGrid1, false);
        press(&w, key, Qt::KeyboardModifiers(modifiers));
        // The whole log is compared, so a key that ran two handlers, or one too many, fails.
        QCOMPARE(w.calls.join(QLatin1Char(',')), expected);
    }

    // Reuses the grouping base's rows, expectations included.
    void plainBaseKeys_data() { keysRunTheHandlers_data(); }

    // The plain base has the same key handler; its items carry no keys until a derived window
    // gives them (as the districts book does), so without them Enter always browses.
    void plainBaseKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, editEnabled);
        QFETCH(QString, expected);
        PeopleList list;
        if (!editEnabled)
            list.reopenReadOnly();
        ProbeDBsing w;
        bind(w, list);
        // The test gives the shortcuts itself, as a derived window would.
        w.InsBtn->setShortcut(QKeySequence(Qt::Key_Insert));
        w.dxBarBDBNavDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        w.EditBtn->setShortcut(QKeySequence(Qt::Key_Return));
        QVERIFY(showActive(&w));
        // Focuses the grid directly; without grouping there is no group row to step past.
        w.DBGrid1->setFocus();
        press(&w, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.calls.join(QLatin1Char(',')), expected);
    }

    void enterOnAGroupRowNeitherBrowsesNorEdits_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier);
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier);
    }

    void enterOnAGroupRowNeitherBrowsesNorEdits()
    {
        QFETCH(int, modifiers);
        PeopleList list;
        app::TfmDB w;
        bind(w, list);
        w.DBGrid1->groupBy(QStringLiteral("GRP"));
        QVERIFY(showActive(&w));
        focusRow(*w.DBGrid1, true);
        // Guards the premise that the focus really sits on a group row before Enter is pressed.
        QVERIFY(w.DBGrid1->isFocusedRowGroup());
        ModalWatcher watcher([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }, 300);
        press(&w, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        // No dialog opened and the dataset stayed in Browse, so neither the record view nor an
        // edit started.
        QVERIFY(!watcher.fired());
        QCOMPARE(list.people.state(), data::DatasetState::Browse);
    }

    void ctrlEnterOnADataRowEditsInTheRecordView()
    {
        PeopleList list;
        app::TfmDB w;
        bind(w, list);
        w.DBGrid1->groupBy(QStringLiteral("GRP"));
        QVERIFY(showActive(&w));
        focusRow(*w.DBGrid1, false);
        QString caption;
        data::DatasetState state = data::DatasetState::Inactive;
        // Records the caption and the dataset's state while the dialog is still open, then rejects
        // it.
        ModalWatcher watcher([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            state = list.people.state();
            static_cast<QDialog*>(dialog)->reject();
        });
        press(&w, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(watcher.fired());
        QCOMPARE(caption, QStringLiteral("Изменение записи"));
        QCOMPARE(state, data::DatasetState::Edit);
        // Rejecting the dialog must bring the dataset back to Browse.
        QCOMPARE(list.people.state(), data::DatasetState::Browse);

        // Browse keeps the caption the edit set.
        ModalWatcher browse([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        w.BrowseBtn->click();
        QVERIFY(browse.fired());
        QCOMPARE(caption, QStringLiteral("Изменение записи"));
    }

    // A double click edits as Enter does, through the same guarded path: on a read-only list the
    // refusal reaches the error box and the window lives on.
    void doubleClickOnAReadOnlyListShowsTheError()
    {
        PeopleList list;
        list.reopenReadOnly();
        app::TfmDB w;
        bind(w, list);
        QVERIFY(showActive(&w));
        focusRow(*w.DBGrid1, false);
        MessageRecorder recorder;
        QAbstractItemView* view = w.DBGrid1->view();
        // A single click first makes the row current, then the double click lands at the same
        // point.
        const QPoint row = view->visualRect(view->currentIndex()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row);
        // Exactly one box, of the error kind, with the window still shown and the dataset not in
        // edit.
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().constFirst().kind, MessageRecorder::Kind::Error);
        QVERIFY(w.isVisible());
        QCOMPARE(list.people.state(), data::DatasetState::Browse);
    }

    void insertShowsANewRecordAndCancelLeavesNone()
    {
        PeopleList list;
        app::TfmDB w;
        bind(w, list);
        QString caption;
        ModalWatcher watcher([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        });
        // Insert works with the window not shown; rejecting the dialog must leave the count at 5.
        w.InsBtn->click();
        QVERIFY(watcher.fired());
        QCOMPARE(caption, QStringLiteral("Новая запись"));
        QCOMPARE(list.people.recordCount(), 5);
    }

    void deleteAsksAndDeletesTheCurrentRow_data()
    {
        QTest::addColumn<bool>("groupRow");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("left");
        QTest::newRow("data row, Yes") << false << true << 4;
        QTest::newRow("data row, No") << false << false << 5;
        // A focused group row deletes too: the dataset's current row goes, not a whole group.
        QTest::newRow("group row, Yes") << true << true << 4;
    }

    // Ctrl+Del asks first and then deletes the dataset's current row, whatever kind of row
    // the grid has focused.
    void deleteAsksAndDeletesTheCurrentRow()
    {
        QFETCH(bool, groupRow);
        QFETCH(bool, yes);
        QFETCH(int, left);
        PeopleList list;
        MessageRecorder recorder;
        // The recorder answers the confirmation box with the row's yes.
        recorder.answer({yes});
        app::TfmDB w;
        bind(w, list);
        w.DBGrid1->groupBy(QStringLiteral("GRP"));
        QVERIFY(showActive(&w));
        focusRow(*w.DBGrid1, groupRow);
        press(&w, Qt::Key_Delete, Qt::ControlModifier);
        // Exactly one box, the confirmation, whichever answer was given.
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().constFirst().kind, MessageRecorder::Kind::Confirm);
        QCOMPARE(list.people.recordCount(), left);
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }

    void recordViewWithoutDataSourceOnlyWarns()
    {
        PeopleList list;
        MessageRecorder recorder;
        app::TfmDBsing w;
        // Only the grid gets the source; the record view has none, so Browse must only warn with
        // this text.
        w.DBGrid1->setDataSource(&list.dsPeople);
        w.BrowseBtn->click();
        QCOMPARE(recorder.texts(),
                 QStringList {QStringLiteral("DataSource or DataSource.DataSet not defined.")});
    }

    void expandAndCollapseEveryGroup()
    {
        PeopleList list;
        app::TfmDBsingleDev w;
        w.DBGrid1->setDataSource(&list.dsPeople);
        w.DBGrid1->setColumns(peopleColumns);
        w.DBGrid1->groupBy(QStringLiteral("GRP"));
        QTreeView* view = w.DBGrid1->view();
        const QModelIndex first = view->model()->index(0, 0);
        // The test treats button 10 as expand-all and button 11 as collapse-all, checked on the
        // first group.
        w.dxBarButton10->click();
        QVERIFY(view->isExpanded(first));
        w.dxBarButton11->click();
        QVERIFY(!view->isExpanded(first));
    }

    void navigatorWithoutDataSourceIsDisabled()
    {
        app::TfmDBsingleDev w;
        // No data source is set, so every navigator item tested must be disabled.
        for (ui::BarItem* item : {w.dxBarBDBNavFirst, w.InsBtn, w.dxBarBDBNavDelete, w.EditBtn,
                                  w.dxBarBDBNavPost, w.dxBarBDBNavRefresh})
            QVERIFY2(!item->isEnabled(), qPrintable(item->name()));
        // The items placed in no bar stand in none.
        for (ui::BarItem* item : {w.dxBarButton1, w.dxBarButton2, w.dxBarButton7})
            QVERIFY2(!w.dxBarManager1->isLinked(item), qPrintable(item->name()));
        QVERIFY(w.dxBarManager1->isLinked(w.dxBarButton3));
    }

    void plainBaseBarsHaveIncrementalSearchAndNoExport()
    {
        app::TfmDBsing w;
        // The plain base links incremental search under this caption but leaves the export button
        // unlinked.
        QVERIFY(w.dxBarManager1->isLinked(w.dxBarButton7));
        QCOMPARE(w.dxBarButton7->caption(), QStringLiteral("&2 - Пошаговый поиск"));
        QCOMPARE(w.dxBarButton9->caption(), QStringLiteral("&3 - Фильтр"));
        QVERIFY(!w.dxBarManager1->isLinked(w.dxBarButton3));
        // The plain base has neither button 10 nor a sub view.
        QVERIFY(w.dxBarButton10 == nullptr && w.subView == nullptr);
        // The categories must appear in exactly this order.
        QCOMPARE(w.dxBarManager1->categories(),
                 (QStringList {QStringLiteral("Меню"), QStringLiteral("Навигатор"),
                               QStringLiteral("Файл"), QStringLiteral("Поиск")}));
    }

    // "&3 - Сохранить" proposes ExpGrid.xls in the program folder and writes the file chosen.
    void exportProposesExpGridInTheProgramFolder()
    {
        PeopleList list;
        app::TfmDB w;
        bind(w, list);
        MessageRecorder recorder;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("list.xls"));
        QString proposedFolder;
        QString proposedName;
        ModalWatcher watcher([&](QWidget* dialog) {
            auto* files = static_cast<QFileDialog*>(dialog);
            proposedFolder = files->directory().absolutePath();
            // The file name field is found by its object name; the watcher reads the proposed
            // name, then redirects the dialog to the temporary folder and accepts it.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            proposedName = name->text();
            files->setDirectory(dir.path());
            name->setText(QStringLiteral("list.xls"));
            // accept is invoked by name so the dialog closes as if confirmed.
            QMetaObject::invokeMethod(files, "accept");
        });
        w.dxBarButton3->click();
        QVERIFY(watcher.fired());
        // Both sides are made absolute so that differing path spellings still compare equal.
        QCOMPARE(proposedFolder, QDir(QCoreApplication::applicationDirPath()).absolutePath());
        QCOMPARE(proposedName, QStringLiteral("ExpGrid.xls"));
        // A non-empty file proves the export wrote to the chosen path.
        QVERIFY(QFileInfo(target).size() > 0);
        QVERIFY(recorder.texts().isEmpty());
    }

    void exportCancelledWritesNothing()
    {
        PeopleList list;
        app::TfmDB w;
        bind(w, list);
        QTemporaryDir dir;
        // The dialog is pointed at an empty folder so any file written would show up there.
        w.SaveDialog->setDirectory(dir.path());
        ModalWatcher watcher([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        w.dxBarButton3->click();
        QVERIFY(watcher.fired());
        // Cancelling must leave the folder without files.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // The printouts leave out hidden columns and take every row, in the grid's order.
    void printoutsTakeEveryRowAndOnlyShownColumns()
    {
        PeopleList list;
        app::TfmDBsing plain;
        plain.DBGrid1->setDataSource(&list.dsPeople);
        ui::GridColumn hidden = ui::GridColumn::text(QStringLiteral("ID"));
        hidden.visible = false;
        plain.DBGrid1->setColumns({hidden, ui::GridColumn::text(QStringLiteral("FIO"))});
        // Moves the dataset to its last row; the printout must still list the first rows, so it
        // does not start from the current record.
        list.people.last();
        const QString plainText = pageText(app::prepareGridList(*plain.DBGrid1));
        QVERIFY(plainText.contains(QStringLiteral("Ф.И.О.")));
        QVERIFY(!plainText.contains(QStringLiteral("Код")));
        for (const char* name : {"АНДРЕЕВ", "ВАСИЛЬЕВ", "ДМИТРИЕВ"})
            QVERIFY2(plainText.contains(QString::fromUtf8(name)), name);

        app::TfmDB grouped;
        grouped.DBGrid1->setDataSource(&list.dsPeople);
        grouped.DBGrid1->setColumns(peopleColumns);
        // Descending order puts group Б before А, and collapsing everything shows that collapsed
        // rows still print.
        grouped.DBGrid1->groupBy(QStringLiteral("GRP"), Qt::DescendingOrder);
        grouped.DBGrid1->collapseAll();
        const QString groupedText = pageText(app::prepareGridPrintout(*grouped.DBGrid1));
        // The title expected on the grouped printout.
        QVERIFY(groupedText.contains(QStringLiteral("Список")));
        // Group Б comes first; the collapsed rows are printed all the same.
        QVERIFY(groupedText.indexOf(QStringLiteral("ВАСИЛЬЕВ"))
                < groupedText.indexOf(QStringLiteral("АНДРЕЕВ")));
        QVERIFY(groupedText.contains(QStringLiteral("ДМИТРИЕВ")));
    }

private:
    // Joins the text of every item on every page with newlines, so one contains check covers all
    // pages.
    static QString pageText(const reporting::PreparedReport& report)
    {
        QStringList texts;
        for (const reporting::PreparedPage& page : report.pages)
            for (const reporting::PreparedItem& item : page.items)
                texts << item.text;
        return texts.join(QLatin1Char('\n'));
    }
};

TAVUN_TEST(ListWindowsTest);

#include "ListWindowsTest.moc"
