/*
 * A dataset opens a result cursor on its connection, builds or matches its fields, and keeps its
 * rows in a RowStore. m_all lists every stored row and m_shown those that pass the filter;
 * positions in m_shown are the row numbers used by the rest of the API. loadRows() reads a first
 * portion at once. If rows remain, the dataset holds the connection and the event loop reads
 * further timed portions until the cursor ends, fails or is stopped. Navigation that needs rows
 * not yet read reads them first, and leaving an edited row posts or cancels it.
 */
#include "data/Dataset.h"

#include "data/Connection.h"
#include "data/ResultCursor.h"
#include "data/RowStore.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tavun::data {

namespace {

// A portion is what the event loop reads at a time: short enough for the window to answer
// between portions; the first fills a screen and more.
constexpr qint64 kPortionMs = 30;
constexpr qint64 kFirstPortionMs = 100;

} // namespace

// Exists only while a read is unfinished; endReading() drops it, and every scheduled portion
// checks for it first.
struct Dataset::Reader
{
    std::unique_ptr<ResultCursor> cursor;
    // For each field index, the cursor column it is read from.
    std::vector<int> columnOfField;
    std::vector<FieldType> types;
    // A portion due from a read given up finds another serial and does nothing.
    quint64 serial = 0;
    bool toTheEnd = false; // the next portion is the rest
};

Dataset::Dataset(Connection* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_store(std::make_unique<RowStore>())
{
}

Dataset::~Dataset()
{
    if (m_reader)
        endReading(); // the connection lets go of the cursor; no one is told any more
}

Connection& Dataset::requireConnection() const
{
    if (!m_connection)
        throw DataError(
            QStringLiteral("Набор данных «%1» не связан с соединением").arg(objectName()));
    return *m_connection;
}

void Dataset::declareField(const FieldDef& def)
{
    if (isOpen())
        throw DataError(QStringLiteral("Поля объявляются у закрытого набора данных"));
    // The first declared field drops the fields a previous open built from its result, so declared
    // and built fields never mix.
    if (!hasDeclaredFields())
        m_fields.clear();
    m_declared.push_back(def);
    m_fields.push_back(std::make_unique<Field>(*this, int(m_fields.size()), def));
}

void Dataset::declareFields(const QList<FieldDef>& defs)
{
    for (const FieldDef& def : defs)
        declareField(def);
}

void Dataset::open()
{
    if (isOpen())
        return;
    requireConnection().ensureOpen();
    prepareOpen();
    loadRows();
    m_state = DatasetState::Browse;
    // An empty result leaves no current row, with both bof and eof set; otherwise the first row is
    // current and only bof is set.
    setCurrent(m_shown.empty() ? -1 : 0, true, m_shown.empty());
    Q_EMIT stateChanged();
    Q_EMIT datasetChanged();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    discardRows();
    m_state = DatasetState::Inactive;
    Q_EMIT stateChanged();
    Q_EMIT datasetChanged();
}

void Dataset::refresh()
{
    requireOpen();
    postIfEditing();
    // A refresh would drop rows whose changes are not yet saved, so it refuses instead.
    if (hasPendingUpdates())
        throw DataError(
            QStringLiteral("Набор данных «%1» содержит несохраненные изменения").arg(objectName()));
    requireConnection().ensureOpen();
    prepareOpen();
    loadRows();
    setCurrent(m_shown.empty() ? -1 : 0, true, m_shown.empty());
    Q_EMIT datasetChanged();
}

void Dataset::discardRows()
{
    // An unfinished read is stopped first, which listeners learn of through readingChanged.
    stopReading();
    m_store->reset({});
    m_all.clear();
    m_shown.clear();
    m_pending.clear();
    m_buffer.clear();
    m_editStorageRow = -1;
    m_modified = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_lastInsertKey = QVariant();
}

void Dataset::buildFields(const ResultCursor& cursor, std::vector<int>& columnOfField)
{
    QHash<QString, int> columns;
    // Columns are inserted from last to first, so when two columns share a name the first one
    // wins: for ID, NAME, ID the name ID maps to column 0. Matching ignores case.
    for (int c = cursor.columnCount() - 1; c >= 0; --c)
        columns.insert(cursor.columnName(c).toUpper(), c);
    // Declared fields keep their definitions and only look up their columns; one missing from the
    // result makes the open fail.
    if (hasDeclaredFields()) {
        for (const auto& field : m_fields) {
            const auto it = columns.constFind(field->name().toUpper());
            if (it == columns.constEnd())
                throw DataError(
                    QStringLiteral("Поле «%1» не найдено в результате запроса").arg(field->name()));
            columnOfField.push_back(it.value());
        }
        return;
    }
    m_fields.clear();
    // PostgreSQL folds unquoted names to lower case; the system's SQL writes them in upper case,
    // so the fields carry the same names on both engines.
    const bool foldedNames = requireConnection().engine() == Engine::Postgres;
    for (int c = 0; c < cursor.columnCount(); ++c) {
        FieldDef def;
        def.name = cursor.columnName(c);
        // Only an all-lower-case name is raised to upper case; a mixed-case name such as Name
        // stays as it is.
        if (foldedNames && def.name == def.name.toLower())
            def.name = def.name.toUpper();
        def.type = cursor.columnType(c);
        m_fields.push_back(std::make_unique<Field>(*this, c, def));
        columnOfField.push_back(c);
    }
}

void Dataset::loadRows()
{
    stopReading();
    auto reader = std::make_unique<Reader>();
    reader->cursor = openCursor();
    buildFields(*reader->cursor, reader->columnOfField);
    for (const auto& field : m_fields)
        reader->types.push_back(field->type());

    // The rows already shown stay until the first rows of the new read are in: a failing
    // read leaves them as they were.
    std::unique_ptr<RowStore> kept = std::move(m_store);
    std::vector<int> keptAll = std::move(m_all), keptShown = std::move(m_shown);
    m_store = std::make_unique<RowStore>();
    m_store->reset(reader->types);
    m_all.clear();
    m_shown.clear();
    m_reader = std::move(reader);
    bool ended;
    try {
        // Without portions the limit -1 reads every row here; with portions, the first one gets
        // kFirstPortionMs.
        ended = readRows(m_readInPortions ? kFirstPortionMs : -1);
    } catch (...) {
        m_reader.reset();
        m_store = std::move(kept);
        m_all = std::move(keptAll);
        m_shown = std::move(keptShown);
        throw;
    }
    // The first rows are in. The reader and the new rows are moved aside, so that discardRows()
    // clears the old rows, pending updates, edit buffer and position without stopping the new
    // read; then the new rows move in.
    std::unique_ptr<Reader> reading = std::move(m_reader);
    std::unique_ptr<RowStore> fresh = std::move(m_store);
    std::vector<int> freshAll = std::move(m_all), freshShown = std::move(m_shown);
    m_store = std::move(kept);
    discardRows();
    m_store = std::move(fresh);
    m_all = std::move(freshAll);
    m_shown = std::move(freshShown);
    // A read that ended within its first portion needs no hold on the connection.
    if (ended)
        return;
    m_reader = std::move(reading);
    // From here on, any other use of the connection makes this dataset read the rest first, or
    // stop when the connection closes.
    requireConnection().holdForRead(this, [this](bool finish) {
        if (finish)
            readAll();
        else
            stopReading();
    });
    // The counter is shared by every dataset, so each read gets a serial that no earlier read had.
    static quint64 reads = 0;
    m_reader->serial = ++reads;
    readNextPortion();
    Q_EMIT readingChanged();
}

bool Dataset::readRows(qint64 msLimit)
{
    ResultCursor& cursor = *m_reader->cursor;
    const std::vector<FieldType>& types = m_reader->types;
    const std::vector<int>& columnOfField = m_reader->columnOfField;
    RowStore& store = *m_store;
    QElapsedTimer clock;
    clock.start();
    // The row cap applies only to timed portions: with m_portionRows 100, the check at n = 101
    // returns after exactly 100 rows.
    const int rowLimit = msLimit >= 0 && m_portionRows > 0 ? m_portionRows : -1;
    for (int n = 1;; ++n) {
        // The clock is read every so many rows: reading it costs as much as a short row.
        if (msLimit >= 0 && (n & 255) == 0 && clock.elapsed() >= msLimit)
            return false;
        if (n > rowLimit && rowLimit > 0)
            return false;
        // True means the cursor is exhausted; false means rows may remain.
        if (!cursor.next())
            return true;
        const int row = store.appendRow();
        cursor.readRow(store, row, columnOfField, types);
        m_all.push_back(row);
        // Every row is stored and listed in m_all whatever the filter; only rows that pass it are
        // shown.
        if (!m_filter || m_filter->matches(RowView(*this, row)))
            m_shown.push_back(row);
    }
}

// Leaves the next portion to the event loop.
void Dataset::readNextPortion()
{
    // The serial captured now makes a timer left from a stopped or replaced read do nothing.
    QTimer::singleShot(0, this, [this, serial = m_reader->serial] {
        if (!m_reader || m_reader->serial != serial)
            return;
        try {
            readPortion();
        } catch (const DataError&) {
            return; // told by readingChanged: the event loop has no caller to take it
        }
        // The next portion is scheduled only while the read goes on; a read that ended or failed
        // ends the chain.
        if (m_reader)
            readNextPortion();
    });
}

void Dataset::readPortion()
{
    // Marks where this portion's rows begin, for rowsAppended(first, count).
    const int first = rowsRead();
    bool ended;
    try {
        ended = readRows(m_reader->toTheEnd ? -1 : kPortionMs);
    } catch (const DataError& e) {
        // The rows read so far stay; the rest is given up.
        endReading();
        if (rowsRead() > first)
            Q_EMIT rowsAppended(first, rowsRead() - first);
        Q_EMIT readingChanged(e.message());
        throw;
    }
    // The reader is dropped before the signals go out, so listeners already see the read as ended.
    if (ended)
        endReading();
    if (rowsRead() > first)
        Q_EMIT rowsAppended(first, rowsRead() - first);
    if (ended)
        Q_EMIT readingChanged();
}

void Dataset::readAll()
{
    if (!m_reader)
        return;
    // With toTheEnd the portion has no time limit, so this one call reads every remaining row.
    m_reader->toTheEnd = true;
    readPortion();
}

void Dataset::stopReading()
{
    if (!m_reader)
        return;
    endReading();
    Q_EMIT readingChanged();
}

void Dataset::endReading()
{
    m_reader.reset();
    if (m_connection)
        m_connection->endHold(this);
}

void Dataset::rebuildShown()
{
    if (!m_filter) {
        m_shown = m_all;
        return;
    }
    m_shown.clear();
    for (int row : m_all)
        if (m_filter->matches(RowView(*this, row)))
            m_shown.push_back(row);
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw DataError(QStringLiteral("Набор данных «%1» закрыт").arg(objectName()));
}

void Dataset::postIfEditing()
{
    // Leaving a row keeps what was typed into it; a row left untouched is given up.
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void Dataset::setCurrent(int row, bool bof, bool eof)
{
    const bool moved = row != m_current;
    m_current = row;
    m_bof = bof;
    m_eof = eof;
    if (moved)
        Q_EMIT currentRowChanged();
}

int Dataset::recordCount() const
{
    // A count of the rows read so far would pass for the total.
    const_cast<Dataset*>(this)->readAll();
    return int(m_shown.size());
}

void Dataset::setRecNo(int row)
{
    requireOpen();
    // A row beyond those read so far makes the whole result be read before the range check.
    if (row >= rowsRead())
        readAll();
    if (row < 0 || row >= rowsRead())
        throw DataError(QStringLiteral("Нет записи с номером %1").arg(row));
    if (row == m_current)
        return;
    postIfEditing();
    setCurrent(row, false, false);
}

void Dataset::first()
{
    requireOpen();
    postIfEditing();
    setCurrent(m_shown.empty() ? -1 : 0, true, m_shown.empty());
}

void Dataset::last()
{
    requireOpen();
    postIfEditing();
    // With no rows recordCount() is 0, so the position becomes -1 with both bof and eof set.
    setCurrent(recordCount() - 1, m_shown.empty(), true);
}

void Dataset::next()
{
    requireOpen();
    postIfEditing();
    // Portions are read here, synchronously, until the next row exists or the read ends; at the
    // end only eof is set and the position stays.
    while (m_current + 1 >= rowsRead() && isReading())
        readPortion();
    if (m_current + 1 < rowsRead())
        setCurrent(m_current + 1, false, false);
    else
        m_eof = true;
}

void Dataset::prior()
{
    requireOpen();
    postIfEditing();
    if (m_current > 0)
        setCurrent(m_current - 1, false, false);
    else
        m_bof = true;
}

Field* Dataset::fieldAt(int index) const
{
    if (index < 0 || index >= fieldCount())
        return nullptr;
    return m_fields[size_t(index)].get();
}

Field* Dataset::findField(const QString& name) const
{
    for (const auto& field : m_fields)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& Dataset::field(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DataError(
        QStringLiteral("Поле «%1» не найдено в наборе данных «%2»").arg(name, objectName()));
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> all;
    for (const auto& field : m_fields)
        all << field.get();
    return all;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (!isOpen() || row < 0 || row >= rowsRead() || fieldIndex < 0
        || fieldIndex >= fieldCount())
        return QVariant();
    // The current row, while it is being edited, shows the edit buffer instead of the stored
    // values.
    if (isEditing() && row == m_current)
        return m_buffer[fieldIndex];
    // row is a position among the shown rows; m_shown maps it to the storage row.
    return m_store->value(m_shown[size_t(row)], fieldIndex);
}

QVariant Dataset::currentValue(int fieldIndex) const
{
    requireOpen();
    if (isEditing())
        return m_buffer[fieldIndex];
    if (m_current < 0)
        return QVariant();
    return m_store->value(m_shown[size_t(m_current)], fieldIndex);
}

QVariant Dataset::originalValue(int fieldIndex) const
{
    requireOpen();
    // A row being inserted, and a dataset with no current row, have no original values.
    if (m_state == DatasetState::Insert || m_current < 0)
        return QVariant();
    const int storage = m_shown[size_t(m_current)];
    const int pending = pendingIndexOf(storage);
    if (pending >= 0) {
        const Pending& p = m_pending[size_t(pending)];
        if (p.status == UpdateStatus::Inserted)
            return QVariant();
        // An edited row keeps its values from before the edit in another storage row, which is
        // read here; a row without pending changes holds its original values itself.
        if (p.originalRow >= 0)
            return m_store->value(p.originalRow, fieldIndex);
    }
    return m_store->value(storage, fieldIndex);
}

QVariant Dataset::storageValueByName(int storageRow, const QString& name) const
{
    return m_store->value(storageRow, field(name).index());
}

QVariant RowView::value(const QString& fieldName) const
{
    return m_dataset.storageValueByName(m_row, fieldName);
}

QVariantList Dataset::storedRow(int storageRow) const
{
    QVariantList values;
    values.reserve(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        values << m_store->value(storageRow, f);
    return values;
}

QVariantList Dataset::emptyRow() const
{
    QVariantList values;
    values.resize(fieldCount());
    return values;
}

void Dataset::storeRow(int storageRow, const QVariantList& values)
{
    // values must hold at least fieldCount() entries.
    for (int f = 0; f < fieldCount(); ++f)
        m_store->setValue(storageRow, f, values[f]);
}

bool Dataset::locate(const QString& fieldNames, const QVariantList& values)
{
    requireOpen();
    // Names are separated by ';', as "ID;NAME" taking two values; empty parts are skipped and each
    // name is trimmed.
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DataError(QStringLiteral("Число значений поиска не совпадает с числом полей «%1»")
                            .arg(fieldNames));
    std::vector<int> indexes;
    QVariantList wanted;
    for (int i = 0; i < names.size(); ++i) {
        const Field& f = field(names[i].trimmed());
        indexes.push_back(f.index());
        try {
            wanted << f.convert(values[i]);
        } catch (const DataError&) {
            return false; // a value of another kind matches no row
        }
    }
    postIfEditing();
    // recordCount() reads any remaining rows, so the search covers the whole result; stored values
    // are compared with the values converted to each field's type.
    for (int row = 0; row < recordCount(); ++row) {
        const int storage = m_shown[size_t(row)];
        bool match = true;
        for (size_t i = 0; i < indexes.size() && match; ++i)
            match = m_store->value(storage, indexes[i]) == wanted[qsizetype(i)];
        if (match) {
            setCurrent(row, false, false);
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(PredicatePtr filter)
{
    m_filter = std::move(filter);
    if (!isOpen())
        return;
    postIfEditing();
    rebuildShown();
    // -2 differs from every position setCurrent() can receive here, including -1, so
    // currentRowChanged is always sent.
    m_current = -2; // the rows changed whatever the position
    setCurrent(m_shown.empty() ? -1 : 0, true, m_shown.empty());
    Q_EMIT datasetChanged();
}

} // namespace tavun::data
