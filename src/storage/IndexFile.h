// The index file mp3s.txt: its place, its reading rules, PathExists, and the
// line-by-line reading and writing of text files.
#pragma once
#include "platform/Handles.h"
#include "platform/Failure.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"

#include <string>
#include <string_view>
#include <vector>

// ProgramFolder() followed by "\mp3s.txt".
std::string IndexFilePath();
// What each reader tells the user when there is no index file.
using texts::kNoIndex;

enum class LineKind { Other, Mp3, Playlist };

// The kind of a line, from its last four characters upper-cased by the locale.
LineKind KindOfLine(std::string_view line, const platform::CaseTable& cases);
// The text after the last "\", or the whole line when it has none.
std::string_view DisplayName(std::string_view line);

// The path PathExists asks the file system about: a lone drive letter, or a
// letter with a colon, stands for that drive's root; anything else is taken
// lower-cased.
std::string PathToTest(const std::string& text, const platform::CaseTable& cases);
// The attributes the file system reports for the path PathExists asks about,
// or INVALID_FILE_ATTRIBUTES.
DWORD PathAttributes(const std::string& text);
// True when the file system can report attributes for the text.
bool PathExists(const std::string& text);

// Reads a text file line by line. A line ends at CR LF, a lone CR or a lone
// LF; a last line without a line end counts as well. A line longer than any
// path can be (a file of NUL bytes, a wrong file copied over the index) is
// passed over whole and never held.
class IndexReader {
  public:
    enum class Status { Open, Missing, Failed };

    explicit IndexReader(const std::string& path);
    IndexReader(const IndexReader&) = delete;
    IndexReader& operator=(const IndexReader&) = delete;

    Status OpenStatus() const { return status_; }
    // The next line (valid until the next call); false at the end of the file
    // or when reading failed (then Failed() is true).
    bool Next(std::string_view& line);
    bool Failed() const { return readFailed_; }
    // Why the file could not be opened or read (None when it could).
    platform::FailureKind Failure() const { return failure_; }
    void Close() { file_.reset(); }
    // The longest line handed out: far beyond any path (32,767 characters
    // at most), so that no line a reader took before is dropped now.
    static constexpr size_t kLongestLine = 1 << 20;

  private:
    bool Fill();
    bool LastLine(std::string_view& line);

    platform::FileHandle file_;
    Status status_ = Status::Failed;
    std::vector<char> buf_;
    size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool readFailed_ = false;
    bool skipLf_ = false;
    bool passingOver_ = false; // inside a line longer than kLongestLine
    platform::FailureKind failure_ = platform::FailureKind::None;
};

// Writes lines to an open file, each ended by CR LF, in large pieces.
class LineWriter {
  public:
    explicit LineWriter(HANDLE file) : file_(file) {}
    void Line(std::string_view text);
    // Writes what is left; false when the file took less than every line.
    bool Finish();

  private:
    void Flush();

    HANDLE file_;
    std::string buf_;
    bool ok_ = true;
};
