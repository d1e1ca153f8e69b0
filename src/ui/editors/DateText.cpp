/*
 * Formats a valid date as zero-padded dd.MM.yyyy; an invalid date gives empty text.
 */
#include "ui/editors/DateText.h"

namespace tavun::ui {

QString formatDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace tavun::ui
