// The comparison of a mirror run: the walks of both trees give its plan (the
// copies, the updates, the deletions and their counts), before anything is
// written. Plain code without a window; clsSyncRun carries the plan out.
#pragma once
#include "platform/Files.h"
#include "platform/CodePage.h"
#include "platform/Runs.h"
#include "walk/clsSuche.h"
#include "sync/SyncPaths.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

// A root as the file system knows it, taken at the start of a run.
struct SyncRoot {
    explicit SyncRoot(const std::string& fullPath);
    // Whether the folder is this root, under whatever name.
    bool Is(const std::string& folderPath) const;
    // Why the root is no longer the folder the run started with (gone, or
    // another folder at its path: a pulled disk leaves its empty mount
    // folder, a drive letter may be pointed elsewhere), or nullptr.
    const char* Lost(const char* missing, const char* differs) const;

    std::string path;
    std::optional<platform::FileIdentity> id;
    ULONGLONG written = 0, created = 0; // its times
    // Whether the times still are the root's: false from the run's first
    // write on (under Wine a folder's creation time moves with its entries
    // too).
    bool timesHold = true;
};

// What the run leaves out, each once, in the order met; named at its end.
class SkipList {
  public:
    void Add(const std::string& fullPath) {
        if (already_.insert(fullPath).second) items_.push_back(fullPath);
    }
    bool Empty() const { return items_.empty(); }
    // The message that names them, or the empty text.
    std::string Text() const;

  private:
    std::vector<std::string> items_;
    std::set<std::string> already_;
};

struct SyncPlan {
    // A copy, or a target entry that gives way to the reference's entry of
    // the other kind (a file to a folder, a folder to a file).
    struct Step {
        enum Kind { New, Update, Replace, GiveWay } kind;
        std::string source, target;
        unsigned long long sizeBytes = 0; // of the source
        // Where the real names are outside the code page: the wide names,
        // and the relative path (for the temporary name).
        std::string relative = {};
        std::optional<std::wstring> wSource = {}, wTarget = {};
    };
    struct Deletion {
        std::string fullPath;
        bool isFolder;
    };
    std::vector<Step> steps; // in the order met
    std::vector<Deletion> deletions;
    // The reference's relative paths, upper-cased (no temporary name may be
    // one of them).
    std::unordered_set<std::string> seen;
    long referenceEntries = 0; // every entry the walk of the reference met
    long referenceFiles = 0;   // files to mirror: neither hidden nor system
    long targetFiles = 0;      // every file the walk of the target met
    // What the deletions and the entries that give way remove, with what the
    // folders hold.
    long filesGoing = 0, foldersGoing = 0;
    // Why nothing may be written (the roots met inside each other), or nullptr.
    const char* refusal = nullptr;

    long Count(Step::Kind kind) const;
    // The question to ask before the first deletion, or the empty text: when
    // the reference holds no file to mirror, or when more than half of the
    // target's files would go (and at least kManyFiles).
    std::string Question() const;
    static constexpr long kManyFiles = 10;
};

// Whether a target folder may go whole to the shell's delete: it holds no
// link, no folder that could not be listed, and not the reference.
bool WhollyDeletable(const std::string& folderPath, const SyncRoot& reference);

// The two walks of a run. The comparison stops where the walk would have
// to go on for nothing (the roots met inside each other).
class SyncComparison {
  public:
    SyncComparison(const SyncRoot& reference, const SyncRoot& target, SkipList& skipped);
    SyncComparison(const SyncComparison&) = delete;
    SyncComparison& operator=(const SyncComparison&) = delete;

    // Walks both trees with the walker (its settings are made here) while
    // the ticket holds; the plan, complete when the ticket still holds. The
    // walks stop at their next entry when the caller's run is cancelled or
    // the comparison refuses the run.
    SyncPlan Compare(clsSuche& walker, const platform::Runs::Ticket& run);
    // 0 none, 1 the walk of the reference, 2 of the target.
    long Walk() const { return walk_; }

  private:
    void DateiGefunden(const std::string& fullPath);
    void OrdnerGefunden(const std::string& folderPath);
    void FolderUnreadable(const std::string& folderPath);
    void Nameless(const std::string& folderPath, const std::wstring& name);
    // The walk of the reference: its files and folders.
    void MatchFile(const std::string& fullPath);
    void MatchFolder(const std::string& folderPath);
    // The walk of the target: its files and folders.
    void CleanUpFile(const std::string& fullPath);
    void CleanUpFolder(const std::string& folderPath);
    void Refuse(const char* reason);
    // The real relative path of a reported entry when one of its names is a
    // short stand-in for a name the code page cannot hold; none when the
    // reported names are the real ones.
    static std::optional<std::wstring> RealPath(const std::string& fullPath,
                                                const std::string& relative);
    // The copy for a reference file, or none when the file cannot be
    // mirrored under its real name (a device's name, a character Windows
    // forbids).
    std::optional<SyncPlan::Step> StepFor(const std::string& fullPath,
                                          const std::string& relative) const;
    // Of reference entries whose names differ only in letter case, the first
    // the walk lists is mirrored; true for every later one (it is named).
    bool Twin(const std::string& relative);
    bool UnderTwin(const std::string& relative) const;
    // The counterpart below the reference of a target entry, asked by its
    // real names.
    SyncEntry QueryReference(const std::string& fullPath, const std::string& relative) const;
    bool ReferenceHas(const std::string& relative) const;
    // Below a folder whose reference side could not be read (its relative
    // path), the clean-up deletes nothing.
    void Protect(const std::string& relative) { strProtected.push_back(relative); }
    bool Protected(const std::string& relative) const;
    bool UnderGoneFolder(const std::string& relative) const;
    // The link below the target that the counterpart of a reference file
    // would lie under, or the empty text (kept for the next file of its
    // folder); bolReferenceInTarget when a folder on that way is the reference.
    std::string LinkInTarget(const std::string& relative);

    const SyncRoot& reference_;
    const SyncRoot& target_;
    SkipList& skipped_;
    SyncPlan plan_;
    // The walks of this comparison: a run for the caller's, which a refusal
    // ends alone.
    platform::Runs walks_;
    long walk_ = 0;
    // The relative path of the folder that goes whole with the clean-up
    // (what lies below it goes with it), or the empty text.
    std::string strGoneFolder;
    std::vector<std::string> strProtected;
    std::vector<std::string> strTwinFolder; // the folders that lost to a twin
    std::string strLinkChecked;             // the folder LinkInTarget answered for, and its answer
    std::string strLinkInTarget;
    bool bolLinkChecked = false;
    bool bolReferenceInTarget = false;
    platform::CaseTable cases;
};
