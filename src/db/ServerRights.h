#pragma once

// Who may do what in a Tavun database on a PostgreSQL server shared by many logins.
//
// create-pg makes the site's roles (roles belong to the server, shared by its databases), and an
// administrator gives each login what it needs: GRANT tavun_user TO login. A login without
// tavun_user may not even connect. The functions that run with their owner's rights belong to a
// role that cannot log in and is no superuser, and are executable only by the role that needs
// them.

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tavun::db {

// Owns the functions that run with their owner's rights and the register they replace; no login.
inline const QString kOwnerRole = QStringLiteral("tavun_owner");
// Everything the windows need: connect, read and write the books, the persons and the records.
inline const QString kUserRole = QStringLiteral("tavun_user");
// Writes the stored reports.
inline const QString kAuthorRole = QStringLiteral("tavun_author");
// Replaces the population register with an imported one.
inline const QString kImportRole = QStringLiteral("tavun_import");

// Makes the site's roles that the server does not have yet, and gives the user role alone the
// right to write its language setting. Several databases may be made at once on one server: the
// statements hold against that, and run before a build's transaction so that no build waits
// for another.
QStringList siteRoleStatements();

// A function that runs with its owner's rights, e.g. "public.reestr_stage_open()": owned by
// kOwnerRole, executable only by `role`.
QStringList definerFunctionRights(const QString& signature, const QString& role);

// The database's own rights, run on a database that has the schema, inside its build's
// transaction: what every login gets by default taken back, the roles' rights granted, the
// register owned by kOwnerRole.
QStringList databaseRightsStatements();

// Makes the roles and applies the database's rights and its functions on a database made
// before the roles existed, in the caller's transaction: a step of the schema. On SQLite nothing. A
// login that is no superuser may not: it gets a warning for the administrator back, and the
// database stays as it was.
QString applyServerRights(QSqlDatabase& db, data::Engine engine);

// Whether the login of the connection runs with an administrator's rights: a superuser, or a
// member of the role that owns the database.
bool runsAsAdministrator(QSqlDatabase& db);

// The sentence for a login refused for want of rights on a database. An empty user name is the
// operating-system account; an empty host or a socket folder is this computer.
QString noRightsMessage(const QString& userName, const QString& database, const QString& host);
// The same for the login of an open connection.
QString noRightsMessage(QSqlDatabase& db);

} // namespace tavun::db
