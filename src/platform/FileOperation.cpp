/*
 * Hands file operations to the shell after showing them to the watchers set. A wide record goes to
 * the wide watcher first, then as a narrowed copy to the other, while the shell gets the caller's
 * own record.
 */
#include "FileOperation.h"

#include "CodePage.h"

#include <cwchar>
#include <string>

namespace platform {
namespace {

// A list of NUL-ended names, ended by one more NUL, in the code page.
std::string NarrowList(const wchar_t* list) {
    std::string out;
    if (!list) return out;
    // Each step skips a name and its NUL: in "a", "bc" the names start at 0 and 2, and the empty
    // name at 5 ends the walk.
    for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1)
        out += ShownText(p) + '\0';
    return out + '\0';
}

// What the tests watch.
struct State {
    FileOperationWatcher fileOperationWatcher;
    FileOperationWatcherW fileOperationWatcherW;
};

State& S() {
    static State state;
    return state;
}

} // namespace

void SetFileOperationWatcher(FileOperationWatcher watcher) {
    S().fileOperationWatcher = std::move(watcher);
}

int FileOperation(SHFILEOPSTRUCTA& op) {
    if (S().fileOperationWatcher) S().fileOperationWatcher(op);
    return SHFileOperationA(&op);
}

void SetFileOperationWatcherW(FileOperationWatcherW watcher) {
    S().fileOperationWatcherW = std::move(watcher);
}

int FileOperation(SHFILEOPSTRUCTW& op) {
    if (S().fileOperationWatcherW) S().fileOperationWatcherW(op);
    if (S().fileOperationWatcher) {
        // These strings own the text the narrowed record points into, so that record is good only
        // during the watcher's call.
        const std::string from = NarrowList(op.pFrom), to = NarrowList(op.pTo);
        SHFILEOPSTRUCTA a{};
        a.hwnd = op.hwnd;
        a.wFunc = op.wFunc;
        a.pFrom = op.pFrom ? from.c_str() : nullptr;
        a.pTo = op.pTo ? to.c_str() : nullptr;
        a.fFlags = op.fFlags;
        S().fileOperationWatcher(a);
    }
    return SHFileOperationW(&op);
}

} // namespace platform
