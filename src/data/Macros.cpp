/*
 * Formats values into the text a macro stands for, and keeps macros in an ordered list looked up
 * by name. Every setter ends in setRawText, which stores the text and marks the macro set; clear()
 * resets both.
 */
#include "data/Macros.h"

#include "data/DateText.h"
#include "data/Errors.h"

namespace tavun::data {

void Macro::setInteger(qint64 value)
{
    setRawText(QString::number(value));
}

void Macro::setDate(const QDate& value)
{
    setDateTime(QDateTime(value, QTime(0, 0)));
}

void Macro::setDateTime(const QDateTime& value)
{
    // An invalid date-time becomes the bare word NULL, without quotes.
    if (!value.isValid()) {
        setRawText(QStringLiteral("NULL"));
        return;
    }
    setRawText(QLatin1Char('\'') + isoDateText(value) + QLatin1Char('\''));
}

void Macro::setText(const QString& value)
{
    QString doubled = value;
    // Doubling inner quotes keeps the literal closed: it's becomes 'it''s'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    setRawText(QLatin1Char('\'') + doubled + QLatin1Char('\''));
}

void Macro::setRawText(const QString& value)
{
    m_text = value;
    m_set = true;
}

void Macro::clear()
{
    m_text.clear();
    m_set = false;
}

Macro& MacroList::at(int position)
{
    if (position < 0 || position >= count())
        throw DataError(QStringLiteral("Нет макроса с номером %1").arg(position));
    return m_macros[size_t(position)];
}

Macro* MacroList::find(const QString& name, Qt::CaseSensitivity cs)
{
    // Returns the first macro whose name matches; later duplicates are never found.
    for (Macro& m : m_macros)
        if (m.name().compare(name, cs) == 0)
            return &m;
    return nullptr;
}

const Macro* MacroList::find(const QString& name, Qt::CaseSensitivity cs) const
{
    return const_cast<MacroList*>(this)->find(name, cs);
}

Macro& MacroList::byName(const QString& name)
{
    if (Macro* m = find(name))
        return *m;
    throw DataError(QStringLiteral("Макрос «%1» не найден").arg(name));
}

QStringList MacroList::names() const
{
    QStringList all;
    for (const Macro& m : m_macros)
        all << m.name();
    return all;
}

// The new list follows the order of the given names. Names already present keep a copy of their
// macro and value, which with the default case-insensitive find also holds for a change of case
// only. New names start unset, and names not given are dropped.
void MacroList::syncNames(const QStringList& names)
{
    std::vector<Macro> kept;
    kept.reserve(size_t(names.size()));
    for (const QString& name : names) {
        if (const Macro* old = find(name))
            kept.push_back(*old);
        else
            kept.emplace_back(name);
    }
    m_macros = std::move(kept);
}

} // namespace tavun::data
