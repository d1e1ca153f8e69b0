#pragma once

#include <QString>

namespace tavun::data {

inline bool isSqlWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// A reader of SQL text (one statement, as the system writes them) that steps over quoted texts,
// quoted names and comments.
class SqlScanner
{
public:
    explicit SqlScanner(const QString& sql)
        : s(sql)
    {
    }

    const QString& s;
    qsizetype at = 0;

    bool atEnd() const { return at >= s.size(); }
    void skipBlanks()
    {
        while (!atEnd()) {
            if (s.at(at).isSpace())
                ++at;
            else if (s.mid(at, 2) == QLatin1String("--"))
                at = nextAfter(u'\n', at + 2);
            else if (s.mid(at, 2) == QLatin1String("/*")) {
                const qsizetype end = s.indexOf(QLatin1String("*/"), at + 2);
                at = end < 0 ? s.size() : end + 2;
            } else
                return;
        }
    }
    // Steps over a quoted text or name that starts here (with doubled quotes inside).
    bool skipQuoted()
    {
        const QChar quote = s.at(at);
        if (quote != u'\'' && quote != u'"')
            return false;
        ++at;
        while (!atEnd()) {
            if (s.at(at) == quote) {
                if (at + 1 < s.size() && s.at(at + 1) == quote) {
                    at += 2;
                    continue;
                }
                ++at;
                return true;
            }
            ++at;
        }
        return true;
    }
    QString word()
    {
        const qsizetype start = at;
        while (!atEnd() && isSqlWordChar(s.at(at)))
            ++at;
        return s.mid(start, at - start);
    }
    // One term of a pattern: ?, :NAME, $1, a quoted text, or a (qualified) column name.
    bool skipTerm()
    {
        if (atEnd())
            return false;
        const QChar c = s.at(at);
        if (c == u'?') {
            ++at;
            return true;
        }
        if (c == u'\'')
            return skipQuoted();
        if (c == u':' || c == u'$')
            ++at;
        else if (!isSqlWordChar(c) && c != u'"')
            return false;
        while (!atEnd()) {
            if (!skipQuoted() && word().isEmpty())
                return false;
            if (atEnd() || s.at(at) != u'.')
                break;
            ++at;
        }
        // A function call is more than a term.
        qsizetype after = at;
        while (after < s.size() && s.at(after).isSpace())
            ++after;
        return after >= s.size() || s.at(after) != u'(';
    }

private:
    qsizetype nextAfter(QChar c, qsizetype from) const
    {
        const qsizetype i = s.indexOf(c, from);
        return i < 0 ? s.size() : i + 1;
    }
};

} // namespace tavun::data
