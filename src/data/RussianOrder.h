#pragma once

// The one order of texts in the whole system: Russian alphabetical order without regard to case,
// Ё with Е as Russian dictionaries place it, the same whatever the locale of the workstation or
// the server. It is ICU's Russian collation, the one PostgreSQL's ICU collation "ru-RU" uses, so
// both engines and the grids agree. Texts that collate equal but differ are told apart by their
// code points, so that "equal" means "identical", as a deterministic PostgreSQL collation has it.

#include <QStringView>

struct sqlite3;

namespace tavun::data {

// Below zero when a sorts before b, zero when they are identical, above zero otherwise.
int compareRussian(QStringView a, QStringView b);
int compareRussianUtf8(const char* a, int aSize, const char* b, int bSize);

// Whether text begins with prefix when case and the difference between Ё and Е are left aside,
// the letters the order above tells apart last: what the typing searches match, so that typing
// "ел" finds "Ёлкин" where the order lists it, among the "Ел" names.
bool startsWithRussian(QStringView text, QStringView prefix);

// The name of the SQLite collation that applies compareRussian(). It is the system's own name,
// so the stock sqlite3 tools refuse an ORDER BY that needs it rather than order otherwise.
inline constexpr char russianCollation[] = "TAVUN_RU";

// Registers the collation on a SQLite connection.
void registerRussianCollation(sqlite3* db);

} // namespace tavun::data
