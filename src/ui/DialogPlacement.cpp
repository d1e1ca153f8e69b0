#include "ui/DialogPlacement.h"

#include "ui/ApplicationFilter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace tavun::ui {

namespace {

// Marks a dialog placed once: a dialog shown again stays where the user left it.
const char* const kPlacedProperty = "tavunPlaced";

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
                placeDialog(dialog);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QWidget* visibleOwner(const QWidget* dialog)
{
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
}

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
    QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    dialog->move(topLeft);
}

} // namespace tavun::ui
