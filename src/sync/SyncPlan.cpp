#include "SyncPlan.h"

#include "platform/Texts.h"

#include <algorithm>

using texts::kFoldersNested;

SyncRoot::SyncRoot(const std::string& fullPath)
    : path(fullPath), id(platform::IdentityOf(fullPath)) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(fullPath.c_str(), GetFileExInfoStandard, &data)) {
        written = platform::FileTimeValue(data.ftLastWriteTime);
        created = platform::FileTimeValue(data.ftCreationTime);
    }
}

bool SyncRoot::Is(const std::string& folderPath) const {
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

const char* SyncRoot::Lost(const char* missing, const char* differs) const {
    // One query while all is well; only a change asks more.
    const auto now = platform::IdentityOf(path);
    if (now && now == id) return nullptr;
    if (QueryEntry(path).kind != SyncEntry::Folder) return missing;
    return id && now != id ? differs : nullptr;
}

std::string SkipList::Text() const {
    if (items_.empty()) return std::string();
    constexpr size_t kAtMost = 10;
    std::string text = texts::kNotMirrored;
    for (size_t i = 0; i < items_.size() && i < kAtMost; ++i)
        text += "\r\n" + items_[i];
    if (items_.size() > kAtMost)
        text += "\r\n" + texts::AndMoreNotMirrored(items_.size() - kAtMost);
    return text;
}

long SyncPlan::Count(Step::Kind kind) const {
    return static_cast<long>(std::count_if(steps.begin(), steps.end(),
                                           [kind](const Step& s) { return s.kind == kind; }));
}

std::string SyncPlan::Question() const {
    if (filesGoing == 0 && foldersGoing == 0) return std::string();
    std::string why;
    if (referenceEntries == 0)
        why = texts::kReferenceEmpty;
    else if (referenceFiles == 0)
        why = texts::kReferenceWithoutFiles;
    else if (filesGoing >= kManyFiles && filesGoing * 2 > targetFiles)
        why = texts::MostOfTheTarget(filesGoing, targetFiles);
    else
        return std::string();
    return texts::DeleteQuestion(why, filesGoing, foldersGoing);
}

bool WhollyDeletable(const std::string& folderPath, const SyncRoot& reference) {
    platform::FolderListing listing(folderPath);
    platform::ListedEntry e;
    while (listing.Next(e)) {
        if (e.name == "." || e.name == "..") continue;
        if (e.IsLink()) return false;
        if (!e.IsFolder()) continue;
        if (e.name.empty()) return false;
        const std::string under = folderPath + e.name + "\\";
        if (reference.Is(under)) return false;
        if (!WhollyDeletable(under, reference)) return false;
    }
    // Whatever could not be listed may hold a link or the reference.
    return !listing.Failed();
}

SyncComparison::SyncComparison(const SyncRoot& reference, const SyncRoot& target, SkipList& skipped)
    : reference_(reference), target_(target), skipped_(skipped) {}

SyncPlan SyncComparison::Compare(clsSuche& walker, const platform::Runs::Ticket& run) {
    clsSucheReference cSuche;
    cSuche.Set(walker.shared_from_this(),
               {[this](const std::string& p, const std::string& n) { DateiGefunden(p + n); },
                [this](const std::string& v) { OrdnerGefunden(v); },
                [this](const std::string& v) { FolderUnreadable(v); },
                [this](const std::string& v, const std::wstring& n) { Nameless(v, n); }});
    const platform::Runs::Ticket walks = walks_.Start(run);
    walker.bolCaseSensitive = false;
    walker.bolIncludeSubDirs = true;
    // Every file and folder (built, not assigned from a literal: GCC 12 warns
    // falsely about that).
    walker.strSuchmuster = std::string(1, '*');
    walk_ = 1;
    std::string rootPath = reference_.path;
    walker.Suchen(rootPath, walks);
    if (run.Current() && !plan_.refusal) {
        walk_ = 2;
        // The clean-up deletes what lies below the target, never what a link
        // there leads to.
        walker.bolFollowLinks = false;
        rootPath = target_.path;
        walker.Suchen(rootPath, walks);
    }
    walk_ = 0;
    return std::move(plan_);
}

void SyncComparison::Refuse(const char* reason) {
    plan_.refusal = reason;
    walk_ = 0;
    // The walk stops at its next entry and reports nothing more.
    walks_.CancelAll();
}

void SyncComparison::DateiGefunden(const std::string& fullPath) {
    if (walk_ == 1)
        MatchFile(fullPath);
    else if (walk_ == 2)
        CleanUpFile(fullPath);
}

void SyncComparison::OrdnerGefunden(const std::string& folderPath) {
    if (walk_ == 1)
        MatchFolder(folderPath);
    else if (walk_ == 2)
        CleanUpFolder(folderPath);
}

void SyncComparison::Nameless(const std::string& folderPath, const std::wstring& name) {
    if (walk_ != 1) return;
    ++plan_.referenceEntries;
    skipped_.Add(folderPath + platform::ShownText(name));
}

void SyncComparison::FolderUnreadable(const std::string& folderPath) {
    // Below a reference folder that could not be read, every target entry
    // would seem to have no counterpart: the clean-up deletes nothing there.
    if (walk_ != 1) return;
    ++plan_.referenceEntries;
    Protect(RelativePath(reference_.path, folderPath));
    skipped_.Add(folderPath);
}

void SyncComparison::MatchFolder(const std::string& folderPath) {
    ++plan_.referenceEntries;
    // The target met inside the reference, under whatever name: it would be
    // copied into itself. Nothing was written yet.
    if (target_.Is(folderPath)) return Refuse(kFoldersNested);
    // A folder that loses to its twin is not mirrored, and nothing below
    // the one folder they both stand for in the target is deleted.
    const std::string relative = RelativePath(reference_.path, folderPath);
    if (UnderTwin(relative)) return;
    if (Twin(relative)) {
        skipped_.Add(folderPath);
        Protect(relative);
        strTwinFolder.push_back(relative);
        return;
    }
    // A file where the reference has a folder gives way to it.
    std::string counterpart = Counterpart(target_.path, relative);
    counterpart.pop_back(); // asked with its "\", a file is not found
    if (QueryEntry(counterpart).kind == SyncEntry::File) {
        plan_.steps.push_back({SyncPlan::Step::GiveWay, {}, counterpart});
        ++plan_.filesGoing;
    }
}

void SyncComparison::MatchFile(const std::string& fullPath) {
    ++plan_.referenceEntries;
    const std::string relative = RelativePath(reference_.path, fullPath);
    // What the run cannot mirror is named, never skipped in silence (below
    // a folder that lost to its twin, the folder was named).
    if (UnderTwin(relative)) return;
    if (Twin(relative)) return skipped_.Add(fullPath);
    std::optional<SyncPlan::Step> step = StepFor(fullPath, relative);
    if (!step) {
        const auto real = RealPath(fullPath, relative);
        return skipped_.Add(real ? Counterpart(reference_.path, platform::ShownText(*real))
                                 : fullPath);
    }
    const SyncEntry source = QueryEntry(fullPath);
    // A file whose time cannot be read is left alone.
    if (source.kind != SyncEntry::File) return skipped_.Add(fullPath);
    if (!source.hidden) ++plan_.referenceFiles;
    const SyncEntry target = step->wTarget ? QueryEntry(*step->wTarget) : QueryEntry(step->target);
    if (target.kind == SyncEntry::File && SameTime(source.written, target.written)) return;
    const std::string link = LinkInTarget(relative);
    if (bolReferenceInTarget) return Refuse(kFoldersNested);
    // A link below the target leads elsewhere: nothing is written there.
    if (!link.empty()) return skipped_.Add(link);
    // A folder where the reference has a file gives way to it.
    // (The walk of the target counts that folder with what it holds.)
    if (target.kind == SyncEntry::Folder)
        plan_.steps.push_back({SyncPlan::Step::GiveWay, {}, step->target});
    step->kind = target.kind == SyncEntry::File      ? SyncPlan::Step::Update
                 : target.kind == SyncEntry::Unknown ? SyncPlan::Step::Replace
                                                     : SyncPlan::Step::New;
    step->sizeBytes = source.sizeBytes;
    plan_.steps.push_back(std::move(*step));
}

std::optional<SyncPlan::Step> SyncComparison::StepFor(const std::string& fullPath,
                                                      const std::string& relative) const {
    SyncPlan::Step step{SyncPlan::Step::New, fullPath, Counterpart(target_.path, relative)};
    step.relative = relative;
    const std::optional<std::wstring> real = RealPath(fullPath, relative);
    const std::wstring names = real ? *real : platform::Wide(relative);
    for (size_t start = 0; start <= names.size();) {
        const size_t ending = std::min(names.find(L'\\', start), names.size());
        if (!platform::NameTakenAsItStands(names.substr(start, ending - start)))
            return std::nullopt;
        start = ending + 1;
    }
    if (real) {
        step.wSource = platform::Wide(fullPath);
        step.wTarget = platform::Wide(Counterpart(target_.path, std::string())) + *real;
    }
    return step;
}

std::optional<std::wstring> SyncComparison::RealPath(const std::string& fullPath,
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

bool SyncComparison::Twin(const std::string& relative) {
    return !plan_.seen.insert(cases.Upper(relative)).second;
}

bool SyncComparison::UnderTwin(const std::string& relative) const {
    for (const std::string& folder : strTwinFolder)
        if (relative.compare(0, folder.size(), folder) == 0) return true;
    return false;
}

SyncEntry SyncComparison::QueryReference(const std::string& fullPath,
                                         const std::string& relative) const {
    // Short names are made per volume: the reference may give its file
    // another one.
    if (const auto real = RealPath(fullPath, relative))
        return QueryEntry(platform::Wide(Counterpart(reference_.path, std::string())) + *real);
    return QueryEntry(Counterpart(reference_.path, relative));
}

bool SyncComparison::ReferenceHas(const std::string& relative) const {
    // A name with a short stand-in is asked by its real names.
    return relative.find('~') == std::string::npos && plan_.seen.count(cases.Upper(relative)) != 0;
}

bool SyncComparison::Protected(const std::string& relative) const {
    for (const std::string& folder : strProtected)
        if (cases.StartsWith(relative, folder)) return true;
    return false;
}

bool SyncComparison::UnderGoneFolder(const std::string& relative) const {
    return !strGoneFolder.empty() && cases.StartsWith(relative, strGoneFolder);
}

void SyncComparison::CleanUpFile(const std::string& fullPath) {
    ++plan_.targetFiles;
    const std::string relative = RelativePath(target_.path, fullPath);
    // What lies below a folder that goes whole goes with it.
    if (UnderGoneFolder(relative)) {
        ++plan_.filesGoing;
        return;
    }
    // Below what could not be read nothing is deleted; it was told once.
    if (Protected(relative)) return;
    // Met by the walk of the reference: there is a counterpart.
    if (ReferenceHas(relative)) return;
    const SyncEntry reference = QueryReference(fullPath, relative);
    if (reference.kind == SyncEntry::Unknown)
        return skipped_.Add(Counterpart(reference_.path, relative));
    if (reference.kind != SyncEntry::Absent) return;
    plan_.deletions.push_back({fullPath, false});
    ++plan_.filesGoing;
}

void SyncComparison::CleanUpFolder(const std::string& folderPath) {
    const std::string relative = RelativePath(target_.path, folderPath);
    if (UnderGoneFolder(relative)) {
        ++plan_.foldersGoing;
        return;
    }
    // No folder below the target may be the reference itself. A link is
    // neither walked nor deleted. Whether the reference is still what it
    // was is asked before each deletion.
    // (Asked without its "\": with it, the answer is the link's target's.)
    auto link = [&folderPath] {
        return QueryEntry(folderPath.substr(0, folderPath.size() - 1)).link;
    };
    if (reference_.Is(folderPath) && !link()) return Refuse(kFoldersNested);
    if (Protected(relative) || ReferenceHas(relative)) return;
    const SyncEntry reference = QueryReference(folderPath, relative);
    if (reference.kind == SyncEntry::Unknown) {
        // Nothing below it is deleted either, nor named once more.
        Protect(relative);
        return skipped_.Add(Counterpart(reference_.path, relative));
    }
    if (reference.kind != SyncEntry::Absent) return;
    // A link is left as it is, and so is a folder that holds one: the shell
    // would delete what the link leads to. The walk goes on into such a
    // folder and deletes the rest of it entry by entry.
    if (link()) return skipped_.Add(folderPath);
    if (!WhollyDeletable(folderPath, reference_)) return;
    plan_.deletions.push_back({folderPath, true});
    ++plan_.foldersGoing;
    strGoneFolder = relative;
}

std::string SyncComparison::LinkInTarget(const std::string& relative) {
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
        const std::string fullPath = Counterpart(target_.path, folderPath.substr(0, i));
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
