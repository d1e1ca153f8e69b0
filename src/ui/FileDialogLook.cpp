#include "ui/FileDialogLook.h"

#include "ui/ApplicationFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

#include <algorithm>

namespace tavun::ui {

namespace {

constexpr int kDateColumn = 3;

void widenSidebar(QAbstractItemView* sidebar)
{
    const QAbstractItemModel* places = sidebar->model();
    if (!places)
        return;
    const QFontMetrics metrics = sidebar->fontMetrics();
    int widest = 0;
    for (int row = 0; row < places->rowCount(); ++row)
        widest
            = std::max(widest, metrics.horizontalAdvance(places->index(row, 0).data().toString()));
    // Icon, the gaps around it and the text, the frame.
    const int room = sidebar->iconSize().width() + 3 * metrics.averageCharWidth()
        + 2 * sidebar->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sidebar);
    sidebar->setMinimumWidth(std::max(sidebar->minimumWidth(), widest + room));
}

// The modification date in the system locale's short form, and the column's heading, whole.
void widenDateColumn(QTreeView* files)
{
    if (!files->model() || files->header()->count() <= kDateColumn)
        return;
    QHeaderView* header = files->header();
    const QString widestDate = QLocale::system().toString(
        QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
    const QString heading = files->model()->headerData(kDateColumn, Qt::Horizontal).toString();
    const int margin = 2 * files->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int wanted = std::max(files->fontMetrics().horizontalAdvance(widestDate),
                                header->fontMetrics().horizontalAdvance(heading))
        + 2 * margin;
    if (header->sectionSize(kDateColumn) < wanted)
        header->resizeSection(kDateColumn, wanted);
}

class FileDialogLookFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // On every show: the dialog sizes its columns itself as it is shown, before this.
        // Qt's own dialog only: a native one has neither the side bar nor the list.
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                if (auto* sidebar
                    = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
                    widenSidebar(sidebar);
                if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
                    widenDateColumn(files);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installFileDialogLook()
{
    installApplicationFilter<FileDialogLookFilter>();
}

} // namespace tavun::ui
