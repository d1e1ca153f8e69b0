#pragma once

#include "ui/dialogs/DataSourceDialog.h"
#include "ui/dialogs/RecordViewLayout.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tavun::ui {

// The record-view dialog: a modal dialog built at each showing from a list of fields over one
// data source, one labelled editor per field. A field for which the dataset names a control is
// edited with that control of the window (borrowed for the showing) or with a check box of the
// given values; other fields get a plain edit (a date picker for dates, a memo for long texts).
// OK posts the record when anything in it changed and otherwise only releases it from editing;
// Отмена and the close box cancel it.
class RecordViewDialog : public DataSourceDialog
{
    Q_OBJECT

public:
    explicit RecordViewDialog(QWidget* owner);

    // Without a list, every field that is not hidden is shown.
    void setFields(const QList<RecordViewField>& fields) { m_fields = fields; }
    // Finds the window's control of a name; by default a child of the owner of that name.
    void setControlFinder(std::function<QWidget*(const QString& name)> finder)
    {
        m_finder = std::move(finder);
    }

    // Checks a changed record before OK posts it, given the dialog to find the editors in (each
    // named after its field, or the window's own control); refuseInput() there keeps the dialog
    // open.
    using RecordCheck = std::function<void(QWidget& dialog)>;
    void setCheck(RecordCheck check) { m_check = std::move(check); }

    // Shows the dialog; true when it closed with OK.
    bool execute();

private:
    QList<RecordViewField> m_fields;
    std::function<QWidget*(const QString&)> m_finder;
    RecordCheck m_check;
};

} // namespace tavun::ui
