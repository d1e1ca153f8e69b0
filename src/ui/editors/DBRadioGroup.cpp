/*
 * Maps radio buttons to values and binds the checked one to a field. A button's id is its index in
 * m_buttons and m_values, which addItem grows together. A click writes the matching value, field
 * changes check the matching button again, and relayout places the buttons in a grid of m_columns
 * columns.
 */
#include "ui/editors/DBRadioGroup.h"

#include "ui/ActionGuard.h"
#include "ui/editors/ValueText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace tavun::ui {

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
    , m_link(new FieldLink(this))
    , m_group(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_link->onDataChange = [this] { load(); };
    // The id is the index given in addItem, so m_values.value(id) is the clicked button's value.
    // Unbound, the click only raises valueChanged.
    connectGuarded(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        const QVariant chosen = m_values.value(id);
        if (m_link->dataSource() && !runGuarded(this, [&] { m_link->write(chosen); })) {
            load();
            return;
        }
        Q_EMIT valueChanged(chosen);
    });
}

void DBRadioGroup::setColumns(int columns)
{
    // Zero or negative counts become one column, which also keeps relayout from dividing by zero.
    m_columns = qMax(1, columns);
    relayout();
}

QRadioButton* DBRadioGroup::addItem(const QString& text, const QVariant& value)
{
    auto* button = new QRadioButton(text, this);
    m_group->addButton(button, int(m_buttons.size()));
    m_buttons << button;
    m_values << value;
    relayout();
    load();
    return button;
}

void DBRadioGroup::relayout()
{
    // Row-major placement: with 3 columns, button 4 goes to row 1, column 1.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_layout->addWidget(m_buttons[i], i / m_columns, i % m_columns);
}

QVariant DBRadioGroup::value() const
{
    const int id = m_group->checkedId();
    return id < 0 ? QVariant() : m_values.value(id);
}

void DBRadioGroup::setValue(const QVariant& value)
{
    // Exclusive groups cannot uncheck their last button; switch it off for the moment.
    m_group->setExclusive(false);
    // A value equal to none of the items leaves every button unchecked, so value() then returns
    // null.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(valuesEqual(m_values[i], value));
    m_group->setExclusive(true);
}

void DBRadioGroup::load()
{
    // Unbound, the buttons keep whatever setValue or the user last checked.
    if (m_link->dataSource())
        setValue(m_link->value());
}

} // namespace tavun::ui
