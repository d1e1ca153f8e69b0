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
            auto* editor = static_cast<QWidget*>(watched);
            QPalette palette = editor->palette();
            const QColor window = QWidget().palette().color(QPalette::Base);
            palette.setColor(QPalette::Base,
                             event->type() == QEvent::FocusIn ? QColor(Qt::cyan) : window);
            editor->setPalette(palette);
        }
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
    new FocusPainter(editor);
}

void paintFocusAqua(const QList<QWidget*>& editors)
{
    for (QWidget* editor : editors)
        paintFocusAqua(editor);
}

} // namespace tavun::ui
