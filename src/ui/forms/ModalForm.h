#pragma once

#include <QDialog>

#include <functional>

class QAbstractButton;
class QKeyEvent;

namespace tavun::ui {

// A window shown modally, with the life cycle the system's windows rely on:
// - a button bound to a modal result sets it before its click handler runs, so the window
//   closes after the handler even when the handler failed (its error is shown);
// - FormClose runs whenever the window is about to close (button, Esc, close box); an error
//   raised there is shown and the window stays open;
// - FormActivate runs each time the window is shown;
// - with key preview on, FormKeyDown sees every key before the focused control (after the bar
//   shortcuts of the window).
class ModalForm : public QDialog
{
    Q_OBJECT

public:
    // A modal result that keeps the window open.
    static constexpr int NoResult = -1;

    explicit ModalForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    int modalResult() const { return result(); }
    // Sets the modal result; any result but NoResult closes the window (through FormClose).
    void setModalResult(int result);

    // Binds a button: a click sets the modal result, then runs the handler, then closes.
    void bindModalButton(QAbstractButton* button, int result, std::function<void()> handler = {});

    void setKeyPreview(bool on);
    bool keyPreview() const { return m_keyPreview; }
    // Whether Esc closes the window as in any dialog (on by default).
    void setEscapeCloses(bool on) { m_escapeCloses = on; }

    void done(int result) override;

protected:
    virtual void FormActivate() { }
    virtual void FormClose(int /*modalResult*/) { }
    // Answers true to stop the key here.
    virtual bool FormKeyDown(QKeyEvent* /*key*/) { return false; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_keyPreview = false;
    bool m_escapeCloses = true;
    bool m_closing = false;
};

} // namespace tavun::ui
