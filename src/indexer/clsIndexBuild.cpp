#include "clsIndexBuild.h"

#include "platform/Files.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"
#include "walk/clsSuche.h"
#include "storage/IndexFile.h"
#include "storage/WholeFile.h"

#include <algorithm>

namespace {
constexpr char kPattern[] = "*.MP3;*.M3U";
// How many of the files left out are named, by folder.
constexpr size_t kNamelessShown = 5;

// A source's folder text as the walk names it: ending in "\".
std::string Normalised(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// The first of the folders (each ending in "\") that the index line lies
// below, without regard to case; folders.size() when none.
size_t UnderWhich(std::string_view line, const std::vector<std::string>& folders,
                  const platform::CaseTable& cases) {
    for (size_t i = 0; i < folders.size(); ++i)
        if (cases.StartsWith(line, folders[i])) return i;
    return folders.size();
}

// A read that failed without a reason the system gave still failed.
WriteFailure Failed(WriteFailure why) {
    return why == WriteFailure::None ? WriteFailure::Other : why;
}

} // namespace

EarlierLines::EarlierLines(std::vector<std::string> readSources,
                           std::vector<std::string> unreadable, bool addTo)
    : readSources_(std::move(readSources)), unreadable_(std::move(unreadable)),
      held_(unreadable_.size(), false), addTo_(addTo) {}

bool EarlierLines::Keep(std::string_view line) {
    if (line.empty()) return false;
    const size_t i = UnderWhich(line, unreadable_, cases_);
    if (i < unreadable_.size()) {
        held_[i] = true;
        return true;
    }
    return addTo_ && UnderWhich(line, readSources_, cases_) == readSources_.size();
}

std::vector<std::string> EarlierLines::Held() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < unreadable_.size(); ++i)
        if (held_[i]) names.push_back(unreadable_[i]);
    return names;
}

std::vector<Find> MergedLines(const std::vector<std::string>& earlier, std::vector<Find> finds,
                              const platform::CaseTable& cases) {
    // The lower rank wins among spellings of one path: the finds have 0.
    std::vector<Find> kept;
    kept.reserve(earlier.size());
    for (const std::string& line : earlier)
        kept.push_back(MakeFind(line, 1));
    SortUnique(kept, cases);
    return MergeUnique(std::move(kept), std::move(finds), cases);
}

void clsIndexBuild::BuildState::Nameless(const std::string& folder, const std::string& shown) {
    ++lngNameless;
    if (nameless.size() < kNamelessShown) nameless.emplace_back(folder, shown);
}

bool clsIndexBuild::Execute(const platform::Runs::Ticket& run) {
    const auto e = events_;
    findsTold.Told(GetTickCount());
    WalkChecked(run);
    if (!run.Current()) {
        if (e && e->Ended) e->Ended(false);
        return false;
    }
    TellFinds();
    std::vector<std::string> held;
    if (AnyChecked()) held = WriteIndex();
    if (e && e->Ended) e->Ended(true);
    // A build cancelled meanwhile (its window closed) tells nothing more.
    if (run.Current()) TellClosingMessages(held, run);
    return true;
}

void clsIndexBuild::WalkChecked(const platform::Runs::Ticket& run) {
    const auto e = events_;
    if (!e || !e->SourceCount || !e->CheckedSource) return;
    for (int row = 0; row < e->SourceCount() && run.Current(); ++row)
        if (const auto source = e->CheckedSource(row)) WalkSource(*source, run);
}

bool clsIndexBuild::AnyChecked() const {
    const auto e = events_;
    if (!e || !e->SourceCount || !e->CheckedSource) return false;
    const int rows = e->SourceCount();
    for (int row = 0; row < rows; ++row)
        if (e->CheckedSource(row)) return true;
    return false;
}

void clsIndexBuild::WalkSource(const std::string& lineText, const platform::Runs::Ticket& run) {
    const std::string root = Normalised(lineText);
    // A source not readable at its root (an offline share, a drive that is
    // not ready) is named after the build; a folder below it that refuses
    // listing only where it held lines (every drive root has some).
    bool readable = true;
    clsSuche::Events e;
    e.DateiGefunden = [this](const std::string& p, const std::string& n) {
        cSuche_DateiGefunden(p, n);
    };
    e.FolderUnreadable = [this, &readable, &root](const std::string& strVerzeichnis) {
        state.unreadable.push_back(strVerzeichnis);
        if (strVerzeichnis == root) readable = false;
    };
    e.NameUnusable = [this](const std::string& strVerzeichnis, const std::wstring& strName) {
        state.Nameless(strVerzeichnis, platform::ShownText(strName));
    };
    // The events reach this build while its walk runs; the walk stops with
    // the run, at its next entry.
    auto walker = clsSuche::New();
    clsSucheReference cSuche;
    cSuche.Set(walker, std::move(e));
    walker->strSuchmuster = kPattern;
    walker->bolCaseSensitive = false;
    walker->bolIncludeSubDirs = true;
    std::string folder = lineText;
    walker->Suchen(folder, run);
    if (!run.Current()) return;
    if (readable) {
        state.readSources.push_back(root);
    } else {
        state.unreadableSources.push_back(lineText);
    }
}

void clsIndexBuild::cSuche_DateiGefunden(const std::string& strPfad,
                                         const std::string& strDateiName) {
    // A path the 8-bit calls cannot reach would be a line no reader can use
    // (the date search, the player, a drop target).
    if (strPfad.size() + strDateiName.size() >= MAX_PATH) {
        state.Nameless(strPfad, strDateiName);
        return;
    }
    findList.Add(strPfad + strDateiName);
    if (findsTold.Due(GetTickCount())) TellFinds();
}

void clsIndexBuild::TellFinds() {
    const DWORD start = GetTickCount();
    findList.Flush();
    if (const auto e = events_; e && e->FindsChanged) e->FindsChanged();
    findsTold.Told(start, GetTickCount());
}

std::vector<std::string> clsIndexBuild::WriteIndex() {
    const auto e = events_;
    const bool addTo = e && e->AddingTo && e->AddingTo();
    const bool keptBefore = addTo || !state.unreadable.empty();
    EarlierLines filter(state.readSources, state.unreadable, addTo);
    std::vector<Find> merged;
    if (keptBefore) {
        std::vector<std::string> kept;
        // The earlier lines could not be read: writing would lose them.
        if (const WriteFailure why = ReadEarlier(filter, kept); why != WriteFailure::None) {
            Tell(texts::IndexNotWrittenUnread(strIndexPath, why));
            return filter.Held();
        }
        merged = MergedLines(kept, findList.Rows(), platform::CaseTable());
    }
    const std::vector<Find>& rows = keptBefore ? merged : findList.Rows();
    const bool hadIndex = PathExists(strIndexPath);
    const WriteFailure why = ReplaceWithLines(
        strIndexPath, rows.size(), [&](size_t i) { return std::string_view(rows[i].text); });
    if (why != WriteFailure::None) Tell(texts::IndexNotWritten(strIndexPath, why, hadIndex));
    return filter.Held();
}

platform::FailureKind clsIndexBuild::ReadEarlier(EarlierLines& filter,
                                                 std::vector<std::string>& kept) const {
    IndexReader reader(strIndexPath);
    if (reader.OpenStatus() == IndexReader::Status::Failed) return Failed(reader.Failure());
    std::string_view line;
    while (reader.Next(line))
        if (filter.Keep(line)) kept.emplace_back(line);
    return reader.Failed() ? Failed(reader.Failure()) : WriteFailure::None;
}

void clsIndexBuild::TellClosingMessages(const std::vector<std::string>& held,
                                        const platform::Runs::Ticket& run) {
    // The sources are named whether or not they held lines; a folder below
    // one only where it did.
    std::vector<std::string> folders;
    for (const std::string& f : held)
        if (std::none_of(state.unreadableSources.begin(), state.unreadableSources.end(),
                         [&](const std::string& s) { return Normalised(s) == f; }))
            folders.push_back(f);
    if (!state.unreadableSources.empty() || !folders.empty())
        Tell(texts::SourcesNotRead(state.unreadableSources, folders));
    if (run.Current() && state.lngNameless > 0)
        Tell(texts::FilesNotIndexed(state.lngNameless, state.nameless));
}

void clsIndexBuild::Tell(const std::string& text) const {
    if (const auto e = events_; e && e->Message) e->Message(text);
}
