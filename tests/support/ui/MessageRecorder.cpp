/*
 * Stands in for the message service while it lives: it installs itself on construction and puts
 * the earlier service back on destruction. Every box is appended to m_messages; ask and confirm
 * take answers queued by answer() in order, and a question with none left returns false and is
 * noted as unexpected. messages() and texts() mark every box so far as read, unexpected() marks
 * the unexpected list as seen, and surprises() lists what is still unread, which the destructor
 * turns into a failure of the running case.
 */
#include "support/ui/MessageRecorder.h"

#include <QTest>

namespace tavun::test {

MessageRecorder::MessageRecorder()
    : m_previous(&ui::MessageService::instance())
{
    ui::MessageService::install(this);
}

MessageRecorder::~MessageRecorder()
{
    ui::MessageService::install(m_previous);
    const QStringList unread = surprises();
    // Only reported inside a test function that has not already failed; outside one, or after a
    // failure, the surprises are dropped.
    if (!unread.isEmpty() && QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(QStringLiteral("boxes the case did not expect: ")
                                + unread.join(QStringLiteral("; "))),
                     __FILE__, __LINE__);
}

QStringList MessageRecorder::surprises() const
{
    QStringList out;
    // Boxes from index m_read on arrived after the last read; with three boxes and m_read at 2,
    // only the third is listed.
    for (qsizetype i = m_read; i < m_messages.size(); ++i)
        out << m_messages[i].text;
    if (!m_unexpectedRead)
        for (const QString& question : m_unexpected)
            out << QStringLiteral("unanswered: ") + question;
    return out;
}

const QList<MessageRecorder::Message>& MessageRecorder::messages() const
{
    m_read = m_messages.size();
    return m_messages;
}

const QStringList& MessageRecorder::unexpected() const
{
    m_unexpectedRead = true;
    return m_unexpected;
}

void MessageRecorder::answer(std::initializer_list<bool> answers)
{
    for (bool a : answers)
        m_answers.append(a);
}

QStringList MessageRecorder::texts() const
{
    m_read = m_messages.size();
    QStringList out;
    for (const Message& m : m_messages)
        out << m.text;
    return out;
}

void MessageRecorder::clear()
{
    // Read markers are reset too, so boxes shown before the clear are never reported.
    m_messages.clear();
    m_answers.clear();
    m_unexpected.clear();
    m_read = 0;
    m_unexpectedRead = false;
}

void MessageRecorder::inform(const QString& text, QWidget*)
{
    m_messages.append({Kind::Inform, text});
}

void MessageRecorder::error(const QString& text, QWidget*)
{
    m_messages.append({Kind::Error, errorText(text)});
}

bool MessageRecorder::ask(const QString& text, QWidget*)
{
    m_messages.append({Kind::Ask, text});
    return nextAnswer(text);
}

bool MessageRecorder::confirm(const QString& caption, const QString& description,
                              const QString& question, QWidget*)
{
    // The three parts are joined with '|', e.g. caption "A", description "B" and question "C" give
    // "A|B|C".
    const QString text = caption + QLatin1Char('|') + description + QLatin1Char('|') + question;
    m_messages.append({Kind::Confirm, text});
    return nextAnswer(text);
}

bool MessageRecorder::nextAnswer(const QString& text)
{
    if (m_answers.isEmpty()) {
        m_unexpected << text;
        return false;
    }
    // Answers are used first in, first out.
    return m_answers.takeFirst();
}

} // namespace tavun::test
