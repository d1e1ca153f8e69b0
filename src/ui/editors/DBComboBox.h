#pragma once

#include "ui/editors/FieldLink.h"

#include <QComboBox>

namespace tavun::ui {

// A drop-down list of fixed items, each standing for a stored value: "1 - Мужской" stores 1.
// The item text is shown, the value written. Typing a character drops the list down; a
// clearable list lets Delete or Backspace clear the value.
class DBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

    void addMappedItem(const QString& text, const QVariant& value) { addItem(text, value); }
    // Items written as "value - text" ("1 - Мужской" stores 1, the whole text is shown).
    void addCodedItems(const QStringList& items);
    void setClearable(bool on) { m_clearable = on; }
    void setAutoDropDown(bool on) { m_autoDropDown = on; }

    // The stored value of the item shown; null when none is.
    QVariant value() const;
    // Shows the item of that value (none when no item has it); unbound, nothing is written.
    void setValue(const QVariant& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void store(const QVariant& value);

    FieldLink* m_link;
    bool m_clearable = false;
    bool m_autoDropDown = true;
};

} // namespace tavun::ui
