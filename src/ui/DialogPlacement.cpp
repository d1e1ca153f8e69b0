#include "ui/DialogPlacement.h"

#include "ui/ApplicationFilter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace tavun::ui {

namespace {

// Marks a dialog placed once: a dialog shown again stays where the user left it.
const char* const kPlacedProperty = "tavunPlaced";

// The work area of the screen a window is on.
QRect workArea(const QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint insideArea(QPoint topLeft, const QSize& size, const QRect& area)
{
    topLeft.setX(std::clamp(topLeft.x(), area.left(),
                            std::max(area.left(), area.right() - size.width() + 1)));
    topLeft.setY(std::clamp(topLeft.y(), area.top(),
                            std::max(area.top(), area.bottom() - size.height() + 1)));
    return topLeft;
}

void keepCentre(QWidget* dialog, const QSize& before, const QSize& after)
{
    const QRect area = workArea(dialog);
    if (area.isEmpty())
        return;
    const QPoint shift((after.width() - before.width()) / 2,
                       (after.height() - before.height()) / 2);
    dialog->move(insideArea(dialog->pos() - shift, dialog->frameGeometry().size(), area));
}

// The room a title bar takes besides its text: the window menu's icon and the buttons.
constexpr int kTitleBarRoom = 120;

// A dialog is at least as wide as its title bar needs to show its caption whole (a message box
// leaves less room for a bold caption and the title bar's buttons).
void fitCaption(QWidget* dialog)
{
    if (dialog->windowTitle().isEmpty())
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int wanted
        = QFontMetrics(font).horizontalAdvance(dialog->windowTitle()) + kTitleBarRoom;
    if (dialog->width() >= wanted)
        return;
    if (dialog->maximumWidth() < wanted) {
        if (dialog->minimumWidth() == dialog->maximumWidth())
            dialog->setMinimumWidth(wanted);
        dialog->setMaximumWidth(wanted);
    }
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), wanted));
    dialog->resize(wanted, dialog->height());
}

QWidget* visibleOwner(const QWidget* dialog)
{
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

class DialogPlacementFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            // A popup (the date editor's calendar) opens where its editor put it.
            if (dialog && dialog->isWindow() && dialog->windowType() != Qt::Popup
                && !dialog->property(kPlacedProperty).toBool()) {
                dialog->setProperty(kPlacedProperty, true);
                fitCaption(dialog);
                placeDialog(dialog);
            }
        } else if (event->type() == QEvent::Resize && !event->spontaneous()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (!dialog || !dialog->isWindow() || !dialog->isVisible()
                || dialog->windowType() == Qt::Popup || !dialog->property(kPlacedProperty).toBool()
                || !resize->oldSize().isValid() || resize->oldSize() == resize->size())
                return QObject::eventFilter(watched, event);
            // A message box takes its size as it is being shown, after it was placed: it is
            // placed again for that size. A dialog that its own layout widens later (a long
            // status text) stays centred where it stood; a size the user drags comes from the
            // window manager and is left alone.
            if (dialog->windowHandle() && dialog->windowHandle()->isExposed()) {
                keepCentre(dialog, resize->oldSize(), resize->size());
            } else {
                fitCaption(dialog);
                placeDialog(dialog);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installDialogPlacement()
{
    installApplicationFilter<DialogPlacementFilter>();
}

void placeDialog(QWidget* dialog)
{
    QWidget* owner = visibleOwner(dialog);
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen)
        screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect around = owner ? owner->frameGeometry() : area;
    // The frame is known only once the window manager has framed the window; before that the
    // client size stands for it.
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    dialog->move(
        insideArea(around.center() - QPoint(size.width() / 2, size.height() / 2), size, area));
}

} // namespace tavun::ui
