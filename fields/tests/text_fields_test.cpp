#include "fields/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/strings.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "fields/document_dates.h"
#include "fields/endpoint_rows.h"
#include "text/serial_dates.h"
#include "text/units.h"

using namespace doc_test;

namespace {

std::map<WORD, std::string> g_names;  // page id -> its name

// The page's sheet stays in the store as a block; only the reference that CreateBlock handed out
// is given back.
ErrorCode CreatePageSheet(BlockRef* page) {
    BlockRef* s = nullptr;
    ErrorCode e = CreateBlock(page, &s, kSheetPage, 0, kNoIndex);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return e;
}
// An id without an entry gives an empty name, since the map's operator[] adds an empty string.
// lstrcpynA cuts the name to size - 1 characters and ends it with a NUL.
ErrorCode GetName(BlockRef* sheet, char* buffer, DWORD size) {
    lstrcpynA(buffer, g_names[sheet->id].c_str(), static_cast<int>(size));
    return 0;
}
ErrorCode StoreName(BlockRef* sheet, const char* name) {
    g_names[sheet->id] = name ? name : "";
    return 0;
}
const DocumentSheetServices kSheets = {CreatePageSheet, GetName, StoreName, nullptr, nullptr, nullptr, nullptr, nullptr};

DocumentRecord* g_doc = nullptr;
// Enumerates a list of at most one document: null asks for the first, and any document given is
// already the last.
DocumentRecord* Next(DocumentRecord* d) { return d ? nullptr : g_doc; }
// Keeps the new record in g_doc, where Next finds it.
ErrorCode Create(DWORD, DocumentRecord** out) {
    struct Record : DocumentRecord {};
    *out = new Record;
    g_doc = *out;
    return 0;
}
const DocumentOleServices kOle = {nullptr, nullptr, nullptr, nullptr, nullptr, Next, Create};

// The store with the sheet and document block types (the sheet module's own
// descriptors, as the program registers them) and the file layer.
class TextFieldsTest : public ::testing::Test {
protected:
    // The order matters: the block types have to be registered before blocks of those types are
    // made, and the sheet and document services before pages are added.
    void SetUp() override {
        InitAppControlBlock();
        CreateErrorTrace();
        ClearErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        ASSERT_EQ(RegisterSheetBlockTypes(), 0);
        // Row types 260 and 280 of the sheets and the documents' spare block
        // and text pool share their codes; the fields use neither.
        ErrorCode e = RegisterDocumentBlockTypes();
        ASSERT_TRUE(e == 0 || e == kErrTypeRegisteredTwice) << e;
        InstallFileLayer();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);  // the field strings
        // Separators, short date and PM text are fixed here, so that expected texts such as
        // "3/5/96 12:00:00 PM" don't depend on the machine's regional settings.
        rsvd_appcb.IntlDateSep = '/';
        rsvd_appcb.IntlTimeSep = ':';
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlShortDate), "M/d/yy"), 0);
        ASSERT_EQ(SetAppString(APPCB_OFFSET(IntlPMDesignator), "PM"), 0);
        g_names.clear();
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentOleServices(&kOle);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        ASSERT_EQ(CreatePageListWithFirstPage(root, nullptr), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        ASSERT_EQ(OpenDocumentObject(doc, kPartPage, FirstPageId(), &first), 0);
        // The page order becomes First, Second, Back; the last is then turned into a background
        // page.
        ASSERT_EQ(AddPage(doc, &second, 1, "Second"), 0);
        ASSERT_EQ(AddPage(doc, &background, 2, "Back"), 0);
        ASSERT_EQ(SetPageBackground(background, true), 0);
        g_names[first->id] = "First";
        g_names[second->id] = "Second";
        g_names[background->id] = "Back";
        // The master hangs under the document root and not in the page list, so a shape on it has
        // no page number.
        master = NewChild(doc->root, kMasterType);
        onFirst = Shape(first, 5, kSheetShape);
        onBackground = Shape(background, 6, kSheetShape);
        onMaster = Shape(master, 7, kSheetShape);
        group = Shape(first, 8, kSheetGroup);
    }
    // Cursors and page references go before the document, and the document before its store. The
    // services are removed last, when nothing of the document is left to use them.
    void TearDown() override {
        for (SheetCursor* c : {&onFirst, &onBackground, &onMaster, &group}) ReleaseSheetCursor(c);
        ReleaseAll(first, second, background, master);
        doc->Release();
        g_doc = nullptr;
        Release(store);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentOleServices(nullptr);
    }
    // Gives 0 when the page list is empty; the caller gets an id and no reference to release.
    WORD FirstPageId() {
        BlockRef* p = nullptr;
        EXPECT_EQ(OpenBlockStep(doc->pageList, &p, 0, kStepFirst), 0);
        WORD id = p ? p->id : 0;
        Release(p);
        return id;
    }
    // Makes a sheet block with a zeroed record and a cursor on it. The 0xFFFF links stand for
    // none, which is why the object fields later report "<no master>". The block's reference is
    // released at once, because the cursor names the sheet by store and id.
    static SheetCursor Shape(BlockRef* store, WORD id, WORD type) {
        BlockRef* s = NewChild(store, type, id);
        SheetRecord r{};
        r.parent = r.refHolder = r.masterId = r.masterSheet = 0xFFFF;
        std::memcpy(s->address, &r, sizeof r);
        ReleaseBlock(&s, nullptr, 0);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        c.sheet = id;
        return c;
    }
    static std::string Field(SheetCursor& shape, BYTE category, BYTE code, BYTE format, BlockRef* shown = nullptr,
                             size_t size = kFieldTextSize) {
        char out[kFieldTextSize + 1];
        // The buffer is one byte longer than the largest text. Its last 'x' must survive, which
        // shows that nothing was written past kFieldTextSize.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(FormatTextField(&shape, category + 32, code + 32, format + 32, out, size, shown), 0);
        EXPECT_EQ(out[kFieldTextSize], 'x');
        return out;
    }
    // Writes a field as the document keeps it, the unit byte and then the serial, without going
    // through StampDocumentDates.
    void SetDate(DWORD offset, double serial) {
        doc->root->address[offset] = kUnitDateTime;
        std::memcpy(doc->root->address + offset + 1, &serial, 8);
    }
    double DateAt(DWORD offset) {
        double d;
        std::memcpy(&d, doc->root->address + offset + 1, 8);
        return d;
    }

    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    BlockRef *first = nullptr, *second = nullptr, *background = nullptr, *master = nullptr;
    SheetCursor onFirst{}, onBackground{}, onMaster{}, group{};
};

// Without a displayed page a field uses the shape's own page; with one, the displayed page wins
// even for a shape of a foreground page. Format 37 keeps the letters as they are, 38 makes them
// small and 39 capital.
TEST_F(TextFieldsTest, PageFieldsFollowThePageBeingDrawn) {
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 3, 37), "1");
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 3, 37, second), "2");
    // A shape of a background page shows the number of the page in front.
    EXPECT_EQ(Field(onBackground, kFieldPageInfo, 3, 37, second), "2");
    // Neither a background page nor a master has a place in the page order, so the number is 0.
    EXPECT_EQ(Field(onBackground, kFieldPageInfo, 3, 37), "0");
    EXPECT_EQ(Field(onMaster, kFieldPageInfo, 3, 37), "0");
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 2, 37), "2");  // the background page is not counted
    EXPECT_EQ(Field(onBackground, kFieldPageInfo, 1, 39, first), "FIRST");
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 1, 38), "first");
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 0, 37), "<no background>");
    // The first two bytes of a page's block hold the id of its background page.
    std::memcpy(first->address, &background->id, 2);  // the page names its background
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 0, 37), "Back");
    EXPECT_EQ(Field(onFirst, kFieldPageInfo, 4, 37), "");
}

// The Page Count field counts the pages of the order: a background page, of
// the page list as they are, is none of them.
TEST_F(TextFieldsTest, PageCountIsTheNumberOfForegroundPages) {
    // Inserted at index 2, ahead of Back, which makes four pages in the list.
    BlockRef* third = nullptr;
    ASSERT_EQ(AddPage(doc, &third, 2, "Third"), 0);
    // Back stays a background page in every row, so only the three flags decide the count: one
    // false flag gives 1, three give 3 and none gives 0.
    const struct {
        bool firstBack, secondBack, thirdBack;
        const char* count;
    } kCases[] = {
        {false, true, true, "1"},
        {false, false, false, "3"},
        {true, true, true, "0"},
    };
    for (const auto& k : kCases) {
        ASSERT_EQ(SetPageBackground(first, k.firstBack), 0);
        ASSERT_EQ(SetPageBackground(second, k.secondBack), 0);
        ASSERT_EQ(SetPageBackground(third, k.thirdBack), 0);
        EXPECT_EQ(Field(onBackground, kFieldPageInfo, 2, 37, background), k.count) << k.count;
    }
    // The page list itself still holds every page, background ones included.
    EXPECT_EQ(GetPageCount(doc), 4u);
    // The last row has turned all three pages into background pages, and with Back that makes
    // four.
    EXPECT_EQ(CountBackgroundPages(doc), 4u);
    // TearDown knows only the fixture's own pages, so this reference is released here.
    Release(third);
}

// Code 3 shows the sheet's id, 4 its master and 6 its type. The case formats also apply to the
// fixed texts, as "<NO MASTER>" shows.
TEST_F(TextFieldsTest, ObjectFields) {
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 3, 37), "5");
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 4, 37), "<no master>");
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 4, 39), "<NO MASTER>");
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 6, 37), "Shape");
    EXPECT_EQ(Field(group, kFieldObjectInfo, 6, 38), "group");
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 0, 37), "");  // no Data1 text
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 7, 37), "");
    // No sheet 99 exists in the store. The field is then empty, while the call still returns 0.
    SheetCursor missing = onFirst;
    missing.sheet = 99;
    EXPECT_EQ(Field(missing, kFieldObjectInfo, 3, 37), "");
}

// Serial 35129.5 is noon on March 5, 1996, and 36526.75 is 18:00 on January 1, 2000: whole days
// count the date and the fraction is the time of day. Codes 0 and 1 both read the creation date,
// and the format decides which part shows.
TEST_F(TextFieldsTest, DateFieldsReadTheDocumentsDates) {
    const double created = 35129 + 0.5, printed = 36526.75;
    SetDate(kRootCreationDate, created);
    SetDate(kRootPrintDate, printed);
    EXPECT_EQ(Field(onFirst, kFieldDateTime, 0, 25), "March 5, 1996");
    EXPECT_EQ(Field(onFirst, kFieldDateTime, 1, 31), "12:00");
    EXPECT_EQ(Field(onFirst, kFieldDateTime, 7, 33), "18:00");
    // The case formats are no date format: the short date and the time.
    EXPECT_EQ(Field(onFirst, kFieldDateTime, 0, 38), "3/5/96 12:00:00 PM");
    EXPECT_EQ(Field(onFirst, kFieldDateTime, 9, 22), "1/1/00");  // another code formats 0
    // A page reference is enough, as the root is found from it; a null reference gives 0.
    EXPECT_EQ(GetDocumentDate(first, 6), printed);
    EXPECT_EQ(GetDocumentDate(nullptr, 0), 0);
}

// Category 200 still fits a byte after 32 is added (232), so it arrives as an unknown category and
// not as a wrapped one.
TEST_F(TextFieldsTest, UnknownCategoriesAndNotesFieldsShowNothing) {
    for (BYTE category : {kFieldNotes, BYTE(7), BYTE(200)}) EXPECT_EQ(Field(onFirst, category, 0, 37), "") << int(category);
    // Starts with text in it, so an empty result proves that the call cleared the buffer. A size
    // of 5, in the last check, leaves room for four characters and the NUL.
    char out[8] = "keep";
    EXPECT_EQ(FormatTextField(&onFirst, 31, 32, 32, out, sizeof out, nullptr), 0);  // below 32
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FormatTextField(nullptr, 37, 35, 32, out, sizeof out, nullptr), 0);
    EXPECT_STREQ(out, "");
    // A text that does not fit is cut inside the buffer.
    EXPECT_EQ(Field(onFirst, kFieldObjectInfo, 4, 37, nullptr, 5), "<no ");
}

// With no author in the record, code 0 falls back to the user's name; as soon as the record has
// one, that is used.
TEST_F(TextFieldsTest, DocumentInfoTextsAndTheCreatorsFallback) {
    DocumentPropertiesRecord record{};
    std::strcpy(record.title, "Plan Of Floors");
    std::strcpy(record.folder, "C:\\plans\\");
    ASSERT_EQ(SetAppString(APPCB_OFFSET(UserName), "Ann Lee"), 0);
    char out[kFieldTextSize];
    ASSERT_EQ(DocumentInfoFieldText(record, 0, out, sizeof out), 0);
    EXPECT_STREQ(out, "Ann Lee");
    std::strcpy(record.author, "Bo");
    DocumentInfoFieldText(record, 0, out, sizeof out);
    EXPECT_STREQ(out, "Bo");
    DocumentInfoFieldText(record, 6, out, sizeof out);
    EXPECT_STREQ(out, "Plan Of Floors");
    DocumentInfoFieldText(record, 2, out, sizeof out);
    EXPECT_STREQ(out, "C:\\plans\\");
    // Unlike FormatTextField, which hides failures behind an empty text, this function returns an
    // error for a code above 6.
    EXPECT_EQ(DocumentInfoFieldText(record, 7, out, sizeof out), kErrBadField);
    // A long comment is cut to 127 bytes and its NUL.
    std::memset(record.comments, 'c', sizeof record.comments);
    DocumentInfoFieldText(record, 1, out, sizeof out);
    EXPECT_EQ(std::strlen(out), kFieldTextSize - 1);
}

// The four starting values differ, so a field that should stay untouched can be told from one that
// was stamped. Stamped values may lie up to an hour (1/24 day) from the time taken beforehand.
TEST_F(TextFieldsTest, StampingWritesTheDatesThatAreAsked) {
    SetDate(kRootCreationDate, 1);
    SetDate(kRootLastEditDate, 2);
    SetDate(kRootPrintDate, 3);
    SetDate(kRootCurrentDate, 4);
    const double before = NowAsSerial();
    // The print bit alone changes the print date and the current date, which is stamped on each
    // call that isn't turned away.
    ASSERT_EQ(StampDocumentDates(doc->root, false, kStampPrint), 0);
    EXPECT_EQ(DateAt(kRootCreationDate), 1);
    EXPECT_EQ(DateAt(kRootLastEditDate), 2);
    EXPECT_NEAR(DateAt(kRootPrintDate), before, 1.0 / 24);
    EXPECT_NEAR(DateAt(kRootCurrentDate), before, 1.0 / 24);
    EXPECT_EQ(doc->root->address[kRootPrintDate], kUnitDateTime);
    // Bits combine: one call stamps creation and last edit together.
    ASSERT_EQ(StampDocumentDates(doc->root, false, kStampCreation | kStampLastEdit), 0);
    EXPECT_NEAR(DateAt(kRootCreationDate), before, 1.0 / 24);
    EXPECT_NEAR(DateAt(kRootLastEditDate), before, 1.0 / 24);

    // A read-only stencil keeps its dates when only the check bit is given.
    SetDate(kRootCurrentDate, 4);
    SetDate(kRootLastEditDate, 2);
    const WORD stencil = 2;
    // Both conditions are needed for the dates to be kept: the root's file kind is 2, and the
    // store is read-only.
    std::memcpy(doc->root->address + kRootFileKind, &stencil, 2);
    SetStoreReadOnly(store, true);
    ASSERT_EQ(StampDocumentDates(doc->root, false, kStampReadOnlyCheck), 0);
    EXPECT_EQ(DateAt(kRootCurrentDate), 4);
    // The store is still read-only, but a request for a particular date goes past the check and is
    // written.
    ASSERT_EQ(StampDocumentDates(doc->root, false, kStampLastEdit), 0);
    EXPECT_NEAR(DateAt(kRootLastEditDate), before, 1.0 / 24);
    SetStoreReadOnly(store, false);
    EXPECT_EQ(StampDocumentDates(nullptr, false, kStampPrint), kErrNullRef);
}

// The failing pairs are near misses: row 5 lies between the two accepted rows, and rows 4 and 6
// appear in the wrong sections. No fixture is needed, since the function looks at its arguments
// alone.
TEST(EndpointRows, OnlyTheEndpointsAndLayerRowsOfTheSingleRowSection) {
    EXPECT_EQ(IsEndpointOrLayerRow(1, 4), 1);
    EXPECT_EQ(IsEndpointOrLayerRow(1, 6), 1);
    for (auto [section, row] : {std::pair<BYTE, WORD>{1, 5}, {2, 4}, {0, 6}, {1, 0}})
        EXPECT_EQ(IsEndpointOrLayerRow(section, row), 0) << int(section) << "," << row;
}

}  // namespace
