/*
 * Checks the font table of a document against a real display or printer device context, with the
 * sheets replaced by fakes. The fakes share globals: g_usedFonts is what the sheets claim to use,
 * and g_renumbered records what a table replacement told them. SetUp builds a small document, lets
 * attaching fill the table and then empties it, so a test starts with no entries. The tests add
 * entries through Add, run the matching, fallback or compacting code, and read the result back by
 * id with Face and Flags.
 */
#include "document/printers/font_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/store/string_block.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/printers/print_setup.h"
#include "document/printers/reference_device.h"
#include "document/tests/document_fixture.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"

using namespace doc_test;

namespace {

std::vector<WORD> g_usedFonts;       // what every sheet's Character rows name
std::map<WORD, WORD> g_renumbered;   // old -> new, as the sheets were told
int g_notices = 0;

// The count is the full number of used fonts even when it exceeds max, while at most max ids are
// written, so a short buffer is never overrun.
ErrorCode FakeFonts(BlockRef*, WORD* ids, DWORD max, DWORD* count) {
    *count = static_cast<DWORD>(g_usedFonts.size());
    for (DWORD i = 0; i < max && i < g_usedFonts.size(); ++i) ids[i] = g_usedFonts[i];
    return 0;
}
// Fails with 0xFFFF as soon as a used font has no pair in the map, which is how a test provokes a
// refused replacement. Pairs for fonts outside g_usedFonts are not recorded.
ErrorCode FakeRenumber(BlockRef*, const FontIdPair* map, DWORD count) {
    for (WORD used : g_usedFonts) {
        bool found = false;
        for (DWORD i = 0; i < count; ++i)
            if (map[i].oldId == used) {
                g_renumbered[used] = map[i].newId;
                found = true;
            }
        if (!found) return 0xFFFF;
    }
    return 0;
}
DocumentSheetServices MakeSheets() {
    // Value initialisation leaves the services that are not set below as null pointers.
    DocumentSheetServices s{};
    s.NotifyChange = [](WORD, BlockRef*, WORD, WORD, DWORD) { ++g_notices; };
    s.ReadPageSize = [](BlockRef*, PageSizeCells* out) -> ErrorCode {
        *out = {8.5, 11, 1, 1, 65, 1};
        return 0;
    };
    s.WritePageSize = [](BlockRef*, double, double, BYTE, void*) -> ErrorCode { return 0; };
    s.GetSheetFontIds = FakeFonts;
    s.RenumberSheetFonts = FakeRenumber;
    return s;
}
// Registered by address in SetUp, so it lives at namespace scope and outlasts every test.
const DocumentSheetServices kSheets = MakeSheets();

LOGFONTA Font(const char* face, BYTE charSet = 0, BYTE pitchAndFamily = 0) {
    LOGFONTA f{};
    // The structure is zeroed and at most LF_FACESIZE - 1 characters are copied, so a long face
    // name is cut but still terminated.
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    f.lfCharSet = charSet;
    f.lfPitchAndFamily = pitchAndFamily;
    return f;
}

class FontTableTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // A null value deletes the entry, so a device named by an earlier test cannot decide which
        // printer this one sees.
        WriteProfileStringA("windows", "device", nullptr);
        RegisterDocumentOleServices(FakeDocumentList::Services());
        RegisterDocumentSheetServices(&kSheets);
        // These globals outlive the fixture object and would otherwise carry over between tests.
        g_usedFonts.clear();
        g_renumbered.clear();
        g_notices = 0;
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        // A root with its font table at part 3 and one page.
        BlockRef* root = NewChild(store, kDocumentRootType);
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        BlockRef* table = NewChild(root, kFontTableType, 3);
        BlockRef* list = NewChild(root, kPageListType, 4);
        BlockRef* page = NewChild(list, kPageType, kNoId, 0);
        BlockRef* sheet = NewChild(page, kPageSheet, 0);
        ReleaseAll(sheet, page, list, table);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        ASSERT_NE(doc->fontTable, nullptr);
        // Attaching matched the table against the device: the tests start it afresh.
        EXPECT_EQ(Face(0).empty(), false);
        // Deletes the first element until none is left. The assertions leave SetUp on a failure,
        // so the loop cannot spin on an element that will not go.
        while (CountBlockElements(doc->fontTable)) {
            BlockRef* e = nullptr;
            ASSERT_EQ(OpenBlockStep(doc->fontTable, &e, 0, kStepFirst), 0);
            ASSERT_EQ(DeleteBlock(e), 0);
            // Deleting the block does not give back the reference taken by OpenBlockStep; that is
            // dropped separately.
            Release(e);
        }
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, and doc is then still null.
        if (doc) {
            ReleaseDocumentDevice(doc);
            doc->Release();
        }
        FakeDocumentList::Clear();
        Release(store);
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        WriteProfileStringA("windows", "device", nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // Mode 1 finds a matching entry or adds one. The id goes in as the wanted id, or kNoId to let
    // the table choose, and comes back as the entry that answered. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    WORD Add(const LOGFONTA& f, WORD id = kNoId) {
        int mode = 1;
        EXPECT_EQ(FindOrAddFont(doc->fontTable, &f, &id, false, &mode), 0);
        return id;
    }
    // An id without an entry gives an empty string, which the tests use as proof that an entry is
    // gone. The name is read as a terminated string right behind the entry's fixed part.
    std::string Face(WORD id) {
        BlockRef* e = nullptr;
        if (OpenBlockById(doc->fontTable, &e, id, 0) != 0) return "";
        std::string face(reinterpret_cast<char*>(e->address + kFontEntryFixedBytes));
        Release(e);
        return face;
    }
    // Only the first of the four flag bytes is returned. A missing id fails the test here, so
    // checks for absent entries call GetFontEntryFlags themselves.
    BYTE Flags(WORD id) {
        BYTE f[4] = {};
        EXPECT_EQ(GetFontEntryFlags(doc->root, id, f), 0) << id;
        return f[0];
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

TEST_F(FontTableTest, EntriesAreFoundByDescriptionAndEntryZeroGetsASecondMatch) {
    EXPECT_EQ(Add(Font("Courier", 0), 0), 0);
    // Mode 0 finds entry 0 itself, or nothing.
    WORD id = kNoId;
    int mode = 0;
    // Upper case on purpose: the face is matched without regard to case.
    LOGFONTA courier = Font("COURIER", 0);
    ASSERT_EQ(FindOrAddFont(doc->fontTable, &courier, &id, false, &mode), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(mode, 0);
    LOGFONTA other = Font("Courier", 2);  // another character set
    id = kNoId;
    // Finding nothing in mode 0 is still success; the only sign is that the id stays kNoId.
    ASSERT_EQ(FindOrAddFont(doc->fontTable, &other, &id, false, &mode), 0);
    EXPECT_EQ(id, kNoId);
    // Mode 1 matching entry 0 adds a second entry for its description ...
    id = kNoId;
    mode = 1;
    ASSERT_EQ(FindOrAddFont(doc->fontTable, &courier, &id, true, &mode), 0);
    EXPECT_NE(id, 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(Flags(id), kFontOnDemand);
    // ... which the next such search answers.
    WORD second = id;
    // Both id and mode are read and written by the call, and mode came back as 2, so they are set
    // again before the next search.
    id = kNoId;
    mode = 1;
    ASSERT_EQ(FindOrAddFont(doc->fontTable, &courier, &id, false, &mode), 0);
    EXPECT_EQ(id, second);
    EXPECT_EQ(mode, 2);
    // The family nibble counts only when asked for: two families stay apart.
    WORD swiss = Add(Font("Gothic", 0, 0x20 | 2));
    WORD roman = Add(Font("Gothic", 0, 0x10 | 2));
    EXPECT_NE(swiss, roman);
    EXPECT_EQ(Add(Font("gothic", 0, 2)), swiss);  // no family asked: the first
    EXPECT_EQ(FindFlaggedSiblingId(doc->fontTable), -1);
    BYTE flags[4];
    EXPECT_EQ(GetFontEntryFlags(doc->root, 999, flags), kErrNoElement);
}

TEST_F(FontTableTest, WithoutPrintersTheDisplayMeasuresAndUnusedMissingFontsGo) {
    // The value has the form device,driver,port. Its driver cannot be loaded, so opening the
    // default printer fails and the display is used.
    WriteProfileStringA("windows", "device", "Plotter,nodriver,LPT1:");  // no default printer
    Add(Font("Stale Default"), 0);
    WORD used = Add(Font("No Such Face Used"), 7);
    WORD unused = Add(Font("No Such Face Unused"), 8);
    // Must be set before the device is set up, because the matching asks the sheets which missing
    // fonts to keep.
    g_usedFonts = {used};
    // Attaching in SetUp may already have counted changes, so only the difference is checked.
    const WORD changes = doc->deviceChanges;
    ASSERT_EQ(SetupDocumentDeviceIC(doc, true, true), 0);
    ASSERT_NE(doc->referenceDevice, 0u);
    EXPECT_EQ(GetDeviceCaps(doc->referenceDevice, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(doc->deviceChanges, changes + 1);
    // Entry 0 is the display's default font, offered by it.
    EXPECT_NE(Face(0), "Stale Default");
    EXPECT_FALSE(Face(0).empty());
    EXPECT_TRUE(Flags(0) & kFontOffered);
    EXPECT_EQ(Flags(used) & (kFontOffered | kFontNotUsed), 0);  // kept: text names it
    EXPECT_EQ(Face(unused), "");                                 // neither used nor offered
    // Every font the device offers is in the table, marked with its kind.
    int offered = 0;
    // Ids need not be contiguous; a number without an entry fails the lookup and is passed over.
    for (WORD id = 1; id < 400; ++id) {
        BYTE f[4];
        if (GetFontEntryFlags(doc->root, id, f) == 0 && (f[0] & kFontOffered)) {
            ++offered;
            EXPECT_TRUE(f[0] & (kFontRaster | kFontDevice | kFontTrueType));
        }
    }
    // Without this the loop would pass on a table that offers nothing.
    EXPECT_GT(offered, 0);
}

TEST_F(FontTableTest, AMissingDriverFallsBackToTheDefaultPrinter) {
    // A stored printer whose driver is nowhere.
    BlockRef* names = nullptr;
    ASSERT_EQ(OpenOrCreatePrintPart(doc->root, &names, kPrinterNamesType, 0), 0);
    // The first three words, 8, 16 and 24, are the byte positions of the strings: the header takes
    // 8 bytes, and "oldplot" and "Plotter" take 8 each with their terminators.
    const char image[] = "\x08\x00\x10\x00\x18\x00\x00\x00oldplot\0Plotter\0LPT1:";
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof image);
    std::memcpy(GlobalLock(h), image, sizeof image);
    GlobalUnlock(h);
    ASSERT_EQ(AttachGlobalToBlock(names, h, 1), 0);
    Release(names);
    EXPECT_FALSE(FollowsDefaultPrinter(doc));
    ASSERT_EQ(SetupDocumentDeviceIC(doc, true, false), 0);
    EXPECT_EQ(GetDeviceCaps(doc->referenceDevice, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_TRUE(FollowsDefaultPrinter(doc));  // the default printer took its place
    HDC dc = 0;
    ASSERT_EQ(GetDocumentPrinterDC(doc, &dc), 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    // The DC from GetDocumentPrinterDC belongs to the caller, unlike doc->referenceDevice, which
    // TearDown releases with the document's device.
    DeleteDC(dc);
    // With no printer at all: the display, and no printer DC.
    WriteProfileStringA("windows", "device", "Plotter,nodriver,LPT1:");
    ASSERT_EQ(DropStoredPrinter(doc), 0);
    ASSERT_EQ(SetupDocumentDeviceIC(doc, true, false), 0);
    EXPECT_EQ(GetDeviceCaps(doc->referenceDevice, TECHNOLOGY), DT_RASDISPLAY);
    // dc still holds the handle deleted above, so the 0 checked next shows that a failing call
    // clears its output.
    EXPECT_NE(GetDocumentPrinterDC(doc, &dc), 0);
    EXPECT_EQ(dc, 0u);
}

TEST_F(FontTableTest, CompactingKeepsTheUsedFontsUnderNewIds) {
    BlockRef* app = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &app), 0);
    SetApplicationStoreRoot(app);
    Add(Font("Zero"), 0);
    std::vector<WORD> ids;
    // Ids run from 11 to 19 for "Face 1" to "Face 9", so ids[2] is 13 with "Face 3" and ids[5] is
    // 16 with "Face 6".
    for (int i = 1; i < 10; ++i) ids.push_back(Add(Font(("Face " + std::to_string(i)).c_str()), WORD(10 + i)));
    g_usedFonts = {ids[2], ids[5]};  // with entry 0, three of ten
    BlockRef* fresh = nullptr;
    FontIdPair* map = nullptr;
    DWORD count = 0;
    ASSERT_EQ(CompactFontTable(doc, &fresh, &map, &count), 0);
    // Entry 0 is kept although no sheet names it: 0, 13 and 16 make three.
    ASSERT_EQ(count, 3u);
    std::set<WORD> olds;
    for (DWORD i = 0; i < count; ++i) olds.insert(map[i].oldId);
    EXPECT_EQ(olds, (std::set<WORD>{0, ids[2], ids[5]}));
    ASSERT_EQ(ReplaceFontTable(doc, fresh, map, count), 0);
    // Two, not three, because the fake records only fonts in g_usedFonts and entry 0 is not among
    // them.
    EXPECT_EQ(g_renumbered.size(), 2u);
    EXPECT_EQ(Face(g_renumbered[ids[2]]), "Face 3");
    EXPECT_EQ(Face(g_renumbered[ids[5]]), "Face 6");
    EXPECT_EQ(Face(ids[8]), "");
    DWORD n = CountBlockElements(doc->fontTable);
    EXPECT_EQ(n, 3u);

    // A sheet naming a font the map lacks: the old table stays.
    g_usedFonts = {4242};
    ASSERT_EQ(CompactFontTable(doc, &fresh, &map, &count), 0);
    // FakeRenumber finds no pair for 4242 and answers 0xFFFF, which must stop the exchange before
    // the old table is given up.
    EXPECT_NE(ReplaceFontTable(doc, fresh, map, count), 0);
    EXPECT_EQ(CountBlockElements(doc->fontTable), 3u);
    // After a refused replacement the new table is still the caller's to delete and release.
    DeleteBlock(fresh);
    Release(fresh);
    // The application root is unregistered before the store behind it is released.
    SetApplicationStoreRoot(nullptr);
    Release(app);
}

}  // namespace
