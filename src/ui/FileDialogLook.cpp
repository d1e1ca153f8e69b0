#include "ui/FileDialogLook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QScreen>

#include <algorithm>

namespace tavun::ui {

namespace {

// The dialog's size in characters and lines of its font: room for a long file name beside the
// size, type and date columns, and for a screenful of a folder.
constexpr int kWidthChars = 100;
constexpr int kHeightLines = 30;

class FileDialogLookFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polished before the first show: the size set here is the one the dialog is placed at.
        if (event->type() == QEvent::Polish) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched))
                fitFileDialog(dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

void widenSidebar(QAbstractItemView* sidebar)
{
    const QAbstractItemModel* places = sidebar->model();
    if (!places)
        return;
    const QFontMetrics metrics = sidebar->fontMetrics();
    int widest = 0;
    for (int row = 0; row < places->rowCount(); ++row)
        widest = std::max(widest,
                          metrics.horizontalAdvance(places->index(row, 0).data().toString()));
    // Icon, the gaps around it and the text, the frame.
    const int room = sidebar->iconSize().width() + 3 * metrics.averageCharWidth()
        + 2 * sidebar->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sidebar);
    sidebar->setMinimumWidth(std::max(sidebar->minimumWidth(), widest + room));
}

} // namespace

void installFileDialogLook()
{
    static FileDialogLookFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new FileDialogLookFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void fitFileDialog(QFileDialog* dialog)
{
    // Qt's own dialog only: a native one has no side bar of Qt's.
    if (auto* sidebar = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
        widenSidebar(sidebar);
    const QFontMetrics metrics = dialog->fontMetrics();
    QSize wanted(kWidthChars * metrics.averageCharWidth(), kHeightLines * metrics.height());
    if (const QScreen* screen = dialog->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog->resize(dialog->size().expandedTo(wanted));
}

} // namespace tavun::ui
