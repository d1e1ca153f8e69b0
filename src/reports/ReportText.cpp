/*
 * Turns a report's stored text into statements the engine can run. splitStatements scans the text,
 * skipping quoted parts and comments through skipQuotedOrComment. It cuts at ";" unless
 * TriggerBody says the scan is inside a trigger's BEGIN…END. prepareReportText then gives each
 * statement its macros, Oborot and the four dates, and binds one value for each parameter in the
 * order prepareSql reports them.
 */
#include "reports/ReportText.h"

#include "data/Macros.h"
#include "data/SqlLines.h"
#include "datamodule/ProgramValues.h"

#include <QHash>

namespace tavun::reports {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Tracks the words of one statement: a CREATE … TRIGGER keeps its BEGIN … END body (where CASE
// … END nests too) in one piece.
class TriggerBody
{
public:
    void word(const QString& w)
    {
        const QString upper = w.toUpper();
        // TRIGGER counts only among the first four words after CREATE, which covers CREATE TRIGGER
        // and CREATE TEMP or TEMPORARY TRIGGER.
        if (m_words < 4) {
            if (m_words == 0)
                m_create = upper == QLatin1String("CREATE");
            else if (m_create && upper == QLatin1String("TRIGGER"))
                m_trigger = true;
            ++m_words;
        }
        if (!m_trigger)
            return;
        // In "… BEGIN UPDATE t SET a = CASE WHEN x THEN 1 END; END;" the depth goes 1, 2, back to
        // 1 at the first END, so the inner ";" stays, and reaches 0 at the second END.
        if (upper == QLatin1String("BEGIN") || upper == QLatin1String("CASE"))
            ++m_depth;
        else if (upper == QLatin1String("END") && m_depth > 0)
            --m_depth;
    }
    bool inside() const { return m_depth > 0; }

private:
    int m_words = 0;
    bool m_create = false;
    bool m_trigger = false;
    int m_depth = 0;
};

QDate dayBefore(const QDate& day)
{
    return day.addDays(-1);
}

} // namespace

qsizetype skipQuotedOrComment(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
    auto closeAt = [&](QChar close) {
        // A doubled closing character inside ('it''s', "a""b") is part of the text.
        qsizetype j = i + 1;
        while (j < n) {
            if (s.at(j) == close) {
                // For ']' a doubled bracket is not taken as an escape, so "[a]]" ends at the first
                // ']'.
                if (j + 1 < n && s.at(j + 1) == close && close != QLatin1Char(']')) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unclosed quote runs to the end of the text, so no ";" after it splits.
        return n;
    };
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
        return closeAt(c);
    if (c == QLatin1Char('['))
        return closeAt(QLatin1Char(']'));
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        // A line comment ends after its newline, or at the end of the text.
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    // A "$" right after a word character (as in "a$b$") opens no quote.
    if (c == QLatin1Char('$') && (i == 0 || !isWordChar(s.at(i - 1)))) {
        // $tag$ … $tag$; "$1" is a positional parameter, not a quote.
        qsizetype j = i + 1;
        if (j < n && s.at(j).isDigit())
            return i;
        while (j < n && isWordChar(s.at(j)))
            ++j;
        if (j >= n || s.at(j) != QLatin1Char('$'))
            return i;
        // The tag includes both dollars: "$body$" has length 6 and the quote ends 6 past the
        // closing tag's start; "$$" works the same with length 2.
        const QString tag = s.mid(i, j - i + 1);
        const qsizetype end = s.indexOf(tag, j + 1);
        return end < 0 ? n : end + tag.size();
    }
    return i;
}

ReportValues currentReportValues()
{
    const app::ProgramValues& v = app::programValues();
    return {v.UserName, v.DateBeg, v.DateEnd, v.CurDate};
}

QStringList splitStatements(const QString& text)
{
    QStringList statements;
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool hasContent = false;
    TriggerBody trigger;
    auto finish = [&](qsizetype end) {
        if (hasContent)
            statements << text.mid(start, end - start).trimmed();
        // start skips the ";" itself; the trigger state resets so each statement is judged on its
        // own.
        start = end + 1;
        hasContent = false;
        trigger = TriggerBody();
    };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(text, i);
        if (skipped != i) {
            const QChar c = text.at(i);
            // A comment alone makes no statement; a quoted text does.
            if (c != QLatin1Char('-') && c != QLatin1Char('/'))
                hasContent = true;
            i = skipped;
            continue;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char(';') && !trigger.inside()) {
            finish(i);
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && isWordChar(text.at(j)))
                ++j;
            trigger.word(text.mid(i, j - i));
            hasContent = true;
            i = j;
        } else {
            if (!c.isSpace())
                hasContent = true;
            ++i;
        }
    }
    // The last statement needs no closing ";".
    finish(n);
    return statements;
}

QString oborotTableName(const QString& userName)
{
    QString name = QStringLiteral("Obt");
    for (QChar c : userName)
        name += c.isLetterOrNumber() || c == QLatin1Char('_') ? c : QLatin1Char('_');
    return name;
}

QList<ReportStatement> prepareReportText(const QString& text, const ReportValues& values)
{
    // D0 is the day before the work date: a CurDate of 2 March gives 1 March.
    const QHash<QString, QDate> dates {{QStringLiteral("D1"), values.dateBeg},
                                       {QStringLiteral("D2"), values.dateEnd},
                                       {QStringLiteral("D"), values.curDate},
                                       {QStringLiteral("D0"), dayBefore(values.curDate)}};
    QList<ReportStatement> prepared;
    for (const QString& statement : splitStatements(text)) {
        data::MacroList macros;
        // Names match case-sensitively, so "&d1" is not D1 and gets no date.
        macros.syncNames(data::macroNames(statement, Qt::CaseSensitive));
        for (int i = 0; i < macros.count(); ++i) {
            data::Macro& macro = macros.at(i);
            if (macro.name() == QLatin1String("Oborot"))
                macro.setRawText(oborotTableName(values.userName));
            else if (dates.contains(macro.name()))
                macro.setDate(dates.value(macro.name()));
        }
        const data::PreparedSql sql = data::prepareSql(statement, &macros, Qt::CaseSensitive);
        ReportStatement ready {sql.text, {}};
        // Each parameter name in parameterOrder adds one value; a name that is not a date gets a
        // null QVariant.
        for (const QString& name : sql.parameterOrder)
            ready.values << (dates.contains(name) ? QVariant(dates.value(name)) : QVariant());
        prepared << ready;
    }
    return prepared;
}

} // namespace tavun::reports
