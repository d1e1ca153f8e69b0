#pragma once

#include "data/Filter.h"
#include "ui/dialogs/DataSourceDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavun::ui {

// What the user asks of one field in the filter dialog: a value (with "or", "and", "null" and
// the wildcard "%") matched exactly, from the start or anywhere, with or without case; or a
// range, either end of which may stay open.
struct FilterCriterion
{
    QString field;
    bool byRange = false;
    QString value;
    data::MatchKind kind = data::MatchKind::FromStart;
    bool caseSensitive = false;
    QString rangeFrom;
    QString rangeTo;

    bool isSet() const
    {
        return byRange ? !(rangeFrom.trimmed().isEmpty() && rangeTo.trimmed().isEmpty())
                       : !value.trimmed().isEmpty();
    }
};

// The filter dialog: the user gives criteria on any fields; OK sets them as the dataset's own
// client-side filter (the query is never changed). The criteria stay for the next showing;
// "Новый поиск" drops them, and OK without criteria takes the filter off.
class FilterDialog : public DataSourceDialog
{
    Q_OBJECT

public:
    explicit FilterDialog(QWidget* owner);

    // Fields listed alphabetically instead of in field order.
    void setAlphabetic(bool on) { m_alphabetic = on; }
    // Only these fields are offered, in this order (a hidden one too), the dialog opening on
    // startField; without a list, every field that is not hidden, opening on the first.
    void setOfferedFields(const QStringList& fields, const QString& startField = QString())
    {
        m_offered = fields;
        m_startField = startField;
    }

    const QList<FilterCriterion>& criteria() const { return m_criteria; }
    void setCriteria(const QList<FilterCriterion>& criteria) { m_criteria = criteria; }
    // Show the rows that do not match the criteria.
    bool nonMatching = false;

    // The predicate of the criteria set; null when none is set. Throws DataError for a range end
    // that is not a value of its field.
    data::PredicatePtr buildPredicate() const;
    // Sets the dataset's filter from the criteria (none: takes it off).
    void apply();

    // Shows the dialog; true when it closed with OK and the filter was set.
    bool execute();

private:
    bool m_alphabetic = false;
    QStringList m_offered;
    QString m_startField;
    QList<FilterCriterion> m_criteria;
};

} // namespace tavun::ui
