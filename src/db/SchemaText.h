#pragma once

#include "data/ConnectionParams.h"

#include <QString>
#include <QStringList>

namespace tavun::db {

using data::Engine;

// The schema's statements in the order they run, with engine tokens still in them.
QStringList tableStatements();
QStringList viewStatements();
// The register's table, which an import replaces whole, and its search indexes.
QString registerTableStatement();
QStringList registerIndexStatements();
QStringList registerIndexNames();
// The index of the register's names (PEOPLE_BY_NAME).
QString peopleNameIndexStatement();
// Statements that exist on one engine only: PostgreSQL's functions and triggers, SQLite's
// triggers.
QStringList engineStatements(Engine engine);

// A person's address as one line ("г СВЕТЛОГОРСК, ул ЛЕНИНА, д.5А, кв.12"), over PEOPLE P,
// CITY C and STREET S: the ADDRESS column of PEOPLEV and of the person searches.
QString personAddressExpression();
// PEOPLEV's select. Given the names of the columns a reader wants, it keeps every column of PEOPLE
// and, of the lookups of the person's codes, only those the wanted columns come from, with the
// same expressions: its rows are the view's rows with fewer columns, for less work per person.
QString personSelect(const QStringList& wanted = {});

// Replaces the engine tokens of a statement with the engine's own words.
QString renderForEngine(const QString& sql, Engine engine);
// PostgreSQL: makes the Russian collation that renderForEngine() gives the tables' texts.
QString russianCollationStatement();
// PostgreSQL: a change of a catalog the whole server shares (roles, grants on parameters),
// made unless the condition `done` holds. Databases made at the same moment on one server make
// the same change together: the statement holds against that. An optional change is left to
// the administrator when the login may not make it.
QString sharedCatalogChange(const QString& done, const QString& change, bool optional);
// PostgreSQL: lets the grantee (a role, or PUBLIC) set the custom parameter on its own role.
// Only a superuser may grant it; a creator without that right leaves it to the administrator.
QString grantSetStatement(const QString& parameter, const QString& grantee);
// PostgreSQL: takes back from every login the right to set the custom parameter.
QString revokeSetFromEveryLoginStatement(const QString& parameter);

// The upper-case form of a name column as the name indexes hold it; a name search compares it
// with a range of upper-case texts so that the index serves the search.
QString nameKey(Engine engine, const QString& column);
// What names are ordered by: the upper-case form, so that case plays no part, in the Russian
// order (on SQLite the ordering gets the collation, data/RowOrder.h).
QString nameOrder(Engine engine, const QString& column);
// What a list of persons is ordered by when it shows names as they are written: the name's own
// text in the Russian order, case telling apart names that differ only in it (on SQLite the
// ordering gets the collation). On PostgreSQL the name column compares without regard to case by
// folding both texts anew in each comparison, which costs a sort of a few thousand names tens of
// milliseconds; its text under the collation is compared by the collation's keys alone.
QString nameListOrder(Engine engine, const QString& column);

} // namespace tavun::db
