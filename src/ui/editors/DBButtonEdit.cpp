/*
 * A data-aware line edit with a trailing action that emits buttonClicked. A plain Enter commits
 * the text and then triggers the action.
 */
#include "ui/editors/DBButtonEdit.h"

#include "ui/ActionGuard.h"
#include <QAction>
#include <QKeyEvent>
#include <QStyle>

namespace tavun::ui {

DBButtonEdit::DBButtonEdit(QWidget* parent)
    : DBEdit(parent)
{
    m_button = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                         QLineEdit::TrailingPosition);
    m_button->setObjectName(QStringLiteral("button"));
    connectGuarded(m_button, &QAction::triggered, this, [this] { Q_EMIT buttonClicked(); });
}

void DBButtonEdit::setButtonHint(const QString& hint)
{
    m_button->setToolTip(hint);
}

void DBButtonEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The text is committed first, so the button's handler sees the value in the record. The
        // trigger still happens when the commit is refused.
        commit();
        m_button->trigger();
        event->accept();
        return;
    }
    DBEdit::keyPressEvent(event);
}

} // namespace tavun::ui
