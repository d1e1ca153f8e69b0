/*
 * Rewrites the last ORDER BY outside parentheses of a SELECT so that each of its terms follows the
 * engine's ordering rules. topLevelTokens finds the words, commas and semicolons at depth zero.
 * orderedText locates ORDER BY among them, cuts the ordering into terms at commas up to a word
 * that ends it, and has orderedTerm rewrite each term. withRowOrder keeps the last result for each
 * thread.
 */
#include "data/RowOrder.h"

#include "data/RussianOrder.h"
#include "data/SqlScanner.h"

#include <QList>

namespace tavun::data {

namespace {

// A word or a comma outside parentheses, quotes and comments.
struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString word; // empty for a comma
    bool is(const char* keyword) const
    {
        return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
};

// Parentheses only change the depth, so words and commas inside a subquery or a function call
// never become tokens; a quoted span is skipped whole, and other punctuation is passed over
// without a token.
QList<Token> topLevelTokens(const QString& sql)
{
    QList<Token> tokens;
    SqlScanner scan(sql);
    int depth = 0;
    while (true) {
        scan.skipBlanks();
        if (scan.atEnd())
            break;
        const qsizetype start = scan.at;
        if (scan.skipQuoted())
            continue;
        const QChar c = sql.at(start);
        if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            ++scan.at;
            continue;
        }
        const QString word = scan.word();
        if (word.isEmpty()) {
            ++scan.at;
            if (depth == 0 && (c == u',' || c == u';'))
                tokens.append({start, scan.at, c == u';' ? QStringLiteral(";") : QString()});
            continue;
        }
        if (depth == 0)
            tokens.append({start, scan.at, word});
    }
    return tokens;
}

// A top-level word that closes the ordering; without one the ordering runs to the end of the text.
bool endsOrdering(const Token& t)
{
    return t.is("LIMIT") || t.is("OFFSET") || t.is("FETCH") || t.is("FOR") || t.word == u';';
}

// A term that SQLite reads as one operand: a name, a qualified name or a number.
bool isSingleOperand(QStringView expression)
{
    for (const QChar c : expression)
        if (!isSqlWordChar(c) && c != u'.' && c != u'"')
            return false;
    return true;
}

// Where the text of [start, end) ends when the blanks and comments after it are left out.
qsizetype contentEnd(const QString& sql, qsizetype start, qsizetype end)
{
    // Each blank run, quoted span, word or single character is stepped over, and last stays at the
    // end of the latest one that began before end, so a comment before LIMIT goes to the tail
    // rather than the term.
    SqlScanner scan(sql);
    scan.at = start;
    qsizetype last = start;
    while (true) {
        scan.skipBlanks();
        if (scan.at >= end)
            break;
        if (!scan.skipQuoted() && scan.word().isEmpty())
            ++scan.at;
        last = scan.at;
    }
    return std::min(last, end);
}

// The term [start, end) of an ORDER BY with its tokens, as the engine should run it.
QString orderedTerm(const QString& sql, qsizetype start, qsizetype end, const QList<Token>& words,
                    Engine engine)
{
    // Only the term's own words are looked at: in "name DESC" the DESC marks where the expression
    // ends, so on SQLite the term becomes "name COLLATE " with the collation name followed by "
    // DESC", and on PostgreSQL "name DESC NULLS LAST".
    bool collated = false;
    bool nullsPlaced = false;
    bool descending = false;
    qsizetype expressionEnd = end;
    for (const Token& t : words) {
        if (t.is("COLLATE"))
            collated = true;
        if (t.is("NULLS")) {
            nullsPlaced = true;
            expressionEnd = std::min(expressionEnd, t.start);
        }
        if (t.is("ASC") || t.is("DESC")) {
            descending = t.is("DESC");
            expressionEnd = std::min(expressionEnd, t.start);
        }
    }
    const QString term = sql.mid(start, end - start).trimmed();
    if (engine == Engine::Postgres) {
        if (nullsPlaced)
            return term;
        return term + (descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }
    if (collated)
        return term;
    const QString expression = sql.mid(start, expressionEnd - start).trimmed();
    const QString rest = sql.mid(expressionEnd, end - expressionEnd).trimmed();
    // An expression such as "a || b" is put in parentheses so that the collation applies to the
    // whole of it rather than to its last operand.
    QString out = isSingleOperand(expression) ? expression : u'(' + expression + u')';
    out += QStringLiteral(" COLLATE ") + QLatin1String(russianCollation);
    if (!rest.isEmpty())
        out += u' ' + rest;
    return out;
}

} // namespace

namespace {

QString orderedText(const QString& sql, Engine engine)
{
    if (!sql.contains(QLatin1String("order"), Qt::CaseInsensitive))
        return sql;
    const QList<Token> tokens = topLevelTokens(sql);
    qsizetype by = -1;
    // Searched from the end, so that of several top-level ORDER BY clauses the last one is taken.
    for (qsizetype i = tokens.size() - 2; i >= 0; --i) {
        if (tokens.at(i).is("ORDER") && tokens.at(i + 1).is("BY")) {
            by = i + 1;
            break;
        }
    }
    if (by < 0)
        return sql;

    // The terms: spans between top-level commas up to the end of the ordering.
    QString out = sql.left(tokens.at(by).end) + u' ';
    qsizetype termStart = tokens.at(by).end;
    QList<Token> termWords;
    QStringList terms;
    qsizetype orderingEnd = sql.size();
    // The index one past the last token stands for the end of the text and closes the final term
    // there.
    for (qsizetype i = by + 1; i <= tokens.size(); ++i) {
        const bool last = i == tokens.size() || endsOrdering(tokens.at(i));
        if (last || tokens.at(i).word.isEmpty()) {
            const qsizetype termEnd
                = contentEnd(sql, termStart, i == tokens.size() ? sql.size() : tokens.at(i).start);
            terms << orderedTerm(sql, termStart, termEnd, termWords, engine);
            if (last) {
                orderingEnd = termEnd;
                break;
            }
            termStart = tokens.at(i).end;
            termWords.clear();
            continue;
        }
        termWords << tokens.at(i);
    }
    out += terms.join(QStringLiteral(", "));
    const QString tail = sql.mid(orderingEnd);
    if (!tail.isEmpty())
        out += (tail.front().isSpace() ? QString() : QStringLiteral(" ")) + tail;
    return out;
}

} // namespace

QString withRowOrder(const QString& sql, Engine engine)
{
    // A dataset opens the same text again and again (a search run anew): its ordering is made
    // once.
    thread_local QString lastSql;
    thread_local Engine lastEngine = Engine::Sqlite;
    thread_local QString lastOrdered;
    // The null check makes the first call compute even when the text given is itself null and so
    // equals the initial lastSql.
    if (engine != lastEngine || sql != lastSql || lastSql.isNull()) {
        lastOrdered = orderedText(sql, engine);
        lastSql = sql;
        lastEngine = engine;
    }
    return lastOrdered;
}

} // namespace tavun::data
