/*
 * Builds the SQL pieces used to write a row only while it is still as it was read. These include a
 * per-column condition comparing the stored value with a read-value placeholder, the split of a
 * writing statement into table, head and condition, the plain-parameter assignments of an UPDATE,
 * and the conflict messages shown to the user.
 */
#include "data/RowAsRead.h"

#include <QRegularExpression>

namespace tavun::data {

// The marker is the placeholder bound to the value as read; when that value was empty, an IS NULL
// test replaces the comparison, since "= NULL" never holds.
QString sameAsRead(const QString& column, FieldType type, bool readEmpty, const QString& marker,
                   Engine engine)
{
    const bool pg = engine == Engine::Postgres;
    if (type == FieldType::DateTime) {
        // SQLite keeps dates as text in more than one form; both sides are read as a day number.
        const QString stored = pg ? QStringLiteral("date_trunc('milliseconds', %1)").arg(column)
                                  : QStringLiteral("julianday(%1)").arg(column);
        if (readEmpty)
            return stored + QStringLiteral(" IS NULL");
        // For example, with column D and marker :Old_D, PostgreSQL gets
        // "date_trunc('milliseconds', D) = CAST(:Old_D AS TIMESTAMP)", and SQLite gets
        // "julianday(D) = julianday(:Old_D)".
        return pg ? stored + QStringLiteral(" = CAST(%1 AS TIMESTAMP)").arg(marker)
                  : stored + QStringLiteral(" = julianday(%1)").arg(marker);
    }
    if (readEmpty)
        return column + QStringLiteral(" IS NULL");
    // SQLite keeps what a column was given; the value is compared as the dataset read it.
    const auto asRead = [&](const char* type) {
        return pg ? column : QStringLiteral("CAST(%1 AS %2)").arg(column, QLatin1String(type));
    };
    switch (type) {
    case FieldType::Float:
        // The tolerance is relative to the stored value: a stored 100 accepts differences up to
        // 1e-10, while a stored 0 needs an exact 0.
        return QStringLiteral("ABS(%1 - %2) <= 1e-12 * ABS(%1)").arg(asRead("REAL"), marker);
    case FieldType::Bool:
        // A flag is read as true for any non-zero value.
        return pg ? QStringLiteral("%1 = %2").arg(column, marker)
                  : QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END) = %2").arg(column, marker);
    case FieldType::Integer:
    case FieldType::Int64:
        return QStringLiteral("%1 = %2").arg(asRead("INTEGER"), marker);
    default:
        // Any other type is compared as text.
        return QStringLiteral("%1 = %2").arg(asRead("TEXT"), marker);
    }
}

// The table comes from a leading UPDATE, DELETE FROM or INSERT INTO. The last whole-word WHERE
// splits the text: the head keeps everything before it, including the space. For example, "DELETE
// FROM T WHERE ID = :Old_ID" gives table T, head "DELETE FROM T " and condition "ID = :Old_ID".
WritingStatement writingStatement(const QString& sql)
{
    WritingStatement parts;
    static const QRegularExpression table(
        QStringLiteral("^\\s*(?:UPDATE|DELETE\\s+FROM|INSERT\\s+INTO)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = table.match(sql); match.hasMatch())
        parts.table = match.captured(1);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype at = -1;
    for (auto it = where.globalMatch(sql); it.hasNext();)
        at = it.next().capturedStart();
    // Without a WHERE, the whole text is the head and the condition stays empty.
    if (at < 0) {
        parts.head = sql;
        return parts;
    }
    parts.head = sql.left(at);
    // The offset of 5 skips the word WHERE itself.
    parts.condition = sql.mid(at + 5).trimmed();
    return parts;
}

// Only the head after the first SET is read, and only "column = :param" forms count. For example,
// "UPDATE T SET A = :A, B = B + 1 WHERE ..." gives [(A, A)].
QList<std::pair<QString, QString>> assignmentsOf(const QString& updateSql)
{
    const WritingStatement parts = writingStatement(updateSql);
    static const QRegularExpression set(QStringLiteral("\\bSET\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto setWord = set.match(parts.head);
    QList<std::pair<QString, QString>> pairs;
    if (!setWord.hasMatch())
        return pairs;
    static const QRegularExpression assignment(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*:([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = assignment.globalMatch(parts.head, setWord.capturedEnd()); it.hasNext();) {
        const auto match = it.next();
        pairs.append({match.captured(1), match.captured(2)});
    }
    return pairs;
}

QString changedByAnotherUser(const QStringList& changedLabels)
{
    QString text = QStringLiteral("Запись изменена другим пользователем");
    if (!changedLabels.isEmpty()) {
        QStringList quoted;
        for (const QString& label : changedLabels)
            quoted << QStringLiteral("«%1»").arg(label);
        // One changed field takes the singular wording; more than one takes the plural.
        text += (changedLabels.size() == 1 ? QStringLiteral(": изменено поле ")
                                           : QStringLiteral(": изменены поля "))
            + quoted.join(QStringLiteral(", "));
    }
    return text + QStringLiteral(". Ваше изменение не сохранено, запись прочитана заново");
}

QString deletedByAnotherUser()
{
    return QStringLiteral(
        "Запись не найдена в базе данных: возможно, ее изменил или удалил другой пользователь");
}

} // namespace tavun::data
