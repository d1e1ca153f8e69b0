#pragma once

#include "db/import/StagingWriter.h"

#include <sqlite3.h>

namespace tavun::db::import {

// The staging writer of SQLite: rows go in many to a statement through the C API.
std::unique_ptr<StagingWriter> makeSqliteStagingWriter(sqlite3* db,
                                                       StagingWriter::RefusalHandler refused);

} // namespace tavun::db::import
