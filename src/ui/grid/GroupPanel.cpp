/*
 * Draws the grouping buttons as a staircase, one level per button, and turns mouse actions into
 * grouping signals. A press remembers the button; a release on the same button emits orderToggled,
 * while moving past the drag distance drags the button's column away, tagged with the drag owner.
 * Columns dragged in with the same owner are accepted and emitted with the level that the drop
 * position falls at.
 */
#include "ui/grid/GroupPanel.h"

#include "ui/grid/GridHeader.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace tavun::ui {

namespace {
constexpr int margin = 4;
constexpr int step = 12; // each level sits a little lower and to the right, as a staircase
} // namespace

GroupPanel::GroupPanel(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void GroupPanel::setButtons(QList<Button> buttons)
{
    m_buttons = std::move(buttons);
    updateGeometry();
    update();
}

QSize GroupPanel::sizeHint() const
{
    const int rowHeight = fontMetrics().height() + 8;
    // An empty panel keeps one row's height for its hint text; each further level adds half a row.
    // Example: 3 buttons with 24 px rows give 8 + 24 + 2 × 12 = 56.
    const int levels = qMax(1, int(m_buttons.size()));
    return {200, 2 * margin + rowHeight + (levels - 1) * (rowHeight / 2)};
}

QRect GroupPanel::buttonRect(int i) const
{
    const int rowHeight = fontMetrics().height() + 8;
    int x = margin;
    // Each earlier button is its caption plus 30 px wide, and the next one starts a further step
    // to the right.
    for (int j = 0; j < i; ++j)
        x += fontMetrics().horizontalAdvance(m_buttons[j].caption) + 30 + step;
    const int width = fontMetrics().horizontalAdvance(m_buttons[i].caption) + 30;
    // Button i sits i half-rows lower, which gives the staircase; with 24 px rows button 2 starts
    // 24 px below button 0.
    return {x, margin + i * (rowHeight / 2), width, rowHeight};
}

int GroupPanel::buttonAt(const QPoint& pos) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (buttonRect(i).contains(pos))
            return i;
    }
    return -1;
}

int GroupPanel::levelAt(const QPoint& pos) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        // A drop left of a button's middle inserts before it; past every middle it appends.
        // Example: a drop between the centres of buttons 0 and 1 gives level 1.
        if (pos.x() < buttonRect(i).center().x())
            return i;
    }
    return int(m_buttons.size());
}

void GroupPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_buttons.isEmpty()) {
        p.setPen(palette().color(QPalette::BrightText));
        p.drawText(rect().adjusted(margin * 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Перетащите сюда заголовок колонки для группировки"));
        return;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect r = buttonRect(i);
        p.fillRect(r, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        // The arrow shows the group's order at the right, the caption at the left, both inside 6
        // px of padding.
        const QString arrow
            = m_buttons[i].order == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼");
        p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, m_buttons[i].caption);
        p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, arrow);
    }
}

void GroupPanel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a button can later toggle or drag; any other press clears the pressed
    // button.
    m_pressed = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
}

void GroupPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPos).manhattanLength()
            < QApplication::startDragDistance())
        return;
    // The button is copied because m_pressed is cleared before the drag runs.
    const Button button = m_buttons[m_pressed];
    m_pressed = -1;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(columnMimeType), QByteArray::number(button.column));
    mime->setProperty("owner", QVariant::fromValue<QObject*>(m_owner));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void GroupPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    // A click is a release on the same button it was pressed on; after a drag m_pressed is already
    // -1, so nothing toggles.
    if (pressed >= 0 && buttonAt(event->position().toPoint()) == pressed)
        Q_EMIT orderToggled(m_buttons[pressed].column);
}

void GroupPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedColumn(event->mimeData(), m_owner) >= 0)
        event->acceptProposedAction();
}

void GroupPanel::dragMoveEvent(QDragMoveEvent* event)
{
    // Accepting on every move keeps the panel a valid target for as long as the drag stays over
    // it.
    if (draggedColumn(event->mimeData(), m_owner) >= 0)
        event->acceptProposedAction();
}

void GroupPanel::dropEvent(QDropEvent* event)
{
    const int column = draggedColumn(event->mimeData(), m_owner);
    if (column < 0)
        return;
    event->acceptProposedAction();
    // The panel's own buttons carry the same owner, so dragging a button within the panel regroups
    // its column at the new level.
    Q_EMIT groupRequested(column, levelAt(event->position().toPoint()));
}

} // namespace tavun::ui
