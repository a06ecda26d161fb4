// One mirror run: the copy phase walks the reference and copies every file
// the target lacks or holds with another time, the clean-up phase walks the
// target and deletes what the reference does not have. It tells what it does
// through its events; its window starts it, shows them, and may cancel it
// whenever the run lets window events run.
#pragma once
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Runs.h"
#include "search/clsSuche.h"
#include "sync/SyncPaths.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

// What a run did, as its window shows it.
struct SyncCounters {
    long copied = 0; // copied where the counterpart was missing
    long deletedFiles = 0;
    long updated = 0; // copied over a counterpart with another time
    long deletedFolders = 0;
    bool operator==(const SyncCounters&) const = default;
};

// The roots of a run from the two box texts as typed, or why there is none.
struct SyncRoots {
    std::string reference, dest; // as the file system takes them
    const char* refusal = nullptr;
};

class clsSyncRun {
  public:
    struct Events {
        std::function<void(const std::string& text)> Status;
        std::function<void(const SyncCounters& counters)> CountersChanged;
        // A message for the user; the run waits until it is closed.
        std::function<void(const std::string& text)> Message;
        // A question for the user (Ja/Nein); true for Ja.
        std::function<bool(const std::string& question)> Question;
    };

    // The checks before a run, in their order: reference, target, equal box
    // texts, roots inside each other.
    static SyncRoots Roots(const std::string& txtReference, const std::string& txtTarget);

    // Copies are made with owner as the owner of the shell's boxes.
    clsSyncRun(SyncRoots roots, HWND owner);
    clsSyncRun(const clsSyncRun&) = delete;
    clsSyncRun& operator=(const clsSyncRun&) = delete;

    void Wire(Events events);

    // Both phases; true when the run came to its end, false when it was
    // cancelled or ended itself (it said why). The caller keeps the object
    // alive until it returns. The run is cancelled with the caller's run
    // (its ticket outer), as by Cancel.
    bool Execute(const platform::Runs::Ticket& outer);
    bool Execute() { return Execute(platform::Runs().Start()); }
    // The entry handled now is finished (a copy just made is counted, from
    // zero); nothing more is copied, compared or deleted.
    void Cancel();

    // 0 idle or cancelled, 1 copy phase, 2 clean-up phase.
    long Mode() const { return mode_; }
    const SyncCounters& CounterValues() const { return counters_; }
    // The message that names what was left out, or the empty text.
    std::string SkippedText() const;

  private:
    void DateiGefunden(const std::string& fullPath);
    void OrdnerGefunden(const std::string& folderPath);
    void FolderUnreadable(const std::string& folderPath);
    // A reference folder in the copy phase.
    void MatchFolder(const std::string& folderPath);
    // Whether a target entry lies below the folder that goes whole.
    bool UnderGoneFolder(const std::string& relative) const;
    // A reference file in the copy phase, a target file in the clean-up.
    void MatchFile(const std::string& fullPath);
    void CleanUpFile(const std::string& fullPath);
    // What the copy phase does once every folder of the reference is known,
    // in the order met: a copy, or a target entry that gives way to the
    // reference's entry of the other kind (a file to a folder, a folder to a
    // file).
    struct Step {
        enum Kind { New, Update, Replace, GiveWay } kind;
        std::string origin, dest;
        unsigned long long sizeBytes = 0; // of the source
        // Where the real names are outside the code page: the wide names,
        // and the relative path (for the temporary name).
        std::string relative = {};
        std::optional<std::wstring> wSource = {}, wTarget = {};
    };
    // After a failed copy: whether the target lacks the room for it; then
    // the run ends and tells what was not copied from step `ab` on.
    bool TargetFull(size_t from);
    void MakeCopies();
    // What the clean-up deletes once the whole target was walked.
    struct Deletion {
        std::string fullPath;
        bool isFolder;
    };
    void MakeDeletions();
    // Asks before an empty reference empties the target; true: go on.
    bool EmptyReferenceConfirmed();
    // The reference root holds no entry at all.
    bool ReferenceEmpty() const;
    void DeleteFileEntry(const std::string& fullPath);
    void DeleteFolderEntry(const std::string& folderPath);
    // Why the reference root is no longer what the run started with (gone,
    // or another folder at its path: an unplugged disk leaves its empty mount
    // folder), or nullptr.
    const char* ReferenceLost() const;

    // A reference file and its counterpart, by the names the calls need: the
    // 8-bit ones, or the wide ones where the real names are outside the code
    // page.
    struct Pair {
        std::string origin, dest;
        std::optional<std::wstring> wSource, wTarget;
    };
    // The one place where a reference file is copied to its counterpart, by a
    // temporary name beside it; true when the copy is there.
    bool CopyOne(const Step& k);
    // The pair for a reference file, or none when the file cannot be mirrored
    // under its real name (a device's name, a character Windows forbids).
    std::optional<Pair> PairFor(const std::string& fullPath, const std::string& relative) const;
    // The real relative path of a reported entry when one of its names is a
    // short stand-in for a name the code page cannot hold; none when the
    // reported names are the real ones.
    static std::optional<std::wstring> RealPath(const std::string& fullPath,
                                                const std::string& relative);
    // Of reference entries whose names differ only in letter case, the first
    // the walk lists is mirrored; true for every later one (it is named).
    bool Twin(const std::string& relative);
    // Whether the entry lies below a folder that lost to its twin.
    bool UnderTwin(const std::string& relative) const;
    // The counterpart below the reference of a target entry, asked by its
    // real names.
    SyncEntry QueryReference(const std::string& fullPath, const std::string& relative) const;
    // Whether the walk of the reference met an entry with this relative path.
    bool ReferenceHas(const std::string& relative) const;
    void Nameless(const std::string& folderPath, const std::wstring& name);
    // Nothing more is done; the counters keep what they show.
    void Halt();
    // Ends the run from within, as a cancel does, and tells the user why.
    void Finish(const std::string& reason);
    // Below a folder whose reference side could not be read (its relative
    // path), the clean-up deletes nothing.
    void Protect(const std::string& relative);
    bool Protected(const std::string& relative) const;
    // The link below the target that the counterpart of a reference file
    // would lie under, or the empty text (kept for the next file of its
    // folder); bolReferenceInTarget when a folder on that way is the reference.
    std::string LinkInTarget(const std::string& relative);
    // Whether a folder may go whole to the shell's delete: it holds no link,
    // no folder that could not be listed, and not the reference.
    bool WhollyDeletable(const std::string& folderPath) const;
    // The one place where what the run leaves out is collected (each once, in
    // the order met); named at the end of the run.
    void Skip(const std::string& fullPath);
    void CountUp(long& counter);
    // Raises CountersChanged with the counters as they are now.
    void TellCounters();
    // The copy phase: the copies in the order they were found.
    void CopyAll();
    // The two walks, of the reference and of the target, and the copies.
    void ReadBothTrees(clsSuche& walker);
    bool GoesOn() const { return run_ && run_->Current(); }

    const std::string strReference;
    const std::string strTarget;
    const HWND owner_;
    // A root as the file system knows it, taken at the start.
    struct Root {
        explicit Root(const std::string& fullPath);
        // Whether the folder is this root, under whatever name.
        bool Is(const std::string& folderPath) const;
        std::optional<platform::FileIdentity> id;
        ULONGLONG written = 0, created = 0; // its times
        // Whether the times still are the root's: false from the run's first
        // write on (under Wine a folder's creation time moves with its
        // entries too).
        bool timesHold = true;
    };
    Root reference_, target_;
    std::vector<Step> copies_;
    std::vector<Deletion> deletions_;
    // The relative path of the folder that goes whole with the clean-up
    // (what lies below it goes with it), or the empty text.
    std::string strGoneFolder;
    std::shared_ptr<const Events> events_;
    // The ticket alone decides whether the run goes on: it is cancelled with
    // the caller's run, by Cancel, or when the run ends itself.
    platform::Runs runs_;
    std::optional<platform::Runs::Ticket> run_;
    long mode_ = 0;
    long walk_ = 0; // the walk under way: 1 of the reference, 2 of the target
    SyncCounters counters_;
    DWORD lngToldAt = 0;    // tick of the last CountersChanged
    bool bolUntold = false; // a count was changed after it
    // Relative paths of folders whose reference side could not be read.
    std::vector<std::string> strProtected;
    std::vector<std::string> strSkipped;
    std::set<std::string> strSkippedAlready;
    // The reference's relative paths met so far, upper-cased (the twins'
    // test), and the folders that lost to a twin, as listed.
    std::unordered_set<std::string> strSeen;
    std::vector<std::string> strTwinFolder;
    std::string strLinkChecked; // the folder LinkInTarget answered for, and its answer
    std::string strLinkInTarget;
    bool bolLinkChecked = false;
    bool bolReferenceInTarget = false;
    platform::CaseTable cases;
};
