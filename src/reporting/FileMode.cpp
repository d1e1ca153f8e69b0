/*
 * Works out the mode for a newly written file from the process's umask, and gives a written file
 * either the mode of the file it replaces or that new-file mode.
 */
#include "reporting/FileMode.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace tavun::reporting {

namespace {

// The umask, read without changing it where the system tells it (Linux), since setting it
// back and forth would race with other threads that create files.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // MultilineOption lets ^ match at the start of each line of the status text, not only the
        // first.
        static const QRegularExpression line(QStringLiteral("^Umask:\\s*([0-7]+)"),
                                             QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(status.readAll()));
        bool ok = false;
        const uint value = m.captured(1).toUInt(&ok, 8);
        if (m.hasMatch() && ok)
            return mode_t(value);
    }
    // Fallback where the status file is missing or has no Umask line: umask(0) returns the old
    // mask, which is then put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

QFileDevice::Permissions newFilePermissions()
{
    // Example: umask 022 gives 0666 & ~022 = 0644, so owner read/write, group read, others read.
    const mode_t mode = 0666 & ~currentUmask();
    QFileDevice::Permissions p;
    if (mode & S_IRUSR)
        p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

void takeTargetMode(const QString& written, const QString& target)
{
    const QFileInfo info(target);
    QFile::setPermissions(written, info.exists() ? info.permissions() : newFilePermissions());
}

} // namespace tavun::reporting
