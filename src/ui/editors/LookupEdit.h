#pragma once

#include "ui/editors/FieldLink.h"
#include "ui/models/DatasetRowsModel.h"

#include <QLineEdit>

class QAction;

namespace tavun::ui {

// What the lookup combos share: a lookup dataset with a key field and a display field, a value
// (the bound field's, or its own when unbound) shown as the display text of the lookup row whose
// key it is.
//
// Positioning: the lookup dataset is kept on the value shown. Showing a value, also one that code
// writes into the bound field, locates it in the lookup dataset; when no row has it, the lookup
// dataset moves to its first row. Picking a row leaves the lookup dataset on it.
class LookupEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit LookupEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

    void setLookupDataset(data::Dataset* dataset);
    data::Dataset* lookupDataset() const { return m_model->dataset(); }
    void setKeyField(const QString& name);
    const QString& keyField() const { return m_keyField; }
    // The columns of the list or dialog; the first one is shown unless a display field is set.
    void setColumns(const QList<LookupColumn>& columns);
    const QList<LookupColumn>& columns() const { return m_model->columns(); }
    void setDisplayField(const QString& name);
    QString displayField() const;

    // Whether Delete clears the value.
    void setClearable(bool on) { m_clearable = on; }
    bool isClearable() const { return m_clearable; }
    // Whether typing opens the list or the dialog.
    void setAutoDropDown(bool on) { m_autoDropDown = on; }
    bool autoDropDown() const { return m_autoDropDown; }
    // Whether entering the edit (Tab, a click, its window opening with the focus in it) opens
    // the list or the dialog. Coming back from the list or from another window is no entry.
    void setDropDownOnEntry(bool on) { m_dropDownOnEntry = on; }
    bool dropDownOnEntry() const { return m_dropDownOnEntry; }

    // The key shown: the bound field's value, or the value code set.
    QVariant value() const;
    // Unbound: shows this key. Bound: writes it into the field.
    void setValue(const QVariant& key);
    // The lookup row that has this key, or -1.
    int rowOfKey(const QVariant& key) const;

    // Takes a row of the lookup dataset as the user's choice: the lookup dataset moves there,
    // the key becomes the value. Returns true when the value changed.
    bool pickRow(int row);
    // Shows the value again: the display text, and the positioning rule.
    void showValue();

    DatasetRowsModel* rowsModel() const { return m_model; }
    // The button at the edit's right end that opens the list or the dialog.
    QAction* button() const { return m_button; }

Q_SIGNALS:
    // The list or the dialog closed; modified tells whether the choice changed the value.
    void closeUp(bool modified);
    // The user changed the value.
    void valueChanged(const QVariant& key);

protected:
    // The first row whose display text begins with the text, without regard to case; -1.
    int rowStartingWith(const QString& text) const;
    // Opens the list or dialog.
    virtual void dropDown(const QString& typed) = 0;
    // Reads what the user typed when the edit is left; true when it could be taken.
    bool commitTyped();
    bool m_typed = false;
    QAction* m_button;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void handleKey(QKeyEvent* event);
    bool storeValue(const QVariant& key);
    // The display text of that lookup row; empty for -1.
    void showText(int row);

    FieldLink* m_link;
    DatasetRowsModel* m_model;
    QString m_keyField;
    QString m_displayField;
    QVariant m_ownValue;
    bool m_clearable = false;
    bool m_autoDropDown = true;
    bool m_dropDownOnEntry = false;
    // The focus left only for the list or another window: getting it back is no entry.
    bool m_focusKept = false;
};

} // namespace tavun::ui
