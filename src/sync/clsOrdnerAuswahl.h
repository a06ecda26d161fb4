// The shell's folder browser: one pick of one folder.
#pragma once
#include "platform/modDeclares.h"

#include <string>

class clsOrdnerAuswahl {
  public:
    // CSIDL of the special folder at the top of the tree (0: the desktop).
    long RootDir = 0;
    // BIF_ flags; the value 1 on its own also asks for a trailing "\".
    long options = 0;
    HWND hwnd = nullptr;
    // Instruction text above the tree; empty shows none.
    std::string Title;

    // The picked folder's path, or the empty text when the browser was
    // cancelled. Returns when the user has closed the (modal) browser. A
    // folder whose name the code page cannot hold comes in its short form;
    // one without a short form gives the empty text, and Refused() names it.
    std::string BrowseForFolder() const;
    // The picked folder that could not be used ("?" for the letters the code
    // page lacks); empty when none was refused.
    const std::string& Refused() const { return strRefused; }

  private:
    mutable std::string strRefused;
};
