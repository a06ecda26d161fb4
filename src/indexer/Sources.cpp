#include "Sources.h"

#include "platform/Network.h"
#include "platform/CodePage.h"

#include <cstring>
#include <algorithm>
#include <optional>

namespace {

// A network record with texts of its own; an absent text stays absent.
struct NetRecord {
    DWORD dwScope = 0, dwType = 0, dwDisplayType = 0, dwUsage = 0;
    std::optional<std::string> lpLocalName, lpRemoteName, lpComment, lpProvider;
};

std::optional<std::string> CopyText(const char* s) {
    if (!s) return std::nullopt;
    return std::string(s);
}

char* TextOrNull(std::optional<std::string>& s) {
    return s ? s->data() : nullptr;
}

NetRecord CopyRecord(const NETRESOURCEA& r) {
    NetRecord c;
    c.dwScope = r.dwScope;
    c.dwType = r.dwType;
    c.dwDisplayType = r.dwDisplayType;
    c.dwUsage = r.dwUsage;
    c.lpLocalName = CopyText(r.lpLocalName);
    c.lpRemoteName = CopyText(r.lpRemoteName);
    c.lpComment = CopyText(r.lpComment);
    c.lpProvider = CopyText(r.lpProvider);
    return c;
}

// Reads one opened enumeration to its end, appending its records, then closes
// it. Reading goes on until the platform reports no more items.
void ReadEnumeration(platform::Network& net, HANDLE handle, std::vector<NetRecord>& records) {
    constexpr size_t kFirstBufferSize = 16 * 1024;
    constexpr size_t kLargestBuffer = 16 * 1024 * 1024;
    std::vector<unsigned char> buffer(kFirstBufferSize);
    for (;;) {
        DWORD count = 0xFFFFFFFF; // as many as fit
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD rc = net.EnumResource(handle, &count, buffer.data(), &size);
        // Whether the count is set when nothing fits is not documented.
        const DWORD room = static_cast<DWORD>(buffer.size() / sizeof(NETRESOURCEA));
        if (count > room) count = 0;
        if (rc == ERROR_MORE_DATA && count == 0) {
            // Not even one record fitted; size says how much the next one needs.
            if (buffer.size() >= kLargestBuffer) break;
            buffer.resize(std::min(kLargestBuffer, std::max<size_t>(size, buffer.size() * 2)));
            continue;
        }
        if (rc != NO_ERROR && rc != ERROR_MORE_DATA) break; // ERROR_NO_MORE_ITEMS or a failure
        if (count == 0) break;                              // a provider that makes no progress
        const auto* read = reinterpret_cast<const NETRESOURCEA*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            records.push_back(CopyRecord(read[i]));
    }
    net.CloseEnum(handle);
}

NETRESOURCEA PassBack(NetRecord& rec) {
    NETRESOURCEA r{};
    r.dwScope = rec.dwScope;
    r.dwType = rec.dwType;
    r.dwDisplayType = rec.dwDisplayType;
    r.dwUsage = rec.dwUsage;
    r.lpLocalName = TextOrNull(rec.lpLocalName);
    r.lpRemoteName = TextOrNull(rec.lpRemoteName);
    r.lpComment = TextOrNull(rec.lpComment);
    r.lpProvider = TextOrNull(rec.lpProvider);
    return r;
}

} // namespace

std::vector<std::string> GetLocalDrives() {
    std::vector<char> buf(64);
    DWORD n = 0;
    for (;;) {
        n = GetLogicalDriveStringsA(static_cast<DWORD>(buf.size()), buf.data());
        if (n == 0) return {};
        if (n < buf.size()) break;
        buf.resize(n + 1); // too small: n is the size needed
    }
    std::vector<std::string> roots;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (buf[i] != '\0') continue;
        if (i > start) roots.emplace_back(buf.data() + start, i - start);
        start = i + 1;
    }
    return roots;
}

bool IsDriveOffered(const std::string& root) {
    return GetDriveTypeA(root.c_str()) != DRIVE_REMOVABLE;
}

std::vector<std::string> GetNetworkShares() {
    platform::Network& net = platform::Net();
    // One growing list read from its start: the network level by level.
    std::vector<NetRecord> records;
    HANDLE handle = nullptr;
    if (net.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, nullptr, &handle) == NO_ERROR)
        ReadEnumeration(net, handle, records);
    for (size_t pos = 0; pos < records.size(); ++pos) {
        if (!(records[pos].dwUsage & RESOURCEUSAGE_CONTAINER)) continue;
        NetRecord rec = records[pos]; // the list grows while this one is open
        NETRESOURCEA r = PassBack(rec);
        handle = nullptr;
        if (net.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &r, &handle) == NO_ERROR)
            ReadEnumeration(net, handle, records);
    }
    std::vector<std::string> shares;
    for (const NetRecord& r : records)
        if (r.dwDisplayType == RESOURCEDISPLAYTYPE_SHARE && r.lpRemoteName)
            shares.push_back(*r.lpRemoteName);
    return shares;
}

std::string LocalComputerName() {
    constexpr DWORD kNameBuffer = 256;
    char buf[kNameBuffer] = {};
    DWORD size = kNameBuffer - 1;
    if (!platform::Net().ComputerName(buf, &size)) return {};
    return std::string(buf, strnlen(buf, kNameBuffer));
}

bool IsOwnShare(const std::string& share, const std::string& computer) {
    if (computer.empty()) return false;
    const std::string prefix = "\\\\" + computer + "\\";
    return platform::CaseTable().StartsWith(share, prefix);
}

std::vector<std::string> SearchSources() {
    std::vector<std::string> sources;
    for (const std::string& root : GetLocalDrives())
        if (IsDriveOffered(root)) sources.push_back(root);
    const std::string computer = LocalComputerName();
    for (const std::string& share : GetNetworkShares())
        if (!IsOwnShare(share, computer)) sources.push_back(share);
    return sources;
}
