#pragma once

#include <QString>

namespace tavun::data {

// PostgreSQL reads "\" in a LIKE pattern as an escape character; SQLite and the system's
// patterns have none. Gives the statement with ESCAPE '' after every LIKE (and ILIKE) whose
// pattern is a parameter, a quoted text or a column, or these joined by "||", and that names
// no escape of its own, so that a pattern finds the same rows on both engines.
QString withoutLikeEscape(const QString& sql);

} // namespace tavun::data
