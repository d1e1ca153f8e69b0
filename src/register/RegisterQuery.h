#pragma once

// The register list quVk read by line number: lines 0 "select <the grid's columns> from (<PEOPLEV's
// select with the lookups of those columns>) L" and 1 "where (ID>0)" never change; a search puts
// its criterion back as line 2 and "ORDER BY FIO" as line 3; the register filter replaces
// everything from line 2 on. The last one wins.
//
// The search line reaches the name, policy and card indexes: the name pattern bounds a range of
// the upper-case name index (db::NameSearch) besides its LIKE, so that it lists the LIKE's rows,
// Cyrillic without regard to case, without reading the whole register.

#include <QString>

namespace tavun::data {
class Query;
}

namespace tavun::reg {

// Values that match no one: a search by one criterion sets the others to them.
inline constexpr const char* kNoName = "111";
inline constexpr int kNoNumber = -111;

// Lines 0 and 1 stay, line 2 is the search criterion, line 3 "ORDER BY FIO", nothing after.
void restoreSearchLines(data::Query& quVk);
// Lines 0 and 1 stay, everything after them goes (the filter then appends its own).
void keepBaseLines(data::Query& quVk);
// The search criterion's values: a LIKE name pattern, a policy number, a card number; kNoName
// and kNoNumber stand for no such criterion. Line 2 becomes the condition for the criteria given
// (after restoreSearchLines()).
void setSearchCriteria(data::Query& quVk, const QString& namePattern, int number, int card);

// "ORDER BY FIO", the last line of either kind of text. On PostgreSQL the name's text is
// ordered (db::nameListOrder): the same order as SQLite's, and a quicker sort.
QString orderLine(const data::Query& quVk);

} // namespace tavun::reg
