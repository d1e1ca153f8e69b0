/*
 * Links toolbar items of a bar manager to the dataset behind one data source. addButton creates an
 * item under the navigator's category, with a picture, a caption shown only as a tip, and a click
 * that calls act. act runs the matching dataset operation and then updateButtons, which asks
 * isEnabled for every item in m_items. isEnabled derives the answer from the dataset's open,
 * editing, read-only and reading state and its current record. setDataSource ties six data source
 * signals to updateButtons, so the items follow the data even when it changes elsewhere. Adding
 * the same button twice replaces its entry in m_items.
 */
#include "ui/navigator/BarDBNavigator.h"

#include "data/DataSource.h"
#include "ui/MessageService.h"
#include "ui/bars/BarManager.h"
#include "ui/dialogs/DialogTexts.h"

#include <climits>

namespace tavun::ui {

BarDBNavigator::BarDBNavigator(BarManager* manager, const QString& category)
    : QObject(manager)
    , m_manager(manager)
    , m_category(category)
{
}

QString BarDBNavigator::defaultCaption(Button button)
{
    // These captions are used when addButton gets an empty caption; the trailing return covers a
    // value outside the enum.
    switch (button) {
    case Button::First:
        return QStringLiteral("Первая запись");
    case Button::Prior:
        return QStringLiteral("Предыдущая запись");
    case Button::Next:
        return QStringLiteral("Следующая запись");
    case Button::Last:
        return QStringLiteral("Последняя запись");
    case Button::Insert:
        return QStringLiteral("Вставить запись");
    case Button::Delete:
        return QStringLiteral("Удалить запись");
    case Button::Edit:
        return QStringLiteral("Править");
    case Button::Post:
        return QStringLiteral("Сохранить");
    case Button::Cancel:
        return QStringLiteral("Отменить изменения");
    case Button::Refresh:
        return QStringLiteral("Обновить");
    }
    return QString();
}

QString BarDBNavigator::iconName(Button button)
{
    switch (button) {
    case Button::First:
        return QStringLiteral("go-first");
    case Button::Prior:
        return QStringLiteral("go-previous");
    case Button::Next:
        return QStringLiteral("go-next");
    case Button::Last:
        return QStringLiteral("go-last");
    case Button::Insert:
        return QStringLiteral("list-add");
    case Button::Delete:
        return QStringLiteral("edit-delete");
    case Button::Edit:
        return QStringLiteral("document-edit");
    case Button::Post:
        return QStringLiteral("dialog-ok-apply");
    case Button::Cancel:
        return QStringLiteral("dialog-cancel");
    case Button::Refresh:
        return QStringLiteral("view-refresh");
    }
    return QString();
}

BarItem* BarDBNavigator::addButton(Button button, const QString& name, const QString& caption)
{
    BarItem* item = m_manager->addButton(name, caption.isEmpty() ? defaultCaption(button) : caption,
                                         m_category);
    // The handler reads the data source at click time, so an item added before setDataSource acts
    // on whatever source is set later.
    item->setDefaultAction([this, button] { act(button); });
    // A navigator is a row of pictures, as everywhere; its captions are the tool tips.
    item->setIconName(iconName(button));
    item->setCaptionShown(false);
    m_items.insert(button, item);
    // Sets the state at once: with no source yet the item starts disabled, and with one it matches
    // the current record.
    item->setEnabled(isEnabled(button));
    return item;
}

void BarDBNavigator::setDataSource(data::DataSource* source)
{
    // Disconnects the old source's signals so they stop updating these items.
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &data::DataSource::dataChanged, this,
                           &BarDBNavigator::updateButtons);
        m_links << connect(source, &data::DataSource::stateChanged, this,
                           &BarDBNavigator::updateButtons);
        m_links << connect(source, &data::DataSource::datasetReplaced, this,
                           &BarDBNavigator::updateButtons);
        m_links << connect(source, &data::DataSource::rowInserted, this,
                           &BarDBNavigator::updateButtons);
        m_links << connect(source, &data::DataSource::rowRemoved, this,
                           &BarDBNavigator::updateButtons);
        m_links << connect(source, &data::DataSource::readingChanged, this,
                           &BarDBNavigator::updateButtons);
    }
    // Also runs for a null source, which disables every item.
    updateButtons();
}

bool BarDBNavigator::isEnabled(Button button) const
{
    const data::Dataset* set = m_source ? m_source->dataset() : nullptr;
    if (!set || !set->isOpen())
        return false;
    const bool editing = set->isEditing();
    const bool canModify = !set->isReadOnly();
    // Rows still being read count as more to come, without reading them here.
    const int count = set->isReading() ? INT_MAX : set->rowsRead();
    const int row = set->recNo();
    switch (button) {
    case Button::First:
    case Button::Prior:
        // A recNo of -1 (no current row) disables all four moves.
        return row > 0;
    case Button::Next:
    case Button::Last:
        return row >= 0 && row < count - 1;
    case Button::Insert:
        return canModify;
    case Button::Delete:
        return canModify && count > 0;
    case Button::Edit:
        return canModify && !editing;
    case Button::Post:
    case Button::Cancel:
        return canModify && editing;
    case Button::Refresh:
        // Refresh needs no write rights, only no edit in progress.
        return !editing;
    }
    return false;
}

void BarDBNavigator::updateButtons()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setEnabled(isEnabled(it.key()));
}

void BarDBNavigator::act(Button button)
{
    data::Dataset* set = m_source ? m_source->dataset() : nullptr;
    // act does not consult isEnabled; it runs the operation on whatever dataset is present.
    if (!set)
        return;
    switch (button) {
    case Button::First:
        set->first();
        break;
    case Button::Prior:
        set->prior();
        break;
    case Button::Next:
        set->next();
        break;
    case Button::Last:
        set->last();
        break;
    case Button::Insert:
        set->insert();
        break;
    case Button::Delete:
        // The question is asked only with confirmation on; a No leaves the row, and the box is
        // parented to the manager's window.
        if (!m_confirmDelete || ask(texts::DeleteRecordQuestion, m_manager->window()))
            set->deleteRecord();
        break;
    case Button::Edit:
        set->edit();
        break;
    case Button::Post:
        set->post();
        break;
    case Button::Cancel:
        set->cancel();
        break;
    case Button::Refresh:
        set->refresh();
        break;
    }
    // Re-derives every item's state right after the operation, on top of the source's own signals.
    updateButtons();
}

} // namespace tavun::ui
