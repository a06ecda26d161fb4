#include "ShellOps.h"

namespace {
const char kKopierFehler[] = "Fehler beim kopieren";

// The shell's lists end in two NUL characters.
std::string DoubleNul(std::string s) {
    while (s.size() < 2 || s[s.size() - 1] != '\0' || s[s.size() - 2] != '\0')
        s += '\0';
    return s;
}
} // namespace

bool ShellCopyFile(const std::string& source, const std::string& target, HWND owner) {
    std::string from = DoubleNul(source);
    std::string to = DoubleNul(target);
    SHFILEOPSTRUCTA op{};
    op.hwnd = owner;
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
    if (platform::FileOperation(op) == 0) return true;
    platform::InfoBox(owner, kKopierFehler, "Kopieren");
    return false;
}

bool ShellReplaceFile(const std::string& source, const std::string& target, HWND owner) {
    const std::string fresh = target + ".klingwerk-neu";
    // The shell would make a copy there that the program could not replace
    // the target with, nor remove again.
    if (fresh.size() >= MAX_PATH) {
        platform::InfoBox(owner, kKopierFehler, "Kopieren");
        return false;
    }
    if (!ShellCopyFile(source, fresh, owner)) {
        DeleteFileA(fresh.c_str()); // what a failed copy left
        return false;
    }
    if (MoveFileExA(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileA(fresh.c_str());
    platform::InfoBox(owner, kKopierFehler, "Kopieren");
    return false;
}

void ShellDeleteFolder(const std::string& folder, HWND owner) {
    std::string from = folder;
    if (!from.empty() && from.back() == '\\') from.pop_back();
    from = DoubleNul(std::move(from));
    SHFILEOPSTRUCTA op{};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.pTo = nullptr;
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    platform::FileOperation(op);
}
