/*
 * Builds the record view's form. allRecordViewFields lists the dataset's non-hidden fields with
 * default line settings. addRecordViewEditors turns each listed field into one labelled row,
 * choosing a borrowed window control, a check box, a date edit, a memo or a plain edit. It binds
 * made editors to the source and field, and records each borrowed control's parent, visibility and
 * size limits so the caller can return it.
 */
#include "ui/dialogs/RecordViewLayout.h"

#include "data/DataSource.h"
#include "ui/CharWidths.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBMemo.h"
#include "ui/editors/DateEdit.h"

#include <QFormLayout>

namespace tavun::ui {

namespace {

// Text fields whose size exceeds this get a memo instead of a one-line edit.
constexpr int LongTextSize = 255;
// Upper bound of a width derived from the field size.
constexpr int MaxEditChars = 60;

} // namespace

QList<RecordViewField> allRecordViewFields(const data::Dataset& dataset)
{
    QList<RecordViewField> out;
    for (const data::Field* field : dataset.fields())
        if (!field->isHidden())
            out.append({field->name(), 0, QString(), false});
    return out;
}

QList<BorrowedControl> addRecordViewEditors(QFormLayout& form, QWidget& page,
                                            data::DataSource& source,
                                            const QList<RecordViewField>& fields,
                                            const std::function<QWidget*(const QString&)>& finder)
{
    data::Dataset* dataset = source.dataset();
    QList<BorrowedControl> borrowed;
    for (const RecordViewField& line : fields) {
        data::Field* field = dataset->findField(line.field);
        // Names that match no field are skipped silently.
        if (!field)
            continue;
        const QString label = line.label.isEmpty() ? field->displayLabel() : line.label;
        // An explicit width wins. Otherwise the field size is clamped to 10 to 60 characters: size
        // 4 gives 10, 30 gives 30, 200 gives 60.
        const int chars
            = line.width > 0 ? line.width : qMin(qMax(field->size(), 10), MaxEditChars);
        const data::RecordViewEditor& named = field->editor();
        QWidget* editor = nullptr;
        // Read-only lines and check-box fields never borrow a control. A name the finder cannot
        // resolve falls through to a made editor.
        QWidget* control = !line.readOnly && !named.checkBox && !named.controlName.isEmpty()
            ? finder(named.controlName)
            : nullptr;
        if (control) {
            // Parent, visibility and size limits are recorded before addRow reparents the control.
            borrowed.append({control, control->parentWidget(), control->isHidden(),
                             control->minimumSize(), control->maximumSize()});
            editor = control;
        } else if (!line.readOnly && named.checkBox) {
            auto* box = new DBCheckBox(&page);
            box->setValues(named.checkedValue, named.uncheckedValue);
            box->setDataSource(&source);
            box->setDataField(field->name());
            editor = box;
        } else if (field->type() == data::FieldType::DateTime && !line.readOnly) {
            auto* date = new DateEdit(&page);
            date->setDataSource(&source);
            date->setDataField(field->name());
            editor = date;
        } else if (field->type() == data::FieldType::Text && field->size() > LongTextSize
                   && !line.readOnly) {
            auto* memo = new DBMemo(&page);
            memo->setDataSource(&source);
            memo->setDataField(field->name());
            editor = memo;
        } else {
            // Read-only lines always end here, as an edit set read-only.
            auto* edit = new DBEdit(&page);
            edit->setDataSource(&source);
            edit->setDataField(field->name());
            edit->setEditReadOnly(line.readOnly);
            editor = edit;
        }
        // An editor has the width its line gives (a window's own control while it is lent);
        // a memo takes the view's width.
        if (!qobject_cast<DBMemo*>(editor))
            editor->setFixedWidth(editorPixels(editor, chars));
        // A borrowed control keeps its own name. Made editors take the field's name, which is how
        // a record check finds them.
        editor->setObjectName(editor->objectName().isEmpty() ? field->name()
                                                             : editor->objectName());
        form.addRow(label, editor);
        // Shown explicitly because a borrowed control may have been hidden in its window.
        editor->show();
    }
    return borrowed;
}

} // namespace tavun::ui
