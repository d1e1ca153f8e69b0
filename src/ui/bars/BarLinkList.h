#pragma once

#include <QList>
#include <QObject>

namespace tavun::ui {

class BarItem;

// One place of an item in a bar or a submenu; beginGroup draws a separator before it.
struct BarLink
{
    BarItem* item = nullptr;
    bool beginGroup = false;
};

// The ordered items of a bar or a submenu. The list changes only through these calls, each of
// which tells the bar manager to lay the bars out again.
class BarLinkList : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<BarLink>& links() const { return m_links; }

    void addLink(BarItem* item, bool beginGroup = false);
    void insertLink(qsizetype at, BarItem* item, bool beginGroup = false);
    // Puts item before the first link of before; at the end when before is not linked here.
    void insertLinkBefore(const BarItem* before, BarItem* item, bool beginGroup = false);
    void removeLink(qsizetype at);
    void moveLink(qsizetype from, qsizetype to);
    void setLinkBeginsGroup(qsizetype at, bool beginGroup);

Q_SIGNALS:
    void linksChanged();

private:
    bool isIndex(qsizetype at) const { return at >= 0 && at < m_links.size(); }

    QList<BarLink> m_links;
};

} // namespace tavun::ui
