#pragma once

// The record-view panel: the record view's labelled editors laid out in a panel of a window,
// over one data source, for as long as the window lives. A field for which the dataset names a
// control of the window is edited with that control, which moves into the panel.

#include "ui/dialogs/RecordViewLayout.h"

#include <QScrollArea>

namespace tavun::ui {

class RecordViewPanel : public QScrollArea
{
    Q_OBJECT

public:
    explicit RecordViewPanel(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { m_source = source; }
    // Without a list, every field that is not hidden is shown.
    void setFields(const QList<RecordViewField>& fields) { m_fields = fields; }
    // Finds the window's control of a name; by default a child of the panel's window.
    void setControlFinder(std::function<QWidget*(const QString& name)> finder)
    {
        m_finder = std::move(finder);
    }

    // Lays the editors out (again, after a change of the fields).
    void build();

private:
    data::DataSource* m_source = nullptr;
    QList<RecordViewField> m_fields;
    std::function<QWidget*(const QString&)> m_finder;
};

} // namespace tavun::ui
