#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavun::test {

// Replaces the message service while it lives: records every box and answers questions from a
// list given in advance. A case expects the boxes it reads back (messages(), texts()); a question
// with no answer left is unexpected. When the recorder goes, the running case fails on every box
// it never read back and on every unexpected question, naming them.
class MessageRecorder final : public ui::MessageService
{
public:
    enum class Kind { Inform, Error, Ask, Confirm };
    struct Message
    {
        Kind kind;
        QString text;
    };

    MessageRecorder();
    ~MessageRecorder() override;

    // Answers for the next questions, in order (true = Yes).
    void answer(std::initializer_list<bool> answers);

    const QList<Message>& messages() const;
    // The texts of the boxes shown so far, in order.
    QStringList texts() const;
    void clear();
    // Unexpected boxes: questions asked with no answer prepared.
    const QStringList& unexpected() const;
    // What the running case would fail on if the recorder went now (reading this marks nothing).
    QStringList surprises() const;

    void inform(const QString& text, QWidget* parent) override;
    void error(const QString& text, QWidget* parent) override;
    bool ask(const QString& text, QWidget* parent) override;
    bool confirm(const QString& caption, const QString& description, const QString& question,
                 QWidget* parent) override;

private:
    bool nextAnswer(const QString& text);

    // The service in force before this one, back in force when this one goes.
    ui::MessageService* m_previous;
    QList<Message> m_messages;
    QList<bool> m_answers;
    QStringList m_unexpected;
    // How many boxes the case has read back, and whether it looked at the unexpected ones.
    mutable qsizetype m_read = 0;
    mutable bool m_unexpectedRead = false;
};

} // namespace tavun::test

// Fails the test when the recorder saw a question it had no answer for.
#define VERIFY_NO_UNEXPECTED_BOX(recorder)                                                         \
    QVERIFY2((recorder).unexpected().isEmpty(), qPrintable((recorder).unexpected().join("; ")))
