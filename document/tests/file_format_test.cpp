/*
 * Pins down the fixed header of a drawing file, the stored form chosen for a block, and the
 * cleaning of a container's directory once its bytes are read. The header and stored-form tests
 * work on plain values, with 100 standing for a bad signature, 114 for a refused version, layout
 * or flag, and 2120 for lengths that do not fit. The container tests build a raw image in memory,
 * let CleanContainerDirectory edit it in place, and read the entries back at the same offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/tests/store_fixture.h"
#include "document/container_image.h"
#include "document/file_header.h"

using namespace store_test;

namespace {

// The length of 1000 matches the size passed by the acceptance cases, so an unspoiled header
// passes.
FileHeader GoodHeader(DWORD version) {
    FileHeader h;
    InitFileHeader(&h, version, false);
    h.totalLength = 1000;
    return h;
}

// The 36 bytes are a 24-byte signature padded with zeros, then the little-endian version
// 0x00040000, the length 56, the layout 0x8400, the compressed flag and a zero byte. The length is
// 56 because a new version 4 header counts only itself so far. The bytes from 36 on are not
// compared.
TEST(FileHeader, GoldenBytesAsWritten) {
    FileHeader h;
    InitFileHeader(&h, kFileVersion4, false);
    const BYTE golden[36] = {'P',  'l',  'e', 'x', 'a', ' ', '(', 'T', 'M', ')', ' ', 'D',
                             'r',  'a',  'w', 'i', 'n', 'g', '\r', '\n', 0, 0, 0, 0,
                             0x00, 0x00, 0x04, 0x00, 56, 0, 0, 0, 0x00, 0x84, 0x01, 0x00};
    EXPECT_EQ(std::memcmp(&h, golden, 36), 0);
    InitFileHeader(&h, kFileVersion2, false);
    EXPECT_EQ(h.layoutKind, kLayoutOld);
    EXPECT_EQ(h.compressed, 0);
    InitFileHeader(&h, kFileVersion3, true);
    EXPECT_EQ(h.layoutKind, kLayoutImage);
    EXPECT_EQ(h.compressed, 1);
    // The image form starts its length at 36, not at the 52 bytes that a version 3 file header
    // takes.
    EXPECT_EQ(h.totalLength, 36u);
    EXPECT_EQ(FileHeaderBytes(kFileVersion4), 56u);
    for (DWORD v : {kFileVersion3, kFileVersion2, kFileVersion1}) EXPECT_EQ(FileHeaderBytes(v), 52u);
}

// Each case spoils a fresh good header, so cases cannot affect one another. Two of them break two
// rules at once to fix the order of the checks: a bad signature with version 0x50000 gives 100,
// not 114, and layout 0 with a size of 7 gives 114, not 2120. Reordering the checks would change
// the reported code even though the file is still refused.
TEST(FileHeader, AcceptanceTableInOrder) {
    struct Case {
        const char* what;
        DWORD version;
        DWORD bytesRead;
        void (*spoil)(FileHeader*);
        DWORD size;
        ErrorCode code;
    };
    const Case cases[] = {
        {"v4 whole", kFileVersion4, 56, nullptr, 1000, 0},
        {"v3 with 52 bytes", kFileVersion3, 52, nullptr, 1000, 0},
        {"v2", kFileVersion2, 52, nullptr, 1000, 0},
        {"v1", kFileVersion1, 52, nullptr, 1000, 0},
        {"51 bytes", kFileVersion2, 51, nullptr, 1000, 2120},
        {"v4 with only 52 bytes", kFileVersion4, 52, nullptr, 1000, 2120},
        {"signature", kFileVersion4, 56, [](FileHeader* h) { h->signature[0] = 'p'; }, 1000, 100},
        {"signature padding", kFileVersion4, 56, [](FileHeader* h) { h->signature[23] = ' '; }, 1000, 100},
        {"bad signature beats bad version", kFileVersion4, 56,
         [](FileHeader* h) {
             h->signature[5] = 0;
             h->version = 0x50000;
         },
         1000, 100},
        {"newer version", kFileVersion4, 56, [](FileHeader* h) { h->version = 0x50000; }, 1000, 114},
        {"version 0x30000", kFileVersion4, 56, [](FileHeader* h) { h->version = 0x30000; }, 1000, 114},
        {"layout 2 in a file", kFileVersion4, 56, [](FileHeader* h) { h->layoutKind = kLayoutImage; }, 1000, 114},
        {"layout 0x8300", kFileVersion4, 56, [](FileHeader* h) { h->layoutKind = 0x8300; }, 1000, 114},
        {"layout 0x8800", kFileVersion4, 56, [](FileHeader* h) { h->layoutKind = kLayoutAll; }, 1000, 0},
        {"layout 0x8200", kFileVersion4, 56, [](FileHeader* h) { h->layoutKind = kLayoutSheets; }, 1000, 0},
        {"layout 0x8100", kFileVersion4, 56, [](FileHeader* h) { h->layoutKind = kLayoutFile; }, 1000, 0},
        {"flag 2", kFileVersion4, 56, [](FileHeader* h) { h->compressed = 2; }, 1000, 114},
        {"total length differs", kFileVersion4, 56, nullptr, 1001, 2120},
        {"layout beats length", kFileVersion4, 56, [](FileHeader* h) { h->layoutKind = 0; }, 7, 114},
    };
    CreateErrorTrace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileHeader h = GoodHeader(c.version);
        if (c.spoil) c.spoil(&h);
        EXPECT_EQ(CheckFileHeader(&h, c.bytesRead, c.size), c.code);
    }
}

TEST(FileHeader, StoredFormsAndTheCompressionThreshold) {
    // 17 bytes stay raw, 18 are compressed; stream-form types whatever their size.
    EXPECT_EQ(StoredFormFor(kFileVersion4, kLayoutCurrent, 411, 17), StoredForm::Raw);
    EXPECT_EQ(StoredFormFor(kFileVersion4, kLayoutCurrent, 411, 18), StoredForm::Compressed);
    EXPECT_EQ(StoredFormFor(kFileVersion3, kLayoutCurrent, 411, 18), StoredForm::Compressed);
    // 5000 bytes is far above the threshold, so the version decides before the size does.
    EXPECT_EQ(StoredFormFor(kFileVersion2, kLayoutCurrent, 411, 5000), StoredForm::Raw);
    EXPECT_EQ(StoredFormFor(kFileVersion4, kLayoutCurrent, 70, 0), StoredForm::Stream);
    EXPECT_EQ(StoredFormFor(kFileVersion2, kLayoutCurrent, 70, 0), StoredForm::Raw);  // no stream form in old files
    EXPECT_EQ(StoredFormFlags(StoredForm::Stream), 0x82);
    EXPECT_EQ(StoredFormFlags(StoredForm::Compressed), 0x02);
    EXPECT_EQ(StoredFormFlags(StoredForm::Raw), 0x00);
    struct Layout {
        WORD kind;
        std::vector<WORD> stream;
    };
    const Layout layouts[] = {
        {kLayoutOld, {}},
        {kLayoutFile, {}},
        {kLayoutSheets, {70, 71, 72, 74, 75, 77}},
        {kLayoutCurrent, {21, 24, 26, 70, 71, 72, 74, 75, 77}},
    };
    for (const Layout& l : layouts) {
        // Walks every type from 9 to 411, so a type wrongly added to a layout's stream list fails
        // just as a missing one does.
        for (WORD t = 9; t < 412; ++t) {
            bool expected = std::find(l.stream.begin(), l.stream.end(), t) != l.stream.end();
            EXPECT_EQ(IsStreamFormLayoutType(kFileVersion4, l.kind, t), expected) << l.kind << " " << t;
        }
    }
    for (WORD t = 9; t < 412; ++t) EXPECT_TRUE(IsStreamFormLayoutType(kFileVersion3, kLayoutAll, t));
}

class ContainerImageTest : public StoreTest {
protected:
    // An image of type 29 (fixed part 20, ordered) with the given entries.
    std::vector<BYTE> Image(const std::vector<DirectoryEntry>& entries, WORD order = 0) {
        // The directory begins at 32, after the 20-byte fixed part and the 12-byte container
        // header. Each entry takes 16 bytes, and 2 more per entry are reserved behind the entries
        // for the order list, whatever count the header announces in order. Two entries give 20 +
        // 12 + 32 + 4 = 68 bytes.
        std::vector<BYTE> b(20 + 12 + 16 * entries.size() + 2 * entries.size(), 0);
        ContainerHeader h{0x11223344, 0x55667788, order, static_cast<WORD>(entries.size())};
        std::memcpy(b.data() + 20, &h, 12);
        for (size_t i = 0; i < entries.size(); ++i) std::memcpy(b.data() + 32 + 16 * i, &entries[i], 16);
        return b;
    }
    DirectoryEntry EntryAt(const std::vector<BYTE>& b, size_t i) { return ReadAt<DirectoryEntry>(b.data(), 32 + 16 * i); }
};

TEST_F(ContainerImageTest, CleaningKeepsOnlyTheFileFlags) {
    std::vector<DirectoryEntry> entries = {
        {0, 0xFF, 3, 0x1234, 5, 6},            // free slot: left alone
        {kBytes, 0xFF, 0, 0xAABB, 100, 20},    // flag 0x20 set: cleared
        {kBytes, 0xDF, 4, 0xAABB, 100, 20},    // keeps 0x80 | 0x02 | 0x01 and its place
        {kTransient, 0x02, 0, 0x99, 7, 8},     // a type never read back: cleared
        {kContainer, 0x5C, 0, 0x77, 300, 40},  // only memory-state flags: 0 left
    };
    std::vector<BYTE> b = Image(entries, 1);
    ASSERT_EQ(CleanContainerDirectory(b.data(), static_cast<DWORD>(b.size()), kOrdered, false), 0);
    ContainerHeader h = ReadAt<ContainerHeader>(b.data(), 20);
    EXPECT_EQ(h.attachedObject, 0u);  // store word A
    EXPECT_EQ(h.reserved, 0x55667788u);
    DirectoryEntry free0 = EntryAt(b, 0);
    EXPECT_EQ(std::memcmp(&free0, &entries[0], 16), 0);
    DirectoryEntry zero{};
    DirectoryEntry e1 = EntryAt(b, 1), e3 = EntryAt(b, 3);
    EXPECT_EQ(std::memcmp(&e1, &zero, 16), 0);
    EXPECT_EQ(std::memcmp(&e3, &zero, 16), 0);
    DirectoryEntry e2 = EntryAt(b, 2);
    // Of the flags only the bits in 0x83 survive: 0xDF & 0x83 is 0x83, while 0x5C & 0x83 is 0 for
    // the last entry. The address is a memory value and goes to zero, but the file position and
    // stored size must stay, since they locate the block in the file.
    EXPECT_EQ(e2.flags, 0x83);
    EXPECT_EQ(e2.address, 0u);
    EXPECT_EQ(e2.slack, 4);
    EXPECT_EQ(e2.filePosition, 100u);
    EXPECT_EQ(e2.storedSize, 20u);
    EXPECT_EQ(EntryAt(b, 4).flags, 0);

    // While reloading the directory stays exactly as read.
    std::vector<BYTE> r = Image(entries, 1);
    std::vector<BYTE> before = r;
    // With the last argument true even the entries that would be cleared survive, and the header
    // keeps its 0x11223344.
    ASSERT_EQ(CleanContainerDirectory(r.data(), static_cast<DWORD>(r.size()), kOrdered, true), 0);
    EXPECT_EQ(r, before);
}

TEST_F(ContainerImageTest, DamagedDirectoriesAreBadDisk) {
    // The first entry is valid and has an address to clear, so an unchanged image shows that all
    // types are checked before any entry is edited. 412 is the first type refused and 411 the last
    // accepted.
    std::vector<DirectoryEntry> entries = {{kBytes, 0x02, 0, 1, 2, 3}, {412, 0, 0, 0, 0, 0}};
    std::vector<BYTE> b = Image(entries);
    std::vector<BYTE> before = b;
    EXPECT_EQ(CleanContainerDirectory(b.data(), static_cast<DWORD>(b.size()), kOrdered, false), 106);
    EXPECT_EQ(b, before);  // nothing changed before the check
    // The largest WORD would slip under the limit if the type were compared as a signed number.
    entries[1].type = 0xFFFF;
    b = Image(entries);
    EXPECT_EQ(CleanContainerDirectory(b.data(), static_cast<DWORD>(b.size()), kOrdered, false), 106);
    entries[1].type = 411;
    b = Image(entries);
    EXPECT_EQ(CleanContainerDirectory(b.data(), static_cast<DWORD>(b.size()), kOrdered, false), 0);
    // Too short for the entries or the order list it announces.
    b = Image(entries, 2);
    // Two entries end at 64 and an order list of two needs 4 bytes more, so 68 is the smallest
    // size accepted. The sizes tried are 67, which cuts the order list, 63, which cuts the last
    // entry, and 31, which cuts the container header itself.
    EXPECT_EQ(CleanContainerDirectory(b.data(), 20 + 12 + 32 + 3, kOrdered, false), 106);
    EXPECT_EQ(CleanContainerDirectory(b.data(), 20 + 12 + 31, kOrdered, false), 106);
    EXPECT_EQ(CleanContainerDirectory(b.data(), 20 + 11, kOrdered, false), 106);
    EXPECT_EQ(CleanContainerDirectory(b.data(), 20 + 12 + 32 + 4, kOrdered, false), 0);
}

}  // namespace
