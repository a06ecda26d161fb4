// The pictures in the program's resources: the icon sizes, and the picture of
// the buttons that open a picker.
#include "TestSupport.h"

#include "platform/Dialog.h"
#include "res/resource.h"

#include <cstring>

using namespace kwtest;

namespace {

#pragma pack(push, 2)
// Packed to two bytes, an entry is 14 bytes long, as it lies in the resource. With the usual
// alignment it would grow to 16, and entries[1] would be read two bytes too late.
struct GroupEntry { // an entry of an RT_GROUP_ICON resource
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The pointer leads into the loaded module, so nobody frees it. A missing resource gives nullptr
// and leaves *size as it was.
const void* Resource(LPCSTR type, int id, DWORD* size = nullptr) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!r) return nullptr;
    if (size) *size = SizeofResource(module, r);
    return LockResource(LoadResource(module, r));
}

} // namespace

TEST(Pictures, IconsHoldAnImageForEverySize) {
    struct Case {
        int id;
        std::vector<int> sizes;
    } cases[] = {
        {IDI_KLINGWERK, {16, 20, 24, 32, 48, 256}},
        {IDI_SYNCHRONIZER, {16, 20, 24, 32, 48, 256}},
        {IDI_ORDNER, {16, 20, 24, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto* group = static_cast<const WORD*>(Resource(RT_GROUP_ICON, c.id));
        ASSERT_NE(group, nullptr);
        // Three WORDs stand before the entries, the third being their count; hence group[2] here
        // and group + 3 below.
        const WORD count = group[2];
        const auto* entries = reinterpret_cast<const GroupEntry*>(group + 3);
        std::vector<int> sizes;
        for (WORD i = 0; i < count; ++i) {
            // The width is a single byte, which cannot hold 256; the format writes 0 for it.
            const int side = entries[i].width == 0 ? 256 : entries[i].width;
            sizes.push_back(side);
            EXPECT_EQ(entries[i].bitCount, 32) << side << ": with an alpha channel";
            DWORD bytes = 0;
            const auto* image =
                static_cast<const unsigned char*>(Resource(RT_ICON, entries[i].id, &bytes));
            ASSERT_NE(image, nullptr);
            // The big one is compressed, as PNG.
            const bool png = bytes > 8 && std::memcmp(image, "\x89PNG", 4) == 0;
            // Checked both ways: a small image stored as PNG fails just like a 256 that is not.
            EXPECT_EQ(png, side == 256) << side;
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(Pictures, ThePickerPictureGrowsWithTheResolutionAndIsClearAroundTheFolder) {
    // The largest stocked size that does not exceed the scaled one: 168 dpi asks for 16 * 168 / 96
    // = 28 and gets 24, and 288 dpi asks for 48 but stops at 32.
    const int table[][2] = {{96, 16},  {110, 16}, {120, 20}, {144, 24},
                            {168, 24}, {192, 32}, {288, 32}};
    for (const auto& t : table)
        EXPECT_EQ(platform::PictureSize(t[0]), t[1]) << t[0] << " dpi";
    // Where the old picture was grey, the new one lets the button show through.
    for (int side : {16, 20, 24, 32}) {
        platform::IconHandle icon(static_cast<HICON>(LoadImageA(
            GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_ORDNER), IMAGE_ICON, side, side, 0)));
        ASSERT_TRUE(icon.valid());
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.get(), &info));
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = side;
        // A negative height asks for the rows from the top down, so dots.front() is the upper left
        // corner.
        bi.bmiHeader.biHeight = -side;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> dots(static_cast<size_t>(side) * side);
        HDC dc = GetDC(nullptr);
        GetDIBits(dc, info.hbmColor, 0, side, dots.data(), &bi, DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        // GetIconInfo hands out copies of both bitmaps, which the caller must delete.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        // The top byte of a dot is its alpha: 0 is clear, 255 solid.
        EXPECT_EQ(dots.front() >> 24, 0u) << side << ": the corner is clear";
        EXPECT_EQ(dots[static_cast<size_t>(side) * (side / 2) + side / 2] >> 24, 255u)
            << side << ": the folder is solid";
    }
}
