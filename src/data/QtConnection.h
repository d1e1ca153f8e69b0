#pragma once

// How a Qt SQL connection is made from ConnectionParams: one place for every caller that opens
// a QSqlDatabase of its own.

#include "data/ConnectionParams.h"
#include "data/ServerTls.h"

#include <QSqlDatabase>

namespace tavun::data {

// The Qt SQL driver of an engine.
inline QString qtDriverName(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

// Writes where and how to log in onto a Qt connection that is not open yet. An OS-account login
// carries no user name and no password. Throws DataError for a protection mode it does not know.
inline void applyLogin(QSqlDatabase& db, const ConnectionParams& params)
{
    db.setDatabaseName(params.databaseName);
    if (params.engine == Engine::Sqlite)
        return;
    db.setHostName(params.host);
    db.setPort(params.port);
    db.setUserName(params.osAccountLogin() ? QString() : params.userName);
    db.setPassword(params.osAccountLogin() ? QString() : params.password);
    db.setConnectOptions(postgresConnectOptions(params));
}

} // namespace tavun::data
