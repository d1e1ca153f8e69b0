#pragma once

// Errors the database engines report, told as a user reads them: what failed and in which
// database, then the engine's own text.

#include "data/Errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

struct sqlite3;
struct pg_conn;

namespace tavun::data {

// What kind of refusal an engine's error is, whatever its language: a row still referenced or a
// reference to no row, a value already used, an empty required value, a failed check, no rights,
// a database that can't be written.
enum class Refusal { None, Reference, Unique, NotNull, Check, Rights, ReadOnly };

// "Не удалось <action> (<place>): <engine text>", or with a reason in the user's words
// "Не удалось <action>: <reason>. Ответ базы данных (<place>): <engine text>". The action can be
// told again by the code that knows better what the user was doing (the save step: "добавить
// запись"), the reason by the code that knows the fields; the engine's text and code stay.
class EngineError : public DataError
{
public:
    EngineError(QString action, QString place, QString engineText, QString code,
                QString reason = QString());

    const QString& action() const { return m_action; }
    const QString& place() const { return m_place; }
    const QString& engineText() const { return m_engineText; }
    const QString& reason() const { return m_reason; }
    Refusal refusal() const;

    EngineError withAction(const QString& action) const;
    EngineError withReason(const QString& reason) const;

private:
    QString m_action;
    QString m_place;
    QString m_engineText;
    QString m_reason;
};

// The column names an engine's refusal names: SQLite "UNIQUE constraint failed: T.A, T.B",
// PostgreSQL 'null value in column "a"' or the detail "Key (a, b)=(...)".
QStringList refusedColumns(const EngineError& error);
// The last table a PostgreSQL refusal names in quotes: on a delete refused by a reference, the
// table whose rows still refer to the row.
QString lastQuotedName(const EngineError& error);

// The reasons of refusals the schema makes known: a row of `parent` referenced from `child`
// ("организация указана в настройках владельца программы"). Names are matched without regard to
// case.
void registerReferenceReason(const QString& parent, const QString& child, const QString& reason);
QString referenceReason(const QString& parent, const QString& child);

// The reason of a refusal in words that need no field: "такая запись уже есть".
QString genericReason(Refusal refusal);

// The database as a user names it: "файл базы данных «…»" or "база данных «…», сервер host:port".
QString databasePlace(const QSqlDatabase& db);
QString databasePlace(sqlite3* db);
QString databasePlace(pg_conn* conn);

// The server's own message (the driver's when the server gave none) and its code.
EngineError toDataError(const QSqlError& error, const QSqlDatabase& db,
                        const QString& action = QStringLiteral("выполнить запрос"));

} // namespace tavun::data
