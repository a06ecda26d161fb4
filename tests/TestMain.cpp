#include "TestSupport.h"
#include "platform/modDeclares.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// What runs now, for what is said when the process ends or is stopped inside
// it: the test, its last step (kwtest::Step), and since when it runs. The
// watchdog thread reads it, so it is guarded, and told of each change. Made
// once and never destroyed: the watchdog may still look at it while the
// process ends. Plain Win32 (a critical section, CreateThread), so that the
// end of the process waits for no lock of the threads library that a killed
// watchdog held.
struct Now {
    Now() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::string test, step;
    ULONGLONG since = 0;
    HANDLE changed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE mainThread = nullptr; // the thread that runs the tests
};
Now& Running() {
    static Now& now = *new Now;
    return now;
}

// Holds the lock of what runs now for a scope.
class Hold {
  public:
    Hold() { EnterCriticalSection(&Running().lock); }
    ~Hold() { LeaveCriticalSection(&Running().lock); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// Straight to the handle, unbuffered as stdout is (main): at the end of the
// process the C runtime's streams may be gone already, and the watchdog
// writes from its own thread while another may hold the stream's lock.
void Say(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::string Where(Now& now) {
    return now.test + (now.step.empty() ? std::string(" (no step marked)")
                                        : std::string(", step \"") + now.step + "\"");
}

// A process that ends inside a test would show in CTest's log as a bare
// "Failed": each failure goes out at once, and a terminate, a crash or an
// exit() names the test and how it ended. (ExitProcess runs nothing of the
// test's under Wine, not even a TLS callback: tests/wine-test.sh tells then.)
class SayAtOnce : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        const Hold hold;
        Running().test = std::string(info.test_suite_name()) + "." + info.name();
        Running().step.clear();
        Running().since = GetTickCount64();
        SetEvent(Running().changed);
    }
    void OnTestPartResult(const ::testing::TestPartResult&) override { std::fflush(stdout); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        {
            const Hold hold;
            Running().test.clear();
        }
        std::fflush(stdout);
    }
};

void SayEnded(const char* how) {
    const Hold hold;
    if (Running().test.empty()) return;
    Say(std::string("\r\n[  ENDED   ] ") + Where(Running()) +
        ": the process ended inside the test (" + how + ")\r\n");
    Running().test.clear();
}

// The process ends here with the exception's code. Handed on, the exception
// would start Wine's debugger, which keeps the process, and CTest waiting,
// until the time limit; left to the system's handler, Wine ends the process
// with status 0.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* e) {
    char code[32];
    std::snprintf(code, sizeof code, "exception 0x%08lX",
                  static_cast<unsigned long>(e->ExceptionRecord->ExceptionCode));
    SayEnded(code);
    TerminateProcess(GetCurrentProcess(), e->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A test that does not end (a search that loops, a wait for a window that
// never comes) is stopped before CTest's time limit, which would stop it
// without a word: the watchdog names it and its last step, then ends the
// process. KLINGWERK_TEST_LIMIT sets the limit in seconds (tests/wine-test.sh
// sets it below CTest's).
DWORD WINAPI Watch(void* limit) {
    const ULONGLONG limitMs = *static_cast<const ULONGLONG*>(limit);
    Now& now = Running();
    for (;;) {
        DWORD wait = INFINITE;
        {
            const Hold hold;
            const ULONGLONG ran = GetTickCount64() - now.since;
            if (!now.test.empty() && ran >= limitMs) {
                Say("\r\n[ STOPPED  ] " + Where(now) + ": no end after " +
                    std::to_string(limitMs / 1000) + " s\r\n");
                TerminateProcess(GetCurrentProcess(), 124);
            }
            if (!now.test.empty()) wait = static_cast<DWORD>(limitMs - ran);
        }
        const HANDLE events[] = {now.changed, now.mainThread};
        if (WaitForMultipleObjects(2, events, FALSE, wait) == WAIT_OBJECT_0 + 1) {
            // The tests' thread is gone while the process lives on: a crash
            // that overwrote its stack, which no handler saw.
            SayEnded("its thread ended");
            TerminateProcess(GetCurrentProcess(), 1);
        }
    }
}

void StartWatchdog() {
    const char* limit = std::getenv("KLINGWERK_TEST_LIMIT");
    static ULONGLONG limitMs = 1000ull * (limit ? std::strtoul(limit, nullptr, 10) : 100);
    if (limitMs == 0) return;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                    &Running().mainThread, SYNCHRONIZE, FALSE, 0);
    const HANDLE thread = CreateThread(nullptr, 0, &Watch, &limitMs, 0, nullptr);
    if (thread) CloseHandle(thread);
}

} // namespace

void kwtest::Step(const std::string& what) {
    {
        const Hold hold;
        Running().step = what;
    }
    // Also in the log, where tests/wine-test.sh finds the last one when it has
    // to stop the process itself.
    std::printf("[   STEP   ] %s\n", what.c_str());
    std::fflush(stdout);
}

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
    StartWatchdog();
    int rc = RUN_ALL_TESTS();
    std::fflush(stdout);
    return rc;
}
