/*
 * Relays a dataset's signals through a data source that controls can keep while its dataset is
 * swapped. setDataset() cuts the links to the previous dataset, links the new one and announces
 * the swap. Whole-dataset and current-row changes are also sent as dataChanged(nullptr), and a
 * field's change as dataChanged(field).
 */
#include "data/DataSource.h"

namespace tavun::data {

DataSource::DataSource(Dataset* dataset, QObject* parent)
    : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset* dataset)
{
    // Setting the same dataset again sends nothing; setting null cuts every link and still sends
    // datasetReplaced.
    if (dataset == m_dataset)
        return;
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_dataset = dataset;
    if (dataset) {
        m_links << connect(dataset, &Dataset::datasetChanged, this, [this] {
            Q_EMIT datasetChanged();
            Q_EMIT dataChanged(nullptr);
        });
        m_links << connect(dataset, &Dataset::currentRowChanged, this, [this] {
            Q_EMIT currentRowChanged();
            Q_EMIT dataChanged(nullptr);
        });
        m_links << connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
        m_links << connect(dataset, &Dataset::fieldChanged, this, [this](Field* field) {
            Q_EMIT fieldChanged(field);
            Q_EMIT dataChanged(field);
        });
        m_links << connect(dataset, &Dataset::rowInserted, this, &DataSource::rowInserted);
        m_links << connect(dataset, &Dataset::rowRemoved, this, &DataSource::rowRemoved);
        m_links << connect(dataset, &Dataset::rowChanged, this, &DataSource::rowChanged);
        m_links << connect(dataset, &Dataset::rowsAppended, this, &DataSource::rowsAppended);
        m_links << connect(dataset, &Dataset::readingChanged, this, &DataSource::readingChanged);
    }
    Q_EMIT datasetReplaced();
}

} // namespace tavun::data
