#pragma once

// A data source links controls to one dataset. It passes on the dataset's signals and tells a
// change of the whole dataset (open, close, refresh, filter), of the current row or of the state
// from a change of one field's value.

#include "data/Dataset.h"

#include <QObject>
#include <QPointer>

namespace tavun::data {

class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);

Q_SIGNALS:
    // Another dataset was set.
    void datasetReplaced();
    // Opened, closed, refreshed or refiltered.
    void datasetChanged();
    void currentRowChanged();
    void stateChanged();
    // One field's value changed in the row being edited.
    void fieldChanged(tavun::data::Field* field);
    // Every data change in one signal: field is null for a change of the row or of the whole
    // dataset, else the field whose value changed.
    void dataChanged(tavun::data::Field* field);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void rowsAppended(int first, int count);
    void readingChanged(const QString& error);

private:
    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_links;
};

} // namespace tavun::data
