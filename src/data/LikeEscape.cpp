/*
 * Walks the statement with SqlScanner, skipping blanks and quoted text. After each LIKE or ILIKE
 * word it reads the pattern's terms joined by "||". Where no ESCAPE follows, it copies the text up
 * to the pattern's end and adds ESCAPE ''.
 */
#include "data/LikeEscape.h"

#include "data/SqlScanner.h"

namespace tavun::data {

QString withoutLikeEscape(const QString& sql)
{
    // Without "like" anywhere, the statement is returned unchanged.
    if (!sql.contains(QLatin1String("like"), Qt::CaseInsensitive))
        return sql;
    QString out;
    SqlScanner scan(sql);
    qsizetype copied = 0;
    while (!scan.atEnd()) {
        const qsizetype before = scan.at;
        scan.skipBlanks();
        if (scan.atEnd())
            break;
        if (scan.skipQuoted())
            continue;
        const QString word = scan.word();
        if (word.isEmpty()) {
            // Steps past a character that starts neither a word nor quoted text, so the loop
            // always moves on.
            if (scan.at == before)
                ++scan.at;
            continue;
        }
        if (word.compare(QLatin1String("like"), Qt::CaseInsensitive) != 0
            && word.compare(QLatin1String("ilike"), Qt::CaseInsensitive) != 0)
            continue;
        // The pattern: terms joined by ||.
        qsizetype end = -1;
        for (;;) {
            scan.skipBlanks();
            if (!scan.skipTerm())
                break;
            end = scan.at;
            scan.skipBlanks();
            if (scan.s.mid(scan.at, 2) != QLatin1String("||"))
                break;
            scan.at += 2;
            end = -1;
        }
        // When no term was read after the last "||", or none at all, this LIKE is left as it
        // stands.
        if (end < 0)
            continue;
        scan.at = end;
        // A second scanner looks ahead, so the main scanner stays at the pattern's end.
        SqlScanner look(sql);
        look.at = end;
        look.skipBlanks();
        if (look.word().compare(QLatin1String("escape"), Qt::CaseInsensitive) == 0)
            continue;
        out += QStringView(sql).mid(copied, end - copied);
        out += QLatin1String(" ESCAPE ''");
        copied = end;
    }
    // Nothing was inserted, so the original string is returned.
    if (copied == 0)
        return sql;
    out += QStringView(sql).mid(copied);
    return out;
}

} // namespace tavun::data
