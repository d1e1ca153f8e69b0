#pragma once

#include "data/ConnectionParams.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tavun::db::import {

// Where an import stands, for the progress display.
struct ImportProgress
{
    enum class Stage { Loading, Indexing };
    Stage stage = Stage::Loading;
    qint64 record = 0; // the last record read, deleted ones included
    qint64 recordCount = 0; // the count in the file's header
};

// Called at the first record, then about every 100 ms and before indexing; returning false
// cancels the import.
using ProgressHandler = std::function<bool(const ImportProgress&)>;

struct RefusedRecord
{
    qint64 recordNumber = 0;
    QString reason;
};

struct ImportOutcome
{
    enum class Result {
        Loaded, // the new register is in place (some rows may have been refused)
        NothingToLoad, // no records, or only ones marked deleted
        NoneLoaded, // every record was refused
        Cancelled,
        Failed, // a file or database error; message says which
    };
    Result result = Result::Failed;
    qint64 recordCount = 0; // in the header
    qint64 toLoad = 0; // records not marked deleted, as far as read
    qint64 loaded = 0;
    qint64 refused = 0;
    QList<RefusedRecord> firstRefusals; // the first few, in record order
    QString message; // what went wrong for Failed
    QString notice; // how the file was read, when the user should know (its code page)

    // The one text the user reads: the summary line first, the details after it.
    QString text() const;
    // The summary line alone, for the window's status line.
    QString summary() const;
    // A failure: the file or the database refused, or no row could be loaded.
    bool failed() const { return result == Result::Failed || result == Result::NoneLoaded; }
};

// Loads the register file at path into REESTR: every row into a staging table in one
// transaction, which then takes the register's place; on a file error, a cancel, or when no
// row was loaded, everything is rolled back and the register stays as it was.
ImportOutcome importRegister(QSqlDatabase& db, data::Engine engine, const QString& path,
                             const ProgressHandler& progress = {});

} // namespace tavun::db::import
