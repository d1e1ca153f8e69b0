#pragma once

// The engine client's figure for the demo data: psql's \copy of the rows the generator wrote,
// from files, into an empty copy of the tables (a new database with the same schema and books),
// in one transaction.

#include "common/PgServer.h"

// Seconds psql takes to load the rows the demo added to `demo` into a new database
// `copyDatabase`; -1 on failure. The files go to the server's temporary folder.
double psqlCopySeconds(const BenchPgServer& server, const QString& demo,
                       const QString& copyDatabase);
