#pragma once

#include "reporting/ReportForm.h"

#include <QFont>

namespace tavun::reporting {

// The Qt font of a form's font, at its size in points.
QFont toQFont(const ReportFont& font, double scale = 1.0);
// The Qt text flags of a style's alignment and word wrap.
int textFlags(const Style& style);
// The height in millimetres that a text needs in a box `widthMm` wide, padding included.
double textHeightMm(const QString& text, const Style& style, double widthMm);

// Space kept between a text and its frame, in millimetres.
constexpr double kTextPaddingMm = 0.5;

} // namespace tavun::reporting
