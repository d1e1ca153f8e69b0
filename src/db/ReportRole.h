#pragma once

#include <QSqlDatabase>

namespace tavun::db {

// The PostgreSQL role a report's statements run under, whoever runs the report: it may read
// every table and view and create tables of its own in the public schema (the user's table that
// a report fills), and nothing more. It has no login; a login runs reports by being a member
// of it (GRANT tavun_report TO login).
inline constexpr const char* reportRoleName = "tavun_report";

// Makes the role on the server (roles belong to the whole server) when it is missing and the
// login may make roles; a login that may not leaves it to the administrator.
void createReportRole(QSqlDatabase& db);

// Gives the role its rights in this database: read every table and view, now and as the
// database's owner adds them, and create tables in the public schema. Nothing when the role is
// missing.
void grantReportRole(QSqlDatabase& db);

} // namespace tavun::db
