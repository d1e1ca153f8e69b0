#pragma once

#include "data/Transaction.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tavun::db {

// Runs one statement; a failure throws data::DataError with the server's message.
void execSql(QSqlDatabase& db, const QString& sql);
// Prepares a statement, binds the values in order and runs it; throws on failure.
QSqlQuery execBound(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Inserts the rows into the named columns of a table with one prepared statement.
void insertRows(QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);

// Work in a transaction of its own, or in the caller's when one is open already.
using Transaction = data::TransactionScope;

} // namespace tavun::db
