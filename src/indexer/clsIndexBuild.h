// One index build: walks the checked sources for MP3 files and playlists,
// keeps their finds sorted, and at its end writes them to the index file,
// merged with the earlier lines it keeps. It tells what it does through its
// events; its window starts it, shows the finds and the messages, and cancels
// it through the ticket the build runs for.
#pragma once
#include "indexer/Finds.h"
#include "platform/Failure.h"
#include "platform/CodePage.h"
#include "platform/Runs.h"
#include "platform/Throttle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Which lines of the earlier index a build keeps: those below a folder that
// could not be listed to its end (its lines are not known anew), and, when
// adding, those below none of the sources that were walked and read.
class EarlierLines {
  public:
    // Each folder ends in "\"; compared without regard to case.
    EarlierLines(std::vector<std::string> readSources, std::vector<std::string> unreadable,
                 bool addTo);
    bool Keep(std::string_view line);
    // The folders of unreadable below which a line was kept, in their order.
    std::vector<std::string> Held() const;

  private:
    std::vector<std::string> readSources_, unreadable_;
    std::vector<bool> held_;
    bool addTo_;
    platform::CaseTable cases_;
};

// The lines an index is written with: the earlier lines kept and the finds
// (sorted and unique), in the order of a sorted list box, each path once. Of
// two spellings of one path (letter case) the find's wins: it is the name the
// file has now.
std::vector<Find> MergedLines(const std::vector<std::string>& earlier, std::vector<Find> finds,
                              const platform::CaseTable& cases);

class clsIndexBuild {
  public:
    struct Events {
        // Asked as the build comes to each row, since the user may check and
        // uncheck rows meanwhile: how many source rows there are, and a row's
        // text when it is checked now.
        std::function<int()> SourceCount = nullptr;
        std::function<std::optional<std::string>(int row)> CheckedSource = nullptr;
        // Asked at the write step: whether the finds are added to the index.
        std::function<bool()> AddingTo = nullptr;
        // The finds so far (Finds()) were sorted anew: during the walks at
        // most every half second, and once at their end.
        std::function<void()> FindsChanged = nullptr;
        // A message for the user; the build waits until it is closed.
        std::function<void(const std::string& text)> Message = nullptr;
        // The walks and the write are done (completed), or the build was
        // cancelled; raised once, before the messages that close a build.
        std::function<void(bool completed)> Ended = nullptr;
    };

    // The index file is written at indexPath.
    explicit clsIndexBuild(std::string indexPath) : strIndexPath(std::move(indexPath)) {}
    clsIndexBuild(const clsIndexBuild&) = delete;
    clsIndexBuild& operator=(const clsIndexBuild&) = delete;

    void Wire(Events events) { events_ = std::make_shared<const Events>(std::move(events)); }

    // The whole build, for the caller's run: its walks stop at their next
    // entry when the run is cancelled, and then nothing is written or told
    // but Ended. True when the build came to its end.
    bool Execute(const platform::Runs::Ticket& run);
    // The finds, as far as FindsChanged told them.
    const FindList& Finds() const { return findList; }

  private:
    // What a build learned besides its finds.
    struct BuildState {
        // The walked sources read to the end, each ending in "\".
        std::vector<std::string> readSources;
        // The folders that could not be listed to their end: sources and
        // folders below them (earlier lines below them are kept).
        std::vector<std::string> unreadable;
        // The rows of the sources that could not be read at their root.
        std::vector<std::string> unreadableSources;
        // Files left out since no reader could use their paths: a name with
        // no usable form, or a path too long for the 8-bit calls; the first
        // few as folder and shown name.
        long lngNameless = 0;
        std::vector<std::pair<std::string, std::string>> nameless;
        void Nameless(const std::string& folder, const std::string& shown);
    };

    // Walks the checked sources, one after the other, while the run is on.
    void WalkChecked(const platform::Runs::Ticket& run);
    // Walks one checked source into the finds and the build's state.
    void WalkSource(const std::string& lineText, const platform::Runs::Ticket& run);
    void cSuche_DateiGefunden(const std::string& strPfad, const std::string& strDateiName);
    bool AnyChecked() const;
    // Sorts the finds so far and tells them.
    void TellFinds();
    // Writes the finds with the earlier lines kept; returns the unreadable
    // folders below which earlier lines were kept.
    std::vector<std::string> WriteIndex();
    // Reads the earlier lines the filter keeps; why the index could not be
    // read, if so (then it must not be replaced by one without them).
    platform::FailureKind ReadEarlier(EarlierLines& filter, std::vector<std::string>& kept) const;
    // The messages at the end of a build: what could not be read, and what
    // was left out.
    void TellClosingMessages(const std::vector<std::string>& held,
                             const platform::Runs::Ticket& run);
    void Tell(const std::string& text) const;

    const std::string strIndexPath;
    std::shared_ptr<const Events> events_;
    FindList findList;
    BuildState state;
    // The finds are told at most this often; telling takes no more than a
    // tenth of the time.
    platform::Throttle findsTold{500, 10};
};
