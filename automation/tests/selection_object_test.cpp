// The Selection object on a fake host whose session state names a request
// context of a small document in the store: the snapshot's items (members
// of opened groups and items inside groups not counted), what Select sends,
// the commands that are silent while disabled and empty the snapshot when
// they ran, and the style records.
#include "automation/shapes/selection_object.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "automation/road/request_context.h"
#include "automation/road/requests.h"
#include "automation/tests/model_object_calls.h"
#include "document/document_table.h"
#include "document/documents/pages.h"
#include "document/store/file_store.h"
#include "model/shapes/selection_blocks.h"
#include "shell/tests/shell_fakes.h"

namespace {

using namespace model_calls;

// CreateBlock hands out a reference through s, and the caller gets just an error code, so the
// reference is given back here; s stays null when no block was handed out.
ErrorCode MakePageSheet(BlockRef* page) {
    BlockRef* s = nullptr;
    ErrorCode err = CreateBlock(page, &s, doc_test::kPageSheet, 0, kNoIndex);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return err;
}
// An empty name is written when the buffer has room for a byte. With a size of 0 the buffer is
// left alone, and the answer is 0 in both cases.
ErrorCode NoName(BlockRef*, char* buffer, DWORD size) { return size ? (buffer[0] = 0, 0) : 0; }
ErrorCode KeepName(BlockRef*, const char*) { return 0; }
const DocumentSheetServices kSheets = {MakePageSheet, NoName, KeepName, nullptr, nullptr, nullptr, nullptr, nullptr};

// A Shape of the model as Select meets it: its session holds its shape,
// which the select request's read answers.
class ShapeStandIn final : public DocumentContentObject {
public:
    // The Selection's own member table serves here, because the tests hand this object to Select
    // as an argument and invoke no member of it themselves.
    explicit ShapeStandIn(const ObjectReference& r) : DocumentContentObject(nullptr, &kSelectionTable, &IID_PlexaSelection, 17), ref_(r) {}
    // Only a read of 735 into a buffer of exactly one ObjectReference is answered. A Select that
    // asked in another form would get kErrReqUnknown and miss the error 0 the test expects.
    WORD SendRequest(WORD code, WORD kind, void* buffer, WORD size) override {
        if (code != 735 || kind != kKindRead || size != sizeof ref_) return kErrReqUnknown;
        std::memcpy(buffer, &ref_, sizeof ref_);
        return 0;
    }
    ObjectReference ref_;
};

// The selection lives in a request context over a real store, so SelectInContext and MarkItem must
// run before the snapshot that is to show their effect is read.
class SelectionMembers : public ObjectsOnFakeHost {
protected:
    // The services and block types are registered before the store gets its first blocks, since
    // those blocks are made of the registered types.
    void SetUp() override {
        ObjectsOnFakeHost::SetUp();
        fakes::InstallShellFakes();
        InstallDocumentServices();
        RegisterSelectionBlockTypes();
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentOleServices(doc_test::FakeDocumentList::Services());
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = doc_test::NewChild(store, kDocumentRootType);
        ASSERT_EQ(CreatePageListWithFirstPage(root, nullptr), 0);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        BlockRef* page = nullptr;
        // The page list already came with a first page. The appended one is the page the tests
        // work on, and its id goes into the references they build.
        ASSERT_EQ(AddPage(doc, &page, kAppendPage, nullptr), 0);
        pageId = page->id;
        for (int s = 0; s < 4; ++s) {
            BlockRef* shape = doc_test::NewChild(page, doc_test::kShapeSheet, kNoId, static_cast<WORD>(s));
            shapes.push_back(shape->id);
            doc_test::Release(shape);
        }
        doc_test::Release(page);
        context = MakeRequestContext(3);
        g_sessionContext = context;
        ref = DocumentRefOf(doc);
    }
    void TearDown() override {
        // The session stops naming the context first, then the objects the test made are released
        // while the context still exists, and only then does the context go.
        g_sessionContext = 0;
        for (IDispatch* d : made_) d->Release();
        made_.clear();
        ReleaseRequestContext(context);
        // doc is null when SetUp stopped at an assertion before the document was made. Otherwise
        // the root is moved out of the record, so that it is released here, after the record and
        // before the store.
        if (doc) {
            BlockRef* root = doc->root;
            doc->root = nullptr;
            doc->Release();
            doc_test::Release(root);
        }
        doc_test::Release(store);
        doc_test::FakeDocumentList::Clear();
        RegisterDocumentOleServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        fakes::RemoveShellFakes();
        ObjectsOnFakeHost::TearDown();
    }
    // The window's selection as the snapshot takes it: the shapes selected
    // in the session's context through the real road.
    void SelectInContext(WORD shape, WORD action = 3) {
        // The record is a local passed by pointer, so it has to live until ExecuteRequest returns.
        // The tests select the first shape with action 2 and the others with 3, the same pair that
        // MakeSelectionDispatch sends for the shapes of a block.
        ObjectReference r = PartReference(ref, 3, pageId);
        r.shapeId = shape;
        r.selectAction = action;
        RequestHeader h{734, kKindRun, kBufferPointer, sizeof r, reinterpret_cast<BYTE*>(&r)};
        ASSERT_EQ(ExecuteRequest(context, &h), 0);
    }
    // The shape must have been selected in the context before, or the lookup fails the assertion.
    // The flags are added to the stored item in place, which is why the const is cast away.
    void MarkItem(WORD shape, DWORD flags) {
        BlockRef* selection = ContextSelection(FindRequestContext(context), false);
        BlockRef* item = nullptr;
        ASSERT_EQ(GetSelectionItem(selection, &item, shape), 0);
        const_cast<SelectionItem*>(SelectionItemOf(item))->flags |= flags;
        ReleaseSelectionItem(&item);
    }
    IDispatch* Selection() {
        IDispatch* d = nullptr;
        // A null block asks for the selection of the session's context; the block test hands in a
        // block instead.
        const WORD e = MakeSelectionDispatch(nullptr, 0, &d);
        return Keep(e, d);
    }

    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    WORD pageId = 0;
    std::vector<WORD> shapes;
    DWORD context = 0;
    DWORD ref = 0;
};

TEST_F(SelectionMembers, ItemsSkipMembersOfOpenedGroupsAndItemsInside) {
    for (WORD s : shapes) SelectInContext(s, s == shapes[0] ? 2 : 3);
    // Two of the four shapes drop out here, so Count is 2 and the positions close up: Item(2) is
    // shapes[3], not shapes[1].
    MarkItem(shapes[1], kItemOpenedGroup);
    MarkItem(shapes[2], kItemInside);
    IDispatch* selection = Selection();
    Call count;
    Invoke(selection, "Count", DISPATCH_PROPERTYGET, {}, &count);
    EXPECT_EQ(count.result.iVal, 2);
    // Items count from 1. With two of them, 0, -1 and 3 lie outside and give error 1210, and no
    // shape is asked for.
    struct Case {
        SHORT index;
        WORD error;
        WORD shape;
    } cases[] = {{1, 0, shapes[0]}, {2, 0, shapes[3]}, {0, 1210, 0}, {3, 1210, 0}, {-1, 1210, 0}};
    for (const Case& c : cases) {
        g_shapesMade.clear();
        Call item;
        Invoke(selection, "Item", DISPATCH_PROPERTYGET, {I2(c.index)}, &item);
        EXPECT_EQ(item.error, c.error) << c.index;
        if (c.error) continue;
        ASSERT_EQ(g_shapesMade.size(), 1u);
        // EXPECT_EQ takes its arguments by reference; the braces copy the field first, so no
        // reference to a field inside the record is formed.
        EXPECT_EQ(WORD{g_shapesMade[0].shapeId}, c.shape);
        EXPECT_EQ(DWORD{g_shapesMade[0].document}, ref);
        EXPECT_EQ(WORD{g_shapesMade[0].index}, pageId);
    }
    // Never handed out twice.
    EXPECT_NE(Selection(), selection);
    // The selection lies on a page, so there is no master to give: the member answers a null
    // object without an error.
    Call page;
    Invoke(selection, "ContainingMaster", DISPATCH_PROPERTYGET, {}, &page);
    EXPECT_EQ(page.error, 0);
    EXPECT_EQ(page.result.pdispVal, nullptr);
}

TEST_F(SelectionMembers, ASelectionBlockIsTakenWithItsCountedShapes) {
    for (WORD s : shapes) SelectInContext(s, s == shapes[0] ? 2 : 3);
    MarkItem(shapes[2], kItemInside);
    BlockRef* block = ContextSelection(FindRequestContext(context), false);
    IDispatch* d = nullptr;
    const WORD e = MakeSelectionDispatch(block, 0, &d);
    ASSERT_EQ(e, 0);
    // This object does not pass through Keep, so it is put on the list that TearDown releases.
    made_.push_back(d);
    // Aimed at the block's page, then its shapes: the first clears.
    EXPECT_EQ(Codes(), (std::vector<WORD>{750, 735, 735, 735}));
    ASSERT_EQ(SentOf(750).size(), 1u);
    EXPECT_EQ(DwordAt(SentOf(750)[0].record, 16), ref);
    EXPECT_EQ(WordAt(SentOf(750)[0].record, 22), pageId);
    const std::vector<Sent> selects = SentOf(735);
    // The columns are the shape's id, the clear word and the action, read at 16, 18 and 20.
    // shapes[2] is marked as inside and gets no record. A clear word of 1 on a later record would
    // drop the shapes selected before it.
    const WORD expected[][3] = {{shapes[0], 1, 2}, {shapes[1], 0, 3}, {shapes[3], 0, 3}};
    for (size_t i = 0; i < selects.size(); ++i) {
        EXPECT_EQ(WordAt(selects[i].record, 16), expected[i][0]);
        EXPECT_EQ(WordAt(selects[i].record, 18), expected[i][1]);
        EXPECT_EQ(WordAt(selects[i].record, 20), expected[i][2]);
    }
}

TEST_F(SelectionMembers, SelectSendsTheClearAndTheActionOfTheShape) {
    IDispatch* selection = Selection();
    ObjectReference r = PartReference(ref, 3, pageId);
    r.shapeId = shapes[1];
    auto* shape = new ShapeStandIn(r);
    // The test holds a reference of its own until the end, so the QueryInterface and Release of
    // each case cannot destroy the object.
    shape->AddRef();
    ObjectReference sheet = r;
    sheet.shapeId = 0;
    auto* pageSheet = new ShapeStandIn(sheet);
    pageSheet->AddRef();
    // The action's high byte goes out as the clear word and its low byte as the action: 0x0102
    // gives 1 and 2, plain 2 gives 0 and 2. The page's sheet, whose shape id is 0, and the
    // Selection itself are not shapes and are refused with 1204 before a request is sent.
    struct Case {
        IUnknown* object;
        SHORT action;
        WORD error;
        WORD clear, select;
    } cases[] = {{shape, 0x0102, 0, 1, 2}, {shape, 2, 0, 0, 2}, {shape, 1, 0, 0, 1},
                 {pageSheet, 2, 1204, 0, 0}, {selection, 2, 1204, 0, 0}};
    for (const Case& c : cases) {
        sent_.clear();
        IDispatch* d = nullptr;
        c.object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
        Call call;
        Invoke(selection, "Select", DISPATCH_METHOD, {Object(d), I2(c.action)}, &call);
        d->Release();
        EXPECT_EQ(call.error, c.error) << c.action;
        if (c.error) {
            EXPECT_TRUE(sent_.empty());
            continue;
        }
        ASSERT_EQ(SentOf(735).size(), 1u);
        const std::vector<BYTE> sent = SentOf(735)[0].record;
        EXPECT_EQ(WordAt(sent, 16), shapes[1]);
        EXPECT_EQ(WordAt(sent, 18), c.clear);
        EXPECT_EQ(WordAt(sent, 20), c.select);
    }
    shape->Release();
    pageSheet->Release();
}

TEST_F(SelectionMembers, DisabledCommandsAreSilentAndARunOneEmptiesTheSnapshot) {
    for (WORD s : shapes) SelectInContext(s, s == shapes[0] ? 2 : 3);
    IDispatch* selection = Selection();
    g_commandsEnabled = false;
    // A disabled command answers 0 like one that ran, so the empty list of requests is what shows
    // that it did nothing.
    for (const char* member : {"BringToFront", "Cut", "Group", "Union"}) {
        sent_.clear();
        Call call;
        Invoke(selection, member, DISPATCH_METHOD, {}, &call);
        EXPECT_EQ(call.error, 0) << member;
        EXPECT_TRUE(sent_.empty()) << member;
    }
    g_commandsEnabled = true;
    Call cut;
    Invoke(selection, "Cut", DISPATCH_METHOD, {}, &cut);
    EXPECT_EQ(cut.error, 0);
    EXPECT_EQ(Codes(), std::vector<WORD>{72});
    // Cut was answered with 0, and that success is what brings the count from four to 0; the
    // failed Delete below leaves its count standing.
    Call count;
    Invoke(selection, "Count", DISPATCH_PROPERTYGET, {}, &count);
    EXPECT_EQ(count.result.iVal, 0);
    // A command that fails keeps the snapshot.
    SelectInContext(shapes[0], 2);
    // From here each request fails with 3159, and Delete must pass that number on unchanged.
    answer_ = [](WORD, WORD, BYTE*, WORD) -> WORD { return 3159; };
    Invoke(selection, "Delete", DISPATCH_METHOD, {}, &cut);
    EXPECT_EQ(cut.error, 3159);
    Invoke(selection, "Count", DISPATCH_PROPERTYGET, {}, &count);
    // This is the same object that counted 0 after the Cut; it now shows the shape selected in the
    // context since then.
    EXPECT_EQ(count.result.iVal, 1);
}

TEST_F(SelectionMembers, StyleRecordsAndSelectAllOfAnEmptyContainer) {
    IDispatch* selection = Selection();
    // The line, fill and text bits are 0x1000000, 0x2000000 and 0x4000000, and Style sends their
    // sum, 0x7000000. The KeepFmt members differ from the plain ones in the last byte, 0 instead
    // of 1.
    struct Case {
        const char* member;
        DWORD which;
        BYTE clear;
    } cases[] = {{"Style", 0x7000000, 1}, {"StyleKeepFmt", 0x7000000, 0}, {"LineStyle", 0x1000000, 1},
                 {"FillStyleKeepFmt", 0x2000000, 0}, {"TextStyle", 0x4000000, 1}};
    for (const Case& c : cases) {
        sent_.clear();
        Call call;
        Invoke(selection, c.member, DISPATCH_PROPERTYPUT, {text_("Normal")}, &call);
        EXPECT_EQ(call.error, 0) << c.member;
        ASSERT_EQ(SentOf(438).size(), 1u);
        const std::vector<BYTE> r = SentOf(438)[0].record;
        ASSERT_EQ(r.size(), 41u);
        EXPECT_EQ(DwordAt(r, 2), c.which) << c.member;
        EXPECT_EQ(r[7], 2);
        EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 8), "Normal");
        EXPECT_EQ(r[40], c.clear) << c.member;
    }
    Call tooLong;
    // The name's field runs from 8 to 39, so 31 characters and the closing zero fill it; 32
    // characters are refused.
    Invoke(selection, "Style", DISPATCH_PROPERTYPUT, {text_(std::string(32, 's').c_str())}, &tooLong);
    EXPECT_EQ(tooLong.error, 1214);

    // The snapshot lies on the page: an empty page selects nothing.
    SelectInContext(shapes[0], 2);
    IDispatch* onPage = Selection();
    // The answer puts 0 in the word at 6, and SelectAll then ends without an error and without a
    // single select request after its read.
    answer_ = [](WORD, WORD, BYTE* record, WORD) -> WORD {
        PutRecordWord(record + 6, 0);
        return 0;
    };
    Call all;
    Invoke(onPage, "SelectAll", DISPATCH_METHOD, {}, &all);
    EXPECT_EQ(all.error, 0);
    EXPECT_EQ(Codes(), std::vector<WORD>{738});
    EXPECT_EQ(SentOf(738)[0].kind, kKindRead);
}

}  // namespace
