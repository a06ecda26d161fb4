// Not tests of their own: test programs that go wrong in the ways the test
// command must report truthfully, each run only when KLINGWERK_HARNESS names
// it, by tests/wine-test-check.sh (the test Harness.WineTestReportsWhatTheTestsDid).
#include "TestSupport.h"

#include "platform/Handles.h"
#include "platform/Pump.h"

#include <cstdlib>
#include <string>

namespace {

bool Mode(const char* name) {
    const char* mode = std::getenv("KLINGWERK_HARNESS");
    return mode && std::string(mode) == name;
}

#define HARNESS_ONLY(name)                                                                         \
    if (!Mode(name)) GTEST_SKIP() << "only for tests/wine-test-check.sh"

} // namespace

// Passes, and then the process ends with the status Wine gives a process it
// killed (128 + SIGKILL), as after GoogleTest's last word.
TEST(Harness, PassesThenEndsWithAnExitCode) {
    HARNESS_ONLY("exit-code");
    std::atexit([] { TerminateProcess(GetCurrentProcess(), 137); });
}

// Passes at once, leaving a process behind that holds its output for a while,
// as Wine's services do when the test program started them.
TEST(Harness, LeavesAProcessHoldingItsOutput) {
    HARNESS_ONLY("linger");
    char self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    std::string line = std::string("\"") + self + "\" --gtest_filter=Harness.HoldsTheOutput";
    SetEnvironmentVariableA("KLINGWERK_HARNESS", "hold");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &si, &pi));
    platform::KernelHandle process(pi.hProcess), thread(pi.hThread);
}

// The process left behind: it holds the output for 20 seconds.
TEST(Harness, HoldsTheOutput) {
    HARNESS_ONLY("hold");
    const platform::KernelHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    WaitForSingleObject(never.get(), 20000);
}

// Never ends: a search that loops, in a step of its own.
TEST(Harness, HangsInAStep) {
    HARNESS_ONLY("hang");
    kwtest::Step("the first search");
    kwtest::Step("the search that loops");
    for (;;)
        platform::DoEvents();
}

// Crashes inside a step.
TEST(Harness, CrashesInAStep) {
    HARNESS_ONLY("crash");
    kwtest::Step("reading through a null pointer");
    volatile int* nowhere = nullptr;
    EXPECT_EQ(*nowhere, 0);
}
