#pragma once

// What a new vaccination takes over from the one before it in the series: the next kind and
// the next date proposed with it, its vaccine and its dose.

#include <QVariant>

namespace tavun::data {
class Dataset;
}

namespace tavun::reg {

struct SeriesStep
{
    QVariant kind;
    QVariant date;
    QVariant vaccine;
    QVariant dose;

    // Read from a vaccination's current row (INF_IDNEXT, DATENEXT, GRCODE, DOZA). An empty
    // value stays empty; so do the key 0 and the date 30.12.1899 that older records hold for
    // "none".
    static SeriesStep after(const data::Dataset& vaccination);

    // Writes the step into the record being inserted (INF_ID, PRI_DATE, GRCODE, DOZA), leaving
    // the fields of empty values empty.
    void writeInto(data::Dataset& record) const;
};

} // namespace tavun::reg
