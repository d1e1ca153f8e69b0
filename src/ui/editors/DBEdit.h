#pragma once

#include "ui/editors/FieldLink.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace tavun::ui {

// A data-aware edit: shows a field of a data source and writes what the user types into the
// record. Options: upper case, a picture (the pattern the whole text must match), read-only.
// Without a data source it is a plain edit with the same options.
class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_link->setDataSource(source); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    FieldLink* link() const { return m_link; }

    void setUpperCase(bool on) { m_upperCase = on; }
    bool upperCase() const { return m_upperCase; }
    // A regular expression the whole text must match; a text that does not is refused with
    // "Запрещенные символы. Поле: " and the field's label.
    void setPicture(const QString& pattern);
    // Read-only by choice; a read-only field or dataset makes it read-only as well.
    void setEditReadOnly(bool on);

    // Writes the text into the field now; false when it was refused (the user was told). A
    // refused text stays in the edit for the user to mend; the field keeps its value.
    bool commit();
    // Writes text typed and not written yet; false when the edit holds a refused text (the user
    // is told unless that very text was refused before).
    bool commitPending();
    // Whether the edit holds typed text not written into the record yet.
    bool hasPendingEdit() const { return m_dirty; }

private:
    void load();
    void onTextEdited(const QString& text);
    QString fieldLabel() const;

    FieldLink* m_link;
    bool m_upperCase = false;
    bool m_readOnlyByChoice = false;
    bool m_dirty = false;
    QString m_refusedText; // the last text refused while it still stands
    QRegularExpression m_picture;
};

// Writes what every edit inside the widget holds and has not written yet (a number is written
// when it is complete, so a post from a bar button must ask for it first). False, with the focus
// on the edit, when one holds text its field refuses.
bool commitPendingEdits(QWidget& container);
// Whether an edit inside the widget holds typed text not written yet.
bool hasPendingEdits(const QWidget& container);

} // namespace tavun::ui
