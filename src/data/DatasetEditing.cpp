// Editing a dataset: insert, edit, post, cancel and delete with their events, and the cached
// updates that keep posted and deleted rows pending until they are applied.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/RowConflict.h"
#include "data/RowStore.h"
#include "data/SqlErrors.h"
#include "data/Transaction.h"

#include <algorithm>

namespace tavun::data {

namespace {

// A write the engine refused is told as the change the user made.
template<typename Write>
QVariant saying(UpdateStatus change, Write&& write)
{
    // Runs the write and hands back its result unchanged. An EngineError is thrown again with an
    // action text picked from the change: one for Inserted, one for Deleted, and one for every
    // other status. Exceptions of any other type pass through as they are.
    try {
        return write();
    } catch (const EngineError& error) {
        throw error.withAction(change == UpdateStatus::Inserted ? QStringLiteral("добавить запись")
                               : change == UpdateStatus::Deleted
                                   ? QStringLiteral("удалить запись")
                                   : QStringLiteral("сохранить изменения записи"));
    }
}

// A write at once refused because another user changed or deleted the row: what was typed is
// given up and the rows are read again, the same position kept.
void rereadAfterConflict(Dataset& D)
{
    // The position is taken before cancel(), because cancelling an insert removes that row and
    // moves the current row.
    const int position = D.recNo();
    D.cancel();
    try {
        // A failing reread is swallowed so that the caller's rethrow of the conflict still
        // happens.
        D.refresh();
    } catch (const DataError&) {
        return; // the refusal goes on; the rows stay as they were read
    }
    // Keeps the old position, clamped to the rows read again. For example, position 7 with 5 rows
    // after the reread lands on row 4.
    if (position >= 0 && !D.isEmpty())
        D.setRecNo(std::min(position, D.recordCount() - 1));
}

} // namespace

void Dataset::refuseReadOnly() const
{
    if (m_readOnly)
        throw DataError(QStringLiteral("Набор данных «%1» только для чтения: изменение запрещено")
                            .arg(objectName()));
}

// Called by Field. It changes only the edit buffer; the stored row changes on post. The index must
// be a field of this dataset, since fieldAt's result is used without a check.
void Dataset::writeBuffer(int fieldIndex, const QVariant& value)
{
    requireOpen();
    if (!isEditing())
        throw DataError(QStringLiteral("Набор данных «%1» не в режиме редактирования или вставки")
                            .arg(objectName()));
    Field* f = fieldAt(fieldIndex);
    if (f->isReadOnly())
        throw DataError(QStringLiteral("Поле «%1» только для чтения").arg(f->displayLabel()));
    m_buffer[fieldIndex] = value;
    // Once set, a move posts the row instead of cancelling it.
    m_modified = true;
    Q_EMIT fieldChanged(f);
}

void Dataset::insert()
{
    requireOpen();
    refuseReadOnly();
    // An edit adds rows to the store and its save runs statements on the connection: the
    // rows still to come are read first.
    readAll();
    postIfEditing();
    // The new storage row is appended to the store, but it is placed in m_all just before the
    // current shown row's storage. For example, with m_shown [3,5,9] and current 1, it goes before
    // 5 in m_all, and m_shown becomes [3,new,5,9].
    const int storage = m_store->appendRow();
    // When there are no rows (current -1), the new row takes position 0.
    const int position = m_current < 0 ? 0 : m_current;
    if (m_shown.empty()) {
        m_all.push_back(storage);
    } else {
        const auto before = std::find(m_all.begin(), m_all.end(), m_shown[size_t(position)]);
        m_all.insert(before, storage);
    }
    m_shown.insert(m_shown.begin() + position, storage);
    m_editStorageRow = storage;
    m_buffer = emptyRow();
    m_modified = false;
    m_current = position;
    m_bof = m_eof = false;
    m_state = DatasetState::Insert;
    Q_EMIT rowInserted(position);
    Q_EMIT stateChanged();
    Q_EMIT currentRowChanged();
    // If onNewRecord throws, the new row is removed through cancel() and the error goes on.
    // afterInsert is then not called.
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    // Defaults of a new row are no change of the user's.
    m_modified = false;
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::edit()
{
    requireOpen();
    refuseReadOnly();
    // A second edit() while editing keeps the buffer as typed.
    if (isEditing())
        return;
    readAll(); // as insert() does
    if (m_shown.empty()) {
        insert();
        return;
    }
    // m_current is valid here because m_shown is not empty. The buffer is a copy, so the store
    // keeps the values as read until post.
    m_editStorageRow = m_shown[size_t(m_current)];
    m_buffer = storedRow(m_editStorageRow);
    m_modified = false;
    setState(DatasetState::Edit);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    // Read before the state is reset to Browse.
    const bool inserting = m_state == DatasetState::Insert;
    m_buffer.clear();
    m_editStorageRow = -1;
    m_modified = false;
    m_state = DatasetState::Browse;
    if (inserting)
        removeShownRow(m_current);
    Q_EMIT stateChanged();
    Q_EMIT currentRowChanged();
}

// Removes the row from both lists and clamps the current row to the position or the new last row.
// For example, removing position 2 of 3 rows leaves current 1; removing the only row leaves -1
// with bof and eof set.
void Dataset::removeShownRow(int position)
{
    const int storage = m_shown[size_t(position)];
    m_shown.erase(m_shown.begin() + position);
    m_all.erase(std::find(m_all.begin(), m_all.end(), storage));
    Q_EMIT rowRemoved(position);
    const int count = recordCount();
    m_current = std::min(position, count - 1);
    m_bof = count == 0;
    m_eof = count == 0;
}

// Fields are checked in field order and the first empty one throws. Identity fields are skipped
// because the write produces their value. Text made only of blanks counts as empty.
void Dataset::checkRequired() const
{
    for (const auto& f : m_fields) {
        if (!f->isRequired() || f->isIdentity())
            continue;
        const QVariant& v = m_buffer[f->index()];
        if (v.isNull() || (f->type() == FieldType::Text && v.toString().trimmed().isEmpty()))
            throw DataError(
                QStringLiteral("Поле «%1» должно быть заполнено").arg(f->displayLabel()));
    }
}

void Dataset::post()
{
    requireOpen();
    if (!isEditing())
        return;
    // A throw from beforePost abandons the post before any check, and the row stays in edit or
    // insert.
    if (beforePost)
        beforePost(*this);
    // RowConflict is caught ahead of the general DataError handler, so it never reaches
    // onPostError. Without cached updates, the typed values are given up and the rows reread
    // before the conflict goes on.
    try {
        checkRequired();
        writePost();
    } catch (const RowConflict&) {
        if (!m_cachedUpdates)
            rereadAfterConflict(*this);
        throw;
    } catch (const DataError& error) {
        // Abort turns the error into SilentAbort, and the row keeps its state and typed values.
        if (onPostError && onPostError(*this, error) == PostErrorAction::Abort)
            throw SilentAbort();
        throw;
    }
    // The buffer is cleared only after a successful write.
    m_buffer.clear();
    m_editStorageRow = -1;
    m_modified = false;
    setState(DatasetState::Browse);
    Q_EMIT rowChanged(m_current);
    if (afterPost)
        afterPost(*this);
}

void Dataset::writePost()
{
    const int storage = m_editStorageRow;
    const bool inserting = m_state == DatasetState::Insert;
    // Cached: an insert records Inserted. The first modify of a row records Modified with a copy
    // of the row as read. Later modifies of a row already pending add nothing, so editing storage
    // row 4 twice gives one entry whose copy holds the values from before the first edit.
    if (m_cachedUpdates) {
        const int pending = pendingIndexOf(storage);
        if (inserting)
            m_pending.push_back({storage, UpdateStatus::Inserted, -1});
        else if (pending < 0)
            m_pending.push_back({storage, UpdateStatus::Modified, m_store->copyRow(storage)});
        storeRow(storage, m_buffer);
        return;
    }
    // Uncached: the write happens at once, with an empty row as the old values of an insert. The
    // store is updated only after the write succeeds, so a failed write leaves the stored values
    // as read.
    const UpdateStatus change = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
    const QVariant key = saying(change, [&] {
        return writeRow(change, m_buffer, inserting ? emptyRow() : storedRow(storage));
    });
    storeRow(storage, m_buffer);
    // A key produced by the write goes into the generated key field and becomes lastInsertKey.
    if (inserting && !key.isNull()) {
        setKeyInRow(storage, key);
        m_lastInsertKey = key;
    }
}

void Dataset::deleteRecord()
{
    requireOpen();
    refuseReadOnly();
    // Deleting a row being inserted only drops it.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    readAll(); // as insert() does
    // An edit in progress is cancelled, not posted, before the delete.
    cancel();
    if (m_shown.empty())
        throw DataError(QStringLiteral("Нет записи для удаления"));
    if (beforeDelete)
        beforeDelete(*this);
    const int storage = m_shown[size_t(m_current)];
    // Cached: an untouched row gets Deleted. A pending insert is dropped entirely. A pending
    // modify becomes Deleted and keeps its copy, so applyUpdates sends the values as read.
    if (m_cachedUpdates) {
        const int pending = pendingIndexOf(storage);
        if (pending < 0)
            m_pending.push_back({storage, UpdateStatus::Deleted, -1});
        else if (m_pending[size_t(pending)].status == UpdateStatus::Inserted)
            m_pending.erase(m_pending.begin() + pending); // never reached the database
        else
            m_pending[size_t(pending)].status = UpdateStatus::Deleted;
    } else {
        // Uncached: the stored values serve as both the current and the old values.
        const QVariantList values = storedRow(storage);
        try {
            saying(UpdateStatus::Deleted,
                   [&] { return writeRow(UpdateStatus::Deleted, values, values); });
        } catch (const RowConflict&) {
            rereadAfterConflict(*this);
            throw;
        }
    }
    // In both modes the row leaves m_shown and m_all. In cached mode its stored values stay for
    // applyUpdates.
    removeShownRow(m_current);
    Q_EMIT currentRowChanged();
    if (afterDelete)
        afterDelete(*this);
}

QVariant Dataset::writeRow(UpdateStatus, const QVariantList&, const QVariantList&)
{
    throw DataError(
        QStringLiteral("Набор данных «%1» не может сохранять изменения").arg(objectName()));
}

int Dataset::pendingIndexOf(int storageRow) const
{
    for (size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].storageRow == storageRow)
            return int(i);
    return -1;
}

UpdateStatus Dataset::updateStatus() const
{
    // Unmodified when closed or when there is no current row.
    if (!isOpen() || m_current < 0)
        return UpdateStatus::Unmodified;
    const int pending = pendingIndexOf(m_shown[size_t(m_current)]);
    return pending < 0 ? UpdateStatus::Unmodified : m_pending[size_t(pending)].status;
}

bool Dataset::hasPendingUpdates() const
{
    return !m_pending.empty();
}

int Dataset::pendingUpdateCount() const
{
    return int(m_pending.size());
}

// An explicit name wins; otherwise the first identity field in field order is used. Empty text
// means no field.
QString Dataset::generatedKeyField() const
{
    if (!m_generatedKeyField.isEmpty())
        return m_generatedKeyField;
    for (const auto& f : m_fields)
        if (f->isIdentity())
            return f->name();
    return QString();
}

void Dataset::setKeyInRow(int storageRow, const QVariant& key)
{
    // With no such field the key is dropped. Otherwise it is converted to the field's type before
    // being stored.
    const Field* f = findField(generatedKeyField());
    if (!f)
        return;
    m_store->setValue(storageRow, f->index(), f->convert(key));
}

// Any edit is posted first. Changes are sent in the order they were made.
void Dataset::applyUpdates()
{
    requireOpen();
    postIfEditing();
    TransactionScope transaction(requireConnection());
    std::vector<std::pair<int, QVariant>> keys;
    for (const Pending& p : m_pending) {
        const QVariantList current = storedRow(p.storageRow);
        // Old values are an empty row for inserts. Otherwise they are the copy taken at the first
        // modify, or the row itself for a delete of an unedited row.
        const QVariantList old = p.status == UpdateStatus::Inserted
            ? emptyRow()
            : storedRow(p.originalRow >= 0 ? p.originalRow : p.storageRow);
        // A throw here leaves the scope without commit, and m_pending is untouched, so every
        // change stays pending.
        const QVariant key = saying(p.status, [&] { return writeRow(p.status, current, old); });
        if (p.status == UpdateStatus::Inserted && !key.isNull())
            keys.emplace_back(p.storageRow, key);
    }
    // New keys are collected and applied only after the commit, so a failure never leaves some
    // rows with keys.
    transaction.commit();
    // Rows take their new keys only once every change went through.
    for (const auto& [storage, key] : keys) {
        setKeyInRow(storage, key);
        m_lastInsertKey = key;
        const auto shown = std::find(m_shown.begin(), m_shown.end(), storage);
        if (shown != m_shown.end())
            Q_EMIT rowChanged(int(shown - m_shown.begin()));
    }
}

// Only the list is cleared; the stored copies of the values as read stay in the store.
void Dataset::commitUpdates()
{
    m_pending.clear();
}

} // namespace tavun::data
