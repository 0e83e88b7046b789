/*
 * Exercises the code for a document's masters: shape kinds, bounds, deletion, renaming of
 * instances and naming. Store blocks are real, but what sheets contain comes from fake services
 * that answer from global maps and write calls to g_log. A test fills the maps, calls the function
 * and compares results, maps and log. Since the log keeps the order of calls, it also proves that
 * nothing was asked or changed when it stays empty.
 */
#include "document/documents/masters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/store/array_block.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/tests/document_fixture.h"

using namespace doc_test;

namespace {

// Rows of the shapes, by (parent id, sheet id, row); members of the masters'
// sheets, by master id; extents by master id and kind.
std::map<std::tuple<WORD, WORD, WORD>, std::vector<BYTE>> g_rows;
std::map<WORD, std::vector<WORD>> g_members;
std::map<std::pair<WORD, bool>, std::vector<double>> g_extents;
// Pages' shapes: the master of each and its name, by (page sheet's page index, id).
std::map<std::pair<WORD, WORD>, WORD> g_instances;
std::map<std::pair<WORD, WORD>, std::string> g_names;
std::vector<std::string> g_log;
int g_answer = 1;

// Climbs to the page that holds the sheet and uses its index, as the maps do. Shapes on different
// pages may share an id, so the id alone is not enough; a sheet outside any page gets 0xFFFF.
std::pair<WORD, WORD> KeyOf(BlockRef* sheet) {
    BlockRef* page = sheet->parent;
    while (page && page->type != kPageType) page = page->parent;
    return {page ? page->index : 0xFFFF, sheet->id};
}

// Only section 1 exists here. A row that was not set up returns 1, and a shorter row leaves the
// rest of the buffer as it was.
ErrorCode ReadRow(BlockRef* sheet, WORD section, WORD row, void* buffer, DWORD size) {
    auto it = g_rows.find({sheet->parent ? sheet->parent->id : 0xFFFF, sheet->id, row});
    if (section != 1 || it == g_rows.end()) return 1;
    std::memcpy(buffer, it->second.data(), std::min<size_t>(size, it->second.size()));
    return 0;
}
// Reports the full number of members but writes no more than max. A store without an entry counts
// as empty.
ErrorCode Members(BlockRef* store, WORD, WORD* ids, DWORD max, DWORD* count) {
    const std::vector<WORD>& m = g_members[store->id];
    *count = static_cast<DWORD>(m.size());
    for (DWORD i = 0; i < *count && i < max; ++i) ids[i] = m[i];
    return 0;
}
ErrorCode OpenSheet(BlockRef* store, WORD id, BlockRef** out) { return OpenBlockById(store, out, id, 0); }
// Missing extents answer 2, a code the bounds test expects to get back unchanged.
ErrorCode Extents(BlockRef* master, bool drawn, double out[4]) {
    auto it = g_extents.find({master->id, drawn});
    if (it == g_extents.end()) return 2;
    std::memcpy(out, it->second.data(), 4 * sizeof(double));
    return 0;
}
// 0xFFFF stands for no master. The type check keeps a page sheet from passing as an instance when
// its id equals that of a shape.
WORD ShapeMaster(BlockRef* sheet) {
    auto it = g_instances.find(KeyOf(sheet));
    return it == g_instances.end() || sheet->type != kShapeSheet ? 0xFFFF : it->second;
}
ErrorCode Break(BlockRef* sheet, void*) {
    g_log.push_back("break " + std::to_string(KeyOf(sheet).second));
    // Forgetting the instance makes later questions about its master answer 0xFFFF, as after a
    // real break.
    g_instances.erase(KeyOf(sheet));
    return 0;
}
ErrorCode GetName(BlockRef* sheet, char* buffer, DWORD size) {
    std::snprintf(buffer, size, "%s", g_names[KeyOf(sheet)].c_str());
    return 0;
}
// Not logged, so the renaming test sees nothing but notices in g_log. A null name is stored as an
// empty one.
ErrorCode StoreWithUndo(BlockRef* sheet, const char* name, void*) {
    g_names[KeyOf(sheet)] = name ? name : "";
    return 0;
}
ErrorCode StoreName(BlockRef* sheet, const char* name) {
    // "store" and "set" tell the two naming services apart in the log.
    g_log.push_back("store " + std::to_string(sheet->id) + " '" + name + "'");
    return 0;
}
ErrorCode SetName(BlockRef* sheet, const char* name, void*) {
    g_log.push_back("set " + std::to_string(sheet->id) + " '" + name + "'");
    return 0;
}
void Notify(WORD code, BlockRef*, WORD, WORD id, DWORD) { g_log.push_back(std::to_string(code) + ":" + std::to_string(id)); }
// Returns g_answer: 1 lets the operation go on, 2 cancels it.
int AskOkCancel(UINT id) {
    g_log.push_back("ask " + std::to_string(id));
    return g_answer;
}
WORD WindowKind(HWND) { return 6; }

// Builds a row of nine-byte cells, each with one leading byte and then a double. Four values land
// at offsets 1, 10, 19 and 28, so they exactly fill 36 bytes. The doubles are unaligned and have
// to be copied bytewise.
std::vector<BYTE> Cells(std::initializer_list<double> values, size_t size) {
    std::vector<BYTE> row(size, 0);
    size_t i = 0;
    for (double v : values) std::memcpy(row.data() + 9 * i++ + 1, &v, sizeof v);
    return row;
}

struct Record : DocumentRecord {};

constexpr WORD kLine = 1, kRectangle = 2, kPair = 3, kBox = 4, kEdited = 5;

class MastersTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        g_rows.clear();
        g_members.clear();
        g_extents.clear();
        g_instances.clear();
        g_names.clear();
        g_log.clear();
        g_answer = 1;
        sheets.ReadRowWithInheritance = ReadRow;
        sheets.GetMemberIds = Members;
        sheets.OpenSheet = OpenSheet;
        sheets.GetMasterExtents = Extents;
        sheets.GetShapeMaster = ShapeMaster;
        sheets.BreakMasterLink = Break;
        sheets.GetSheetName = GetName;
        sheets.StoreSheetNameWithUndo = StoreWithUndo;
        sheets.StoreSheetName = StoreName;
        sheets.SetSheetName = SetName;
        sheets.NotifyChange = Notify;
        // The tables are members of the fixture, so TearDown has to unregister them before the
        // object goes away.
        RegisterDocumentSheetServices(&sheets);
        shell.AskOkCancel = AskOkCancel;
        shell.GetWindowKind = WindowKind;
        RegisterDocumentShellServices(&shell);

        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, 2, 0);
        BlockRef* list = NewChild(root, kMasterListType, 8);
        // Masters: a line, a rectangle, a pair of shapes, Box and an editing copy of Box.
        for (WORD id : {kLine, kRectangle, kPair, kBox, kEdited}) {
            BlockRef* master = NewChild(list, kMasterType, id);
            // Sets the word at offset 16 to 0xFFFF, which names no master; only the editing copy
            // gets the id of Box there.
            std::memset(master->address, 0xFF, 20);
            if (id == kEdited) std::memcpy(master->address + 16, &kBox, 2);
            BlockRef* sheet = NewChild(master, kPageSheet, 0);
            Release(sheet);
            // Only kPair gets two shapes. g_members has to list the same ids as the blocks created
            // here.
            for (WORD s = 1; s <= (id == kPair ? 2 : 1); ++s) {
                BlockRef* shape = NewChild(master, kShapeSheet, s);
                Release(shape);
                g_members[id].push_back(s);
            }
            Release(master);
        }
        Release(list);
        ReleaseAll(root);
        doc = new Record;
        BlockRef* attached = DocumentRootOf(store);
        ASSERT_EQ(doc->AttachStore(attached, false), 0);
        ASSERT_NE(doc->masterList, nullptr);
    }
    void TearDown() override {
        // The window record is a member of the fixture and must leave the document's list before
        // either is destroyed.
        if (window.next) DetachWindowFromDocument(&window);
        // References to masters are given back, newest first, while the document and store still
        // exist.
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) Release(*it);
        doc->Release();
        Release(store);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        DocumentTest::TearDown();
    }
    // A shape of the page sheet of page index, an instance of the master.
    void AddInstance(WORD pageIndex, WORD id, WORD master, const char* name) {
        BlockRef *page = nullptr, *sheet = nullptr;
        ASSERT_EQ(OpenBlockByIndex(doc->pageList, &page, pageIndex, 0), 0);
        ASSERT_EQ(OpenBlockById(page, &sheet, 0, 0), 0);
        BlockRef* shape = NewChild(sheet, kShapeSheet, id);
        ReleaseAll(shape, sheet, page);
        g_instances[{pageIndex, id}] = master;
        g_names[{pageIndex, id}] = name;
    }
    // The reference is kept in opened, so tests do not release it.
    BlockRef* OpenMaster(WORD id) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(doc->masterList, &m, id, 0), 0);
        opened.push_back(m);
        return m;
    }
    DocumentSheetServices sheets{};
    DocumentShellServices shell{};
    BlockRef* store = nullptr;
    Record* doc = nullptr;
    DocWindowRecord window{};
    std::vector<BlockRef*> opened;  // masters opened by the test, released at its end
};

TEST_F(MastersTest, KindWords) {
    // The line: 1-D endpoints, GlueType 2, DynFeedback 3, WalkPreference 0x12.
    BYTE misc[14] = {0, 3, 2, 0x12};
    g_rows[{kLine, 1, 17}] = std::vector<BYTE>(misc, misc + 14);
    g_rows[{kLine, 1, 4}] = Cells({0, 0, 1, 1}, 36);
    // Gets the same row 17 as the line but no row 4 with endpoints, and that alone makes it
    // two-dimensional.
    g_rows[{kRectangle, 1, 17}] = std::vector<BYTE>(misc, misc + 14);
    // Has endpoints, but a master with more than one shape is not treated as a line.
    g_rows[{kPair, 1, 4}] = Cells({0, 0, 1, 1}, 36);
    EXPECT_EQ(GetMasterShapeKind(doc->masterList, kLine), 0x2305);
    EXPECT_EQ(IsOneDShapeMaster(doc->masterList, kLine), 1);
    EXPECT_EQ(GetMasterShapeKind(doc->masterList, kRectangle), 2) << "two-dimensional";
    EXPECT_EQ(IsOneDShapeMaster(doc->masterList, kRectangle), 0);
    EXPECT_EQ(GetMasterShapeKind(doc->masterList, kPair), 2) << "two shapes";
    EXPECT_EQ(GetMasterShapeKind(doc->masterList, 77), 2) << "no such master";
    // With endpoints but no row 17 the answer falls from 0x2305 to a bare 1, so the other bits
    // come from that row.
    g_rows.erase({kLine, 1, 17});
    EXPECT_EQ(GetMasterShapeKind(doc->masterList, kLine), 1) << "a line without its miscellaneous row";
}

TEST_F(MastersTest, BoundsAreRelativeToTheOrigin) {
    // The order is left, right, bottom, top. With the origin at (2, 3.5), left is 1 - 2 = -1,
    // right 3 - 2 = 1, top 5 - 3.5 = 1.5 and bottom 2 - 3.5 = -1.5.
    g_extents[{kRectangle, false}] = {1, 3, 2, 5};
    g_extents[{kRectangle, true}] = {0.9, 3.1, 1.9, 5.1};
    g_rows[{kRectangle, 1, 1}] = Cells({2, 3.5}, 66);
    MasterRect shapes, drawn;
    MasterPoint begin, end;
    WORD kind = 0;
    ASSERT_EQ(ComputeMasterBounds(OpenMaster(kRectangle), &shapes, &drawn, &begin, &end, &kind), 0);
    EXPECT_DOUBLE_EQ(shapes.left, -1);
    EXPECT_DOUBLE_EQ(shapes.top, 1.5);
    EXPECT_DOUBLE_EQ(shapes.right, 1);
    EXPECT_DOUBLE_EQ(shapes.bottom, -1.5);
    EXPECT_DOUBLE_EQ(drawn.left, -1.1);
    EXPECT_DOUBLE_EQ(drawn.top, 1.6);
    EXPECT_EQ(kind, 2);
    EXPECT_DOUBLE_EQ(begin.x, -0.5) << "a two-dimensional shape keeps the default points";
    EXPECT_DOUBLE_EQ(end.y, 0.5);

    g_extents[{kLine, false}] = g_extents[{kLine, true}] = {1, 3, 1, 1};
    g_rows[{kLine, 1, 1}] = Cells({2, 1}, 66);
    // The ends (1, 1) and (3, 1) are also taken relative to the origin (2, 1), which puts begin.x
    // at -1 and end.x at 1.
    g_rows[{kLine, 1, 4}] = Cells({1, 1, 3, 1}, 36);
    ASSERT_EQ(ComputeMasterBounds(OpenMaster(kLine), &shapes, &drawn, &begin, &end, &kind), 0);
    EXPECT_DOUBLE_EQ(begin.x, -1);
    EXPECT_DOUBLE_EQ(end.x, 1);
    EXPECT_EQ(kind, 1);

    // No single shape can give the origin, so the centre (2, 1) is used: left is 0 - 2 and top 2 -
    // 1. A null kind is accepted.
    g_extents[{kPair, false}] = g_extents[{kPair, true}] = {0, 4, 0, 2};
    ASSERT_EQ(ComputeMasterBounds(OpenMaster(kPair), &shapes, &drawn, &begin, &end, nullptr), 0);
    EXPECT_DOUBLE_EQ(shapes.left, -2) << "two shapes: the centre of their extents";
    EXPECT_DOUBLE_EQ(shapes.top, 1);

    // Box has no extents, so the 2 from the fake comes through, and the outputs are still filled
    // with usable values.
    EXPECT_EQ(ComputeMasterBounds(OpenMaster(kBox), &shapes, &drawn, &begin, &end, nullptr), 2);
    EXPECT_DOUBLE_EQ(shapes.left, -0.5) << "defaults after a failure";
    EXPECT_DOUBLE_EQ(drawn.bottom, -0.5);
    // Drops the trace of the expected failure.
    ClearErrorTrace();
}

TEST_F(MastersTest, DragBoundsComeFromTheStoredRecordOrAreComputed) {
    BlockRef* root = DocumentRootOf(store);
    BlockRef* item = NewChild(root, kGroupSheet);
    BlockRef* entry = NewChild(item, kMasterDragEntryType);
    // The word at offset 2 holds the id of the master that the entry refers to.
    BYTE bytes[8] = {0, 0, kRectangle, 0, 0, 0, 0, 0};
    ASSERT_EQ(InsertElements(entry, bytes, 0, 8), 0);
    Release(entry);

    g_extents[{kRectangle, false}] = g_extents[{kRectangle, true}] = {0, 2, 0, 2};
    MasterRect shapes, drawn;
    MasterPoint begin, end;
    WORD mode = 0;
    double ratio = 0;
    // The master has no stored bounds yet, so they are computed: extents from 0 to 2 about their
    // centre 1 give a left of -1.
    ASSERT_EQ(GetMasterDragBounds(item, &shapes, &drawn, &begin, &end, &mode, &ratio), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_DOUBLE_EQ(ratio, 1);
    EXPECT_DOUBLE_EQ(shapes.left, -1);

    BlockRef* master = OpenMaster(kRectangle);
    BlockRef* bounds = NewChild(master, kMasterBoundsType);
    MasterBoundsRecord stored{};
    const MasterRect wide{-4, 4, 4, -4};
    // Only the shapes rectangle is filled; the rest of the record stays zero.
    std::memcpy(reinterpret_cast<BYTE*>(&stored) + offsetof(MasterBoundsRecord, shapes), &wide, sizeof wide);
    ASSERT_EQ(InsertElements(bounds, &stored, 0, sizeof stored), 0);
    Release(bounds);
    ASSERT_EQ(GetMasterDragBounds(item, &shapes, &drawn, &begin, &end, &mode, &ratio), 0);
    // -4 instead of the computed -1 shows that the stored record is preferred, although the
    // extents are still available.
    EXPECT_DOUBLE_EQ(shapes.left, -4);

    BlockRef* other = NewChild(root, kGroupSheet);
    BlockRef* text = NewChild(other, 37);
    Release(text);
    // The group has a child, but not a drag entry, and is answered with 1.
    EXPECT_EQ(GetMasterDragBounds(other, &shapes, &drawn, &begin, &end, &mode, &ratio), 1);
    ReleaseAll(other, item, root);
    ClearErrorTrace();
}

TEST_F(MastersTest, DeletingMasters) {
    AddInstance(1, 20, kBox, "");  // on the second page
    const WORD box[] = {kBox};
    const WORD line[] = {kLine};

    // No instances: no question.
    EXPECT_EQ(PrepareMastersForDelete(doc->masterList, line, 1, false, nullptr), 0);
    EXPECT_TRUE(g_log.empty());

    g_answer = 2;
    EXPECT_EQ(PrepareMastersForDelete(doc->masterList, box, 1, false, nullptr), kErrCancel);
    EXPECT_EQ(g_log, std::vector<std::string>{"ask 4010"});
    EXPECT_EQ(g_instances.size(), 1u) << "no link broken";

    g_log.clear();
    EXPECT_EQ(PrepareMastersForDelete(doc->masterList, box, 1, true, nullptr), 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"break 20"}) << "quiet: no question";

    // An edit window on an editing copy of Box refuses the deletion.
    AddInstance(0, 21, kBox, "");
    g_log.clear();
    window.window = 9;
    BlockRef* copy = nullptr;
    ASSERT_EQ(OpenBlockById(doc->masterList, &copy, kEdited, 0), 0);
    DocumentRecord* d = doc;
    // The window shows master 5, whose word at offset 16 names Box, so deleting Box has to look
    // through the copy to find it.
    ASSERT_EQ(AttachWindowToDocument(&d, &window, &copy, 0), 0);
    // Refused even in quiet mode, and before any link is broken: the log stays empty with shape 21
    // still an instance.
    EXPECT_EQ(PrepareMastersForDelete(doc->masterList, box, 1, true, nullptr), kErrMasterEditWindowOpen);
    EXPECT_TRUE(g_log.empty()) << "nothing changed";
    // The window concerns Box only and does not hold up other masters.
    EXPECT_EQ(PrepareMastersForDelete(doc->masterList, line, 1, true, nullptr), 0);
    ClearErrorTrace();
}

TEST_F(MastersTest, RenamingBoxToCrate) {
    // Differs from the master's name in case only and is still renamed.
    AddInstance(0, 11, kBox, "box");
    AddInstance(0, 12, kBox, "Box.12");
    AddInstance(1, 12, kBox, "Box.7");
    AddInstance(1, 13, kBox, "Boxes");
    AddInstance(1, 14, kBox, "");
    AddInstance(1, 15, kLine, "Box");
    ASSERT_EQ(RenameMasterInstances(OpenMaster(kBox), "Box", "Crate", 1, nullptr), 0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((g_names[{0, 11}]), "Crate");
    EXPECT_EQ((g_names[{0, 12}]), "") << "its default name follows the master";
    EXPECT_EQ((g_names[{1, 12}]), "Box.7") << "a number that is not its id";
    EXPECT_EQ((g_names[{1, 13}]), "Boxes");
    EXPECT_EQ((g_names[{1, 15}]), "Box") << "not an instance of Box";
    // Two notices for each shape whose displayed name changes: 11, 12 on the first page, and 14,
    // whose empty name shows the master's. Shapes with names of their own get none.
    const std::vector<std::string> notices = {"2106:11", "2125:11", "2106:12", "2125:12", "2106:14", "2125:14"};
    EXPECT_EQ(g_log, notices);

    g_log.clear();
    // With 0 no names are stored. Five instances of Box with two notices each give ten entries,
    // including those whose own names hide the change.
    ASSERT_EQ(RenameMasterInstances(OpenMaster(kBox), "Crate", "Box", 0, nullptr), 0);
    EXPECT_EQ(g_log.size(), 10u) << "after undo only the notices, for every instance";
    EXPECT_EQ((g_names[{0, 11}]), "Crate");
}

TEST_F(MastersTest, Naming) {
    BlockRef* master = OpenMaster(kLine);
    // A name in the default form is set as an empty one, while "Pages" merely begins alike and is
    // kept.
    ASSERT_EQ(SetObjectName(master, "Page.3", true, nullptr), 0);
    ASSERT_EQ(SetObjectName(master, "Pages", true, nullptr), 0);
    // With false the name goes to the storing service exactly as given, without the check for a
    // default form.
    ASSERT_EQ(SetObjectName(master, "Page.3", false, nullptr), 0);
    // An editing copy names the master it shows.
    BlockRef* copy = OpenMaster(kEdited);
    // The copy has id 5, but the log shows 4: the name goes to Box, found through the word at
    // offset 16.
    ASSERT_EQ(SetMasterName(copy, "Crate", true, nullptr), 0);
    BlockRef* root = DocumentRootOf(store);
    // The document root is not a master, so the call fails and adds nothing to the log.
    EXPECT_EQ(SetMasterName(root, "Crate", true, nullptr), kErrNullRef);
    Release(root);
    const std::vector<std::string> expected = {"set 1 ''", "set 1 'Pages'", "store 1 'Page.3'", "set 4 'Crate'"};
    EXPECT_EQ(g_log, expected);
    ClearErrorTrace();
}

}  // namespace
