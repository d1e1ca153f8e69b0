/*
 * Binds a plain-text editor to one field through a FieldLink. Field changes reload the text unless
 * the editor is writing. Each text change is written at once, with empty text stored as null.
 */
#include "ui/editors/DBMemo.h"

#include "ui/ActionGuard.h"

namespace tavun::ui {

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this))
{
    m_link->onDataChange = [this] {
        if (!m_link->isWriting())
            load();
    };
    connectGuarded(this, &QPlainTextEdit::textChanged, this, [this] {
        // m_loading keeps the setPlainText done by load() from being written back into the record.
        if (m_loading || !m_link->field())
            return;
        const QString text = toPlainText();
        // A refused write reloads the field, so the editor does not keep text the record did not
        // take.
        if (!runGuarded(this, [&] { m_link->write(text.isEmpty() ? QVariant() : QVariant(text)); }))
            load();
    });
}

void DBMemo::load()
{
    m_loading = true;
    data::Field* field = m_link->field();
    const QString text = field ? field->asString() : QString();
    if (text != toPlainText())
        setPlainText(text);
    setReadOnly(m_link->dataSource() && !m_link->canModify());
    m_loading = false;
}

} // namespace tavun::ui
