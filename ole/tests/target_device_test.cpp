// A caller's wide target device in its ANSI form: the names and the device
// mode moved behind each other, the mode's size by its wide size, and a
// record whose size, offsets, names or mode do not lie within it refused.
#include "ole/target_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, size_t at, WORD v) { std::memcpy(b.data() + at, &v, 2); }
void Put32(Bytes& b, size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); }
WORD Get16(const BYTE* b, size_t at) {
    WORD v;
    std::memcpy(&v, b + at, 2);
    return v;
}

// A wide record: names (empty: absent) and a device mode of the size and
// driver-extra count (size 0: none) whose device and form names are given.
Bytes Wide(const char* driver, const char* device, const char* port, WORD modeSize = 0, WORD extra = 0) {
    Bytes b(12, 0);
    const char* names[3] = {driver, device, port};
    for (int i = 0; i < 3; ++i) {
        if (!*names[i]) continue;
        Put16(b, 4 + 2 * i, static_cast<WORD>(b.size()));
        for (const char* c = names[i];; ++c) {
            b.push_back(static_cast<BYTE>(*c));
            b.push_back(0);
            if (!*c) break;
        }
    }
    if (modeSize) {
        const size_t at = b.size();
        Put16(b, 10, static_cast<WORD>(at));
        b.resize(at + modeSize + extra, 0);
        const char name[] = "PDF";
        for (size_t i = 0; i < 3; ++i) b[at + 2 * i] = static_cast<BYTE>(name[i]);
        Put16(b, at + 68, modeSize);
        Put16(b, at + 70, extra);
        Put16(b, at + 76, 2);  // dmOrientation: landscape
        if (modeSize > 102) b[at + 102] = 'A', b[at + 104] = '4';  // the form name
        for (WORD i = 0; i < extra; ++i) b[at + modeSize + i] = static_cast<BYTE>(0xA0 + i);
    }
    Put32(b, 0, static_cast<DWORD>(b.size()));
    return b;
}

std::string At(const DVTARGETDEVICE* d, WORD offset) {
    return offset ? reinterpret_cast<const char*>(d) + offset : "(none)";
}

TEST(TargetDevice, NamesAndModeMoveIntoTheAnsiForm) {
    struct Case {
        const char* what;
        Bytes wide;
        DWORD size;              // of the ANSI record
        WORD modeSize;           // its device mode's dmSize (0: none)
    };
    const Case cases[] = {
        {"only a port", Wide("", "", "LPT1:"), 12 + 6, 0},
        {"three names", Wide("winspool", "PDF", "FILE:"), 12 + 9 + 4 + 6, 0},
        {"a mode of 220 with 4 extra bytes", Wide("winspool", "PDF", "FILE:", 220, 4), 12 + 9 + 4 + 6 + 156 + 4, 156},
        {"a mode of the base size", Wide("", "PDF", "", 212), 12 + 4 + 148, 148},
        {"an old short mode", Wide("", "", "", 96), 12 + 148, 148},
    };
    for (const Case& c : cases) {
        DVTARGETDEVICE* a = nullptr;
        ASSERT_EQ(TargetDeviceBytesToAnsi(c.wide.data(), c.wide.size(), &a), S_OK) << c.what;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->tdSize, c.size) << c.what;
        const BYTE* b = reinterpret_cast<const BYTE*>(a);
        if (!c.modeSize) {
            EXPECT_EQ(a->tdExtDevmodeOffset, 0) << c.what;
        } else {
            const BYTE* mode = b + a->tdExtDevmodeOffset;
            EXPECT_EQ(Get16(mode, 36), c.modeSize) << c.what;
            EXPECT_STREQ(reinterpret_cast<const char*>(mode), "PDF") << c.what;
            EXPECT_EQ(Get16(mode, 44), 2) << c.what << ": the fields follow the name";
        }
        FreeTargetDevice(a);
    }
    // Where the names went, and the mode's form name and extra bytes.
    const Bytes wide = Wide("", "", "LPT1:");
    DVTARGETDEVICE* a = nullptr;
    ASSERT_EQ(TargetDeviceToAnsi(reinterpret_cast<const DVTARGETDEVICE*>(wide.data()), &a), S_OK);
    EXPECT_EQ(a->tdDriverNameOffset, 0);
    EXPECT_EQ(a->tdDeviceNameOffset, 0);
    EXPECT_EQ(At(a, a->tdPortNameOffset), "LPT1:");
    EXPECT_EQ(a->tdPortNameOffset, 12);
    FreeTargetDevice(a);
    const Bytes full = Wide("winspool", "PDF", "FILE:", 220, 4);
    ASSERT_EQ(TargetDeviceBytesToAnsi(full.data(), full.size(), &a), S_OK);
    EXPECT_EQ(At(a, a->tdDriverNameOffset), "winspool");
    EXPECT_EQ(At(a, a->tdDeviceNameOffset), "PDF");
    const BYTE* mode = reinterpret_cast<const BYTE*>(a) + a->tdExtDevmodeOffset;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mode + 70)), "A4");
    EXPECT_EQ(mode[156], 0xA0);
    EXPECT_EQ(mode[159], 0xA3);
    FreeTargetDevice(a);

    EXPECT_EQ(TargetDeviceToAnsi(nullptr, &a), S_OK);
    EXPECT_EQ(a, nullptr);
}

TEST(TargetDevice, ARecordThatDoesNotHoldWhatItClaimsIsRefused) {
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
        size_t cut;  // bytes left off the end of what is handed in
    };
    const Case cases[] = {
        {"shorter than its header", [](Bytes& b) { b.resize(8); }, 0},
        {"a size below the header", [](Bytes& b) { Put32(b, 0, 8); }, 0},
        {"a size beyond the block", [](Bytes&) {}, 1},
        {"a name offset inside the header", [](Bytes& b) { Put16(b, 8, 6); }, 0},
        {"a name offset beyond the record", [](Bytes& b) { Put16(b, 8, 0x7000); }, 0},
        {"a name without its zero", [](Bytes& b) { Put32(b, 0, static_cast<DWORD>(b.size() - 234)); }, 0},
        {"a mode offset beyond the record", [](Bytes& b) { Put16(b, 10, static_cast<WORD>(b.size() - 10)); }, 0},
        {"a mode larger than the record", [](Bytes& b) { Put16(b, b.size() - 224 + 68, 400); }, 0},
        {"a mode smaller than its own fields", [](Bytes& b) { Put16(b, b.size() - 224 + 68, 40); }, 0},
        {"extra bytes beyond the record", [](Bytes& b) { Put16(b, b.size() - 224 + 70, 9); }, 0},
    };
    for (const Case& c : cases) {
        Bytes b = Wide("", "", "LPT1:", 220, 4);
        ASSERT_EQ(b.size(), 12u + 12 + 224);
        c.damage(b);
        DVTARGETDEVICE* a = reinterpret_cast<DVTARGETDEVICE*>(&b);  // any value: it is cleared
        EXPECT_EQ(TargetDeviceBytesToAnsi(b.data(), b.size() - c.cut, &a), DV_E_DVTARGETDEVICE) << c.what;
        EXPECT_EQ(a, nullptr) << c.what;
    }
}

}  // namespace
