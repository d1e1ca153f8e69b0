#include "data/SqlErrors.h"

#include "data/PostgresLibpq.h"

#include <QDir>

#include <sqlite3.h>

namespace tavun::data {

namespace {

QString fileDatabase(const QString& path)
{
    return QStringLiteral("файл базы данных «%1»").arg(QDir::toNativeSeparators(path));
}

QString serverDatabase(const QString& name, QString host, const QString& port)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        host = QStringLiteral("localhost");
    return QStringLiteral("база данных «%1», сервер %2:%3").arg(name, host, port);
}

// SQLite's codes are numbers (PostgreSQL's are five characters): a file another program writes
// in past the wait for it is said in the user's words, the engine's text is English.
QString userText(QString engineText, const QString& code)
{
    bool numeric = false;
    const int value = code.toInt(&numeric);
    if (numeric && code.size() < 5 && (value & 0xff) == SQLITE_BUSY)
        return QStringLiteral("файл занят другой программой, которая сейчас записывает в него; "
                              "повторите позже");
    return engineText;
}

} // namespace

EngineError::EngineError(QString action, QString place, QString engineText, QString code)
    : DataError(
        QStringLiteral("Не удалось %1 (%2): %3").arg(action, place, userText(engineText, code)),
        code)
    , m_action(std::move(action))
    , m_place(std::move(place))
    , m_engineText(userText(std::move(engineText), code))
{
}

EngineError EngineError::withAction(const QString& action) const
{
    return EngineError(action, m_place, m_engineText, code());
}

QString databasePlace(const QSqlDatabase& db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        return fileDatabase(db.databaseName());
    const int port = db.port() > 0 ? db.port() : 5432;
    return serverDatabase(db.databaseName(), db.hostName(), QString::number(port));
}

QString databasePlace(sqlite3* db)
{
    const char* path = db ? sqlite3_db_filename(db, "main") : nullptr;
    return fileDatabase(QString::fromUtf8(path ? path : ""));
}

QString databasePlace(pg_conn* conn)
{
    if (!conn)
        return serverDatabase(QString(), QString(), QStringLiteral("5432"));
    return serverDatabase(QString::fromUtf8(PQdb(conn)), QString::fromUtf8(PQhost(conn)),
                          QString::fromUtf8(PQport(conn)));
}

EngineError toDataError(const QSqlError& error, const QSqlDatabase& db, const QString& action)
{
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.driverText().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Ошибка базы данных");
    return EngineError(action, databasePlace(db), message, error.nativeErrorCode());
}

} // namespace tavun::data
