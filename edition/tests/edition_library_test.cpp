// The edition library loaded as the edition: its resources come first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

namespace {
// The entries of a file-name map: NUL-ended texts up to an empty one.
std::vector<std::string> MapEntries(const BYTE* data, DWORD size) {
    std::vector<std::string> entries;
    DWORD at = 0;
    while (at < size) {
        const char* text = reinterpret_cast<const char*>(data + at);
        // The search is bounded by the bytes left, so n equals size - at when no NUL follows; such
        // a tail is dropped, as is all after an empty text.
        size_t n = strnlen(text, size - at);
        if (n == 0 || n == size - at) break;
        entries.emplace_back(text, n);
        // The extra 1 steps over the NUL: after the 26 characters of "BASIC.PXS=Basic Shapes.pxs"
        // the next text starts at 27.
        at += static_cast<DWORD>(n) + 1;
    }
    return entries;
}

const BYTE* Resource(HMODULE m, WORD id, LPCSTR type, DWORD* size) {
    HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(id), type);
    if (!r) return nullptr;
    *size = SizeofResource(m, r);
    return static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
}

DWORD Dword(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

class Edition : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppControlBlock();
        edition_ = LoadLibraryA(PLEXA_EDITION_LIBRARY);
        ASSERT_NE(edition_, 0u);
        // Read after InitAppControlBlock, so TearDown puts back the initialised handle and no
        // later test sees a freed library.
        saved_ = rsvd_appcb.EditionLibrary;
    }
    void TearDown() override {
        rsvd_appcb.EditionLibrary = saved_;
        FreeLibrary(edition_);
    }
    HMODULE edition_ = 0, saved_ = 0;
};

TEST_F(Edition, ItsStringsAndFileMapComeBeforeTheExecutables) {
    // The second pass, with handle 0, shows what the lookups give without an edition.
    for (HMODULE e : {edition_, HMODULE{0}}) {
        rsvd_appcb.EditionLibrary = e;
        char text[64];
        LoadResString(0, 5001, text, sizeof text);
        EXPECT_STREQ(text, e ? "PLEXA Technical" : "PLEXA");
        // The same answer in both passes shows that a string is looked up one by one, falling back
        // when the edition lacks it.
        LoadResString(0, 5177, text, sizeof text);  // the edition has none
        EXPECT_STREQ(text, "System");
        LoadResString(0, 8329, text, sizeof text);
        EXPECT_STREQ(text, e ? "stencils\\techncal;stencils\\standard;template" : "");
        DWORD size = 0;
        const BYTE* map = LockResData(FindResData(0, 930, &size));
        ASSERT_NE(map, nullptr);
        // The edition's map is present but has no entries, and it still hides the other one.
        EXPECT_EQ(MapEntries(map, size), e ? std::vector<std::string>{} : std::vector<std::string>{"BASIC.PXS=Basic Shapes.pxs"});
    }
}

TEST_F(Edition, ItHoldsItsAboutBoxPictureIconAndVersion) {
    DWORD size = 0;
    EXPECT_NE(Resource(edition_, 3001, MAKEINTRESOURCEA(1000), &size), nullptr);
    const BYTE* bitmap = Resource(edition_, 2000, RT_BITMAP, &size);
    ASSERT_NE(bitmap, nullptr);
    // A bitmap resource starts at its info header: width at 4, height at 8, bits per pixel at 14.
    EXPECT_EQ(Dword(bitmap + 4), 547u);
    EXPECT_EQ(Dword(bitmap + 8), 329u);
    EXPECT_EQ(bitmap[14], 4);  // 16 colours
    const BYTE* group = Resource(edition_, 1, RT_GROUP_ICON, &size);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group[4], 3);  // three images
    const BYTE* version = Resource(edition_, 1, MAKEINTRESOURCEA(16), &size);
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(size, 92u);
    // The fixed block follows 6 bytes of header and a 32-byte UTF-16 key, padded from 38 to 40;
    // its 52 bytes make 92.
    EXPECT_EQ(Dword(version + 40), 0xFEEF04BDu);
    EXPECT_EQ(Dword(version + 48), 0x00040001u);  // file version 4.1
}
}  // namespace
