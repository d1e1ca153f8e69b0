/*
 * Registers and runs the column-visibility dialog for a grouping grid. The opener looks among the
 * calling window's children for the grid named "DBGrid1", runs the dialog modally with fmDispTool
 * pointing at it, and returns no choice in every case. The dialog fills a two-column list from the
 * grid. Each check change made outside that fill shows or hides the matching grid column at once,
 * and Esc closes the dialog.
 */
#include "forms/TfmDispTool.h"

#include "forms/WindowRegistry.h"
#include "ui/ActionGuard.h"
#include "ui/grid/GroupingGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavun::app {

TfmDispTool* fmDispTool = nullptr;

namespace {

constexpr int kFieldColumn = 0;
constexpr int kVisibleColumn = 1;

// The lambda runs once, when this constant is initialized, and that registers the opener.
const bool tfmDispToolRegistered = [] {
    registerWindow(windows::TfmDispTool, [](QWidget* parent, const WindowRequest&) -> WindowChoice {
        auto* grid
            = parent ? parent->findChild<ui::GroupingGrid*>(QStringLiteral("DBGrid1")) : nullptr;
        // With no parent, or a parent without that grid, no dialog opens.
        if (!grid)
            return std::nullopt;
        TfmDispTool dialog(grid, parent);
        // fmDispTool is set only while exec runs and is cleared once it returns.
        fmDispTool = &dialog;
        dialog.exec();
        fmDispTool = nullptr;
        return std::nullopt;
    });
    return true;
}();

} // namespace

TfmDispTool::TfmDispTool(ui::GroupingGrid* grid, QWidget* parent)
    : ModalForm(parent,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint)
    , TLCustomize(new QTreeWidget(this))
    , m_grid(grid)
{
    setObjectName(QStringLiteral("fmDispTool"));
    setWindowTitle(QStringLiteral("Настройка колонок"));
    setKeyPreview(true);

    TLCustomize->setObjectName(QStringLiteral("TLCustomize"));
    TLCustomize->setColumnCount(2);
    TLCustomize->setHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Видим")});
    TLCustomize->setRootIsDecorated(false);
    TLCustomize->setItemsExpandable(false);
    TLCustomize->header()->setSectionResizeMode(kFieldColumn, QHeaderView::Stretch);
    TLCustomize->header()->setSectionResizeMode(kVisibleColumn, QHeaderView::ResizeToContents);
    TLCustomize->header()->setStretchLastSection(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TLCustomize);
    // The size follows the font: 45 widths of "x" by 30 line heights, which is about 45 characters
    // by 30 lines.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('x'));
    resize(charWidth * 45, fontMetrics().height() * 30);

    ui::connectGuarded(
        TLCustomize, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
            // m_filling keeps the check states set by FillColumnList from reaching the grid, and
            // changes in the caption column are ignored.
            if (m_filling || column != kVisibleColumn)
                return;
            TLCustomizeIsVisibleToggleClick(node, node->checkState(kVisibleColumn) == Qt::Checked);
        });
    FillColumnList();
}

void TfmDispTool::FillColumnList()
{
    m_filling = true;
    TLCustomize->clear();
    if (m_grid) {
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            auto* node = new QTreeWidgetItem(TLCustomize);
            node->setText(kFieldColumn, m_grid->columnCaption(column));
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            node->setCheckState(kVisibleColumn,
                                m_grid->isColumnVisible(column) ? Qt::Checked : Qt::Unchecked);
            // The row keeps the grid's column number, so a toggle finds its column without relying
            // on the row's position.
            node->setData(kFieldColumn, Qt::UserRole, column);
        }
    }
    m_filling = false;
}

void TfmDispTool::TLCustomizeIsVisibleToggleClick(QTreeWidgetItem* node, bool checked)
{
    if (!m_grid || !node)
        return;
    m_grid->setColumnVisible(node->data(kFieldColumn, Qt::UserRole).toInt(), checked);
}

bool TfmDispTool::FormKeyDown(QKeyEvent* key)
{
    if (key->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

} // namespace tavun::app
