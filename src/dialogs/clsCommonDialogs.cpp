#include "clsCommonDialogs.h"

#include <cstring>

void clsCommonDialogs::Prepare(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                               const char* initDir) {
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = OwnderhWnd;
    ofn.hInstance = GetModuleHandleA(nullptr);

    // Description and pattern alternate, each ended by a NUL; the list ends
    // with a second NUL.
    strFilter = Filter;
    for (char& c : strFilter)
        if (c == '|') c = '\0';
    strFilter.append(2, '\0');
    ofn.lpstrFilter = strFilter.c_str();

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

std::string clsCommonDialogs::Result(BOOL chosen) const {
    if (!chosen) return "-1";
    std::string text(strFile, strnlen(strFile, kBufferSize));
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string clsCommonDialogs::ShowOpen(HWND OwnderhWnd, const std::string& Title,
                                       const std::string& Filter, short FilterIndex,
                                       const char* initDir) {
    Prepare(OwnderhWnd, Title, Filter, initDir);
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    return Result(GetOpenFileNameA(&ofn));
}

std::string clsCommonDialogs::ShowSave(HWND OwnderhWnd, const std::string& Title,
                                       const std::string& Filter, const std::string& defExt,
                                       const char* initDir) {
    Prepare(OwnderhWnd, Title, Filter, initDir);
    ofn.Flags = OFN_OVERWRITEPROMPT;
    strDefExt = defExt;
    ofn.lpstrDefExt = strDefExt.c_str();
    return Result(GetSaveFileNameA(&ofn));
}
