/*
 * A list widget whose items carry check boxes and that emits checkChanged for changes to items.
 * m_settingByCode is raised around changes made in code, so the itemChanged handler ignores those.
 */
#include "ui/editors/CheckListBox.h"

#include "ui/ActionGuard.h"

namespace tavun::ui {

CheckListBox::CheckListBox(QWidget* parent)
    : QListWidget(parent)
{
    connectGuarded(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_settingByCode)
            Q_EMIT checkChanged(row(item));
    });
}

int CheckListBox::addCheckItem(const QString& text, bool checked)
{
    // Raised before the item is created, because constructing it with this list as parent and
    // setting its check state can emit itemChanged.
    m_settingByCode = true;
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_settingByCode = false;
    // New items are appended, so the new item is on the last row.
    return count() - 1;
}

bool CheckListBox::isChecked(int row) const
{
    // An out-of-range row yields null and reads as unchecked; setChecked ignores such a row.
    const QListWidgetItem* it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int row, bool checked)
{
    if (QListWidgetItem* it = item(row)) {
        m_settingByCode = true;
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        m_settingByCode = false;
    }
}

} // namespace tavun::ui
