#pragma once

#include <QString>

namespace tavun::db {

// What a database file is opened for.
enum class FileUse {
    Read, // read only (a copy's source)
    Write, // the database the program works in
};

// Checks, without changing anything in the file, that it is a complete Tavun database that the
// use can open: it exists and is a file, holds an SQLite database of its full length, has the
// Tavun tables and the mark of a finished build, and (for Write) the file and its folder are
// writable. Throws data::DataError saying in Russian what is wrong with which file.
void checkDatabaseFile(const QString& path, FileUse use);

// Copies a database file through SQLite: what is committed, its log included, as one consistent
// state, and without opening the file behind SQLite's back (closing such a descriptor would drop
// this process's locks on a file it works in). The target must not exist. Throws
// data::DataError saying in Russian what failed.
void copyDatabaseFile(const QString& source, const QString& target);

} // namespace tavun::db
