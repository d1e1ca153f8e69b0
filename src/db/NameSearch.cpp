#include "db/NameSearch.h"

#include "db/SchemaText.h"

namespace tavun::db {

QString NameSearch::condition(data::Engine engine, const QString& column)
{
    const QString key = nameKey(engine, column);
    // SQLite's LIKE ignores case by itself (Unicode-aware, see SqliteText.cpp) and is quicker on
    // the column than on its upper-case key.
    const QString matched = engine == data::Engine::Sqlite ? column : key;
    // PostgreSQL would take "\" in the pattern as an escape character; SQLite's LIKE has none.
    const QString noEscape
        = engine == data::Engine::Postgres ? QStringLiteral(" ESCAPE ''") : QString();
    return QStringLiteral("%1 >= ? AND %1 < ? AND %2 LIKE ?%3").arg(key, matched, noEscape);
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
