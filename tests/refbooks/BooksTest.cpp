// The reference-book list and its dispatch, the coded-book editor and the age groups, driven as
// a user drives them: keys, bar items and the record dialog's buttons.
#include "BooksDesk.h"

#include "forms/WindowNames.h"
#include "refbooks/TfmS_vozr.h"
#include "refbooks/TfmSpr.h"
#include "refbooks/TfmSprav.h"
#include "reporting/ReportPreview.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/WidgetTestUtil.h"
#include "ui/bars/BarItem.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/grid/GroupingView.h"

#include <QHeaderView>
#include <QPushButton>

#include <memory>

using namespace tavun;
using namespace tavun::test;

namespace w = tavun::app::windows;

namespace {

// Every window the dispatch can open.
RecordingOpeners recordAllBooks()
{
    // The list is returned as a prvalue, so it is built straight into the caller's variable with
    // no copy or move; the openers' lambdas capture `this`, and they stay pointed at the object
    // the caller holds only because of that. The twelve windows are all the names the dispatch
    // rows expect.
    return RecordingOpeners {w::TfmAdm, w::TfmOrg,   w::TfmS_vozr, w::TfmSinf,
                             w::TfmOtv, w::TfmSser,  w::TfmSovmin, w::TfmDrug,
                             w::TfmUch, w::TfmUchs, w::TfmRab,    w::TfmSpr};
}

// The name book 5's header row carries in the reference data: the dispatch passes it as the
// opener's key and the editor shows it as caption and heading.
const QString kStatus = QStringLiteral("Социальный статус");

// The book of kinds of virus (15) with entries coded as given, and the list on its header.
QStringList virusBookWithCodes(std::initializer_list<int> codes)
{
    // Removes every entry of book 15 but its header (code 0), so the book holds only the codes
    // given. For example, {3, 17} yields three statements: this DELETE and two INSERTs.
    QStringList sql {QStringLiteral("DELETE FROM CODER WHERE SCOD_COD = 15 AND COD_COD > 0")};
    // Each entry is put at LEVEL 0 with PARENT set to the header row's COD_ID, found by the
    // SELECT, so it hangs under the header as the editor's own entries do.
    for (int code : codes)
        sql << QStringLiteral("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) "
                              "SELECT 15, %1, 'ЗАПИСЬ %1', 0, COD_ID FROM CODER "
                              "WHERE SCOD_COD = 15 AND COD_COD = 0")
                   .arg(code);
    // Callers that want only the INSERTs drop the first statement with mid(1).
    return sql;
}

// Opens book 15 the way the list does, with the list on the book's header row.
void openVirusBook(app::TdmS& dm)
{
    // The coded-book list must stand on the header row first, as it does when the user picks the
    // book.
    QVERIFY(dm.taCoder.locate(QStringLiteral("SCOD_COD"), 15));
    // The entries dataset is closed, given 15 as SCOD and opened again, so it reads book 15's
    // entries whatever it held before.
    dm.taSpr.close();
    dm.taSpr.param(QStringLiteral("SCOD")).setInteger(15);
    dm.taSpr.open();
}

} // namespace

class BooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty window name means the number must open nothing at all. 18 and 28 share TfmSinf, and
    // the coded books all go to TfmSpr; 0, -1 and the unlisted numbers cover the fall-through.
    void dispatchOpensTheBooksWindow_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("window");
        const std::pair<int, const char*> rows[] {
            {1, "TfmAdm"},    {3, "TfmOrg"},     {12, "TfmS_vozr"}, {18, "TfmSinf"},
            {28, "TfmSinf"},  {22, "TfmOtv"},    {23, "TfmSser"},   {25, "TfmSovmin"},
            {101, "TfmDrug"}, {102, "TfmUch"},   {103, "TfmUchs"},  {104, "TfmRab"},
            {2, "TfmSpr"},    {5, "TfmSpr"},     {11, "TfmSpr"},    {13, "TfmSpr"},
            {17, "TfmSpr"},   {20, "TfmSpr"},    {21, "TfmSpr"},    {33, "TfmSpr"},
            {100, "TfmSpr"},  {0, ""},           {4, ""},           {19, ""},
            {24, ""},         {26, ""},          {27, ""},          {29, ""},
            {32, ""},         {34, ""},          {99, ""},          {105, ""},
            {-1, ""}};
        // Each row is named by its number, e.g. "-1".
        for (const auto& [number, window] : rows)
            QTest::addRow("%d", number) << number << QString::fromLatin1(window);
    }

    // Each number opens its class through the registry, the coded books open the editor with
    // their entries and their name, and every other number opens nothing and says nothing.
    void dispatchOpensTheBooksWindow()
    {
        QFETCH(int, number);
        QFETCH(QString, window);
        BooksDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        RecordingOpeners openers = recordAllBooks();
        // These keep their start values unless an opener runs. They are taken inside onOpen
        // because the entries are closed again once the dispatch returns.
        int bookWhileOpen = -1;
        bool entriesOpen = false;
        openers.onOpen = [&] {
            entriesOpen = desk.dm.taSpr.isOpen();
            bookWhileOpen = desk.dm.taSpr.param(QStringLiteral("SCOD")).value().toInt();
        };
        refbooks::TfmSprav list;
        list.OpenReferenceBook(number, QStringLiteral("Книга %1").arg(number));

        // A listed number calls exactly one opener; any other number calls none.
        QCOMPARE(openers.calls.size(), window.isEmpty() ? 0 : 1);
        // No number, listed or not, may show a message.
        QVERIFY(recorder.messages().isEmpty());
        // Whatever was opened, the entries dataset is closed after the call.
        QVERIFY(!desk.dm.taSpr.isOpen());
        if (window.isEmpty())
            return;
        QCOMPARE(openers.calls[0].window, window);
        // Only the coded-book editor is given a key: the book's name. The entries are open for
        // that very book while the editor is being opened.
        if (window == QLatin1String("TfmSpr")) {
            QCOMPARE(openers.calls[0].key.toString(), QStringLiteral("Книга %1").arg(number));
            QVERIFY(entriesOpen);
            QCOMPARE(bookWhileOpen, number);
        }
    }

    // The list of one level, its names whole; Enter on a book opens it with the header's name,
    // and with no row the number reads 0 and nothing opens. F9 does nothing; Esc closes.
    void listOpensTheCurrentBook()
    {
        BooksDesk desk(Engine::Sqlite);
        MessageRecorder recorder;
        RecordingOpeners openers = recordAllBooks();
        refbooks::TfmSprav list;
        QVERIFY(showActive(&list));
        QCOMPARE(list.windowTitle(), QStringLiteral("Общие справочники"));
        QCOMPARE(list.DBGrid1->columnCaption(0), QStringLiteral("Название справочника"));
        const ui::GroupingView* view = list.DBGrid1->view();
        // The header's total length fits within the viewport, so no horizontal scrolling is needed
        // to read a name.
        QVERIFY2(view->header()->length() <= view->viewport()->width(), "the names scroll sideways");
        QVERIFY(desk.dm.taCoder.locate(QStringLiteral("SCOD_COD"), 5));
        // Enter opens book 5; F9 afterwards must add no second call, hence the count of 1.
        QTest::keyClick(list.DBGrid1->view(), Qt::Key_Return);
        QTest::keyClick(list.DBGrid1->view(), Qt::Key_F9);
        QCOMPARE(openers.calls.size(), 1);
        QCOMPARE(openers.calls[0].window, QStringLiteral("TfmSpr"));
        QCOMPARE(openers.calls[0].key.toString(), kStatus);

        // LEVEL 7 leaves the list empty. The button then dispatches number 0, which the dispatch
        // rows map to nothing.
        desk.dm.taCoder.close();
        desk.dm.taCoder.param(QStringLiteral("LEVEL")).setInteger(7); // a level without books
        desk.dm.taCoder.open();
        list.Vybbtn->click();
        QCOMPARE(openers.calls.size(), 1);
        QVERIFY(recorder.messages().isEmpty());
        // Esc hides the list window.
        QTest::keyClick(list.DBGrid1->view(), Qt::Key_Escape);
        QVERIFY(!list.isVisible());
    }

    // The real editor: the book's name as caption and column heading, and its entries closed
    // after it, whatever state the user left them in.
    void editorShowsTheBookAndClosesItsEntries()
    {
        BooksDesk desk(Engine::Sqlite);
        refbooks::TfmSprav list;
        QVERIFY(desk.dm.taCoder.locate(QStringLiteral("SCOD_COD"), 5));
        QString caption, heading;
        int entries = 0;
        // The editor runs modally, so its state is read inside the watcher before ExitBtn ends it.
        ModalWatcher editor([&](QWidget* window) {
            auto* spr = static_cast<refbooks::TfmSpr*>(window);
            caption = spr->windowTitle();
            heading = spr->nameColumnHeading();
            entries = desk.dm.taSpr.recordCount();
            // The new record is never posted; the exit has to discard it and close the entries.
            desk.dm.taSpr.insert(); // left half-done
            spr->ExitBtn->click();
        });
        list.Vybbtn->click();
        QVERIFY(editor.fired());
        QCOMPARE(caption, kStatus);
        QCOMPARE(heading, kStatus);
        // The editor lists seven entries of book 5.
        QCOMPARE(entries, 7);
        QVERIFY(!desk.dm.taSpr.isOpen());
        // The database still holds eight rows for book 5: the seven listed plus one the editor
        // does not list. The half-done insert was therefore not written.
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) FROM CODER WHERE SCOD_COD = 5")), 8);
    }

    void newEntryTakesTheNextCode_data()
    {
        addEngineColumn();
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("proposed");
        for (Engine engine : engines()) {
            // In an empty book both Ins and Enter start a new entry, which is proposed code 1.
            newEngineRow(engine, "Ins in an empty book") << QList<int> {} << int(Qt::Key_Insert) << 1;
            newEngineRow(engine, "Enter in an empty book")
                << QList<int> {} << int(Qt::Key_Return) << 1;
            // With codes 3 and 17 the proposal is 18, the largest plus one; the gaps below are not
            // filled.
            newEngineRow(engine, "Ins after 17 with gaps below")
                << QList<int> {3, 17} << int(Qt::Key_Insert) << 18;
        }
    }

    // The new entry gets the book's largest code plus one; OK with nothing typed posts it with
    // an empty name under that code, as an entry of the book under its header.
    void newEntryTakesTheNextCode()
    {
        QFETCH(Engine, engine);
        QFETCH(QList<int>, codes);
        QFETCH(int, key);
        QFETCH(int, proposed);
        // With no codes the helper gives only its DELETE. Each code's INSERT is then added without
        // a repeated DELETE.
        QStringList setup = virusBookWithCodes({});
        for (int code : codes)
            setup << virusBookWithCodes({code}).mid(1);
        BooksDesk desk(engine, setup);
        openVirusBook(desk.dm);
        // The editor is built directly, so the entries must already be open on book 15.
        refbooks::TfmSpr spr(nullptr, QStringLiteral("Типы вирусов"));
        QVERIFY(showActive(&spr));
        int shownCode = -1;
        ModalWatcher dialog([&](QWidget* rd) {
            // The proposed code is read from the dataset while the record dialog is still open.
            shownCode = desk.dm.taSpr.field(QStringLiteral("COD_COD")).asInteger();
            clickButton(rd, "ok");
        });
        QTest::keyClick(spr.DBGrid1->view(), Qt::Key(key));
        QVERIFY(dialog.fired());
        QCOMPARE(shownCode, proposed);
        const QString row = QStringLiteral("FROM CODER WHERE SCOD_COD = 15 AND COD_COD = %1")
                                .arg(proposed);
        QCOMPARE(desk.count(QStringLiteral("SELECT COUNT(*) ") + row), 1);
        // OK with nothing typed stores NULL as the name, not an empty string.
        QVERIFY(desk.scalar(QStringLiteral("SELECT NAME_COD ") + row).isNull());
        QCOMPARE(desk.scalar(QStringLiteral("SELECT LEVEL ") + row).toInt(), 0);
        // The new entry's parent is the header row of book 15.
        QCOMPARE(desk.scalar(QStringLiteral("SELECT PARENT ") + row).toInt(),
                 desk.scalar(QStringLiteral("SELECT COD_ID FROM CODER WHERE SCOD_COD = 15 AND "
                                            "COD_COD = 0"))
                     .toInt());
        spr.close();
    }

    void deleteAsksFirst_data() { addEngineRows(); }

    void deleteAsksFirst()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, virusBookWithCodes({1, 2}));
        openVirusBook(desk.dm);
        refbooks::TfmSpr spr(nullptr, QStringLiteral("Типы вирусов"));
        QVERIFY(showActive(&spr));
        MessageRecorder recorder;
        // The first confirmation is answered No and the second Yes. The first Ctrl+Del therefore
        // deletes nothing, and the second deletes one entry.
        recorder.answer({false, true});
        const QString left = QStringLiteral("SELECT COUNT(*) FROM CODER WHERE SCOD_COD = 15 AND "
                                            "COD_COD > 0");
        QTest::keyClick(spr.DBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(desk.count(left), 2);
        QTest::keyClick(spr.DBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(desk.count(left), 1);
        // Both attempts ask the same question, whatever the answer.
        QCOMPARE(recorder.texts(),
                 (QStringList {QStringLiteral("Удалить запись?"), QStringLiteral("Удалить запись?")}));
        VERIFY_NO_UNEXPECTED_BOX(recorder);
    }

    // Text that is no number in a number field: OK shows why and leaves the dialog open with
    // what was typed; nothing is written.
    void badNumberKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("ageGroups");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("a coded book's code") << false << "COD_COD" << "№ п.п. (Код)";
        QTest::newRow("an age bound") << true << "M_MIN" << "Месяц мин.";
    }

    void badNumberKeepsTheDialogOpen()
    {
        QFETCH(bool, ageGroups);
        QFETCH(QString, field);
        QFETCH(QString, label);
        BooksDesk desk(Engine::Sqlite, virusBookWithCodes({}));
        std::unique_ptr<QWidget> window;
        // The age-group window opens its own dataset; the coded-book editor needs book 15 opened
        // beforehand.
        if (ageGroups) {
            window = std::make_unique<refbooks::TfmS_vozr>();
        } else {
            openVirusBook(desk.dm);
            window = std::make_unique<refbooks::TfmSpr>(nullptr, QStringLiteral("Типы вирусов"));
        }
        const QString rows = ageGroups
            ? QStringLiteral("SELECT COUNT(*) FROM S_VOZR")
            : QStringLiteral("SELECT COUNT(*) FROM CODER WHERE SCOD_COD = 15 AND COD_COD > 0");
        // Counted before the window is shown, so nothing the window does on opening is mistaken
        // for a write.
        const int before = desk.count(rows);
        QVERIFY(showActive(window.get()));
        // Both windows have a GroupingGrid named DBGrid1, so one lookup serves both rows.
        auto* grid = window->findChild<ui::GroupingGrid*>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);

        MessageRecorder recorder;
        // Digits followed by a letter: the text starts like a number but does not convert to one.
        const QString typed = QStringLiteral("12а");
        bool stayedOpen = false;
        QString kept;
        // The watcher presses OK, records whether the dialog is still showing and what its editor
        // holds, then cancels so the modal loop ends.
        ModalWatcher dialog([&](QWidget* rd) {
            QLineEdit* edit = editorOf(rd, field);
            QVERIFY(edit);
            edit->setFocus();
            edit->selectAll();
            typeText(edit, typed);
            clickButton(rd, "ok");
            stayedOpen = rd->isVisible();
            kept = edit->text();
            clickButton(rd, "cancel");
        });
        QTest::keyClick(grid->view(), Qt::Key_Insert);
        QVERIFY(dialog.fired());
        QVERIFY(stayedOpen);
        QCOMPARE(kept, typed);
        // Exactly one message, naming the typed text and the field's label.
        QCOMPARE(recorder.texts(),
                 QStringList {QStringLiteral("«%1» не является правильным значением поля «%2».")
                                  .arg(typed, label)});
        QCOMPARE(desk.count(rows), before);
    }

    void ageGroups_data() { addEngineRows(); }

    // OK on an untouched new group adds nothing; a filled one gets its code from the database.
    // F9 previews the groups under the caption in six columns.
    void ageGroups()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine);
        const QString groups = QStringLiteral("SELECT COUNT(*) FROM S_VOZR");
        const int before = desk.count(groups);
        {
            refbooks::TfmS_vozr window;
            QVERIFY(showActive(&window));
            QVERIFY(desk.dm.taS_vozr.isOpen());
            QCOMPARE(window.DBGrid1->columnCount(), 6);

            // An untouched new group on OK must not reach the table.
            ModalWatcher untouched([&](QWidget* rd) { clickButton(rd, "ok"); });
            QTest::keyClick(window.DBGrid1->view(), Qt::Key_Insert);
            QVERIFY(untouched.fired());
            QCOMPARE(desk.count(groups), before);

            bool codeReadOnly = false;
            ModalWatcher filled([&](QWidget* rd) {
                // The code editor is read-only; the database supplies the code.
                codeReadOnly = editorOf(rd, QStringLiteral("COD_COD"))->isReadOnly();
                QLineEdit* name = editorOf(rd, QStringLiteral("NAME_COD"));
                name->setFocus();
                typeText(name, QStringLiteral("ДО 3 ЛЕТ"));
                QLineEdit* years = editorOf(rd, QStringLiteral("Y_MAX"));
                years->setFocus();
                // A comma decimal; it is stored as 2.5.
                typeText(years, QStringLiteral("2,5"));
                // Enter in the last editor takes its value and then confirms the dialog, so no OK
                // click is needed.
                QTest::keyClick(years, Qt::Key_Return); // takes the number, then OK
            });
            QTest::keyClick(window.DBGrid1->view(), Qt::Key_Insert);
            QVERIFY(filled.fired());
            QVERIFY(codeReadOnly);
            QCOMPARE(desk.count(groups), before + 1);
            const int code = desk.scalar(QStringLiteral("SELECT COD_COD FROM S_VOZR WHERE "
                                                        "NAME_COD = 'ДО 3 ЛЕТ'"))
                                 .toInt();
            // The new group carries the table's largest code, the one just given out.
            QCOMPARE(code, desk.scalar(QStringLiteral("SELECT MAX(COD_COD) FROM S_VOZR")).toInt());
            QCOMPARE(desk.scalar(QStringLiteral("SELECT Y_MAX FROM S_VOZR WHERE COD_COD = %1")
                                     .arg(code))
                         .toDouble(),
                     2.5);

            QString title;
            QStringList texts;
            ModalWatcher preview([&](QWidget* shown) {
                auto* p = qobject_cast<reporting::ReportPreview*>(shown);
                QVERIFY(p);
                title = p->report().title;
                // Only the first page's items are collected; the new group fits there.
                for (const auto& item : p->report().pages.front().items)
                    texts << item.text;
                p->reject();
            });
            QTest::keyClick(window.DBGrid1->view(), Qt::Key_F9);
            QVERIFY(preview.fired());
            QCOMPARE(title, QStringLiteral("Возрастные группы"));
            // The first seven texts are the caption followed by the six column headings, in grid
            // order.
            QCOMPARE(texts.mid(0, 7),
                     (QStringList {"Возрастные группы", "Код", "Возрастная группа", "Месяц мин.",
                                   "Месяц макс.", "Год мин.", "Год макс."}));
            QVERIFY(texts.contains(QStringLiteral("ДО 3 ЛЕТ")));
            QTest::keyClick(window.DBGrid1->view(), Qt::Key_Escape);
        }
        // After the window is gone its dataset is closed.
        QVERIFY(!desk.dm.taS_vozr.isOpen());
    }

    void postedRowsShowAsStored_data() { addEngineRows(); }

    // After a post the list shows the row as the database holds it: a new entry among the
    // codes (so in its place in the printout too), a new district with its kind's name; the
    // posted row stays current.
    void postedRowsShowAsStored()
    {
        QFETCH(Engine, engine);
        BooksDesk desk(engine, virusBookWithCodes({1, 17}));
        openVirusBook(desk.dm);
        data::Dataset& entries = desk.dm.taSpr;
        // Code 5 is posted between the existing 1 and 17.
        entries.insert();
        entries.setValue(QStringLiteral("COD_COD"), 5);
        entries.setValue(QStringLiteral("NAME_COD"), QStringLiteral("ПЯТАЯ"));
        entries.post();
        QList<int> codes;
        const int code = entries.field(QStringLiteral("COD_COD")).index();
        // Codes are read in row order. {1, 5, 17} shows the list re-read in code order rather than
        // with the row appended at the end.
        for (int row = 0; row < entries.recordCount(); ++row)
            codes << entries.valueAt(row, code).toInt();
        QCOMPARE(codes, (QList<int> {1, 5, 17}));
        // After the post the current row is still the posted one.
        QCOMPARE(entries.value(QStringLiteral("NAME_COD")).toString(), QStringLiteral("ПЯТАЯ"));

        data::Dataset& districts = desk.dm.taUch;
        if (!districts.isOpen())
            districts.open();
        districts.insert();
        districts.setValue(QStringLiteral("UCH_ID"), 60);
        districts.setValue(QStringLiteral("UCH_NAME"), QStringLiteral("НОВЫЙ"));
        districts.post();
        QCOMPARE(districts.value(QStringLiteral("UCH_ID")).toInt(), 60);
        // UCH_PRZ is never set here, yet the kind's name reads back. The row shown is therefore
        // the one the database stored, defaults and joined name included.
        QCOMPARE(districts.value(QStringLiteral("UCH_PRZNAME")).toString(),
                 QStringLiteral("Территориальный"));
    }
};

TAVUN_TEST(BooksTest);
#include "BooksTest.moc"
