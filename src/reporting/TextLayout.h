#pragma once

#include "reporting/ReportForm.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

namespace tavun::reporting {

// The Qt font of a form's font, at its size in points.
QFont toQFont(const ReportFont& font, double scale = 1.0);
// The Qt text flags of a style's alignment and word wrap.
int textFlags(const Style& style);
// The height in millimetres that a text needs in a box `widthMm` wide, padding included.
double textHeightMm(const QString& text, const Style& style, double widthMm);

// Space kept between a text and its frame, in millimetres.
constexpr double kTextPaddingMm = 0.5;

// Measures one-line texts in a style: the width in millimetres a box needs to hold the text
// whole, padding included. Each character is measured once, so a long list measures fast; the
// sum of the characters' advances is never narrower than the text drawn.
class TextWidthMeter
{
public:
    explicit TextWidthMeter(const Style& style);
    double widthMm(const QString& text);

private:
    QFontMetricsF m_metrics;
    QHash<char16_t, double> m_advances; // in the measuring device's pixels
};

} // namespace tavun::reporting
