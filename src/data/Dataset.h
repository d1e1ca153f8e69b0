#pragma once

// The base of every dataset: rows read from the database and held compactly, a current row,
// fields, editing with the events the data module handles, cached updates with an update status
// per row, locate, and a client-side filter. Query and StoredProc say where the rows come from.

#include "data/DatasetTypes.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Filter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace tavun::data {

class Connection;
class ResultCursor;
class RowStore;

class Dataset : public QObject
{
    Q_OBJECT

public:
    explicit Dataset(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Dataset() override;

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection) { m_connection = connection; }

    // Declared fields: the dataset presents these, in this order, matched to the result's
    // columns by name without regard to case; a declared field the result lacks fails the open.
    // Without declarations it presents every column of the result with the result's types.
    void declareField(const FieldDef& def);
    void declareFields(const QList<FieldDef>& defs);
    bool hasDeclaredFields() const { return !m_declared.empty(); }

    // Open connects the connection first when it is closed. After an open the current row is
    // the first. Errors are thrown as DataError and leave the dataset closed.
    void open();
    // Discards the rows, the row being edited and every pending change.
    void close();
    // Runs the same text again with the current parameters and stays open; the current row
    // is the first.
    void refresh();
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool isEditing() const
    {
        return m_state == DatasetState::Edit || m_state == DatasetState::Insert;
    }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Rows read in portions: open() and refresh() read the first portion and the event loop
    // reads the rest, a portion at a time (rowsAppended tells of each). Whatever needs every
    // row (recordCount, last, locate, editing, another statement on the connection) reads the
    // rest first. A portion is what a short time reads, and at most maxRows rows when it is
    // given. Set before opening; off, open() reads every row.
    void setReadInPortions(bool inPortions, int maxRows = 0)
    {
        m_readInPortions = inPortions;
        m_portionRows = maxRows;
    }
    bool readsInPortions() const { return m_readInPortions; }
    // True while rows of the last open or refresh are still to be read.
    bool isReading() const { return m_reader != nullptr; }
    // Rows that pass the filter among those read so far; every row once the read ended.
    int rowsRead() const { return int(m_shown.size()); }
    // Reads the rest of the rows now. Errors are thrown as DataError and keep the rows read.
    void readAll();
    // Gives up the rows not read yet; those read stay.
    void stopReading();

    // Navigation over the rows that pass the filter. A move while editing posts the row when a
    // field was written, else cancels it. The count reads every row first.
    int recordCount() const;
    bool isEmpty() const { return m_shown.empty(); }
    // The current row's position from 0; -1 when there are no rows.
    int recNo() const { return m_current; }
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    // True after next() on the last row, and when there are no rows.
    bool eof() const { return m_eof; }
    // True after prior() on the first row, and when there are no rows.
    bool bof() const { return m_bof; }

    int fieldCount() const { return int(m_fields.size()); }
    Field* fieldAt(int index) const;
    // By name without regard to case; nullptr when there is none.
    Field* findField(const QString& name) const;
    // By name; throws DataError when there is none.
    Field& field(const QString& name) const;
    QList<Field*> fields() const;
    QVariant value(const QString& fieldName) const { return field(fieldName).value(); }
    void setValue(const QString& fieldName, const QVariant& value)
    {
        field(fieldName).setValue(value);
    }
    // A cell of any row (for grids) without moving the current row; the current row shows
    // the values being edited. Null when closed or out of range.
    QVariant valueAt(int row, int fieldIndex) const;

    // Moves to the first row whose fields ("CODE" or "CODE;PARENT") equal the values, exactly
    // and case-sensitively. Returns false and keeps the current row when none does.
    bool locate(const QString& fieldNames, const QVariantList& values);
    bool locate(const QString& fieldName, const QVariant& value)
    {
        return locate(fieldName, QVariantList {value});
    }

    // Insert puts a new row before the current one; edit on an empty dataset inserts.
    // A read-only dataset refuses insert, edit and delete with a DataError.
    void insert();
    void edit();
    // Before post, the write (to the cache or the database), after post. The write checks the
    // required fields; a failing write goes to the post-error handler.
    void post();
    // Drops the changes of the row being edited; a row being inserted goes away.
    void cancel();
    // Before delete (a guard throws SilentAbort to keep the row), the deletion, after delete.
    void deleteRecord();
    // True while editing when a field was written since edit or insert (the new-record
    // defaults do not count).
    bool isModified() const { return m_modified; }

    // Cached updates: posts and deletes are kept as pending changes until applyUpdates() sends
    // them through the update statements. Set before opening.
    void setCachedUpdates(bool cached) { m_cachedUpdates = cached; }
    bool cachedUpdates() const { return m_cachedUpdates; }
    // The pending change of the current row; readable between applyUpdates() and commitUpdates().
    UpdateStatus updateStatus() const;
    bool hasPendingUpdates() const;
    int pendingUpdateCount() const;
    // Sends every pending change, in the order they were made. Runs in a transaction of its own
    // when the connection has none open. The statuses stay until commitUpdates(); a failure
    // leaves every change pending.
    void applyUpdates();
    // Clears the statuses after the applied changes were committed.
    void commitUpdates();
    // The key that this connection's last applied insert produced (the generated key field's new
    // value); null when no insert was applied since the open.
    const QVariant& lastInsertKey() const { return m_lastInsertKey; }
    // The field that receives the key a write of a new row produces; by default the first
    // identity field.
    void setGeneratedKeyField(const QString& name) { m_generatedKeyField = name; }
    QString generatedKeyField() const;

    // The client-side filter; null shows every row. Takes effect at once.
    void setFilter(PredicatePtr filter);
    void clearFilter() { setFilter(nullptr); }
    const PredicatePtr& filter() const { return m_filter; }

    // Events, raised in this order: beforePost, the write, afterPost; beforeDelete, the deletion,
    // afterDelete; on insert: onNewRecord, afterInsert. Errors thrown by a handler abandon the
    // operation and go on to the caller; SilentAbort abandons it without a message.
    std::function<void(Dataset&)> beforePost;
    std::function<void(Dataset&)> afterPost;
    std::function<void(Dataset&)> beforeDelete;
    std::function<void(Dataset&)> afterDelete;
    std::function<void(Dataset&)> onNewRecord;
    std::function<void(Dataset&)> afterInsert;
    // A write of post() failed: Fail lets the error go on, Abort abandons the post silently.
    std::function<PostErrorAction(Dataset&, const DataError&)> onPostError;

Q_SIGNALS:
    // Opened, closed, refreshed, or the filter changed: every row may differ.
    void datasetChanged();
    void stateChanged();
    void currentRowChanged();
    // A field's value changed in the row being edited.
    void fieldChanged(tavun::data::Field* field);
    void rowInserted(int row);
    void rowRemoved(int row);
    // A row's stored values changed (after a post).
    void rowChanged(int row);
    // Rows read in portions: `count` rows that pass the filter came in at `first`.
    void rowsAppended(int first, int count);
    // The read in portions began, ended or stopped (isReading() tells which); `error` is the
    // engine's message when a portion read by the event loop failed.
    void readingChanged(const QString& error = QString());

protected:
    // Runs the statement and hands back its rows; called by open() and refresh() with the
    // connection open.
    virtual std::unique_ptr<ResultCursor> openCursor() = 0;
    // Writes one change to the database: a posted insert or modify, or a delete, with the row's
    // current values and the values as read (by field index). Returns the key a write of a new
    // row produced, or null. The base refuses: the dataset has no way to write.
    virtual QVariant writeRow(UpdateStatus change, const QVariantList& current,
                              const QVariantList& old);
    // Called before open to let a subclass settle its statement.
    virtual void prepareOpen() { }

    Connection& requireConnection() const;

private:
    friend class Field;
    friend class RowView;

    struct Pending
    {
        int storageRow;
        UpdateStatus status;
        int originalRow; // storage row holding the values as read; -1: the row itself holds them
    };

    // Field access for the Field class.
    QVariant currentValue(int fieldIndex) const;
    QVariant originalValue(int fieldIndex) const;
    void writeBuffer(int fieldIndex, const QVariant& value);
    QVariant storageValueByName(int storageRow, const QString& name) const;

    struct Reader;
    void loadRows();
    // Reads rows until the cursor ends or, in portions, the portion is read; true when it ended.
    bool readRows(qint64 msLimit);
    void readNextPortion();
    // One portion now; the error of a failed read goes on with the rows read kept.
    void readPortion();
    void endReading();
    void buildFields(const ResultCursor& cursor, std::vector<int>& columnOfField);
    void requireOpen() const;
    void refuseReadOnly() const;
    void postIfEditing();
    void setCurrent(int row, bool bof, bool eof);
    void setState(DatasetState state);
    void checkRequired() const;
    void writePost();
    void removeShownRow(int position);
    QVariantList storedRow(int storageRow) const;
    QVariantList emptyRow() const;
    void storeRow(int storageRow, const QVariantList& values);
    void rebuildShown();
    void discardRows();
    int pendingIndexOf(int storageRow) const;
    void setKeyInRow(int storageRow, const QVariant& key);

    Connection* m_connection = nullptr;
    DatasetState m_state = DatasetState::Inactive;
    bool m_readOnly = false;
    bool m_cachedUpdates = false;
    QString m_generatedKeyField;
    QVariant m_lastInsertKey;
    PredicatePtr m_filter;

    std::vector<FieldDef> m_declared;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::unique_ptr<RowStore> m_store;
    bool m_readInPortions = false;
    int m_portionRows = 0;
    std::unique_ptr<Reader> m_reader;
    std::vector<int> m_all; // the live storage rows in their order; deleted rows left out
    std::vector<int> m_shown; // the storage rows that pass the filter, in order
    std::vector<Pending> m_pending; // in the order the changes were made

    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    // The row being edited or inserted.
    QVariantList m_buffer;
    int m_editStorageRow = -1;
    bool m_modified = false;
};

} // namespace tavun::data
