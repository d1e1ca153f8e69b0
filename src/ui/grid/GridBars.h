#pragma once

// Strips drawn in line with a grid's column header: the bands above it (captions over groups of
// columns) and the summary footer below the rows.

#include "ui/grid/GridColumn.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHeaderView;

namespace tavun::ui {

class HeaderAlignedBar : public QWidget
{
    Q_OBJECT

public:
    // Follows the sections of the header, wherever the header stands in the window.
    HeaderAlignedBar(QHeaderView* header, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    QHeaderView* header() const { return m_header; }
    // The rectangle of a section in this bar's coordinates.
    QRect sectionRect(int logical) const;

private:
    QPointer<QHeaderView> m_header;
};

class BandBar : public HeaderAlignedBar
{
    Q_OBJECT

public:
    using HeaderAlignedBar::HeaderAlignedBar;
    // The band of each column by logical index (-1: none).
    void setBands(QList<GridBand> bands, QList<int> bandOfColumn);
    const QList<GridBand>& bands() const { return m_bands; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<GridBand> m_bands;
    QList<int> m_bandOfColumn;
};

class FooterBar : public HeaderAlignedBar
{
    Q_OBJECT

public:
    using HeaderAlignedBar::HeaderAlignedBar;
    // The text under a column; empty text: nothing.
    std::function<QString(int column)> textOf;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tavun::ui
