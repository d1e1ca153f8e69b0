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
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tavun::ui {

namespace {

constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The timer of a dialog whose list already fits its columns to a folder as its files arrive.
const char* const kFolderPass = "tavunFolderPass";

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

// Widens a column of the file list to show each of the texts, and its heading, whole.
void widenColumn(QTreeView* files, int column, const QStringList& texts)
{
    QHeaderView* header = files->header();
    int widest = header->fontMetrics().horizontalAdvance(
        files->model()->headerData(column, Qt::Horizontal).toString());
    const QFontMetrics metrics = files->fontMetrics();
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const int margin = 2 * files->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (header->sectionSize(column) < widest + 2 * margin)
        header->resizeSection(column, widest + 2 * margin);
}

// The size in Russian units, in a column as wide as the widest size and its heading.
void showSizesWhole(QTreeView* files)
{
    if (!dynamic_cast<RussianSizeDelegate*>(files->itemDelegateForColumn(kSizeColumn)))
        files->setItemDelegateForColumn(kSizeColumn, new RussianSizeDelegate(files));
    widenColumn(files, kSizeColumn, {russianFileSize(1023 * 1024 + 1000)});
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
    widenColumn(files, kDateColumn,
                {QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)),
                                            QLocale::ShortFormat)});
}

int shownColumnsWidth(const QHeaderView* header)
{
    int width = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            width += header->sectionSize(section);
    }
    return width;
}

// The type column as wide as the widest type of the folder shown ("Документ Xbase" showed as
// "Док…ase"), the name column as wide as the longest name where the screen has the room
// ("Регистр прикреп…о населения.dbf"), and the dialog wide enough for every column, up to the
// screen's width.
void fitColumnsToFolder(QFileDialog* dialog, QTreeView* files)
{
    const QAbstractItemModel* model = files->model();
    const QModelIndex folder = files->rootIndex();
    QStringList types;
    for (int row = 0; row < model->rowCount(folder); ++row)
        types << model->index(row, kTypeColumn, folder).data().toString();
    widenColumn(files, kTypeColumn, types);

    const QScreen* screen = dialog->screen();
    if (!screen)
        return;
    // The widest the list can be: the screen's work area less the dialog's frame and the rest
    // of the dialog beside the list.
    const int widestList = screen->availableGeometry().width()
        - (dialog->frameGeometry().width() - dialog->width())
        - (dialog->width() - files->viewport()->width());
    QHeaderView* header = files->header();
    const int name = std::min(static_cast<const QAbstractItemView*>(files)->sizeHintForColumn(0),
                              widestList - (shownColumnsWidth(header) - header->sectionSize(0)));
    if (header->sectionSize(0) < name)
        header->resizeSection(0, name);

    const int missing = std::min(shownColumnsWidth(header), widestList) - files->viewport()->width();
    if (missing > 0)
        dialog->resize(dialog->width() + missing, dialog->height());
}

// The files of a folder arrive after the dialog is shown, from the file system model's own
// thread, in bursts; their names and types are known only then. One pass once a burst is in.
void followFolder(QFileDialog* dialog, QTreeView* files)
{
    fitColumnsToFolder(dialog, files);
    if (dialog->findChild<QTimer*>(QLatin1String(kFolderPass), Qt::FindDirectChildrenOnly))
        return;
    auto* pass = new QTimer(dialog);
    pass->setObjectName(QLatin1String(kFolderPass));
    pass->setSingleShot(true);
    pass->setInterval(0);
    const QPointer<QTreeView> view(files);
    QObject::connect(pass, &QTimer::timeout, dialog, [dialog, view] {
        if (view && view->model() && dialog->isVisible())
            fitColumnsToFolder(dialog, view);
    });
    auto start = [pass] { pass->start(); };
    QObject::connect(files->model(), &QAbstractItemModel::rowsInserted, pass, start);
    QObject::connect(files->model(), &QAbstractItemModel::modelReset, pass, start);
    QObject::connect(files->model(), &QAbstractItemModel::layoutChanged, pass, start);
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
                auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                if (files && files->model() && files->header()->count() > kDateColumn) {
                    widenDateColumn(files);
                    showSizesWhole(files);
                    followFolder(dialog, files);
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
