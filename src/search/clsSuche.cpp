/*
 * Walks a folder tree depth first and reports the folders and files that match a list of wildcard
 * patterns. Suchen gives each run a number of its own and Walk carries it down, asking Angehalten
 * again after each point where messages or handlers have run. Handlers are called in the middle of
 * the walk, and clsSucheRef calls Trennen on a search before it lets go of it.
 */
#include "clsSuche.h"

#include "platform/Handles.h"
#include "search/Wildcard.h"

#include <cstring>

void clsSuche::Verbinden(Ereignisse handlers) {
    handlers_ = std::make_shared<const Ereignisse>(std::move(handlers));
}

bool clsSuche::Passt(const std::string& text) const {
    const std::string tested = bolCaseSensitive ? text : cases_.Upper(text);
    const std::string patterns = bolCaseSensitive ? strSuchmuster : cases_.Upper(strSuchmuster);
    if (patterns.empty()) return false;
    bool match = false;
    size_t start = 0;
    // With "*.mp3;*.m3u" the first round finds the semicolon at 5 and tests "*.mp3"; the second
    // starts at 6 and takes the rest.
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

void clsSuche::Suchen(std::string& strVerzeichnis) {
    auto keepAlive = weak_from_this().lock(); // the owner may drop us during the walk
    if (strVerzeichnis.empty() || strVerzeichnis.back() != '\\') strVerzeichnis += '\\';
    // A copy: the caller's variable may change while the walk runs.
    const std::string start = strVerzeichnis;
    const unsigned lauf = ++lngLauf;
    Walk(start, lauf);
}

void clsSuche::Walk(const std::string& folder, unsigned lauf) {
    WIN32_FIND_DATAA fd;
    // No "insert a disk" box for an empty drive; only this thread's mode is
    // changed, so that other threads keep theirs.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    platform::FindHandle listing(FindFirstFileA((folder + "*.*").c_str(), &fd));
    SetThreadErrorMode(oldMode, nullptr);
    if (!listing) return;
    do {
        platform::DoEvents();
        if (Angehalten(lauf)) return;
        std::string name(fd.cFileName, strnlen(fd.cFileName, sizeof fd.cFileName));
        // Following either of these would walk the same folders again and again.
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::string path = folder + name + "\\";
            if (Passt(path)) {
                // The local copy of the pointer keeps these handlers alive even if one of them
                // calls Verbinden while it runs.
                if (auto h = handlers_; h && h->OrdnerGefunden) h->OrdnerGefunden(path);
            }
            if (Angehalten(lauf)) return;
            if (bolIncludeSubDirs) Walk(path, lauf);
            if (Angehalten(lauf)) return;
        } else if (!name.empty() && Passt(name)) {
            if (auto h = handlers_; h && h->DateiGefunden) h->DateiGefunden(folder, name);
            if (Angehalten(lauf)) return;
        }
    } while (FindNextFileA(listing.get(), &fd));
}

void clsSucheRef::Set(std::shared_ptr<clsSuche> suche, clsSuche::Ereignisse handlers) {
    // Drop has to come first: if the same search is set again, a later Trennen would follow the
    // Verbinden made here.
    Drop();
    p_ = std::move(suche);
    if (p_) p_->Verbinden(std::move(handlers));
}

void clsSucheRef::Drop() {
    if (p_) p_->Trennen();
    p_.reset();
}
