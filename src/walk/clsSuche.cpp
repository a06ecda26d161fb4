#include "clsSuche.h"

#include "platform/Files.h"
#include "platform/Pump.h"
#include "platform/CodePage.h"
#include "walk/Wildcard.h"

void clsSuche::Wire(Events handlers) {
    handlers_ = std::make_shared<const Events>(std::move(handlers));
}

bool clsSuche::Fits(const std::string& text) const {
    const std::string tested = bolCaseSensitive ? text : cases_.Upper(text);
    const std::string patterns = bolCaseSensitive ? strSuchmuster : cases_.Upper(strSuchmuster);
    if (patterns.empty()) return false;
    bool match = false;
    size_t start = 0;
    for (;;) {
        size_t semi = patterns.find(';', start);
        std::string_view piece(patterns.data() + start,
                               (semi == std::string::npos ? patterns.size() : semi) - start);
        if (MatchesWildcard(tested, piece)) match = true;
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return match;
}

void clsSuche::Suchen(std::string& strVerzeichnis, const platform::Runs::Ticket& run) {
    if (strVerzeichnis.empty() || strVerzeichnis.back() != '\\') strVerzeichnis += '\\';
    // A copy: the caller's variable may change while the walk runs.
    const std::string start = strVerzeichnis;
    // The owner may drop this object during the walk: the walk keeps it.
    const std::shared_ptr<const clsSuche> keepAlive = weak_from_this().lock();
    std::vector<OnTheWay> way;
    for (std::string p = start; !p.empty(); p = platform::ParentFolder(p)) {
        OnTheWay above(p, 0, false);
        if (above.Identity()) above.index = above.identity->Index();
        way.push_back(std::move(above));
    }
    Walk(start, run, way);
}

void clsSuche::Walk(const std::string& folder, const platform::Runs::Ticket& run,
                    std::vector<OnTheWay>& way) {
    platform::FolderListing listing(folder);
    platform::ListedEntry entry;
    while (listing.Next(entry)) {
        platform::DoEvents();
        if (!run.Current()) return;
        const std::string& name = entry.name;
        if (name == "." || name == "..") continue;
        // No usable name: a lossy one would name no file, or another one.
        if (name.empty()) {
            Unusable(folder, entry);
            if (!run.Current()) return;
            continue;
        }
        if (entry.IsFolder()) {
            const std::string path = folder + name + "\\";
            if (Fits(path)) {
                if (auto h = handlers_; h && h->OrdnerGefunden) h->OrdnerGefunden(path);
            }
            if (!run.Current()) return;
            Descend(path, entry, run, way);
            if (!run.Current()) return;
        } else if (Fits(name)) {
            if (auto h = handlers_; h && h->DateiGefunden) h->DateiGefunden(folder, name);
            if (!run.Current()) return;
        }
    }
    if (listing.Failed()) {
        if (auto h = handlers_; h && h->FolderUnreadable) h->FolderUnreadable(folder);
    }
}

void clsSuche::Descend(const std::string& path, const platform::ListedEntry& entry,
                       const platform::Runs::Ticket& run, std::vector<OnTheWay>& way) {
    if (!bolIncludeSubDirs || (entry.IsLink() && !bolFollowLinks)) return;
    // A link's number as listed may be the link's own, not its target's.
    OnTheWay here(path, entry.IsLink() ? 0 : entry.fileId, entry.IsLink());
    if (LeadsBack(here, way)) return;
    way.push_back(std::move(here));
    Walk(path, run, way);
    way.pop_back();
}

bool clsSuche::LeadsBack(OnTheWay& folder, std::vector<OnTheWay>& way) {
    for (OnTheWay& above : way) {
        // Opening a folder for its identity costs some twenty times an
        // entry's event point under Wine: a folder that is no link is opened
        // only when its number as listed is one on the way (the volume tells
        // the same number on another volume apart).
        if (!folder.link && (folder.index == 0 || folder.index != above.index)) continue;
        // Without an identity there is nothing to compare: walked, as any folder.
        if (!folder.Identity()) return false;
        if (folder.identity == above.Identity()) return true;
    }
    return false;
}

const std::optional<platform::FileIdentity>& clsSuche::OnTheWay::Identity() {
    if (!identityAsked) identity = platform::IdentityOf(path);
    identityAsked = true;
    return identity;
}

void clsSuche::Unusable(const std::string& folder, const platform::ListedEntry& entry) const {
    const auto h = handlers_;
    if (!h || !h->NameUnusable || entry.unusable.empty()) return;
    if (entry.IsFolder()) {
        h->NameUnusable(folder, entry.unusable + L"\\");
    } else if (Fits(platform::ShownText(entry.unusable))) {
        h->NameUnusable(folder, entry.unusable);
    }
}

void clsSucheReference::Set(std::shared_ptr<clsSuche> walker, clsSuche::Events handlers) {
    Drop();
    p_ = std::move(walker);
    if (p_) p_->Wire(std::move(handlers));
}

void clsSucheReference::Drop() {
    if (p_) p_->Detach();
    p_.reset();
}
