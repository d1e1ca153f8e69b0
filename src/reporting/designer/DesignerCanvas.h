#pragma once

#include "reporting/PreparedReport.h"
#include "reporting/designer/DesignerDocument.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tavun::reporting::designer {

// The page being designed: the paper at its size with its margins, the bands as strips in form
// order, each under a caption, and their objects drawn as they print, texts showing their
// source. The mouse selects, moves, resizes and places objects and sets band heights; the arrow
// keys move and (with Shift) resize the selection by a grid step.
class DesignerCanvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kGridMm = 2.0;
    // The drag format of a text dropped on a band as a new text object ("[FIO]").
    static QString fieldMimeType() { return QStringLiteral("application/x-tavun-report-field"); }

    explicit DesignerCanvas(DesignerDocument* document, QWidget* parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // 1.0 is 100 %
    // The zoom at which the page fills a width of the viewport.
    double zoomForWidth(int widthPx) const;
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool on);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    // The kind of object the next click or drag on a band places; nullopt: the pointer.
    std::optional<ObjectKind> tool() const { return m_tool; }
    void setTool(std::optional<ObjectKind> tool);

    // Where things are, in the widget's pixels.
    double pxPerMm() const;
    QRectF pageRect() const;
    QRectF bandCaptionRect(int band) const;
    QRectF bandRect(int band) const;
    QRectF objectRect(ObjectRef ref) const;
    // The eight handles of an object: corners and sides clockwise from the top left.
    QRectF handleRect(ObjectRef ref, int handle) const;
    int bandAt(QPointF pos) const; // the band whose caption or area holds pos; -1 when none
    std::optional<ObjectRef> objectAt(QPointF pos) const; // the topmost object under pos
    // True when an object reaches beyond the printable width of the page.
    bool isOffPrintableArea(ObjectRef ref) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // Double-click on a text object.
    void textEditRequested(ObjectRef ref);
    // An object was placed with the tool, which goes back to the pointer.
    void toolFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void guarded(const std::function<void()>& handler);
    void onPress(QMouseEvent* event);
    void onMove(QMouseEvent* event);
    void onRelease(QMouseEvent* event);
    void onDoubleClick(QMouseEvent* event);
    void onKey(QKeyEvent* event);
    void onDrop(QDropEvent* event);

    enum class Drag { None, Move, Resize, BandHeight, Place, Rubber };
    struct Strip
    {
        QRectF caption;
        QRectF area;
    };

    const std::vector<Strip>& strips() const;
    void relayout();
    double snap(double mm) const;
    QPointF toBandMm(int band, QPointF pos) const;
    void paintBand(QPainter& p, int band, const QRect& exposed);
    void paintSelection(QPainter& p);
    const PreparedReport& bandPicture(int band) const;
    // The selected objects with their handles, in the widget's pixels.
    QRectF selectionBounds() const;
    // After a drag's edit of the form: the bands' pictures are drawn again and `area` repainted.
    void liveEdited(const std::vector<int>& bands, const QRectF& area);
    int handleAt(QPointF pos, ObjectRef* ref) const;
    int bandEdgeAt(QPointF pos) const;

    void pressOnObject(ObjectRef ref, QMouseEvent* event);
    void moveSelection(QPointF pos);
    void finishMove(QPointF pos);
    void resizeObject(QPointF pos);
    void placeObject(QPointF pos);
    void finishRubber(QPointF pos);
    void nudge(int key, bool resize);

    DesignerDocument* m_doc;
    double m_zoom = 1.0;
    bool m_gridVisible = true;
    bool m_snap = true;
    std::optional<ObjectKind> m_tool;

    mutable std::vector<Strip> m_strips;
    mutable bool m_stripsValid = false;
    mutable std::vector<std::optional<PreparedReport>> m_bandPictures;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QPointF m_lastPos;
    int m_pressBand = -1;
    bool m_moved = false;
    std::optional<ObjectRef> m_clickedSelected; // pressed without Shift on a selected object
    std::vector<std::pair<ObjectRef, QRectF>> m_dragStart;
    ObjectRef m_resized;
    int m_handle = -1;
};

} // namespace tavun::reporting::designer
