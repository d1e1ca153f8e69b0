/*
 * Holds the bodies that the list windows' commands and key handler share, each acting only on the
 * dataset, dialog or bar items passed in. The insert and edit bodies put the dataset into insert
 * or edit state before the record view is shown, and deletion happens only after the confirmation
 * returns Yes.
 */
#include "forms/ListActions.h"

#include "data/DataSource.h"
#include "ui/bars/BarItem.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/RecordViewDialog.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavun::app {

data::Dataset* datasetOf(data::DataSource* source)
{
    return source ? source->dataset() : nullptr;
}

void insertInRecordView(data::Dataset& dataset, ui::RecordViewDialog& view)
{
    dataset.insert();
    view.setCaption(QString::fromUtf8(kNewRecordCaption));
    view.execute();
}

void editInRecordView(data::Dataset& dataset, ui::RecordViewDialog& view)
{
    dataset.edit();
    view.setCaption(QString::fromUtf8(kEditRecordCaption));
    view.execute();
}

void deleteAfterConfirmation(data::Dataset& dataset, QWidget* parent)
{
    if (ui::ConfirmDialog::deleteRecord().execute(parent))
        dataset.deleteRecord();
}

void listWindowKeyDown(const QKeyEvent& key, ui::BarItem& exit, ui::BarItem& edit,
                       ui::BarItem& browse, ui::BarItem& insert)
{
    if (key.key() == Qt::Key_Escape)
        exit.click();
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // The keypad flag is dropped so that Ctrl with keypad Enter counts like Ctrl with Return;
        // edit is clicked only while no mouse button is down, otherwise browse.
        const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
        if (held == Qt::ControlModifier && QApplication::mouseButtons() == Qt::NoButton)
            edit.click();
        else
            browse.click();
    }
    if (key.key() == Qt::Key_Insert)
        insert.click();
}

} // namespace tavun::app
