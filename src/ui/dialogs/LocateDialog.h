#pragma once

#include "data/Filter.h"
#include "ui/dialogs/DataSourceDialog.h"

namespace tavun::ui {

// The locate dialog: the user picks a field (all fields, sorted by name), types a value, chooses
// how it must match and whether case counts, then finds the first matching row ("Искать") or
// the next one after the current row ("Дальше", the default button). It says so when nothing,
// or nothing more, matches. The dataset moves to the row found.
class LocateDialog : public DataSourceDialog
{
    Q_OBJECT

public:
    explicit LocateDialog(QWidget* owner);

    // What the dialog searches with; the dialog shows and keeps these.
    QString fieldName;
    QString value;
    data::MatchKind matchKind = data::MatchKind::FromStart;
    bool caseSensitive = false;

    // Searches from the first row, or from the row after the current one; true when found.
    // Nothing found is told to the user.
    bool findFirst();
    bool findNext();

    // Shows the dialog; true when a row was found and the dialog closed on it.
    bool execute();

private:
    bool findFrom(int startRow, const QString& notFound);
};

} // namespace tavun::ui
