#pragma once

// The text of a statement held as lines numbered from 0, which windows replace, delete and append
// by number. Also the scanning of a text for its ":PARAM" and "&MACRO" names and its expansion
// into the text the engine runs.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tavun::data {

class MacroList;
class ParamList;

class SqlLines
{
public:
    int count() const { return int(m_lines.size()); }
    // Throws DataError when the number is out of range.
    const QString& line(int number) const;
    // Replaces a line; an empty text leaves an empty line.
    void setLine(int number, const QString& text);
    void deleteLine(int number);
    void append(const QString& text);
    void clear();
    void setLines(const QStringList& lines);
    // Splits a text at its line breaks.
    void setText(const QString& text);
    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    // Called after every change (the owner re-reads the names of parameters and macros).
    std::function<void()> onChanged;
    // True when the last change replaced the whole text (setLines, setText, clear): the owner
    // then starts its parameters and macros without values; a change of single lines keeps
    // the values of the names that stay.
    bool lastChangeReplacedText() const { return m_replaced; }

private:
    void changed(bool replaced = false);
    QStringList m_lines;
    bool m_replaced = false;
};

// The names in a text, in order of first appearance, each once. Quoted texts, quoted names and
// comments are skipped; "::" (a PostgreSQL cast) is no parameter. Datasets match names without
// regard to case; with Qt::CaseSensitive "D1" and "d1" are two names (the stored report texts
// name their values exactly).
QStringList parameterNames(const QString& sql, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
QStringList macroNames(const QString& sql, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// Brings a statement's parameters and macros in step with its text after a change: a whole new
// text starts with no values; a change of single lines keeps the values of the names that stay.
void syncParamsAndMacros(const SqlLines& sql, ParamList& params, MacroList& macros);

// A statement ready for the engine: macros replaced, every ":NAME" turned into "?" and the value
// of each occurrence listed in order.
struct PreparedSql
{
    QString text;
    QStringList parameterOrder; // the name at each "?", in order
};
PreparedSql prepareSql(const QString& sql, const MacroList* macros,
                       Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// The text with every known macro replaced by its text (an unset macro by nothing); a macro is
// known by its name in the given letter case.
QString expandMacros(const QString& sql, const MacroList& macros,
                     Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace tavun::data
