/*
 * Bar keeps its caption as its object name. setVisible signals linksChanged only when the state
 * actually changes.
 */
#include "ui/bars/Bar.h"

namespace tavun::ui {

Bar::Bar(const QString& caption, Kind kind, QObject* parent)
    : BarLinkList(parent)
    , m_kind(kind)
{
    setObjectName(caption);
}

void Bar::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT linksChanged();
}

} // namespace tavun::ui
