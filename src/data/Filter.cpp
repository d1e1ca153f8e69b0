/*
 * Tests client-side filter predicates against a row. FieldMatch and FieldRange read the row's
 * value by field name and compare by the kind of that value: numbers within kEpsilon, date-times
 * by date or exact moment, bools by converting the entered text, and anything else by its display
 * text. A null value fails both of them; only FieldIsNull matches it. AllOf, AnyOf and Not combine
 * predicates. parseFilterValue builds such a tree from typed text.
 */
#include "data/Filter.h"
#include "data/Variants.h"

#include "data/Errors.h"
#include "data/Field.h"

#include <QRegularExpression>

#include <cmath>

namespace tavun::data {

namespace {

// Tolerance for numeric equality and for range ends: 1.00005 equals 1 because the difference,
// 0.00005, is below it.
constexpr double kEpsilon = 0.0001;

// Numeric variants, as isNumeric judges them, are used directly. Otherwise the trimmed text is
// parsed with a comma taken as the decimal point.
bool toNumber(const QVariant& v, double& result)
{
    if (isNumeric(v)) {
        result = v.toDouble();
        return true;
    }
    QString text = v.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    result = text.toDouble(&ok);
    return ok;
}

// Reuses the field conversion with an empty name and turns its DataError into false. A blank text
// converts to null, which is invalid, so it also gives false.
bool toDateTime(const QVariant& v, QDateTime& result)
{
    try {
        const QVariant converted = convertToFieldType(v, FieldType::DateTime, QString());
        result = converted.toDateTime();
        return result.isValid();
    } catch (const DataError&) {
        return false;
    }
}

// Formats date-times and doubles as Field::asString does, so text matching runs on the same text a
// field shows.
QString textOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                    : QStringLiteral("dd.MM.yyyy H:mm:ss"));
    }
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The text is split at each '%' and every fragment is regex-escaped, so only '%' is a wildcard.
// For example "ab%c" becomes "^ab.*c" for FromStart, gets a trailing "$" for Exact, and has no
// anchors for Anywhere.
bool matchText(const QString& value, const QString& text, MatchKind kind, bool caseSensitive)
{
    QStringList fragments;
    for (const QString& fragment : text.split(QLatin1Char('%')))
        fragments << QRegularExpression::escape(fragment);
    QString pattern = fragments.join(QStringLiteral(".*"));
    if (kind != MatchKind::Anywhere)
        pattern.prepend(QLatin1Char('^'));
    if (kind == MatchKind::Exact)
        pattern.append(QLatin1Char('$'));
    QRegularExpression re(pattern,
                          caseSensitive ? QRegularExpression::NoPatternOption
                                        : QRegularExpression::CaseInsensitiveOption);
    return re.match(value).hasMatch();
}

} // namespace

FieldMatch::FieldMatch(QString field, QString text, MatchKind kind, bool caseSensitive)
    : m_field(std::move(field))
    , m_text(std::move(text))
    , m_kind(kind)
    , m_caseSensitive(caseSensitive)
{
}

bool FieldMatch::matches(const RowView& row) const
{
    const QVariant value = row.value(m_field);
    if (value.isNull())
        return false;
    // An exact match without wildcards first tries typed comparisons: number, then date-time, then
    // bool. When none applies, for example a numeric value with text that is not a number, it
    // falls through to text matching.
    if (m_kind == MatchKind::Exact && !m_text.contains(QLatin1Char('%'))) {
        double wanted;
        if (isNumeric(value) && toNumber(m_text, wanted))
            return std::fabs(value.toDouble() - wanted) < kEpsilon;
        QDateTime date;
        if (value.typeId() == QMetaType::QDateTime && toDateTime(m_text, date)) {
            const QDateTime dt = value.toDateTime();
            // Entered text read as midnight compares the date only, so a typed date matches any
            // time that day.
            return date.time() == QTime(0, 0) ? dt.date() == date.date() : dt == date;
        }
        if (value.typeId() == QMetaType::Bool) {
            try {
                // For a bool value, text that does not read as a bool gives false with no fallback
                // to text matching.
                return convertToFieldType(m_text, FieldType::Bool, m_field) == value;
            } catch (const DataError&) {
                return false;
            }
        }
    }
    return matchText(textOf(value), m_text, m_kind, m_caseSensitive);
}

FieldRange::FieldRange(QString field, QVariant from, QVariant to)
    : m_field(std::move(field))
    , m_from(std::move(from))
    , m_to(std::move(to))
{
}

bool FieldRange::matches(const RowView& row) const
{
    const QVariant value = row.value(m_field);
    if (value.isNull())
        return false;
    // compare returns the sign of the row's value against a range end. A null end is always met,
    // and so is an end that does not parse, since compare returns 0 for it.
    const auto within = [&](auto compare) {
        return (m_from.isNull() || compare(m_from) >= 0) && (m_to.isNull() || compare(m_to) <= 0);
    };
    if (isNumeric(value)) {
        const double v = value.toDouble();
        return within([&](const QVariant& end) {
            double bound;
            if (!toNumber(end, bound))
                return 0;
            // Example: value 4.99995 against bound 5 is neither below 4.9999 nor above 5.0001, so
            // it compares 0 and counts as within.
            return v < bound - kEpsilon ? -1 : v > bound + kEpsilon ? 1 : 0;
        });
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime v = value.toDateTime();
        return within([&](const QVariant& end) {
            QDateTime bound;
            if (!toDateTime(end, bound))
                return 0;
            return v < bound ? -1 : v > bound ? 1 : 0;
        });
    }
    // Any other value compares its display text with each end's text, ignoring case.
    const QString v = textOf(value);
    return within([&](const QVariant& end) {
        return QString::compare(v, end.toString(), Qt::CaseInsensitive);
    });
}

bool FieldIsNull::matches(const RowView& row) const
{
    return row.value(m_field).isNull();
}

bool AllOf::matches(const RowView& row) const
{
    // Stops at the first part that fails; an empty list matches every row.
    for (const PredicatePtr& part : m_parts)
        if (!part->matches(row))
            return false;
    return true;
}

bool AnyOf::matches(const RowView& row) const
{
    // Stops at the first part that matches; an empty list matches no row.
    for (const PredicatePtr& part : m_parts)
        if (part->matches(row))
            return true;
    return false;
}

bool Not::matches(const RowView& row) const
{
    return !m_part->matches(row);
}

PredicatePtr parseFilterValue(const QString& field, const QString& text, MatchKind kind,
                              bool caseSensitive)
{
    // "or" and "and" split only where surrounded by whitespace, in any case, so "color" or "sand"
    // stay whole words.
    static const QRegularExpression orWord(QStringLiteral("\\s+or\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression andWord(QStringLiteral("\\s+and\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<PredicatePtr> alternatives;
    // Splitting by "or" first and then by "and" makes "and" bind tighter: "a and b or c" gives
    // AnyOf(AllOf(a, b), c). An empty text gives one FieldMatch on "", which with FromStart
    // matches every non-null value.
    for (const QString& alternative : text.split(orWord)) {
        QList<PredicatePtr> parts;
        for (const QString& fragment : alternative.split(andWord)) {
            const QString value = fragment.trimmed();
            if (value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                parts << std::make_shared<FieldIsNull>(field);
            else
                parts << std::make_shared<FieldMatch>(field, value, kind, caseSensitive);
        }
        // A single part is used as it is, without an AllOf around it.
        alternatives << (parts.size() == 1 ? parts.first() : std::make_shared<AllOf>(parts));
    }
    return alternatives.size() == 1 ? alternatives.first() : std::make_shared<AnyOf>(alternatives);
}

} // namespace tavun::data
