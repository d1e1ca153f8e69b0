/*
 * Shows a DesignerDocument's form as paper with margin lines and one strip per band: a caption
 * above the band's area. The strip geometry and a per-band prepared picture are cached;
 * relayout(), run on every formChanged, drops both caches. Mouse events pass through guarded()
 * into a drag state machine: onPress picks a Drag kind, onMove applies it and onRelease finishes
 * it. Move, resize and band-height drags edit the document's live form between beginLive and
 * endLive or cancelLive. Placement, drops and arrow-key nudges each go through change() as a
 * single edit.
 */
#include "reporting/designer/DesignerCanvas.h"

#include "reporting/PageRenderer.h"
#include "reporting/TextLayout.h"
#include "reporting/designer/FormParts.h"
#include "ui/ActionGuard.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace tavun::reporting::designer {

namespace {

constexpr double kPaperPad = 16.0; // px around the paper
constexpr double kHandle = 6.0; // px, side of a resize handle
constexpr double kEdgeGrip = 3.0; // px either side of a band's lower edge
// The least width and height, in mm, that an object other than a line keeps when it is resized by
// a drag or by Shift+arrow.
constexpr double kMinSizeMm = 1.0;

bool isLine(const ReportObject& o)
{
    return o.kind == ObjectKind::Line;
}

} // namespace

// Every exposed pixel is filled by paintEvent, which permits WA_OpaquePaintEvent; mouse tracking
// lets onMove set the cursor over handles and band edges while no button is held.
DesignerCanvas::DesignerCanvas(DesignerDocument* document, QWidget* parent)
    : QWidget(parent)
    , m_doc(document)
{
    setObjectName(QStringLiteral("DesignerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A form change can move bands and objects, so the caches are rebuilt; a selection change only
    // needs a repaint.
    connect(m_doc, &DesignerDocument::formChanged, this, [this] { relayout(); });
    connect(m_doc, &DesignerDocument::selectionChanged, this, [this] { update(); });
    // Builds the caches and sizes the widget before the first paint.
    relayout();
}

void DesignerCanvas::setZoom(double zoom)
{
    // Zoom is kept between 50 % and 200 %, so pxPerMm stays within those bounds too.
    m_zoom = std::clamp(zoom, 0.5, 2.0);
    relayout();
}

// Example: at 96 dpi and a width of 900 px, usable is 900 − 32 − 4 = 864 px; a 210 mm page is
// 793.7 px at full size, so the zoom is about 1.09.
double DesignerCanvas::zoomForWidth(int widthPx) const
{
    const double perMmAtFull = logicalDpiX() / 25.4;
    const double usable = widthPx - 2 * kPaperPad - 4;
    return std::clamp(usable / (m_doc->form().page.pageWidthMm() * perMmAtFull), 0.5, 2.0);
}

void DesignerCanvas::setGridVisible(bool on)
{
    m_gridVisible = on;
    update();
}

void DesignerCanvas::setTool(std::optional<ObjectKind> tool)
{
    m_tool = tool;
    setCursor(tool ? Qt::CrossCursor : Qt::ArrowCursor);
}

double DesignerCanvas::pxPerMm() const
{
    // Logical dots per inch divided by 25.4 mm per inch; at 96 dpi and zoom 1.0 this is about 3.78
    // px per mm.
    return m_zoom * logicalDpiX() / 25.4;
}

void DesignerCanvas::relayout()
{
    // The strips are marked stale before pageRect() runs, because pageRect() reads them.
    m_stripsValid = false;
    // One empty picture slot per band; bandPicture fills each slot again on demand.
    m_bandPictures.assign(m_doc->form().bands.size(), std::nullopt);
    const QRectF page = pageRect();
    // The widget is resized to cover the paper plus the padding on its right and bottom.
    resize(int(std::ceil(page.right() + kPaperPad)), int(std::ceil(page.bottom() + kPaperPad)));
    update();
}

const std::vector<DesignerCanvas::Strip>& DesignerCanvas::strips() const
{
    if (m_stripsValid)
        return m_strips;
    const ReportForm& form = m_doc->form();
    const double k = pxPerMm();
    const double captionHeight = fontMetrics().height() + 4;
    const double left = kPaperPad + form.page.leftMm * k;
    // The strips are at least 10 px wide, even when the side margins leave no printable width.
    const double width
        = std::max(10.0, (form.page.pageWidthMm() - form.page.leftMm - form.page.rightMm) * k);
    double y = kPaperPad + form.page.topMm * k;
    m_strips.clear();
    for (const Band& band : form.bands) {
        Strip s;
        s.caption = QRectF(left, y, width, captionHeight);
        y += captionHeight;
        s.area = QRectF(left, y, width, band.heightMm * k);
        y += band.heightMm * k;
        m_strips.push_back(s);
    }
    m_stripsValid = true;
    return m_strips;
}

QRectF DesignerCanvas::pageRect() const
{
    const PageSetup& page = m_doc->form().page;
    const double k = pxPerMm();
    double height = page.pageHeightMm() * k;
    // When the stacked bands plus the bottom margin are taller than the page, the paper is drawn
    // taller, so every band stays on white; kPaperPad is subtracted because the strips already
    // include it.
    if (!strips().empty())
        height = std::max(height, strips().back().area.bottom() - kPaperPad + page.bottomMm * k);
    return QRectF(kPaperPad, kPaperPad, page.pageWidthMm() * k, height);
}

QRectF DesignerCanvas::bandCaptionRect(int band) const
{
    // at() throws on an index outside the bands.
    return strips().at(size_t(band)).caption;
}

QRectF DesignerCanvas::bandRect(int band) const
{
    return strips().at(size_t(band)).area;
}

QRectF DesignerCanvas::objectRect(ObjectRef ref) const
{
    // Band-relative millimetres are scaled by pxPerMm and offset by the band area's top-left
    // corner.
    const QRectF mm = m_doc->object(ref).rectMm;
    const double k = pxPerMm();
    const QPointF origin = bandRect(ref.band).topLeft();
    return QRectF(origin.x() + mm.x() * k, origin.y() + mm.y() * k, mm.width() * k,
                  mm.height() * k);
}

QRectF DesignerCanvas::handleRect(ObjectRef ref, int handle) const
{
    const QRectF r = objectRect(ref);
    // Handle numbers 0–7 run top-left, top-middle, top-right, right-middle, bottom-right,
    // bottom-middle, bottom-left, left-middle; resizeObject moves edges by the same numbering.
    const double xs[] = {r.left(), r.center().x(), r.right(), r.right(),
                         r.right(), r.center().x(), r.left(), r.left()};
    const double ys[] = {r.top(), r.top(), r.top(), r.center().y(),
                         r.bottom(), r.bottom(), r.bottom(), r.center().y()};
    return QRectF(xs[handle] - kHandle / 2, ys[handle] - kHandle / 2, kHandle, kHandle);
}

int DesignerCanvas::bandAt(QPointF pos) const
{
    const auto& s = strips();
    for (size_t i = 0; i < s.size(); ++i) {
        // A caption counts as part of its band, so a click on a caption selects that band and a
        // drop there lands in it.
        if (s[i].caption.contains(pos) || s[i].area.contains(pos))
            return int(i);
    }
    return -1;
}

std::optional<ObjectRef> DesignerCanvas::objectAt(QPointF pos) const
{
    const ReportForm& form = m_doc->form();
    // Bands are painted in order and objects in band order: the last hit is on top.
    for (int b = int(form.bands.size()) - 1; b >= 0; --b) {
        const auto& objects = form.bands[size_t(b)].objects;
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            const QRectF r = objectRect({b, i}).adjusted(-2, -2, 2, 2); // lines have no height
            if (r.contains(pos))
                return ObjectRef {b, i};
        }
    }
    return std::nullopt;
}

bool DesignerCanvas::isOffPrintableArea(ObjectRef ref) const
{
    const PageSetup& page = m_doc->form().page;
    // Only the horizontal extent is checked, against the width between the left and right margins.
    const double printable = page.pageWidthMm() - page.leftMm - page.rightMm;
    const QRectF r = m_doc->object(ref).rectMm;
    // The 0.001 mm tolerance keeps an edge placed exactly on a margin from counting as off because
    // of floating-point error.
    return r.left() < -0.001 || r.right() > printable + 0.001;
}

QSize DesignerCanvas::sizeHint() const
{
    const QRectF page = pageRect();
    return QSize(int(page.right() + kPaperPad), int(page.bottom() + kPaperPad));
}

double DesignerCanvas::snap(double mm) const
{
    // Rounds to the nearest grid step, with halves rounded away from zero. Example with 2 mm
    // steps: 4.9 becomes 4, 5.0 and 5.1 become 6.
    return m_snap ? std::round(mm / kGridMm) * kGridMm : mm;
}

QPointF DesignerCanvas::toBandMm(int band, QPointF pos) const
{
    const QPointF origin = bandRect(band).topLeft();
    // The inverse of objectRect's mapping; the result can be negative or lie past the band when
    // pos is outside it.
    return (pos - origin) / pxPerMm();
}

// --- painting ---------------------------------------------------------------------------------

const PreparedReport& DesignerCanvas::bandPicture(int band) const
{
    // The slot is cleared by relayout and, for the touched bands only, by liveEdited.
    std::optional<PreparedReport>& cached = m_bandPictures.at(size_t(band));
    if (cached)
        return *cached;
    // The band's objects as a prepared page, so that they are drawn exactly as printed; texts
    // keep their source.
    PreparedReport picture;
    PreparedPage page;
    for (const ReportObject& o : m_doc->form().bands[size_t(band)].objects) {
        if (o.kind == ObjectKind::Chart || o.kind == ObjectKind::CrossTab)
            continue; // drawn as a framed caption
        PreparedItem item;
        item.kind = o.kind;
        item.rectMm = o.rectMm;
        // The item refers to the style through the value addStyle returns, not through a copy of
        // its own.
        item.style = picture.addStyle(o.style);
        if (o.kind == ObjectKind::Text)
            item.text = o.text;
        if (o.kind == ObjectKind::Picture && !o.picture.isEmpty()) {
            // The item keeps the index that the image is about to take in picture.pictures.
            item.picture = int(picture.pictures.size());
            picture.pictures.push_back(o.picture);
        }
        page.items.push_back(std::move(item));
    }
    // The picture has a single page, which paintBand draws over the band area.
    picture.pages.push_back(std::move(page));
    cached = std::move(picture);
    return *cached;
}

QRectF DesignerCanvas::selectionBounds() const
{
    // The rectangle starts null, and united() with a null rectangle gives the other one.
    QRectF bounds;
    for (ObjectRef ref : m_doc->selectedObjects())
        bounds = bounds.united(objectRect(ref));
    const double margin = kHandle + 3; // handles and outlines reach beyond the object
    return bounds.adjusted(-margin, -margin, margin, margin);
}

void DesignerCanvas::liveEdited(const std::vector<int>& bands, const QRectF& area)
{
    // Only the touched bands' pictures are rebuilt; the others keep their cache.
    for (int band : bands)
        m_bandPictures.at(size_t(band)).reset();
    m_doc->liveChanged();
    // Only the area covering the old and the new selection bounds is repainted, so the place an
    // object left is cleared as well.
    update(area.toAlignedRect());
}

void DesignerCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Painting order matters: background, paper, margin lines, bands, then the selection handles
    // over the objects, and the drag rectangle last.
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QRectF page = pageRect();
    p.fillRect(page, Qt::white);
    p.setPen(Qt::black);
    // Shrunk by one pixel, so the right and bottom border lines fall inside the paper.
    p.drawRect(page.adjusted(0, 0, -1, -1));

    // The margins.
    const PageSetup& setup = m_doc->form().page;
    const double k = pxPerMm();
    const QRectF printable = page.adjusted(setup.leftMm * k, setup.topMm * k, -setup.rightMm * k,
                                           -setup.bottomMm * k);
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    p.drawRect(printable);

    for (int b = 0; b < int(strips().size()); ++b) {
        const Strip& s = strips()[size_t(b)];
        // Bands wholly outside the exposed rectangle are skipped.
        if (s.caption.united(s.area).intersects(event->rect()))
            paintBand(p, b, event->rect());
    }
    paintSelection(p);

    if (m_drag == Drag::Rubber || m_drag == Drag::Place) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The dashed rectangle runs from the press point to the last pointer position, for a
        // rubber-band selection or a tool placement.
        p.drawRect(QRectF(m_pressPos, m_lastPos).normalized());
    }
}

void DesignerCanvas::paintBand(QPainter& p, int band, const QRect& exposed)
{
    const Band& b = m_doc->form().bands[size_t(band)];
    const Strip& s = strips()[size_t(band)];
    const bool selected = m_doc->selectedBand() == band;

    // The caption is tinted darker when the band itself is the selection.
    p.fillRect(s.caption, selected ? QColor(160, 190, 230) : QColor(225, 230, 238));
    QString caption = bandCaption(b.kind);
    // A master data band's caption shows its dataset, and a group header's caption shows its
    // condition.
    if (b.kind == BandKind::MasterData && !b.dataset.isEmpty())
        caption += QStringLiteral(": ") + b.dataset;
    if ((b.kind == BandKind::GroupHeader) && !b.condition.isEmpty())
        caption += QStringLiteral(": ") + b.condition;
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(s.caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);

    if (m_gridVisible) {
        // Example: a 2 mm grid at 3.78 px/mm puts a dot every 7.56 px, starting at the area's
        // top-left corner.
        const double step = kGridMm * pxPerMm();
        QList<QPointF> dots;
        const QRectF area = s.area.intersected(QRectF(exposed));
        for (double y = s.area.top(); y <= s.area.bottom(); y += step) {
            // The dots stay aligned to the area's origin, but only those inside the exposed part
            // are collected.
            if (y < area.top() || y > area.bottom())
                continue;
            for (double x = s.area.left(); x <= s.area.right(); x += step) {
                if (x >= area.left() && x <= area.right())
                    dots.append(QPointF(x, y));
            }
        }
        p.setPen(QColor(190, 190, 190));
        p.drawPoints(dots.constData(), int(dots.size()));
    }

    // The band's objects, as printed.
    p.save();
    // The clip is the band area grown by one pixel, joined with a strip reaching to the paper's
    // right edge. Objects that run past the right margin still show, while nothing spills onto the
    // neighbouring bands.
    p.setClipRect(s.area.adjusted(-1, -1, 1, 1).united(QRectF(s.area.left(), s.area.top(),
                                                              pageRect().right() - s.area.left(),
                                                              s.area.height() + 1)));
    // The cached picture is drawn with the current pixels per mm and the band area's top-left
    // corner as its origin.
    paintPage(p, bandPicture(band), 0, pxPerMm(), s.area.topLeft());
    p.restore();

    // Outlines, so that an object without a frame can be seen and caught.
    const double k = pxPerMm();
    for (int i = 0; i < int(b.objects.size()); ++i) {
        const ReportObject& o = b.objects[size_t(i)];
        const QRectF r(s.area.left() + o.rectMm.x() * k, s.area.top() + o.rectMm.y() * k,
                       o.rectMm.width() * k, o.rectMm.height() * k);
        // The 2 px slack matches the slack objectAt uses for hit testing.
        if (!r.adjusted(-2, -2, 2, 2).intersects(QRectF(exposed)))
            continue;
        // Charts and cross tabs are left out of the picture, so here they get their fill colour
        // and a caption of their kind and name.
        if (o.kind == ObjectKind::Chart || o.kind == ObjectKind::CrossTab) {
            if (o.style.fillColor.isValid())
                p.fillRect(r, o.style.fillColor);
            p.setPen(Qt::darkGray);
            p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                       objectCaption(o.kind) + QLatin1Char('\n') + o.name);
        }
        // Objects past the printable width get a red dashed outline, the others a grey dotted one;
        // lines get no outline, since their rectangle may be flat.
        const bool off = isOffPrintableArea({band, i});
        p.setPen(QPen(off ? QColor(220, 0, 0) : QColor(160, 160, 160), 1,
                      off ? Qt::DashLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        if (!isLine(o))
            p.drawRect(r);
    }

    p.setPen(QColor(120, 120, 120));
    // The band's lower edge, which bandEdgeAt lets the user drag to change the band's height.
    p.drawLine(s.area.bottomLeft(), s.area.bottomRight());
}

void DesignerCanvas::paintSelection(QPainter& p)
{
    // Each selected object gets all eight handles, filled in the highlight colour.
    const QColor mark = palette().color(QPalette::Highlight);
    p.setPen(mark);
    p.setBrush(mark);
    for (ObjectRef ref : m_doc->selectedObjects()) {
        for (int h = 0; h < 8; ++h)
            p.drawRect(handleRect(ref, h));
    }
}

// --- mouse ------------------------------------------------------------------------------------

int DesignerCanvas::handleAt(QPointF pos, ObjectRef* ref) const
{
    for (ObjectRef r : m_doc->selectedObjects()) {
        for (int h = 0; h < 8; ++h) {
            // Handles are caught with one extra pixel of slack; the first hit in selection order
            // wins, and *ref is written only on a hit.
            if (handleRect(r, h).adjusted(-1, -1, 1, 1).contains(pos)) {
                *ref = r;
                return h;
            }
        }
    }
    return -1;
}

int DesignerCanvas::bandEdgeAt(QPointF pos) const
{
    const auto& s = strips();
    for (size_t i = 0; i < s.size(); ++i) {
        const QRectF& a = s[i].area;
        // The edge is caught within kEdgeGrip pixels either side. Example: with the lower edge at
        // y = 200, any y from 197 to 203 inside the band's width.
        if (pos.x() >= a.left() && pos.x() <= a.right()
            && std::abs(pos.y() - a.bottom()) <= kEdgeGrip)
            return int(i);
    }
    return -1;
}

void DesignerCanvas::onPress(QMouseEvent* event)
{
    // Presses are ignored while a live edit is still open.
    if (event->button() != Qt::LeftButton || m_doc->isLive())
        return;
    setFocus();
    const QPointF pos = event->position();
    m_pressPos = m_lastPos = pos;
    m_moved = false;
    m_clickedSelected.reset();
    m_pressBand = bandAt(pos);

    // With a tool chosen, a press only starts a placement, and only on a band; elsewhere no drag
    // starts.
    if (m_tool) {
        if (m_pressBand >= 0)
            m_drag = Drag::Place;
        return;
    }
    ObjectRef ref;
    const int handle = handleAt(pos, &ref);
    // Handles are tested before objects, so a handle lying over another object still resizes the
    // selected one; Shift skips them so that Shift-click can toggle the selection.
    if (handle >= 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        m_drag = Drag::Resize;
        m_resized = ref;
        m_handle = handle;
        // The single entry holds the resized object's starting rectangle, which resizeObject reads
        // as front().
        m_dragStart = {{ref, m_doc->object(ref).rectMm}};
        // The snapshot taken here becomes one undo step on release, or is restored by Escape or a
        // failing handler.
        m_doc->beginLive();
        return;
    }
    if (const std::optional<ObjectRef> hit = objectAt(pos)) {
        pressOnObject(*hit, event);
        return;
    }
    // Only when no object is hit can a band's lower edge be caught.
    const int edge = bandEdgeAt(pos);
    if (edge >= 0) {
        m_drag = Drag::BandHeight;
        m_pressBand = edge;
        m_doc->beginLive();
        return;
    }
    // An empty spot starts a rubber band; finishRubber treats a release without movement as a
    // click.
    m_drag = Drag::Rubber;
}

void DesignerCanvas::pressOnObject(ObjectRef ref, QMouseEvent* event)
{
    // Shift toggles the object in the selection and starts no drag.
    if (event->modifiers() & Qt::ShiftModifier) {
        std::vector<ObjectRef> selection = m_doc->selectedObjects();
        if (m_doc->isSelected(ref))
            std::erase(selection, ref);
        else
            selection.push_back(ref);
        m_doc->selectObjects(std::move(selection));
        return;
    }
    if (m_doc->isSelected(ref))
        m_clickedSelected = ref;
    else
        m_doc->selectObjects({ref});
    m_drag = Drag::Move;
    m_pressBand = ref.band;
    m_dragStart.clear();
    // Every selected object's starting rectangle is stored, since moves are computed from these
    // rather than step by step.
    for (ObjectRef r : m_doc->selectedObjects())
        m_dragStart.emplace_back(r, m_doc->object(r).rectMm);
    m_doc->beginLive();
}

void DesignerCanvas::onMove(QMouseEvent* event)
{
    const QPointF pos = event->position();
    if (m_drag == Drag::None) {
        ObjectRef ref;
        // With no button held, only the cursor changes, and not while a tool is active.
        if (m_tool)
            return;
        if (handleAt(pos, &ref) >= 0)
            setCursor(Qt::SizeAllCursor);
        else if (bandEdgeAt(pos) >= 0)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    // Movement of 2 px or more from the press point turns the press into a drag; once set, m_moved
    // stays set until the next press.
    if ((pos - m_pressPos).manhattanLength() >= 2)
        m_moved = true;
    m_lastPos = pos;
    switch (m_drag) {
    case Drag::Move:
        if (m_moved)
            moveSelection(pos);
        break;
    case Drag::Resize:
        resizeObject(pos);
        break;
    case Drag::BandHeight: {
        const double top = bandRect(m_pressBand).top();
        // The height is snapped and is at least one grid step. Example: 50 px below the area's top
        // at 3.78 px/mm is 13.2 mm, which snaps to 14 mm.
        const double height = std::max(kGridMm, snap((pos.y() - top) / pxPerMm()));
        Band& band = m_doc->liveForm().bands[size_t(m_pressBand)];
        if (band.heightMm != height) {
            band.heightMm = height;
            m_doc->liveChanged();
            relayout(); // the bands below move
        }
        break;
    }
    case Drag::Place:
    case Drag::Rubber:
        update();
        break;
    case Drag::None:
        break;
    }
}

void DesignerCanvas::moveSelection(QPointF pos)
{
    const double k = pxPerMm();
    // The delta is measured from the press point and applied to the starting rectangles, so
    // snapping errors do not add up. Example: 11 px at 3.78 px/mm is 2.9 mm, which snaps to 2 mm.
    // Only the delta is snapped, so an object off the grid keeps its offset from it.
    const QPointF delta((snap((pos.x() - m_pressPos.x()) / k)), snap((pos.y() - m_pressPos.y()) / k));
    // Bounds are taken before and after the move, so both the vacated area and the new one are
    // repainted.
    const QRectF before = selectionBounds();
    ReportForm& form = m_doc->liveForm();
    std::vector<int> bands;
    for (const auto& [ref, start] : m_dragStart) {
        form.bands[size_t(ref.band)].objects[size_t(ref.index)].rectMm = start.translated(delta);
        // Each touched band is listed once.
        if (std::find(bands.begin(), bands.end(), ref.band) == bands.end())
            bands.push_back(ref.band);
    }
    liveEdited(bands, before.united(selectionBounds()));
}

void DesignerCanvas::resizeObject(QPointF pos)
{
    // The edge positions are taken from the rectangle at the press, and the handle decides which
    // edges follow the snapped pointer.
    const QRectF start = m_dragStart.front().second;
    const QPointF at = toBandMm(m_resized.band, pos);
    const double x = snap(at.x());
    const double y = snap(at.y());
    double left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    switch (m_handle) {
    case 0: left = x; top = y; break;
    case 1: top = y; break;
    case 2: right = x; top = y; break;
    case 3: right = x; break;
    case 4: right = x; bottom = y; break;
    case 5: bottom = y; break;
    case 6: left = x; bottom = y; break;
    case 7: left = x; break;
    default: break;
    }
    ReportObject& o = m_doc->liveForm().bands[size_t(m_resized.band)].objects[size_t(
        m_resized.index)];
    // Dragging an edge past the opposite one flips the rectangle. Example: left 10 and right 30,
    // handle 7 dragged to 40, gives left 40 and right 30, normalised to 30..40.
    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    // A line may be flat; anything else keeps some size.
    if (!isLine(o)) {
        r.setWidth(std::max(r.width(), kMinSizeMm));
        r.setHeight(std::max(r.height(), kMinSizeMm));
    }
    // Nothing is repainted or reported while the snapped rectangle stays the same.
    if (o.rectMm != r) {
        const QRectF before = selectionBounds();
        o.rectMm = r;
        liveEdited({m_resized.band}, before.united(selectionBounds()));
    }
}

void DesignerCanvas::onRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    // The drag is cleared before it is finished, so the repaint at the end no longer draws the
    // drag rectangle.
    const Drag drag = std::exchange(m_drag, Drag::None);
    switch (drag) {
    case Drag::Move:
        // A press without movement is a click: the live edit is dropped, and a click on an already
        // selected object selects only that object.
        if (!m_moved) {
            m_doc->cancelLive();
            if (m_clickedSelected)
                m_doc->selectObjects({*m_clickedSelected});
        } else {
            finishMove(pos);
        }
        break;
    case Drag::Resize:
    case Drag::BandHeight:
        m_doc->endLive();
        break;
    case Drag::Place:
        placeObject(pos);
        break;
    case Drag::Rubber:
        finishRubber(pos);
        break;
    case Drag::None:
        break;
    }
    update();
}

void DesignerCanvas::finishMove(QPointF pos)
{
    // The band under the release point decides where the objects end up.
    const int target = bandAt(pos);
    if (target < 0) {
        m_doc->cancelLive(); // dropped outside every band: the objects go back
        return;
    }
    // Released over the band where the press started, the live edit is committed as it is.
    if (target != m_pressBand) {
        // Into another band: each object keeps its place on the page.
        ReportForm& form = m_doc->liveForm();
        const double k = pxPerMm();
        std::vector<ObjectRef> moved;
        for (const auto& entry : m_dragStart)
            moved.push_back(entry.first);
        // The refs are erased in descending order, and carried is then reversed, so the objects
        // arrive in the target band in ascending ref order.
        std::sort(moved.rbegin(), moved.rend());
        std::vector<ReportObject> carried;
        for (ObjectRef ref : moved) {
            auto& objects = form.bands[size_t(ref.band)].objects;
            ReportObject o = objects[size_t(ref.index)];
            // The band tops differ by this many mm, which keeps each object's place on the page.
            // Example: a source top at 300 px and a target top at 150 px at 3.78 px/mm shift the
            // object 39.7 mm down within the target.
            const double shift = (bandRect(ref.band).top() - bandRect(target).top()) / k;
            o.rectMm.translate(0, shift);
            objects.erase(objects.begin() + ref.index);
            carried.push_back(std::move(o));
        }
        std::reverse(carried.begin(), carried.end());
        auto& into = form.bands[size_t(target)].objects;
        std::vector<ObjectRef> selection;
        for (ReportObject& o : carried) {
            // Only the top is snapped here; the horizontal position already moved by a snapped
            // delta.
            o.rectMm.moveTop(snap(o.rectMm.top()));
            into.push_back(std::move(o));
            selection.push_back({target, int(into.size()) - 1});
        }
        m_doc->endLive();
        // The moved objects now sit at the end of the target band, so the selection is rebuilt
        // from their new indices after the commit.
        m_doc->selectObjects(std::move(selection));
        return;
    }
    m_doc->endLive();
}

void DesignerCanvas::placeObject(QPointF pos)
{
    const int band = m_pressBand;
    const ObjectKind kind = *m_tool;
    QPointF from = toBandMm(band, m_pressPos);
    QPointF to = toBandMm(band, pos);
    from = QPointF(snap(from.x()), snap(from.y()));
    to = QPointF(snap(to.x()), snap(to.y()));
    QSizeF size;
    // A click without movement leaves the size empty for newObject to choose. A drag gives the
    // snapped rectangle, but a non-line with zero width or height also gets an empty size.
    if (m_moved) {
        const QRectF r = QRectF(from, to).normalized();
        from = r.topLeft();
        size = r.size();
        if (kind != ObjectKind::Line && (size.width() <= 0 || size.height() <= 0))
            size = {};
    }
    // The new object is one undo step and becomes the only selection.
    m_doc->change([&](ReportForm& form, std::vector<ObjectRef>& selection) {
        ReportObject o = newObject(form, kind, from, size);
        auto& objects = form.bands[size_t(band)].objects;
        objects.push_back(std::move(o));
        selection = {{band, int(objects.size()) - 1}};
    });
    // The tool goes back to the pointer after every placement.
    setTool(std::nullopt);
    Q_EMIT toolFinished();
}

void DesignerCanvas::finishRubber(QPointF pos)
{
    if (!m_moved) {
        // A click selects the band under the press, or clears the selection outside every band.
        if (m_pressBand >= 0)
            m_doc->selectBand(m_pressBand);
        else
            m_doc->clearSelection();
        return;
    }
    const QRectF area = QRectF(m_pressPos, pos).normalized();
    std::vector<ObjectRef> hit;
    const ReportForm& form = m_doc->form();
    for (int b = 0; b < int(form.bands.size()); ++b) {
        for (int i = 0; i < int(form.bands[size_t(b)].objects.size()); ++i) {
            // Object rectangles are grown by one pixel, so flat lines can still be caught; objects
            // from every band are collected.
            if (area.intersects(objectRect({b, i}).adjusted(0, 0, 1, 1)))
                hit.push_back({b, i});
        }
    }
    m_doc->selectObjects(std::move(hit));
}

void DesignerCanvas::onDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_tool)
        return;
    const std::optional<ObjectRef> hit = objectAt(event->position());
    // Only text objects react to a double-click, and the object is selected before the signal is
    // sent.
    if (hit && m_doc->object(*hit).kind == ObjectKind::Text) {
        m_doc->selectObjects({*hit});
        Q_EMIT textEditRequested(*hit);
    }
}

// --- keys -------------------------------------------------------------------------------------

void DesignerCanvas::onKey(QKeyEvent* event)
{
    // The arrow keys are accepted even when nothing can move; every other key is ignored, so
    // keyPressEvent passes it on to QWidget.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        nudge(event->key(), event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    case Qt::Key_Escape:
        if (m_doc->isLive()) {
            m_drag = Drag::None;
            m_doc->cancelLive();
        } else if (m_tool) {
            setTool(std::nullopt);
            Q_EMIT toolFinished();
        } else {
            m_doc->clearSelection();
        }
        event->accept(); // never closes the designer by accident
        return;
    default:
        event->ignore();
    }
}

void DesignerCanvas::nudge(int key, bool resize)
{
    // Nothing happens while a drag's live edit is open.
    if (m_doc->selectedObjects().empty() || m_doc->isLive())
        return;
    // One grid step per press, whether snapping is on or not. With Shift the width and height
    // change instead of the position, down to 1 mm, or 0 for lines.
    const double dx = key == Qt::Key_Left ? -kGridMm : key == Qt::Key_Right ? kGridMm : 0.0;
    const double dy = key == Qt::Key_Up ? -kGridMm : key == Qt::Key_Down ? kGridMm : 0.0;
    const std::vector<ObjectRef> refs = m_doc->selectedObjects();
    // All selected objects change in one edit, so one undo reverts the whole nudge.
    m_doc->change([&](ReportForm& form) {
        for (ObjectRef ref : refs) {
            ReportObject& o = form.bands[size_t(ref.band)].objects[size_t(ref.index)];
            if (!resize) {
                o.rectMm.translate(dx, dy);
                continue;
            }
            const double least = isLine(o) ? 0.0 : kMinSizeMm;
            o.rectMm.setWidth(std::max(least, o.rectMm.width() + dx));
            o.rectMm.setHeight(std::max(least, o.rectMm.height() + dy));
        }
    });
}

// --- fields dropped from the field list -------------------------------------------------------

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // A drag is accepted only over a band, so the cursor shows where a drop would land.
    if (event->mimeData()->hasFormat(fieldMimeType()) && bandAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerCanvas::onDrop(QDropEvent* event)
{
    const int band = bandAt(event->position());
    const QString text = QString::fromUtf8(event->mimeData()->data(fieldMimeType()));
    // A drop outside every band, or one carrying no text, is refused.
    if (band < 0 || text.isEmpty()) {
        event->ignore();
        return;
    }
    QPointF at = toBandMm(band, event->position());
    // The point is clamped to the band's top-left corner before snapping. Example: (−1.3, 5.1) mm
    // becomes (0, 6).
    at = QPointF(snap(std::max(0.0, at.x())), snap(std::max(0.0, at.y())));
    m_doc->change([&](ReportForm& form, std::vector<ObjectRef>& selection) {
        ReportObject o = newObject(form, ObjectKind::Text, at);
        o.text = text;
        auto& objects = form.bands[size_t(band)].objects;
        objects.push_back(std::move(o));
        selection = {{band, int(objects.size()) - 1}};
    });
    event->acceptProposedAction();
    // Focus moves to the canvas, so the arrow keys can nudge the new object at once.
    setFocus();
}

// Every mouse, key and drop event runs guarded: an error is shown and a drag in progress is
// taken back.
void DesignerCanvas::guarded(const std::function<void()>& handler)
{
    // cancelLive does nothing when no live edit is open, so a failing key or drop handler only
    // resets the drag state.
    if (!ui::runGuarded(window(), handler)) {
        m_drag = Drag::None;
        m_doc->cancelLive();
        update();
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    guarded([&] { onPress(event); });
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    guarded([&] { onMove(event); });
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    guarded([&] { onRelease(event); });
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    guarded([&] { onDoubleClick(event); });
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    // The event starts accepted, so onKey's accept or ignore decides. An event whose handler fails
    // stays accepted, while ignored keys go to QWidget's handler.
    event->accept();
    guarded([&] { onKey(event); });
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void DesignerCanvas::dropEvent(QDropEvent* event)
{
    guarded([&] { onDrop(event); });
}

} // namespace tavun::reporting::designer
