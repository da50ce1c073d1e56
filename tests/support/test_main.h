#pragma once

// The tests of one folder tree (tests/core, tests/features, ...) share one
// program: each test file registers its test class under the file's name,
// and the program's first argument chooses the test to run, alone in its
// process, as if the file had been a program of its own. Use
// NORVANE_TEST_MAIN (a QGuiApplication, as QTEST_MAIN) or
// NORVANE_TEST_GUILESS_MAIN (a QCoreApplication) in place of Qt's macros,
// inside the namespace that holds the file's own names.

#include <QTest>

namespace norvane::testing {

using TestRunner = int (*)(int argc, char* argv[]);

// Registers the test of the source file `sourceFile` (its name without the
// extension names the test). Returns true, for a static initialiser.
bool registerTest(const char* sourceFile, TestRunner run);

}  // namespace norvane::testing

// The body is Qt's own test main (QTEST_MAIN_WRAPPER): initMain(), the
// application, the test object, then QTest::qExec.
#define NORVANE_TEST_RUNNER_(TestObject, ...)                                                                \
    namespace {                                                                                              \
    int runThisTest(int argc, char* argv[]) {                                                                \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        __VA_ARGS__                                                                                          \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }                                                                                                        \
    [[maybe_unused]] const bool thisTestRegistered = norvane::testing::registerTest(__FILE__, &runThisTest); \
    }

#define NORVANE_TEST_MAIN(TestObject) NORVANE_TEST_RUNNER_(TestObject, QTEST_MAIN_SETUP())
#define NORVANE_TEST_GUILESS_MAIN(TestObject) NORVANE_TEST_RUNNER_(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
