// Runs every test class registered in one test program.
// Arguments: [ClassName] followed by the usual Qt Test arguments (test functions, -v2, ...).
#include "support/TestDatabase.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <map>
#include <string>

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

} // namespace tavun::test

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Тавун"));

    QStringList args = QCoreApplication::arguments();
    std::string only;
    if (args.size() > 1 && !args[1].startsWith(QLatin1Char('-')) && !args[1].contains('(')) {
        const std::string candidate = args[1].toStdString();
        if (tavun::test::registry().count(candidate)) {
            only = candidate;
            args.removeAt(1);
        }
    }

    int failures = 0;
    int classes = 0;
    for (auto& [name, factory] : tavun::test::registry()) {
        if (!only.empty() && name != only)
            continue;
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), args);
        ++classes;
    }
    tavun::test::dropTemplateDatabases();
    std::printf("Test classes run: %d, failed functions: %d\n", classes, failures);
    return failures == 0 && classes > 0 ? 0 : 1;
}
