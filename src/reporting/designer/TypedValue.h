#pragma once

#include <functional>

class QLineEdit;
class QWidget;
class QString;

namespace tavun::reporting::designer {

// Runs `apply` on the text of an edit when the user has changed it and leaves the field. A value
// that `apply` refuses with a ReportError or an ExpressionError stays in the field as typed,
// framed in red with the reason at the field, until the text changes (and is tried again when
// the user leaves the field after changing it); other errors go on to the action guard. `skip` (optional) says when the edit is being filled by the program.
void takeTypedValue(QWidget* owner, QLineEdit* edit, std::function<void(const QString&)> apply,
                    std::function<bool()> skip = {});

} // namespace tavun::reporting::designer
