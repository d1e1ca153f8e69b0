/*
 * Turns the filter criteria kept between showings into a dataset filter. execute copies the
 * criteria into a FilterDialogWindow. Its accepting callback takes the window's criteria back and
 * calls apply, and apply builds the filter through buildPredicate. When the input is empty or
 * applying fails, the callback restores the previous criteria and keeps the window open.
 * buildPredicate makes one predicate per usable criterion and joins them.
 */
#include "ui/dialogs/FilterDialog.h"

#include "data/DataSource.h"
#include "ui/ActionGuard.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/dialogs/FilterDialogWindow.h"
#include "ui/editors/ValueText.h"

namespace tavun::ui {

FilterDialog::FilterDialog(QWidget* owner)
    : DataSourceDialog(owner, texts::FilterCaption)
{
}

data::PredicatePtr FilterDialog::buildPredicate() const
{
    const data::Dataset* set = sourceDataset();
    QList<data::PredicatePtr> parts;
    for (const FilterCriterion& c : m_criteria) {
        if (!c.isSet())
            continue;
        // A criterion naming a field the dataset lacks is dropped silently.
        const data::Field* field = set ? set->findField(c.field) : nullptr;
        if (!field)
            continue;
        if (c.byRange) {
            const QVariant from = textToValue(c.rangeFrom, field->type(), field->displayLabel());
            const QVariant to = textToValue(c.rangeTo, field->type(), field->displayLabel());
            parts << std::make_shared<data::FieldRange>(field->name(), from, to);
        } else {
            parts << data::parseFilterValue(field->name(), c.value.trimmed(), c.kind,
                                            c.caseSensitive);
        }
    }
    if (parts.isEmpty())
        return nullptr;
    // A single criterion is used as it is, not wrapped in AllOf.
    data::PredicatePtr all
        = parts.size() == 1 ? parts.first() : std::make_shared<data::AllOf>(parts);
    // Not wraps the combined predicate as a whole, not each criterion.
    if (nonMatching)
        return std::make_shared<data::Not>(all);
    return all;
}

void FilterDialog::apply()
{
    data::Dataset* set = sourceDataset();
    if (!set)
        return;
    set->setFilter(buildPredicate());
}

bool FilterDialog::execute()
{
    data::Dataset* set = sourceDataset();
    // With a closed dataset or none, the window is never shown.
    if (!set || !set->isOpen())
        return false;
    FilterDialogWindow window(*set, m_criteria, nonMatching, m_alphabetic, m_owner);
    window.setWindowTitle(m_caption);
    if (!m_offered.isEmpty())
        window.offerFields(m_offered, m_startField);
    window.accepting = [&](const QList<FilterCriterion>& criteria, bool others) {
        const QList<FilterCriterion> keptCriteria = m_criteria;
        const bool keptOthers = nonMatching;
        m_criteria.clear();
        for (const FilterCriterion& c : criteria)
            if (c.isSet())
                m_criteria << c;
        nonMatching = others;
        const bool anySet = !m_criteria.isEmpty();
        // Empty criteria are accepted only when there is a filter to take off. Otherwise the old
        // criteria come back and the user is told to enter some.
        if (!anySet && !set->filter()) {
            m_criteria = keptCriteria;
            nonMatching = keptOthers;
            inform(texts::EnterCriteria, &window);
            return false;
        }
        // When runGuarded reports that apply failed, the old criteria are also restored, and false
        // keeps the window open.
        if (!runGuarded(&window, [&] { apply(); })) {
            m_criteria = keptCriteria;
            nonMatching = keptOthers;
            return false;
        }
        return true;
    };
    Q_EMIT shown(&window);
    return window.exec() == QDialog::Accepted;
}

} // namespace tavun::ui
