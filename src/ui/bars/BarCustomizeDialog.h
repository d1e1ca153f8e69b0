#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace tavun::ui {

class Bar;
class BarItem;
class BarManager;
class BarLinkList;

// The user's customizing of a window's bars: every item of the window by category on the left;
// on the right the chosen bar or submenu with its items, which the user adds to, removes from
// and reorders. Changes take effect at once and are not stored anywhere.
class BarCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    BarCustomizeDialog(BarManager* manager, QWidget* parent = nullptr);

    // The targets offered on the right: the customizable bars, then every submenu.
    int targetCount() const;
    void selectTarget(int index);
    void selectCategory(const QString& category);
    void selectCommand(const QString& itemName);
    void selectLink(int row);

    void addCommand();
    void removeLink();
    void moveLink(int delta);
    void toggleGroup();

private:
    BarLinkList* target() const;
    void refillLinks(int currentRow);
    void fillCommands();
    void fillLinks();

    BarManager* m_manager;
    QList<Bar*> m_targetBars;
    QList<BarItem*> m_targetMenus;
    QListWidget* m_categories;
    QListWidget* m_commands;
    QComboBox* m_target;
    QCheckBox* m_visible;
    QListWidget* m_links;
};

} // namespace tavun::ui
