#include "ui/FileDialogLook.h"

#include "ui/ApplicationFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace tavun::ui {

namespace {

constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class RussianSizeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (files && !files->isDir(index))
            option->text = russianFileSize(files->size(index));
    }
};

// The size in Russian units, in a column as wide as the widest size and its heading.
void showSizesWhole(QTreeView* files)
{
    if (!files->model() || files->header()->count() <= kSizeColumn)
        return;
    if (!dynamic_cast<RussianSizeDelegate*>(files->itemDelegateForColumn(kSizeColumn)))
        files->setItemDelegateForColumn(kSizeColumn, new RussianSizeDelegate(files));
    QHeaderView* header = files->header();
    const QString heading = files->model()->headerData(kSizeColumn, Qt::Horizontal).toString();
    const int margin = 2 * files->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int wanted
        = std::max(files->fontMetrics().horizontalAdvance(russianFileSize(1023 * 1024 + 1000)),
                   header->fontMetrics().horizontalAdvance(heading))
        + 2 * margin;
    if (header->sectionSize(kSizeColumn) < wanted)
        header->resizeSection(kSizeColumn, wanted);
}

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
                // The detail view, whatever view a former dialog left in Qt's settings: sizes and
                // dates are part of choosing a file here.
                dialog->setViewMode(QFileDialog::Detail);
                if (auto* sidebar
                    = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
                    widenSidebar(sidebar);
                if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    widenDateColumn(files);
                    showSizesWhole(files);
                }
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

QString russianFileSize(qint64 bytes)
{
    static const char* const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(bytes);
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QLocale(QLocale::Russian).toString(value, 'f', 1) + QLatin1Char(' ')
        + QString::fromUtf8(units[unit]);
}

} // namespace tavun::ui
