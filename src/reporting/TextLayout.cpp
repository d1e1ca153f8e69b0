/*
 * Measures report text in millimetres on a fixed 600 dpi image, so sizes come out the same on any
 * screen. textHeightMm wraps a text to a width, and TextWidthMeter sums cached character advances
 * to get one-line widths.
 */
#include "reporting/TextLayout.h"

#include <QFontMetricsF>
#include <QImage>

namespace tavun::reporting {

namespace {

constexpr int kMeasureDpi = 600;

// A device of known resolution, so that measuring does not depend on the screen.
const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 600 dpi is 600 / 0.0254 ≈ 23622.05 dots per metre, which rounds to 23622.
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return i;
    }();
    return image;
}

} // namespace

QFont toQFont(const ReportFont& font, double scale)
{
    QFont qfont(font.family);
    // Sizes are kept at 1 pt or more: 8 pt at scale 0.1 gives 1 pt, not 0.8.
    qfont.setPointSizeF(std::max(1.0, font.sizePt * scale));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    return qfont;
}

int textFlags(const Style& style)
{
    int flags = 0;
    switch (style.hAlign) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (style.vAlign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (style.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

double textHeightMm(const QString& text, const Style& style, double widthMm)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFontMetricsF metrics(toQFont(style.font), &measureDevice());
    // Padding comes off both sides: a 20 mm box leaves 19 mm, about 448.8 px at 600 dpi. The 1e7
    // height lets the text wrap without a limit.
    const double innerWidth = std::max(1.0, (widthMm - 2 * kTextPaddingMm) * pxPerMm);
    const QRectF box = metrics.boundingRect(QRectF(0, 0, innerWidth, 1e7), textFlags(style), text);
    return box.height() / pxPerMm + 2 * kTextPaddingMm;
}

TextWidthMeter::TextWidthMeter(const Style& style)
    : m_metrics(toQFont(style.font), &measureDevice())
{
}

double TextWidthMeter::widthMm(const QString& text)
{
    double pixels = 0.0;
    for (const QChar c : text) {
        auto found = m_advances.constFind(c.unicode());
        // Each UTF-16 unit is measured once. Example: 236.22 px is 10 mm, and adding 1 mm of
        // padding gives 11 mm.
        if (found == m_advances.constEnd())
            found = m_advances.insert(c.unicode(), m_metrics.horizontalAdvance(c));
        pixels += *found;
    }
    return pixels * 25.4 / kMeasureDpi + 2 * kTextPaddingMm;
}

} // namespace tavun::reporting
