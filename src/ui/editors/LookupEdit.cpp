/*
 * Shared lookup-combo behaviour: a key, bound through FieldLink or kept in m_ownValue, is shown as
 * the display text of its lookup row. showValue is the common refresh path: find the row by key,
 * show its text, reposition the lookup dataset, set read-only. Typing sets m_typed and may drop
 * down. commitTyped, on Enter or focus loss, picks the first row whose text starts with the typed
 * text. storeValue raises valueChanged only for a real change.
 */
#include "ui/editors/LookupEdit.h"

#include "data/Dataset.h"
#include "data/RussianOrder.h"
#include "ui/ActionGuard.h"
#include "ui/editors/ValueText.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

namespace tavun::ui {

namespace {

// A key that types a character (not a shortcut, not a control key).
bool startsTyping(const QKeyEvent& event)
{
    // Keys with modifiers are shortcuts; Shift is allowed, since it types capitals.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

LookupEdit::LookupEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
    , m_model(new DatasetRowsModel(this))
{
    m_button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_button->setObjectName(QStringLiteral("dropDownButton"));
    connectGuarded(m_button, &QAction::triggered, this, [this] { dropDown(QString()); });
    m_link->onDataChange = [this] { showValue(); };
    // A list opened or re-run after the value was written shows the value's text at once.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A search the user is typing is not overwritten by the value's text.
        if (!m_typed)
            showText(rowOfKey(value()));
    });
    connectGuarded(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typed = true;
        if (m_autoDropDown && !text.isEmpty())
            dropDown(text);
    });
}

void LookupEdit::setLookupDataset(data::Dataset* dataset)
{
    m_model->setDataset(dataset);
    showValue();
}

void LookupEdit::setKeyField(const QString& name)
{
    m_keyField = name;
    showValue();
}

void LookupEdit::setColumns(const QList<LookupColumn>& columns)
{
    m_model->setColumns(columns);
    showValue();
}

void LookupEdit::setDisplayField(const QString& name)
{
    m_displayField = name;
    showValue();
}

QString LookupEdit::displayField() const
{
    if (!m_displayField.isEmpty())
        return m_displayField;
    // Fallback order: the display field set, then the first column's field, then the key field
    // itself.
    return m_model->columns().isEmpty() ? m_keyField : m_model->columns().first().field;
}

QVariant LookupEdit::value() const
{
    return m_link->dataSource() ? m_link->value() : m_ownValue;
}

int LookupEdit::rowOfKey(const QVariant& key) const
{
    data::Dataset* lookup = lookupDataset();
    if (key.isNull() || !lookup || !lookup->isOpen())
        return -1;
    const data::Field* field = lookup->findField(m_keyField);
    if (!field)
        return -1;
    const int count = lookup->recordCount();
    // Linear scan by key. With duplicate keys the lowest row wins.
    for (int row = 0; row < count; ++row)
        if (valuesEqual(lookup->valueAt(row, field->index()), key))
            return row;
    return -1;
}

int LookupEdit::rowStartingWith(const QString& text) const
{
    data::Dataset* lookup = lookupDataset();
    if (!lookup || !lookup->isOpen())
        return -1;
    const int count = lookup->recordCount();
    const QString display = displayField();
    for (int row = 0; row < count; ++row)
        if (data::startsWithRussian(m_model->text(row, display), text))
            return row;
    return -1;
}

void LookupEdit::showValue()
{
    // Showing the stored value ends any typed search.
    m_typed = false;
    data::Dataset* lookup = lookupDataset();
    const int row = rowOfKey(value());
    showText(row);
    // A lookup dataset being edited is not moved. With no matching row it goes to its first row,
    // unless it is empty.
    if (lookup && lookup->isOpen() && !lookup->isEditing()) {
        runGuarded(this, [&] {
            if (row >= 0)
                lookup->setRecNo(row);
            else if (!lookup->isEmpty())
                lookup->first();
        });
    }
    if (m_link->dataSource())
        setReadOnly(!m_link->canModify());
}

void LookupEdit::showText(int row)
{
    setText(row >= 0 ? m_model->text(row, displayField()) : QString());
    setCursorPosition(0); // a long value shows from its first character
}

bool LookupEdit::storeValue(const QVariant& key)
{
    // The same key only refreshes, returns false and raises no valueChanged.
    if (valuesEqual(key, value())) {
        showValue();
        return false;
    }
    if (m_link->dataSource()) {
        // A bound edit whose field is missing, or whose write fails, shows the field's value again
        // and reports no change.
        if (!m_link->isActive() || !runGuarded(this, [&] { m_link->write(key); })) {
            showValue();
            return false;
        }
    } else {
        m_ownValue = key;
    }
    showValue();
    Q_EMIT valueChanged(key);
    return true;
}

void LookupEdit::setValue(const QVariant& key)
{
    if (m_link->dataSource()) {
        storeValue(key);
        return;
    }
    m_ownValue = key;
    showValue();
}

bool LookupEdit::pickRow(int row)
{
    data::Dataset* lookup = lookupDataset();
    if (!lookup || !lookup->isOpen() || row < 0 || row >= lookup->recordCount())
        return false;
    const data::Field* key = lookup->findField(m_keyField);
    if (!key)
        return false;
    const QVariant picked = lookup->valueAt(row, key->index());
    const bool changed = storeValue(picked);
    // Runs after the positioning by key in showValue, so with duplicate keys the dataset ends on
    // the row actually picked.
    runGuarded(this, [&] { lookup->setRecNo(row); });
    return changed;
}

bool LookupEdit::commitTyped()
{
    if (!m_typed)
        return true;
    m_typed = false;
    if (text().isEmpty()) {
        // Empty text clears only clearable edits; the others bring back the stored value's text.
        if (m_clearable)
            storeValue(QVariant());
        else
            showValue();
        return true;
    }
    const int row = rowStartingWith(text());
    // When no row starts with the text (e.g. "zz") or the edit is read-only, the old text returns
    // and false reports the refusal.
    if (row < 0 || isReadOnly()) {
        showValue();
        return false;
    }
    pickRow(row);
    return true;
}

void LookupEdit::keyPressEvent(QKeyEvent* event)
{
    // Keys reach what the window does on a change (closeUp, valueChanged): run guarded.
    runGuarded(this, [&] { handleKey(event); });
}

void LookupEdit::handleKey(QKeyEvent* event)
{
    if (m_clearable && !isReadOnly() && event->key() == Qt::Key_Delete
        && event->modifiers() == Qt::NoModifier) {
        storeValue(QVariant());
        event->accept();
        return;
    }
    // A Delete or Backspace that would erase everything (all of it selected, or nothing left) is
    // swallowed.
    if (!m_clearable && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && (selectedText() == text() || text().isEmpty())) {
        // Not clearable: the value cannot be wiped from the keyboard.
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
        || event->key() == Qt::Key_F4) {
        dropDown(QString());
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_typed) {
        commitTyped();
        event->accept();
        return;
    }
    // The value shown is no search text: typing starts a new one with the typed character.
    if (!m_typed && !isReadOnly() && startsTyping(*event))
        clear();
    QLineEdit::keyPressEvent(event);
}

void LookupEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const bool back = event->reason() == Qt::PopupFocusReason
        || (m_focusKept && event->reason() == Qt::ActiveWindowFocusReason);
    // Cleared at once, so the next real entry drops down again.
    m_focusKept = false;
    if (m_dropDownOnEntry && !back)
        runGuarded(this, [this] { dropDown(QString()); });
}

void LookupEdit::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    m_focusKept = false; // shown again, its window is entered anew
}

void LookupEdit::focusOutEvent(QFocusEvent* event)
{
    m_focusKept
        = event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
    QLineEdit::focusOutEvent(event);
    // Leaving for the drop-down keeps the typed text as the list's search; any other leave commits
    // it.
    if (event->reason() != Qt::PopupFocusReason)
        runGuarded(this, [this] { commitTyped(); });
}

} // namespace tavun::ui
