/*
 * Builds a form page of record-view editors for the data source's dataset and sets it as the
 * scroll area's widget. Without a source or a dataset the page is left empty.
 */
#include "ui/dialogs/RecordViewPanel.h"

#include "data/DataSource.h"

#include <QFormLayout>

namespace tavun::ui {

RecordViewPanel::RecordViewPanel(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The default finder searches the whole window by object name, so it can reach controls
    // outside this panel.
    m_finder = [this](const QString& name) {
        return window()->findChild<QWidget*>(name);
    };
}

void RecordViewPanel::build()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    if (m_source && m_source->dataset()) {
        data::Dataset& dataset = *m_source->dataset();
        // An empty field list is replaced by allRecordViewFields of the dataset.
        addRecordViewEditors(*form, *page, *m_source,
                             m_fields.isEmpty() ? allRecordViewFields(dataset) : m_fields,
                             m_finder);
    }
    setWidget(page); // the page built before, if any, goes
}

} // namespace tavun::ui
