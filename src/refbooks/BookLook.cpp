/*
 * Stateless helpers the book windows call while building their grids, bars and record editors, and
 * while posting or deleting rows. Each works only on the widgets and datasets passed in, so the
 * caller decides order and ownership.
 */
#include "refbooks/BookLook.h"

#include "data/Dataset.h"
#include "ui/bars/BarItem.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBLookupCombo.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/grid/GroupingGrid.h"
#include "ui/bars/BarLinkList.h"

namespace tavun::refbooks {

ui::GridColumn charColumn(const char* field, const char* caption, int chars, int /*charWidth*/,
                          int band)
{
    ui::GridColumn c = ui::GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
    c.width = chars; // the grid turns characters into pixels in its own font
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
    // Walks from the end so that removing a link does not shift the indices still to be checked;
    // going forward would skip the link that follows each removed one.
    for (qsizetype at = list.links().size() - 1; at >= 0; --at)
        if (items.contains(list.links()[at].item))
            list.removeLink(at);
}

void postWithPendingEdits(QWidget& window, data::Dataset& dataset)
{
    // Both conditions are needed: a failed commit leaves the post undone, and a dataset no longer
    // editing has nothing to post.
    if (ui::commitPendingEdits(window) && dataset.isEditing())
        dataset.post();
}

bool focusedOnRecord(const ui::GroupingGrid& grid, const data::Dataset& dataset)
{
    // All three must hold: no focused row, a focused group row or an empty dataset each count as
    // no record.
    return grid.hasFocusedRow() && !grid.isFocusedRowGroup() && !dataset.isEmpty();
}

void deleteFocusedRow(ui::GroupingGrid& grid, data::Dataset& dataset, QWidget* parent)
{
    // Returns before asking, so a group row or an empty book never shows the question.
    if (!focusedOnRecord(grid, dataset))
        return;
    if (ui::ask(ui::texts::DeleteRecordQuestion, parent))
        dataset.deleteRecord();
}

int carriedKey(const data::Dataset& dataset, const QString& field)
{
    if (dataset.isEmpty())
        return 0;
    const QVariant value = dataset.field(field).value();
    // A null key yields 0, the same as an empty dataset, so the caller sees one value for nothing
    // to carry.
    return value.isNull() ? 0 : value.toInt();
}

ui::DBLookupCombo* lookupCombo(const QString& name, data::DataSource& source, const QString& field,
                               data::Dataset& list, const QString& key,
                               const QList<ui::LookupColumn>& columns, QWidget* parent)
{
    auto* combo = new ui::DBLookupCombo(parent);
    combo->setObjectName(name);
    combo->setDataSource(&source);
    combo->setDataField(field);
    combo->setLookupDataset(&list);
    combo->setKeyField(key);
    combo->setColumns(columns);
    // The edit shows the first column, so `columns` must hold at least one entry; QList::first()
    // requires a non-empty list.
    combo->setDisplayField(columns.first().field);
    combo->setCompletion(true);
    combo->setClearable(false);
    // Hidden until a record view borrows it.
    combo->hide();
    return combo;
}

} // namespace tavun::refbooks
