#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavun::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Registers a Qt Test class with the test program's runner; used through TAVUN_TEST.
bool registerTest(const char* name, TestFactory factory);

// A step that a test runs in a second process of its own program, as another workstation on the
// same files would: it gets the arguments the test passed and returns the process's exit code.
using ChildStep = std::function<int(const QStringList& arguments)>;

// Registers a child step under its name; used through TAVUN_CHILD_STEP.
bool registerChildStep(const char* name, ChildStep step);

// Registers a step that runs once in the test program, after the application object exists and
// before any test class or child step (a guard of the test toolkit, say).
bool registerProgramSetUp(std::function<void()> setUp);

} // namespace tavun::test

// Registers a QObject test class so the test program of its folder runs it.
#define TAVUN_TEST(Class)                                                                          \
    static const bool Class##_registered                                                           \
        = ::tavun::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); })

// Registers a function of the form int(const QStringList&) as a child step named like it; a test
// runs it through runChildStep (support/ChildProcess.h).
#define TAVUN_CHILD_STEP(function)                                                                 \
    static const bool function##_childStep = ::tavun::test::registerChildStep(#function, function)
