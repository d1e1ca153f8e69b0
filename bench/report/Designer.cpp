// The designer on a form of 1,000 objects: opening it until its page is painted, and each mouse
// move of a drag of 100 selected objects until the page is painted again.
#include "common/Bench.h"

#include "reporting/designer/DesignerCanvas.h"
#include "reporting/designer/DesignerDocument.h"
#include "reporting/designer/ReportDesigner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <cstdio>

using namespace tavun::reporting;
using namespace tavun::reporting::designer;
namespace bench = tavun::bench;

namespace {

// Ten data bands of 100 texts each: ten rows of ten 18 x 5 mm texts.
ReportForm thousandObjects()
{
    ReportForm form;
    for (int b = 0; b < 10; ++b) {
        Band band;
        band.kind = BandKind::MasterData;
        band.heightMm = 52;
        band.dataset = QStringLiteral("frDS");
        for (int i = 0; i < 100; ++i) {
            ReportObject o;
            o.name = QStringLiteral("Текст%1").arg(b * 100 + i + 1);
            o.rectMm = QRectF((i % 10) * 19.0, (i / 10) * 5.2, 18, 5);
            o.text = QStringLiteral("[FIO] %1").arg(i);
            o.style.frame.sides = FrameAll;
            band.objects.push_back(std::move(o));
        }
        form.bands.push_back(std::move(band));
    }
    return form;
}

void send(DesignerCanvas* canvas, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// Counts the canvas's paint events, so that a figure is never a time in which nothing was painted.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Opens the designer at a zoom and drags the whole first band's objects (100) down and right in
// 60 steps of 1 mm, each move followed by the repaint the event loop does.
void measure(const ReportForm& form, double zoom, const char* label, bool& ok)
{
    QElapsedTimer timer;
    timer.start();
    ReportDesigner designer(
        form, DesignerHost {{{QStringLiteral("frDS"), {QStringLiteral("FIO")}}}, {}, {}, {}},
        QStringLiteral("Отчет"));
    designer.resize(1600, 1000);
    designer.setZoom(zoom);
    designer.show();
    DesignerCanvas* canvas = designer.canvas();
    PaintCounter counter;
    canvas->installEventFilter(&counter);
    QApplication::processEvents();
    const double openMs = counter.paints > 0 ? bench::msSince(timer) : qQNaN();
    constexpr bench::Goal openGoal = bench::underMs(500);
    std::printf("designer on 1000 objects at %s, opened and painted: %.1f ms (%s)\n", label, openMs,
                qPrintable(openGoal.verdict(openMs)));

    std::vector<ObjectRef> first;
    for (int i = 0; i < 100; ++i)
        first.push_back({0, i});
    designer.document()->selectObjects(first);
    QApplication::processEvents();
    const QPointF from = canvas->objectRect({0, 55}).center();
    send(canvas, QEvent::MouseButtonPress, from);
    QList<double> moves;
    const double k = canvas->pxPerMm();
    for (int step = 1; step <= 60; ++step) {
        const int paintsBefore = counter.paints;
        QElapsedTimer move;
        move.start();
        send(canvas, QEvent::MouseMove, from + QPointF(step * k, step * k / 2));
        QApplication::processEvents();
        moves << (counter.paints > paintsBefore ? bench::msSince(move) : qQNaN());
    }
    send(canvas, QEvent::MouseButtonRelease, from + QPointF(60 * k, 30 * k));
    const double medianMove = bench::median(moves);
    // A move after which nothing was painted counts as a missed goal.
    const bool allPainted
        = std::none_of(moves.begin(), moves.end(), [](double ms) { return qIsNaN(ms); });
    const double worstMove = allPainted ? *std::max_element(moves.begin(), moves.end()) : qQNaN();
    constexpr bench::Goal moveGoal = bench::underMs(30);
    std::printf("drag of 100 selected objects at %s, each mouse move repainted: median %.1f ms, "
                "worst %.1f ms (%s)\n",
                label, medianMove, worstMove, qPrintable(moveGoal.verdict(worstMove)));
    ok = ok && openGoal.met(openMs) && moveGoal.met(worstMove);
    designer.hide();
}

} // namespace

void benchDesigner(bool& ok)
{
    const ReportForm form = thousandObjects();
    measure(form, 1.0, "100 %", ok);
    measure(form, 0.5, "50 % (every object in sight)", ok);
}
