#include "refbooks/BookLook.h"

#include "data/Dataset.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBEdit.h"
#include "ui/bars/BarLinkList.h"

namespace tavun::refbooks {

ui::GridColumn charColumn(const char* field, const char* caption, int chars, int charWidth,
                          int band)
{
    ui::GridColumn c = ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
    c.width = chars * charWidth;
    c.band = band;
    return c;
}

ui::GridColumn hiddenColumn(const char* field, const char* caption)
{
    ui::GridColumn c = ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
    c.visible = false;
    return c;
}

void removeLinks(ui::BarLinkList& list, const QList<ui::BarItem*>& items)
{
    for (qsizetype at = list.links().size() - 1; at >= 0; --at)
        if (items.contains(list.links()[at].item))
            list.removeLink(at);
}

void postWithPendingEdits(QWidget& window, data::Dataset& dataset)
{
    if (ui::commitPendingEdits(window) && dataset.isEditing())
        dataset.post();
}

} // namespace tavun::refbooks
