#pragma once

// The client-side filter of a dataset: predicates built as objects (the filter dialogs build
// them from what the user enters) and tested against each row without re-running the query.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace tavun::data {

class Dataset;

// One row as a predicate sees it.
class RowView
{
public:
    RowView(const Dataset& dataset, int row)
        : m_dataset(dataset)
        , m_row(row)
    {
    }
    // The value of a field by name (without regard to case); throws DataError when the dataset
    // has no such field.
    QVariant value(const QString& fieldName) const;

private:
    const Dataset& m_dataset;
    int m_row;
};

class Predicate
{
public:
    virtual ~Predicate() = default;
    virtual bool matches(const RowView& row) const = 0;
};
using PredicatePtr = std::shared_ptr<const Predicate>;

// How a field's value is compared with the text entered.
enum class MatchKind { Exact, FromStart, Anywhere };

// A field compared with an entered text. Texts: by the match kind, '%' a wildcard for any run of
// characters, case-sensitive or not. Numbers: equal within 0.0001 (from-start and anywhere
// compare the number's text). Dates: the entered date (or date and time) equal.
class FieldMatch : public Predicate
{
public:
    FieldMatch(QString field, QString text, MatchKind kind = MatchKind::FromStart,
               bool caseSensitive = false);
    bool matches(const RowView& row) const override;

private:
    QString m_field;
    QString m_text;
    MatchKind m_kind;
    bool m_caseSensitive;
};

// A field within a range, both ends included; a null end is open. Numbers within 0.0001.
class FieldRange : public Predicate
{
public:
    FieldRange(QString field, QVariant from, QVariant to);
    bool matches(const RowView& row) const override;

private:
    QString m_field;
    QVariant m_from;
    QVariant m_to;
};

// A field with an empty value.
class FieldIsNull : public Predicate
{
public:
    explicit FieldIsNull(QString field)
        : m_field(std::move(field))
    {
    }
    bool matches(const RowView& row) const override;

private:
    QString m_field;
};

class AllOf : public Predicate
{
public:
    explicit AllOf(QList<PredicatePtr> parts)
        : m_parts(std::move(parts))
    {
    }
    bool matches(const RowView& row) const override;

private:
    QList<PredicatePtr> m_parts;
};

class AnyOf : public Predicate
{
public:
    explicit AnyOf(QList<PredicatePtr> parts)
        : m_parts(std::move(parts))
    {
    }
    bool matches(const RowView& row) const override;

private:
    QList<PredicatePtr> m_parts;
};

// The rows that do not match ("records not matching the criteria").
class Not : public Predicate
{
public:
    explicit Not(PredicatePtr part)
        : m_part(std::move(part))
    {
    }
    bool matches(const RowView& row) const override;

private:
    PredicatePtr m_part;
};

// Reads a value typed into a filter dialog: the words "or" and "and" join alternatives
// ("and" binds tighter), "null" stands for an empty value, every other word becomes a FieldMatch.
PredicatePtr parseFilterValue(const QString& field, const QString& text,
                              MatchKind kind = MatchKind::FromStart, bool caseSensitive = false);

} // namespace tavun::data
