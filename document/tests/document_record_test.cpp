/*
 * Checks how document records are created, marked dirty, walked sheet by sheet and searched by
 * object id, using fake service tables in place of the OLE, sheet and shell sides. The fixture
 * builds one store with one document, and creating that document calls back into FakeCreate, so
 * the record under test is a TestRecord that writes its virtual calls to g_log. FakeNext walks
 * g_documents, which FakeCreate fills and TestRecord::Destroy empties. These globals outlive a
 * single test, so SetUp resets the log and the failure switch, and TearDown clears the sheets and
 * unregisters the OLE and sheet tables.
 */
#include "document/documents/document_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/document_services.h"
#include "document/documents/object_guid.h"
#include "document/tests/document_fixture.h"

using namespace doc_test;

namespace {

std::string g_log;
std::vector<DocumentRecord*> g_documents;
bool g_failAttach = false;

// Logs a virtual call before passing it to the base class, so the log shows the order even when
// the call fails. Changed is the exception: it only logs and does not reach the base.
struct TestRecord : DocumentRecord {
    ErrorCode AttachStore(BlockRef* r, bool isNew) override {
        g_log += "attach ";
        // Fails before the base class sees the root, so the record has taken nothing over when the
        // caller starts to clean up.
        if (g_failAttach) return 2;
        return DocumentRecord::AttachStore(r, isNew);
    }
    void DetachStore() override {
        g_log += "detach ";
        DocumentRecord::DetachStore();
    }
    void Destroy() override {
        g_log += "destroy ";
        // Leaves the list while the record is still whole, so that FakeNext cannot hand out a
        // record whose destruction has begun.
        std::erase(g_documents, this);
        DocumentRecord::Destroy();
    }
    void Changed(bool first) override { g_log += first ? "changed1 " : "changed0 "; }
};

// Null asks for the first document; the last one, or a record not in the list, gives null. Writing
// the bound as i + 1 < size keeps an empty list from wrapping the unsigned count.
DocumentRecord* FakeNext(DocumentRecord* d) {
    if (!d) return g_documents.empty() ? nullptr : g_documents.front();
    for (size_t i = 0; i + 1 < g_documents.size(); ++i)
        if (g_documents[i] == d) return g_documents[i + 1];
    return nullptr;
}

ErrorCode FakeCreate(DWORD, DocumentRecord** out) {
    auto* r = new TestRecord;
    // The record is listed before its store is attached, so after a failed attach it is Destroy
    // that has to take it out again.
    g_documents.push_back(r);
    *out = r;
    return 0;
}

// Answers that nothing changed, which lets the dirty test tell this answer from the record's own
// flag.
bool FakeEmbeddedChanges(DocumentRecord*) { return false; }

const DocumentOleServices kOle = {nullptr, FakeEmbeddedChanges, nullptr, nullptr, nullptr, FakeNext, FakeCreate};

// Sheets of a test store: sheet id -> (block, member ids).
std::map<WORD, std::pair<BlockRef*, std::vector<WORD>>> g_sheets;

ErrorCode FakeOpenSheet(BlockRef*, WORD id, BlockRef** out) {
    auto it = g_sheets.find(id);
    if (it == g_sheets.end()) return 1;
    // Hands out a second reference: the caller releases that one, and the block in g_sheets stays
    // with the test that put it there.
    return DuplicateBlockRef(it->second.first, out);
}

ErrorCode FakeMembers(BlockRef*, WORD id, WORD* ids, DWORD max, DWORD* count) {
    // The full number of members is reported even when max is smaller, while at most max ids are
    // written. With three members and max 2, count is 3 and two ids are filled in.
    auto& m = g_sheets[id].second;
    *count = static_cast<DWORD>(m.size());
    for (DWORD i = 0; i < max && i < m.size(); ++i) ids[i] = m[i];
    return 0;
}

const DocumentSheetServices kSheetsTable = {nullptr, nullptr, nullptr, nullptr, FakeMembers, FakeOpenSheet, nullptr,
                                            nullptr};

// Holds a store with five indexed pages, one page without an index, a leaf in the page list, two
// masters and an empty style list. Tests rely on these numbers, so a change here shifts the
// expected counts and walk logs.
class DocumentRecordTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_log.clear();
        g_failAttach = false;
        // The tables must be in place before CreateDocumentObject below, which gets its record
        // through FakeCreate.
        RegisterDocumentOleServices(&kOle);
        RegisterDocumentSheetServices(&kSheetsTable);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, 5, 1);
        // A background page, an unlisted leaf and two masters beside the pages.
        BlockRef* list = nullptr;
        ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
        // Made without an index, which is how LogSheet tells it from the foreground pages and logs
        // it as bg.
        BlockRef* bg = NewChild(list, kPageType);
        WORD zero = 0x0007;
        std::memcpy(bg->address, &zero, 2);
        BlockRef* leaf = NewChild(list, kNameText);
        ReleaseAll(leaf, bg, list);
        BlockRef* masters = NewChild(root, kMasterListType, 8);
        for (int i = 0; i < 2; ++i) {
            BlockRef* m = NewChild(masters, kMasterType, kNoId, static_cast<WORD>(i));
            // Leaves 0xFFFF in the word at offset 16, which the dirty test overwrites to turn a
            // master into an editing copy. Byte 18, the changed byte of such a copy, then starts
            // at 0.
            std::memset(m->address, 0xFF, 20);
            m->address[18] = 0;
            Release(m);
        }
        Release(masters);
        BlockRef* styles = NewChild(root, kStyleListType, 5);
        Release(styles);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        // Success takes the root reference over and clears the caller's pointer, so there is
        // nothing left to release here.
        EXPECT_EQ(root, nullptr);
        // Creation has already logged its attach; the tests start from an empty log.
        g_log.clear();
    }
    // Runs even when an ASSERT in SetUp stopped it early, hence the test for null. The record goes
    // before the store its root lives in.
    void TearDown() override {
        if (doc) doc->Release();
        Release(store);
        g_sheets.clear();
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        DocumentTest::TearDown();
    }
    // Opens a foreground page, index 0 to 4; the caller releases the reference.
    BlockRef* Page(WORD index) {
        BlockRef* p = nullptr;
        EXPECT_EQ(OpenBlockByIndex(doc->pageList, &p, index, 0), 0);
        return p;
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

TEST_F(DocumentRecordTest, PartsAndTheDocumentOfEveryBlock) {
    EXPECT_EQ(FirstDocument(), doc);
    EXPECT_EQ(NextDocument(doc), nullptr);
    EXPECT_TRUE(doc->pageList && doc->masterList && doc->styleList);
    EXPECT_EQ(DocumentOfObject(store), nullptr);
    EXPECT_EQ(DocumentOfObject(doc->root), doc);
    BlockRef* page = Page(2);
    EXPECT_EQ(DocumentOfObject(page), doc);
    EXPECT_EQ(GetPageOrMasterKind(page, 0), 0);
    EXPECT_EQ(GetPageOrMasterKind(page, 1), 2);
    EXPECT_EQ(BackgroundPageOf(page), 0u);
    // Kept past the release, because OpenDocumentObject below looks a page up by id and not by
    // index; getting index 2 back shows it is the same page.
    WORD id = page->id;
    Release(page);
    EXPECT_EQ(GetPageOrMasterKind(doc->root, 0), -32768);
    // The page list has seven children: five indexed pages, the background page and the leaf.
    EXPECT_EQ(GetPageCount(doc), 7u);
    EXPECT_EQ(CountBackgroundPages(doc), 1u);

    BlockRef* r = nullptr;
    ASSERT_EQ(OpenDocumentObject(doc, kPartPage, id, &r), 0);
    EXPECT_EQ(r->index, 2);
    Release(r);
    ASSERT_EQ(OpenDocumentObject(doc, kPartMaster, 1, &r), 0);
    EXPECT_EQ(GetPageOrMasterKind(r, 0), 1);
    Release(r);
    // Empties the trace so that the count of 2 below comes from the two failing opens alone.
    ClearErrorTrace();
    EXPECT_EQ(OpenDocumentObject(doc, kPartPage, 40, &r), 1);
    EXPECT_EQ(OpenDocumentObject(doc, 99, 0, &r), kErrUnknownPart);
    EXPECT_EQ(ErrorTraceCount(), 2) << "every failure goes into the trace, 1 included";
}

TEST_F(DocumentRecordTest, AFailedAttachDetachesAndDestroysTheRecord) {
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &other), 0);
    BlockRef* root = BuildDocument(other, 1);
    g_failAttach = true;
    DocumentRecord* second = nullptr;
    EXPECT_EQ(CreateDocumentObject(&root, 0, 0, true, &second), 2);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(root, nullptr) << "the root stays the caller's";
    // The detach comes although the attach failed, so DetachStore has to cope with a record that
    // never got its root.
    EXPECT_EQ(g_log, "attach detach destroy ");
    EXPECT_EQ(g_documents.size(), 1u);
    ReleaseAll(root, other);
}

TEST_F(DocumentRecordTest, DirtyMarking) {
    MarkDocumentDirty(doc);
    MarkDocumentDirty(doc);
    MarkDocumentDirty(nullptr);
    // The first mark reports true and the repeat false; the null document adds nothing to the log.
    EXPECT_EQ(g_log, "changed1 changed0 ");
    EXPECT_TRUE(IsDocumentDirty(doc, false));
    doc->oleServer = 1;
    EXPECT_FALSE(IsDocumentDirty(doc, false)) << "a served document asks the OLE side";
    EXPECT_TRUE(IsDocumentDirty(doc, true));
    // Lowered by hand, so that the later checks show which call raises it again.
    doc->dirty = 0;
    g_log.clear();
    // A master's editing copy keeps its own changed byte.
    BlockRef* copy = nullptr;
    ASSERT_EQ(OpenDocumentObject(doc, kPartMaster, 0, &copy), 0);
    WORD source = 1;
    std::memcpy(copy->address + 16, &source, 2);
    MarkObjectDirty(copy);
    EXPECT_EQ(copy->address[18], 1);
    EXPECT_EQ(doc->dirty, 0u);
    Release(copy);
    // Master 1 still has 0xFFFF at offset 16 and is no editing copy, so this time the document
    // itself becomes dirty.
    ASSERT_EQ(MarkDocumentPartDirty(doc, kPartMaster, 1), 0);
    EXPECT_EQ(doc->dirty, 1u);
}

struct Walk {
    std::string log;
    int failAt = -1;  // the call (counted from 0) that fails
    int calls = 0;
};

// Logs a call before deciding whether it fails, so the failing sheet appears in the log. Undo
// calls carry a ~ and do not advance the counter, which keeps failAt a position among the forward
// calls.
ErrorCode LogSheet(void* c, BlockRef* sheet, int undo) {
    auto* w = static_cast<Walk*>(c);
    std::string name = sheet->type == kPageType ? (sheet->index == kNoIndex ? "bg" : "p" + std::to_string(sheet->index))
                       : sheet->type == kMasterType ? "m" + std::to_string(sheet->index)
                       : sheet->type == kStyleListType ? "styles"
                                                       : "x" + std::to_string(sheet->type);
    w->log += (undo ? "~" : "") + name + " ";
    if (!undo && w->calls++ == w->failAt) return 2;
    return 0;
}

TEST_F(DocumentRecordTest, TheSheetWalkAndItsUndo) {
    struct Case {
        WORD flags;
        int failAt;
        const char* log;
        ErrorCode result;
    };
    // The logs fix the order: background, unlisted, foreground, masters, styles. The failing sheet
    // gets no undo of its own. In the master case calls 0 to 4 are the pages, 5 is m0 and 6 is m1,
    // so m1 fails and the undo starts at m0.
    const Case cases[] = {
        {kAllPages, -1, "bg p0 p1 p2 p3 p4 ", 0},
        {kSheetsBackground, -1, "bg ", 0},
        {kSheetsUnlisted | kSheetsForeground, -1, "bg x55 p0 p1 p2 p3 p4 ", 0},
        {0x0007 | kSheetsStyles, -1, "bg p0 p1 p2 p3 p4 m0 m1 styles ", 0},
        // The third foreground page fails: the second and the first are undone.
        {kSheetsForeground, 2, "p0 p1 p2 ~p1 ~p0 ", 2},
        // A master fails: the master before it, then the pages last to first.
        {0x0005, 6, "p0 p1 p2 p3 p4 m0 m1 ~m0 ~p4 ~p3 ~p2 ~p1 ~p0 ", 2},
        {kSheetsForeground | kSheetsStyles, 5, "p0 p1 p2 p3 p4 styles ~p4 ~p3 ~p2 ~p1 ~p0 ", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        Walk w;
        w.failAt = c.failAt;
        EXPECT_EQ(ForEachDocumentSheet(doc->root, c.flags, LogSheet, &w), c.result);
        EXPECT_EQ(w.log, c.log);
    }
}

DWORD g_interval = 0;
void (*g_action)() = nullptr;
int g_stamps = 0;
// Keeps the action instead of timing it, so the test can run it by hand.
ErrorCode QueueAction(DWORD interval, void (*action)()) {
    g_interval = interval;
    g_action = action;
    return 0;
}
ErrorCode Stamp(DocumentRecord*, WORD flags) { return ++g_stamps == 1 ? 0 : 5; }
DWORD NoAnimation() { return 0; }

TEST_F(DocumentRecordTest, StartUpStepsRegisterTypesAndQueueTheDateStamp) {
    EXPECT_EQ(DocumentModuleStartupStep(2004), 0) << "registering the same descriptors again is no error";
    DocumentShellServices shell{};
    shell.QueuePeriodicAction = QueueAction;
    shell.StampDocumentDates = Stamp;
    shell.AnimationSetting = NoAnimation;
    RegisterDocumentShellServices(&shell);
    EXPECT_EQ(DocumentModuleStartupStep(2010), 0);
    EXPECT_EQ(g_interval, 60000u);
    // Two documents: the second stamp fails and the walk stops there.
    BlockRef* other = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &other), 0);
    BlockRef* root = BuildDocument(other, 1);
    // With no stamp function in the table, creating the second document cannot reach Stamp.
    shell.StampDocumentDates = nullptr;
    DocumentRecord* second = nullptr;
    ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &second), 0);
    shell.StampDocumentDates = Stamp;
    g_stamps = 0;
    // FakeNext gives the documents in the order they were made: the fixture's is stamped with
    // result 0, the second with 5.
    g_action();
    EXPECT_EQ(g_stamps, 2);
    // The table is a local passed by address, so it is unregistered before it goes out of scope.
    RegisterDocumentShellServices(nullptr);
    second->Release();
    Release(other);
}

TEST_F(DocumentRecordTest, UniqueIdsOfShapesAndMasters) {
    BlockRef* page = Page(0);
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockById(page, &sheet, 0, 0), 0);
    BlockRef* shape = nullptr;
    ASSERT_EQ(OpenBlockByIndex(sheet, &shape, 0, 0), 0);
    BYTE a[16], b[16];
    // With false the call only looks and reports a missing id; with true it makes one on first use
    // and returns the same one afterwards.
    EXPECT_EQ(GetObjectGuid(shape, false, a), kErrNoObjectId);
    ASSERT_EQ(GetObjectGuid(shape, true, a), 0);
    ASSERT_EQ(GetObjectGuid(shape, true, b), 0);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_EQ(g_log, "changed1 ") << "dirty once";
    EXPECT_EQ(CreateObjectGuid(shape, b), kErrIdExists);
    EXPECT_TRUE(GuidEquals(shape, a));
    WORD found = 0;
    ASSERT_EQ(FindObjectByGuid(doc->root, a, &found), 0);
    EXPECT_EQ(found, shape->id);
    ASSERT_EQ(DeleteObjectGuid(shape), 0);
    // The deleted id does not come back: asking again makes a different one.
    ASSERT_EQ(GetObjectGuid(shape, true, b), 0);
    EXPECT_NE(std::memcmp(a, b, 16), 0);
    EXPECT_EQ(RemoveSheetGuid(shape), 0);
    EXPECT_EQ(GetObjectGuid(shape, false, b), kErrNoObjectId);
    EXPECT_EQ(GetObjectGuid(page, true, b), kErrNoObjectId) << "a page block is no sheet";

    // A master's id comes from its fields.
    BlockRef* master = nullptr;
    ASSERT_EQ(OpenDocumentObject(doc, kPartMaster, 0, &master), 0);
    const BYTE fields[6] = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB};
    std::memcpy(master->address + 10, fields, 6);
    ASSERT_EQ(GetObjectGuid(master, true, a), 0);
    // The first six bytes are the fields written at offset 10, in the same order; the other ten
    // are not taken from them.
    const BYTE golden[16] = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0, 0, 0x8E, 0x40, 0x00, 0x60, 0x8C, 0xF3, 0x05, 0xB2};
    EXPECT_EQ(std::memcmp(a, golden, 16), 0);
    EXPECT_EQ(CreateObjectGuid(master, b), kErrIdExists);
    ReleaseAll(master, shape, sheet, page);
}

TEST_F(DocumentRecordTest, ANestedGroupIsSearchedOnlyRecursively) {
    // Page sheet 1 holds group 2, which holds group 3, which holds shape 4.
    BlockRef* page = Page(0);
    BlockRef* top = NewChild(page, kPageSheet);
    BlockRef* g1 = NewChild(top, kGroupSheet);
    BlockRef* g2 = NewChild(g1, kGroupSheet);
    BlockRef* s = NewChild(g2, kShapeSheet);
    // The keys are the sheet ids the search sees through FakeMembers and FakeOpenSheet; they need
    // not match the ids of the blocks.
    g_sheets[1] = {top, {2}};
    g_sheets[2] = {g1, {3}};
    g_sheets[3] = {g2, {4}};
    g_sheets[4] = {s, {}};
    BYTE id[16];
    ASSERT_EQ(GetObjectGuid(s, true, id), 0);
    WORD found = 0;
    ASSERT_EQ(FindShapeByGuid(store, 1, false, id, &found), 0);
    // Finding nothing is not an error: the call returns 0 and the id is kNoId. Only the recursive
    // search goes from 1 through 2 and 3 to shape 4.
    EXPECT_EQ(found, kNoId);
    ASSERT_EQ(FindShapeByGuid(store, 1, true, id, &found), 0);
    EXPECT_EQ(found, 4);
    ASSERT_EQ(GetObjectGuid(g1, true, id), 0);
    ASSERT_EQ(FindShapeByGuid(store, 1, false, id, &found), 0);
    EXPECT_EQ(found, 2) << "a group is compared itself when the search does not go into it";
    // The map holds plain pointers, so it is emptied before the references are released, children
    // first.
    g_sheets.clear();
    ReleaseAll(s, g2, g1, top, page);
}

}  // namespace
