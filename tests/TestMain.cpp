#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The test running now, for what is said when the process ends inside it.
std::string& Running() {
    static std::string name;
    return name;
}

// Straight to the handle: at the end of the process the C runtime's streams
// may be gone already.
void Say(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// A process that ends inside a test would show in CTest's log as a bare
// "Failed": each failure goes out at once, and a terminate, a crash or an
// exit() names the test and how it ended. (ExitProcess runs nothing of the
// test's under Wine, not even a TLS callback: tests/wine-test.sh tells then.)
class SayAtOnce : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        Running() = std::string(info.test_suite_name()) + "." + info.name();
    }
    void OnTestPartResult(const ::testing::TestPartResult&) override { std::fflush(stdout); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        Running().clear();
        std::fflush(stdout);
    }
};

void SayEnded(const char* how) {
    if (Running().empty()) return;
    std::fflush(stdout);
    Say(std::string("\r\n[  ENDED   ] ") + Running() + ": the process ended inside the test (" +
        how + ")\r\n");
    Running().clear();
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* e) {
    char code[32];
    std::snprintf(code, sizeof code, "exception 0x%08lX",
                  static_cast<unsigned long>(e->ExceptionRecord->ExceptionCode));
    SayEnded(code);
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetUnhandledExceptionFilter(&OnCrash);
    std::atexit([] { SayEnded("exit"); });
    std::set_terminate([] {
        SayEnded("std::terminate");
        std::abort();
    });
    OleInitialize(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SayAtOnce);
    int rc = RUN_ALL_TESTS();
    std::fflush(stdout);
    return rc;
}
