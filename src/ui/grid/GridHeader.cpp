/*
 * Turns a horizontal header into the drag source and drop target of column grouping, and caches
 * its size hint. A press on a section away from a resize handle is remembered. Moving past the
 * drag distance starts a drag of that column tagged with the drag owner, while a release on the
 * same section without a drag emits a sort request. Drops of the owner's columns from another
 * widget emit an ungroup request.
 */
#include "ui/grid/GridHeader.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tavun::ui {

int draggedColumn(const QMimeData* mime, const QObject* owner)
{
    // A drag of this format from another owner is refused, so columns of two grids never mix; the
    // owner travels as a dynamic property of the mime data.
    if (!mime || !mime->hasFormat(QLatin1String(columnMimeType))
        || mime->property("owner").value<QObject*>() != owner)
        return -1;
    bool ok = false;
    const int column = mime->data(QLatin1String(columnMimeType)).toInt(&ok);
    // Data that is not a number yields -1, as a foreign drag does.
    return ok ? column : -1;
}

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // With built-in clicks off the header does not sort on its own; the press and release handlers
    // decide what counts as a click.
    setSectionsClickable(false); // clicks are told apart from drags and resizes below
    setSortIndicatorShown(true);
    setSectionResizeMode(QHeaderView::Interactive);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

QStringList GridHeader::measureKey() const
{
    QStringList key;
    // The sort indicator takes room in the section, so showing or hiding it changes the measure.
    key << QString::number(int(isSortIndicatorShown()));
    const QAbstractItemModel* m = model();
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        key << (m ? m->headerData(i, orientation()).toString() : QString());
    }
    return key;
}

QSize GridHeader::sizeHint() const
{
    QStringList key = measureKey();
    // A null cached size, set on a font or style change, forces a new measure just as changed
    // captions do.
    if (!m_measured.isValid() || key != m_measuredKey) {
        m_measured = QHeaderView::sizeHint();
        m_measuredKey = std::move(key);
    }
    return m_measured;
}

void GridHeader::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measured = QSize();
    QHeaderView::changeEvent(event);
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
    m_dragged = false;
    m_pressed = -1;
    // A press under the split cursor is on a resize handle: it resizes, and neither sorts nor
    // drags.
    if (event->button() == Qt::LeftButton && cursor().shape() != Qt::SplitHCursor) {
        m_pressPos = event->position().toPoint();
        m_pressed = logicalIndexAt(m_pressPos);
    }
}

void GridHeader::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength()
            >= QApplication::startDragDistance()) {
        const int column = m_pressed;
        // The press is used up here, so the release after the drag finds no pressed section and
        // does not sort.
        m_pressed = -1;
        m_dragged = true;
        auto* mime = new QMimeData;
        mime->setData(QLatin1String(columnMimeType), QByteArray::number(column));
        mime->setProperty("owner", QVariant::fromValue<QObject*>(m_owner));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drag image is the section as it appears in the viewport.
        const QRect section(sectionViewportPosition(column), 0, sectionSize(column), height());
        drag->setPixmap(viewport()->grab(section));
        // Returning skips the base handler, so the same move does not also act on the header's
        // sections.
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    const int column = m_pressed;
    m_pressed = -1;
    // A release over another section cancels the click; Shift or Ctrl adds the column to the
    // existing sort instead of replacing it.
    if (column >= 0 && !m_dragged && logicalIndexAt(event->position().toPoint()) == column)
        Q_EMIT sortRequested(column, event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

void GridHeader::dragEnterEvent(QDragEnterEvent* event)
{
    // The header's own drags are refused, so dragging a column out and back onto the header
    // changes nothing.
    if (event->source() != this && draggedColumn(event->mimeData(), m_owner) >= 0)
        event->acceptProposedAction();
}

void GridHeader::dropEvent(QDropEvent* event)
{
    const int column = draggedColumn(event->mimeData(), m_owner);
    if (event->source() == this || column < 0)
        return;
    event->acceptProposedAction();
    Q_EMIT ungroupRequested(column);
}

void setHeaderColors(QHeaderView* header, const QColor& background, const QColor& text)
{
    // A style sheet replaces the style's drawing of the sections, which is why border and padding
    // are given along with the colours.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2;"
                                         " border: 1px solid gray; padding: 2px; }")
                              .arg(background.name(), text.name()));
}

} // namespace tavun::ui
