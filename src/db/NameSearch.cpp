#include "db/NameSearch.h"

#include "db/SchemaText.h"

namespace tavun::db {

QString NameSearch::condition(data::Engine engine, const QString& column)
{
    const QString key = nameKey(engine, column);
    // SQLite's LIKE ignores case by itself (Unicode-aware, see SqliteText.cpp) and is quicker on
    // the column than on its upper-case key.
    const QString matched = engine == data::Engine::Sqlite ? column : key;
    const QString range = QStringLiteral("%1 >= ? AND %1 < ? AND ").arg(key);
    if (engine == data::Engine::Sqlite)
        return range + matched + QStringLiteral(" LIKE ?");
    // PostgreSQL would take "\" in the pattern as an escape character. It would also estimate
    // the LIKE at a fixed 0.5% of the range's rows (the range itself a guess while the bounds
    // are parameters): a few dozen rows for thousands found, for which it looks the books up
    // person by person instead of through a hash of each book, at twice the cost. Written as a
    // CASE that gives its value back (an unknown staying unknown), the LIKE is taken to keep
    // half of the range.
    return range
        + QStringLiteral("CASE %1 LIKE ? ESCAPE '' WHEN TRUE THEN TRUE WHEN FALSE THEN FALSE END")
              .arg(matched);
}

QVariantList NameSearch::bounds(const QString& pattern)
{
    qsizetype end = 0;
    while (end < pattern.size() && pattern.at(end) != u'%' && pattern.at(end) != u'_')
        ++end;
    const QString prefix = pattern.left(end).toUpper();
    // Every text that begins with the prefix sorts below the prefix followed by the highest
    // code point.
    const QString upper = prefix + QString::fromUcs4(U"\U0010FFFF", 1);
    return {prefix, upper, pattern.toUpper()};
}

} // namespace tavun::db
