// Runs every test class registered in one test program.
// Arguments: [ClassName] followed by the usual Qt Test arguments (test functions, -v2, ...);
// or --child-step NAME [ARGUMENTS...] to run one registered child step (a second process a test
// starts); or --drop-shared-templates (the CTest run's fixture).
//
// Several classes run in one process, so Qt Test's own crash handler (which waits and loops on
// a second signal) is switched off: a crash, an escaping exception or a fatal message ends the
// program at once with a line naming the class and the case, and the classes after it are
// reported as not run.
#include "data/RussianTranslation.h"
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace tavun::test {

static std::map<std::string, TestFactory>& registry()
{
    static std::map<std::string, TestFactory> tests;
    return tests;
}

bool registerTest(const char* name, TestFactory factory)
{
    registry().emplace(name, std::move(factory));
    return true;
}

static std::vector<std::function<void()>>& programSetUps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

bool registerProgramSetUp(std::function<void()> setUp)
{
    programSetUps().push_back(std::move(setUp));
    return true;
}

static std::map<std::string, ChildStep>& childSteps()
{
    static std::map<std::string, ChildStep> steps;
    return steps;
}

bool registerChildStep(const char* name, ChildStep step)
{
    childSteps().emplace(name, std::move(step));
    return true;
}

namespace {

const char* g_runningClass = "";

void writeOut(const char* text)
{
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Only async-signal-safe calls, but for the name of the running case, which Qt Test keeps in a
// plain string.
void onFatalSignal(int signal)
{
    writeOut("\nFAIL!  : crashed in ");
    writeOut(g_runningClass);
    writeOut("::");
    const char* function = QTest::currentTestFunction();
    writeOut(function ? function : "(outside a test function)");
    const char* tag = QTest::currentDataTag();
    if (tag) {
        writeOut("(");
        writeOut(tag);
        writeOut(")");
    }
    writeOut(signal == SIGABRT ? " (aborted: an escaping exception or a fatal message)\n"
                               : " (fatal signal)\n");
    ::_exit(128 + signal);
}

void installCrashHandler()
{
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL})
        std::signal(signal, onFatalSignal);
}

} // namespace

} // namespace tavun::test

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Qt and the programs keep settings in the user's configuration folder (the file dialog its
    // columns and its splitter): each test program has a folder of its own, so programs running
    // at once, and anyone's own use of the programs, never change what a test sees.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // As the programs start: Qt's system locale Russian whatever the workstation's.
    tavun::data::prepareRussianLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Тавун"));

    for (const auto& setUp : tavun::test::programSetUps())
        setUp();
    QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == QLatin1String("--drop-shared-templates")) {
        tavun::test::dropSharedTemplates();
        return 0;
    }
    if (args.size() > 2 && args[1] == QLatin1String("--child-step")) {
        const auto step = tavun::test::childSteps().find(args[2].toStdString());
        if (step == tavun::test::childSteps().end()) {
            std::fprintf(stderr, "no child step %s\n", qPrintable(args[2]));
            return 2;
        }
        return step->second(args.mid(3));
    }
    std::string only;
    if (args.size() > 1 && !args[1].startsWith(QLatin1Char('-')) && !args[1].contains('(')) {
        const std::string candidate = args[1].toStdString();
        if (tavun::test::registry().count(candidate)) {
            only = candidate;
            args.removeAt(1);
        }
    }
    args.insert(1, QStringLiteral("-nocrashhandler"));
    tavun::test::installCrashHandler();

    int failures = 0;
    int classes = 0;
    for (auto& [name, factory] : tavun::test::registry()) {
        if (!only.empty() && name != only)
            continue;
        tavun::test::g_runningClass = name.c_str();
        std::unique_ptr<QObject> test = factory();
        try {
            failures += QTest::qExec(test.get(), args);
        } catch (const std::exception& e) {
            // Qt Test has already logged the case ("Caught unhandled exception") and rethrown.
            std::fprintf(stderr,
                         "\nFAIL!  : crashed in %s: an exception escaped the case above: %s\n",
                         name.c_str(), e.what());
            std::fflush(nullptr);
            ::_exit(1);
        }
        ++classes;
    }
    tavun::test::dropTemplateDatabases();
    std::printf("Test classes run: %d, failed functions: %d\n", classes, failures);
    return failures == 0 && classes > 0 ? 0 : 1;
}
