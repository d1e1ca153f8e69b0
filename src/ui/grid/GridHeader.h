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

Q_SIGNALS:
    void sortRequested(int column, bool addToSort);
    void ungroupRequested(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QObject* m_owner = nullptr;
    QPoint m_pressPos;
    int m_pressed = -1;
    bool m_dragged = false;
};

// The column a drag carries when it comes from `owner`; -1 otherwise.
int draggedColumn(const QMimeData* mime, const QObject* owner);

// Colours the sections of any grid's header, with a thin border around each.
void setHeaderColors(QHeaderView* header, const QColor& background, const QColor& text);

} // namespace tavun::ui
