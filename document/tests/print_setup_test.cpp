/*
 * Tests the print setup record, the paper size read from a device mode, and how a document stores
 * and follows the default printer. The fixture's fakes keep page sizes in g_pages and write each
 * page change and notice to g_log as text, so a test can check both the outcome and the exact
 * calls. Stored parts are read back as raw bytes through Part, which gives an empty result when
 * the part does not exist.
 */
#include "document/printers/print_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/tests/printer_document_fixture.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"

using namespace doc_test;

namespace {

// Builds a device mode in which only the fields flagged in dmFields count. By default these are
// paper size and orientation; a caller that sets a custom width or length must flag them too.
DEVMODEA Mode(SHORT paper, SHORT orientation, DWORD fields = DM_PAPERSIZE | DM_ORIENTATION) {
    DEVMODEA m{};
    m.dmSize = sizeof m;
    m.dmFields = fields;
    m.dmPaperSize = paper;
    m.dmOrientation = orientation;
    return m;
}

class PrintSetupTest : public PrinterDocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        StartDocument(&kSheets, 2);
        // Cleared after StartDocument, because attaching the document already stores the default
        // printer and can leave entries. The pages then get a known size of 8.5 by 11, under ids 0
        // to 7, which cover the two pages made.
        g_log.clear();
        g_pages.clear();
        for (WORD id = 0; id < 8; ++id) g_pages[id] = {8.5, 11, 1, 1, 65, 0};
    }
};

TEST_F(PrintSetupTest, TheRecordIsTheDefaultUntilOneIsStored) {
    PrintSetupRecord r;
    ASSERT_EQ(GetPrintSetup(doc, &r), 0);
    EXPECT_EQ(r.left.unit, 63);
    // The unary plus makes a temporary, so that EXPECT_EQ, which takes references, does not bind
    // to the record's field itself.
    EXPECT_EQ(+r.bottom.value, 0.25);
    EXPECT_EQ(r.secondScale.unit, 32);
    EXPECT_EQ(+r.secondScale.value, 100);
    EXPECT_EQ(+r.fitToPages, 0);
    EXPECT_EQ(+r.pagesDown, 1);
    EXPECT_TRUE(Part(kPrintSetupType).empty());  // reading made no part

    r.top.value = 0.5;
    ASSERT_EQ(SetPrintSetup(doc, &r), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"notice 2124 65535"});
    PrintSetupRecord back;
    ASSERT_EQ(GetPrintSetup(doc, &back), 0);
    EXPECT_EQ(+back.top.value, 0.5);
    BlockRef* part = nullptr;
    ASSERT_EQ(OpenBlockByType(doc->root, &part, kPrintSetupType, 0), 0);
    EXPECT_EQ(part->id, kPrintSetupId);
    EXPECT_EQ(part->size, 84u);
    Release(part);
    // Without a document the call still succeeds and gives the defaults: top is 0.25 again, not
    // the 0.5 stored above.
    EXPECT_EQ(GetPrintSetup(nullptr, &back), 0);
    EXPECT_EQ(+back.top.value, 0.25);
}

TEST_F(PrintSetupTest, APartWhoseIdIsTakenGoesElsewhere) {
    BlockRef* other = nullptr;  // a root of its own store, not attached to a document
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &other), 0);
    BlockRef* root = BuildDocument(other, 1, 0);
    // A block of another type takes the id that the printer names part would normally get. The
    // part must then be made under a different id, not fail or reuse this block.
    BlockRef* text = NewChild(root, kNameText, kPrinterNamesId);
    Release(text);
    BlockRef* names = nullptr;
    ASSERT_EQ(OpenOrCreatePrintPart(root, &names, kPrinterNamesType, 0), 0);
    EXPECT_NE(names->id, kPrinterNamesId);
    Release(names);
    // A type that is not a print part is refused, even though a block of that type exists under
    // the root.
    EXPECT_EQ(OpenOrCreatePrintPart(root, &names, kNameText, 0), kErrNoElement);
    ReleaseAll(root, other);
}

TEST_F(PrintSetupTest, PaperSizesOfDeviceModes) {
    // Landscape swaps the sides, so A4 gives 297 by 210. Ledger is wider than high already in
    // portrait: 17 by 11 inches is 431.8 by 279.4 mm.
    struct Case {
        DEVMODEA mode;
        double width, height;  // millimetres
    } cases[] = {
        {Mode(DMPAPER_A4, DMORIENT_LANDSCAPE), 297, 210},
        {Mode(DMPAPER_LETTER, DMORIENT_PORTRAIT), 215.9, 279.4},
        {Mode(DMPAPER_LEDGER, DMORIENT_PORTRAIT), 431.8, 279.4},
        {Mode(DMPAPER_B4, DMORIENT_PORTRAIT), 250, 354},
        {Mode(7, DMORIENT_PORTRAIT), 190.5, 266.7},
    };
    for (const Case& c : cases) {
        double w, h;
        PaperSizeFromDevmode(&c.mode, &w, &h);
        // PaperSizeFromDevmode answers in inches, hence the factor 25.4 to compare with
        // millimetres.
        EXPECT_NEAR(w * 25.4, c.width, 1e-9) << c.mode.dmPaperSize;
        EXPECT_NEAR(h * 25.4, c.height, 1e-9) << c.mode.dmPaperSize;
    }
    // Custom sizes are given in tenths of a millimetre, so 1000 by 2000 must come out as 100 by
    // 200 mm. They count only when both the width and the length flag are set.
    DEVMODEA custom = Mode(500, DMORIENT_PORTRAIT, DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    custom.dmPaperWidth = 1000;
    custom.dmPaperLength = 2000;
    double w, h;
    PaperSizeFromDevmode(&custom, &w, &h);
    EXPECT_NEAR(w * 25.4, 100, 1e-9);
    EXPECT_NEAR(h * 25.4, 200, 1e-9);
    custom.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH;  // not both given: letter
    PaperSizeFromDevmode(&custom, &w, &h);
    EXPECT_EQ(w, 8.5);
    EXPECT_EQ(h, 11);
}

TEST_F(PrintSetupTest, PagesFollowThePaperUnlessTheirSizeIsTheirOwn) {
    g_pages[1].drawingSizeType = 3;          // the second page keeps its size
    g_pages[0].drawingScale = 4;             // 1:4 scale: the page is drawn four times larger
    g_pages[0].drawingScaleUnit = 66;
    DEVMODEA a4 = Mode(DMPAPER_A4, DMORIENT_LANDSCAPE);
    // Only the address matters: the fake writer adds " undo" to its log line when it gets a
    // pointer that is not null.
    int undo = 0;
    ASSERT_EQ(ApplyPageSetup(&a4, doc->root, &undo), 0);
    // One write and one notice, both for page 0. The page with its own size causes neither.
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].rfind("write 0 ", 0), 0u);
    EXPECT_NE(g_log[0].find("unit 66 undo"), std::string::npos);
    // The paper size in inches times the scale of 4: 297 / 25.4 * 4 is about 46.8 wide, and 210 /
    // 25.4 * 4 about 33.1 high.
    EXPECT_NEAR(g_pages[0].pageWidth, 297 / 25.4 * 4, 1e-9);
    EXPECT_NEAR(g_pages[0].pageHeight, 210 / 25.4 * 4, 1e-9);
    EXPECT_EQ(g_log[1], "notice 2118 0");
    EXPECT_EQ(g_pages[1].pageWidth, 8.5);
}

TEST_F(PrintSetupTest, TheDefaultPrinterIsStoredOnceAndKeepsTheChosenPaper) {
    // Attaching stored the default printer; the document then chose its paper.
    EXPECT_TRUE(FollowsDefaultPrinter(doc));
    ASSERT_FALSE(Part(kPrinterNamesType).empty());
    ASSERT_EQ(DropStoredPrinter(doc), 0);
    // A stored device mode whose orientation the new one must keep.
    BlockRef* mode = nullptr;
    ASSERT_EQ(OpenOrCreatePrintPart(doc->root, &mode, kPrinterModeType, 0), 0);
    DEVMODEA chosen = Mode(DMPAPER_A4, DMORIENT_LANDSCAPE);
    // The mode is copied in while the movable memory is locked and unlocked before it is attached.
    // The handle is not freed here after that.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof chosen);
    std::memcpy(GlobalLock(h), &chosen, sizeof chosen);
    GlobalUnlock(h);
    ASSERT_EQ(AttachGlobalToBlock(mode, h, 1), 0);
    Release(mode);

    ASSERT_EQ(StoreDefaultPrinter(doc), 0);
    Bytes names = Part(kPrinterNamesType);
    ASSERT_GE(names.size(), sizeof(DEVNAMES));
    DEVNAMES dn;
    std::memcpy(&dn, names.data(), sizeof dn);
    // The offsets in DEVNAMES count from the start of the record, so the device name is found by
    // adding wDeviceOffset to the part's first byte.
    EXPECT_STREQ(reinterpret_cast<const char*>(names.data() + dn.wDeviceOffset), "PDF");
    EXPECT_TRUE(FollowsDefaultPrinter(doc));
    Bytes modeBytes = Part(kPrinterModeType);
    ASSERT_GE(modeBytes.size(), sizeof(DEVMODEA));
    DEVMODEA stored;
    std::memcpy(&stored, modeBytes.data(), sizeof stored);
    EXPECT_EQ(stored.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(stored.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(g_log.size(), 4u);  // both pages written and noticed

    // With the log empty, a second store of the same printer must write no page, send no notice
    // and leave both parts equal byte for byte.
    g_log.clear();
    ASSERT_EQ(StoreDefaultPrinter(doc), 0);  // the same printer again: nothing changes
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(Part(kPrinterNamesType), names);
    EXPECT_EQ(Part(kPrinterModeType), modeBytes);
}

TEST_F(PrintSetupTest, NoDefaultPrinterDropsTheStoredOne) {
    ASSERT_EQ(StoreDefaultPrinter(doc), 0);
    ASSERT_FALSE(Part(kPrinterNamesType).empty());
    // The entry has the form device, driver, port, and names a driver that cannot be found.
    // EndPrinterDocument removes the setting again, so it does not reach the next test.
    WriteProfileStringA("windows", "device", "Plotter,nodriver,LPT1:");
    // The call reports an error and still has an effect: both printer parts are removed, and a
    // document without them counts as following the default printer.
    EXPECT_EQ(StoreDefaultPrinter(doc), kErrNoDefaultPrinter);
    EXPECT_TRUE(Part(kPrinterNamesType).empty());
    EXPECT_TRUE(Part(kPrinterModeType).empty());
    EXPECT_TRUE(FollowsDefaultPrinter(doc));
    // The failure above was expected, so its trace is dropped before the next test.
    ClearErrorTrace();
}

}  // namespace
