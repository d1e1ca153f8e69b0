/*
 * Builds the SQL that keeps each code once in its scope from one table of entries. Each entry
 * pairs a CodeScope with the name of its unique index, the plain index that index replaces, SQL
 * naming a row's book or parent, and the wording of the warning. codeHolder finds another row
 * holding a code. uniqueCodeIndexStatements turns each entry into a CREATE UNIQUE INDEX, limited
 * to the scope's rows when it has a condition. duplicateCodesWarning lists the rows that would
 * break those indexes. makeCodesUnique builds the indexes only when that list is empty.
 */
#include "db/BookCodes.h"

#include "db/SqlExec.h"

namespace tavun::db {

namespace {

struct ScopeInfo
{
    const CodeScope& scope;
    const char* index;
    const char* replaces; // a plain index of the same columns that the unique one stands for
    const char* scopeName; // SQL over the row R: the name of its book or parent
    const char* scopeWords; // how the warning names the scope
};

// For the vaccination book the unique index has the same name as the plain one it replaces, so the
// second DROP in makeCodesUnique finds nothing left to drop.
const ScopeInfo scopes[] = {
    {coderCodes, "CODER_CODE", nullptr,
     "(SELECT MIN(H.NAME_COD) FROM CODER H WHERE H.SCOD_COD = R.SCOD_COD AND H.PARENT = -1)",
     "справочник «%1»"},
    {vaccinationCodes, "S_INF_BY_PARENT", "S_INF_BY_PARENT",
     "COALESCE((SELECT H.NAME FROM S_INF H WHERE H.INF_ID = R.PARENT), 'нозологии')",
     "справочник прививок, %1"},
};

// Only the start of the condition gets the alias: with "R", coderCodes' "PARENT <> -1" becomes
// "R.PARENT <> -1".
QString rowsOf(const CodeScope& scope, const QString& alias = QString())
{
    if (!scope.rows)
        return QString();
    QString rows = QString::fromUtf8(scope.rows);
    if (!alias.isEmpty())
        rows.prepend(alias + QLatin1Char('.'));
    return rows;
}

QString column(const char* name)
{
    return QLatin1String(name);
}

} // namespace

std::optional<QString> codeHolder(QSqlDatabase& db, const CodeScope& scope,
                                  const QVariant& scopeValue, const QVariant& code,
                                  const QVariant& ownKey)
{
    // With a null code or scope there is nothing to compare, so the code counts as free.
    if (code.isNull() || scopeValue.isNull())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                      .arg(column(scope.nameColumn), column(scope.table),
                           column(scope.scopeColumn), column(scope.codeColumn));
    if (scope.rows)
        sql += QStringLiteral(" AND ") + rowsOf(scope);
    QVariantList values {scopeValue, code};
    // Leaving out the row's own key lets an edited row keep the code it already has.
    if (!ownKey.isNull()) {
        sql += QStringLiteral(" AND %1 <> ?").arg(column(scope.rowKey));
        values << ownKey;
    }
    QSqlQuery holder = execBound(db, sql, values);
    // Only the first holder the query returns is named.
    if (!holder.next())
        return std::nullopt;
    return holder.value(0).toString().trimmed();
}

QStringList uniqueCodeIndexStatements()
{
    QStringList out;
    for (const ScopeInfo& info : scopes) {
        // For coderCodes this gives "CREATE UNIQUE INDEX CODER_CODE ON CODER (SCOD_COD, COD_COD)
        // WHERE PARENT <> -1", so the header rows may all share code 0.
        QString statement = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3, %4)")
                                .arg(column(info.index), column(info.scope.table),
                                     column(info.scope.scopeColumn),
                                     column(info.scope.codeColumn));
        if (info.scope.rows)
            statement += QStringLiteral(" WHERE ") + rowsOf(info.scope);
        out << statement;
    }
    return out;
}

QString duplicateCodesWarning(QSqlDatabase& db)
{
    QStringList lines;
    for (const ScopeInfo& info : scopes) {
        const CodeScope& s = info.scope;
        // The inner query groups the counted rows by scope and code and keeps each group of more
        // than one row. Joining back to R lists every row of those groups, ordered by scope, code
        // and key. The optional WHERE parts end with a space so that GROUP BY and ORDER BY stay
        // apart.
        QSqlQuery rows = execBound(
            db,
            QStringLiteral("SELECT %6, R.%2, R.%3 FROM %4 R JOIN (SELECT %1, %2 FROM %4 %7"
                           "GROUP BY %1, %2 HAVING COUNT(*) > 1) D ON D.%1 = R.%1 AND D.%2 = "
                           "R.%2 %8ORDER BY R.%1, R.%2, R.%5")
                .arg(column(s.scopeColumn), column(s.codeColumn), column(s.nameColumn),
                     column(s.table), column(s.rowKey), QString::fromUtf8(info.scopeName),
                     s.rows ? QStringLiteral("WHERE %1 ").arg(rowsOf(s)) : QString(),
                     s.rows ? QStringLiteral("WHERE %1 ").arg(rowsOf(s, QStringLiteral("R")))
                            : QString()));
        while (rows.next()) {
            // The scope words are filled with the name from scopeName first, then the code and the
            // row's name follow, as in "справочник «…», код 5: «…»".
            lines << QStringLiteral("%1, код %2: «%3»")
                         .arg(QString::fromUtf8(info.scopeWords).arg(rows.value(0).toString().trimmed()),
                              rows.value(1).toString(), rows.value(2).toString().trimmed());
        }
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("В справочниках один код указан у нескольких записей. Исправьте коды "
                          "этих записей, чтобы каждый код встречался один раз:\n")
        + lines.join(QLatin1Char('\n'));
}

QString makeCodesUnique(QSqlDatabase& db, data::Engine)
{
    const QString warning = duplicateCodesWarning(db);
    // Checking first means no index is dropped while a duplicate would make CREATE UNIQUE INDEX
    // fail.
    if (!warning.isEmpty())
        return warning;
    // The old indexes go before the new ones are made, since a unique index cannot take a name
    // that is still in use.
    for (const ScopeInfo& info : scopes) {
        execSql(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(column(info.index)));
        if (info.replaces)
            execSql(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(column(info.replaces)));
    }
    for (const QString& statement : uniqueCodeIndexStatements())
        execSql(db, statement);
    return QString();
}

} // namespace tavun::db
