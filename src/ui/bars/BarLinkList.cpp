/*
 * Edits the ordered links of a bar or submenu. Each call that changes the list emits
 * linksChanged(), which the bar manager answers by rebuilding all bar widgets.
 */
#include "ui/bars/BarLinkList.h"

namespace tavun::ui {

void BarLinkList::addLink(BarItem* item, bool beginGroup)
{
    insertLink(m_links.size(), item, beginGroup);
}

void BarLinkList::insertLink(qsizetype at, BarItem* item, bool beginGroup)
{
    // Out-of-range positions are clamped, so -1 inserts at the front and any position past the end
    // appends.
    m_links.insert(qBound(qsizetype(0), at, m_links.size()), {item, beginGroup});
    Q_EMIT linksChanged();
}

void BarLinkList::insertLinkBefore(const BarItem* before, BarItem* item, bool beginGroup)
{
    qsizetype at = 0;
    while (at < m_links.size() && m_links[at].item != before)
        ++at;
    insertLink(at, item, beginGroup);
}

void BarLinkList::removeLink(qsizetype at)
{
    // An index outside the list is ignored and emits nothing, here and in the two calls below.
    if (!isIndex(at))
        return;
    m_links.removeAt(at);
    Q_EMIT linksChanged();
}

void BarLinkList::moveLink(qsizetype from, qsizetype to)
{
    if (!isIndex(from) || !isIndex(to))
        return;
    m_links.move(from, to);
    Q_EMIT linksChanged();
}

void BarLinkList::setLinkBeginsGroup(qsizetype at, bool beginGroup)
{
    if (!isIndex(at) || m_links[at].beginGroup == beginGroup)
        return;
    m_links[at].beginGroup = beginGroup;
    Q_EMIT linksChanged();
}

} // namespace tavun::ui
