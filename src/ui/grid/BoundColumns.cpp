/*
 * Maps grid columns to dataset fields by name and serves a grid's reads and writes through that
 * map. setDataSource and setColumns both end in resolve, which rebuilds m_fieldIndex, the
 * per-column field position that field, value and write depend on. A column whose field is not
 * found maps to -1 and reads as an empty value. Reads of rows and cells go through openDataset, so
 * a closed dataset gives no rows, while caption and field use the dataset whether it is open or
 * not. A cell write moves the dataset to the row, puts it into edit, sets the field and posts, and
 * setCell runs that write inside runGuarded.
 */
#include "ui/grid/BoundColumns.h"

#include "data/DataSource.h"
#include "ui/ActionGuard.h"

#include <QDateTime>
#include <QLocale>

namespace tavun::ui {

BoundColumns::~BoundColumns()
{
    // Disconnects every link, so the source's signals no longer reach the handlers once these
    // columns are gone.
    unlinkSource();
}

void BoundColumns::unlinkSource()
{
    // Each stored connection is dropped, and the list is cleared so a second unlink has nothing
    // left to disconnect.
    for (const auto& link : m_sourceLinks)
        QObject::disconnect(link);
    m_sourceLinks.clear();
}

void BoundColumns::setDataSource(data::DataSource* source, QObject* receiver,
                                 const SourceHandlers& handlers)
{
    // The old links go first, so the handlers never hear from two sources; resolve runs even for a
    // null source, which leaves every column mapped to -1.
    unlinkSource();
    m_source = source;
    resolve();
    if (!source)
        return;
    using DS = data::DataSource;
    // Connects a signal only when its handler is set and keeps the connection for unlinkSource;
    // one handler may serve two signals, as reset and rowInsertedOrRemoved each do.
    auto link = [&](auto signal, const auto& handler) {
        if (handler)
            m_sourceLinks << QObject::connect(source, signal, receiver, handler);
    };
    link(&DS::datasetReplaced, handlers.reset);
    link(&DS::datasetChanged, handlers.reset);
    link(&DS::rowInserted, handlers.rowInsertedOrRemoved);
    link(&DS::rowRemoved, handlers.rowInsertedOrRemoved);
    link(&DS::rowChanged, handlers.rowChanged);
    link(&DS::fieldChanged, handlers.fieldChanged);
    link(&DS::stateChanged, handlers.stateChanged);
    link(&DS::currentRowChanged, handlers.currentRowChanged);
    link(&DS::rowsAppended, handlers.rowsAppended);
    link(&DS::readingChanged, handlers.readingChanged);
}

data::Dataset* BoundColumns::openDataset() const
{
    data::Dataset* dataset = m_source ? m_source->dataset() : nullptr;
    return dataset && dataset->isOpen() ? dataset : nullptr;
}

void BoundColumns::setColumns(QList<GridColumn> columns)
{
    m_columns = std::move(columns);
    resolve();
}

int BoundColumns::indexOfField(const QString& fieldName) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void BoundColumns::resolve()
{
    // Every column starts unmapped, so with no dataset, or with a dataset lacking a column's
    // field, that column stays at -1; the dataset need not be open for the lookup.
    m_fieldIndex.assign(m_columns.size(), -1);
    data::Dataset* dataset = m_source ? m_source->dataset() : nullptr;
    if (!dataset)
        return;
    for (int i = 0; i < count(); ++i) {
        if (data::Field* f = dataset->findField(m_columns[i].fieldName))
            m_fieldIndex[i] = f->index();
    }
}

data::Field* BoundColumns::field(int column) const
{
    data::Dataset* dataset = m_source ? m_source->dataset() : nullptr;
    if (!dataset || column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[column] < 0)
        return nullptr;
    return dataset->fieldAt(m_fieldIndex[column]);
}

QString BoundColumns::caption(int column) const
{
    const GridColumn& c = m_columns[column];
    // Example: a column with no caption over a found field shows the field's display label; if the
    // field is not found it shows fieldName as written.
    if (!c.caption.isEmpty())
        return c.caption;
    if (data::Field* f = field(column))
        return f->displayLabel();
    return c.fieldName;
}

int BoundColumns::rowCount() const
{
    data::Dataset* dataset = openDataset();
    return dataset ? dataset->rowsRead() : 0;
}

bool BoundColumns::isReading() const
{
    data::Dataset* dataset = openDataset();
    return dataset && dataset->isReading();
}

void BoundColumns::readAll() const
{
    if (data::Dataset* dataset = openDataset())
        dataset->readAll();
}

QVariant BoundColumns::value(int row, int column) const
{
    data::Dataset* dataset = openDataset();
    if (!dataset || column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[column] < 0)
        return {};
    return dataset->valueAt(row, m_fieldIndex[column]);
}

QString BoundColumns::displayText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A value at exactly midnight shows the day only, any other time adds hours and minutes.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
        // Up to 15 significant digits with the Russian locale's decimal comma, so 0.1 shows as
        // "0,1".
        return QLocale(QLocale::Russian).toString(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

bool BoundColumns::isChecked(int row, int column) const
{
    const QVariant v = value(row, column);
    const QVariant& checked = m_columns[column].checkedValue;
    // A null cell is never checked, even when checkedValue is null too.
    if (v.isNull())
        return false;
    // When either side is a string, both compare as text without case, so a stored "Y" matches a
    // checkedValue of "y"; otherwise QVariant equality decides.
    if (checked.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString)
        return v.toString().compare(checked.toString(), Qt::CaseInsensitive) == 0;
    return v == checked;
}

bool BoundColumns::isEditable(int column) const
{
    data::Field* f = field(column);
    data::Dataset* dataset = openDataset();
    // Editable only when the column maps to a field, the dataset is open and neither the dataset,
    // the field nor the column is read-only, and the field is not an identity.
    return f && dataset && !dataset->isReadOnly() && !f->isReadOnly() && !f->isIdentity()
        && !m_columns[column].readOnly;
}

Qt::ItemFlags BoundColumns::editFlags(int column) const
{
    if (!isEditable(column))
        return Qt::NoItemFlags;
    return m_columns[column].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
}

bool BoundColumns::setCell(int row, int column, const QVariant& value, int role) const
{
    const GridColumn& c = m_columns[column];
    QVariant stored = value;
    // Qt::Checked writes checkedValue and any other state uncheckedValue; a CheckStateRole on a
    // column without checkBox falls through to the next test and is refused.
    if (role == Qt::CheckStateRole && c.checkBox)
        stored = value.toInt() == Qt::Checked ? c.checkedValue : c.uncheckedValue;
    else if (role != Qt::EditRole)
        return false;
    return runGuarded(nullptr, [&] { write(row, column, stored); });
}

void BoundColumns::write(int row, int column, const QVariant& value) const
{
    data::Dataset* dataset = openDataset();
    data::Field* f = field(column);
    // Without an open dataset or a mapped field the write does nothing and throws nothing.
    if (!dataset || !f)
        return;
    // The dataset is moved only when the cell is on another row, and a row already in edit is not
    // put into edit again.
    if (dataset->recNo() != row)
        dataset->setRecNo(row);
    if (!dataset->isEditing())
        dataset->edit();
    // A refused value or post leaves the row in edit with what was typed, as a record view
    // would, and the error goes on to the caller.
    f->setValue(value);
    dataset->post();
}

} // namespace tavun::ui
