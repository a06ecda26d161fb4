/*
 * Keeps texts sorted by the user's locale without regard to case, one find per path. Flush turns
 * the waiting texts into finds, sorts and thins them, then merges them into the rows, which so
 * stay sorted and unique from one flush to the next. Sort and merge share ListOrder, which the
 * removal of repeated neighbours relies on.
 */
#include "Finds.h"

#include <algorithm>
#include <iterator>

namespace {

std::string SortKey(const std::string& text) {
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    if (text.empty()) return {};
    char buf[1024];
    const int len = static_cast<int>(text.size());
    // The stack buffer serves keys of up to 1024 bytes in one call. A longer key is measured first
    // and then fetched; if measuring fails, the text itself becomes the key.
    int n = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), len, buf, sizeof buf);
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    n = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), len, nullptr, 0);
    if (n <= 0) return text;
    std::string key(static_cast<size_t>(n), '\0');
    n = LCMapStringA(LOCALE_USER_DEFAULT, kFlags, text.data(), len, key.data(), n);
    key.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return key;
}

// Compares the texts upper-cased, without making copies.
int CompareUpper(const std::string& a, const std::string& b, const platform::CaseTable& cases) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that a byte such as 0xE4 counts as 228 and sorts after the
        // ASCII letters.
        const auto ca = static_cast<unsigned char>(cases.Upper(a[i]));
        const auto cb = static_cast<unsigned char>(cases.Upper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void KeepFirstOfEachPath(std::vector<Find>& v, const platform::CaseTable& cases) {
    // std::unique keeps the first of each run, which ListOrder makes the one of lowest rank. The
    // texts are compared as well, since different texts can share a sort key.
    v.erase(std::unique(v.begin(), v.end(),
                        [&](const Find& a, const Find& b) {
                            return a.key == b.key && CompareUpper(a.text, b.text, cases) == 0;
                        }),
            v.end());
}

} // namespace

Find MakeFind(std::string text, int rank) {
    Find f;
    // The key must be made before the text is moved away.
    f.key = SortKey(text);
    f.text = std::move(text);
    f.rank = rank;
    return f;
}

bool ListOrder::operator()(const Find& a, const Find& b) const {
    if (int c = a.key.compare(b.key)) return c < 0;
    if (int c = CompareUpper(a.text, b.text, cases_)) return c < 0;
    if (a.rank != b.rank) return a.rank < b.rank;
    // With equal ranks the bytes decide: "A.mp3" comes before "a.mp3" and is the one kept.
    return a.text < b.text;
}

void SortUnique(std::vector<Find>& finds, const platform::CaseTable& cases) {
    std::sort(finds.begin(), finds.end(), ListOrder(cases));
    KeepFirstOfEachPath(finds, cases);
}

std::vector<Find> MergeUnique(std::vector<Find> a, std::vector<Find> b,
                              const platform::CaseTable& cases) {
    std::vector<Find> out;
    out.reserve(a.size() + b.size());
    // Needs both inputs in ListOrder; a path found in both then ends up as neighbours in the
    // result.
    std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
               std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
               std::back_inserter(out), ListOrder(cases));
    KeepFirstOfEachPath(out, cases);
    return out;
}

void FindList::Flush() {
    if (pending_.empty()) return;
    std::vector<Find> fresh;
    fresh.reserve(pending_.size());
    for (std::string& t : pending_)
        fresh.push_back(MakeFind(std::move(t)));
    pending_.clear();
    SortUnique(fresh, cases_);
    // Only the new finds were sorted; the old rows are merged in one pass. The rows are replaced
    // here, so references to single finds from Rows() do not outlast a flush.
    rows_ =
        rows_.empty() ? std::move(fresh) : MergeUnique(std::move(rows_), std::move(fresh), cases_);
}

void FindList::Clear() {
    pending_.clear();
    rows_.clear();
}
