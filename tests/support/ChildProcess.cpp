/*
 * Runs other programs for tests with standard output and error merged into one channel, and can
 * feed them standard input. startProcess and startChildStep return a running process, and
 * waitForEnd then waits for it and fills a ProcessResult. runProcess and runChildStep do both
 * steps at once. A child step runs this test program's own executable again with --child-step and
 * the step's name.
 */
#include "support/ChildProcess.h"

#include <QCoreApplication>

namespace tavun::test {

std::unique_ptr<QProcess> startProcess(const QString& program, const QStringList& arguments,
                                       const QByteArray& input)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, arguments);
    // Input is written only if the program starts within ten seconds. Closing the write channel
    // gives the program the end of its input.
    if (process->waitForStarted(10000)) {
        process->write(input);
        process->closeWriteChannel();
    }
    return process;
}

std::unique_ptr<QProcess> startChildStep(const QString& name, const QStringList& arguments)
{
    return startProcess(QCoreApplication::applicationFilePath(),
                        QStringList {QStringLiteral("--child-step"), name} + arguments);
}

ProcessResult waitForEnd(QProcess& process)
{
    ProcessResult result;
    // A program that failed to start returns its error text with finished false and exit code -1.
    if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart) {
        result.output = process.errorString();
        return result;
    }
    // A crash counts as not finished, even when it ends in time.
    result.finished
        = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    if (!result.finished) {
        process.kill();
        // The short wait lets the exit code and the remaining output be read after the process is
        // gone.
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         const QByteArray& input)
{
    return waitForEnd(*startProcess(program, arguments, input));
}

ProcessResult runChildStep(const QString& name, const QStringList& arguments)
{
    return waitForEnd(*startChildStep(name, arguments));
}

} // namespace tavun::test
