/*
 * Paints editors aqua while they have the focus by installing an event-filter object owned by each
 * editor. A dynamic property marks painted editors, so repeated calls add no second filter.
 */
#include "ui/editors/FocusColor.h"

#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace tavun::ui {

namespace {

class FocusPainter : public QObject
{
public:
    explicit FocusPainter(QWidget* editor)
        : QObject(editor)
    {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Only the enabled look changes: an editor disabled while it has the focus (a card
            // closed) looks disabled as any other.
            auto* editor = static_cast<QWidget*>(watched);
            QPalette palette = editor->palette();
            // A default widget's palette supplies the standard Base colour that focus-out
            // restores.
            const QPalette standard = QWidget().palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                palette.setColor(group, QPalette::Base,
                                 event->type() == QEvent::FocusIn
                                     ? QColor(Qt::cyan)
                                     : standard.color(group, QPalette::Base));
            editor->setPalette(palette);
        }
        // Returns false so the editor still handles its own focus events.
        return false;
    }
};

} // namespace

void paintFocusAqua(QWidget* editor)
{
    static const char* const painted = "tavunFocusAqua";
    if (editor->property(painted).toBool())
        return;
    editor->setProperty(painted, true);
    // Parented to the editor, so it is deleted along with it.
    new FocusPainter(editor);
}

void paintFocusAqua(const QList<QWidget*>& editors)
{
    for (QWidget* editor : editors)
        paintFocusAqua(editor);
}

} // namespace tavun::ui
