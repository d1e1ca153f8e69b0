/*
 * Connects one control to one named field of a data source. Rebinding, renaming and every source
 * signal funnel into notify, which calls the control's onDataChange. write goes the other way,
 * setting m_writing while it works.
 */
#include "ui/editors/FieldLink.h"

#include "data/DataSource.h"

namespace tavun::ui {

FieldLink::FieldLink(QObject* owner)
    : QObject(owner)
{
}

void FieldLink::setDataSource(data::DataSource* source)
{
    // Old connections are dropped first, so a previous source no longer triggers reloads.
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(
            source, &data::DataSource::dataChanged, this, [this](data::Field* field) {
                // A null field means the whole record changed. Field names match without regard to
                // case.
                if (!field || field->name().compare(m_fieldName, Qt::CaseInsensitive) == 0)
                    notify();
            });
        m_links << connect(source, &data::DataSource::stateChanged, this, &FieldLink::notify);
        m_links << connect(source, &data::DataSource::datasetReplaced, this, &FieldLink::notify);
        // Queued: the reload runs later from the event loop, by which time dataSource() returns
        // null.
        m_links << connect(source, &QObject::destroyed, this, &FieldLink::notify,
                           Qt::QueuedConnection);
    }
    notify();
}

void FieldLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    notify();
}

data::Dataset* FieldLink::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

data::Field* FieldLink::field() const
{
    data::Dataset* set = dataset();
    if (!set || !set->isOpen() || m_fieldName.isEmpty())
        return nullptr;
    return set->findField(m_fieldName);
}

QVariant FieldLink::value() const
{
    data::Field* f = field();
    return f ? f->value() : QVariant();
}

bool FieldLink::canModify() const
{
    data::Field* f = field();
    // dataset() cannot be null here, because field() found a field in it.
    return f && !f->isReadOnly() && !f->isIdentity() && !dataset()->isReadOnly();
}

void FieldLink::write(const QVariant& value)
{
    data::Field* f = field();
    if (!f)
        return;
    // m_writing stays true through setValue so handlers can skip reloading their own write. The
    // catch resets it before rethrowing.
    m_writing = true;
    try {
        data::Dataset* set = dataset();
        if (!set->isEditing())
            set->edit();
        // edit() may have re-read the row; the field object stays the same.
        f->setValue(value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}

void FieldLink::notify()
{
    if (onDataChange)
        onDataChange();
}

} // namespace tavun::ui
