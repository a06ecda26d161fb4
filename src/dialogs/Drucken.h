// Printing plain lines of text on the system's default printer: the MP3
// list's printout, without its window.
#pragma once
#include <string>
#include <vector>

enum class DruckErgebnis {
    Gedruckt,       // one document sent, holding every line
    KeinDrucker,    // no default printer, or it cannot be opened
    Fehlgeschlagen, // the document could not be started, or was taken only in part
};

// One document named `dokument`: one line per entry, a new page when a page is
// full. Nothing is sent for an empty list (the result is then Gedruckt).
DruckErgebnis DruckeZeilen(const std::vector<std::string>& zeilen, const std::string& dokument);
