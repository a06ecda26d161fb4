// One mirror run: the comparison walks the reference and the target and
// gives the plan (SyncPlan); the run then carries it out: the copies of the
// files the target lacks or holds with another time, then the deletions of
// what the reference does not have. Every write is guarded: the target must
// still be the target, the reference still the reference, a copy whole and
// current. It tells what it does through its events; its window starts it,
// shows them, and may cancel it whenever the run lets window events run.
#pragma once
#include "platform/Files.h"
#include "platform/CodePage.h"
#include "platform/Runs.h"
#include "platform/Throttle.h"
#include "sync/ShellOps.h"
#include "sync/SyncPaths.h"
#include "sync/SyncPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
    std::string reference, target; // as the file system takes them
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
        // One copy failed; the run waits until the user was told.
        std::function<void()> CopyFailed = nullptr;
    };

    // The checks before a run, in their order: reference, target, equal box
    // texts, roots inside each other.
    static SyncRoots Roots(const std::string& txtReference, const std::string& txtTarget);

    // The shell's copies show their own progress window owned by shellOwner
    // (the run's window), modal to it, as long copies do; the run itself shows
    // no box.
    explicit clsSyncRun(SyncRoots roots, HWND shellOwner = nullptr);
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
    std::string SkippedText() const { return skipped_.Text(); }

  private:
    using Step = SyncPlan::Step;
    // The two walks; false when the run may not go on (it said why).
    bool Compare(clsSuche& walker);
    // The copies in the order they were found.
    void MakeCopies();
    // A target entry that gives way to the reference's entry of the other
    // kind; false when the run ends.
    bool GiveWay(const Step& step);
    // One copy, once more when its source changed during it; true when the
    // copy is in place.
    bool CopyStep(const Step& step);
    CopyResult CopyOnce(const Step& step, const SyncEntry& before);
    SyncEntry Source(const Step& step) const;
    // After a failed copy: whether the target lacks the room for it; then
    // the run ends and tells what was not copied from step `from` on.
    bool TargetFull(size_t from);
    // Whether what the plan deletes may go: asked once, before the first
    // deletion, when the plan calls for the question.
    bool Confirmed();
    void MakeDeletions();
    void DeleteFileEntry(const std::string& fullPath);
    void DeleteFolderEntry(const std::string& folderPath);
    // Why nothing more may be written: the target (and, before a deletion,
    // the reference) is no longer the folder it was; nullptr when it may.
    const char* WriteForbidden(bool deletion) const;
    // WriteForbidden, and if so the run ends and tells why.
    bool MayWrite(bool deletion);
    // Whether a copy's target lies at or below a way the user kept.
    bool UnderRefusedWay(const std::string& target) const;
    // Nothing more is done; the counters keep what they show.
    void Halt();
    // Ends the run from within, as a cancel does, and tells the user why.
    void Finish(const std::string& reason);
    void CountUp(long& counter);
    // Raises CountersChanged with the counters as they are now.
    void TellCounters();
    bool GoesOn() const { return run_ && run_->Current(); }

    SyncRoot reference_, target_;
    const HWND shellOwner_;
    SkipList skipped_;
    SyncPlan plan_;
    std::shared_ptr<const Events> events_;
    // The ticket alone decides whether the run goes on: it is cancelled with
    // the caller's run, by Cancel, or when the run ends itself.
    platform::Runs runs_;
    std::optional<platform::Runs::Ticket> run_;
    long mode_ = 0;
    SyncCounters counters_;
    // When CountersChanged was raised last, and whether a count was changed
    // after it.
    static constexpr std::uint32_t kCopiesToldMs = 100;
    platform::Throttle copiesTold_{kCopiesToldMs};
    bool bolUntold = false;
    bool bolAsked = false, bolConfirmed = false;
    // Targets whose entry the user kept ("Nein"): nothing is copied there.
    std::vector<std::string> strRefusedWays;
    platform::CaseTable cases;
};
