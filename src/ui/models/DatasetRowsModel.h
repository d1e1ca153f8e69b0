#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

namespace tavun::data {
class Dataset;
}

namespace tavun::ui {

// A column of a lookup list or a pick dialog: the field, its width in characters, its title.
struct LookupColumn
{
    QString field;
    int width = 10;
    QString title;
};

// The rows of a dataset as a read-only table, for the lookup lists and pick dialogs. Reading a
// cell does not move the dataset. Without columns it shows every field that is not hidden,
// titled by its label. It follows the dataset: opened, closed, refreshed, rows added or removed.
class DatasetRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetRowsModel(QObject* parent = nullptr);

    void setDataset(data::Dataset* dataset);
    data::Dataset* dataset() const { return m_dataset; }
    void setColumns(const QList<LookupColumn>& columns);
    const QList<LookupColumn>& columns() const { return m_columns; }

    // The text of a cell as the list shows it.
    QString text(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void reset();
    QList<LookupColumn> effectiveColumns() const;

    QPointer<data::Dataset> m_dataset;
    QList<LookupColumn> m_columns;
    QList<LookupColumn> m_shown;
    QList<int> m_fieldIndexes;
    QList<QMetaObject::Connection> m_links;
};

} // namespace tavun::ui
