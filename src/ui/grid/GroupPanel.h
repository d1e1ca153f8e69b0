#pragma once

// The panel above a grouping grid that shows the grouping columns in level order. A column
// header dropped on it groups by that column at the place of the drop; a grouping button dragged
// off it (onto the header) ungroups, and a click on a button reverses its group order.

#include <QWidget>

namespace tavun::ui {

class GroupPanel : public QWidget
{
    Q_OBJECT

public:
    struct Button
    {
        int column;
        QString caption;
        Qt::SortOrder order;
    };

    explicit GroupPanel(QWidget* parent = nullptr);
    void setDragOwner(QObject* owner) { m_owner = owner; }
    void setButtons(QList<Button> buttons);
    const QList<Button>& buttons() const { return m_buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // Group by the column at this level (0 the outermost).
    void groupRequested(int column, int level);
    void orderToggled(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect buttonRect(int i) const;
    int buttonAt(const QPoint& pos) const;
    int levelAt(const QPoint& pos) const;

    QObject* m_owner = nullptr;
    QList<Button> m_buttons;
    int m_pressed = -1;
    QPoint m_pressPos;
};

} // namespace tavun::ui
