#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

namespace tavun::db {

// What the vaccination book says of one vaccination.
struct VaccinationEntry
{
    int nextId = 0; // ID_NEXT: the vaccination that follows, 0 for none
    int years = 0, months = 0, days = 0; // YY, MM, DD: the interval to it
    int minYears = 0, minMonths = 0, minDays = 0; // Y_1, M_1, D_1: the youngest age for it
};

// What the rule reads from the database.
struct VaccinationFacts
{
    // The book's entry of a vaccination, or nothing when the key is not in the book.
    std::function<std::optional<VaccinationEntry>(int infId)> entry;
    // The date of the person's latest vaccination of that kind, or nothing.
    std::function<std::optional<QDateTime>(int infId)> lastGiven;
    // The person's date of birth, or nothing.
    std::function<std::optional<QDateTime>()> birthDate;
};

struct NextVaccination
{
    int infId = 0; // 0: nothing follows
    std::optional<QDateTime> date;
};

// The vaccination that should follow the vaccination `infId` given on `date`:
//  1. the book's next vaccination (ID_NEXT) at the date plus the interval (YY, MM, DD);
//  2. when the person has had that next vaccination already, the one after it is proposed
//     instead, counted from the date of the person's latest such vaccination; and so on along
//     the chain. A vaccination that repeats itself (ID_NEXT is its own key) or a chain that
//     comes back to a vaccination already passed stops the walk;
//  3. the date is never before the youngest age at which the proposed vaccination is given
//     (Y_1, M_1, D_1 counted from the date of birth).
// Nothing follows (infId 0, no date) when the book names no next vaccination.
NextVaccination proposeNextVaccination(int infId, const std::optional<QDateTime>& date,
                                       const VaccinationFacts& facts);

} // namespace tavun::db
