// The target requests on small documents made in the store: pages, shapes
// and names addressed by id, position and name through the request road,
// and the caller's target moved by the records' selection actions.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "automation/road/request_context.h"
#include "automation/road/property_requests.h"
#include "automation/road/requests.h"
#include "core/files/control_text_fields.h"
#include "core/names/name_tables.h"
#include "core/settings/settings.h"
#include "document/store/file_store.h"
#include "platform/kernel/profile.h"
#include "document/document_table.h"
#include "document/documents/pages.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/typed_handles.h"
#include "shell/tests/shell_fakes.h"
#include "model/shapes/selection_blocks.h"

namespace {
std::map<WORD, std::string> g_pageNames;  // page id -> name

ErrorCode MakePageSheet(BlockRef* page) {
    BlockRef* s = nullptr;
    ErrorCode err = CreateBlock(page, &s, doc_test::kPageSheet, 0, kNoIndex);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return err;
}
ErrorCode PageName(BlockRef* sheet, char* buffer, DWORD size) {
    lstrcpynA(buffer, g_pageNames[sheet->id].c_str(), static_cast<int>(size));
    return 0;
}
ErrorCode KeepName(BlockRef*, const char*) { return 0; }
const DocumentSheetServices kSheets = {MakePageSheet, PageName, KeepName, nullptr, nullptr, nullptr, nullptr, nullptr};

int Title(DocumentRecord*, char* buffer, int size) { return lstrcpynA(buffer, "Drawing1", size), 8; }
DocumentShellServices MakeShell() {
    DocumentShellServices s{};
    s.GetDocumentTitle = &Title;
    return s;
}
const DocumentShellServices kShell = MakeShell();

void Put16(std::vector<BYTE>& r, size_t at, WORD v) { std::memcpy(r.data() + at, &v, 2); }
void Put32(std::vector<BYTE>& r, size_t at, DWORD v) { std::memcpy(r.data() + at, &v, 4); }
WORD Get16(const std::vector<BYTE>& r, size_t at) {
    WORD v;
    std::memcpy(&v, r.data() + at, 2);
    return v;
}

class TargetRequests : public doc_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        fakes::InstallShellFakes();
        InstallDocumentServices();
        RegisterSelectionBlockTypes();
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentShellServices(&kShell);
        RegisterDocumentOleServices(doc_test::FakeDocumentList::Services());
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = doc_test::NewChild(store, kDocumentRootType);
        ASSERT_EQ(CreatePageListWithFirstPage(root, nullptr), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        for (int i = 0; i < 2; ++i) {
            BlockRef* page = nullptr;
            ASSERT_EQ(AddPage(doc, &page, kAppendPage, nullptr), 0);
            for (int s = 0; s < 3; ++s) {
                BlockRef* shape = doc_test::NewChild(page, doc_test::kShapeSheet, kNoId, static_cast<WORD>(s));
                shapes[page->id].push_back(shape->id);
                doc_test::Release(shape);
            }
            pages.push_back(page->id);
            g_pageNames[page->id] = "Plan " + std::to_string(i + 1);
            doc_test::Release(page);
        }
        context = MakeRequestContext(3);
        ref = DocumentRefOf(doc);
    }
    void TearDown() override {
        ReleaseRequestContext(context);
        if (doc) {
            BlockRef* root = doc->root;
            doc->root = nullptr;
            doc->Release();
            doc_test::Release(root);
        }
        doc_test::Release(store);
        doc_test::FakeDocumentList::Clear();
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        fakes::RemoveShellFakes();
        DocumentTest::TearDown();
    }
    WORD Send(WORD code, WORD kind, std::vector<BYTE>& record) {
        RequestHeader h{code, static_cast<BYTE>(kind), kBufferPointer, static_cast<WORD>(record.size()), record.data()};
        return ExecuteRequest(context, &h);
    }
    // Request 734 for a shape of a page with an action.
    WORD SelectShape(WORD page, WORD shape, WORD action, WORD clear = 0) {
        std::vector<BYTE> r(22);
        Put32(r, 6, ref);
        Put16(r, 10, 3);
        Put16(r, 12, page);
        Put16(r, 16, shape);
        Put16(r, 18, clear);
        Put16(r, 20, action);
        return Send(734, kKindRun, r);
    }
    RequestTarget Target() { return FindRequestContext(context)->target; }
    // The shapes of the page that the target's selection holds.
    std::vector<WORD> Selected(WORD page) {
        std::vector<WORD> out;
        BlockRef* selection = ContextSelection(FindRequestContext(context), false);
        for (WORD shape : shapes[page]) {
            BlockRef* item = nullptr;
            if (selection && GetSelectionItem(selection, &item, shape) == 0 && item) out.push_back(shape);
            if (item) ReleaseSelectionItem(&item);
        }
        ClearErrorTrace();
        return out;
    }

    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    std::vector<WORD> pages;
    std::map<WORD, std::vector<WORD>> shapes;
    DWORD context = 0;
    DWORD ref = 0;
};

TEST_F(TargetRequests, AShapeSelectedOnAnotherPageMovesTheTargetThereAlone) {
    const WORD a = pages[0], b = pages[1];
    ASSERT_EQ(SelectShape(a, shapes[a][1], 2), 0);
    EXPECT_EQ(Target().document, doc);
    EXPECT_EQ(Target().index, a);
    EXPECT_EQ(Selected(a), std::vector<WORD>{shapes[a][1]});
    // The selected shape is the selection's; the target's shape word (the
    // group new shapes go into) stays at the top level.
    EXPECT_EQ(Target().shapeIndex, 0xFFFF);

    ASSERT_EQ(SelectShape(b, shapes[b][2], 2), 0);
    EXPECT_EQ(Target().index, b);
    EXPECT_EQ(Selected(b), std::vector<WORD>{shapes[b][2]});  // only the new shape

    // Action 1 removes the shape and keeps the target's sheet; the clear flag empties it.
    ASSERT_EQ(SelectShape(b, shapes[b][2], 1), 0);
    EXPECT_TRUE(Selected(b).empty());
    EXPECT_EQ(Target().index, b);
    ASSERT_EQ(SelectShape(b, shapes[b][0], 3), 0);
    EXPECT_EQ(Selected(b), std::vector<WORD>{shapes[b][0]});
    ASSERT_EQ(SelectShape(b, shapes[b][0], 0, 1), 0);
    EXPECT_TRUE(Selected(b).empty());

    struct Bad {
        WORD page, shape, action, status;
    };
    const Bad bad[] = {
        {b, 999, 2, kErrReqSheet},           // no such shape
        {0x7777, 1, 2, kErrReqContainerIndex},  // no such page
        {b, shapes[b][0], 9, kErrReqSelectionAction},
    };
    for (const Bad& x : bad) EXPECT_EQ(SelectShape(x.page, x.shape, x.action), x.status) << x.page << " " << x.shape;
}

// Select all (action 4) and the shapes by position (738) read a real page's
// member rows: the started program's tests have them.
TEST_F(TargetRequests, SelectAddsAShapeOfTheSamePageAndRemoveTakesOneOut) {
    const WORD a = pages[0], b = pages[1];
    const std::vector<WORD>& on = shapes[a];
    ASSERT_EQ(SelectShape(a, on[0], 2), 0);
    EXPECT_EQ(Selected(a), std::vector<WORD>{on[0]});
    // Action 2 on the same page adds the shape; one selected already is no error.
    for (WORD shape : {on[1], on[2], on[1]}) ASSERT_EQ(SelectShape(a, shape, 2), 0);
    EXPECT_EQ(Selected(a), on);
    ASSERT_EQ(SelectShape(a, on[2], 1), 0);
    EXPECT_EQ(Selected(a), (std::vector<WORD>{on[0], on[1]}));
    // A shape of another page: the selection moves there and holds it alone.
    ASSERT_EQ(SelectShape(b, shapes[b][1], 2), 0);
    EXPECT_EQ(Target().index, b);
    EXPECT_EQ(Selected(b), std::vector<WORD>{shapes[b][1]});
    ASSERT_EQ(SelectShape(b, shapes[b][0], 3), 0);
    EXPECT_EQ(Selected(b), (std::vector<WORD>{shapes[b][0], shapes[b][1]}));
}

TEST_F(TargetRequests, ATextRangeIsSelectedUnderItsShapesItem) {
    const WORD page = pages[0], shape = shapes[page][1];
    std::vector<BYTE> r(36);
    Put32(r, 12, ref);
    Put16(r, 16, 3);
    Put16(r, 18, page);
    Put16(r, 22, shape);
    Put32(r, 28, 0);
    Put32(r, 32, 5);  // beyond the end of an empty text: pulled in
    ASSERT_EQ(Send(739, kKindRun, r), 0);
    EXPECT_EQ(Selected(page), std::vector<WORD>{shape});
    BlockRef* item = nullptr;
    ASSERT_EQ(GetSelectionItem(ContextSelection(FindRequestContext(context), false), &item, shape), 0);
    BlockRef* range = nullptr;
    ASSERT_EQ(OpenBlockStep(item, &range, 0, kStepFirst), 0);
    WORD start = 9, end = 9;
    EXPECT_TRUE(TextRangeOf(range, &start, &end));
    EXPECT_EQ(start + end, 0);
    ReleaseBlock(&range, nullptr, 0);
    ReleaseSelectionItem(&item);
    // An empty range (last before first) takes the text range away.
    Put32(r, 28, 3);
    Put32(r, 32, 1);
    ASSERT_EQ(Send(739, kKindRun, r), 0);
    ASSERT_EQ(GetSelectionItem(ContextSelection(FindRequestContext(context), false), &item, shape), 0);
    EXPECT_NE(OpenBlockStep(item, &range, 0, kStepFirst), 0);
    if (range) ReleaseBlock(&range, nullptr, 0);
    ReleaseSelectionItem(&item);
    ClearErrorTrace();
}

TEST_F(TargetRequests, PagesAreNamedByIdWhateverTheirOrder) {
    // The last page moved first: ids and order no longer agree.
    BlockRef* page = nullptr;
    ASSERT_EQ(OpenDocumentObject(doc, kPartPage, pages[1], &page), 0);
    ASSERT_EQ(MovePage(page, 0), 0);
    doc_test::Release(page);
    ASSERT_EQ(SelectShape(pages[1], shapes[pages[1]][0], 2), 0);
    BlockRef* opened = ObjectOfHandle(Target().object);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->id, pages[1]);
    EXPECT_EQ(Target().index, pages[1]);
}

TEST_F(TargetRequests, PagesByPositionAndByNameAndTheirNames) {
    // A child of the page list that is no page (as its names are) is no item.
    BlockRef* other = doc_test::NewChild(doc->pageList, doc_test::kShapeSheet);
    doc_test::Release(other);
    std::vector<BYTE> count(26);
    Put32(count, 14, ref);
    Put16(count, 18, 3);
    Put16(count, 20, 0xFFFF);
    ASSERT_EQ(Send(713, kKindRead, count), 0);
    EXPECT_EQ(Get16(count, 6), 3);  // the first page and the two added
    std::vector<BYTE> at = count;
    Put16(at, 6, 2);
    Put16(at, 24, 2);
    ASSERT_EQ(Send(713, kKindRun, at), 0);
    EXPECT_EQ(Get16(at, 20), pages[1]);
    EXPECT_EQ(Target().index, pages[1]);
    // Aimed at a page, a count of its container is still the count; a
    // context that leaves its container empty asks for the target's position.
    Put16(count, 6, 0);
    ASSERT_EQ(Send(713, kKindRead, count), 0);
    EXPECT_EQ(Get16(count, 6), 3);
    std::vector<BYTE> position(26);
    Put16(position, 20, 0xFFFF);
    ASSERT_EQ(Send(713, kKindRead, position), 0);
    EXPECT_EQ(Get16(position, 6), 2);
    Put16(at, 6, 3);
    EXPECT_EQ(Send(713, kKindRun, at), kErrReqContainerIndex);

    char wanted[] = "PLAN 1";
    const DWORD text = AddressToTypedHandle32(wanted, AddressKind::CallerText);
    std::vector<BYTE> byName(28);
    Put32(byName, 6, text);
    Put32(byName, 16, ref);
    Put16(byName, 20, 3);
    Put16(byName, 26, 2);
    ASSERT_EQ(Send(1001, kKindRun, byName), 0);
    EXPECT_EQ(Get16(byName, 22), pages[0]);
    EXPECT_EQ(Target().index, pages[0]);
    std::strcpy(wanted, "Plan 9");
    EXPECT_EQ(Send(1001, kKindRun, byName), 1308);
    ReleaseHandle32(text);

    std::vector<BYTE> name(56);
    Put32(name, 12, ref);
    Put16(name, 16, 3);
    Put16(name, 18, pages[1]);
    ASSERT_EQ(Send(1020, kKindRun, name), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.data() + 24), "Plan 2");
}

TEST_F(TargetRequests, ShapesByName) {
    const WORD page = pages[1];
    ASSERT_EQ(SelectShape(page, shapes[page][1], 2), 0);
    std::string wanted = "sheet." + std::to_string(shapes[page][2]);
    const DWORD text = AddressToTypedHandle32(wanted.data(), AddressKind::CallerText);
    std::vector<BYTE> byName(32);
    Put32(byName, 6, text);
    Put32(byName, 16, ref);
    Put16(byName, 20, 3);
    Put16(byName, 22, page);
    Put16(byName, 30, 2);
    ASSERT_EQ(Send(1002, kKindRun, byName), 0);
    EXPECT_EQ(Get16(byName, 26), shapes[page][2]);
    EXPECT_EQ(Selected(page), (std::vector<WORD>{shapes[page][1], shapes[page][2]}));  // added to the first
    wanted = "Nothing";
    EXPECT_EQ(Send(1002, kKindRun, byName), 1308);
    // The default name of a page's sheet, in either case, is the page's own sheet.
    ASSERT_EQ(LoadNameTables(), 0);
    for (const char* own : {"ThePage", "thepage"}) {
        wanted = own;
        Put16(byName, 26, 0xFFFF);
        ASSERT_EQ(Send(1002, kKindRun, byName), 0) << own;
        EXPECT_EQ(Get16(byName, 26), 0) << own;
    }
    FreeNameTables();
    ReleaseHandle32(text);
}

TEST_F(TargetRequests, DocumentNamesAndShapeDescriptions) {
    std::vector<BYTE> names(303);
    Put32(names, 8, ref);
    ASSERT_EQ(Send(1010, kKindRun, names), 0);
    EXPECT_EQ(Get16(names, 20), 1);  // unnamed: the default name
    EXPECT_STREQ(reinterpret_cast<const char*>(names.data() + 38), "drawing1");
    Put32(names, 8, ref + 4096);
    EXPECT_EQ(Send(1010, kKindRun, names), kErrReqDocument);

    const WORD page = pages[0], shape = shapes[page][2];
    std::vector<BYTE> shapeRecord(76);
    Put32(shapeRecord, 12, ref);
    Put16(shapeRecord, 16, 3);
    Put16(shapeRecord, 18, page);
    Put16(shapeRecord, 22, shape);
    ASSERT_EQ(Send(1030, kKindRun, shapeRecord), 0);
    EXPECT_EQ(Get16(shapeRecord, 28), 3);  // a shape sheet
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shapeRecord.data() + 44)), "Sheet." + std::to_string(shape));
}
}  // namespace


namespace {
// The second pass of a document by name: the name pairs of the settings map
// a document's file name between its short and long forms, both ways, also
// for a text made a path beside the document.
TEST_F(TargetRequests, DocumentsByNameThroughTheNamePairs) {
    ASSERT_EQ(InitAppStrings(), 0);
    char ini[MAX_PATH] = {};
    ASSERT_EQ(GetIniFilePath(ini, sizeof ini), 0);
    WritePrivateProfileStringA("CustomFNMapping", "shortnm.pxd", "Long name.pxd", ini);
    const std::string folder = Path("plans");
    ASSERT_EQ(SetStoreFileName(store, (folder + "/SHORTNM.PXD").c_str(), true), 0);
    std::string windowsFolder = "Z:" + folder;
    for (char& ch : windowsFolder)
        if (ch == '/') ch = '\\';
    struct Case {
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"shortnm.pxd", true},                             // the name itself (first pass)
        {"long name.pxd", true},                           // b: its long form
        {windowsFolder + "\\LONG NAME.PXD", true},       // b and d: as a full path
        {windowsFolder + "\\other.pxd", false},
        {"Long", false},
    };
    for (const Case& c : cases) {
        DocumentRecord* found = nullptr;
        EXPECT_EQ(FindDocumentByName(c.text.c_str(), &found), 0) << c.text;
        EXPECT_EQ(found, c.found ? doc : nullptr) << c.text;
    }
    // a: a document named by its long form is found by the short one.
    ASSERT_EQ(SetStoreFileName(store, (folder + "/Long name.pxd").c_str(), true), 0);
    DocumentRecord* found = nullptr;
    EXPECT_EQ(FindDocumentByName("SHORTNM.PXD", &found), 0);
    EXPECT_EQ(found, doc);
    WritePrivateProfileStringA("CustomFNMapping", nullptr, nullptr, ini);
}
}  // namespace
