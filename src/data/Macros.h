#pragma once

// Macros of a statement ("&NAME" in the text): replaced by text before the statement goes to the
// server. An integer becomes its digits, a date an ISO literal in quotes, a text a quoted literal
// with inner quotes doubled; setRawText() inserts text as it stands (for a table name and the like,
// never for what the user typed). A macro with no value vanishes from the text.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavun::data {

class Macro
{
public:
    explicit Macro(QString name)
        : m_name(std::move(name))
    {
    }

    const QString& name() const { return m_name; }
    // The text that replaces "&NAME"; empty when nothing is set.
    const QString& text() const { return m_text; }
    bool isSet() const { return m_set; }

    void setInteger(qint64 value);
    // 'YYYY-MM-DD'
    void setDate(const QDate& value);
    // 'YYYY-MM-DD' at midnight, else 'YYYY-MM-DD HH:MM:SS'
    void setDateTime(const QDateTime& value);
    // 'text' with every inner quote doubled
    void setText(const QString& value);
    // The text as it stands: only for names and fragments the program itself composes.
    void setRawText(const QString& value);
    void clear();

private:
    QString m_name;
    QString m_text;
    bool m_set = false;
};

class MacroList
{
public:
    int count() const { return int(m_macros.size()); }
    Macro& at(int position);
    // By name, without regard to case unless asked; nullptr when there is none.
    Macro* find(const QString& name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    const Macro* find(const QString& name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // By name; throws DataError when there is none.
    Macro& byName(const QString& name);
    QStringList names() const;
    // Makes the list hold exactly these names, keeping the values of names that stay.
    void syncNames(const QStringList& names);

private:
    std::vector<Macro> m_macros;
};

} // namespace tavun::data
