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

} // namespace

EngineError::EngineError(QString action, QString place, QString engineText, QString code)
    : DataError(QStringLiteral("Не удалось %1 (%2): %3").arg(action, place, engineText),
                std::move(code))
    , m_action(std::move(action))
    , m_place(std::move(place))
    , m_engineText(std::move(engineText))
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
