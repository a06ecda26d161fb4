// The system's open and save dialogs: one object per dialog, created by the
// handler that needs it. Both give the chosen full path, or "-1".
#pragma once
#include "platform/modDeclares.h"

#include <string>

class clsCommonDialogs {
  public:
    static constexpr DWORD kBufferSize = 255; // both buffers: 254 blanks and a NUL

    // The chosen path is always one the 8-bit calls reach exactly that file
    // by: as it is, or in its short form when the code page cannot hold its
    // name. When it has neither, the result is "-1" and Refused() names it.
    std::string ShowOpen(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                         short FilterIndex, const char* initDir);
    std::string ShowSave(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                         const std::string& defExt, const char* initDir);

    // The record as the last call left it (its texts stay owned by this object).
    const OPENFILENAMEA& Record() const { return ofn; }
    // The chosen path that could not be used ("?" for the letters the code
    // page lacks); empty when none was refused.
    const std::string& Refused() const { return strRefused; }

  private:
    void Prepare(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                 const char* initDir);
    BOOL Show(bool save);
    std::string Result(BOOL chosen, bool save);

    OPENFILENAMEA ofn{};
    std::string strFilter, strTitle, strInitDir, strDefExt, strRefused;
    char strFile[kBufferSize]{};
    char strFileTitle[kBufferSize]{};
    // The dialog itself runs in UTF-16, so that the chosen name comes back
    // exactly; the record above is its 8-bit mirror.
    std::wstring wideFile, wideFileTitle;
};
