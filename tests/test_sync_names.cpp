// Names on their way into the mirror, on real folders through the real
// window: a copy reaches its name only whole, twins in letter case, names
// outside the code page, and names Windows does not take.
#include "SyncSupport.h"

#include "platform/Files.h"
#include "platform/MessageBoxes.h"
#include "platform/FileOperation.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cwchar>

using namespace kwtest;
using V = std::vector<std::string>;

namespace {

// A list of the shell call holds names that each end in a null, with one more null at its end. The
// string constructor stops at the first null, so only the first name comes back, and a null list
// gives an empty string.
std::string FirstName(const char* list) {
    return list ? std::string(list) : std::string();
}

// Asks through the wide call, since a name outside the code page would not survive an 8-bit one.
// It is true for folders as well as files.
bool WideExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

class SyncNames : public SyncTest {};

TEST_F(SyncNames, CopiesReachTheirNameOnlyWholeAndACrashLeavesNothingBehind) {
    WriteFile(ref / "neu.mp3", "neu, ganz");
    WriteFile(ref / "Pop\\frisch.mp3", "frisch");
    WriteFile(ref / "alt.mp3", "alt, neu");
    // The user's own file of a temporary's name is mirrored, never used.
    WriteFile(ref / "alt.mp3.klingwerk-neu", "meins");
    WriteFile(dest / "alt.mp3", "alt");
    // The differing time is what makes alt.mp3 due for an update, the 1 in the third counter
    // below.
    SetWriteTime(dest / "alt.mp3", Plus(WriteTime(ref / "alt.mp3"), -3600));
    WriteFile(dest / "alt.mp3.klingwerk-neu", "meins");
    // With equal times the user's file counts as current, so no copy of it may show up in the list
    // of copies.
    SetWriteTime(dest / "alt.mp3.klingwerk-neu", WriteTime(ref / "alt.mp3.klingwerk-neu"));
    // What a crash part-way through the copy of neu.mp3 leaves: cut off, with
    // the time of the crash, here within two seconds of the reference's.
    WriteFile(dest / "neu.mp3.klingwerk-neu", "neu");
    SetWriteTime(dest / "neu.mp3.klingwerk-neu", WriteTime(ref / "neu.mp3"));

    struct Seen {
        std::string to;
        bool finalThere;
    };
    std::vector<Seen> seen;
    platform::SetFileOperationWatcher([&](const SHFILEOPSTRUCTA& op) {
        if (op.wFunc != FO_COPY) return;
        const std::string to = FirstName(op.pTo);
        // Cuts at the first marker, so alt.mp3.klingwerk-neu.klingwerk-neu also gives alt.mp3.
        // Without a marker find returns npos and the name stays whole.
        const std::string final = to.substr(0, to.find(".klingwerk-neu"));
        seen.push_back({to, GetFileAttributesA(final.c_str()) != INVALID_FILE_ATTRIBUTES});
    });
    Run(ref.Path(), dest.Path());
    platform::SetFileOperationWatcher(nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    // Two new files and one update. The leftover of the crash is gone afterwards, yet does not
    // count as a deletion.
    EXPECT_EQ(Counters(), (V{"2", "0", "1", "0"}));
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        // The plain temporary name of alt.mp3 belongs to the user's file here, so the copy has to
        // take the suffix twice.
        const bool update = s.to == dest / "alt.mp3.klingwerk-neu.klingwerk-neu";
        EXPECT_TRUE(update || s.to == dest / "neu.mp3.klingwerk-neu" ||
                    s.to == dest / "Pop\\frisch.mp3.klingwerk-neu")
            << s.to;
        // For the update the old alt.mp3 must still be there while its replacement is copied.
        EXPECT_EQ(s.finalThere, update) << s.to << ": a new file has no name while it is copied";
    }
    EXPECT_EQ(Tree(dest.Path()),
              (V{"alt.mp3", "alt.mp3.klingwerk-neu", "neu.mp3", "Pop\\", "Pop\\frisch.mp3"}));
    EXPECT_EQ(ReadFile(dest / "neu.mp3"), "neu, ganz");
    EXPECT_EQ(ReadFile(dest / "alt.mp3"), "alt, neu");
    EXPECT_EQ(ReadFile(dest / "alt.mp3.klingwerk-neu"), "meins");
    Start();
    EXPECT_EQ(Counters(), (V{"0", "0", "0", "0"}));
    EXPECT_TRUE(Idle());
}

TEST_F(SyncNames, OfCaseTwinsTheFirstListedIsMirroredTheOtherNamedAndTheNextRunIsIdle) {
    // As a Linux share has them: made from the Unix side.
    ASSERT_TRUE(MakeUnixFile(ref.Path(), "Lied.mp3", "gross"));
    ASSERT_TRUE(MakeUnixFile(ref.Path(), "lied.mp3", "klein"));
    ASSERT_TRUE(MakeUnixFile(ref.Path(), "Pop/a.mp3", "a"));
    ASSERT_TRUE(MakeUnixFile(ref.Path(), "POP/b.mp3", "b"));
    V first;
    // Four files make two pairs, and one of each pair is copied: 2 in the first run, 0 in the
    // second. The twins left out are named in both runs.
    for (const V& counters : {V{"2", "0", "0", "0"}, V{"0", "0", "0", "0"}}) {
        boxes.calls.clear();
        Run(ref.Path(), dest.Path());
        EXPECT_EQ(Counters(), counters);
        const V named = Named(boxes.calls);
        ASSERT_EQ(named.size(), 2u) << (boxes.calls.empty() ? "" : boxes.calls[0].text);
        // The order of the listing is not fixed, so either twin may win. The test reads the loser
        // from the message and expects the content of the other: if Lied.mp3 is named, the target
        // holds "klein".
        const bool upperNamed = named[0] == ref / "Lied.mp3" || named[1] == ref / "Lied.mp3";
        EXPECT_TRUE(upperNamed || named[0] == ref / "lied.mp3" || named[1] == ref / "lied.mp3");
        EXPECT_EQ(ReadFile(dest / "lied.mp3"), upperNamed ? "klein" : "gross");
        const bool popNamed = std::count(named.begin(), named.end(), ref / "Pop\\") == 1;
        EXPECT_TRUE(popNamed || std::count(named.begin(), named.end(), ref / "POP\\") == 1);
        const V tree = Tree(dest.Path());
        ASSERT_EQ(tree.size(), 3u);
        EXPECT_EQ(tree[2].substr(4), popNamed ? "b.mp3" : "a.mp3") << "the winner's folder only";
        if (first.empty()) first = named;
        EXPECT_EQ(named, first) << "every run mirrors the same twin";
        EXPECT_TRUE(Idle());
    }
    RemoveUnixTree(ref.Path()); // Wine cannot tell the twins apart
}

TEST_F(SyncNames, NamesOutsideTheCodePageKeepThemAndTheNextRunIsIdle) {
    const std::wstring greek = L"\x0395\x03BB\x03BB\x03AC\x03B4\x03B1";
    const std::vector<std::wstring> names{L"\x03A9\x03BC\x03AD\x03B3\x03B1.mp3",       // Omega
                                          L"\x041F\x0440\x0438\x0432\x0435\x0442.mp3", // Privet
                                          L"\x6771\x4EAC.mp3",                         // Tokyo
                                          greek + L"\\Lied.mp3", greek + L"\\\x6771\x4EAC.mp3"};
    ASSERT_TRUE(MakeWideFolder(ref.Path(), greek.c_str()));
    for (const std::wstring& n : names)
        ASSERT_TRUE(MakeWideFile(ref.Path(), n.c_str(), "x"));
    WriteFile(ref / "gut.mp3", "gut");
    std::vector<std::wstring> wideTo;
    // This watcher collects the wide copies only. gut.mp3 fits the code page and must not appear
    // here, which gives 5 entries for 6 copied files.
    platform::SetFileOperationWatcherW([&](const SHFILEOPSTRUCTW& op) {
        if (op.wFunc == FO_COPY) wideTo.push_back(op.pTo);
    });
    Run(ref.Path(), dest.Path());
    platform::SetFileOperationWatcherW(nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Counters(), (V{"6", "0", "0", "0"}));
    const std::wstring target = platform::Wide(dest.Path()) + L"\\";
    for (const std::wstring& n : names) {
        EXPECT_TRUE(WideExists(target + n)) << platform::ExactNarrow(n).value_or("(wide name)");
        // The temporary name has to keep the wide characters too, and each file is copied exactly
        // once.
        EXPECT_EQ(std::count(wideTo.begin(), wideTo.end(), target + n + L".klingwerk-neu"), 1);
    }
    EXPECT_EQ(wideTo.size(), names.size()) << "every other name goes the 8-bit way";
    const V tree = Tree(dest.Path());
    // Six files and the Greek folder.
    EXPECT_EQ(tree.size(), 7u);
    for (const std::string& e : tree)
        EXPECT_EQ(e.find('~'), std::string::npos) << e << ": a short name instead of the real one";
    Start();
    EXPECT_EQ(Counters(), (V{"0", "0", "0", "0"}));
    EXPECT_EQ(Tree(dest.Path()), tree);
    EXPECT_TRUE(Idle());
}

// Device names are refused in either letter case and with an extension, judged by the part before
// the first dot without its trailing spaces, as "AUX .mp3" shows. CONSOLE and COM0 only resemble
// them. A dot or space at the end is refused because Windows drops it, so the file would get
// another name.
TEST(SyncNameRules, NamesWindowsTakesAsTheyStand) {
    // A \x escape swallows all hex digits that follow it, so in a new case the next character must
    // not be one; the z after \x0001 ends it.
    const struct {
        const wchar_t* name;
        bool taken;
    } cases[] = {
        {L"Lied.mp3", true},  {L"\x03A9.mp3", true}, {L"CONSOLE.mp3", true}, {L"COM0.mp3", true},
        {L"a~1.mp3", true},   {L"CON", false},       {L"con.mp3", false},    {L"Aux.x.mp3", false},
        {L"NUL", false},      {L"PRN.txt", false},   {L"COM1.mp3", false},   {L"lpt9", false},
        {L"AUX .mp3", false}, {L"Akt:3.mp3", false}, {L"a?b", false},        {L"a*b", false},
        {L"a\"b", false},     {L"a<b>", false},      {L"a|b", false},        {L"a/b", false},
        {L"Ende.", false},    {L"Ende ", false},     {L"a\x0001z", false},   {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::NameTakenAsItStands(c.name), c.taken)
            << platform::ExactNarrow(c.name).value_or("(wide)");
}
