/*
 * Fills the tree of names a form can show and turns a dragged entry into drop data for the canvas.
 * setNames() rebuilds the tree under three headings. Only the leaf entries carry their name under
 * kNameRole and can be selected or dragged; headings and dataset nodes are only enabled.
 * findName() and dragData() both read that role, so an item without it is never found and never
 * dragged.
 */
#include "reporting/designer/FieldList.h"

#include "reporting/designer/DesignerCanvas.h"
#include "reporting/designer/FormParts.h"

#include <QMimeData>

namespace tavun::reporting::designer {

namespace {

// Item data role holding the name an entry stands for. Headings and dataset nodes leave it unset.
constexpr int kNameRole = Qt::UserRole + 1;

} // namespace

FieldList::FieldList(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FieldList"));
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FieldList::setNames(const std::vector<DesignerDataset>& datasets,
                         const QStringList& hostVariables,
                         const std::vector<FormVariable>& formVariables)
{
    // Clearing first makes each call replace the whole tree rather than add to it.
    clear();
    auto heading = [this](const QString& text) {
        auto* item = new QTreeWidgetItem(this, {text});
        item->setFlags(Qt::ItemIsEnabled);
        item->setExpanded(true);
        return item;
    };
    auto entry = [](QTreeWidgetItem* parent, const QString& name) {
        auto* item = new QTreeWidgetItem(parent, {name});
        item->setData(0, kNameRole, name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    };
    QTreeWidgetItem* fields = heading(QStringLiteral("Поля"));
    for (const DesignerDataset& dataset : datasets) {
        // A dataset node groups its fields but has neither the selectable nor the draggable flag.
        auto* set = new QTreeWidgetItem(fields, {dataset.name});
        set->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : dataset.fields)
            entry(set, field);
    }
    QTreeWidgetItem* host = heading(QStringLiteral("Переменные"));
    for (const QString& name : hostVariables)
        entry(host, name);
    QTreeWidgetItem* own = heading(QStringLiteral("Переменные отчета"));
    for (const FormVariable& variable : formVariables)
        entry(own, variable.name);
    // expandAll() opens every level, dataset nodes included.
    expandAll();
}

QTreeWidgetItem* FieldList::findName(const QString& name) const
{
    // Walks the whole tree in display order and returns the first match. A name that is both a
    // field and a variable is therefore found as the field. The const_cast is there because the
    // iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<FieldList*>(this)); *it; ++it) {
        if ((*it)->data(0, kNameRole).toString() == name)
            return *it;
    }
    return nullptr;
}

QStringList FieldList::mimeTypes() const
{
    return {DesignerCanvas::fieldMimeType()};
}

QMimeData* FieldList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Only the first item is used; the tree allows a single selection.
    return items.isEmpty() ? nullptr : dragData(items.front());
}

QMimeData* FieldList::dragData(QTreeWidgetItem* item) const
{
    const QString name = item ? item->data(0, kNameRole).toString() : QString();
    // An empty name means a heading or dataset node, which carries nothing.
    if (name.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The name FIO gives "[FIO]". It is carried under the canvas's type as UTF-8 and also as plain
    // text. The QMimeData is new on each call and belongs to whoever asked for it.
    const QString text = fieldReference(name);
    data->setData(DesignerCanvas::fieldMimeType(), text.toUtf8());
    data->setText(text);
    return data;
}

} // namespace tavun::reporting::designer
