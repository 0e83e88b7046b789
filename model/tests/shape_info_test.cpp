/*
 * Reads a shape's special settings into a ShapeInfo record, writes changed ones back through the
 * command, and builds the list of sheet names. The code under test reaches names, sheets and text
 * writing through a table of services, which the fixture fills with small functions backed by
 * globals; these globals carry the input sheets in and the written texts out. The record holds ids
 * of strings in the application's store rather than the strings themselves, so a filled record has
 * to be given to FreeShapeInfo, and Pool turns an id back into text for comparison.
 */
#include "model/shapes/shape_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/string_block.h"
#include "platform/kernel/handles.h"
#include "model/structure/group_members.h"
#include "model/shapes/selection_blocks.h"
#include "model/services/shape_services.h"
#include "model/structure/sheet_names.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "model/tests/shape_fixture.h"

namespace model_test {
namespace {

BlockRef* g_masterStore = nullptr;
// The blocks that EachSheet walks, in the order it reports them. The vector holds a reference to
// each, which has to be released before it is cleared.
std::vector<BlockRef*> g_sheets;

// A null object leaves the buffer untouched and still returns 0. A page block with id 9 is named
// "Page-9".
ErrorCode ObjectName(BlockRef* object, char* buffer, DWORD size) {
    // The master is told by its id in the master list; pages by theirs.
    if (object && object->id == kMasterId && object->type == g_masterStore->type) std::snprintf(buffer, size, "Box");
    else if (object) std::snprintf(buffer, size, "Page-%d", object->id);
    return 0;
}
// Stops at the first callback that returns an error and hands that error back, so a failing list
// builder is not called again.
ErrorCode EachSheet(BlockRef*, WORD mask, ErrorCode (*callback)(void*, BlockRef*, int), void* context) {
    EXPECT_EQ(mask, kSheetNameListMask);
    for (BlockRef* s : g_sheets)
        if (ErrorCode e = callback(context, s, 0)) return e;
    return 0;
}
std::vector<std::pair<WORD, std::string>> g_written;
// What WriteText returns after it has recorded the call. A test sets it to a nonzero code to make
// a text write fail.
ErrorCode g_writeResult = 0;
ErrorCode WriteText(BlockRef*, WORD type, const char* text, void*) {
    g_written.emplace_back(type, text);
    return g_writeResult;
}
const ShapeInfoServices kServices = {ObjectName, EachSheet, nullptr, WriteText};

class ShapeInfoTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        // The base SetUp has to run first, since master is taken from it and ObjectName compares
        // block types with it.
        g_masterStore = master;
        g_written.clear();
        g_writeResult = 0;
        RegisterShapeInfoServices(&kServices);
    }
    void TearDown() override {
        RegisterShapeInfoServices(nullptr);
        // The references in g_sheets are given back before the base fixture tears down what it
        // made.
        for (BlockRef*& s : g_sheets) ReleaseBlock(&s, nullptr, 0);
        g_sheets.clear();
        ShapeTest::TearDown();
    }
    // Adds a text block directly under the sheet's own block, without an id or index, so it is
    // found by its type. The length comes from strlen, so no terminator is stored.
    void PutTextBlock(BlockRef* in, WORD sheet, WORD type, const char* text) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        BlockRef* b = nullptr;
        ASSERT_EQ(CreateBlock(t.sheetRef, &b, type, kNoId, kNoIndex), 0);
        ASSERT_EQ(InsertElements(b, text, 0, static_cast<WORD>(std::strlen(text))), 0);
        ReleaseBlock(&b, nullptr, 0);
        ReleaseSheetCursor(&t);
    }
    // Gives the text of a string in the application's store, or "<gone>" if no string has that id.
    // The text is copied before the block is released, because t is used only while the block is
    // open.
    std::string Pool(WORD id) {
        BlockRef* b = nullptr;
        const char* t = OpenStringBlock(&b, AppStoreOwner(), id);
        std::string s = t ? t : "<gone>";
        if (b) ReleaseStringBlock(&b, false);
        return s;
    }
};

TEST_F(ShapeInfoTest, AnInstanceNamesItsMasterAndTakesItsTexts) {
    NewSheet(master);
    NewSheet(master);
    const WORD m = NewSheet(master);
    // Type 16 ends up in texts[0] and type 17 in texts[1]. The first is given to the master sheet
    // alone and the second to the instance alone, so the flags below must differ.
    PutTextBlock(master, m, 16, "from the master");
    const WORD s = Instance(m);
    PutTextBlock(store, s, 17, "own");
    ShapeInfo info;
    ASSERT_EQ(GetShapeInfo(s, store, AppStoreOwner(), &info), 0);
    char sheetName[32];
    ASSERT_EQ(GetSheetName(master, m, m, sheetName, sizeof sheetName, false, kNameStyleSheet), 0);
    // The unary plus passes a copy of the field, where EXPECT_EQ would otherwise bind a reference
    // to it.
    EXPECT_EQ(+info.size, kShapeInfoSize);
    EXPECT_EQ(+info.sheet, s);
    EXPECT_EQ(+info.sheetType, kSheetShape);
    EXPECT_EQ(std::string(info.idText), std::to_string(s));
    EXPECT_EQ(std::string(info.masterText), "Box:" + std::string(sheetName));
    EXPECT_EQ(std::string(info.kindText), "Shape");
    EXPECT_EQ(Pool(info.texts[0].id), "from the master");
    EXPECT_EQ(info.texts[0].flags & kShapeInfoFromMaster, kShapeInfoFromMaster);
    EXPECT_EQ(Pool(info.texts[1].id), "own");
    EXPECT_EQ(info.texts[1].flags & kShapeInfoFromMaster, 0);
    EXPECT_EQ(Pool(info.texts[2].id), "");  // neither has one: an empty text
    EXPECT_EQ(Pool(info.texts[3].id), "");  // the string cells are absent
    // The ids are kept aside because FreeShapeInfo overwrites them in the record, and they are
    // needed to show that the strings themselves are gone.
    std::vector<WORD> ids;
    for (const ShapeInfoText& t : info.texts) ids.push_back(t.id);
    FreeShapeInfo(AppStoreOwner(), &info);
    for (int i = 0; i < kShapeInfoTextCount; ++i) {
        EXPECT_EQ(+info.texts[i].id, kNoInfoString);
        EXPECT_EQ(Pool(ids[i]), "<gone>");
    }
}

TEST_F(ShapeInfoTest, KindAndMasterTextsOfPlainSheets) {
    struct Case {
        WORD type;
        const char* kind;
    } cases[] = {{kSheetShape, "Shape"}, {kSheetGroup, "Group"}, {kSheetGuide, "Guide"}};
    for (const Case& c : cases) {
        const WORD s = NewSheet(store, c.type);
        ShapeInfo info;
        ASSERT_EQ(GetShapeInfo(s, store, AppStoreOwner(), &info), 0);
        EXPECT_EQ(std::string(info.kindText), c.kind);
        EXPECT_EQ(std::string(info.masterText), "<no master>");
        FreeShapeInfo(AppStoreOwner(), &info);
    }
    // A missing sheet fails and leaves nothing behind.
    ShapeInfo info;
    // No sheet 900 was made. Even on failure the text ids must read kNoInfoString, so that the
    // record holds no id of a string that does not exist.
    EXPECT_NE(GetShapeInfo(900, store, AppStoreOwner(), &info), 0);
    for (const ShapeInfoText& t : info.texts) EXPECT_EQ(+t.id, kNoInfoString);
}

TEST_F(ShapeInfoTest, TheSortedNameListOrdersByBlockIndexThenId) {
    // Two page lists whose pages have logical indexes.
    constexpr WORD kListType = 399;
    // The list type is an ordered container, which gives its children the logical indexes that the
    // sort uses.
    const TypeDescriptor lists[] = {{kListType, 4, 4, kKindOrderedContainer, 0, nullptr, nullptr}};
    ASSERT_EQ(RegisterBlockTypes(lists, 1), 0);
    BlockRef* roots[2] = {};
    for (BlockRef*& r : roots) ASSERT_EQ(CreateBlock(nullptr, &r, kListType, kNoId, kNoIndex), 0);
    auto add = [&](BlockRef* in, WORD id) {
        BlockRef* b = nullptr;
        ASSERT_EQ(CreateBlock(in, &b, recalc_test::kStoreType, id, kAtEnd), 0);
        // The reference is kept rather than released, as EachSheet hands these blocks out later.
        g_sheets.push_back(b);
    };
    add(roots[0], 9);  // index 0
    add(roots[0], 2);  // index 1
    add(roots[1], 4);  // index 0
    for (bool sort : {false, true}) {
        BlockRef* list = nullptr;
        ASSERT_EQ(BuildSheetNameList(nullptr, nullptr, sort, &list), 0);
        ASSERT_EQ(SheetNameListCount(list), 3);
        std::vector<WORD> order;
        for (WORD i = 0; i < 3; ++i) {
            SheetNameEntry e;
            ASSERT_EQ(ReadSheetNameEntry(list, i, &e), 0);
            order.push_back(e.sheet);
            EXPECT_EQ(std::string(e.name), "Page-" + std::to_string(e.sheet));
        }
        // Unsorted, the entries follow the callback's order: 9, 2, 4. Sorted by index and then id,
        // the keys are (0, 4), (0, 9) and (1, 2), which gives 4, 9, 2. Sorting by id alone would
        // put 2 first.
        EXPECT_EQ(order, sort ? (std::vector<WORD>{4, 9, 2}) : (std::vector<WORD>{9, 2, 4})) << sort;
        SheetNameEntry past;
        EXPECT_EQ(ReadSheetNameEntry(list, 3, &past), kErrNoElement);
        DeleteBlock(list);
        ReleaseBlock(&list, nullptr, 0);
    }
    for (BlockRef*& s : g_sheets) ReleaseBlock(&s, nullptr, 0);
    // Emptied here so that TearDown does not release the same references again.
    g_sheets.clear();
    for (BlockRef*& r : roots) {
        DeleteBlock(r);
        ReleaseBlock(&r, nullptr, 0);
    }
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

WORD KindCode(SheetCursor*) { return 5; }

// Runs the command twice on one selected shape: once with a name and two texts changed, and once
// with a text write that fails. The context carries the selection as a 32-bit handle and its phase
// tells the command whether to read or to change.
TEST_F(ShapeInfoTest, TheSpecialDialogsChangesGoToTheFirstShape) {
    ShapeEditingServices editing{};
    editing.GetShapeKindCode = KindCode;
    RegisterShapeEditingServices(&editing);
    const WORD s = NewSheet(store);
    ASSERT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
    AddRowTo(store, s, kSectionSingleRows, 16);
    BlockRef* sel = nullptr;
    ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
    ASSERT_EQ(SelectShapeById(sel, s, nullptr), 0);
    UndoUnit* unit = nullptr;
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    ActionContext context{};
    context.undoUnit = unit;
    context.operand = AddressToHandle32(sel);
    context.phase = kPhaseDo;

    ShapeInfo info;
    ASSERT_EQ(ReadSpecialSettings(&context, &info), 0);
    EXPECT_EQ(+info.sheet, s);
    // The command's read phase fills the record as a read request asks.
    ShapeInfo read{};
    // In this phase the command fills the record passed to it; in kPhaseDo it takes the record as
    // input. The phase is set back before the changes are applied.
    context.phase = kPhaseOperand;
    ASSERT_EQ(SpecialSettingsCommand(&context, &read), 0);
    context.phase = kPhaseDo;
    EXPECT_EQ(read.sheet, info.sheet);
    EXPECT_STREQ(read.idText, info.idText);
    EXPECT_STREQ(read.kindText, info.kindText);
    // Contents are compared, not ids, since the two records were filled by separate reads.
    for (int i = 0; i < kShapeInfoTextCount; ++i) EXPECT_EQ(Pool(read.texts[i].id), Pool(info.texts[i].id)) << i;
    FreeShapeInfo(AppStoreOwner(), &read);
    // Five bytes: the four letters and the terminator.
    std::memcpy(info.name, "Pump", 5);
    info.nameFlags |= kShapeInfoChanged;
    BlockRef* b = nullptr;
    NewString(&b, AppStoreOwner(), "Tag");
    // The record takes the string's id, and the block reference can then be released. The changed
    // flag beside the id is what marks this text for writing.
    info.texts[3].id = GetBlockId(b);
    info.texts[3].flags |= kShapeInfoChanged;
    ReleaseStringBlock(&b, false);
    NewString(&b, AppStoreOwner(), "Data");
    info.texts[0].id = GetBlockId(b);
    info.texts[0].flags |= kShapeInfoChanged;
    ReleaseStringBlock(&b, false);
    ASSERT_EQ(SpecialSettingsCommand(&context, &info), 0);
    char name[32];
    ASSERT_EQ(GetSheetName(store, s, s, name, sizeof name, false, kNameStyleSheet), 0);
    EXPECT_STREQ(name, "Pump");
    // Just one text reaches WriteText. texts[0] is written as type 16, texts[3] goes to a string
    // cell instead, and the unmarked texts are left out although they have ids.
    EXPECT_EQ(g_written, (std::vector<std::pair<WORD, std::string>>{{16, "Data"}}));
    ShapeInfo after;
    ASSERT_EQ(GetShapeInfo(s, store, AppStoreOwner(), &after), 0);
    EXPECT_EQ(Pool(after.texts[3].id), "Tag");
    FreeShapeInfo(AppStoreOwner(), &after);
    bool noticed = false;
    for (const ChangeRecord& r : Pending()) noticed |= r.code == 2106;
    EXPECT_TRUE(noticed);

    // A failed text write takes the string cell back.
    DeleteUndoUnit(unit);
    // A fresh unit keeps the successful change above apart from the one that is about to fail.
    ASSERT_EQ(CreateUndoUnit(&unit), 0);
    context.undoUnit = unit;
    // The name is no longer marked as changed, but texts[0] still is; that is why WriteText runs
    // and its result 77 comes back from the command.
    info.nameFlags = 0;
    NewString(&b, AppStoreOwner(), "Other");
    info.texts[3].id = GetBlockId(b);
    ReleaseStringBlock(&b, false);
    g_writeResult = 77;
    EXPECT_EQ(SpecialSettingsCommand(&context, &info), 77);
    ASSERT_EQ(GetShapeInfo(s, store, AppStoreOwner(), &after), 0);
    // "Tag" and not "Other": the cell written before the failing text was put back.
    EXPECT_EQ(Pool(after.texts[3].id), "Tag");
    FreeShapeInfo(AppStoreOwner(), &after);

    // The handle stands for the selection's address, so it is released while the selection still
    // exists.
    ReleaseHandle32(context.operand);
    DeleteUndoUnit(unit);
    DeleteSelection(&sel);
    RegisterShapeEditingServices(nullptr);
}

}  // namespace
}  // namespace model_test
