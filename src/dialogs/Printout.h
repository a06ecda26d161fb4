// Printing plain lines of text on the system's default printer: the MP3
// list's printout, without its window.
#pragma once
#include <string>
#include <vector>

enum class PrintResult {
    Printed,   // one document sent, holding every line
    NoPrinter, // no default printer, or it cannot be opened
    Failed,    // the document could not be started, or was taken only in part
};

// One document named `document`: one line per entry, a new page when a page is
// full. Nothing is sent for an empty list (the result is then Printed).
PrintResult PrintLines(const std::vector<std::string>& lines, const std::string& document);
