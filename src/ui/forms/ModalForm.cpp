/*
 * Gives a QDialog a single closing path. Button bindings, setModalResult, Esc and the close box
 * all reach done, which runs FormClose guarded. If FormClose fails, the result is reset to
 * NoResult and the window stays open.
 */
#include "ui/forms/ModalForm.h"

#include "ui/ActionGuard.h"
#include "ui/WindowKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShowEvent>

namespace tavun::ui {

ModalForm::ModalForm(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void ModalForm::setModalResult(int result)
{
    setResult(result);
    if (result != NoResult)
        done(result);
}

void ModalForm::bindModalButton(QAbstractButton* button, int result, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, result, handler] {
        setResult(result);
        if (handler)
            runGuarded(this, handler);
        // The handler may have set NoResult to keep the window open, or closed it already;
        // isVisible stops a second done.
        if (this->result() != NoResult && isVisible())
            done(this->result());
    });
}

void ModalForm::setKeyPreview(bool on)
{
    m_keyPreview = on;
    WindowKeys::of(this).setKeyHandler(
        on ? WindowKeys::KeyHandler([this](QKeyEvent* key) { return FormKeyDown(key); }) : nullptr);
}

void ModalForm::done(int result)
{
    // A done call made from inside FormClose is ignored, so the close step cannot run twice.
    if (m_closing)
        return;
    m_closing = true;
    setResult(result);
    const bool closed = runGuarded(this, [&] { FormClose(result); });
    m_closing = false;
    // When runGuarded reports that FormClose failed, the result is cleared and the close is
    // dropped.
    if (!closed) {
        setResult(NoResult);
        return;
    }
    QDialog::done(result);
}

void ModalForm::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc is swallowed; Esc with a modifier still reaches QDialog.
    if (!m_escapeCloses && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModalForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, do not run FormActivate.
    if (!event->spontaneous())
        runGuarded(this, [this] { FormActivate(); });
}

} // namespace tavun::ui
