#include "ui/dialogs/RecordViewDialog.h"

#include "data/DataSource.h"
#include "ui/CharWidths.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/editors/DBCheckBox.h"
#include "ui/editors/DBEdit.h"
#include "ui/editors/DBMemo.h"
#include "ui/editors/DateEdit.h"
#include "ui/forms/ModalForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

constexpr int LongTextSize = 255;
constexpr int MaxEditChars = 60;

// A control of the window lent to the dialog for one showing, given back afterwards.
struct Borrowed
{
    QPointer<QWidget> control;
    QPointer<QWidget> parent;
    bool hidden;
    QSize minimumSize;
    QSize maximumSize;
};

class RecordViewWindow : public ModalForm
{
public:
    RecordViewWindow(data::Dataset* dataset, QWidget* parent)
        : ModalForm(parent)
        , m_dataset(dataset)
    {
    }

protected:
    void FormClose(int result) override
    {
        if (!m_dataset->isEditing())
            return;
        if (result == QDialog::Accepted && m_dataset->isModified())
            m_dataset->post();
        else
            m_dataset->cancel();
    }

private:
    data::Dataset* m_dataset;
};

QList<RecordViewField> allFields(const data::Dataset& dataset)
{
    QList<RecordViewField> out;
    for (const data::Field* field : dataset.fields())
        if (!field->isHidden())
            out.append({field->name(), 0, QString(), false});
    return out;
}

} // namespace

RecordViewDialog::RecordViewDialog(QWidget* owner)
    : DataSourceDialog(owner, texts::RecordViewCaption)
{
    m_finder = [this](const QString& name) {
        return m_owner ? m_owner->findChild<QWidget*>(name) : nullptr;
    };
}

bool RecordViewDialog::execute()
{
    data::Dataset* dataset = sourceDataset();
    if (!dataset) {
        inform(texts::NoDataSource, m_owner);
        return false;
    }
    if (!dataset->isOpen()) {
        inform(texts::DatasetNotActive, m_owner);
        return false;
    }

    RecordViewWindow window(dataset, m_owner);
    window.setObjectName(QStringLiteral("wwRecordViewDialog"));
    window.setWindowTitle(m_caption);
    auto* area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    auto* page = new QWidget(area);
    auto* form = new QFormLayout(page);
    area->setWidget(page);

    QList<Borrowed> borrowed;
    const QList<RecordViewField> lines = m_fields.isEmpty() ? allFields(*dataset) : m_fields;
    for (const RecordViewField& line : lines) {
        data::Field* field = dataset->findField(line.field);
        if (!field)
            continue;
        const QString label = line.label.isEmpty() ? field->displayLabel() : line.label;
        const int chars
            = line.width > 0 ? line.width : qMin(qMax(field->size(), 10), MaxEditChars);
        const data::RecordViewEditor& named = field->editor();
        QWidget* editor = nullptr;
        QWidget* control = !line.readOnly && !named.checkBox && !named.controlName.isEmpty()
            ? m_finder(named.controlName)
            : nullptr;
        if (control) {
            borrowed.append({control, control->parentWidget(), control->isHidden(),
                             control->minimumSize(), control->maximumSize()});
            editor = control;
        } else if (!line.readOnly && named.checkBox) {
            auto* box = new DBCheckBox(page);
            box->setValues(named.checkedValue, named.uncheckedValue);
            box->setDataSource(m_source);
            box->setDataField(field->name());
            editor = box;
        } else if (field->type() == data::FieldType::DateTime && !line.readOnly) {
            auto* date = new DateEdit(page);
            date->setDataSource(m_source);
            date->setDataField(field->name());
            editor = date;
        } else if (field->type() == data::FieldType::Text && field->size() > LongTextSize
                   && !line.readOnly) {
            auto* memo = new DBMemo(page);
            memo->setDataSource(m_source);
            memo->setDataField(field->name());
            editor = memo;
        } else {
            auto* edit = new DBEdit(page);
            edit->setDataSource(m_source);
            edit->setDataField(field->name());
            edit->setEditReadOnly(line.readOnly);
            editor = edit;
        }
        // An editor has the width its line gives (a window's own control while it is lent);
        // a memo takes the dialog's width.
        if (!qobject_cast<DBMemo*>(editor))
            editor->setFixedWidth(editorPixels(editor, chars));
        editor->setObjectName(editor->objectName().isEmpty() ? field->name()
                                                             : editor->objectName());
        form->addRow(label, editor);
        editor->show();
    }

    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* ok = buttons->addButton(texts::Ok, QDialogButtonBox::AcceptRole);
    ok->setIcon(window.style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(texts::Cancel, QDialogButtonBox::RejectRole);
    cancel->setIcon(window.style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setObjectName(QStringLiteral("cancel"));
    window.bindModalButton(ok, QDialog::Accepted);
    window.bindModalButton(cancel, QDialog::Rejected);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(area, 1);
    layout->addWidget(buttons);
    window.resize(qMin(800, page->sizeHint().width() + 40),
                  qMin(600, page->sizeHint().height() + 80));

    Q_EMIT shown(&window);
    const bool accepted = window.exec() == QDialog::Accepted;

    for (const Borrowed& lent : std::as_const(borrowed)) {
        if (!lent.control)
            continue;
        form->removeWidget(lent.control);
        lent.control->setParent(lent.parent);
        lent.control->setMinimumSize(lent.minimumSize);
        lent.control->setMaximumSize(lent.maximumSize);
        lent.control->setVisible(!lent.hidden);
    }
    return accepted;
}

} // namespace tavun::ui
