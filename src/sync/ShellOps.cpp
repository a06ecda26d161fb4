/*
 * Copies files and deletes folders through the shell's file operation. Narrow and Wide each bring
 * a text type with the record and file calls that fit it, so that Copy and CopyThrough are written
 * once and the public copy functions only choose the form. CopyThrough copies to an interim path
 * and moves the result over the target, which therefore keeps its old content until the copy is
 * complete and keep, if given, has agreed.
 */
#include "ShellOps.h"

#include "platform/FileOperation.h"

namespace {
// The shell's lists end in two NUL characters.
template <class Text> Text DoubleNul(Text s) {
    // Only NULs inside the text count, not the one c_str() adds: "C:\a" gets two, a text that
    // already ends in one gets one more. Without them the shell would read on behind the path for
    // further names.
    while (s.size() < 2 || s[s.size() - 1] != 0 || s[s.size() - 2] != 0)
        s += typename Text::value_type(0);
    return s;
}

// The file calls around the shell's copy, in both forms.
struct Narrow {
    using Text = std::string;
    using Record = SHFILEOPSTRUCTA;
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so both paths must lie on the
    // same one.
    static BOOL Move(const Text& a, const Text& b) {
        return MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    static void Delete(const Text& a) { DeleteFileA(a.c_str()); }
};
struct Wide {
    using Text = std::wstring;
    using Record = SHFILEOPSTRUCTW;
    static BOOL Move(const Text& a, const Text& b) {
        return MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    static void Delete(const Text& a) { DeleteFileW(a.c_str()); }
};

template <class Form>
bool Copy(const typename Form::Text& source, const typename Form::Text& target, HWND owner) {
    // The record holds bare pointers into these two texts, so they must live until the operation
    // returns.
    const typename Form::Text from = DoubleNul(source);
    const typename Form::Text to = DoubleNul(target);
    typename Form::Record op{};
    op.hwnd = owner;
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
    return platform::FileOperation(op) == 0;
}

template <class Form>
CopyResult CopyThrough(const typename Form::Text& source, const typename Form::Text& fresh,
                       const typename Form::Text& target, HWND owner,
                       const std::function<bool()>& keep) {
    // The shell would make a copy there that the program could not move to
    // the target, nor remove again.
    if (fresh.size() >= MAX_PATH) return CopyResult::Failed;
    if (!Copy<Form>(source, fresh, owner)) {
        Form::Delete(fresh); // what a failed copy left
        return CopyResult::Failed;
    }
    // A refusal leaves the copy at fresh and the target untouched; the failures around it delete
    // the copy. An empty keep counts as consent.
    if (keep && !keep()) return CopyResult::Withheld;
    if (Form::Move(fresh, target)) return CopyResult::Placed;
    Form::Delete(fresh);
    return CopyResult::Failed;
}
} // namespace

bool ShellCopyFile(const std::string& source, const std::string& target, HWND owner) {
    return Copy<Narrow>(source, target, owner);
}

bool ShellCopyFile(const std::wstring& source, const std::wstring& target, HWND owner) {
    return Copy<Wide>(source, target, owner);
}

CopyResult ShellCopyThrough(const std::string& source, const std::string& fresh,
                            const std::string& target, HWND owner,
                            const std::function<bool()>& keep) {
    return CopyThrough<Narrow>(source, fresh, target, owner, keep);
}

CopyResult ShellCopyThrough(const std::wstring& source, const std::wstring& fresh,
                            const std::wstring& target, HWND owner,
                            const std::function<bool()>& keep) {
    return CopyThrough<Wide>(source, fresh, target, owner, keep);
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
    // Without FOF_ALLOWUNDO the folder is not sent to the recycle bin, and nobody is asked first.
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION;
    platform::FileOperation(op);
}
