#pragma once

#include "ui/dialogs/DataSourceDialog.h"

#include <QString>

namespace tavun::ui {

// The incremental-search dialog: the user picks a field and types characters; the grid of rows
// and the dataset follow the first row whose value of that field begins with them (without
// regard to case; what is typed is kept as typed). OK stays on that row; Отмена goes back to
// the row the dataset was on.
class SearchDialog : public DataSourceDialog
{
    Q_OBJECT

public:
    explicit SearchDialog(QWidget* owner);

    // The field searched first; the first field unless set.
    QString fieldName;

    // The first row from the top whose field begins with the text; -1.
    int findRow(const QString& text) const;

    // Shows the dialog; true when it closed with OK.
    bool execute();
};

} // namespace tavun::ui
