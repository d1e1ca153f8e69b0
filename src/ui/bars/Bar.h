#pragma once

#include "ui/bars/BarItem.h"

#include <QObject>

namespace tavun::ui {

// A bar of a bar manager: the main menu, a toolbar or a status bar, with its items in order.
class Bar : public QObject
{
    Q_OBJECT

public:
    enum class Kind { MainMenu, Toolbar, StatusBar };

    Bar(const QString& caption, Kind kind, QObject* parent = nullptr);

    QString caption() const { return objectName(); }
    Kind kind() const { return m_kind; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // Status bars are not customized.
    bool isCustomizable() const { return m_kind != Kind::StatusBar; }

    QList<BarLink>& links() { return m_links; }
    const QList<BarLink>& links() const { return m_links; }
    void addLink(BarItem* item, bool beginGroup = false);
    // Call after changing links() directly.
    void notifyLinksChanged() { Q_EMIT linksChanged(); }

Q_SIGNALS:
    void linksChanged();

private:
    Kind m_kind;
    bool m_visible = true;
    QList<BarLink> m_links;
};

} // namespace tavun::ui
