/*
 * Walks the book's ID_NEXT chain through the VaccinationFacts callbacks. It steps past each
 * vaccination the person already has, counting on from their latest date of it, and then holds the
 * proposed date to the youngest allowed age.
 */
#include "db/NextVaccination.h"

#include "db/DateText.h"

#include <QSet>

namespace tavun::db {

NextVaccination proposeNextVaccination(int infId, const std::optional<QDateTime>& date,
                                       const VaccinationFacts& facts)
{
    int current = infId;
    std::optional<QDateTime> base = date;
    QSet<int> passed {infId};
    int next = 0;
    std::optional<QDateTime> proposed;
    for (;;) {
        const std::optional<VaccinationEntry> entry = facts.entry(current);
        // A break in the chain at any step, even after vaccinations already passed, gives nothing
        // at all.
        if (!entry || entry->nextId == 0 || !facts.entry(entry->nextId))
            return {};
        next = entry->nextId;
        proposed.reset();
        if (base)
            proposed = shiftDate(*base, entry->years, entry->months, entry->days);
        // A loop keeps the date already proposed for `next`.
        if (next == current || passed.contains(next))
            break;
        const std::optional<QDateTime> given = facts.lastGiven(next);
        if (!given)
            break;
        passed.insert(next);
        current = next;
        base = given;
    }
    const std::optional<QDateTime> birth = facts.birthDate();
    if (proposed && birth) {
        const VaccinationEntry target = *facts.entry(next);
        const QDateTime youngest
            = shiftDate(*birth, target.minYears, target.minMonths, target.minDays);
        if (youngest > *proposed)
            proposed = QDateTime(youngest.date(), proposed->time(), Qt::UTC);
    }
    return {next, proposed};
}

} // namespace tavun::db
