/*
 * Points TZ at /etc/localtime when TZ is unset and that file exists.
 */
#include "data/LocalTimeZone.h"

#include <QFile>
#include <QtGlobal>

namespace tavun::data {

void readLocalTimeZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
}

} // namespace tavun::data
