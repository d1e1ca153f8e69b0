#include "support/ui/MessageRecorder.h"

namespace tavun::test {

MessageRecorder::MessageRecorder()
{
    ui::MessageService::install(this);
}

MessageRecorder::~MessageRecorder()
{
    ui::MessageService::install(nullptr);
}

void MessageRecorder::answer(std::initializer_list<bool> answers)
{
    for (bool a : answers)
        m_answers.append(a);
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Message& m : m_messages)
        out << m.text;
    return out;
}

void MessageRecorder::clear()
{
    m_messages.clear();
    m_answers.clear();
    m_unexpected.clear();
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
    return m_answers.takeFirst();
}

} // namespace tavun::test
