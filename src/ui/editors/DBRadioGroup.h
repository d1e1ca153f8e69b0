#pragma once

#include "ui/editors/FieldLink.h"

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace tavun::ui {

// A data-aware radio group: each button stands for a value ("Муж." = 1, "Жен." = 0); the
// buttons are laid out in the given number of columns.
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit DBRadioGroup(const QString& title, QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

    void setColumns(int columns);
    QRadioButton* addItem(const QString& text, const QVariant& value);
    // The value of the checked button; null when none is checked.
    QVariant value() const;
    void setValue(const QVariant& value);
    QRadioButton* button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void valueChanged(const QVariant& value);

private:
    void load();
    void relayout();

    FieldLink* m_link;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QList<QRadioButton*> m_buttons;
    QList<QVariant> m_values;
    int m_columns = 1;
};

} // namespace tavun::ui
