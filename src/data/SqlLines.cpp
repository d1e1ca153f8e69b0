/*
 * Keeps a statement's text as a list of lines that report each change, and scans SQL text for
 * ":NAME" parameters and "&NAME" macros while stepping over quotes and comments. Every change goes
 * through changed(), which records whether the whole text was replaced and calls onChanged.
 * syncParamsAndMacros reads that flag to decide whether values survive. One scanner, scanNames,
 * drives name listing, macro expansion and preparation, where macros are expanded first and
 * parameters then become positional "?" marks.
 */
#include "data/SqlLines.h"

#include "data/Errors.h"
#include "data/Macros.h"
#include "data/Params.h"

namespace tavun::data {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Walks a statement's text and reports each ":NAME" and "&NAME" outside quotes and comments.
// The visitor gets the marker, the name and the span [start, end) the reference takes.
template<typename Visitor> void scanNames(const QString& sql, Visitor visit)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // A quote runs to the next same quote character. A doubled quote ends one quoted run and
        // starts another, so the text inside is skipped either way. An unclosed quote moves i past
        // the end and stops the walk.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j) != c)
                ++j;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // The line comment stops at the line break, which the next pass steps over as an
            // ordinary character.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            // Both colons are skipped together, so in "x::int" the "int" is never read as a
            // parameter.
            i += 2;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('&')) && i + 1 < n
                   && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            visit(c, sql.mid(i + 1, j - i - 1), i, j);
            i = j;
        } else {
            ++i;
        }
    }
}

QStringList namesWithMarker(const QString& sql, QChar marker, Qt::CaseSensitivity cs)
{
    QStringList names;
    scanNames(sql, [&](QChar m, const QString& name, qsizetype, qsizetype) {
        if (m != marker)
            return;
        // Duplicates are found by a linear search under the given case rule: ":a :B :A" gives
        // ["a", "B"] case-insensitively and all three names case-sensitively.
        for (const QString& known : std::as_const(names))
            if (known.compare(name, cs) == 0)
                return;
        names << name;
    });
    return names;
}

} // namespace

const QString& SqlLines::line(int number) const
{
    // The setters that take a number call this first, so an out-of-range number throws before the
    // list is touched.
    if (number < 0 || number >= count())
        throw DataError(QStringLiteral("Нет строки запроса с номером %1").arg(number));
    return m_lines.at(number);
}

void SqlLines::setLine(int number, const QString& text)
{
    line(number);
    m_lines[number] = text;
    changed();
}

void SqlLines::deleteLine(int number)
{
    line(number);
    m_lines.removeAt(number);
    changed();
}

void SqlLines::append(const QString& text)
{
    m_lines.append(text);
    changed();
}

void SqlLines::clear()
{
    m_lines.clear();
    changed(true);
}

void SqlLines::setLines(const QStringList& lines)
{
    m_lines = lines;
    changed(true);
}

void SqlLines::setText(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Only "\r\n" is unified. An empty text becomes no lines rather than one empty line, and "a\n"
    // becomes ["a", ""].
    setLines(unified.isEmpty() ? QStringList() : unified.split(QLatin1Char('\n')));
}

void SqlLines::changed(bool replaced)
{
    // m_replaced is overwritten on every change, so a single-line edit after setText makes
    // lastChangeReplacedText false again. onChanged may be unset.
    m_replaced = replaced;
    if (onChanged)
        onChanged();
}

QStringList parameterNames(const QString& sql, Qt::CaseSensitivity cs)
{
    return namesWithMarker(sql, QLatin1Char(':'), cs);
}

QStringList macroNames(const QString& sql, Qt::CaseSensitivity cs)
{
    return namesWithMarker(sql, QLatin1Char('&'), cs);
}

void syncParamsAndMacros(const SqlLines& sql, ParamList& params, MacroList& macros)
{
    const QString text = sql.text();
    // Clearing comes before syncNames, so after a whole new text no old value survives for a name
    // that reappears.
    if (sql.lastChangeReplacedText()) {
        params.clear();
        macros = MacroList();
    }
    params.syncNames(parameterNames(text));
    macros.syncNames(macroNames(text));
}

QString expandMacros(const QString& sql, const MacroList& macros, Qt::CaseSensitivity cs)
{
    QString expanded;
    qsizetype copied = 0;
    scanNames(sql, [&](QChar marker, const QString& name, qsizetype start, qsizetype end) {
        if (marker != QLatin1Char('&'))
            return;
        const Macro* macro = macros.find(name, cs);
        // A macro not in the list stays in the text as written.
        if (!macro)
            return;
        expanded += QStringView(sql).mid(copied, start - copied);
        // The macro's text goes in as it is and is not scanned again, so a "&NAME" inside it stays
        // unexpanded.
        expanded += macro->text();
        copied = end;
    });
    // The tail after the last replaced macro, or the whole text when none was replaced.
    expanded += QStringView(sql).mid(copied);
    return expanded;
}

PreparedSql prepareSql(const QString& sql, const MacroList* macros, Qt::CaseSensitivity cs)
{
    // Without a macro list the text is used unexpanded, and any "&NAME" reaches the engine as
    // written.
    const QString expanded = macros ? expandMacros(sql, *macros, cs) : sql;
    qsizetype copied = 0;
    PreparedSql prepared;
    // The scan runs over the expanded text, so a ":NAME" brought in by a macro also becomes a "?".
    scanNames(expanded, [&](QChar marker, const QString& name, qsizetype start, qsizetype end) {
        if (marker != QLatin1Char(':'))
            return;
        prepared.text += QStringView(expanded).mid(copied, start - copied);
        prepared.text += QLatin1Char('?');
        // Every occurrence is listed, repeats included: ":a + :a" gives "? + ?" with the order
        // ["a", "a"].
        prepared.parameterOrder << name;
        copied = end;
    });
    prepared.text += QStringView(expanded).mid(copied);
    return prepared;
}

} // namespace tavun::data
