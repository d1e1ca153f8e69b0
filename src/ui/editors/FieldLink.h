#pragma once

#include "data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace tavun::ui {

// Links one control to one field of a data source: it tells the control when to show the field's
// value again, and writes what the user enters into the record (putting the dataset into editing
// first, as typing into a bound control does).
class FieldLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldLink(QObject* owner);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_source; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return m_fieldName; }

    data::Dataset* dataset() const;
    // The field in the open dataset, or nullptr.
    data::Field* field() const;
    bool isActive() const { return field() != nullptr; }
    // The field's value, null when there is no field.
    QVariant value() const;
    // True when a user may change the value: the field is found, not read-only, and the
    // dataset is not read-only.
    bool canModify() const;
    // Writes into the record, starting an edit when the dataset is browsing. Errors reach the
    // caller (a value that does not convert, a read-only dataset).
    void write(const QVariant& value);
    // True while write() runs: the control need not reload what it wrote itself.
    bool isWriting() const { return m_writing; }

    // Called whenever the control must show the field again: another row, another state, the
    // dataset opened or closed, the field's value changed by code.
    std::function<void()> onDataChange;

private:
    void notify();

    QPointer<data::DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_links;
    bool m_writing = false;
};

} // namespace tavun::ui
