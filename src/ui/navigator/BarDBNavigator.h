#pragma once

#include "data/DataSource.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace tavun::ui {

class BarItem;
class BarManager;

// The bar data navigator: bar items for first, prior, next, last, insert, delete, edit, post,
// cancel and refresh acting on one data source, enabled by its state and disabled without one.
// An item given a click handler of the window's own runs only that handler. The delete item
// asks "Удалить запись?" first when the confirmation is on.
class BarDBNavigator : public QObject
{
    Q_OBJECT

public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    BarDBNavigator(BarManager* manager, const QString& category);

    // Makes the item of one button (its caption and hint are the button's unless given).
    BarItem* addButton(Button button, const QString& name, const QString& caption = QString());
    BarItem* item(Button button) const { return m_items.value(button); }
    static QString defaultCaption(Button button);
    static QString iconName(Button button);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return m_source; }
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    bool confirmDelete() const { return m_confirmDelete; }

    // Sets every item's enabled state from the data source.
    void updateButtons();

private:
    void act(Button button);
    bool isEnabled(Button button) const;

    BarManager* m_manager;
    QString m_category;
    QHash<Button, BarItem*> m_items;
    QPointer<data::DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    bool m_confirmDelete = false;
};

} // namespace tavun::ui
