/*
 * Implements the memo dialog. execute() finds the named field of the open source dataset and shows
 * a MemoWindow, a ModalForm with a plain-text editor holding the field's string value, and OK and
 * Отмена bound to accept and reject. On close, MemoWindow::FormClose compares the text with the
 * value it opened with. An accepted change is written into the field, starting an edit if needed,
 * while a rejected change asks before being discarded.
 */
#include "ui/dialogs/MemoDialog.h"

#include "ui/MessageService.h"
#include "ui/dialogs/DialogTexts.h"
#include "ui/forms/ModalForm.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavun::ui {

namespace {

class MemoWindow : public ModalForm
{
public:
    // m_original is captured once at construction; every close is judged against it, not against
    // the field's value at closing.
    MemoWindow(data::Field& field, QWidget* parent)
        : ModalForm(parent)
        , m_field(field)
        , m_original(field.asString())
        , m_text(new QPlainTextEdit(m_original, this))
    {
        m_text->setObjectName(QStringLiteral("text"));
    }

    QPlainTextEdit* text() const { return m_text; }

protected:
    void FormClose(int result) override
    {
        const QString now = m_text->toPlainText();
        // Unchanged text closes without touching the record, whatever button closed it.
        if (now == m_original)
            return;
        if (result == QDialog::Accepted) {
            data::Dataset& set = m_field.dataset();
            if (!set.isEditing())
                set.edit();
            // Empty text is stored as a null value rather than an empty string.
            m_field.setValue(now.isEmpty() ? QVariant() : QVariant(now));
            return;
        }
        // Answering no throws SilentAbort out of FormClose, which is what keeps the window open.
        if (!ask(texts::MemoDiscardQuestion, this))
            throw data::SilentAbort();
    }

private:
    data::Field& m_field;
    QString m_original;
    QPlainTextEdit* m_text;
};

} // namespace

MemoDialog::MemoDialog(QWidget* owner)
    : DataSourceDialog(owner, QString())
{
}

bool MemoDialog::execute()
{
    data::Dataset* set = sourceDataset();
    // With no open dataset, or no field of m_fieldName, no window is shown and false is returned.
    data::Field* field = set && set->isOpen() ? set->findField(m_fieldName) : nullptr;
    if (!field)
        return false;
    MemoWindow window(*field, m_owner);
    window.setObjectName(QStringLiteral("wwMemoDialog"));
    window.setWindowTitle(m_caption);
    auto* buttons = new QDialogButtonBox(&window);
    QPushButton* ok = buttons->addButton(texts::Ok, QDialogButtonBox::AcceptRole);
    ok->setIcon(window.style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setObjectName(QStringLiteral("ok"));
    QPushButton* cancel = buttons->addButton(texts::Cancel, QDialogButtonBox::RejectRole);
    cancel->setIcon(window.style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setObjectName(QStringLiteral("cancel"));
    window.bindModalButton(ok, QDialog::Accepted);
    window.bindModalButton(cancel, QDialog::Rejected);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(window.text(), 1);
    layout->addWidget(buttons);
    window.resize(600, 400);
    Q_EMIT shown(&window);
    return window.exec() == QDialog::Accepted;
}

} // namespace tavun::ui
