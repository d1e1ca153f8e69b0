#pragma once

// A designer on a small form, with a host that records what it is asked to preview and store,
// and the mouse and keys of a user working on its canvas.

#include "reporting/ReportError.h"
#include "reporting/designer/DesignerCanvas.h"
#include "reporting/designer/DesignerDocument.h"
#include "reporting/designer/FieldList.h"
#include "reporting/designer/PropertyPanel.h"
#include "reporting/designer/ReportDesigner.h"
#include "support/ui/WidgetTestUtil.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace tavun::reporting::test {

using namespace tavun::reporting::designer;

// A4; a title of 20 mm with a text, a data band of 10 mm over frDS with the name.
inline ReportForm designedForm()
{
    ReportForm form;
    Band title;
    title.kind = BandKind::ReportTitle;
    title.heightMm = 20;
    ReportObject heading;
    heading.name = QStringLiteral("Текст1");
    heading.rectMm = QRectF(10, 2, 60, 6);
    heading.text = QStringLiteral("Список");
    title.objects.push_back(heading);
    Band data;
    data.kind = BandKind::MasterData;
    data.heightMm = 10;
    data.dataset = QStringLiteral("frDS");
    ReportObject name;
    name.name = QStringLiteral("Текст2");
    name.rectMm = QRectF(0, 0, 40, 6);
    name.text = QStringLiteral("[FIO]");
    data.objects.push_back(name);
    form.bands = {title, data};
    return form;
}

// The mouse and keys of a user working in a designer.
struct DesignerHands
{
    void attach(ReportDesigner& d)
    {
        designer = &d;
        canvas = d.canvas();
        doc = d.document();
    }

    const ReportForm& form() const { return doc->form(); }
    double mm(double millimetres) const { return millimetres * canvas->pxPerMm(); }
    QPointF centre(ObjectRef ref) const { return canvas->objectRect(ref).center(); }
    // A point of a band, millimetres from its top left corner.
    QPointF inBand(int band, double x, double y) const
    {
        return canvas->bandRect(band).topLeft() + QPointF(mm(x), mm(y));
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void doubleClick(QPointF at)
    {
        click(at);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // A modal dialog that closed leaves no window active offscreen; a desktop gives the
        // designer the keys back.
        QApplication::setActiveWindow(designer);
        QTest::keyClick(canvas, Qt::Key(key), modifiers);
    }
    void trigger(const char* action) { designer->action(QString::fromLatin1(action))->trigger(); }

    // A drag from the field list let go over the canvas; true when the canvas took it.
    bool dropOnCanvas(QMimeData* data, QPointF at)
    {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);
        return drop.isAccepted();
    }
    // Drags a name of the field list onto the canvas.
    bool dropField(const QString& name, QPointF at)
    {
        QTreeWidgetItem* item = designer->fieldList()->findName(name);
        std::unique_ptr<QMimeData> data(item ? designer->fieldList()->dragData(item) : nullptr);
        return data && dropOnCanvas(data.get(), at);
    }
    // Types a value into an editor of the property panel and leaves it, as a user does.
    void typeInto(const char* editor, const QString& text)
    {
        auto* edit = designer->propertyPanel()->findChild<QLineEdit*>(QString::fromLatin1(editor));
        QVERIFY2(edit, editor);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        tavun::test::typeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    ReportDesigner* designer = nullptr;
    DesignerCanvas* canvas = nullptr;
    DesignerDocument* doc = nullptr;
};

// A designer on a form, with a host that records what it is asked to preview and store.
struct DesignerDesk : DesignerHands
{
    explicit DesignerDesk(ReportForm form = designedForm())
        : designer(std::move(form), host(), QStringLiteral("Отчет 1"))
    {
        attach(designer);
        designer.resize(1600, 1000);
        tavun::test::showActive(&designer);
        canvas->setZoom(1.0);
    }

    DesignerHost host()
    {
        DesignerHost h;
        h.datasets = {{QStringLiteral("frDS"),
                       {QStringLiteral("FIO"), QStringLiteral("DATR"),
                        QStringLiteral("Дата рождения")}}};
        h.variables = {QStringLiteral("Дата"), QStringLiteral("Начало")};
        h.preview = [this](const ReportForm& form, QWidget*) { previewed.push_back(form); };
        h.store = [this](const ReportForm& form) {
            if (refuseStore)
                throw ReportError(QStringLiteral("Запись отклонена"));
            stored.push_back(form);
        };
        return h;
    }

    void trigger(const char* action) { DesignerHands::trigger(action); }

    std::vector<ReportForm> stored;
    std::vector<ReportForm> previewed;
    bool refuseStore = false;
    ReportDesigner designer;
};

} // namespace tavun::reporting::test
