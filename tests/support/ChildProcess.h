#pragma once

// Other programs a test runs: a child step of its own program (a second workstation on the same
// files) or a tool such as the sqlite3 shell.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavun::test {

struct ProcessResult
{
    bool finished = false; // started, and ended by itself within the time allowed
    int exitCode = -1;
    QString output; // standard output and error, merged
};

// Starts a program with the given standard input; the test goes on while it runs.
std::unique_ptr<QProcess> startProcess(const QString& program, const QStringList& arguments,
                                       const QByteArray& input = QByteArray());
// Starts a child step registered with TAVUN_CHILD_STEP in a new process of this test program.
std::unique_ptr<QProcess> startChildStep(const QString& name, const QStringList& arguments);

// Waits for a started program to end (at most a minute); one that does not is killed.
ProcessResult waitForEnd(QProcess& process);

// Starts a program and waits for its end.
ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         const QByteArray& input = QByteArray());
ProcessResult runChildStep(const QString& name, const QStringList& arguments);

} // namespace tavun::test
