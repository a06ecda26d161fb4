#include "clsSyncRun.h"

#include "platform/Files.h"
#include "storage/IndexFile.h"
#include "sync/ShellOps.h"

#include <algorithm>

namespace {
const char kReferenceMissing[] = "Das angegebende Referenzverzeichnis exisitiert nicht";
const char kReferenceDiffers[] = "Das Referenzverzeichnis ist nicht mehr dasselbe Verzeichnis wie "
                                 "zu Beginn; im Zielverzeichnis wurde nichts mehr gelöscht";
const char kNested[] = "Die beiden Verzeichnisse dürfen nicht ineinander liegen";
constexpr DWORD kCopiesToldMs = 100;

// A root of a run must be an existing folder, not a file. One query of the
// path PathExists would test answers both.
bool IsExistingFolder(const std::string& root) {
    return QueryEntry(PathToTest(root, platform::CaseTable())).kind == SyncEntry::Folder;
}

// A name as the code page shows it, for the user's eyes only: it is never
// used as a path.
std::string Readable(const std::wstring& name) {
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '?');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), text.data(), n,
                            nullptr, nullptr);
    return text;
}

std::string RootWithSeparator(std::string root) {
    if (root.empty() || root.back() != '\\') root += '\\';
    return root;
}

std::string Count(long n, const char* one, const char* several) {
    return std::to_string(n) + " " + (n == 1 ? one : several);
}

// Raises an event through a copy of the connection, which the handler may
// drop meanwhile.
template <class Fn, class Arg>
void Raise(const std::shared_ptr<const clsSyncRun::Events>& events, Fn clsSyncRun::Events::*event,
           const Arg& arg) {
    if (const auto e = events; e && (*e).*event) ((*e).*event)(arg);
}
} // namespace

SyncRoots clsSyncRun::Roots(const std::string& txtReference, const std::string& txtTarget) {
    // Checked, walked and compared as the file system takes them; the boxes
    // and the settings keep what was typed.
    SyncRoots w{CanonicalRoot(txtReference), CanonicalRoot(txtTarget)};
    if (!IsExistingFolder(w.reference))
        w.refusal = kReferenceMissing;
    else if (!IsExistingFolder(w.dest))
        w.refusal = "Das angegebende Zielverzeichnis exisitiert nicht";
    else if (txtReference == txtTarget)
        w.refusal = "Die beiden Verzeichnisnamen dürfen nicht gleich sein";
    // A target inside the reference would be copied into itself without end,
    // and a reference inside the target would be deleted by the clean-up.
    else if (RootsNested(w.reference, w.dest))
        w.refusal = kNested;
    return w;
}

clsSyncRun::clsSyncRun(SyncRoots roots, HWND owner)
    : strReference(std::move(roots.reference)), strTarget(std::move(roots.dest)), owner_(owner),
      reference_(strReference), target_(strTarget) {}

clsSyncRun::Root::Root(const std::string& fullPath) : id(platform::IdentityOf(fullPath)) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(fullPath.c_str(), GetFileExInfoStandard, &data)) {
        written = platform::FileTimeValue(data.ftLastWriteTime);
        created = platform::FileTimeValue(data.ftCreationTime);
    }
}

bool clsSyncRun::Root::Is(const std::string& folderPath) const {
    if (!id) return false;
    // The identity costs a good deal more to read than the times (under
    // Wine, about 25 times as much): a folder with other times than the root
    // had when the run began is another folder, as long as nothing was
    // written (an alias of the root shows the root's times).
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (timesHold && GetFileAttributesExA(folderPath.c_str(), GetFileExInfoStandard, &data) &&
        platform::FileTimeValue(data.ftLastWriteTime) != written &&
        platform::FileTimeValue(data.ftCreationTime) != created)
        return false;
    return platform::IdentityOf(folderPath) == id;
}

void clsSyncRun::Wire(Events events) {
    events_ = std::make_shared<const Events>(std::move(events));
}

bool clsSyncRun::Execute(const platform::Runs::Ticket& outer) {
    run_.emplace(runs_.Start(outer));
    // Cancelled with the caller's run, it counts from zero, as by Cancel.
    const platform::Runs::Tie cancelTie = outer.Bind([this] { counters_ = SyncCounters{}; });
    auto walker = clsSuche::New(); // both walks use one object
    clsSucheReference cSuche;
    cSuche.Set(walker,
               {[this](const std::string& p, const std::string& n) { DateiGefunden(p + n); },
                [this](const std::string& v) { OrdnerGefunden(v); },
                [this](const std::string& v) { FolderUnreadable(v); },
                [this](const std::string& v, const std::wstring& n) { Nameless(v, n); }});
    // However the run stops, nothing more is done: no phase, no walk.
    const platform::Runs::Tie ending = run_->Bind([this, walker] {
        mode_ = 0;
        walk_ = 0;
        walker->Halt();
    });
    walker->bolCaseSensitive = false;
    walker->bolIncludeSubDirs = true;
    // Every file and folder (built, not assigned from a literal: GCC 12 warns
    // falsely about that).
    walker->strSuchmuster = std::string(1, '*');
    Raise(events_, &Events::Status, std::string("Verzeichnisprüfung"));
    ReadBothTrees(*walker);
    if (!GoesOn()) return false;
    // Without the reference every target file would seem to have no
    // counterpart: no clean-up then.
    if (const char* reason = ReferenceLost()) {
        Finish(reason);
        return false;
    }
    mode_ = 2;
    if (!EmptyReferenceConfirmed()) return false;
    MakeDeletions();
    if (!GoesOn()) return false;
    mode_ = 0;
    return true;
}

void clsSyncRun::ReadBothTrees(clsSuche& walker) {
    // Both trees are read before anything is written: only then is it known
    // that neither root is met inside the other under another name. The
    // copy phase lasts until the copies are made.
    mode_ = 1;
    walk_ = 1;
    std::string rootPath = strReference;
    walker.Suchen(rootPath);
    if (!GoesOn()) return;
    walk_ = 2;
    // The clean-up deletes what lies below the target, never what a link
    // there leads to.
    walker.bolFollowLinks = false;
    rootPath = strTarget;
    walker.Suchen(rootPath);
    walk_ = 0;
    reference_.timesHold = target_.timesHold = false;
    MakeCopies();
}

void clsSyncRun::Cancel() {
    runs_.CancelAll();
    counters_ = SyncCounters{};
}

void clsSyncRun::Halt() {
    // Its walk stops at its next entry and reports nothing more.
    runs_.CancelAll();
}

void clsSyncRun::Finish(const std::string& reason) {
    Halt();
    Raise(events_, &Events::Message, reason);
}

const char* clsSyncRun::ReferenceLost() const {
    if (!IsExistingFolder(strReference)) return kReferenceMissing;
    if (reference_.id && platform::IdentityOf(strReference) != reference_.id)
        return kReferenceDiffers;
    return nullptr;
}

void clsSyncRun::CountUp(long& counter) {
    ++counter;
    // A window's label draws itself as its text is set, and again at the
    // next event point: told per copy, that cost a tenth of a first run.
    // Copies are told at most every kCopiesToldMs and once at the end of
    // their phase; everything else at once.
    if (mode_ == 1 && GetTickCount() - lngToldAt < kCopiesToldMs) {
        bolUntold = true;
        return;
    }
    TellCounters();
}

void clsSyncRun::TellCounters() {
    bolUntold = false;
    lngToldAt = GetTickCount();
    Raise(events_, &Events::CountersChanged, counters_);
}

void clsSyncRun::Protect(const std::string& relative) {
    strProtected.push_back(relative);
}

bool clsSyncRun::Protected(const std::string& relative) const {
    for (const std::string& g : strProtected)
        if (cases.StartsWith(relative, g)) return true;
    return false;
}

void clsSyncRun::Skip(const std::string& fullPath) {
    if (strSkippedAlready.insert(fullPath).second) strSkipped.push_back(fullPath);
}

std::string clsSyncRun::SkippedText() const {
    if (strSkipped.empty()) return std::string();
    constexpr size_t kAtMost = 10;
    std::string text = "Folgendes wurde nicht abgeglichen; darunter wurde im Zielverzeichnis "
                       "nichts gelöscht:";
    for (size_t i = 0; i < strSkipped.size() && i < kAtMost; ++i)
        text += "\r\n" + strSkipped[i];
    if (strSkipped.size() > kAtMost)
        text += "\r\n… und " + std::to_string(strSkipped.size() - kAtMost) + " weitere";
    return text;
}

std::string clsSyncRun::LinkInTarget(const std::string& relative) {
    // The folders of the counterpart's path below the target root (the root
    // itself may well be a link: Wine's drives are), checked once for all
    // files of one folder, which the walk brings one after the other.
    const size_t slash = relative.find_last_of('\\');
    const std::string folderPath =
        slash == std::string::npos ? std::string() : relative.substr(0, slash);
    if (bolLinkChecked && folderPath == strLinkChecked) return strLinkInTarget;
    strLinkChecked = folderPath;
    bolLinkChecked = true;
    strLinkInTarget.clear();
    for (size_t i = 1; i <= folderPath.size(); ++i) {
        if (i < folderPath.size() && folderPath[i] != '\\') continue;
        const std::string fullPath = Counterpart(strTarget, folderPath.substr(0, i));
        const SyncEntry e = QueryEntry(fullPath);
        if (e.kind == SyncEntry::Absent) break; // made by the copy: no link below
        // A copy there would be written into the reference.
        if (reference_.Is(fullPath)) bolReferenceInTarget = true;
        if (e.link) {
            strLinkInTarget = fullPath + "\\";
            break;
        }
    }
    return strLinkInTarget;
}

bool clsSyncRun::WhollyDeletable(const std::string& folderPath) const {
    platform::FolderListing listing(folderPath);
    platform::ListedEntry e;
    while (listing.Next(e)) {
        if (e.name == "." || e.name == "..") continue;
        if (e.IsLink()) return false;
        if (!e.IsFolder()) continue;
        if (e.name.empty()) return false;
        const std::string under = folderPath + e.name + "\\";
        if (reference_.Is(under)) return false;
        if (!WhollyDeletable(under)) return false;
    }
    // Whatever could not be listed may hold a link or the reference.
    return !listing.Failed();
}

void clsSyncRun::DateiGefunden(const std::string& fullPath) {
    if (walk_ == 1)
        MatchFile(fullPath);
    else if (walk_ == 2)
        CleanUpFile(fullPath);
}

bool clsSyncRun::CopyOne(const Step& k) {
    // The counterpart gets the copy only when it is whole (a copy cut off by
    // a crash would carry the time of the crash and might pass as current),
    // and an old one stays whole until then. The temporary name is never one
    // the reference has: that file is the user's own and is mirrored. The
    // copies are made after the walk of the reference, which met every name.
    std::string extension = ".klingwerk-neu";
    while (strSeen.count(cases.Upper(k.relative + extension)) ||
           strSeen.count(cases.Upper(k.relative + extension + "\\")))
        extension += ".klingwerk-neu";
    if (k.wTarget)
        return ShellCopyThrough(*k.wSource, *k.wTarget + platform::Wide(extension), *k.wTarget,
                                owner_);
    return ShellCopyThrough(k.origin, k.dest + extension, k.dest, owner_);
}

std::optional<std::wstring> clsSyncRun::RealPath(const std::string& fullPath,
                                                 const std::string& relative) {
    // Short names hold a "~"; a path without one has no stand-in.
    if (relative.find('~') == std::string::npos) return std::nullopt;
    std::wstring longName = platform::LongPath(platform::Wide(fullPath));
    const bool isFolder = !relative.empty() && relative.back() == '\\';
    if (longName.empty() || (isFolder && longName.back() != L'\\')) return std::nullopt;
    if (isFolder) longName.pop_back();
    // As many names from the end as the relative path has.
    size_t cut = longName.size();
    const size_t names = static_cast<size_t>(std::count(relative.begin(), relative.end(), '\\')) +
                         (isFolder ? 0 : 1);
    for (size_t i = 0; i < names; ++i) {
        cut = cut == 0 ? std::wstring::npos : longName.find_last_of(L'\\', cut - 1);
        if (cut == std::wstring::npos) return std::nullopt;
    }
    std::wstring real = longName.substr(cut + 1) + (isFolder ? L"\\" : L"");
    if (platform::ExactNarrow(real) == relative) return std::nullopt;
    return real;
}

std::optional<clsSyncRun::Pair> clsSyncRun::PairFor(const std::string& fullPath,
                                                    const std::string& relative) const {
    Pair pair{fullPath, Counterpart(strTarget, relative), std::nullopt, std::nullopt};
    const std::optional<std::wstring> real = RealPath(fullPath, relative);
    const std::wstring names = real ? *real : platform::Wide(relative);
    for (size_t start = 0; start <= names.size();) {
        const size_t ending = std::min(names.find(L'\\', start), names.size());
        if (!platform::NameTakenAsItStands(names.substr(start, ending - start)))
            return std::nullopt;
        start = ending + 1;
    }
    if (real) {
        pair.wSource = platform::Wide(fullPath);
        pair.wTarget = platform::Wide(Counterpart(strTarget, std::string())) + *real;
    }
    return pair;
}

bool clsSyncRun::Twin(const std::string& relative) {
    return !strSeen.insert(cases.Upper(relative)).second;
}

bool clsSyncRun::UnderTwin(const std::string& relative) const {
    for (const std::string& o : strTwinFolder)
        if (relative.compare(0, o.size(), o) == 0) return true;
    return false;
}

SyncEntry clsSyncRun::QueryReference(const std::string& fullPath,
                                     const std::string& relative) const {
    // Short names are made per volume: the reference may give its file
    // another one.
    if (const auto real = RealPath(fullPath, relative))
        return QueryEntry(platform::Wide(Counterpart(strReference, std::string())) + *real);
    return QueryEntry(Counterpart(strReference, relative));
}

bool clsSyncRun::ReferenceHas(const std::string& relative) const {
    // A name with a short stand-in is asked by its real names.
    return relative.find('~') == std::string::npos && strSeen.count(cases.Upper(relative)) != 0;
}

void clsSyncRun::Nameless(const std::string& folderPath, const std::wstring& name) {
    if (walk_ == 1) Skip(folderPath + Readable(name));
}

void clsSyncRun::MatchFile(const std::string& fullPath) {
    const std::string relative = RelativePath(strReference, fullPath);
    // What the run cannot mirror is named, never skipped in silence (below
    // a folder that lost to its twin, the folder was named).
    if (UnderTwin(relative)) return;
    if (Twin(relative)) return Skip(fullPath);
    const std::optional<Pair> pair = PairFor(fullPath, relative);
    if (!pair) {
        const auto real = RealPath(fullPath, relative);
        return Skip(real ? Counterpart(strReference, Readable(*real)) : fullPath);
    }
    const std::string& counterpart = pair->dest;
    const SyncEntry origin = QueryEntry(fullPath);
    // A file whose time cannot be read is left alone.
    if (origin.kind != SyncEntry::File) return Skip(fullPath);
    const SyncEntry dest = pair->wTarget ? QueryEntry(*pair->wTarget) : QueryEntry(counterpart);
    if (dest.kind == SyncEntry::File && SameTime(origin.seconds, dest.seconds)) return;
    const std::string link = LinkInTarget(relative);
    if (bolReferenceInTarget) return Finish(kNested);
    if (!link.empty()) {
        // A link below the target leads elsewhere: nothing is written there.
        return Skip(link);
    }
    // A folder where the reference has a file gives way to it.
    if (dest.kind == SyncEntry::Folder) copies_.push_back({Step::GiveWay, {}, counterpart});
    const Step::Kind kind = dest.kind == SyncEntry::File      ? Step::Update
                            : dest.kind == SyncEntry::Unknown ? Step::Replace
                                                              : Step::New;
    copies_.push_back(
        {kind, fullPath, counterpart, origin.sizeBytes, relative, pair->wSource, pair->wTarget});
}

void clsSyncRun::MakeCopies() {
    CopyAll();
    copies_.clear();
    if (bolUntold) TellCounters();
}

void clsSyncRun::CopyAll() {
    for (size_t i = 0; i < copies_.size(); ++i) {
        const Step& k = copies_[i];
        if (!GoesOn()) break;
        if (k.kind == Step::GiveWay) {
            if (const char* reason = ReferenceLost()) return Finish(reason);
            const SyncEntry e = QueryEntry(k.dest);
            if (e.kind == SyncEntry::File) DeleteFileEntry(k.dest);
            if (e.kind == SyncEntry::Folder && !e.link) DeleteFolderEntry(k.dest + "\\");
            continue;
        }
        // A source gone since its walk (a share that dropped) is left alone.
        if (QueryEntry(k.origin).kind != SyncEntry::File) continue;
        const bool copied = CopyOne(k);
        // One box for a full target, not one per file left.
        if (!copied && TargetFull(i)) break;
        platform::DoEvents();
        // Counted also after a cancel at this point (from zero then).
        if (copied) CountUp(k.kind == Step::Update ? counters_.updated : counters_.copied);
    }
}

bool clsSyncRun::TargetFull(size_t from) {
    ULARGE_INTEGER freeBytes{};
    platform::NoDiskPrompts noPrompts;
    if (!GetDiskFreeSpaceExA(RootWithSeparator(strTarget).c_str(), &freeBytes, nullptr, nullptr) ||
        freeBytes.QuadPart >= copies_[from].sizeBytes)
        return false;
    long files = 0;
    unsigned long long bytes = 0;
    for (size_t i = from; i < copies_.size(); ++i) {
        if (copies_[i].kind == Step::GiveWay) continue;
        ++files;
        bytes += copies_[i].sizeBytes;
    }
    const unsigned long long tenths = (bytes * 10 + 524288) / 1048576;
    Finish(("Das Zielverzeichnis ist voll. Nicht kopiert wurden " +
            Count(files, "Datei", "Dateien") + " (" + std::to_string(tenths / 10) + "," +
            std::to_string(tenths % 10) + " MB)."));
    return true;
}

bool clsSyncRun::EmptyReferenceConfirmed() {
    if (deletions_.empty() || !ReferenceEmpty()) return true;
    long files = 0, folders = 0;
    for (const Deletion& l : deletions_) {
        if (!l.isFolder) {
            ++files;
            continue;
        }
        ++folders;
        std::vector<std::string> pending{l.fullPath};
        while (!pending.empty()) {
            platform::FolderListing listing(pending.back());
            const std::string here = pending.back();
            pending.pop_back();
            platform::ListedEntry e;
            while (listing.Next(e)) {
                if (e.name.empty() || e.name == "." || e.name == "..") continue;
                if (!e.IsFolder()) {
                    ++files;
                    continue;
                }
                ++folders;
                pending.push_back(here + e.name + "\\");
            }
        }
    }
    const std::string question = "Das Referenzverzeichnis ist leer. Sollen im Zielverzeichnis " +
                                 Count(files, "Datei", "Dateien") + " und " +
                                 Count(folders, "Verzeichnis", "Verzeichnisse") +
                                 " gelöscht werden?";
    const auto e = events_;
    if (e && e->Question && e->Question(question) && GoesOn()) return true;
    Halt();
    return false;
}

bool clsSyncRun::ReferenceEmpty() const {
    // Asked of the folder itself: an entry the walk could not report (a name
    // it cannot use) counts too.
    platform::FolderListing listing(RootWithSeparator(strReference));
    platform::ListedEntry e;
    while (listing.Next(e))
        if (e.name != "." && e.name != "..") return false;
    return !listing.Failed();
}

void clsSyncRun::MakeDeletions() {
    for (const Deletion& l : deletions_) {
        if (!GoesOn()) break;
        if (const char* reason = ReferenceLost()) return Finish(reason);
        if (l.isFolder)
            DeleteFolderEntry(l.fullPath);
        else
            DeleteFileEntry(l.fullPath);
        platform::DoEvents();
    }
    deletions_.clear();
}

void clsSyncRun::DeleteFileEntry(const std::string& fullPath) {
    bool gone = DeleteFileA(fullPath.c_str()) != FALSE;
    // Gone with a folder that gave way to a reference file.
    if (!gone && QueryEntry(fullPath).kind == SyncEntry::Absent) return;
    const DWORD attribute = gone ? 0 : GetFileAttributesA(fullPath.c_str());
    if (!gone && attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_READONLY)) {
        // A read-only copy (files from a CD keep the attribute) goes too.
        SetFileAttributesA(fullPath.c_str(), attribute & ~FILE_ATTRIBUTE_READONLY);
        gone = DeleteFileA(fullPath.c_str()) != FALSE;
        if (!gone) SetFileAttributesA(fullPath.c_str(), attribute);
    }
    // What still cannot go (in use, say) is named at the end.
    if (gone)
        CountUp(counters_.deletedFiles);
    else
        Skip(fullPath);
}

void clsSyncRun::DeleteFolderEntry(const std::string& folderPath) {
    if (QueryEntry(folderPath).kind == SyncEntry::Absent) return; // gone meanwhile
    // Nothing has come below it since the walk that must not go with it.
    if (WhollyDeletable(folderPath)) ShellDeleteFolder(folderPath, nullptr);
    if (QueryEntry(folderPath).kind == SyncEntry::Absent) return CountUp(counters_.deletedFolders);
    // What is left goes entry by entry; what cannot go is named. The
    // reference may have gone since the last deletion.
    platform::FolderListing listing(folderPath);
    platform::ListedEntry e;
    while (GoesOn() && listing.Next(e)) {
        if (e.name.empty() || e.name == "." || e.name == "..") continue;
        if (const char* reason = ReferenceLost()) return Finish(reason);
        const std::string fullPath = folderPath + e.name;
        if (e.IsLink() || reference_.Is(fullPath))
            Skip(fullPath);
        else if (e.IsFolder())
            DeleteFolderEntry(fullPath + "\\");
        else
            DeleteFileEntry(fullPath);
    }
    if (GoesOn() && RemoveDirectoryA(folderPath.c_str())) CountUp(counters_.deletedFolders);
}

void clsSyncRun::CleanUpFile(const std::string& fullPath) {
    const std::string relative = RelativePath(strTarget, fullPath);
    // Below what could not be read nothing is deleted; it was told once.
    if (Protected(relative) || UnderGoneFolder(relative)) return;
    // Met by the walk of the reference: there is a counterpart.
    if (ReferenceHas(relative)) return;
    const std::string counterpart = Counterpart(strReference, relative);
    const SyncEntry reference = QueryReference(fullPath, relative);
    if (reference.kind == SyncEntry::Unknown) return Skip(counterpart);
    if (reference.kind == SyncEntry::Absent) deletions_.push_back({fullPath, false});
}

void clsSyncRun::OrdnerGefunden(const std::string& folderPath) {
    if (walk_ == 1) return MatchFolder(folderPath);
    if (walk_ != 2 || UnderGoneFolder(RelativePath(strTarget, folderPath))) return;
    // No folder below the target may be the reference itself (nothing is
    // deleted before the whole target was walked). A link is neither walked
    // nor deleted. Whether the reference is still what it was is asked
    // before each deletion.
    const std::string withoutSeparator = folderPath.substr(0, folderPath.size() - 1);
    if (reference_.Is(folderPath) && !QueryEntry(withoutSeparator).link) return Finish(kNested);
    const std::string relative = RelativePath(strTarget, folderPath);
    if (Protected(relative) || ReferenceHas(relative)) return;
    const std::string counterpart = Counterpart(strReference, relative);
    const SyncEntry reference = QueryReference(folderPath, relative);
    if (reference.kind == SyncEntry::Unknown) {
        // Nothing below it is deleted either, nor named once more.
        Protect(relative);
        return Skip(counterpart);
    }
    if (reference.kind != SyncEntry::Absent) return;
    // A link is left as it is, and so is a folder that holds one: the shell
    // would delete what the link leads to. The walk goes on into such a
    // folder and deletes the rest of it entry by entry.
    // (Asked without its "\": with it, the answer is the link's target's.)
    if (QueryEntry(withoutSeparator).link) return Skip(folderPath);
    // Otherwise the walk goes into it and the rest goes entry by entry.
    if (!WhollyDeletable(folderPath)) return;
    deletions_.push_back({folderPath, true});
    strGoneFolder = relative;
}

void clsSyncRun::MatchFolder(const std::string& folderPath) {
    // The target met inside the reference, under whatever name: it would be
    // copied into itself. Nothing was written yet.
    if (target_.Is(folderPath)) return Finish(kNested);
    // A folder that loses to its twin is not mirrored, and nothing below
    // the one folder they both stand for in the target is deleted.
    const std::string relative = RelativePath(strReference, folderPath);
    if (UnderTwin(relative)) return;
    if (Twin(relative)) {
        Skip(folderPath);
        Protect(relative);
        strTwinFolder.push_back(relative);
        return;
    }
    // A file where the reference has a folder gives way to it.
    std::string counterpart = Counterpart(strTarget, RelativePath(strReference, folderPath));
    counterpart.pop_back(); // asked with its "\", a file is not found
    if (QueryEntry(counterpart).kind == SyncEntry::File)
        copies_.push_back({Step::GiveWay, {}, counterpart});
}

bool clsSyncRun::UnderGoneFolder(const std::string& relative) const {
    return !strGoneFolder.empty() && cases.StartsWith(relative, strGoneFolder);
}

void clsSyncRun::FolderUnreadable(const std::string& folderPath) {
    // Below a reference folder that could not be read, every target entry
    // would seem to have no counterpart: the clean-up deletes nothing there.
    if (walk_ != 1) return;
    Protect(RelativePath(strReference, folderPath));
    Skip(folderPath);
}
