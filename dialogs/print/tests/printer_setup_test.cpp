/*
 * Checks how a document's stored printer names and device mode travel to the printer dialogs and
 * back. The tests put raw blocks into the document, GetPrinterSetupGlobals hands out copies in
 * global memory, and ApplyPrinterSetup takes such handles back, compares them with what is stored
 * and frees them. The fixture clears the shared g_log and the document's dirty flag after its own
 * setup, so whatever they show later was caused by the call under test. The last two tests call
 * the comparing functions directly, without a document.
 */
#include "dialogs/print/printer_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/documents/document_record.h"
#include "document/printers/reference_device.h"
#include "document/tests/printer_document_fixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"

using namespace doc_test;

namespace {


// Builds a DEVMODEA followed by extra private bytes, all 0x5A. A length other than 0 also marks
// length and width as set; both are in tenths of a millimetre.
Bytes ModeBytes(SHORT paper, SHORT orientation, WORD extra = 0, SHORT length = 0, SHORT width = 0) {
    DEVMODEA m{};
    std::memcpy(m.dmDeviceName, "PDF", 4);
    m.dmSize = sizeof m;
    m.dmDriverExtra = extra;
    m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | (length ? DM_PAPERLENGTH | DM_PAPERWIDTH : 0);
    m.dmPaperSize = paper;
    m.dmOrientation = orientation;
    m.dmPaperLength = length;
    m.dmPaperWidth = width;
    Bytes b(sizeof m + extra, 0x5A);
    std::memcpy(b.data(), &m, sizeof m);
    return b;
}

// A moveable block has no fixed address, so it is locked while the bytes are copied. The handle
// belongs to the caller, until ApplyPrinterSetup takes it over and frees it.
HGLOBAL ToGlobal(const Bytes& b) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
    std::memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return h;
}

// Copies as many bytes as GlobalSize reports, so comparing the result with a stored part checks
// the length as well as the content.
Bytes FromGlobal(HGLOBAL h) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    Bytes b(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return b;
}

class PrinterSetupTest : public PrinterDocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        StartDocument(&kSheets, 1);
        g_pages.clear();
        g_pages[0] = {8.5, 11, 1, 1, 65, 0};
        Store(kPrinterNamesType, NamesBytes("winspool", "PDF", "FILE:"));
        Store(kPrinterModeType, ModeBytes(DMPAPER_LETTER, DMORIENT_PORTRAIT, 6));
        // Comes after the two Store calls, so that a clean flag and an empty log are the starting
        // point whatever storing does to them.
        doc->dirty = 0;
        g_log.clear();
    }
    void Store(WORD type, const Bytes& b) { StorePart(type, b); }
};

TEST_F(PrinterSetupTest, TheDialogGetsCopiesOfWholeBlocksOnly) {
    HGLOBAL names = 0, mode = 0;
    GetPrinterSetupGlobals(&names, &mode, doc);
    ASSERT_TRUE(names && mode);
    EXPECT_EQ(FromGlobal(names), Part(kPrinterNamesType));
    EXPECT_EQ(FromGlobal(mode), Part(kPrinterModeType));
    FreePrinterSetupGlobals(&names, &mode);
    EXPECT_FALSE(names || mode);

    // Damaged blocks from a file: the dialog starts from the default printer.
    Bytes shortMode = ModeBytes(DMPAPER_LETTER, DMORIENT_PORTRAIT, 40);
    // The header promises 40 private bytes and 39 are left.
    shortMode.resize(shortMode.size() - 1);
    Bytes openText = NamesBytes("winspool", "PDF", "FILE:");
    // Overwrites the final zero, so the last text has no end inside the block.
    openText.back() = 'x';
    Bytes pastEnd = NamesBytes("winspool", "PDF", "FILE:");
    // Byte 4 is the low byte of wOutputOffset, the third WORD of DEVNAMES. An offset of 200 lies
    // beyond such a short block.
    pastEnd[4] = 200;  // the port's offset
    // The two parts are not judged alike. A damaged mode is dropped by itself and the names are
    // still copied, but damaged names take an intact mode with them. Seven bytes are one short of
    // the four WORDs of DEVNAMES.
    struct Case {
        Bytes names, mode;
        bool namesCopied, modeCopied;
    } cases[] = {
        {NamesBytes("winspool", "PDF", "FILE:"), shortMode, true, false},
        {openText, ModeBytes(DMPAPER_A4, DMORIENT_PORTRAIT), false, false},
        {pastEnd, ModeBytes(DMPAPER_A4, DMORIENT_PORTRAIT), false, false},
        {Bytes{}, ModeBytes(DMPAPER_A4, DMORIENT_PORTRAIT), false, false},
        {Bytes(7, 0), ModeBytes(DMPAPER_A4, DMORIENT_PORTRAIT), false, false},
    };
    for (const Case& c : cases) {
        Store(kPrinterNamesType, c.names);
        Store(kPrinterModeType, c.mode);
        GetPrinterSetupGlobals(&names, &mode, doc);
        EXPECT_EQ(names != 0, c.namesCopied);
        EXPECT_EQ(mode != 0, c.modeCopied);
        // Freed in each round, before the next call writes new handles over these. It also leaves
        // both at 0 for the call without a document below.
        FreePrinterSetupGlobals(&names, &mode);
    }
    GetPrinterSetupGlobals(&names, &mode, nullptr);
    EXPECT_FALSE(names || mode);
}

TEST_F(PrinterSetupTest, TheSamePrinterChangesNothingAndFreesTheHandles) {
    HGLOBAL names = ToGlobal(Part(kPrinterNamesType)), mode = ToGlobal(Part(kPrinterModeType));
    // ApplyPrinterSetup sets the caller's variables to 0, so the handles are kept here to ask
    // about them afterwards. GlobalFlags answers GMEM_INVALID_HANDLE for a block that has been
    // freed.
    const HGLOBAL n = names, m = mode;
    EXPECT_EQ(ApplyPrinterSetup(&names, &mode, doc), 0);
    EXPECT_FALSE(names || mode);
    EXPECT_EQ(GlobalFlags(n), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalFlags(m), GMEM_INVALID_HANDLE);
    EXPECT_EQ(doc->dirty, 0u);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(PrinterSetupTest, ANewPrinterNameAloneLeavesThePages) {
    // Only the output port differs from the stored names.
    const Bytes other = NamesBytes("winspool", "PDF", "OUT.PDF");
    HGLOBAL names = ToGlobal(other), mode = ToGlobal(Part(kPrinterModeType));
    EXPECT_EQ(ApplyPrinterSetup(&names, &mode, doc), 0);
    EXPECT_FALSE(names || mode);
    EXPECT_EQ(Part(kPrinterNamesType), other);
    EXPECT_EQ(doc->dirty, 1u);
    // The notice is the sole entry. A change to a page would have left a "write " line in front of
    // it, as the user paper does in the next test.
    EXPECT_EQ(g_log, std::vector<std::string>{"notice 2124 65535"});
    EXPECT_NE(doc->referenceDevice, 0u);
}

TEST_F(PrinterSetupTest, AUserPaperIsMeasuredOnThePrinterInWholeMillimetres) {
    // 200.4 mm by 150.6 mm as the driver told it; the page is measured back.
    for (SHORT orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        SCOPED_TRACE(orientation);
        // The first round stores a user paper, so Letter is put back for the second to be a change
        // again.
        Store(kPrinterModeType, ModeBytes(DMPAPER_LETTER, DMORIENT_PORTRAIT));
        g_log.clear();
        HGLOBAL names = ToGlobal(Part(kPrinterNamesType));
        HGLOBAL mode = ToGlobal(ModeBytes(DMPAPER_USER, orientation, 0, 2004, 1506));
        EXPECT_EQ(ApplyPrinterSetup(&names, &mode, doc), 0);
        DEVMODEA m;
        const Bytes stored = Part(kPrinterModeType);
        ASSERT_EQ(stored.size(), sizeof m);
        std::memcpy(&m, stored.data(), sizeof m);
        // The sizes are rounded to whole millimetres: 200.4 becomes 200 and is stored as 2000,
        // 150.6 becomes 151 and is stored as 1510.
        EXPECT_EQ(m.dmPaperLength, 2000);
        EXPECT_EQ(m.dmPaperWidth, 1510);
        EXPECT_EQ(m.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH);
        // The page follows the new paper, then the document hears of it.
        ASSERT_GE(g_log.size(), 2u);
        // The order matters: by the time the document is told, its pages must already have the new
        // size.
        EXPECT_EQ(g_log.front().rfind("write ", 0), 0u) << g_log.front();
        EXPECT_EQ(g_log.back(), "notice 2124 65535");
    }
}

TEST_F(PrinterSetupTest, ADeviceModeThatRunsPastItsBlockCountsAsNoPrinterChosen) {
    Bytes damaged = ModeBytes(DMPAPER_A4, DMORIENT_LANDSCAPE, 40);
    // The header still announces 40 private bytes, but only 30 follow.
    damaged.resize(damaged.size() - 10);  // the private part cut short
    Store(kPrinterModeType, damaged);
    HDC dc = 0;
    // Asking for the device context is enough to have the damaged part replaced. The context is
    // the caller's to delete.
    ASSERT_EQ(GetDocumentPrinterDC(doc, &dc), 0);
    ASSERT_NE(dc, 0u);
    DeleteDC(dc);
    // The default printer took its place, whole.
    const Bytes mode = Part(kPrinterModeType);
    EXPECT_TRUE(IsWholePrinterMode(mode.data(), static_cast<DWORD>(mode.size())));
    EXPECT_NE(mode, damaged);
}

TEST(PrinterSetupCompare, NamesAndModesCompareTheirOwnBytes) {
    const Bytes a = NamesBytes("winspool", "PDF", "FILE:");
    // The three extra bytes form a gap between the header and the texts. Each offset grows by 3 to
    // match, so the texts are the same and only their places differ.
    Bytes shifted(sizeof(DEVNAMES) + 3, 0);  // the same texts at other offsets
    {
        Bytes tail = NamesBytes("winspool", "PDF", "FILE:");
        DEVNAMES n;
        std::memcpy(&n, tail.data(), sizeof n);
        n.wDriverOffset += 3, n.wDeviceOffset += 3, n.wOutputOffset += 3;
        std::memcpy(shifted.data(), &n, sizeof n);
        shifted.insert(shifted.end(), tail.begin() + sizeof n, tail.end());
    }
    // The result reads like that of a comparison: 0 means the same and 1 means different.
    EXPECT_EQ(SamePrinterNames(a.data(), a.size(), shifted.data(), shifted.size()), 0);
    const Bytes flagged = NamesBytes("winspool", "PDF", "FILE:", DN_DEFAULTPRN);
    // The texts agree here, but the default printer flag counts too.
    EXPECT_EQ(SamePrinterNames(a.data(), a.size(), flagged.data(), flagged.size()), 1);
    EXPECT_EQ(SamePrinterNames(a.data(), a.size(), nullptr, 0), 1);

    const Bytes m = ModeBytes(DMPAPER_A4, DMORIENT_PORTRAIT, 4);
    Bytes slack = m;
    slack.push_back(9);  // bytes past dmSize + dmDriverExtra do not count
    EXPECT_EQ(SamePrinterMode(m.data(), m.size(), slack.data(), slack.size()), 0);
    Bytes privateByte = m;
    // Flips one bit in the last private byte, which belongs to the mode and must be noticed.
    privateByte.back() ^= 1;
    EXPECT_EQ(SamePrinterMode(m.data(), m.size(), privateByte.data(), privateByte.size()), 1);
    // The same bytes with one missing from the count no longer hold the private part in full, so
    // they match nothing, not even themselves.
    EXPECT_EQ(SamePrinterMode(m.data(), m.size() - 1, m.data(), m.size()), 1);
}

TEST(PrinterSetupCompare, WhichModesNameNoStandardPaper) {
    // With DM_PAPERSIZE set, 1 and 68 are standard papers while 0, 69 and 256 are not. Without it,
    // length and width together describe a paper well enough, but length alone does not. In the
    // last row no field is marked as set, so the 9 in dmPaperSize is ignored.
    struct {
        DWORD fields;
        SHORT paper;
        bool none;
    } cases[] = {
        {DM_PAPERSIZE, 1, false},          {DM_PAPERSIZE, 68, false},
        {DM_PAPERSIZE, 69, true},          {DM_PAPERSIZE, 0, true},
        {DM_PAPERSIZE, 256, true},         {DM_PAPERLENGTH | DM_PAPERWIDTH, 0, false},
        {DM_PAPERLENGTH, 0, true},         {0, 9, true},
    };
    for (const auto& c : cases) {
        DEVMODEA m{};
        m.dmFields = c.fields;
        m.dmPaperSize = c.paper;
        EXPECT_EQ(NamesNoStandardPaper(m), c.none) << c.fields << " " << c.paper;
    }
}

}  // namespace
