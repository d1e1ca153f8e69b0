#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace tavun::test {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Registers a Qt Test class with the test program's runner; used through TAVUN_TEST.
bool registerTest(const char* name, TestFactory factory);

} // namespace tavun::test

// Registers a QObject test class so the test program of its folder runs it.
#define TAVUN_TEST(Class)                                                                          \
    static const bool Class##_registered                                                           \
        = ::tavun::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); })
