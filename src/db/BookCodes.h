#pragma once

// The codes that tell the entries of a book apart: in the code table a code per book
// (SCOD_COD, COD_COD; the books' header rows aside), in the vaccination book a code per
// parent (PARENT, COD: the nosologies' codes, and the vaccinations' codes under each). A code
// is used once in its scope; the windows refuse a second one and a unique index refuses it too.

#include "data/ConnectionParams.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tavun::db {

struct CodeScope
{
    const char* table;
    const char* scopeColumn; // the book, or the parent
    const char* codeColumn;
    const char* rowKey; // what tells the rows apart
    const char* nameColumn;
    const char* rows; // the rows whose codes count, as SQL; nullptr: all
};

// A book's header row holds code 0, and so may the protected default entry of a book.
inline constexpr CodeScope coderCodes {"CODER",    "SCOD_COD", "COD_COD",
                                       "COD_ID",   "NAME_COD", "PARENT <> -1"};
inline constexpr CodeScope vaccinationCodes {"S_INF", "PARENT", "COD", "INF_ID", "NAME", nullptr};

// The name of another row of the scope that holds the code (the row ownKey itself does not
// count; a null ownKey is a row not yet stored); nullopt when the code is free.
std::optional<QString> codeHolder(QSqlDatabase& db, const CodeScope& scope,
                                  const QVariant& scopeValue, const QVariant& code,
                                  const QVariant& ownKey);

// The unique indexes of the codes.
QStringList uniqueCodeIndexStatements();

// The rows that share a code with another row of their scope, as a Russian warning that names
// them so that the user can fix them; empty when there are none.
QString duplicateCodesWarning(QSqlDatabase& db);

// Makes the unique indexes in an older database, in place of the plain ones it has. Returns
// the warning above, and changes nothing, while duplicates stand in the way.
QString makeCodesUnique(QSqlDatabase& db, data::Engine engine);

} // namespace tavun::db
