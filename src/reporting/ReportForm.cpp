/*
 * Derives the printed page size from the portrait paper size and the orientation, and finds a
 * form's bands by kind by scanning `bands` in form order.
 */
#include "reporting/ReportForm.h"

namespace tavun::reporting {

double PageSetup::pageWidthMm() const
{
    return orientation == Orientation::Portrait ? widthMm : heightMm;
}

double PageSetup::pageHeightMm() const
{
    return orientation == Orientation::Portrait ? heightMm : widthMm;
}

const Band* ReportForm::band(BandKind kind) const
{
    for (const Band& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

// The returned pointers point into `bands` and go stale once that vector reallocates.
std::vector<const Band*> ReportForm::bandsOf(BandKind kind) const
{
    std::vector<const Band*> found;
    for (const Band& b : bands) {
        if (b.kind == kind)
            found.push_back(&b);
    }
    return found;
}

} // namespace tavun::reporting
