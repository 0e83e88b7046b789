/*
 * Checks the property set's byte layout, its editing of values and its handling of damaged input.
 * Values are built as raw bytes, put into a set and written to a memory stream, whose bytes are
 * then compared or read into a second set. The expected sizes follow from one layout: a 28-byte
 * header, 20 bytes per section entry, then a section of 8 bytes, 8 per property and the values
 * padded to 4. Damaged sets come from data files.
 */
#include "core/docinfo/property_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/pictures.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

using Bytes = std::vector<BYTE>;
// Same identifier as FMTID_SummaryInformation in summary_info.h.
const GUID kFmt = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};

// The length counts the terminator and the value is not padded: "ab" gives type 30, length 3 and
// 11 bytes in total. Padding is left to the set.
Bytes TextValue(const std::string& s) {
    Bytes v(8 + s.size() + 1, 0);
    DWORD type = 30, length = static_cast<DWORD>(s.size() + 1);
    std::memcpy(v.data(), &type, 4);
    std::memcpy(v.data() + 4, &length, 4);
    std::memcpy(v.data() + 8, s.c_str(), s.size() + 1);
    return v;
}

std::string TextOf(const BYTE* value) {
    // A marker text keeps a missing property distinct from an empty one in the comparisons.
    if (!value) return "<none>";
    return reinterpret_cast<const char*>(value + 8);
}

DWORD Rd32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

IStream* NewStream(const Bytes& bytes = {}) {
    // At least one byte is requested, because a movable block of size 0 has no memory to lock.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(h, TRUE, &s), S_OK);
    // The memory block may be larger than requested, so the stream is cut to the exact length,
    // which is 0 for an empty one.
    ULARGE_INTEGER size{};
    size.QuadPart = bytes.size();
    s->SetSize(size);
    return s;
}

Bytes StreamBytes(IStream* s) {
    STATSTG stat{};
    // The length comes from the stream, since the block behind it may be larger. The handle still
    // belongs to the stream and must not be freed here.
    s->Stat(&stat, STATFLAG_NONAME);
    HGLOBAL h = 0;
    GetHGlobalFromStream(s, &h);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    Bytes out(p, p + stat.cbSize.QuadPart);
    GlobalUnlock(h);
    return out;
}

Bytes ReadFixture(const char* name) {
    std::ifstream f(std::string(PLEXA_TEST_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

TEST(PropertySet, TenCharacterTextGivesTheGoldenSection) {
    CPropertySet set;
    ASSERT_EQ(set.InitNewPropertySet(), S_OK);
    ASSERT_EQ(set.SetPropertyValue(kFmt, 2, TextValue("0123456789").data()), S_OK);
    IStream* s = NewStream();
    ASSERT_EQ(set.WritePropertySet(s), S_OK);
    Bytes b = StreamBytes(s);
    s->Release();
    // Header, one section entry at 48, then 8 + 8 + 8 + 12 bytes.
    const BYTE head[] = {0xFE, 0xFF, 0, 0, 4, 0, 2, 0};
    // The section's 36 bytes are 8 for size and count, 8 for the id and offset, 8 for type and
    // length, and 11 text bytes padded to 12.
    ASSERT_EQ(b.size(), 28u + 20u + 36u);
    EXPECT_EQ(0, std::memcmp(b.data(), head, sizeof head));
    EXPECT_EQ(Rd32(b.data() + 24), 1u);
    EXPECT_EQ(0, std::memcmp(b.data() + 28, &kFmt, 16));
    EXPECT_EQ(Rd32(b.data() + 44), 48u);
    // The value offset, 16, counts from the start of the section, not of the stream.
    const BYTE section[] = {36, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0, 30, 0, 0, 0, 11, 0, 0, 0,
                            '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0};
    EXPECT_EQ(0, std::memcmp(b.data() + 48, section, sizeof section));
}

TEST(PropertySet, LongerTextMovesLaterValuesAndReadsBack) {
    CPropertySet set;
    set.InitNewPropertySet();
    set.SetPropertyValue(kFmt, 2, TextValue("ab").data());
    set.SetPropertyValue(kFmt, 3, TextValue("subject").data());
    set.SetPropertyValue(kFmt, 4, TextValue("me").data());
    // Growing the first value shifts the two behind it, so their offsets must be updated for the
    // reads below to find them.
    ASSERT_EQ(set.SetPropertyValue(kFmt, 2, TextValue("a much longer title").data()), S_OK);
    EXPECT_EQ(TextOf(set.GetPropertyValue(kFmt, 2)), "a much longer title");
    EXPECT_EQ(TextOf(set.GetPropertyValue(kFmt, 3)), "subject");
    EXPECT_EQ(TextOf(set.GetPropertyValue(kFmt, 4)), "me");
    EXPECT_EQ(set.GetPropertyValue(kFmt, 5), nullptr);

    IStream* s = NewStream();
    ASSERT_EQ(set.WritePropertySet(s), S_OK);
    // Writing leaves the position behind the data, so the stream is rewound for the reader to
    // start at the header.
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    CPropertySet back;
    ASSERT_EQ(back.ReadPropertySet(s), S_OK);
    s->Release();
    EXPECT_EQ(TextOf(back.GetPropertyValue(kFmt, 2)), "a much longer title");
    EXPECT_EQ(TextOf(back.GetPropertyValue(kFmt, 3)), "subject");
    EXPECT_EQ(TextOf(back.GetPropertyValue(kFmt, 4)), "me");
    // A value of type 3 is refused, even though its bytes are complete.
    EXPECT_EQ(back.SetPropertyValue(kFmt, 9, Bytes{3, 0, 0, 0, 1, 0, 0, 0}.data()), E_NOTIMPL);
}

TEST(PropertySet, ShortenedTextLeavesNoTailInTheStream) {
    CPropertySet set;
    set.InitNewPropertySet();
    set.SetPropertyValue(kFmt, 2, TextValue(std::string(300, 'x')).data());
    IStream* s = NewStream();
    set.WritePropertySet(s);
    size_t longSize = StreamBytes(s).size();
    set.SetPropertyValue(kFmt, 2, TextValue("short").data());
    // The same stream is written again without a seek, so WritePropertySet itself must start at
    // the beginning and cut off the longer old content.
    ASSERT_EQ(set.WritePropertySet(s), S_OK);
    Bytes b = StreamBytes(s);
    s->Release();
    EXPECT_LT(b.size(), longSize);
    // "short" takes 6 bytes with its terminator, padded to 8, for a total of 80.
    EXPECT_EQ(b.size(), 28u + 20u + 8u + 8u + 8u + 8u);
    EXPECT_EQ(std::string(b.begin(), b.end()).find('x'), std::string::npos);
}

TEST(PropertySet, RemovedPropertyGoesWithItsEntry) {
    CPropertySet set;
    set.InitNewPropertySet();
    // Id 17 is added first, so removing it also has to move the title's value and correct its
    // offset.
    set.SetPropertyValue(kFmt, 17, TextValue("thumb").data());
    set.SetPropertyValue(kFmt, 2, TextValue("title").data());
    ASSERT_EQ(set.RemoveProperty(kFmt, 17), S_OK);
    EXPECT_EQ(set.GetPropertyValue(kFmt, 17), nullptr);
    EXPECT_EQ(TextOf(set.GetPropertyValue(kFmt, 2)), "title");
    // What remains is the 8-byte section head, one 8-byte entry, and the title: 8 + 6 bytes,
    // padded to 16.
    EXPECT_EQ(Rd32(set.SectionBytes(0)), 8u + 8u + 16u);
}

// Sets whose sections or properties do not fit where they lie read as empty.
TEST(PropertySet, DamagedSetsReadAsEmpty) {
    for (const char* name : {"set_section_offset.bin", "set_section_size.bin", "set_property_offset.bin",
                             "set_value_length.bin", "set_section_count.bin", "set_property_count.bin"}) {
        SCOPED_TRACE(name);
        Bytes bytes = ReadFixture(name);
        // An absent fixture would read as an empty set too and pass the checks below without
        // testing anything.
        ASSERT_FALSE(bytes.empty());
        IStream* s = NewStream(bytes);
        CPropertySet set;
        // Damage is not reported as an error: the caller gets S_OK and a set without sections.
        EXPECT_EQ(set.ReadPropertySet(s), S_OK);
        s->Release();
        EXPECT_EQ(set.SectionCount(), 0u);
        EXPECT_EQ(set.GetPropertyValue(GUID{0x03020100, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}}, 2), nullptr);
    }
    CPropertySet set;
    // Three bytes are too few for the 28-byte header, which also counts as an empty set.
    IStream* s = NewStream({0xFE, 0xFF, 0});
    EXPECT_EQ(set.ReadPropertySet(s), S_OK);
    EXPECT_EQ(set.SectionCount(), 0u);
    s->Release();
    // A null stream is a caller's mistake and, unlike damaged content, does return an error.
    EXPECT_EQ(set.ReadPropertySet(nullptr), E_INVALIDARG);
}

}  // namespace
