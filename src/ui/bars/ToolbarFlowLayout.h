#pragma once

#include <QLayout>
#include <QList>

namespace tavun::ui {

// Lays the toolbars of a window left to right and starts a new row where the next one does not
// fit, so every item of every toolbar stays visible however narrow the window is. Each toolbar
// keeps the width it asks for; only one wider than a whole row is narrowed to the row.
class ToolbarFlowLayout : public QLayout
{
public:
    explicit ToolbarFlowLayout(QWidget* parent = nullptr, int spacing = 2);
    ~ToolbarFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places (or only measures) the items inside rect; returns the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
};

} // namespace tavun::ui
