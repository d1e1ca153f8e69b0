#pragma once

#include <QString>

#include <stdexcept>

namespace tavun::reporting {

// An error of the report engine: a form that cannot be read or prepared, a file that cannot be
// written. The message is in Russian, for the standard error box.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace tavun::reporting
