#include "Process.h"

#include "CodePage.h"
#include "ExactPaths.h"

#include <vector>

namespace platform {
namespace {

// What the tests put in place.
struct State {
    std::function<void()> endHook;
    std::string programFolder;
};

State& S() {
    static State state;
    return state;
}

} // namespace

void SetEndProgramHook(std::function<void()> hook) {
    S().endHook = std::move(hook);
}

void EndProgram() {
    if (S().endHook) {
        S().endHook();
        return;
    }
    ExitProcess(0);
}

std::string ProgramFolder() {
    if (!S().programFolder.empty()) return S().programFolder;
    // Asked wide: the 8-bit module name of a folder such as "Klingwerk Łódź"
    // is a look-alike ("Klingwerk Lódz") that names no folder, or another.
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return ".";
        if (n < buf.size()) {
            std::wstring path(buf.data(), n);
            auto slash = path.find_last_of(L'\\');
            if (slash == std::wstring::npos) return ".";
            const std::wstring folder = path.substr(0, slash);
            std::string usable;
            // Without an exact or short form, "?" stands for the letters the
            // code page lacks: no file has such a name, so none is taken for
            // the program's own.
            return UsablePath(folder, usable) ? usable : ShownText(folder);
        }
        buf.resize(buf.size() * 2);
    }
}

void SetProgramFolderForTests(const std::string& folder) {
    S().programFolder = folder;
}

} // namespace platform
