#include "clsOrdnerAuswahl.h"

#include "platform/CodePage.h"
#include "platform/ExactPaths.h"
#include "platform/Handles.h"

#include <cstring>
#include <cwchar>

std::string clsOrdnerAuswahl::BrowseForFolder() const {
    LPITEMIDLIST rootList = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(hwnd, static_cast<int>(RootDir), &rootList)))
        rootList = nullptr;
    platform::ItemIdList root(rootList);

    BROWSEINFOA bi{};
    bi.hwndOwner = hwnd;
    bi.pidlRoot = root.get();
    bi.pszDisplayName = nullptr; // the display name is not wanted
    bi.lpszTitle = Title.empty() ? nullptr : Title.c_str();
    bi.ulFlags = static_cast<UINT>(options);
    strRefused.clear();
    platform::ItemIdList picked(SHBrowseForFolderA(&bi));
    if (!picked) return {};

    // Read wide: the 8-bit path of a folder whose name the code page cannot
    // hold is a look-alike that names no folder or another one.
    wchar_t buf[MAX_PATH] = {};
    // An item without a file-system path gives nothing, as a cancel does.
    if (!SHGetPathFromIDListW(picked.get(), buf)) return {};
    const std::wstring wide(buf, wcsnlen(buf, MAX_PATH));
    std::string result;
    if (!platform::UsablePath(wide, result)) {
        strRefused = platform::ShownText(wide);
        return {};
    }
    if (result.empty()) return {};
    if (options == 1 && result.back() != '\\') result += '\\';
    return result;
}
