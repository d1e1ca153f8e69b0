#pragma once

#include "data/DataSource.h"

#include <QObject>
#include <QWidget>
#include <QPointer>
#include <QString>

namespace tavun::ui {

// What the dialogs a window runs over one of its data sources share: the owning window (the
// dialog's parent), the data source, the caption and the signal that the dialog is about to run.
class DataSourceDialog : public QObject
{
    Q_OBJECT

public:
    void setDataSource(data::DataSource* source) { m_source = source; }
    data::DataSource* dataSource() const { return m_source; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& caption() const { return m_caption; }

Q_SIGNALS:
    // The dialog is about to run (tests and windows may act on it).
    void shown(QWidget* dialog);

protected:
    DataSourceDialog(QWidget* owner, const QString& caption)
        : QObject(owner)
        , m_owner(owner)
        , m_caption(caption)
    {
    }

    // The data source's dataset; null without a data source or a dataset.
    data::Dataset* sourceDataset() const { return m_source ? m_source->dataset() : nullptr; }

    QWidget* m_owner;
    QPointer<data::DataSource> m_source;
    QString m_caption;
};

} // namespace tavun::ui
