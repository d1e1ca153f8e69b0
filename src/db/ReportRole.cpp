#include "db/ReportRole.h"

#include "db/SqlExec.h"

namespace tavun::db {

void createReportRole(QSqlDatabase& db)
{
    // Roles live in a catalog the whole server shares: two databases built at once may both
    // find the role missing, and the later CREATE then fails on the duplicate. The role is
    // looked for again after such a failure.
    execSql(db, QStringLiteral(
                    "DO $$ BEGIN "
                    "FOR attempt IN 1..20 LOOP "
                    "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN RETURN; END IF; "
                    "BEGIN CREATE ROLE %1 NOLOGIN; RETURN; "
                    "EXCEPTION WHEN duplicate_object OR unique_violation OR internal_error THEN "
                    "PERFORM pg_sleep(0.05); END; "
                    "END LOOP; "
                    "EXCEPTION WHEN insufficient_privilege THEN NULL; END $$")
                    .arg(QLatin1String(reportRoleName)));
}

void grantReportRole(QSqlDatabase& db)
{
    execSql(db, QStringLiteral(
                    "DO $$ BEGIN "
                    "IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                    "GRANT USAGE, CREATE ON SCHEMA public TO %1; "
                    "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1; "
                    "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1; "
                    "END IF; END $$")
                    .arg(QLatin1String(reportRoleName)));
}

} // namespace tavun::db
