/*
 * Checks which places are offered for a search: the local drives, then the shares found by walking
 * the network. The walk runs against a scripted network put in place of the platform's, which
 * plays back records, notes what was opened and collects misuse for the test to read afterwards.
 * Each such test builds the script first and installs it second, so that it is uninstalled before
 * it is destroyed. The drive tests ask the real system instead, and one group of them adds drive
 * letters for its own duration.
 */
#include "TestSupport.h"

#include "indexer/Sources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

using namespace kwtest;

namespace {

using Text = std::optional<std::string>;

// A text without a value stands for a null pointer, which is not the same as an empty text; the
// comparisons and the packing below keep the two apart.
struct Rec {
    DWORD scope, type, display, usage;
    Text local, remote, comment, provider;
};

Rec Container(DWORD display, const std::string& remote, Text provider = "Microsoft Windows Network",
              Text comment = std::nullopt) {
    return {RESOURCE_GLOBALNET, RESOURCETYPE_ANY, display, RESOURCEUSAGE_CONTAINER,
            std::nullopt,       remote,           comment, provider};
}
// Marked connectable and not as a container, so the walk should report it and not open it.
Rec Share(const std::string& remote, DWORD type, Text comment) {
    return {RESOURCE_GLOBALNET,
            type,
            RESOURCEDISPLAYTYPE_SHARE,
            RESOURCEUSAGE_CONNECTABLE,
            std::nullopt,
            remote,
            comment,
            "Microsoft Windows Network"};
}

// A scripted network: each container's records by remote name ("" = the whole
// network). Records are packed into the caller's buffer as the platform does
// (records at the start, texts behind them).
class ScriptedNetwork : public platform::Network {
  public:
    std::map<std::string, std::vector<Rec>> children;
    std::vector<std::string> refuses;       // containers that cannot be opened
    std::vector<std::string> moreDataFirst; // first read answers ERROR_MORE_DATA
    std::optional<std::string> computer = std::string("MEDIA");
    // Misuse is collected here and not asserted on the spot, so the walk runs to its end and the
    // test reports it.
    std::vector<std::string> problems; // what the code under test did wrong
    std::vector<std::string> opened;
    int openHandles = 0;

    // Opens the container that res names, or the whole network for a null res. The name is noted
    // before any refusal, so opened also lists containers that could not be opened. Only a
    // successful open counts in openHandles and must be closed.
    DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* res,
                   HANDLE* handle) override {
        if (scope != RESOURCE_GLOBALNET || type != RESOURCETYPE_ANY || usage != 0)
            problems.push_back("open with wrong scope, type or usage");
        std::string name;
        if (res) {
            name = res->lpRemoteName ? res->lpRemoteName : "(null)";
            // The record must come back just as it was read. A caller that kept pointers into a
            // buffer it has since refilled would hand over other texts and be noted here.
            const Rec* given = Find(name);
            if (!given || !SameRecord(*given, *res))
                problems.push_back("record passed back changed: " + name);
        }
        opened.push_back(name);
        if (std::count(refuses.begin(), refuses.end(), name)) return ERROR_ACCESS_DENIED;
        auto it = children.find(name);
        if (it == children.end()) return ERROR_NO_NETWORK;
        // The handle is the new entry's place plus one, so it is never null. Entries are not
        // removed, so a handle is never given out twice.
        enums_.push_back({name, 0, true});
        *handle = reinterpret_cast<HANDLE>(enums_.size());
        ++openHandles;
        return NO_ERROR;
    }

    // Hands out the next records that fit, going on from where the last call stopped.
    // ERROR_MORE_DATA comes in two kinds: with records, for containers in moreDataFirst, or with
    // none and the needed size in *size. A caller has to cope with both and go on until
    // ERROR_NO_MORE_ITEMS.
    DWORD EnumResource(HANDLE handle, DWORD* count, void* buffer, DWORD* size) override {
        Enum* e = Get(handle);
        if (!e) return ERROR_INVALID_HANDLE;
        const auto& recs = children[e->name];
        if (e->next >= recs.size()) return ERROR_NO_MORE_ITEMS;
        const bool moreData =
            e->first && std::count(moreDataFirst.begin(), moreDataFirst.end(), e->name);
        e->first = false;
        size_t limit = recs.size();
        // Half of the records, rounded up: of the four shares of \\SERVER the first read offers
        // two, and the next call goes on with the third.
        if (moreData) limit = e->next + (recs.size() - e->next + 1) / 2;
        auto* out = static_cast<NETRESOURCEA*>(buffer);
        // Records grow from the front of the buffer and texts from its end downwards; the gap
        // between them is the room left.
        char* textEnd = static_cast<char*>(buffer) + *size;
        DWORD n = 0;
        while (e->next < limit && n < *count) {
            const Rec& r = recs[e->next];
            const size_t need = sizeof(NETRESOURCEA) + Len(r.local) + Len(r.remote) +
                                Len(r.comment) + Len(r.provider);
            char* recordsEnd = reinterpret_cast<char*>(out + n);
            if (static_cast<size_t>(textEnd - recordsEnd) < need) {
                // Not even one record fits. The 40000 letters of the comment on \\SERVER\Lang
                // alone take 40001 bytes with their null, so a smaller buffer ends up here, and
                // next stays put for the retry.
                if (n == 0) {
                    *size = static_cast<DWORD>(need);
                    return ERROR_MORE_DATA;
                }
                // What has been packed is delivered; the record that did not fit comes first in
                // the next call.
                break;
            }
            NETRESOURCEA& o = out[n];
            o.dwScope = r.scope;
            o.dwType = r.type;
            o.dwDisplayType = r.display;
            o.dwUsage = r.usage;
            o.lpLocalName = Put(r.local, textEnd);
            o.lpRemoteName = Put(r.remote, textEnd);
            o.lpComment = Put(r.comment, textEnd);
            o.lpProvider = Put(r.provider, textEnd);
            ++n;
            ++e->next;
        }
        *count = n;
        return moreData ? ERROR_MORE_DATA : NO_ERROR;
    }

    DWORD CloseEnum(HANDLE handle) override {
        Enum* e = Get(handle);
        if (!e) {
            problems.push_back("closed a handle that is not open");
            return ERROR_INVALID_HANDLE;
        }
        // The entry stays in the list as closed, so a second close of the same handle is noticed.
        e->open = false;
        --openHandles;
        return NO_ERROR;
    }

    // The size counts the closing null on the way in but not on the way out: "MEDIA" needs 6 and
    // reports 5. Without a name, or with too little room, the call fails and leaves the size
    // alone.
    BOOL ComputerName(char* buffer, DWORD* size) override {
        if (!computer || computer->size() + 1 > *size) return FALSE;
        std::memcpy(buffer, computer->c_str(), computer->size() + 1);
        *size = static_cast<DWORD>(computer->size());
        return TRUE;
    }

  private:
    struct Enum {
        std::string name;
        size_t next;
        bool first;
        bool open = true;
    };
    std::vector<Enum> enums_;

    // Gives nullptr for a null, unknown or closed handle. The pointer holds only until the next
    // OpenEnum, which may move the vector.
    Enum* Get(HANDLE h) {
        size_t i = reinterpret_cast<size_t>(h);
        if (i == 0 || i > enums_.size() || !enums_[i - 1].open) return nullptr;
        return &enums_[i - 1];
    }
    // Takes the first record with that remote name, so the names of containers must be unique
    // within a script.
    const Rec* Find(const std::string& remote) const {
        for (const auto& [_, recs] : children)
            for (const Rec& r : recs)
                if (r.remote.value_or("(null)") == remote) return &r;
        return nullptr;
    }
    // A text without a value matches only a null pointer, and an empty one only an empty string.
    static bool SameText(const Text& t, const char* s) { return t ? s && *t == s : s == nullptr; }
    static bool SameRecord(const Rec& r, const NETRESOURCEA& n) {
        return r.scope == n.dwScope && r.type == n.dwType && r.display == n.dwDisplayType &&
               r.usage == n.dwUsage && SameText(r.local, n.lpLocalName) &&
               SameText(r.remote, n.lpRemoteName) && SameText(r.comment, n.lpComment) &&
               SameText(r.provider, n.lpProvider);
    }
    static size_t Len(const Text& t) { return t ? t->size() + 1 : 0; }
    // Moves end down by the text and its null and returns the new start. The caller has already
    // made sure that there is room.
    static char* Put(const Text& t, char*& end) {
        if (!t) return nullptr;
        end -= t->size() + 1;
        std::memcpy(end, t->c_str(), t->size() + 1);
        return end;
    }
};

// Providers, a workgroup, this computer MEDIA, MEDIA2, SERVER, a computer that
// is switched off and one with many shares.
void ScriptTheNetwork(ScriptedNetwork& net) {
    net.children[""] = {
        Container(RESOURCEDISPLAYTYPE_NETWORK, "Microsoft Windows Network"),
        Container(RESOURCEDISPLAYTYPE_NETWORK, "Web Client Network", "Web Client Network")};
    net.children["Microsoft Windows Network"] = {
        Container(RESOURCEDISPLAYTYPE_DOMAIN, "ARBEITSGRUPPE")};
    net.children["ARBEITSGRUPPE"] = {Container(RESOURCEDISPLAYTYPE_SERVER, "\\\\MEDIA"),
                                     Container(RESOURCEDISPLAYTYPE_SERVER, "\\\\MEDIA2",
                                               "Microsoft Windows Network", "Wohnzimmer"),
                                     Container(RESOURCEDISPLAYTYPE_SERVER, "\\\\SERVER"),
                                     Container(RESOURCEDISPLAYTYPE_SERVER, "\\\\AUS"),
                                     Container(RESOURCEDISPLAYTYPE_SERVER, "\\\\GROSS")};
    // This computer's shares come in two spellings, so that leaving them out has to ignore case.
    net.children["\\\\MEDIA"] = {Share("\\\\MEDIA\\Musik", RESOURCETYPE_DISK, "Eigene"),
                                 Share("\\\\media\\Drucker", RESOURCETYPE_PRINT, std::nullopt)};
    net.children["\\\\MEDIA2"] = {Share("\\\\MEDIA2\\Musik", RESOURCETYPE_DISK, "")};
    net.children["\\\\SERVER"] = {
        Share("\\\\SERVER\\Musik", RESOURCETYPE_DISK, "Sammlung"),
        Share("\\\\SERVER\\Laserdrucker", RESOURCETYPE_PRINT, "Flur"),
        Share("\\\\SERVER\\H\xF6rb\xFC"
              "cher",
              RESOURCETYPE_DISK, std::nullopt),
        Share("\\\\SERVER\\Lang", RESOURCETYPE_DISK, std::string(40000, 'k'))};
    // So many that one buffer is unlikely to take them all, which makes the walk read this
    // container repeatedly.
    for (int i = 1; i <= 300; ++i)
        net.children["\\\\GROSS"].push_back(
            Share("\\\\GROSS\\Teil" + std::to_string(i), RESOURCETYPE_DISK, "Ablage"));
    net.refuses = {"Web Client Network", "\\\\AUS"};
    net.moreDataFirst = {"\\\\SERVER"};
}

// The destructor puts back the platform's own network, not whatever was set before. Declare it
// after the network it installs, so that the pointer is withdrawn while the object still lives.
struct NetworkScope {
    explicit NetworkScope(platform::Network* n) { platform::SetNetworkForTests(n); }
    ~NetworkScope() { platform::SetNetworkForTests(nullptr); }
};

// Keeps the order and compares case exactly. A prefix should end in a backslash, or "\\MEDIA"
// would also catch the shares of \\MEDIA2.
std::vector<std::string> Shares(const std::vector<std::string>& v, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : v)
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

} // namespace

TEST(NetworkShares, WholeNetworkBreadthFirstWithEveryRecordPassedBackAsRead) {
    ScriptedNetwork net;
    ScriptTheNetwork(net);
    NetworkScope scope(&net);
    const auto shares = GetNetworkShares();
    EXPECT_TRUE(net.problems.empty()) << net.problems.front();
    EXPECT_EQ(net.openHandles, 0); // every opened enumeration closed, refused ones not
    // Each level is finished before the next begins: both providers, then the workgroup, then its
    // five computers. The two that refuse are tried as well and do not stop the walk.
    const std::vector<std::string> firstLevels = {"",
                                                  "Microsoft Windows Network",
                                                  "Web Client Network",
                                                  "ARBEITSGRUPPE",
                                                  "\\\\MEDIA",
                                                  "\\\\MEDIA2",
                                                  "\\\\SERVER",
                                                  "\\\\AUS",
                                                  "\\\\GROSS"};
    EXPECT_EQ(net.opened, firstLevels); // shares themselves are not opened
    // Two shares of \\MEDIA and one of \\MEDIA2, four of \\SERVER, 300 of \\GROSS. Own shares and
    // printers are still in this list.
    ASSERT_EQ(shares.size(), 3u + 4u + 300u);
    const std::vector<std::string> head(shares.begin(), shares.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"\\\\MEDIA\\Musik", "\\\\media\\Drucker",
                                              "\\\\MEDIA2\\Musik", "\\\\SERVER\\Musik",
                                              "\\\\SERVER\\Laserdrucker",
                                              "\\\\SERVER\\H\xF6rb\xFC"
                                              "cher",
                                              "\\\\SERVER\\Lang"}));
    EXPECT_EQ(shares.back(), "\\\\GROSS\\Teil300"); // more than fit one buffer, and past 254
}

TEST(NetworkShares, NoNetworkGivesNoShares) {
    ScriptedNetwork net; // nothing scripted: the open of the whole network fails
    NetworkScope scope(&net);
    EXPECT_TRUE(GetNetworkShares().empty());
    EXPECT_EQ(net.openHandles, 0);
    // Takes the place of the scripted network while scope is still alive; both destructors then
    // set the same null.
    NetworkScope real(nullptr); // Wine has no network provider at all
    EXPECT_TRUE(GetNetworkShares().empty());
}

TEST(SearchSourcesTest, OwnSharesLeftOutOthersOfferedAfterTheDrives) {
    ScriptedNetwork net;
    ScriptTheNetwork(net);
    NetworkScope scope(&net);
    const auto sources = SearchSources();
    const auto drives = GetLocalDrives();
    auto it = std::find(sources.begin(), sources.end(), "\\\\MEDIA2\\Musik");
    ASSERT_NE(it, sources.end());
    // A drive root such as "C:\" has three characters, and \\MEDIA2\Musik is the first share left
    // once the own ones are gone, so all before it must be drives.
    for (auto d = sources.begin(); d != it; ++d)
        EXPECT_EQ(d->size(), 3u) << *d; // drives first
    EXPECT_TRUE(Shares(sources, "\\\\MEDIA\\").empty());
    EXPECT_TRUE(Shares(sources, "\\\\media\\").empty());
    // Four because printer shares are offered too.
    EXPECT_EQ(Shares(sources, "\\\\SERVER\\").size(), 4u);
    EXPECT_EQ(*(it + 1), "\\\\SERVER\\Musik"); // the comment is not part of the candidate
    EXPECT_EQ(*(it + 2), "\\\\SERVER\\Laserdrucker");

    net.computer.reset(); // the name cannot be had: nothing counts as this computer's
    EXPECT_EQ(LocalComputerName(), "");
    // Only \\MEDIA\Musik matches here; \\media\Drucker is spelt otherwise and the helper heeds
    // case.
    EXPECT_EQ(Shares(SearchSources(), "\\\\MEDIA\\").size(), 1u);
}

// The computer's part must match in full, ignoring case even for 0xDC and 0xFC, and a share must
// follow it. An empty computer name owns nothing, not even a path whose computer part is empty;
// that is why no share is dropped when the name cannot be had.
TEST(SearchSourcesTest, OwnShareTest) {
    struct Case {
        const char* share;
        const char* computer;
        bool own;
    } cases[] = {
        {"\\\\MEDIA\\Musik", "MEDIA", true},
        {"\\\\media\\musik", "MEDIA", true}, // computer names ignore case
        {"\\\\MEDIA2\\Musik", "MEDIA", false},
        {"\\\\SERVER\\Musik", "MEDIA", false},
        {"\\\\M\xDCLLER\\Musik", "M\xFCller", true},
        {"\\\\MEDIA", "MEDIA", false},
        {"\\\\\\Musik", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOwnShare(c.share, c.computer), c.own) << c.share;
}

TEST(LocalDrives, RealDrivesAndTheRemovableOneLeftOut) {
    const auto drives = GetLocalDrives();
    std::vector<std::string> expected;
    // Bit 0 stands for A:, bit 1 for B: and so on, so the expected list comes out in the order of
    // the letters.
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i))
            expected.push_back(std::string(1, static_cast<char>('A' + i)) + ":\\");
    EXPECT_EQ(drives, expected);
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:\\"), drives.end());
    EXPECT_NE(std::find(drives.begin(), drives.end(), "Z:\\"), drives.end());
    // GetLocalDrives lists each drive there is; the removable ones are dropped only when the
    // search sources are made up.
    EXPECT_TRUE(IsDriveOffered("C:\\"));
    EXPECT_TRUE(IsDriveOffered("Z:\\"));
    // The test prefix has a floppy drive A: (scripts/prefix-setup.sh).
    ASSERT_EQ(GetDriveTypeA("A:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
    EXPECT_FALSE(IsDriveOffered("A:\\"));
    const auto sources = SearchSources();
    EXPECT_EQ(std::count(sources.begin(), sources.end(), "A:\\"), 0);
    EXPECT_EQ(std::count(sources.begin(), sources.end(), "C:\\"), 1);
    EXPECT_FALSE(LocalComputerName().empty());
}

// Adds drive letters for the process (they vanish at the end of the test).
class ManyDrives : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char c = 'D'; c <= 'X'; ++c) {
            // Letters already in use are skipped and only those really defined are remembered, so
            // TearDown removes no drive that was there before.
            if (GetLogicalDrives() & (1u << (c - 'A'))) continue;
            const std::string letter = std::string(1, c) + ":";
            if (DefineDosDeviceA(0, letter.c_str(), dir.Path().c_str())) added.push_back(letter);
        }
    }
    // Runs before the members are destroyed, so the letters are gone by the time the folder they
    // point to goes.
    void TearDown() override {
        for (const auto& l : added)
            DefineDosDeviceA(DDD_REMOVE_DEFINITION, l.c_str(), nullptr);
    }
    TempDir dir;
    std::vector<std::string> added;
};

TEST_F(ManyDrives, MoreThanSixteenDrivesAreAllListed) {
    const auto drives = GetLocalDrives();
    // Makes sure that enough letters could be added; with fewer drives the test would not prove
    // what its name says.
    ASSERT_GT(drives.size(), 16u);
    for (const auto& l : added)
        EXPECT_EQ(std::count(drives.begin(), drives.end(), l + "\\"), 1) << l;
    EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
}
