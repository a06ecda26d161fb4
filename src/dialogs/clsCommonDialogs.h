// The system's open and save dialogs: one object per dialog, created by the
// handler that needs it. Both give the chosen full path, or "-1".
#pragma once
#include "platform/modDeclares.h"

#include <string>

class clsCommonDialogs {
  public:
    static constexpr DWORD kBufferSize = 255; // both buffers: 254 blanks and a NUL

    std::string ShowOpen(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                         short FilterIndex, const char* initDir);
    std::string ShowSave(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                         const std::string& defExt, const char* initDir);

    // The record as the last call left it (its texts stay owned by this object).
    const OPENFILENAMEA& Record() const { return ofn; }

  private:
    void Prepare(HWND OwnderhWnd, const std::string& Title, const std::string& Filter,
                 const char* initDir);
    std::string Result(BOOL chosen) const;

    OPENFILENAMEA ofn{};
    std::string strFilter, strTitle, strInitDir, strDefExt;
    char strFile[kBufferSize]{};
    char strFileTitle[kBufferSize]{};
};
