/*
 * Draws the band and footer strips so that their cells line up with the sections of a grid's
 * header. HeaderAlignedBar repaints whenever the header's sections resize, move, change in number
 * or scroll, and maps each section into its own coordinates at paint time. BandBar merges
 * neighbouring visible sections of one band into a single header-like cell. FooterBar writes the
 * text its textOf callback gives under each visible column.
 */
#include "ui/grid/GridBars.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace tavun::ui {

HeaderAlignedBar::HeaderAlignedBar(QHeaderView* header, QWidget* parent)
    : QWidget(parent)
    , m_header(header)
{
    // Any of these changes only needs a repaint, because every section rectangle is worked out
    // afresh while painting.
    auto refresh = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, refresh);
    connect(header, &QHeaderView::sectionMoved, this, refresh);
    connect(header, &QHeaderView::geometriesChanged, this, refresh);
    connect(header, &QHeaderView::sectionCountChanged, this, refresh);
    // Horizontal scrolling moves the sections without a header signal, so the view's scroll bar is
    // followed too; a header whose parent is not an item view is not followed this way.
    if (auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget()))
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
}

QSize HeaderAlignedBar::sizeHint() const
{
    // One text line plus 8 pixels of padding; the width of 100 is only a nominal value.
    return {100, fontMetrics().height() + 8};
}

QRect HeaderAlignedBar::sectionRect(int logical) const
{
    // The header's left edge, mapped into this bar.
    const int left
        = m_header->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // sectionViewportPosition already includes the horizontal scroll, so a section scrolled off
    // the left gets a negative x. Example: header 10 px right of this bar, section at viewport x
    // 50 and 80 wide gives x 60, width 80.
    return {left + m_header->sectionViewportPosition(logical), 0, m_header->sectionSize(logical),
            height()};
}

void BandBar::setBands(QList<GridBand> bands, QList<int> bandOfColumn)
{
    m_bands = std::move(bands);
    m_bandOfColumn = std::move(bandOfColumn);
    // Without bands the bar takes no room in the layout.
    setVisible(!m_bands.isEmpty());
    update();
}

void BandBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QHeaderView* h = header();
    if (!h)
        return;
    // Consecutive visible sections of one band make one band cell.
    int visual = 0;
    while (visual < h->count()) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical)) {
            ++visual;
            continue;
        }
        // Columns beyond the band list count as band -1, like columns without a band, so they
        // merge with neighbouring unbanded columns.
        const int band = logical < m_bandOfColumn.size() ? m_bandOfColumn[logical] : -1;
        QRect cell = sectionRect(logical);
        int next = visual + 1;
        // Walks on in visual order until a section of another band; hidden sections are skipped,
        // so they never split a run.
        for (; next < h->count(); ++next) {
            const int l = h->logicalIndex(next);
            if (h->isSectionHidden(l))
                continue;
            if ((l < m_bandOfColumn.size() ? m_bandOfColumn[l] : -1) != band)
                break;
            cell = cell.united(sectionRect(l));
        }
        // A band index outside the list draws a captionless header cell.
        const GridBand* b = band >= 0 && band < m_bands.size() ? &m_bands[band] : nullptr;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = cell;
        option.position = QStyleOptionHeader::Middle;
        option.textAlignment = Qt::AlignCenter;
        if (b)
            option.text = b->caption;
        if (b && b->background.isValid()) {
            // Colours of the band's own: drawn flat, as a style would ignore them.
            p.fillRect(cell, b->background);
            p.setPen(b->text.isValid() ? b->text : palette().color(QPalette::ButtonText));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // A band wider than the view centres its caption in the part that shows.
            p.drawText(cell.intersected(rect()), Qt::AlignCenter, option.text);
        } else {
            // Columns with no band still get a blank header-style cell, so the strip stays
            // continuous.
            style()->drawControl(QStyle::CE_Header, &option, &p, this);
        }
        // next is the first visible section of another band, or the section count.
        visual = next;
    }
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    QHeaderView* h = header();
    // Without a header or a textOf callback the bar stays a plain button-coloured strip.
    if (!h || !textOf)
        return;
    p.setPen(palette().color(QPalette::ButtonText));
    // Logical order is enough here, since each cell is placed by its own section rectangle
    // whatever the visual order.
    for (int logical = 0; logical < h->count(); ++logical) {
        if (h->isSectionHidden(logical))
            continue;
        const QString text = textOf(logical);
        if (text.isEmpty())
            continue;
        // Inset by 2 px so that neighbouring boxes do not touch; the text sits 3 px further inside
        // the frame.
        const QRect cell = sectionRect(logical).adjusted(2, 2, -2, -2);
        p.drawRect(cell);
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

} // namespace tavun::ui
