#include "clsSyncRun.h"

#include "platform/Files.h"
#include "platform/CodePage.h"
#include "platform/Texts.h"
#include "storage/IndexFile.h"
#include "platform/Pump.h"

#include <algorithm>

namespace {
// A root of a run must be an existing folder, not a file. One query of the
// path PathExists would test answers both.
bool IsExistingFolder(const std::string& root) {
    return QueryEntry(PathToTest(root, platform::CaseTable())).kind == SyncEntry::Folder;
}

std::string RootWithSeparator(std::string root) {
    if (root.empty() || root.back() != '\\') root += '\\';
    return root;
}

// Raises an event through a copy of the connection, which the handler may
// drop meanwhile.
template <class Fn, class... Args>
void Raise(const std::shared_ptr<const clsSyncRun::Events>& events, Fn clsSyncRun::Events::*event,
           const Args&... args) {
    if (const auto e = events; e && (*e).*event) ((*e).*event)(args...);
}
} // namespace

SyncRoots clsSyncRun::Roots(const std::string& txtReference, const std::string& txtTarget) {
    // Checked, walked and compared as the file system takes them; the boxes
    // and the settings keep what was typed.
    SyncRoots roots{CanonicalRoot(txtReference), CanonicalRoot(txtTarget)};
    // The shell's copy does not take the "\\?\" form, and without it the
    // path may name another folder (one whose name ends in a dot): refused.
    if (DevicePrefixed(txtReference) || DevicePrefixed(txtTarget) ||
        DevicePrefixed(roots.reference) || DevicePrefixed(roots.target))
        roots.refusal = texts::kDevicePrefix;
    else if (!IsExistingFolder(roots.reference))
        roots.refusal = texts::kReferenceMissing;
    else if (!IsExistingFolder(roots.target))
        roots.refusal = texts::kTargetMissing;
    else if (txtReference == txtTarget)
        roots.refusal = texts::kSameFolderNames;
    // A target inside the reference would be copied into itself without end,
    // and a reference inside the target would be deleted by the clean-up.
    else if (RootsNested(roots.reference, roots.target))
        roots.refusal = texts::kFoldersNested;
    return roots;
}

clsSyncRun::clsSyncRun(SyncRoots roots, HWND shellOwner)
    : reference_(roots.reference), target_(roots.target), shellOwner_(shellOwner) {}

void clsSyncRun::Wire(Events events) {
    events_ = std::make_shared<const Events>(std::move(events));
}

bool clsSyncRun::Execute(const platform::Runs::Ticket& outer) {
    run_.emplace(runs_.Start(outer));
    // Cancelled with the caller's run, it counts from zero, as by Cancel.
    const platform::Runs::Tie cancelTie = outer.Bind([this] { counters_ = SyncCounters{}; });
    // However the run stops, no phase goes on; its walks hold its ticket.
    const platform::Runs::Tie ending = run_->Bind([this] { mode_ = 0; });
    auto walker = clsSuche::New(); // both walks use one object
    Raise(events_, &Events::Status, std::string(texts::kSyncComparing));
    // The copy phase lasts until the copies are made.
    mode_ = 1;
    if (!Compare(*walker)) return false;
    reference_.timesHold = target_.timesHold = false;
    MakeCopies();
    if (!GoesOn()) return false;
    // Without the reference every target file would seem to have no
    // counterpart: no clean-up then.
    if (!MayWrite(true)) return false;
    mode_ = 2;
    if (!Confirmed()) {
        Halt();
        return false;
    }
    MakeDeletions();
    if (!GoesOn()) return false;
    mode_ = 0;
    return true;
}

bool clsSyncRun::Compare(clsSuche& walker) {
    // Both trees are read before anything is written: only then is it known
    // that neither root is met inside the other under another name.
    SyncComparison comparison(reference_, target_, skipped_);
    plan_ = comparison.Compare(walker, *run_);
    if (!GoesOn()) return false;
    if (plan_.refusal) {
        Finish(plan_.refusal);
        return false;
    }
    return true;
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

const char* clsSyncRun::WriteForbidden(bool deletion) const {
    if (const char* reason = target_.Lost(texts::kTargetMissing, texts::kTargetDiffers))
        return reason;
    return deletion ? reference_.Lost(texts::kReferenceMissing, texts::kReferenceDiffers) : nullptr;
}

bool clsSyncRun::MayWrite(bool deletion) {
    const char* reason = WriteForbidden(deletion);
    if (reason) Finish(reason);
    return reason == nullptr;
}

void clsSyncRun::CountUp(long& counter) {
    ++counter;
    // A window's label draws itself as its text is set, and again at the
    // next event point: told per copy, that cost a tenth of a first run.
    // Copies are told at most every kCopiesToldMs and once at the end of
    // their phase; everything else at once.
    if (mode_ == 1 && !copiesTold_.Due(GetTickCount())) {
        bolUntold = true;
        return;
    }
    TellCounters();
}

void clsSyncRun::TellCounters() {
    bolUntold = false;
    copiesTold_.Told(GetTickCount());
    Raise(events_, &Events::CountersChanged, counters_);
}

void clsSyncRun::MakeCopies() {
    for (size_t i = 0; i < plan_.steps.size() && GoesOn(); ++i) {
        const Step& step = plan_.steps[i];
        if (step.kind == Step::GiveWay) {
            if (!GiveWay(step)) return;
            continue;
        }
        if (UnderRefusedWay(step.target)) {
            skipped_.Add(step.source);
            continue;
        }
        if (!MayWrite(false)) return;
        const bool copied = CopyStep(step);
        // Ended by a guard inside the copy; one box for a full target, not
        // one per file left.
        if (!copied && (!GoesOn() || TargetFull(i))) break;
        platform::DoEvents();
        // Counted also after a cancel at this point (from zero then).
        if (copied) CountUp(step.kind == Step::Update ? counters_.updated : counters_.copied);
    }
    if (bolUntold) TellCounters();
}

bool clsSyncRun::GiveWay(const Step& step) {
    if (!MayWrite(true)) return false;
    // The entry in the way is a deletion too: not without a Ja, where asked.
    if (!Confirmed()) {
        strRefusedWays.push_back(step.target);
        skipped_.Add(step.target);
        return true;
    }
    const SyncEntry e = QueryEntry(step.target);
    if (e.kind == SyncEntry::File) DeleteFileEntry(step.target);
    if (e.kind == SyncEntry::Folder && !e.link) DeleteFolderEntry(step.target + "\\");
    return GoesOn();
}

bool clsSyncRun::UnderRefusedWay(const std::string& target) const {
    for (const std::string& way : strRefusedWays)
        if (cases.Upper(target) == cases.Upper(way) || cases.StartsWith(target, way + "\\"))
            return true;
    return false;
}

SyncEntry clsSyncRun::Source(const Step& step) const {
    return step.wSource ? QueryEntry(*step.wSource) : QueryEntry(step.source);
}

bool clsSyncRun::CopyStep(const Step& step) {
    // A copy is put in place only when its source kept its size and exact
    // time while it was copied (a tagger may rewrite a file meanwhile); one
    // more try, then it is named.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const SyncEntry before = Source(step);
        // A source gone since its walk (a folder renamed, a share that
        // dropped) is named.
        if (before.kind != SyncEntry::File) break;
        const CopyResult result = CopyOnce(step, before);
        if (result == CopyResult::Placed) return true;
        if (result == CopyResult::Failed) {
            // A copy fails too when the target was replaced meanwhile: the
            // run then ends and says why.
            if (!MayWrite(false)) return false;
            Raise(events_, &Events::CopyFailed);
            return false;
        }
        if (!GoesOn()) return false;
    }
    skipped_.Add(step.source);
    return false;
}

CopyResult clsSyncRun::CopyOnce(const Step& step, const SyncEntry& before) {
    // The counterpart gets the copy only when it is whole (a copy cut off by
    // a crash would carry the time of the crash and might pass as current),
    // and an old one stays whole until then. The temporary name is never one
    // the reference has: that file is the user's own and is mirrored.
    std::string extension = ".klingwerk-neu";
    while (plan_.seen.count(cases.Upper(step.relative + extension)) ||
           plan_.seen.count(cases.Upper(step.relative + extension + "\\")))
        extension += ".klingwerk-neu";
    // The target was checked just before the copy; replaced during it, the
    // copy's move to its name fails on the other folder, which lacks it.
    const auto keep = [&] {
        const SyncEntry after = Source(step);
        return after.kind == SyncEntry::File && after.sizeBytes == before.sizeBytes &&
               after.written == before.written;
    };
    const CopyResult result =
        step.wTarget ? ShellCopyThrough(*step.wSource, *step.wTarget + platform::Wide(extension),
                                        *step.wTarget, shellOwner_, keep)
                     : ShellCopyThrough(step.source, step.target + extension, step.target,
                                        shellOwner_, keep);
    if (result != CopyResult::Withheld) return result;
    if (step.wTarget)
        DeleteFileW((*step.wTarget + platform::Wide(extension)).c_str());
    else
        DeleteFileA((step.target + extension).c_str());
    return result;
}

bool clsSyncRun::TargetFull(size_t from) {
    ULARGE_INTEGER freeBytes{};
    platform::NoDiskPrompts noPrompts;
    if (!GetDiskFreeSpaceExA(RootWithSeparator(target_.path).c_str(), &freeBytes, nullptr,
                             nullptr) ||
        freeBytes.QuadPart >= plan_.steps[from].sizeBytes)
        return false;
    long files = 0;
    unsigned long long bytes = 0;
    for (size_t i = from; i < plan_.steps.size(); ++i) {
        if (plan_.steps[i].kind == Step::GiveWay) continue;
        ++files;
        bytes += plan_.steps[i].sizeBytes;
    }
    Finish(texts::TargetFull(files, bytes));
    return true;
}

bool clsSyncRun::Confirmed() {
    if (bolAsked) return bolConfirmed;
    bolAsked = true;
    const std::string question = plan_.Question();
    const auto e = events_;
    bolConfirmed = question.empty() || (e && e->Question && e->Question(question) && GoesOn());
    return bolConfirmed;
}

void clsSyncRun::MakeDeletions() {
    for (const SyncPlan::Deletion& deletion : plan_.deletions) {
        if (!GoesOn() || !MayWrite(true)) break;
        if (deletion.isFolder)
            DeleteFolderEntry(deletion.fullPath);
        else
            DeleteFileEntry(deletion.fullPath);
        platform::DoEvents();
    }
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
        skipped_.Add(fullPath);
}

void clsSyncRun::DeleteFolderEntry(const std::string& folderPath) {
    if (QueryEntry(folderPath).kind == SyncEntry::Absent) return; // gone meanwhile
    // Nothing has come below it since the walk that must not go with it.
    if (WhollyDeletable(folderPath, reference_)) ShellDeleteFolder(folderPath, nullptr);
    if (QueryEntry(folderPath).kind == SyncEntry::Absent) return CountUp(counters_.deletedFolders);
    // What is left goes entry by entry; what cannot go is named. Either root
    // may have changed since the last deletion.
    platform::FolderListing listing(folderPath);
    platform::ListedEntry e;
    while (GoesOn() && listing.Next(e)) {
        if (e.name.empty() || e.name == "." || e.name == "..") continue;
        if (!MayWrite(true)) return;
        const std::string fullPath = folderPath + e.name;
        if (e.IsLink() || reference_.Is(fullPath))
            skipped_.Add(fullPath);
        else if (e.IsFolder())
            DeleteFolderEntry(fullPath + "\\");
        else
            DeleteFileEntry(fullPath);
    }
    if (GoesOn() && RemoveDirectoryA(folderPath.c_str())) CountUp(counters_.deletedFolders);
}
