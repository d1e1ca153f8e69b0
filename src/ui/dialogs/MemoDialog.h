#pragma once

#include "ui/dialogs/DataSourceDialog.h"

#include <QString>

namespace tavun::ui {

// The memo dialog: a field's long text in a window of its own. OK writes the text into the
// record (starting an edit); Отмена or the close box after a change asks
// "Были сделаны изменения! Вы уверены, что хотите их отменить?" and keeps the window on Нет.
class MemoDialog : public DataSourceDialog
{
    Q_OBJECT

public:
    explicit MemoDialog(QWidget* owner);

    void setDataField(const QString& name) { m_fieldName = name; }

    // Shows the dialog; true when it closed with OK.
    bool execute();

private:
    QString m_fieldName;
};

} // namespace tavun::ui
