#pragma once

#include "reporting/designer/DesignerHost.h"

#include <QTreeWidget>

namespace tavun::reporting::designer {

// The names a form can show: the fields of each dataset, the host's variables and the form's
// own. An entry dragged onto a band becomes a text object showing it ("[FIO]").
class FieldList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FieldList(QWidget* parent = nullptr);

    void setNames(const std::vector<DesignerDataset>& datasets, const QStringList& hostVariables,
                  const std::vector<FormVariable>& formVariables);
    // The item of a name under a heading ("Поля" datasets' fields, "Переменные", "Переменные
    // отчета"); nullptr when there is none.
    QTreeWidgetItem* findName(const QString& name) const;
    // What dragging an entry carries; nullptr for a heading.
    QMimeData* dragData(QTreeWidgetItem* item) const;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

} // namespace tavun::reporting::designer
