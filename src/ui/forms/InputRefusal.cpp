/*
 * Refuses or questions input: it shows a message or asks in the editor's window, refocuses the
 * editor and throws SilentAbort. With a null editor, the message has no parent and the focus does
 * not move.
 */
#include "ui/forms/InputRefusal.h"

#include "data/Errors.h"
#include "ui/MessageService.h"

#include <QWidget>

namespace tavun::ui {

namespace {

[[noreturn]] void backToEditor(QWidget* editor)
{
    if (editor)
        editor->setFocus();
    throw data::SilentAbort();
}

} // namespace

void refuseInput(QWidget* editor, const QString& message)
{
    inform(message, editor ? editor->window() : nullptr);
    backToEditor(editor);
}

void confirmInput(QWidget* editor, const QString& question)
{
    if (!ask(question, editor ? editor->window() : nullptr))
        backToEditor(editor);
}

} // namespace tavun::ui
