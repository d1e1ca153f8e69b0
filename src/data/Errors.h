#pragma once

#include <QString>

#include <exception>

namespace tavun::data {

// An error of the server or of the dataset layer. It travels up to the code that started the
// operation; the user interface shows its message in the standard error box.
class DataError : public std::exception
{
public:
    explicit DataError(QString message, QString code = QString())
        : m_message(std::move(message))
        , m_code(std::move(code))
        , m_utf8(m_message.toUtf8())
    {}

    // The message as the server or the layer gives it.
    const QString& message() const { return m_message; }
    // The server's error code (SQLSTATE on PostgreSQL, the result code on SQLite), if any.
    const QString& code() const { return m_code; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_code;
    QByteArray m_utf8;
};

// Abandons an operation without any message: a cancelled login, a refused deletion whose guard
// has said why already. Handlers that catch errors for the user pass it by silently.
class SilentAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "operation abandoned"; }
};

} // namespace tavun::data
