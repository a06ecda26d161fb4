// A walk of one folder tree that reports matching files and folders as events.
#pragma once
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Runs.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class clsSuche : public std::enable_shared_from_this<clsSuche> {
  public:
    // Patterns separated by ";"; read afresh for every entry.
    std::string strSuchmuster;
    bool bolCaseSensitive = false;
    bool bolIncludeSubDirs = false;
    // False: a folder that is a link (symbolic link, junction) is reported
    // but not walked. A folder that is, by its identity, the folder itself or
    // one the walk is already inside (a link back, a folder mounted onto one
    // below it, a loop on a server) is never walked.
    bool bolFollowLinks = true;

    // The events. A folder text always ends in "\".
    struct Events {
        std::function<void(const std::string& strPfad, const std::string& strDateiName)>
            DateiGefunden = nullptr;
        std::function<void(const std::string& strVerzeichnis)> OrdnerGefunden = nullptr;
        // A folder that could not be listed to its end (an offline share, a
        // drive that is not ready, access denied, a folder gone meanwhile);
        // not raised for an empty drive or for a walk that was stopped.
        std::function<void(const std::string& strVerzeichnis)> FolderUnreadable = nullptr;
        // An entry of strVerzeichnis that has no name a path could use (see
        // platform::UsableName), and so is neither reported nor walked: any
        // folder, or a file whose shown name matches the patterns. strName is
        // its own name, with a trailing "\" for a folder.
        std::function<void(const std::string& strVerzeichnis, const std::wstring& strName)>
            NameUnusable = nullptr;
    };

    static std::shared_ptr<clsSuche> New() { return std::make_shared<clsSuche>(); }

    // Walks the folder; appends "\" to the caller's text when it lacks one.
    // Returns when the walk is complete, or when the caller's run was
    // cancelled: the walk asks the caller's ticket at every entry.
    void Suchen(std::string& strVerzeichnis, const platform::Runs::Ticket& run);
    // A walk that nobody cancels: it runs to its end.
    void Suchen(std::string& strVerzeichnis) { Suchen(strVerzeichnis, platform::Runs().Start()); }

    // Used by clsSucheReference: the owner's reference carries the connection.
    void Wire(Events handlers);
    void Detach() { handlers_.reset(); }

    // Whether the text matches one of the ";"-separated patterns, under the
    // current case setting.
    bool Fits(const std::string& text) const;

  private:
    // A folder on the way down to the one being walked, the start folder and
    // the folders above it included: its index, as listed, and its identity
    // once a folder below has needed it.
    struct OnTheWay {
        OnTheWay(std::string p, ULONGLONG i, bool l) : path(std::move(p)), index(i), link(l) {}
        std::string path;
        ULONGLONG index = 0; // 0: none known
        bool link = false;
        bool identityAsked = false;
        std::optional<platform::FileIdentity> identity;
        const std::optional<platform::FileIdentity>& Identity();
    };
    void Walk(const std::string& folder, const platform::Runs::Ticket& run,
              std::vector<OnTheWay>& way);
    void Descend(const std::string& path, const platform::ListedEntry& entry,
                 const platform::Runs::Ticket& run, std::vector<OnTheWay>& way);
    // Whether the folder is, by its identity, one on the way.
    static bool LeadsBack(OnTheWay& folder, std::vector<OnTheWay>& way);
    void Unusable(const std::string& folder, const platform::ListedEntry& entry) const;

    platform::CaseTable cases_;
    std::shared_ptr<const Events> handlers_;
};

// An owner's variable cSuche: holding an object connects its events to the
// owner; dropping or replacing it disconnects them (the walk itself runs on,
// unless the owner stops it first).
class clsSucheReference {
  public:
    clsSucheReference() = default;
    clsSucheReference(const clsSucheReference&) = delete;
    clsSucheReference& operator=(const clsSucheReference&) = delete;
    ~clsSucheReference() { Drop(); }

    void Set(std::shared_ptr<clsSuche> walker, clsSuche::Events handlers);
    void Drop();
    clsSuche* operator->() const { return p_.get(); }

  private:
    std::shared_ptr<clsSuche> p_;
};
