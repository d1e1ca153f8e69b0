/*
 * Implements the shared benchmark helpers: medians of timed runs, memory figures read from Linux's
 * /proc/self files, and how a Goal judges a figure and prints itself beside it.
 */
#include "common/Bench.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace tavun::bench {

// The list is taken by value because it gets sorted. An empty list gives -1, the value the other
// figures use for unknown. For example, {3, 1, 2} gives 2 and {4, 1, 3, 2} gives (2 + 3) / 2 =
// 2.5.
double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For "VmRSS:   1234 kB" the text after the key trims to "1234 kB", and its first word
        // gives 1234.
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs makes the kernel reset the peak resident size (VmHWM) to the current
    // one.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool Goal::met(double value) const
{
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Under:
        return !std::isnan(value) && value < limit;
    case Kind::AtMost:
        return !std::isnan(value) && value <= limit;
    case Kind::AtLeast:
        return !std::isnan(value) && value >= limit;
    }
    return false;
}

QString Goal::text() const
{
    switch (kind) {
    case Kind::None:
        return QStringLiteral("none");
    case Kind::Under:
        return QStringLiteral("< %1 %2").arg(limit).arg(QLatin1String(unit));
    case Kind::AtMost:
        // There is no space before the unit, so a ratio reads "<= 1.5x".
        return QStringLiteral("<= %1%2").arg(limit).arg(QLatin1String(unit));
    case Kind::AtLeast:
        return QStringLiteral(">= %1 %2").arg(limit).arg(QLatin1String(unit));
    }
    return {};
}

QString Goal::verdict(double value) const
{
    if (kind == Kind::None)
        return QStringLiteral("goal: none");
    return QStringLiteral("goal %1: %2").arg(text(), met(value) ? QStringLiteral("met")
                                                                 : QStringLiteral("MISSED"));
}

} // namespace tavun::bench
