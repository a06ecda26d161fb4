/*
 * Sorts index lines by their ending, turns a typed text into a path to test, and reads and writes
 * text files line by line. IndexReader keeps its unread bytes in buf_ from pos_ up to end_: Next
 * looks for a line end there, Fill moves the rest to the front and reads more, and LastLine hands
 * out what remains at the end of the file. LineWriter gathers lines in memory, so Finish must be
 * called for the last of them to reach the file.
 */
#include "IndexFile.h"

#include "platform/Files.h"
#include "platform/CodePage.h"
#include "platform/Process.h"

#include <cstring>

std::string IndexFilePath() {
    return platform::ProgramFolder() + "\\mp3s.txt";
}

LineKind KindOfLine(std::string_view line, const platform::CaseTable& cases) {
    std::string_view tail = line.size() > 4 ? line.substr(line.size() - 4) : line;
    if (tail.size() != 4) return LineKind::Other;
    char t[4];
    for (int i = 0; i < 4; ++i)
        t[i] = cases.Upper(tail[i]);
    if (std::memcmp(t, ".MP3", 4) == 0) return LineKind::Mp3;
    if (std::memcmp(t, ".M3U", 4) == 0) return LineKind::Playlist;
    return LineKind::Other;
}

std::string_view DisplayName(std::string_view line) {
    auto slash = line.rfind('\\');
    return slash == std::string_view::npos ? line : line.substr(slash + 1);
}

std::string PathToTest(const std::string& text, const platform::CaseTable& cases) {
    std::string lower = cases.Lower(text);
    // The length test is needed because texts compare letter by letter: "abc" also lies between
    // "a" and "z". "C" becomes "C:\", in the case it was typed.
    if (lower.size() == 1 && lower >= "a" && lower <= "z") return text + ":\\";
    if (lower.size() == 2 && lower >= "a:" && lower <= "z:") return text + "\\";
    return lower;
}

DWORD PathAttributes(const std::string& text) {
    platform::CaseTable cases;
    std::string path = PathToTest(text, cases);
    // No "insert a disk" box for an empty drive: the answer is just false.
    platform::NoDiskPrompts noPrompts;
    return GetFileAttributesA(path.c_str());
}

bool PathExists(const std::string& text) {
    return PathAttributes(text) != INVALID_FILE_ATTRIBUTES;
}

namespace {
constexpr size_t kWritePiece = 256 * 1024;
} // namespace

void LineWriter::Line(std::string_view text) {
    buf_ += text;
    buf_ += "\r\n";
    if (buf_.size() >= kWritePiece) Flush();
}

void LineWriter::Flush() {
    size_t done = 0;
    while (ok_ && done < buf_.size()) {
        DWORD written = 0;
        // A write may take only part of the piece; one that takes nothing counts as failed, or the
        // loop would never end.
        ok_ = WriteFile(file_, buf_.data() + done, static_cast<DWORD>(buf_.size() - done), &written,
                        nullptr) &&
              written > 0;
        done += written;
    }
    // Emptied after a failure too: ok_ stays false, so later lines are dropped and Finish still
    // reports it.
    buf_.clear();
}

bool LineWriter::Finish() {
    Flush();
    return ok_;
}

IndexReader::IndexReader(const std::string& path) {
    file_.reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file_) {
        status_ = Status::Open;
        // 262,144 bytes at first. Fill doubles this at most three times, to 2,097,152, where a
        // rest of kLongestLine still leaves room to read into.
        buf_.resize(1 << 18);
    } else {
        DWORD err = GetLastError();
        failure_ = platform::FailureOf(err);
        status_ = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? Status::Missing
                                                                               : Status::Failed;
        eof_ = true;
    }
}

bool IndexReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // The rest held is at most kLongestLine: the buffer grows to twice that.
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    DWORD got = 0;
    if (!ReadFile(file_.get(), buf_.data() + end_, static_cast<DWORD>(buf_.size() - end_), &got,
                  nullptr)) {
        failure_ = platform::LastFailure();
        readFailed_ = true;
        eof_ = true;
        return false;
    }
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

// The end of the file: the last line when it has no line end.
bool IndexReader::LastLine(std::string_view& line) {
    skipLf_ = false;
    // After a failed read the rest may be a line cut short, and while passing over it is the tail
    // of a dropped line: neither is handed out.
    if (readFailed_ || passingOver_ || end_ == pos_ || end_ - pos_ > kLongestLine) return false;
    line = std::string_view(buf_.data() + pos_, end_ - pos_);
    pos_ = end_;
    return true;
}

bool IndexReader::Next(std::string_view& line) {
    if (status_ != Status::Open || readFailed_) return false;
    size_t scanFrom = pos_;
    for (;;) {
        // The LF of a CR LF may arrive only with the next read, so the CR is remembered until a
        // byte follows. "a\r\nb" gives "a" and "b"; "a\r\rb" has an empty line between them.
        if (skipLf_ && pos_ < end_) {
            if (buf_[pos_] == '\n') ++pos_;
            skipLf_ = false;
            scanFrom = pos_;
        }
        const char* base = buf_.data();
        size_t i = scanFrom;
        while (i < end_ && base[i] != '\r' && base[i] != '\n')
            ++i;
        if (i < end_) {
            const bool passedOver = passingOver_ || i - pos_ > kLongestLine;
            line = std::string_view(base + pos_, i - pos_);
            pos_ = i + 1;
            skipLf_ = (base[i] == '\r');
            passingOver_ = false;
            if (!passedOver) return true;
            scanFrom = pos_;
            continue;
        }
        // No line end yet: a line too long for any path is dropped as it comes.
        if (end_ - pos_ > kLongestLine) {
            passingOver_ = true;
            pos_ = end_;
        }
        // These bytes hold no line end, so the search goes on behind them: with 10 held and 5 more
        // read, it starts at the eleventh.
        const size_t have = end_ - pos_;
        if (!Fill()) return LastLine(line);
        scanFrom = skipLf_ ? pos_ : pos_ + have; // Fill moved the unread rest to the front
    }
}
