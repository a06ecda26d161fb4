// Printing plain lines of text on the system's default printer, and writing
// them to a text file: the MP3 list's two outputs, without its window.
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

// Creates the file (or empties it) and writes every line ending in CR LF;
// false when it cannot be created or written whole.
bool SchreibeZeilen(const std::string& pfad, const std::vector<std::string>& zeilen);
