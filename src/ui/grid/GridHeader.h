#pragma once

// The column header of a grouping grid: a click sorts (the modifier key adds the column to the
// sort), dragging a header out of the row starts a drag that the group panel accepts, and a
// group button dropped back onto the header ungroups its column.

#include <QHeaderView>

namespace tavun::ui {

// The drag format of a column: its index as text.
inline constexpr char columnMimeType[] = "application/x-tavun-grid-column";

class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeader(QWidget* parent = nullptr);
    // Which widget the columns being dragged belong to, so two grids do not mix.
    void setDragOwner(QObject* owner) { m_owner = owner; }
    // The height the view gives the header. Qt measures every caption again after each model
    // reset, that is after each search; the captions rarely change, so the measure is kept for as
    // long as what it depends on stays the same.
    QSize sizeHint() const override;

Q_SIGNALS:
    void sortRequested(int column, bool addToSort);
    void ungroupRequested(int column);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the measured size depends on besides font and style: the shown captions and the sort
    // indicator.
    QStringList measureKey() const;

    QObject* m_owner = nullptr;
    mutable QStringList m_measuredKey;
    mutable QSize m_measured;
    QPoint m_pressPos;
    int m_pressed = -1;
    bool m_dragged = false;
};

// The column a drag carries when it comes from `owner`; -1 otherwise.
int draggedColumn(const QMimeData* mime, const QObject* owner);

// Colours the sections of any grid's header, with a thin border around each.
void setHeaderColors(QHeaderView* header, const QColor& background, const QColor& text);

} // namespace tavun::ui
