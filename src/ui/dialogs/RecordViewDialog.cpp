/*
 * Implements the record-view dialog. execute() builds a RecordViewWindow around a scrolled form
 * filled by addRecordViewEditors and runs it modally. Afterwards it hands each borrowed window
 * control back its parent, size limits and visibility. RecordViewWindow snapshots the field values
 * when it opens. done() turns a non-OK close with user changes into OK when the user agrees to
 * save, and FormClose then commits the editors, runs the caller's check and posts, or cancels the
 * edit.
 */
#include "ui/dialogs/RecordViewDialog.h"

#include "data/DataSource.h"
#include "data/Errors.h"
#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/dialogs/RecordViewLayout.h"
#include "ui/editors/DBEdit.h"
#include "ui/forms/ModalForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

class RecordViewWindow : public ModalForm
{
public:
    RecordViewWindow(data::Dataset* dataset, RecordViewDialog::RecordCheck check, QWidget* parent)
        : ModalForm(parent)
        , m_dataset(dataset)
        , m_opened(recordValues(*dataset))
        , m_check(std::move(check))
    {
    }

    // The editor that has the focus when the dialog opens.
    void setFirstEditor(QWidget* editor) { m_firstEditor = editor; }
    // Отмена drops the changes as asked; Esc and the close box ask first.
    void setCancelButton(QPushButton* cancel)
    {
        // The flag marks a close that came from the Отмена button, so done() skips the save
        // question.
        bindModalButton(cancel, QDialog::Rejected, [this] { m_cancelClicked = true; });
    }

    void done(int result) override
    {
        // Only Esc or the close box with real changes asks. Yes turns the close into OK, so the
        // record goes through FormClose's commit, check and post; no lets the edit be cancelled.
        // The flag is cleared afterwards so a later close asks again.
        if (result != QDialog::Accepted && !m_cancelClicked && hasChanges()
            && ask(texts::SaveChangesQuestion, this))
            result = QDialog::Accepted;
        m_cancelClicked = false;
        ModalForm::done(result);
    }

protected:
    void FormActivate() override
    {
        if (m_firstEditor)
            m_firstEditor->setFocus(Qt::ActiveWindowFocusReason);
    }

    void FormClose(int result) override
    {
        // OK keeps the dialog open while an editor holds text its field refuses.
        if (result == QDialog::Accepted && !commitPendingEdits(*this))
            throw data::SilentAbort();
        // With no edit in progress there is nothing to post or cancel.
        if (!m_dataset->isEditing())
            return;
        // The check runs before post, so a refusal thrown there stops the post. OK on an
        // unmodified record, and every other close, cancels the edit instead.
        if (result == QDialog::Accepted && m_dataset->isModified()) {
            if (m_check)
                m_check(*this);
            m_dataset->post();
        } else {
            m_dataset->cancel();
        }
    }

private:
    // Values are taken in field order, so two snapshots compare position by position.
    static QVariantList recordValues(const data::Dataset& dataset)
    {
        QVariantList values;
        for (const data::Field* field : dataset.fields())
            values << field->value();
        return values;
    }

    // Changed in the dialog: what the caller set before it opened (a new record's defaults)
    // is no change of the user's.
    bool hasChanges() const
    {
        // Text still pending in an editor counts as a change. A modified record counts only when
        // its values differ from the snapshot taken at opening.
        return m_dataset->isEditing()
            && (hasPendingEdits(*this)
                || (m_dataset->isModified() && recordValues(*m_dataset) != m_opened));
    }

    data::Dataset* m_dataset;
    const QVariantList m_opened;
    QPointer<QWidget> m_firstEditor;
    bool m_cancelClicked = false;
    RecordViewDialog::RecordCheck m_check;
};

// The first editor of the form that takes typing; the first one when none does.
QWidget* firstEditor(const QFormLayout& form)
{
    // Rows with no widget, and unfocusable or disabled editors, are skipped. A read-only line edit
    // is kept only as a fallback: a read-only code followed by an editable name gives the name.
    QWidget* first = nullptr;
    for (int row = 0; row < form.rowCount(); ++row) {
        QLayoutItem* item = form.itemAt(row, QFormLayout::FieldRole);
        QWidget* editor = item ? item->widget() : nullptr;
        if (!editor || editor->focusPolicy() == Qt::NoFocus || !editor->isEnabled())
            continue;
        if (!first)
            first = editor;
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        if (!line || !line->isReadOnly())
            return editor;
    }
    return first;
}

} // namespace

RecordViewDialog::RecordViewDialog(QWidget* owner)
    : DataSourceDialog(owner, texts::RecordViewCaption)
{
    // The default finder looks up a child of the owner by object name, and yields null when there
    // is no owner.
    m_finder = [this](const QString& name) {
        return m_owner ? m_owner->findChild<QWidget*>(name) : nullptr;
    };
}

bool RecordViewDialog::execute()
{
    data::Dataset* dataset = sourceDataset();
    // Each failure is told to the user before returning false.
    if (!dataset) {
        inform(texts::NoDataSource, m_owner);
        return false;
    }
    if (!dataset->isOpen()) {
        inform(texts::DatasetNotActive, m_owner);
        return false;
    }

    RecordViewWindow window(dataset, m_check, m_owner);
    window.setObjectName(QStringLiteral("wwRecordViewDialog"));
    window.setWindowTitle(m_caption);
    auto* area = new QScrollArea(&window);
    area->setWidgetResizable(true);
    auto* page = new QWidget(area);
    auto* form = new QFormLayout(page);
    area->setWidget(page);

    // Without a set field list, every field that is not hidden is shown.
    const QList<BorrowedControl> borrowed = addRecordViewEditors(
        *form, *page, *m_source, m_fields.isEmpty() ? allRecordViewFields(*dataset) : m_fields,
        m_finder);

    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* ok = buttons->addButton(texts::Ok, QDialogButtonBox::AcceptRole);
    ok->setIcon(window.style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(texts::Cancel, QDialogButtonBox::RejectRole);
    cancel->setIcon(window.style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setObjectName(QStringLiteral("cancel"));
    window.bindModalButton(ok, QDialog::Accepted);
    // Marks button-driven cancels, so only Esc and the close box ask about saving.
    window.setCancelButton(cancel);
    // Typing goes into the first editor at once, never into the scrolling page.
    area->setFocusPolicy(Qt::NoFocus);
    window.setFirstEditor(firstEditor(*form));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(area, 1);
    layout->addWidget(buttons);
    // The size is the page's size hint plus 40 by 80, capped at 800 by 600. A 500 by 300 page
    // gives a 540 by 380 window.
    window.resize(qMin(800, page->sizeHint().width() + 40),
                  qMin(600, page->sizeHint().height() + 80));

    Q_EMIT shown(&window);
    const bool accepted = window.exec() == QDialog::Accepted;

    // Runs only after exec() returns, skipping controls destroyed meanwhile. Each is taken out of
    // the form before being reparented. Visibility is restored last because setParent hides a
    // widget.
    for (const BorrowedControl& lent : borrowed) {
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
