#pragma once

#include "data/ConnectionParams.h"

#include <QString>
#include <QVariantList>

namespace tavun::db {

// A name search by a LIKE pattern ("ИВАНОВ% И%") that an index serves: the pattern's literal
// beginning, in upper case, bounds a range of the name index; LIKE then checks the rest on the
// upper-case key, so that case does not matter.
struct NameSearch
{
    // The condition on the name column, with three '?' for bounds().
    static QString condition(data::Engine engine, const QString& column);
    // The values for the condition's marks: lower bound, upper bound, pattern.
    static QVariantList bounds(const QString& pattern);
};

} // namespace tavun::db
