/*
 * Builds the bar customization window over a bar manager. On the left are the categories and the
 * commands of the chosen category; on the right is the chosen target, a customizable bar or a
 * submenu, with its links. The target box lists bars first and then submenus, in the same order as
 * m_targetBars and then m_targetMenus, so a box index maps onto those lists. Buttons change the
 * target through BarLinkList, then refill the link list and reselect the affected row. The select
 * methods drive the dialog as a user would.
 */
#include "ui/bars/BarCustomizeDialog.h"

#include "ui/ActionGuard.h"
#include "ui/CharWidths.h"
#include "ui/bars/BarManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tavun::ui {

namespace {

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Without this, a focused button would become the dialog's default and Enter would press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

BarCustomizeDialog::BarCustomizeDialog(BarManager* manager, QWidget* parent)
    : QDialog(parent)
    , m_manager(manager)
{
    setWindowTitle(QStringLiteral("Настройка"));
    setObjectName(QStringLiteral("BarCustomizeDialog"));

    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("categories"));
    m_commands = new QListWidget(this);
    m_commands->setObjectName(QStringLiteral("commands"));
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("target"));
    m_visible = new QCheckBox(QStringLiteral("Показывать панель"), this);
    m_visible->setObjectName(QStringLiteral("barVisible"));
    m_links = new QListWidget(this);
    m_links->setObjectName(QStringLiteral("links"));

    // Bars must come before submenus in the box, because target() relies on that order.
    for (Bar* bar : manager->bars())
        if (bar->isCustomizable()) {
            m_targetBars << bar;
            m_target->addItem(QStringLiteral("Панель: ") + bar->caption());
        }
    for (BarItem* item : manager->items())
        if (item->kind() == BarItem::Kind::Submenu) {
            m_targetMenus << item;
            m_target->addItem(QStringLiteral("Меню: ")
                              + BarItem::stripAccelerator(item->caption()));
        }
    for (const QString& category : manager->categories())
        m_categories->addItem(category);

    QPushButton* add = makeButton(QStringLiteral("Добавить >"), QStringLiteral("add"), this);
    QPushButton* remove = makeButton(QStringLiteral("< Убрать"), QStringLiteral("remove"), this);
    QPushButton* up = makeButton(QStringLiteral("Выше"), QStringLiteral("up"), this);
    QPushButton* down = makeButton(QStringLiteral("Ниже"), QStringLiteral("down"), this);
    QPushButton* group
        = makeButton(QStringLiteral("Начать группу"), QStringLiteral("beginGroup"), this);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Категории:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Команды:"), this), 0, 1);
    grid->addWidget(m_target, 0, 3);
    grid->addWidget(m_categories, 1, 0);
    grid->addWidget(m_commands, 1, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, remove, up, down, group})
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(m_visible);
    right->addWidget(m_links);
    grid->addLayout(right, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(close);

    connectGuarded(m_categories, &QListWidget::currentRowChanged, this, [this] { fillCommands(); });
    connectGuarded(m_target, &QComboBox::currentIndexChanged, this, [this] { fillLinks(); });
    connectGuarded(m_visible, &QCheckBox::toggled, this, [this](bool on) {
        const int index = m_target->currentIndex();
        // Only bar targets have a visibility; for a submenu the index lies past m_targetBars and
        // the box change is ignored.
        if (index >= 0 && index < m_targetBars.size())
            m_targetBars[index]->setVisible(on);
    });
    connectGuarded(add, &QPushButton::clicked, this, [this] { addCommand(); });
    connectGuarded(remove, &QPushButton::clicked, this, [this] { removeLink(); });
    connectGuarded(up, &QPushButton::clicked, this, [this] { moveLink(-1); });
    connectGuarded(down, &QPushButton::clicked, this, [this] { moveLink(1); });
    connectGuarded(group, &QPushButton::clicked, this, [this] { toggleGroup(); });
    connectGuarded(close, &QDialogButtonBox::rejected, this, [this] { reject(); });

    // The lists are wide enough for every category and for the longest caption of the window,
    // whichever category or bar is chosen.
    QStringList captions;
    // The "| " prefix makes the measure cover the widest text a link row can show, that of a link
    // starting a group.
    for (const BarItem* item : manager->items())
        captions << QStringLiteral("| ") + BarItem::stripAccelerator(item->caption());
    for (QListWidget* list : {m_commands, m_links}) {
        list->setIconSize(QSize(16, 16));
        list->setMinimumWidth(listPixels(list, captions));
    }
    m_categories->setMinimumWidth(listPixels(m_categories, manager->categories()));

    // Selecting the first category fills the commands through its signal. The target box already
    // chose its first entry when it was filled, before its handler was connected, so the links
    // must be filled directly.
    m_categories->setCurrentRow(0);
    fillLinks();
}

int BarCustomizeDialog::targetCount() const
{
    return m_target->count();
}

void BarCustomizeDialog::selectTarget(int index)
{
    m_target->setCurrentIndex(index);
}

void BarCustomizeDialog::selectCategory(const QString& category)
{
    const auto found = m_categories->findItems(category, Qt::MatchExactly);
    if (!found.isEmpty())
        m_categories->setCurrentItem(found.first());
}

void BarCustomizeDialog::selectCommand(const QString& itemName)
{
    for (int row = 0; row < m_commands->count(); ++row)
        if (m_commands->item(row)->data(Qt::UserRole).toString() == itemName)
            m_commands->setCurrentRow(row);
}

void BarCustomizeDialog::selectLink(int row)
{
    m_links->setCurrentRow(row);
}

// For example, with 2 bars and 3 submenus, index 3 gives m_targetMenus[1]. The result is nullptr
// when the box is empty.
BarLinkList* BarCustomizeDialog::target() const
{
    const int index = m_target->currentIndex();
    if (index < 0)
        return nullptr;
    if (index < m_targetBars.size())
        return m_targetBars[index];
    return m_targetMenus[index - m_targetBars.size()];
}

void BarCustomizeDialog::refillLinks(int currentRow)
{
    fillLinks();
    // fillLinks clears the selection, so the row is chosen again afterwards.
    m_links->setCurrentRow(currentRow);
}

void BarCustomizeDialog::fillCommands()
{
    m_commands->clear();
    const QListWidgetItem* current = m_categories->currentItem();
    if (!current)
        return;
    for (BarItem* item : m_manager->items()) {
        // The category is matched against the list text exactly.
        if (item->category() != current->text())
            continue;
        auto* row = new QListWidgetItem(item->icon(), BarItem::stripAccelerator(item->caption()),
                                        m_commands);
        // The item's name is kept in UserRole, and selectCommand and addCommand find the item by
        // it.
        row->setData(Qt::UserRole, item->name());
    }
    m_commands->setCurrentRow(0);
}

void BarCustomizeDialog::fillLinks()
{
    m_links->clear();
    const int index = m_target->currentIndex();
    // The checkbox is enabled only for bars. The blocker keeps the refresh from calling setVisible
    // back through the toggled handler.
    m_visible->setEnabled(index >= 0 && index < m_targetBars.size());
    if (index >= 0 && index < m_targetBars.size()) {
        const QSignalBlocker block(m_visible);
        m_visible->setChecked(m_targetBars[index]->isVisible());
    }
    const BarLinkList* list = target();
    if (!list)
        return;
    for (const BarLink& link : list->links()) {
        QString text = BarItem::stripAccelerator(link.item->caption());
        // A link that starts a group shows the same "| " prefix the widths were measured with.
        if (link.beginGroup)
            text = QStringLiteral("| ") + text;
        m_links->addItem(new QListWidgetItem(link.item->icon(), text));
    }
}

void BarCustomizeDialog::addCommand()
{
    BarLinkList* list = target();
    const QListWidgetItem* command = m_commands->currentItem();
    if (!list || !command)
        return;
    BarItem* item = m_manager->item(command->data(Qt::UserRole).toString());
    // A submenu may not be placed inside itself.
    if (!item || list == item)
        return;
    // The new link goes after the selected link, or at the end when none is selected. For example,
    // with 4 links and row 1 selected it goes to 2; with none selected it goes to 4.
    const int at = m_links->currentRow() < 0 ? int(list->links().size()) : m_links->currentRow() + 1;
    list->insertLink(at, item);
    refillLinks(at);
}

void BarCustomizeDialog::removeLink()
{
    BarLinkList* list = target();
    const int row = m_links->currentRow();
    if (!list || row < 0 || row >= list->links().size())
        return;
    list->removeLink(row);
    // The same row stays selected, which now holds the link that followed the removed one.
    refillLinks(row);
}

void BarCustomizeDialog::moveLink(int delta)
{
    BarLinkList* list = target();
    const int row = m_links->currentRow();
    const int to = row + delta;
    // For example, Up on row 0 gives -1 and does nothing, and Down on the last row is refused in
    // the same way.
    if (!list || row < 0 || to < 0 || to >= list->links().size())
        return;
    list->moveLink(row, to);
    refillLinks(to);
}

void BarCustomizeDialog::toggleGroup()
{
    BarLinkList* list = target();
    const int row = m_links->currentRow();
    if (!list || row < 0 || row >= list->links().size())
        return;
    // Flips whether the selected link starts a group.
    list->setLinkBeginsGroup(row, !list->links()[row].beginGroup);
    refillLinks(row);
}

} // namespace tavun::ui
