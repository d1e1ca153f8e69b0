/*
 * A line edit bound to a field through FieldLink. load shows the field's value and clears the
 * pending state. Typing marks the edit dirty and writes text fields at once when the picture
 * matches; other types are written by commit on editingFinished. m_dirty tracks text not yet
 * written and m_refusedText tracks text the field refused, and commitPending uses both so that a
 * refused text is not reported twice. The free functions apply this to every DBEdit inside a
 * container.
 */
#include "ui/editors/DBEdit.h"

#include "data/DataSource.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/editors/ValueText.h"

#include <algorithm>

namespace tavun::ui {

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
{
    m_link->onDataChange = [this] {
        // Skipped while this edit is writing, so the data change caused by its own write does not
        // reset the text or the cursor during typing.
        if (!m_link->isWriting())
            load();
    };
    connectGuarded(this, &QLineEdit::textEdited, this,
                   [this](const QString& text) { onTextEdited(text); });
    connectGuarded(this, &QLineEdit::editingFinished, this, [this] {
        if (m_dirty)
            commit();
    });
}

void DBEdit::setPicture(const QString& pattern)
{
    // The anchored pattern must match the whole text; an empty pattern switches the check off.
    m_picture = pattern.isEmpty()
        ? QRegularExpression()
        : QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

void DBEdit::setEditReadOnly(bool on)
{
    m_readOnlyByChoice = on;
    load();
}

QString DBEdit::fieldLabel() const
{
    data::Field* field = m_link->field();
    return field ? field->displayLabel() : objectName();
}

void DBEdit::load()
{
    data::Field* field = m_link->field();
    const bool bound = m_link->dataSource() != nullptr;
    if (bound) {
        // A text field with a positive size caps the length at that size; any other field gets
        // 32767.
        setMaxLength(field && field->type() == data::FieldType::Text && field->size() > 0
                         ? field->size()
                         : 32767);
        setText(field ? valueToText(field->value(), field->type()) : QString());
        setCursorPosition(0); // a long value shows from its first character
        m_dirty = false;
        m_refusedText.clear();
    }
    // This runs whether the edit is bound or not, so read-only by choice applies to an unbound
    // edit too.
    setReadOnly(m_readOnlyByChoice || (bound && !m_link->canModify()));
}

void DBEdit::onTextEdited(const QString& text)
{
    if (m_upperCase && text != text.toUpper()) {
        // Upper-casing replaces the whole text, so the cursor is put back where it was.
        const int cursor = cursorPosition();
        setText(text.toUpper());
        setCursorPosition(cursor);
    }
    m_dirty = true;
    data::Field* field = m_link->field();
    if (!field)
        return;
    // Texts go into the record as they are typed; other types once the text is a whole value.
    if (field->type() == data::FieldType::Text
        && (m_picture.pattern().isEmpty() || m_picture.match(this->text()).hasMatch())) {
        if (runGuarded(this, [this] {
                m_link->write(textToValue(this->text(), data::FieldType::Text, fieldLabel()));
            }))
            m_dirty = false;
    }
}

bool DBEdit::commit()
{
    // The picture never refuses an empty text.
    if (!m_picture.pattern().isEmpty() && !text().isEmpty()
        && !m_picture.match(text()).hasMatch()) {
        showError(texts::ForbiddenCharacters + fieldLabel(), this);
        m_refusedText = text();
        return false;
    }
    data::Field* field = m_link->field();
    if (!field) {
        m_dirty = false;
        return true;
    }
    const bool written = runGuarded(
        this, [&] { m_link->write(textToValue(text(), field->type(), fieldLabel())); });
    if (written) {
        m_dirty = false;
        m_refusedText.clear();
    } else {
        m_refusedText = text(); // bad input changes nothing, and stays to be mended
    }
    return written;
}

bool DBEdit::commitPending()
{
    if (!m_dirty)
        return true;
    // The same refused text is not submitted again, so the error is not shown twice. Any change to
    // the text tries again.
    if (!m_refusedText.isNull() && text() == m_refusedText)
        return false;
    return commit();
}

bool commitPendingEdits(QWidget& container)
{
    for (DBEdit* edit : container.findChildren<DBEdit*>()) {
        if (!edit->commitPending()) {
            edit->setFocus();
            return false;
        }
    }
    return true;
}

bool hasPendingEdits(const QWidget& container)
{
    const QList<DBEdit*> edits = container.findChildren<DBEdit*>();
    return std::any_of(edits.cbegin(), edits.cend(),
                       [](const DBEdit* edit) { return edit->hasPendingEdit(); });
}

} // namespace tavun::ui
