/*
 * Keeps one table from test name to runner and runs the test that the first argument names.
 * registerTest() has to fill the table before main() looks a name up; a missing or unknown name
 * prints the sorted list to stderr and returns 2.
 */
#include "support/test_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace norvane::testing {
namespace {

// Built on first use, so a registration made during static initialisation finds the map
// constructed, whatever the order of the source files.
std::map<std::string, TestRunner>& tests() {
    static std::map<std::string, TestRunner> all;
    return all;
}

// "tests/screens/tst_start_screens.cpp" becomes "tst_start_screens"; only the last extension is
// cut.
std::string testName(const char* sourceFile) {
    std::string name = sourceFile;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (const auto dot = name.rfind('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

void listTests(std::FILE* out) {
    for (const auto& entry : tests()) {
        std::fprintf(out, "%s\n", entry.first.c_str());
    }
}

}  // namespace

bool registerTest(const char* sourceFile, TestRunner run) {
    // emplace leaves an existing entry in place and returns it, so the message can print the
    // shared name.
    const auto [where, added] = tests().emplace(testName(sourceFile), run);
    if (!added) {
        std::fprintf(stderr, "two tests are named %s\n", where->first.c_str());
        std::abort();
    }
    return true;
}

}  // namespace norvane::testing

// <program> <test> [QtTest arguments...]
int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <test> [QtTest arguments...]\ntests:\n", argv[0]);
        norvane::testing::listTests(stderr);
        return 2;
    }
    const auto found = norvane::testing::tests().find(argv[1]);
    if (found == norvane::testing::tests().end()) {
        std::fprintf(stderr, "no test named %s; tests:\n", argv[1]);
        norvane::testing::listTests(stderr);
        return 2;
    }
    // The test sees the program's name and the arguments after its own name.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    // The count leaves out the closing null: program, test and one option make three elements in
    // args and a count of 2.
    return found->second(static_cast<int>(args.size()) - 1, args.data());
}
