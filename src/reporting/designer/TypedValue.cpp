/*
 * Wires a line edit so that a changed value is applied when the user leaves it, while a refused
 * value stays shown with a red frame and the reason as a tooltip until the text changes.
 */
#include "reporting/designer/TypedValue.h"

#include "reporting/Expression.h"
#include "reporting/ReportError.h"
#include "ui/ActionGuard.h"

#include <QLineEdit>
#include <QToolTip>

namespace tavun::reporting::designer {

namespace {

void markRefused(QLineEdit* edit, const QString& reason)
{
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #c00000; }"));
    edit->setToolTip(reason);
    // The tip pops up below the field's left edge only while the field is on screen; the tooltip
    // property keeps the reason either way.
    if (edit->isVisible())
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), reason);
}

void clearMark(QLineEdit* edit)
{
    // An empty tooltip means there is no mark, so typing into an unmarked field hides no tooltip
    // shown elsewhere.
    if (edit->toolTip().isEmpty())
        return;
    edit->setStyleSheet(QString());
    edit->setToolTip(QString());
    QToolTip::hideText();
}

} // namespace

void takeTypedValue(QWidget* owner, QLineEdit* edit, std::function<void(const QString&)> apply,
                    std::function<bool()> skip)
{
    QObject::connect(edit, &QLineEdit::textChanged, owner, [edit] { clearMark(edit); });
    ui::connectGuarded(edit, &QLineEdit::editingFinished, owner, [edit, apply, skip] {
        if ((skip && skip()) || !edit->isModified())
            return;
        // Taken or refused, the text is dealt with: leaving the field again (or the window
        // closing) does not try it once more.
        edit->setModified(false);
        try {
            apply(edit->text());
        } catch (const ExpressionError& e) {
            markRefused(edit, e.message());
        } catch (const ReportError& e) {
            markRefused(edit, e.message());
        }
    });
}

} // namespace tavun::reporting::designer
