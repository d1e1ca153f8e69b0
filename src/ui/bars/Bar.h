#pragma once

#include "ui/bars/BarItem.h"
#include "ui/bars/BarLinkList.h"

namespace tavun::ui {

// A bar of a bar manager: the main menu, a toolbar or a status bar, with its items in order.
class Bar : public BarLinkList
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

private:
    Kind m_kind;
    bool m_visible = true;
};

} // namespace tavun::ui
