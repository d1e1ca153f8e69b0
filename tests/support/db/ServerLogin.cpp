/*
 * Makes a PostgreSQL login role with a fixed password, member of the given roles, and drops it
 * with everything it owns when the object goes.
 */
#include "support/db/ServerLogin.h"

#include <QUuid>

namespace tavun::test {

ServerLogin::ServerLogin(ScratchDatabase& database, const QStringList& roles)
    : m_database(database)
    , m_name(QStringLiteral("login_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16)))
{
    m_database.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain'").arg(m_name));
    for (const QString& role : roles)
        m_database.exec(QStringLiteral("GRANT %1 TO %2").arg(role, m_name));
}

ServerLogin::~ServerLogin()
{
    // PostgreSQL refuses to drop a role that still owns objects, so its objects go first.
    m_database.exec(QStringLiteral("DROP OWNED BY %1").arg(m_name));
    m_database.exec(QStringLiteral("DROP ROLE %1").arg(m_name));
}

data::ConnectionParams ServerLogin::params() const
{
    data::ConnectionParams p = m_database.params();
    p.userName = m_name;
    p.password = QStringLiteral("plain");
    return p;
}

} // namespace tavun::test
