#pragma once

#include "reporting/ReportForm.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavun::reporting::designer {

// The names the designer shows for band and object kinds, and the new bands and objects it
// places, with their first names and sizes.

QString bandCaption(BandKind kind);
QString objectCaption(ObjectKind kind);
const std::vector<BandKind>& allBandKinds();
const std::vector<ObjectKind>& allObjectKinds();

// A new object of a kind at a place in its band (a size of 0 takes the kind's own size), named
// after its kind with the first number free in the form.
ReportObject newObject(const ReportForm& form, ObjectKind kind, QPointF atMm, QSizeF sizeMm = {});
// A name for an object of a kind that no object of the form has.
QString freeObjectName(const ReportForm& form, ObjectKind kind);
// A new band of a kind; a data band runs over `dataset`.
Band newBand(BandKind kind, const QString& dataset);
// Where a new band of a kind goes so that the bands keep the order in which they print.
int bandInsertPosition(const ReportForm& form, BandKind kind);

// A text object's text for a field or a variable: "[FIO]", a name with blanks in quotes.
QString fieldReference(const QString& name);
// A name as an expression writes it: in double quotes when it holds anything but letters,
// digits and '_'.
QString quotedName(const QString& name);

// Reads a length in millimetres typed by the user ("12,5" or "12.5"); nullopt when not a number.
std::optional<double> parseMm(const QString& text);
QString formatMm(double mm);

} // namespace tavun::reporting::designer
