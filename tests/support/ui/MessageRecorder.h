#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavun::test {

// Replaces the message service while it lives: records every box and answers questions from a
// list given in advance. A question with no answer left, or any box when none is expected, is
// recorded as unexpected; verify() fails the test on such a box.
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

    const QList<Message>& messages() const { return m_messages; }
    // The texts of the boxes shown so far, in order.
    QStringList texts() const;
    void clear();
    // Unexpected boxes: questions asked with no answer prepared.
    const QStringList& unexpected() const { return m_unexpected; }

    void inform(const QString& text, QWidget* parent) override;
    void error(const QString& text, QWidget* parent) override;
    bool ask(const QString& text, QWidget* parent) override;
    bool confirm(const QString& caption, const QString& description, const QString& question,
                 QWidget* parent) override;

private:
    bool nextAnswer(const QString& text);

    QList<Message> m_messages;
    QList<bool> m_answers;
    QStringList m_unexpected;
};

} // namespace tavun::test

// Fails the test when the recorder saw a question it had no answer for.
#define VERIFY_NO_UNEXPECTED_BOX(recorder)                                                         \
    QVERIFY2((recorder).unexpected().isEmpty(), qPrintable((recorder).unexpected().join("; ")))
