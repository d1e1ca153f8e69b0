#include "db/ReportRole.h"

#include "db/SchemaText.h"
#include "db/SqlExec.h"

namespace tavun::db {

namespace {

QString roleExists(const QString& role)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1')")
        .arg(role);
}

} // namespace

void createReportRole(QSqlDatabase& db)
{
    const QString role = QLatin1String(reportRoleName);
    execSql(db, sharedCatalogChange(roleExists(role),
                                    QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role), true));
}

void grantReportRole(QSqlDatabase& db)
{
    // The users' own tables that reports made before they ran under the report role belong to
    // each user's login; the role takes them over, or a report could not replace its table.
    execSql(db, QStringLiteral(
                    "DO $$ DECLARE own record; BEGIN "
                    "IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1') THEN "
                    "GRANT USAGE, CREATE ON SCHEMA public TO %1; "
                    "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1; "
                    "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1; "
                    "FOR own IN SELECT tablename FROM pg_catalog.pg_tables "
                    "WHERE schemaname = 'public' AND tablename LIKE 'obt%' "
                    "AND tableowner <> '%1' LOOP "
                    "BEGIN EXECUTE pg_catalog.format('ALTER TABLE public.%I OWNER TO %1', "
                    "own.tablename); "
                    "EXCEPTION WHEN insufficient_privilege THEN NULL; END; "
                    "END LOOP; "
                    "END IF; END $$")
                    .arg(QLatin1String(reportRoleName)));
}

} // namespace tavun::db
