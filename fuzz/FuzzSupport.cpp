/*
 * Supplies what the fuzz targets share. initApp builds a single Qt application per process with
 * its messages dropped, using the offscreen platform for the Gui kind. bytesOf and textOf wrap the
 * raw input. scratchFile writes the input to one file per process and removes the last file
 * written when the process exits.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdlib>

#include <unistd.h>

namespace tavun::fuzz {

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// The application keeps references to argc and argv, so they must live for the whole process.
int argc = 1;
char programName[] = "fuzz";
char* argv[] = {programName, nullptr};

QString scratchPath;

void removeScratch()
{
    if (!scratchPath.isEmpty())
        QFile::remove(scratchPath);
}

} // namespace

void initApp(AppKind kind)
{
    if (QCoreApplication::instance())
        return;
    qInstallMessageHandler(dropMessage);
    if (kind == AppKind::Gui) {
        // This must be set before the QGuiApplication is built, because the application reads it
        // at that point.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
}

QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString textOf(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString scratchFile(const QByteArray& bytes, const char* suffix)
{
    const QString folder = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path = QStringLiteral("%1/tavun-fuzz-%2%3")
                             .arg(folder)
                             .arg(::getpid())
                             .arg(QLatin1String(suffix));
    // The exit hook is added only on the first call, and later calls reuse it.
    if (scratchPath.isEmpty())
        std::atexit(removeScratch);
    scratchPath = path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the scratch file %s", qPrintable(path));
    return path;
}

} // namespace tavun::fuzz
