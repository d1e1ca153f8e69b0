// The report designer driven with the mouse and keys: placing, moving and resizing objects and
// bands, the undo history, the clipboard, the property panel's refusals, and storing on close.
#include "DesignerDesk.h"

#include "reporting/FormFile.h"
#include "reporting/designer/ExpressionEditor.h"
#include "reporting/designer/FieldList.h"
#include "reporting/designer/FormVariablesDialog.h"
#include "reporting/designer/PropertyPanel.h"
#include "ui/ActionGuard.h"
#include "reporting/designer/PageSetupDialog.h"
#include "support/TestRegistry.h"
#include "support/ui/MessageRecorder.h"
#include "support/ui/ModalDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using namespace tavun;
using namespace tavun::test;
using namespace tavun::reporting;
using namespace tavun::reporting::test;

namespace {

// Index pairs of band and object in designedForm: the heading "Список" in the title band, and the
// "[FIO]" text in the data band.
const ObjectRef kHeading {0, 0};
const ObjectRef kName {1, 0};

// One change a user makes, undone and redone in the table below.
struct Step
{
    // Used as the failure message of every QVERIFY2 that checks the step.
    const char* name;
    // Applies one user change to a fresh or running desk.
    std::function<void(DesignerDesk&)> make;
};

const std::vector<Step>& steps()
{
    // Built once on first call. Each entry must change the form and leave exactly one undo entry,
    // because everyChangeUndoesAndRedoes expects one Ctrl+Z to empty the history.
    static const std::vector<Step> table {
        {"place a rectangle by dragging",
         [](DesignerDesk& d) {
             d.designer.chooseTool(ObjectKind::Rectangle);
             // Dragging from (80,2) to (100,12) mm in the title band draws a 20 by 10 mm rectangle
             // at 80,2, as whatTheStepsDo checks.
             d.drag(d.inBand(0, 80, 2), d.inBand(0, 100, 12));
         }},
        {"drag move",
         [](DesignerDesk& d) {
             // Moves the heading by 10 by 4 mm, from 10,2 to 20,6.
             d.drag(d.centre(kHeading), d.centre(kHeading) + QPointF(d.mm(10), d.mm(4)));
         }},
        {"handle resize",
         [](DesignerDesk& d) {
             d.doc->selectObjects({kName});
             // Handle 4 is the one whose drag grows the object to the right and down: 40 by 6
             // becomes 48 by 8 with the top left kept.
             const QPointF corner = d.canvas->handleRect(kName, 4).center();
             d.drag(corner, corner + QPointF(d.mm(8), d.mm(2)));
         }},
        {"font change",
         [](DesignerDesk& d) {
             d.doc->selectObjects({kHeading});
             // Clicking the bold box toggles the heading's font weight.
             d.designer.propertyPanel()->findChild<QCheckBox*>(QStringLiteral("bold"))->click();
         }},
        {"band height",
         [](DesignerDesk& d) {
             const QRectF band = d.canvas->bandRect(1);
             // Grabbing the data band's bottom edge and pulling it 6 mm down makes the band 10 + 6
             // = 16 mm high.
             d.drag(QPointF(band.center().x(), band.bottom()),
                    QPointF(band.center().x(), band.bottom() + d.mm(6)));
         }},
        {"paste",
         [](DesignerDesk& d) {
             d.doc->selectObjects({kHeading});
             d.key(Qt::Key_C, Qt::ControlModifier);
             // The paste goes into the selected band, so the copy lands in the data band.
             d.doc->selectBand(1);
             d.key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"band delete",
         [](DesignerDesk& d) {
             MessageRecorder recorder;
             // Answers yes to the confirmation that deleting a band asks for.
             recorder.answer({true});
             // Clicking the band's caption selects band 0 itself, not an object in it, so Delete
             // removes the whole band.
             d.click(d.canvas->bandCaptionRect(0).center());
             d.key(Qt::Key_Delete);
             QCOMPARE(recorder.texts(), QStringList {"Удалить полосу вместе с объектами?"});
         }},
        {"page set-up",
         [](DesignerDesk& d) {
             // The watcher runs the lambda on the modal dialog once it opens. It switches to
             // landscape and accepts.
             ModalWatcher watcher([](QWidget* w) {
                 auto* dialog = qobject_cast<PageSetupDialog*>(w);
                 QVERIFY(dialog);
                 dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->setChecked(true);
                 dialog->accept();
             });
             d.trigger("pageSetup");
             // Fails the step if the dialog never opened.
             QVERIFY(watcher.fired());
         }},
    };
    return table;
}

} // namespace

class DesignerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each change is one step: undone, the form is as before; redone, as after.
    void everyChangeUndoesAndRedoes()
    {
        for (const Step& step : steps()) {
            // A new desk for each step, so every step starts from designedForm with an empty
            // history.
            DesignerDesk d;
            const ReportForm before = d.form();
            step.make(d);
            const ReportForm after = d.form();
            // A step that changed nothing would let the undo checks below pass without testing
            // anything.
            QVERIFY2(after != before, step.name);
            d.key(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(d.form() == before, step.name);
            // An empty history after one undo shows that the step was recorded as a single entry.
            QVERIFY2(!d.doc->canUndo(), step.name);
            d.key(Qt::Key_Y, Qt::ControlModifier);
            QVERIFY2(d.form() == after, step.name);
        }
    }

    // All the changes one after another, all undone: the form as it was opened.
    void undoingAllGivesTheOpenedFormBack()
    {
        DesignerDesk d;
        const ReportForm opened = d.form();
        // The steps run one after another on the same desk. Later steps act on whatever the
        // earlier ones left.
        for (const Step& step : steps())
            step.make(d);
        QVERIFY(d.form() != opened);
        // Uses the "undo" action rather than the key, repeating until the history is empty.
        while (d.doc->canUndo())
            d.trigger("undo");
        QVERIFY(d.form() == opened);
    }

    void whatTheStepsDo()
    {
        DesignerDesk d;
        d.designer.chooseTool(ObjectKind::Rectangle);
        d.drag(d.inBand(0, 80, 2), d.inBand(0, 100, 12));
        QCOMPARE(d.form().bands[0].objects.back().kind, ObjectKind::Rectangle);
        QCOMPARE(d.form().bands[0].objects.back().rectMm, QRectF(80, 2, 20, 10));
        // Once an object has been placed, the canvas has no tool chosen.
        QVERIFY(!d.canvas->tool()); // the tool goes back to the pointer

        d.drag(d.centre(kHeading), d.centre(kHeading) + QPointF(d.mm(10), d.mm(4)));
        // The centre moved by 10 and 4 mm, so the top left goes from 10,2 to 20,6. The size stays
        // 60 by 6.
        QCOMPARE(d.form().bands[0].objects[0].rectMm, QRectF(20, 6, 60, 6));

        d.doc->selectObjects({kName});
        const QPointF corner = d.canvas->handleRect(kName, 4).center();
        d.drag(corner, corner + QPointF(d.mm(8), d.mm(2)));
        // Dragging the corner handle by 8 by 2 mm turns 40 by 6 into 48 by 8.
        QCOMPARE(d.form().bands[1].objects[0].rectMm, QRectF(0, 0, 48, 8));

        const QRectF band = d.canvas->bandRect(1);
        d.drag(QPointF(band.center().x(), band.bottom()),
               QPointF(band.center().x(), band.bottom() + d.mm(6)));
        // The data band grows from 10 to 16 mm.
        QCOMPARE(d.form().bands[1].heightMm, 16.0);
    }

    // Dropped over another band an object moves into it where it was let go; dropped outside
    // every band it goes back, and nothing is recorded.
    void dragAcrossBands()
    {
        DesignerDesk d;
        const QPointF from = d.centre(kName);
        // The point is 40 by 10 mm into the title band. The heading stays at index 0 there, so the
        // moved object is appended as index 1.
        const QPointF to = d.inBand(0, 40, 10);
        d.drag(from, to);
        QCOMPARE(d.form().bands[1].objects.size(), size_t(0));
        QCOMPARE(d.form().bands[0].objects.size(), size_t(2));
        const ReportObject& moved = d.form().bands[0].objects[1];
        QCOMPARE(moved.text, QStringLiteral("[FIO]"));
        // The object's centre lands within a grid step of the point it was let go at.
        const QPointF centre = d.canvas->objectRect({0, 1}).center();
        // The tolerance is d.mm(2) pixels, the 2 mm step that the arrow keys move by in
        // selectingAndKeys.
        QVERIFY2(std::abs(centre.x() - to.x()) <= d.mm(2) && std::abs(centre.y() - to.y()) <= d.mm(2),
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        // The moved object stays selected under its new reference {0, 1}.
        QVERIFY(d.doc->isSelected({0, 1}));

        DesignerDesk e;
        const ReportForm before = e.form();
        const QRectF page = e.canvas->pageRect();
        // Five pixels above the page's bottom edge, which lies below both bands of the 30 mm form.
        e.drag(e.centre(kName), QPointF(page.center().x(), page.bottom() - 5));
        QVERIFY(e.form() == before);
        // A drag that goes back leaves no undo entry.
        QVERIFY(!e.doc->canUndo());
    }

    // Shift+click adds and takes away, a rubber band catches what it touches, Esc clears;
    // arrows move by a grid step, Shift+arrows resize.
    void selectingAndKeys()
    {
        DesignerDesk d;
        d.click(d.centre(kHeading));
        d.click(d.centre(kName), Qt::ShiftModifier);
        // The selection is listed as {kHeading, kName} after the second object is added.
        QCOMPARE(d.doc->selectedObjects(), (std::vector<ObjectRef> {kHeading, kName}));
        // A Shift+click on an object that is already selected removes it from the selection.
        d.click(d.centre(kHeading), Qt::ShiftModifier);
        QCOMPARE(d.doc->selectedObjects(), (std::vector<ObjectRef> {kName}));
        d.key(Qt::Key_Escape);
        QVERIFY(d.doc->selectedObjects().empty());
        // Esc clears the selection and does not close the designer.
        QVERIFY(d.designer.isVisible());

        // The rubber band runs from 5 px above and left of the title band's corner to 15,2 mm in
        // the data band. It catches the heading although the heading reaches past 15 mm, so
        // touching is enough.
        d.drag(d.inBand(0, 0, 0) - QPointF(5, 5), d.inBand(1, 15, 2));
        QCOMPARE(d.doc->selectedObjects(), (std::vector<ObjectRef> {kHeading, kName}));
        d.key(Qt::Key_Right);
        d.key(Qt::Key_Down);
        // Right and Down each move by 2 mm: the heading goes from 10,2 to 12,4 and the name from
        // 0,0 to 2,2.
        QCOMPARE(d.form().bands[0].objects[0].rectMm, QRectF(12, 4, 60, 6));
        QCOMPARE(d.form().bands[1].objects[0].rectMm, QRectF(2, 2, 40, 6));
        // Shift+Left narrows every selected object by 2 mm. The name goes from 40 to 38 mm wide.
        d.key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(d.form().bands[1].objects[0].rectMm, QRectF(2, 2, 38, 6));
        // Ctrl+A selects all objects of the form, the two of designedForm.
        d.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(d.doc->selectedObjects().size(), size_t(2));
    }

    void propertyPanelRefusesBadValues_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        // True when the editor belongs to the band, so the band is selected instead of the name
        // object.
        QTest::addColumn<bool>("band");
        QTest::newRow("x not a number") << "x" << "abc" << false;
        QTest::newRow("width naught") << "width" << "0" << false;
        QTest::newRow("height below naught") << "height" << "-2" << false;
        QTest::newRow("font size") << "fontSize" << "крупный" << false;
        QTest::newRow("empty name") << "name" << "" << false;
        QTest::newRow("band height") << "bandHeight" << "0" << true;
        // "FIO +" does not parse as an expression. The condition editor needs the group header set
        // up in the test below.
        QTest::newRow("condition") << "condition" << "FIO +" << true;
    }
    // The reason at the field, framed in red, with the typed text kept; the form as it was.
    void propertyPanelRefusesBadValues()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(bool, band);
        ReportForm form = designedForm();
        // Turning the data band into a group header makes the panel offer the condition editor.
        form.bands[1].kind = BandKind::GroupHeader;
        DesignerDesk d(form);
        if (band)
            d.doc->selectBand(1);
        else
            d.doc->selectObjects({kName});
        const ReportForm before = d.form();
        // Fetched before typing so that its text and tooltip can be read after the refusal.
        auto* edit = d.designer.propertyPanel()->findChild<QLineEdit*>(editor);
        QVERIFY(edit);
        MessageRecorder recorder;
        d.typeInto(qPrintable(editor), typed);
        // A refusal raises no message box. Any message found is listed in the failure text.
        QVERIFY2(recorder.messages().isEmpty(), qPrintable(recorder.texts().join(';')));
        QCOMPARE(edit->text(), typed);
        // The tooltip carries the reason for the refusal.
        QVERIFY(!edit->toolTip().isEmpty());
        QVERIFY(d.form() == before);
        // The next change of the text takes the mark away.
        edit->setText(typed + QStringLiteral("1"));
        QVERIFY(edit->toolTip().isEmpty());
    }

    // Several objects: the values they share are shown, a change goes to all of them.
    void propertyPanelOnSeveralObjects()
    {
        DesignerDesk d;
        d.doc->selectObjects({kHeading, kName});
        PropertyPanel* panel = d.designer.propertyPanel();
        // Both objects are 6 mm high, so the height is shown. Their x values, 10 and 0, differ, so
        // the x field is left empty.
        QCOMPARE(panel->findChild<QLineEdit*>(QStringLiteral("height"))->text(),
                 QStringLiteral("6"));
        QCOMPARE(panel->findChild<QLineEdit*>(QStringLiteral("x"))->text(), QString());
        // "1,5" is read with a decimal comma as 1.5 mm.
        d.typeInto("y", QStringLiteral("1,5"));
        d.typeInto("fontSize", QStringLiteral("14"));
        for (ObjectRef ref : {kHeading, kName}) {
            QCOMPARE(d.doc->object(ref).rectMm.y(), 1.5);
            QCOMPARE(d.doc->object(ref).style.font.sizePt, 14.0);
        }
        QCOMPARE(d.form().bands[0].objects[0].rectMm.x(), 10.0); // x not shared, not touched
        // Each typed value was one undo step, so two undos restore designedForm.
        d.trigger("undo");
        d.trigger("undo");
        QVERIFY(d.form() == designedForm());
    }

    // A field dragged from the list onto a band becomes a text object showing it.
    void fieldDroppedOnABand()
    {
        DesignerDesk d;
        FieldList* list = d.designer.fieldList();
        // A plain field goes in brackets, a name with a blank also in quotes, and the host's
        // variable "Начало" is bracketed like a field.
        for (const auto& [name, text] : {std::pair {"FIO", "[FIO]"},
                                         std::pair {"Дата рождения", "[\"Дата рождения\"]"},
                                         std::pair {"Начало", "[Начало]"}}) {
            QTreeWidgetItem* item = list->findName(QString::fromUtf8(name));
            QVERIFY2(item, name);
            // The returned mime data is the caller's to delete, which happens after the drop.
            QMimeData* data = list->dragData(item);
            QVERIFY(data);
            QVERIFY(d.dropOnCanvas(data, d.inBand(1, 50, 2)));
            delete data;
            const ReportObject& placed = d.form().bands[1].objects.back();
            QCOMPARE(placed.text, QString::fromUtf8(text));
            // The new text object's top left is the drop point, 50 by 2 mm into the band.
            QCOMPARE(placed.rectMm.topLeft(), QPointF(50, 2));
        }
        // Outside every band nothing is placed.
        QMimeData* data = list->dragData(list->findName(QStringLiteral("FIO")));
        const size_t objects = d.form().bands[1].objects.size();
        // A point 2 px from the canvas corner lies in no band, so the drag move is not accepted
        // and the drop is never sent.
        QVERIFY(!d.dropOnCanvas(data, QPointF(2, 2)));
        delete data;
        QCOMPARE(d.form().bands[1].objects.size(), objects);
    }

    // Landscape paper: objects stay where they are; those beyond the printable width are
    // marked. Margins that leave nothing to print on are refused.
    void pageSetup()
    {
        ReportForm form = designedForm();
        // 150 + 40 = 190 mm from the left edge.
        form.bands[0].objects[0].rectMm = QRectF(150, 2, 40, 6); // ends at 190 mm
        DesignerDesk d(form);
        QVERIFY(!d.canvas->isOffPrintableArea(kHeading));
        MessageRecorder recorder;
        ModalWatcher watcher([](QWidget* w) {
            auto* dialog = qobject_cast<PageSetupDialog*>(w);
            // 150 + 80 = 230 mm of margins. Accept refuses them with a message and the dialog
            // stays open.
            dialog->findChild<QLineEdit*>(QStringLiteral("leftMargin"))->setText(QStringLiteral("150"));
            dialog->findChild<QLineEdit*>(QStringLiteral("rightMargin"))->setText(QStringLiteral("80"));
            dialog->accept(); // refused: stays open
            QVERIFY(dialog->isVisible());
            // 30 + 10 mm of margins are accepted.
            dialog->findChild<QLineEdit*>(QStringLiteral("leftMargin"))->setText(QStringLiteral("30"));
            dialog->findChild<QLineEdit*>(QStringLiteral("rightMargin"))->setText(QStringLiteral("10"));
            dialog->accept();
        });
        d.trigger("pageSetup");
        // The only message is the one from the refused accept.
        QCOMPARE(recorder.texts(), QStringList {"Поля не оставляют места для печати."});
        QCOMPARE(d.form().page.leftMm, 30.0);
        // New margins do not move objects.
        QCOMPARE(d.form().bands[0].objects[0].rectMm, QRectF(150, 2, 40, 6));
        // 30 and 10 mm margins leave 170 mm, which the heading's 190 mm right edge passes.
        QVERIFY(d.canvas->isOffPrintableArea(kHeading)); // 170 mm printable now
    }

    // Cut and paste move objects between bands; the pasted objects get names of their own.
    void clipboard()
    {
        DesignerDesk d;
        d.doc->selectObjects({kHeading});
        // Ctrl+X removes the heading from the title band, which is left empty.
        d.key(Qt::Key_X, Qt::ControlModifier);
        QVERIFY(d.form().bands[0].objects.empty());
        d.doc->selectBand(1);
        d.key(Qt::Key_V, Qt::ControlModifier);
        // Two pastes into the data band give the name object followed by two copies, each keeping
        // the heading's text and rectangle.
        d.key(Qt::Key_V, Qt::ControlModifier);
        const auto& objects = d.form().bands[1].objects;
        QCOMPARE(objects.size(), size_t(3));
        QCOMPARE(objects[1].text, QStringLiteral("Список"));
        QCOMPARE(objects[1].rectMm, QRectF(10, 2, 60, 6));
        // The pasted objects get names of their own.
        QVERIFY(objects[1].name != objects[2].name);
        // Only the last pasted object is selected.
        QCOMPARE(d.doc->selectedObjects(), (std::vector<ObjectRef> {{1, 2}}));
    }

    // Closing stores the form, also unchanged; a refused store keeps the designer open with
    // the form, and Ctrl+S stores without closing.
    void closingStores()
    {
        DesignerDesk d;
        // Closing an unchanged form still calls the host's store once.
        d.designer.close();
        QVERIFY(!d.designer.isVisible());
        QCOMPARE(d.stored.size(), size_t(1));
        QVERIFY(d.stored.front() == designedForm());

        DesignerDesk e;
        // With nothing selected Delete records nothing. The undo entry checked later comes from
        // the second Delete.
        e.key(Qt::Key_Delete); // nothing selected: nothing happens
        e.doc->selectObjects({kName});
        e.key(Qt::Key_Delete);
        const ReportForm edited = e.form();
        e.refuseStore = true;
        MessageRecorder recorder;
        // The store callback throws. The recorded text ends with a full stop that the thrown text
        // lacks.
        e.trigger("close");
        QCOMPARE(recorder.texts(), QStringList {"Запись отклонена."});
        QVERIFY(e.designer.isVisible());
        QVERIFY(e.form() == edited);
        // The refused store leaves both the edited form and its history in place.
        QVERIFY(e.doc->canUndo());
        e.refuseStore = false;
        // Ctrl+S stores without closing. The refused attempt never reached the stored list, so
        // this is the first entry.
        e.key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(e.stored.size(), size_t(1));
        QVERIFY(e.designer.isVisible());
        e.designer.close();
        // Closing stores again: the refused attempt plus two accepted stores leave two forms.
        QCOMPARE(e.stored.size(), size_t(2));
        QVERIFY(e.stored.back() == edited);
    }

    // F5 previews the form as it stands.
    void previewShowsTheFormAsItStands()
    {
        DesignerDesk d;
        d.doc->selectObjects({kName});
        d.key(Qt::Key_Delete);
        // F5 passes the form with the deletion to the host's preview.
        d.key(Qt::Key_F5);
        QCOMPARE(d.previewed.size(), size_t(1));
        QVERIFY(d.previewed.front() == d.form());
    }

    // Saved to a file and opened again; opening is a step that undoes; a file that is not a
    // form changes nothing.
    void formFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("форма.frf"));
        DesignerDesk d;
        d.designer.saveFormFile(path);
        // The form written by the designer reads back equal to the free loadFormFile.
        QVERIFY(loadFormFile(path) == designedForm());

        ReportForm other = designedForm();
        // The other form keeps only the title band.
        other.bands.pop_back();
        saveFormFile(other, path);
        d.designer.openFormFile(path);
        QVERIFY(d.form() == other);
        // Opening a file is one undo step, so undo restores the form that was open before.
        d.trigger("undo");
        QVERIFY(d.form() == designedForm());

        const QString junk = dir.filePath(QStringLiteral("junk.frf"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Bytes that are not a form.
        file.write("not a form at all");
        file.close();
        MessageRecorder recorder;
        // runGuarded reports the failed open as a single message. The form and the empty history
        // stay as they were.
        ui::runGuarded(&d.designer, [&] { d.designer.openFormFile(junk); });
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(d.form() == designedForm());
        QVERIFY(!d.doc->canUndo());
    }

    // Double-click on a text opens the expression editor: a double-clicked name goes in at the
    // cursor (a name with blanks in quotes); a text that does not parse is refused and kept.
    void expressionEditor()
    {
        DesignerDesk d;
        MessageRecorder recorder;
        bool refusedKept = false;
        ModalWatcher watcher([&](QWidget* w) {
            auto* editor = qobject_cast<ExpressionEditor*>(w);
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Редактор выражений"));
            auto* text = editor->findChild<QPlainTextEdit*>(QStringLiteral("text"));
            // The editor opens holding the object's text "[FIO]". The cursor is put at the end so
            // that the picks append.
            text->moveCursor(QTextCursor::End);
            auto pick = [&](const char* list, const QString& name) {
                auto* names = editor->findChild<QListWidget*>(QString::fromUtf8(list));
                QVERIFY2(names, list);
                const QList<QListWidgetItem*> found = names->findItems(name, Qt::MatchExactly);
                QVERIFY2(found.size() == 1, qPrintable(name));
                // Emits the signal a double-click on the item sends, so the name goes in at the
                // cursor.
                Q_EMIT names->itemDoubleClicked(found.front());
            };
            typeText(text, QStringLiteral(" "));
            pick("Поля", QStringLiteral("Дата рождения"));
            typeText(text, QStringLiteral(" "));
            pick("Системные", QStringLiteral("PAGE"));
            // Leaves the bracket and the parenthesis open, so the text does not parse.
            typeText(text, QStringLiteral(" [SUM(FIO"));
            editor->findChild<QPushButton*>(QStringLiteral("check"))->click();
            // Refused: the editor stays visible and keeps the text. The result is kept in
            // refusedKept and checked after the dialog returns.
            editor->accept();
            refusedKept = editor->isVisible()
                          && editor->text() == QStringLiteral("[FIO] [\"Дата рождения\"] [PAGE] [SUM(FIO");
            // Closing ")]" makes the expression parse, so the second accept closes the editor.
            typeText(text, QStringLiteral(")]"));
            editor->accept();
        });
        d.doubleClick(d.centre(kName));
        QVERIFY(watcher.fired());
        QVERIFY(refusedKept);
        // The check button reports the error once, and the refused OK reports it again.
        QCOMPARE(recorder.messages().size(), 2); // "Проверить" and the refused OK
        QVERIFY2(recorder.texts().at(1).startsWith(QStringLiteral("Не закрыта скобка «[»")),
                 qPrintable(recorder.texts().join(" / ")));
        QCOMPARE(d.form().bands[1].objects[0].text,
                 QStringLiteral("[FIO] [\"Дата рождения\"] [PAGE] [SUM(FIO)]"));
        // The whole edit in the editor is one undo step.
        d.trigger("undo");
        QCOMPARE(d.form().bands[1].objects[0].text, QStringLiteral("[FIO]"));
    }

    // Variables of the form: an empty or a repeated name is refused and the table kept.
    void formVariables()
    {
        DesignerDesk d;
        MessageRecorder recorder;
        ModalWatcher watcher([&](QWidget* w) {
            auto* dialog = qobject_cast<FormVariablesDialog*>(w);
            QVERIFY(dialog);
            QTableWidget* table = dialog->table();
            auto row = [&](const QString& name, const QString& expression) {
                dialog->addRow();
                table->item(table->rowCount() - 1, 0)->setText(name);
                table->item(table->rowCount() - 1, 1)->setText(expression);
            };
            row(QStringLiteral("Итого"), QStringLiteral("SUM(SUMMA)"));
            // A row with no name. The first accept refuses it with the row number 2.
            row(QString(), QStringLiteral("1"));
            dialog->accept();
            // "итого" differs from "Итого" only in case and is refused as a repeat.
            table->item(1, 0)->setText(QStringLiteral("итого"));
            dialog->accept();
            table->item(1, 0)->setText(QStringLiteral("Год"));
            dialog->accept();
        });
        d.trigger("variables");
        QCOMPARE(recorder.texts(), (QStringList {"У переменной в строке 2 нет имени.",
                                                 "Переменная «итого» названа дважды."}));
        // Rows are stored in table order once "Год" makes the table valid.
        QCOMPARE(d.form().variables,
                 (std::vector<FormVariable> {{QStringLiteral("Итого"), QStringLiteral("SUM(SUMMA)")},
                                             {QStringLiteral("Год"), QStringLiteral("1")}}));
        // The field list offers them.
        QVERIFY(d.designer.fieldList()->findName(QStringLiteral("Год")));
    }

    // A cross-tab's settings in the property panel: several expressions divided by ";"; a
    // value that does not parse, an empty value (a form with it could not be read back) or a
    // size of naught are refused at the field and change nothing.
    void crossTabSettings()
    {
        DesignerDesk d;
        MessageRecorder recorder;
        d.designer.chooseTool(ObjectKind::CrossTab);
        // With the cross-tab tool a click places a new object at 60,0 mm in the data band. It
        // becomes object 1 of that band and is selected.
        d.click(d.inBand(1, 60, 0));
        const ObjectRef cross {1, 1};
        QCOMPARE(d.doc->selectedObjects(), std::vector<ObjectRef> {cross});
        // A new cross tab starts with a value expression already filled in.
        QVERIFY(!d.form().bands[1].objects[1].crossTab.valueExpression.isEmpty());
        // The text is split at ";" and the blanks are trimmed, giving "UCH" and "SEX".
        d.typeInto("crossRows", QStringLiteral("UCH; SEX"));
        d.typeInto("crossValue", QStringLiteral("SUMMA"));
        // Neither the unparsable text nor the empty one replaces "SUMMA".
        for (const QString& bad : {QStringLiteral("SUMMA +"), QString()})
            d.typeInto("crossValue", bad);
        d.typeInto("crossCellWidth", QStringLiteral("0"));
        // 0 mm is refused and 25 mm taken.
        d.typeInto("crossCellWidth", QStringLiteral("25"));
        const CrossTabSpec& spec = d.form().bands[1].objects[1].crossTab;
        QCOMPARE(spec.rowExpressions, (QStringList {"UCH", "SEX"}));
        QCOMPARE(spec.valueExpression, QStringLiteral("SUMMA"));
        QCOMPARE(spec.cellWidthMm, 25.0);
        // Refusals in the panel raise no message box.
        QVERIFY(recorder.messages().isEmpty());
        auto* value
            = d.designer.propertyPanel()->findChild<QLineEdit*>(QStringLiteral("crossValue"));
        QCOMPARE(value->text(), QStringLiteral("SUMMA"));
        // Writing the form and reading it back gives the same form, so no refused empty value got
        // in.
        QVERIFY(readForm(writeForm(d.form())) == d.form());
    }

    // Every series of a chart is edited: chosen in the list, added, given a colour, removed;
    // each change one undo step.
    void chartSeries()
    {
        ReportForm form = designedForm();
        ReportObject chart;
        chart.kind = ObjectKind::Chart;
        chart.name = QStringLiteral("Диаграмма1");
        chart.rectMm = QRectF(80, 0, 60, 15);
        // The second series has no caption, so the list names it by its value "B".
        chart.chart.series = {{QStringLiteral("A"), QStringLiteral("Первый"), QColor()},
                              {QStringLiteral("B"), QString(), QColor()}};
        form.bands[0].objects.push_back(chart);
        DesignerDesk d(form);
        MessageRecorder recorder;
        // The chart is object 1 of the title band.
        d.doc->selectObjects({{0, 1}});
        PropertyPanel* panel = d.designer.propertyPanel();
        auto* list = panel->findChild<QListWidget*>(QStringLiteral("chartSeries"));
        auto* value = panel->findChild<QLineEdit*>(QStringLiteral("chartValue"));
        auto button = [&](const char* name) {
            return panel->findChild<QPushButton*>(QString::fromLatin1(name));
        };
        // Re-reads the series each time, since every edit replaces the form.
        const auto series = [&d] { return d.form().bands[0].objects[1].chart.series; };
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Первый"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("B"));
        // The first series is current on selection, so its value shows.
        QCOMPARE(value->text(), QStringLiteral("A"));

        list->setCurrentRow(1);
        QCOMPARE(value->text(), QStringLiteral("B"));
        d.typeInto("chartValue", QStringLiteral("B * 2"));
        // The invalid text stays in the field with the reason in its tooltip. The series keeps "B
        // * 2".
        d.typeInto("chartValue", QStringLiteral("B *")); // refused at the field
        QCOMPARE(value->text(), QStringLiteral("B *"));
        QVERIFY(value->toolTip().startsWith(QStringLiteral("Ошибка в выражении «B *»")));
        d.typeInto("chartCaption", QStringLiteral("Второй"));
        QCOMPARE(series().at(1).valueExpression, QStringLiteral("B * 2"));
        QCOMPARE(series().at(1).caption, QStringLiteral("Второй"));
        QCOMPARE(series().at(0).valueExpression, QStringLiteral("A"));
        // Typed edits leave the chosen series current.
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(recorder.messages().isEmpty());

        button("chartAddSeries")->click();
        QCOMPARE(series().size(), size_t(3));
        // Adding a series makes the new last row current.
        QCOMPARE(list->currentRow(), 2);
        d.typeInto("chartValue", QStringLiteral("C"));
        ModalWatcher watcher([](QWidget* w) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            QVERIFY(dialog);
            dialog->setCurrentColor(QColor(Qt::red));
            dialog->accept();
        });
        button("chartSeriesColor")->click();
        QVERIFY(watcher.fired());
        QCOMPARE(series().at(2).valueExpression, QStringLiteral("C"));
        QCOMPARE(series().at(2).color, QColor(Qt::red));
        // The colour button's text is the colour's name.
        QCOMPARE(button("chartSeriesColor")->text(), QColor(Qt::red).name());
        button("chartSeriesAutoColor")->click();
        // Automatic colour stores an invalid QColor.
        QVERIFY(!series().at(2).color.isValid());

        list->setCurrentRow(0);
        // With the first series removed, "Второй" moves to index 0 and its value is shown.
        button("chartRemoveSeries")->click();
        QCOMPARE(series().size(), size_t(2));
        QCOMPARE(series().at(0).caption, QStringLiteral("Второй"));
        QCOMPARE(value->text(), QStringLiteral("B * 2"));

        // Fields as a text of the form and a dragged field write them.
        d.typeInto("chartCategory", QStringLiteral("[FIO]"));
        QCOMPARE(d.form().bands[0].objects[1].chart.categoryExpression, QStringLiteral("[FIO]"));
        d.typeInto("chartValue", QStringLiteral("[B] * 3"));
        QCOMPARE(series().at(0).valueExpression, QStringLiteral("[B] * 3"));
        // A bracketed field name parses, so the field keeps no error mark.
        QVERIFY(value->toolTip().isEmpty());
        while (d.doc->canUndo())
            d.trigger("undo");
        // Undoing every step restores the chart as built above.
        QVERIFY(d.form().bands[0].objects[1] == chart);
    }

    // "На передний план" and "На задний план": the selected objects of each band go to its end
    // or its start, in their own order, and stay selected.
    void restacking_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("selected");
        // The selected objects are b and d. To the front: they go to the end in their own order,
        // and the selection follows them to indices 2 and 3.
        QTest::newRow("to front")
            << "toFront" << QStringList {"a", "c", "b", "d"} << QList<int> {2, 3};
        QTest::newRow("to back")
            << "toBack" << QStringList {"b", "d", "a", "c"} << QList<int> {0, 1};
    }
    void restacking()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, selected);
        ReportForm form = designedForm();
        form.bands[1].objects.clear();
        for (const char* name : {"a", "b", "c", "d"}) {
            ReportObject o;
            o.name = QString::fromLatin1(name);
            // Objects are spaced 20 mm apart: x = 0, 20, 40 and 60.
            o.rectMm = QRectF(form.bands[1].objects.size() * 20.0, 0, 15, 5);
            form.bands[1].objects.push_back(o);
        }
        DesignerDesk d(form);
        // Selects b and d at indices 1 and 3.
        d.doc->selectObjects({{1, 1}, {1, 3}});
        d.designer.action(action)->trigger();
        QStringList names;
        for (const ReportObject& o : d.form().bands[1].objects)
            names << o.name;
        QCOMPARE(names, order);
        std::vector<ObjectRef> expected;
        for (int i : selected)
            expected.push_back({1, i});
        QCOMPARE(d.doc->selectedObjects(), expected);
        // The title band is left as it was.
        QVERIFY(d.form().bands[0] == designedForm().bands[0]);
        d.trigger("undo");
        // The restack is one undo step.
        QVERIFY(d.form() == form);
    }

    // The standard toolbar shows every command with its picture at the size the designer opens
    // with on the smallest screen users have (nine tenths of 1280x800): nothing behind "»".
    void standardToolbarShowsWhole()
    {
        DesignerDesk d;
        // 1152 by 720 is nine tenths of 1280 by 800.
        d.designer.resize(1152, 720);
        // Lets the layout apply the new size before the buttons are measured.
        QCoreApplication::processEvents();
        auto* bar = d.designer.findChild<QToolBar*>(QStringLiteral("standardBar"));
        QVERIFY(bar);
        // The bar's rectangle in designer coordinates. A button hidden behind "»" is either not
        // visible or not inside it.
        const QRect barRect(bar->mapTo(&d.designer, QPoint(0, 0)), bar->size());
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            // Separators have no text, so they are named "|" in failure messages.
            const QString name = action->isSeparator() ? QStringLiteral("|") : action->text();
            QVERIFY2(button && button->isVisible(), qPrintable(name));
            QVERIFY2(
                barRect.contains(QRect(button->mapTo(&d.designer, QPoint(0, 0)), button->size())),
                qPrintable(name));
            // Only tool buttons must carry a picture. Other widgets on the bar need none.
            if (qobject_cast<QToolButton*>(button))
                QVERIFY2(!action->icon().isNull(), qPrintable(name));
        }
    }

    // Deleting a band asks first; No keeps it.
    void bandDeleteAsks()
    {
        DesignerDesk d;
        MessageRecorder recorder;
        // Answers No to the question.
        recorder.answer({false});
        d.doc->selectBand(1);
        d.key(Qt::Key_Delete);
        QCOMPARE(recorder.texts(), QStringList {"Удалить полосу вместе с объектами?"});
        // Both bands remain after No.
        QCOMPARE(d.form().bands.size(), size_t(2));
    }
};

TAVUN_TEST(DesignerTest);
#include "DesignerTest.moc"
