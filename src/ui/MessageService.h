#pragma once

#include <QString>

class QWidget;

namespace tavun::ui {

// Every message box, error box and confirmation of the system goes through one service, so the
// caption is always the application title and tests can record and answer the boxes.
class MessageService
{
public:
    virtual ~MessageService() = default;

    // A plain message box with an OK button.
    virtual void inform(const QString& text, QWidget* parent = nullptr) = 0;
    // The standard error box: the error's message, with a full stop added when it lacks one.
    virtual void error(const QString& text, QWidget* parent = nullptr) = 0;
    // A question with the buttons Yes and No; true on Yes.
    virtual bool ask(const QString& text, QWidget* parent = nullptr) = 0;
    // The confirmation dialog: its own caption, a description and a question; true on Yes.
    virtual bool confirm(const QString& caption, const QString& description,
                         const QString& question, QWidget* parent = nullptr)
        = 0;

    // The service in force; a message-box service unless another one is installed.
    static MessageService& instance();
    // Installs a service (not owned); nullptr restores the message-box service.
    static void install(MessageService* service);

    // The text of the standard error box for a message.
    static QString errorText(const QString& message);
};

// Shorthands for the service in force.
inline void inform(const QString& text, QWidget* parent = nullptr)
{
    MessageService::instance().inform(text, parent);
}
inline void showError(const QString& text, QWidget* parent = nullptr)
{
    MessageService::instance().error(text, parent);
}
inline bool ask(const QString& text, QWidget* parent = nullptr)
{
    return MessageService::instance().ask(text, parent);
}

} // namespace tavun::ui
