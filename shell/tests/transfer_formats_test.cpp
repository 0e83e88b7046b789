// The transfer format block: what each format set offers and accepts under
// its flags, formats the block does not hold, the drag-tracking mailbox and
// the small records a transfer carries.
#include "shell/documents/transfer_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/user/messages/message_queue.h"

namespace {

// Gives each test a freshly registered format block and frees it afterwards.
class TransferFormatsTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its formats.
    void SetUp() override { ASSERT_EQ(RegisterTransferFormats(), 0); }
    void TearDown() override { FreeTransferFormats(); }

    // The slots of a built list.
    static std::vector<int> List(WORD set, bool paste, bool links, bool embedded, bool own, bool text) {
        // Builds a list, turns its clipboard formats back into slot numbers and frees it. The
        // slots are stable to compare, whereas the numbers of registered formats are given out at
        // run time.
        HGLOBAL h = 0;
        void* p = nullptr;
        WORD n = 0;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // If the call fails, n stays 0 and the result is empty.
        EXPECT_EQ(BuildTransferFormatList(set, paste, links, embedded, own, text, &h, &p, &n), 0);
        std::vector<int> slots;
        for (WORD i = 0; i < n; ++i) {
            // The flag decides the entry type as well as the content: accepting lists hold
            // PasteEntry, offering lists bare FORMATETC. The wrong cast would step through the
            // block at the wrong stride.
            const WORD f = paste ? static_cast<PasteEntry*>(p)[i].format.cfFormat : static_cast<FORMATETC*>(p)[i].cfFormat;
            slots.push_back(GetFormatIndex(f));
        }
        FreeGlobalHandle(&h, &p);
        return slots;
    }
};

TEST_F(TransferFormatsTest, EachSetOffersAndAcceptsByItsFlags) {
    // The flags stand in the order in which List() takes them. The slots are compared as vectors,
    // so their order in the list counts too.
    struct Case {
        const char* what;
        WORD set;
        bool paste, links, embedded, own, text;
        std::vector<int> slots;
    };
    // Reading rows against each other shows what a flag does. When shapes are offered, links add
    // slots 11 and 13, text adds 20, and an embedded object puts 10 in place of 9. When accepting,
    // clearing `own` takes slots 0 to 3 away, and slot 20 is accepted although `text` is false.
    const Case cases[] = {
        // Offering.
        {"shapes, plain", 0, false, false, false, true, false, {0, 9, 12, 17, 18, 19}},
        {"shapes, linkable with text", 0, false, true, false, true, true, {0, 9, 11, 12, 13, 17, 18, 19, 20}},
        {"one OLE object: its Embedded Object, no Embed Source", 0, false, true, true, true, false,
         {0, 10, 11, 12, 13, 17, 18, 19}},
        {"styles", 1, false, true, false, true, true, {1}},
        {"masters", 2, false, false, false, true, false, {2, 9, 12, 17, 19}},
        {"masters, one OLE object", 2, false, false, true, true, false, {2, 12, 17, 19}},
        {"text: never OEM text", 3, false, false, false, true, true, {3, 17, 20}},
        {"text without text", 3, false, false, false, true, false, {3, 17}},
        {"icon", 4, false, false, false, true, false, {4}},
        // Accepting.
        {"into shapes, everything", 0, true, true, true, true, false, {0, 1, 2, 3, 9, 10, 11, 19, 20, 21, 22, 23}},
        {"into shapes, foreign data only", 0, true, false, false, false, false, {19, 20, 21, 22, 23}},
        {"into masters, own, no object", 2, true, false, false, true, false, {0, 1, 2, 3, 19, 20, 21, 22, 23}},
        {"into styles", 1, true, true, true, true, false, {1}},
        {"into styles, not own", 1, true, true, true, false, false, {}},
        {"into text", 3, true, false, false, true, false, {3, 20, 21}},
        {"into text, foreign", 3, true, false, false, false, false, {20, 21}},
        {"into an icon", 4, true, false, false, true, false, {4}},
        {"no such set", 5, false, true, true, true, true, {}},
    };
    // An empty expected list still requires the build to succeed, since List() checks for a result
    // of 0.
    for (const Case& c : cases)
        EXPECT_EQ(List(c.set, c.paste, c.links, c.embedded, c.own, c.text), c.slots) << c.what;
}

TEST_F(TransferFormatsTest, EntriesCarryTheirMediumAndTexts) {
    HGLOBAL h = 0;
    void* p = nullptr;
    WORD n = 0;
    // With all flags set, the list for shapes has twelve entries: slots 0 to 3, 9 to 11 and 19 to
    // 23. The fixed positions used further down rest on this order, so e[4] is slot 9 and e[11] is
    // slot 23.
    ASSERT_EQ(BuildTransferFormatList(0, true, true, true, true, true, &h, &p, &n), 0);
    const auto* e = static_cast<const PasteEntry*>(p);
    const char* begin = static_cast<const char*>(p);
    // GlobalSize may report more than was asked for, so this is an upper bound for the texts.
    const char* end = begin + GlobalSize(h);
    for (WORD i = 0; i < n; ++i) {
        // The texts lie behind the entries inside the block, each ended.
        ASSERT_TRUE(e[i].formatName && e[i].resultText) << i;
        // Entries and texts share one block, so freeing the handle ends both, and a text pointer
        // must not be kept longer than the list.
        EXPECT_GE(e[i].formatName, begin + n * sizeof(PasteEntry));
        EXPECT_LT(e[i].resultText + std::strlen(e[i].resultText), end);
        EXPECT_EQ(e[i].format.ptd, nullptr);
        EXPECT_EQ(e[i].format.lindex, -1);
    }
    EXPECT_EQ(e[4].format.tymed, TYMED_ISTORAGE);  // Embed Source
    EXPECT_EQ(e[4].flags, 0x800u);
    EXPECT_EQ(e[5].flags, 0xA00u);
    EXPECT_EQ(e[6].format.tymed, TYMED_ISTREAM);  // Link Source
    EXPECT_EQ(e[6].flags, 0x801u);
    EXPECT_EQ(e[7].format.tymed, TYMED_MFPICT);
    EXPECT_EQ(e[11].format.tymed, TYMED_GDI);  // the bitmap
    FreeGlobalHandle(&h, &p);
}

TEST_F(TransferFormatsTest, FormatsOutsideTheBlockAreRefused) {
    const TransferFormatBlock* b = GetTransferFormats();
    // CF_TEXT is a predefined format and the others here are registered ones; both are found by
    // the same lookup.
    EXPECT_EQ(GetFormatIndex(CF_TEXT), kSlotAnsiText);
    EXPECT_EQ(GetFormatIndex(b->slots[kSlotAlignBox]), kSlotAlignBox);
    // The preference order is separate from the slot order: it starts with Link Source, and
    // Embedded Object stands fourth.
    EXPECT_EQ(b->preferred[0].format, b->slots[kSlotLinkSource]);
    EXPECT_EQ(b->preferred[3].format, b->slots[kSlotEmbeddedObject]);
    // A properly registered format that the block does not hold, so the refusal does not depend on
    // the number being invalid.
    const WORD foreign = static_cast<WORD>(RegisterClipboardFormatA("Some Other Program's Data"));
    for (WORD f : {foreign, WORD(0), WORD(5), WORD(0xFFFF)}) {
        EXPECT_EQ(GetFormatIndex(f), kNoFormatSlot) << f;
        EXPECT_FALSE(IsTransferFormatAllowed(0, false, true, false, true, true, f)) << f;
        EXPECT_FALSE(IsTransferFormatAllowed(0, true, true, true, true, true, f)) << f;
    }
    // The drag formats exist but are never listed.
    EXPECT_FALSE(IsTransferFormatAllowed(0, false, true, false, true, true, b->slots[kSlotTrackInfo]));
}

// Runs one mailbox through stores, reads and clears. Index 0 reads, -1 clears and other values are
// stored; without `record`, anything but a read is refused and changes nothing.
TEST(TrackingMailbox, StoresClearsAndReads) {
    struct Step {
        LONG index;
        bool record;
        HRESULT result;
        DWORD after;
    };
    // Each row starts from the value the row before it left, so the order matters. A read returns
    // 0x40000 plus the low word of the stored value: 10030 is 0x272E and gives 0x4272E. For -5,
    // stored as 0xFFFFFFFB, only 0xFFFB is carried, which keeps the sign bit clear and the result
    // a success.
    const Step steps[] = {
        {0, true, E_FAIL, 0},              // nothing stored yet
        {10030, true, S_OK, 10030},
        {0, true, 0x4272E, 10030},         // read, kept
        {0, false, 0x4272E, 10030},        // reading needs no record
        {-1, false, DV_E_FORMATETC, 10030},
        {10001, false, DV_E_FORMATETC, 10030},
        {-1, true, S_OK, 0},
        {0, true, E_FAIL, 0},
        {-5, true, S_OK, 0xFFFFFFFB},      // a stray index never reads as a failure
        {0, true, 0x4FFFB, 0xFFFFFFFB},
    };
    // Declared outside the loop, because the value has to carry over from step to step.
    DWORD mailbox = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(QueryTrackingMailbox(&mailbox, s.record, s.index), s.result) << s.index;
        EXPECT_EQ(mailbox, s.after) << s.index;
    }
}

TEST(TransferRecords, HeaderDefaultsStampAndVersions) {
    struct Case {
        WORD format, kind, part;
        DWORD version;
    };
    const Case cases[] = {
        {0, kContentPage, 3, 0x40000},     {1, kContentStyles, 7, 0x40000},  {2, kContentStencil, 8, 0x40000},
        {3, kContentPage, 3, 0x40000},     {4, kContentMaster, 3, 0x40000},  {5, kContentPage, 3, 0x20000},
        {6, kContentStencil, 8, 0x20000},  {7, kContentPage, 3, 0x30003},    {8, kContentStencil, 8, 0x30003},
    };
    for (const Case& c : cases) {
        // With no bytes given, the header is made up from the arguments. The format decides the
        // content kind; pages and masters take the 3 as their part, styles the 7.
        const TransferHeader h = ReadTransferHeader(nullptr, 0, c.format, 3, 7);
        EXPECT_EQ(h.formatIndex, c.format);
        EXPECT_EQ(h.contentKind, c.kind) << c.format;
        EXPECT_EQ(h.partIndex, c.part) << c.format;
        EXPECT_EQ(h.furtherIndex, 0);
        EXPECT_EQ(h.textShape, kNoTextShape);
        EXPECT_EQ(NativeFormatFileVersion(c.format), c.version) << c.format;
    }
    // Embed Source is not one of the program's native formats above, and its version is 0.
    EXPECT_EQ(NativeFormatFileVersion(kSlotEmbedSource), 0u);

    // A whole header is read as it stands; a short one is not used.
    const BYTE bytes[10] = {2, 0, 30, 0, 5, 0, 9, 0, 0x34, 0x12};
    const TransferHeader h = ReadTransferHeader(bytes, sizeof bytes, 0, 3, 7);
    EXPECT_EQ(h.formatIndex, 2);
    EXPECT_EQ(h.contentKind, kContentMaster);
    EXPECT_EQ(h.furtherIndex, 9);
    EXPECT_EQ(h.textShape, 0x1234);
    // One byte short, so the defaults for format 0 apply and the kind is a page, not the master in
    // the bytes.
    EXPECT_EQ(ReadTransferHeader(bytes, 9, 0, 3, 7).contentKind, kContentPage);

    TransferStamp s;
    // A word followed directly by a double word: 1, then 0x00002710, which is 10000.
    const BYTE stamp[6] = {1, 0, 0x10, 0x27, 0, 0};
    ASSERT_TRUE(ReadTransferStamp(stamp, sizeof stamp, &s));
    EXPECT_EQ(s.cut, 1);
    EXPECT_EQ(DWORD{s.tick}, 10000u);  // a copy: the packed field is not aligned
    EXPECT_FALSE(ReadTransferStamp(stamp, 5, &s));
}

TEST(TransferRecords, AlignBoxIsFourFiniteValues) {
    // The values are stored as doubles in the order left, right, bottom, top.
    BYTE bytes[kAlignBoxSize];
    WriteAlignBox({1.5, 4.0, -2.0, 3.25}, bytes);
    double first;
    // Copied out because a byte array need not be aligned for a double.
    std::memcpy(&first, bytes, 8);
    EXPECT_EQ(first, 1.5);
    AlignBox box;
    ASSERT_TRUE(ReadAlignBox(bytes, sizeof bytes, &box));
    EXPECT_EQ(box.right, 4.0);
    EXPECT_EQ(box.bottom, -2.0);
    EXPECT_EQ(box.top, 3.25);

    // The box still holds 1.5 from the good read, so the 0 below shows that a failed read clears
    // it.
    EXPECT_FALSE(ReadAlignBox(bytes, 31, &box));
    EXPECT_EQ(box.left, 0.0);
    // Only the last value is bad, while right is a valid 1. Finding right at 0 proves that the
    // values before the bad one are not left behind.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        WriteAlignBox({0, 1, 0, bad}, bytes);
        EXPECT_FALSE(ReadAlignBox(bytes, sizeof bytes, &box));
        EXPECT_EQ(box.right, 0.0);
    }
}

// A record shorter than its kind requires counts as 0 bytes, and surplus bytes are cut off: 120
// bytes of drawing drag data give 116.
TEST(TransferRecords, DragDataOnlyWhole) {
    std::vector<BYTE> record(kDragRecordSize + 4, 0);
    record[0] = 200;
    struct Case {
        int slot;
        size_t size;
        BYTE lengthWord;
        size_t expected;
    };
    // Track info also has to state its own length: 204 bytes that say 200 give 200, but 204 that
    // say 199 give 0, as do 199 that say 200. A single byte cannot hold the length word. The align
    // box is no drag record and gives 0 whatever its size.
    const Case cases[] = {
        {kSlotStencilDragInfo, 2, 0, 2},   {kSlotStencilDragInfo, 1, 0, 0},
        {kSlotDrawingDragInfo, 120, 0, 116}, {kSlotDrawingDragInfo, 115, 0, 0},
        {kSlotTrackInfo, 204, 200, 200},   {kSlotTrackInfo, 199, 200, 0},
        {kSlotTrackInfo, 204, 199, 0},     {kSlotTrackInfo, 1, 200, 0},
        {kSlotAlignBox, 204, 200, 0},
    };
    for (const Case& c : cases) {
        // Sets the low byte of the length word; the high byte stays 0 from the vector's fill.
        record[0] = c.lengthWord;
        EXPECT_EQ(DragDataSize(c.slot, record.data(), c.size), c.expected) << c.slot << " " << c.size;
    }
    // A null pointer gives 0 even with a size that would otherwise do.
    EXPECT_EQ(DragDataSize(kSlotTrackInfo, nullptr, 200), 0u);
}

}  // namespace
