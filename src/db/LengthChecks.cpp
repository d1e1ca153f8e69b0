/*
 * Enforces declared text lengths on SQLite tables through triggers. For each CHAR(n) or VARCHAR(n)
 * column, it adds checks to BEFORE INSERT and BEFORE UPDATE triggers that abort with a message
 * built from the column and its limit. The triggers are dropped and made again on every call, so
 * running it again replaces them.
 */
#include "db/LengthChecks.h"

#include "db/SqlExec.h"

#include "data/Field.h"

#include <QRegularExpression>

namespace tavun::db {

namespace {

// Makes an SQL string literal by doubling each single quote, so it's becomes 'it''s'.
QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
}

} // namespace

void addLengthChecks(QSqlDatabase& db, const QString& table)
{
    // Matches declared types such as "varchar(40)" or " CHAR (8)" and captures the number; other
    // types get no check.
    static const QRegularExpression sized(QStringLiteral("^\\s*(?:VAR)?CHAR\\s*\\((\\d+)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList onInsert;
    QStringList onUpdate;
    QSqlQuery columns
        = execBound(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    while (columns.next()) {
        const QString column = columns.value(0).toString();
        const QRegularExpressionMatch size = sized.match(columns.value(1).toString());
        if (!size.hasMatch())
            continue;
        // For VARCHAR(40), the trigger aborts when length(NEW."column") > 40.
        const QString refusal
            = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE length(NEW.\"%2\") > %3")
                  .arg(quoted(data::overLongTextMessage(column, size.captured(1).toInt())), column,
                       size.captured(1));
        onInsert << refusal + QStringLiteral(";");
        // The update check fires only when the value changed, so a row already holding an overlong
        // value can still have its other columns updated.
        onUpdate << refusal + QStringLiteral(" AND NEW.\"%1\" IS NOT OLD.\"%1\";").arg(column);
    }
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString trigger
            = QStringLiteral("\"%1_LENGTHS_%2\"").arg(table, QLatin1String(event));
        execSql(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
        const QStringList& checks = qstrcmp(event, "INSERT") == 0 ? onInsert : onUpdate;
        // A table with no sized columns ends up with no length triggers, since any old ones were
        // dropped just above.
        if (checks.isEmpty())
            continue;
        execSql(db,
                QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" BEGIN %4 END")
                    .arg(trigger, QLatin1String(event), table, checks.join(u' ')));
    }
}

// Does nothing on engines other than SQLite and always returns an empty string.
QString addLengthChecksToAllTables(QSqlDatabase& db, data::Engine engine)
{
    if (engine != data::Engine::Sqlite)
        return {};
    QSqlQuery tables = execBound(db,
                                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'table' AND name NOT LIKE 'sqlite_%'"));
    // Table names are collected before any trigger is made, so sqlite_master is not changed while
    // it is being read.
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& table : names)
        addLengthChecks(db, table);
    return {};
}

} // namespace tavun::db
