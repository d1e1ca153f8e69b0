/*
 * A combo box bound to a field, where each item's data is the value stored for it. load shows the
 * item whose data equals the field's value, and a user activation writes that item's data.
 * setValue blocks signals, and store reloads from the field when the write fails, so the shown
 * item falls back to the record's value.
 */
#include "ui/editors/DBComboBox.h"

#include "ui/ActionGuard.h"
#include "ui/editors/ValueText.h"

#include <QKeyEvent>

namespace tavun::ui {

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_link(new FieldLink(this))
{
    setEditable(false);
    m_link->onDataChange = [this] { load(); };
    connectGuarded(this, &QComboBox::activated, this,
                   [this](int index) { store(itemData(index)); });
}

void DBComboBox::addCodedItems(const QStringList& items)
{
    for (const QString& item : items) {
        // The code is the trimmed text before the first dash. "12 - Text" stores the int 12, "A -
        // Text" stores the string "A", and a text without a dash uses the whole trimmed text.
        const QString code = item.section(QLatin1Char('-'), 0, 0).trimmed();
        bool isNumber = false;
        const int number = code.toInt(&isNumber);
        addItem(item, isNumber ? QVariant(number) : QVariant(code));
    }
}

QVariant DBComboBox::value() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void DBComboBox::setValue(const QVariant& value)
{
    int found = -1;
    // The first match wins. With no match the index is -1, which shows no item.
    for (int i = 0; i < count() && found < 0; ++i)
        if (valuesEqual(itemData(i), value))
            found = i;
    const QSignalBlocker block(this);
    setCurrentIndex(found);
}

void DBComboBox::load()
{
    if (m_link->dataSource())
        setValue(m_link->value());
}

void DBComboBox::store(const QVariant& value)
{
    if (m_link->dataSource() && !runGuarded(this, [&] { m_link->write(value); }))
        load();
}

void DBComboBox::keyPressEvent(QKeyEvent* event)
{
    // Clearing shows no item and writes a null value.
    if (m_clearable && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        setValue(QVariant());
        store(QVariant());
        event->accept();
        return;
    }
    // A printable key without Ctrl or Alt is handled by the base class first, and then the list
    // opens.
    if (m_autoDropDown && !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QComboBox::keyPressEvent(event);
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace tavun::ui
