#include "reports/ReportGuard.h"

#include "reports/ReportText.h"

#include <QList>

namespace tavun::reports {

namespace {

struct Token
{
    enum Kind { Word, QuotedName, Text, Mark };
    Kind kind;
    QString text; // a word in upper case; a quoted name as it stands inside its quotes
    QString name; // a word or quoted name as written
};

bool isIdentifierChar(QChar c)
{
    // '$' counts as part of a word, so "a$b" stays one word.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The statement as words, quoted names, quoted texts and single marks; comments dropped.
QList<Token> tokens(const QString& s)
{
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        // skipped is the index after a quoted span or comment that starts at i, or i itself when
        // none starts there.
        const qsizetype skipped = skipQuotedOrComment(s, i);
        if (skipped != i) {
            if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
                // The opening and closing characters are dropped, and doubled quotes inside "…" or
                // `…` collapse, so "a""b" gives a"b. Bracketed names keep their content as it is.
                QString inner = s.mid(i + 1, skipped - i - 2);
                if (c != QLatin1Char('['))
                    inner.replace(QString(2, c), QString(c));
                out.append({Token::QuotedName, inner, inner});
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('$')) {
                // Texts quoted with ' or $ leave a token with no content, so words inside them are
                // never read as keywords. Comments leave no token at all.
                out.append({Token::Text, QString(), QString()});
            }
            i = skipped;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && isIdentifierChar(s.at(j)))
                ++j;
            const QString word = s.mid(i, j - i);
            // The upper-case text serves keyword comparisons, while name keeps the spelling for
            // table names.
            out.append({Token::Word, word.toUpper(), word});
            i = j;
        } else {
            if (!c.isSpace())
                out.append({Token::Mark, QString(c), QString()});
            ++i;
        }
    }
    return out;
}

class Reader
{
public:
    // Only a reference to the tokens is kept, so the list must outlive the Reader; forbiddenAction
    // keeps it alive for the call.
    Reader(const QList<Token>& tokens, QString ownTable)
        : m_tokens(tokens)
        , m_own(std::move(ownTable))
    {}

    QString check()
    {
        if (m_tokens.isEmpty())
            return {};
        const QString first = wordAt(0);
        // A leading "(" covers parenthesised queries.
        if (first == QLatin1String("SELECT") || first == QLatin1String("WITH")
            || first == QLatin1String("VALUES") || markAt(0) == QLatin1String("("))
            return embeddedWrites();
        if (first == QLatin1String("INSERT") || first == QLatin1String("REPLACE")
            || first == QLatin1String("UPDATE") || first == QLatin1String("DELETE")
            || first == QLatin1String("TRUNCATE"))
            return embeddedWrites();
        if (first == QLatin1String("CREATE"))
            return create();
        if (first == QLatin1String("DROP"))
            return drop();
        if (first == QLatin1String("PRAGMA"))
            return pragma();
        static const QStringList transaction {"BEGIN", "START", "COMMIT", "END", "ROLLBACK",
                                              "SAVEPOINT", "RELEASE", "ABORT", "PREPARE"};
        if (transaction.contains(first))
            return QStringLiteral("управляет транзакцией (%1)").arg(first);
        if (first == QLatin1String("SET") || first == QLatin1String("RESET")
            || first == QLatin1String("DISCARD"))
            return QStringLiteral("меняет настройки соединения (%1)").arg(first);
        if (first == QLatin1String("ATTACH") || first == QLatin1String("DETACH"))
            return QStringLiteral("подключает или отключает файл базы данных (%1)").arg(first);
        // Only ALTER reaches namesRole here, because CREATE and DROP have already returned above.
        if (first == QLatin1String("GRANT") || first == QLatin1String("REVOKE") || namesRole(1))
            return QStringLiteral("меняет права или роли (%1)").arg(first);
        if (first == QLatin1String("ALTER")) {
            // The name at index 2 is taken whatever the second word is, e.g. "ALTER TABLE s.t"
            // gives "t". Any ALTER is refused.
            const QString table = nameAfter(2);
            return table.isEmpty() ? QStringLiteral("меняет устройство базы данных (ALTER)")
                                   : QStringLiteral("меняет таблицу %1").arg(table);
        }
        // Reached when the first token is not a word, such as a quoted name or a mark other than
        // "(".
        if (first.isEmpty())
            return QStringLiteral("не является запросом");
        return QStringLiteral("не является чтением или заполнением своей таблицы (%1)").arg(first);
    }

private:
    QString wordAt(qsizetype i) const
    {
        // An index out of range or a token that is not a word gives an empty string, so callers
        // may probe i - 1 or past the end.
        return i >= 0 && i < m_tokens.size() && m_tokens[i].kind == Token::Word
            ? m_tokens[i].text
            : QString();
    }
    QString markAt(qsizetype i) const
    {
        return i >= 0 && i < m_tokens.size() && m_tokens[i].kind == Token::Mark
            ? m_tokens[i].text
            : QString();
    }
    bool isName(qsizetype i) const
    {
        return i < m_tokens.size()
            && (m_tokens[i].kind == Token::Word || m_tokens[i].kind == Token::QuotedName);
    }
    // The table a possibly qualified name starting at i names (schema.table gives table), and
    // the index after it; empty when no name stands there.
    QString nameAt(qsizetype& i) const
    {
        if (!isName(i))
            return {};
        QString name = m_tokens[i].name;
        ++i;
        // Example: main.dbo.t gives "t", with i left after t.
        while (markAt(i) == QLatin1String(".") && isName(i + 1)) {
            name = m_tokens[i + 1].name;
            i += 2;
        }
        return name;
    }
    // Works on a copy of the index, so a caller's position is not moved.
    QString nameAfter(qsizetype i) const { return nameAt(i); }
    bool isOwn(const QString& name) const
    {
        // Compared without regard to case, so "Own" and "OWN" both match own.
        return name.compare(m_own, Qt::CaseInsensitive) == 0;
    }
    // Skips words of the list from i on.
    qsizetype skipWords(qsizetype i, const QStringList& words) const
    {
        while (words.contains(wordAt(i)))
            ++i;
        return i;
    }
    bool namesRole(qsizetype i) const
    {
        const QString first = wordAt(0);
        if (first != QLatin1String("CREATE") && first != QLatin1String("ALTER")
            && first != QLatin1String("DROP"))
            return false;
        const QString what = wordAt(i);
        return what == QLatin1String("ROLE") || what == QLatin1String("USER")
            || what == QLatin1String("GROUP") || (what == QLatin1String("DEFAULT")
                                                  && wordAt(i + 1) == QLatin1String("PRIVILEGES"));
    }

    // Every write a statement holds, wherever it stands (a CTE, an upsert), names the user's
    // table: INSERT INTO t, REPLACE INTO t, UPDATE t, DELETE FROM t, TRUNCATE t, MERGE INTO t
    // and SELECT … INTO t. A statement that changes the connection's settings is refused too.
    QString embeddedWrites() const
    {
        // Every token is visited wherever it stands, so a write inside a CTE or subquery is found
        // as well.
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i].kind != Token::Word && m_tokens[i].kind != Token::QuotedName)
                continue;
            const QString& w = m_tokens[i].text;
            // Quoted names are checked too, so "set_config"(…) is caught. The comparison ignores
            // case because quoted text is not upper-cased.
            if (w.compare(QLatin1String("SET_CONFIG"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("меняет настройки соединения (set_config)");
            if (m_tokens[i].kind != Token::Word)
                continue;
            QString target;
            bool writes = false;
            if (w == QLatin1String("INSERT") || w == QLatin1String("REPLACE")
                || w == QLatin1String("MERGE")) {
                // This passes over forms such as INSERT OR REPLACE INTO t and REPLACE INTO t
                // before the required INTO.
                qsizetype j = skipWords(i + 1, {"OR", "ROLLBACK", "ABORT", "REPLACE", "FAIL",
                                                "IGNORE"});
                if (wordAt(j) != QLatin1String("INTO"))
                    continue; // REPLACE(...) the function, OR REPLACE of an upsert
                ++j;
                target = nameAt(j);
                writes = true;
            } else if (w == QLatin1String("UPDATE")) {
                // At i = 0 wordAt gives an empty string, so a leading UPDATE is always read as a
                // write.
                const QString before = wordAt(i - 1);
                // FOR UPDATE locks rows, DO UPDATE SET writes the upsert's own table, ON UPDATE is a
                // foreign key's rule.
                if (before == QLatin1String("FOR") || before == QLatin1String("DO")
                    || before == QLatin1String("ON"))
                    continue;
                // This passes over UPDATE OR IGNORE t and UPDATE ONLY t.
                qsizetype j = skipWords(i + 1, {"OR", "ROLLBACK", "ABORT", "REPLACE", "FAIL",
                                                "IGNORE", "ONLY"});
                target = nameAt(j);
                writes = true;
            } else if (w == QLatin1String("DELETE")) {
                if (wordAt(i - 1) == QLatin1String("ON"))
                    continue; // ON DELETE of a foreign key
                qsizetype j = i + 1;
                if (wordAt(j) != QLatin1String("FROM"))
                    continue;
                j = skipWords(j + 1, {"ONLY"});
                target = nameAt(j);
                writes = true;
            } else if (w == QLatin1String("TRUNCATE")) {
                // This passes over TRUNCATE TABLE ONLY t.
                qsizetype j = skipWords(i + 1, {"TABLE", "ONLY"});
                target = nameAt(j);
                writes = true;
            } else if (w == QLatin1String("INTO") && selectsInto(i)) {
                // This passes over SELECT … INTO TEMP TABLE t.
                qsizetype j = skipWords(i + 1, {"TEMP", "TEMPORARY", "UNLOGGED", "TABLE"});
                target = nameAt(j);
                // Selecting into the own table is allowed, and the scan continues.
                if (!isOwn(target))
                    return QStringLiteral("создает таблицу %1").arg(target);
                continue;
            }
            // Example: INSERT INTO other … gives "пишет в таблицу other", while INSERT INTO the
            // own table continues the scan.
            if (writes && !isOwn(target))
                return QStringLiteral("пишет в таблицу %1").arg(target);
        }
        return {};
    }
    // INTO after SELECT (SELECT … INTO t FROM …), not the INTO of an INSERT or MERGE.
    bool selectsInto(qsizetype i) const
    {
        // Walks back to the nearest deciding word. In "INSERT INTO t SELECT …" the INTO meets
        // INSERT and gives false; in "SELECT a INTO t" it meets SELECT and gives true.
        for (qsizetype j = i - 1; j >= 0; --j) {
            const QString w = wordAt(j);
            if (w == QLatin1String("SELECT"))
                return true;
            if (w == QLatin1String("INSERT") || w == QLatin1String("REPLACE")
                || w == QLatin1String("MERGE") || w == QLatin1String("OR"))
                return false;
        }
        return false;
    }

    QString create() const
    {
        if (namesRole(1))
            return QStringLiteral("меняет права или роли (CREATE %1)").arg(wordAt(1));
        // Qualifiers such as CREATE TEMP TABLE or CREATE UNIQUE INDEX are skipped to reach the
        // kind of object.
        qsizetype i = skipWords(1, {"TEMP", "TEMPORARY", "UNLOGGED", "GLOBAL", "LOCAL", "UNIQUE"});
        const QString what = wordAt(i);
        if (what == QLatin1String("TABLE")) {
            i = skipWords(i + 1, {"IF", "NOT", "EXISTS"});
            const QString table = nameAt(i);
            if (!isOwn(table))
                return QStringLiteral("создает таблицу %1").arg(table);
            // Creating the own table is still scanned, so CREATE TABLE own AS … with a write
            // inside it is caught.
            return embeddedWrites();
        }
        if (what == QLatin1String("INDEX")) {
            // The scan moves to the word after ON, which names the indexed table.
            while (i < m_tokens.size() && wordAt(i) != QLatin1String("ON"))
                ++i;
            ++i;
            const QString table = nameAt(i);
            if (!isOwn(table))
                return QStringLiteral("создает индекс таблицы %1").arg(table);
            return {};
        }
        // Anything else created, such as a view or trigger, is refused under its own word.
        return QStringLiteral("меняет устройство базы данных (CREATE %1)").arg(what);
    }

    QString drop() const
    {
        if (namesRole(1))
            return QStringLiteral("меняет права или роли (DROP %1)").arg(wordAt(1));
        if (wordAt(1) != QLatin1String("TABLE"))
            return QStringLiteral("меняет устройство базы данных (DROP %1)").arg(wordAt(1));
        qsizetype i = skipWords(2, {"IF", "EXISTS"});
        // Every table of a list such as DROP TABLE a, b must be the own table; the loop steps over
        // each comma.
        for (;;) {
            const QString table = nameAt(i);
            if (!isOwn(table))
                return QStringLiteral("удаляет таблицу %1").arg(table);
            if (markAt(i) != QLatin1String(","))
                break;
            ++i;
        }
        return {};
    }

    // A PRAGMA that only reads (no "= value"); the SQLite guard checks its argument.
    QString pragma() const
    {
        for (const Token& t : m_tokens)
            if (t.kind == Token::Mark && t.text == QLatin1String("="))
                return QStringLiteral("меняет настройки базы данных (PRAGMA)");
        return {};
    }

    const QList<Token>& m_tokens;
    QString m_own;
};

QString statementStart(const QString& statement)
{
    // simplified() collapses line breaks and runs of blanks into single spaces.
    const QString plain = statement.simplified();
    const int limit = 60;
    // A longer text keeps 59 characters plus an ellipsis, so the result never exceeds 60.
    return plain.size() <= limit ? plain : plain.left(limit - 1) + QChar(0x2026);
}

} // namespace

// An empty result means the statement is allowed.
QString forbiddenAction(const QString& statement, const QString& ownTable)
{
    const QList<Token> all = tokens(statement);
    return Reader(all, ownTable).check();
}

QString refusalMessage(int number, const QString& statement, const QString& action,
                       const QString& ownTable)
{
    // The message names the statement's number, its shortened start, the action phrase and the own
    // table.
    return QStringLiteral("Оператор %1 запроса отчета «%2» не разрешен: он %3. Запрос отчета "
                          "может читать любые таблицы, а создавать, заполнять и удалять только "
                          "свою таблицу %4; ни один его оператор не выполнен")
        .arg(number)
        .arg(statementStart(statement), action, ownTable);
}

} // namespace tavun::reports
