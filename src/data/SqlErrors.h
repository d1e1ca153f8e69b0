#pragma once

// Errors the database engines report, told as a user reads them: what failed and in which
// database, then the engine's own text.

#include "data/Errors.h"

#include <QSqlDatabase>
#include <QSqlError>

struct sqlite3;
struct pg_conn;

namespace tavun::data {

// "Не удалось <action> (<place>): <engine text>". The action can be told again by the code that
// knows better what the user was doing (the save step: "добавить запись"); the engine's text and
// code stay.
class EngineError : public DataError
{
public:
    EngineError(QString action, QString place, QString engineText, QString code);

    const QString& action() const { return m_action; }
    const QString& place() const { return m_place; }
    const QString& engineText() const { return m_engineText; }

    EngineError withAction(const QString& action) const;

private:
    QString m_action;
    QString m_place;
    QString m_engineText;
};

// The database as a user names it: "файл базы данных «…»" or "база данных «…», сервер host:port".
QString databasePlace(const QSqlDatabase& db);
QString databasePlace(sqlite3* db);
QString databasePlace(pg_conn* conn);

// The server's own message (the driver's when the server gave none) and its code.
EngineError toDataError(const QSqlError& error, const QSqlDatabase& db,
                        const QString& action = QStringLiteral("выполнить запрос"));

} // namespace tavun::data
