/*
 * Runs the system's open and save dialogs and returns the chosen path in a form the 8-bit calls
 * can use, or "-1". Each call takes three steps in a fixed order: Prepare fills the 8-bit record,
 * Show widens it and runs the dialog, and Result turns the wide answer back into an 8-bit path.
 * The steps share the object's strings and buffers, and the record points into them, so they must
 * stay unchanged while it is in use.
 */
#include "clsCommonDialogs.h"

#include "platform/CodePage.h"
#include "platform/ExactPaths.h"
#include "platform/Handles.h"

#include <algorithm>
#include <cstring>

void clsCommonDialogs::Prepare(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                               const char* initDir) {
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = OwnderhWnd;
    ofn.hInstance = GetModuleHandleA(nullptr);

    // Description and pattern alternate, each ended by a NUL; the list ends
    // with a second NUL.
    strFilter = Filter;
    // "Text|*.txt" becomes "Text", NUL, "*.txt", and the append below closes the list.
    for (char& c : strFilter)
        if (c == '|') c = '\0';
    strFilter.append(2, '\0');
    // Taken only after the append, which may move the string's memory.
    ofn.lpstrFilter = strFilter.c_str();

    // The blanks go to the dialog as its initial file name, which is why Result trims the name
    // that comes back.
    std::memset(strFile, ' ', kBufferSize - 1);
    strFile[kBufferSize - 1] = '\0';
    std::memset(strFileTitle, ' ', kBufferSize - 1);
    strFileTitle[kBufferSize - 1] = '\0';
    ofn.lpstrFile = strFile;
    ofn.nMaxFile = kBufferSize;
    ofn.lpstrFileTitle = strFileTitle;
    ofn.nMaxFileTitle = kBufferSize;

    if (initDir) {
        strInitDir = initDir;
        ofn.lpstrInitialDir = strInitDir.c_str();
    } else {
        ofn.lpstrInitialDir = nullptr;
    }
    strTitle = Title;
    ofn.lpstrTitle = strTitle.c_str();
}

// The wide dialog with the record's settings, its texts widened.
BOOL clsCommonDialogs::Show(bool save) {
    using platform::Wide;
    // These locals back the pointers in w, so they must live until the dialog returns.
    const std::wstring filter = Wide(strFilter), title = Wide(strTitle), initDir = Wide(strInitDir),
                       defExt = Wide(strDefExt);
    // 254 blanks and the NUL make 255 characters, the room that nMaxFile promises the dialog.
    wideFile = Wide(std::string(strFile, kBufferSize)); // with its NUL
    wideFileTitle = Wide(std::string(strFileTitle, kBufferSize));
    OPENFILENAMEW w{};
    w.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    w.hwndOwner = ofn.hwndOwner;
    w.hInstance = ofn.hInstance;
    w.lpstrFilter = filter.c_str();
    w.nFilterIndex = ofn.nFilterIndex;
    w.lpstrFile = wideFile.data();
    w.nMaxFile = ofn.nMaxFile;
    w.lpstrFileTitle = wideFileTitle.data();
    w.nMaxFileTitle = ofn.nMaxFileTitle;
    // The record's pointer decides, not the string: strInitDir may be empty or left from an
    // earlier call when no directory was given.
    w.lpstrInitialDir = ofn.lpstrInitialDir ? initDir.c_str() : nullptr;
    w.lpstrTitle = title.c_str();
    w.Flags = ofn.Flags;
    w.lpstrDefExt = ofn.lpstrDefExt ? defExt.c_str() : nullptr;
    return save ? GetSaveFileNameW(&w) : GetOpenFileNameW(&w);
}

namespace {

std::wstring UpToNul(const std::wstring& s) {
    return s.substr(0, s.find(L'\0'));
}

// Two blanks, "a b" and two more blanks give first 2 and last 4, so three characters: "a b". Inner
// blanks stay; a name of blanks alone gives an empty string.
std::wstring TrimBlanks(const std::wstring& s) {
    const auto first = s.find_first_not_of(L' ');
    if (first == std::wstring::npos) return {};
    return s.substr(first, s.find_last_not_of(L' ') - first + 1);
}

// A save target's usable name. One the code page cannot hold, with no short
// form yet, is made now, empty, under its exact name, so that its short form
// exists and names it. A file made here that
// has no usable form is taken away again.
bool MadeUsable(const std::wstring& wide, std::string& usable) {
    if (platform::UsablePath(wide, usable)) return true;
    // A file that already exists without a usable form is refused and left untouched.
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    {
        // CREATE_NEW fails if the file has appeared since the check, so no existing file is
        // emptied. The block closes the handle before the file is looked up again or deleted.
        platform::FileHandle made(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!made) return false;
    }
    if (platform::UsablePath(wide, usable)) return true;
    DeleteFileW(wide.c_str());
    return false;
}

} // namespace

// Cancelling and a refused path both give "-1"; only the refused one leaves a text in strRefused,
// so callers can tell them apart.
std::string clsCommonDialogs::Result(BOOL chosen, bool save) {
    strRefused.clear();
    if (!chosen) return "-1";
    const std::wstring wide = TrimBlanks(UpToNul(wideFile));
    std::string usable;
    if (!(save ? MadeUsable(wide, usable) : platform::UsablePath(wide, usable))) {
        strRefused = platform::ShownText(wide);
        return "-1";
    }
    // The 8-bit record tells what the dialog gave, as the 8-bit dialog would.
    const size_t n = std::min<size_t>(usable.size(), kBufferSize - 1);
    // A path longer than 254 bytes is cut in the record only; the returned string keeps it whole.
    std::memcpy(strFile, usable.data(), n);
    strFile[n] = '\0';
    const std::string title = platform::ShownText(UpToNul(wideFileTitle));
    const size_t t = std::min<size_t>(title.size(), kBufferSize - 1);
    std::memcpy(strFileTitle, title.data(), t);
    strFileTitle[t] = '\0';
    return usable;
}

std::string clsCommonDialogs::ShowOpen(HWND OwnderhWnd, const std::string& Title,
                                       const std::string& Filter, short FilterIndex,
                                       const char* initDir) {
    Prepare(OwnderhWnd, Title, Filter, initDir);
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    return Result(Show(false), false);
}

std::string clsCommonDialogs::ShowSave(HWND OwnderhWnd, const std::string& Title,
                                       const std::string& Filter, const std::string& defExt,
                                       const char* initDir) {
    Prepare(OwnderhWnd, Title, Filter, initDir);
    ofn.Flags = OFN_OVERWRITEPROMPT;
    // Set before Show, which widens it. With "txt", a typed name "list" comes back as "list.txt".
    strDefExt = defExt;
    ofn.lpstrDefExt = strDefExt.c_str();
    return Result(Show(true), true);
}
