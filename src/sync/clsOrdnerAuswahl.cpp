#include "clsOrdnerAuswahl.h"

#include "platform/Handles.h"

#include <cstring>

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
    platform::ItemIdList picked(SHBrowseForFolderA(&bi));
    if (!picked) return {};

    char buf[MAX_PATH] = {};
    // An item without a file-system path gives nothing, as a cancel does.
    if (!SHGetPathFromIDListA(picked.get(), buf)) return {};
    std::string result(buf, strnlen(buf, sizeof buf));
    if (result.empty()) return {};
    if (options == 1 && result.back() != '\\') result += '\\';
    return result;
}
