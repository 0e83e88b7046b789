// Puts arbitrary text into a shape's LayerMember cell, as a file brings it,
// on a page of three layers (one hidden, one locked) with two shapes and a
// group of one member. The first byte chooses which shape gets the text;
// the rest is the text. The list is then read every way the program reads
// it: the combined state, the names, the name test with the text as a
// names list, the member counts, a merge, and the removal of layer 0 from
// every shape (which may delete shapes), taken back through the undo log.
#include <cstring>
#include <string>

#include "formula/recalc/fuzz/fuzz_engine.h"
#include "formula/recalc/store_formula.h"
#include "platform/kernel/memory.h"
#include "shell/actions/undo.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/structure/model_undo.h"
#include "model/shapes/shape_cells.h"
#include "model/services/sheet_model_start.h"

namespace {

constexpr size_t kMostText = 600;
constexpr WORD kShapes[] = {1, 2, 3, 4};  // 3 is the group of 4

BlockRef* PageStore() {
    static BlockRef* store = [] {
        formula_fuzz::FuzzEngine();
        LoadNameTables();
        RegisterSheetModel();
        BlockRef* s = nullptr;
        CreateBlock(nullptr, &s, formula_fuzz::kStoreType, kNoId, kNoIndex);
        const std::pair<WORD, WORD> sheets[] = {{0, kSheetPage}, {1, kSheetShape}, {2, kSheetShape},
                                                {3, kSheetGroup}, {4, kSheetShape}};
        for (auto [id, type] : sheets) {
            BlockRef* sheet = nullptr;
            sheet_builder::MakeSheet(s, id, type, &sheet);
            ReleaseBlock(&sheet, nullptr, 0);
        }
        for (WORD id : {1, 2, 3}) AddSheetToGroup(s, 0, id, kAtEnd, nullptr);
        AddSheetToGroup(s, 3, 4, kAtEnd, nullptr);
        SheetCursor c;
        InitSheetCursor(&c, s, 0);
        SeekSheet(&c, 0);
        WORD row;
        AddLayer(&c, "Zero", &row, nullptr);
        AddLayer(&c, "Hidden", &row, nullptr);
        SetLayerCell(&c, row, kLayerVisible, 0, nullptr);
        AddLayer(&c, "Locked", &row, nullptr);
        SetLayerCell(&c, row, kLayerLocked, 1, nullptr);
        SetLayerCell(&c, row, kLayerColor, 4, nullptr);
        ReleaseSheetCursor(&c);
        return s;
    }();
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BlockRef* store = PageStore();
    ClearErrorTrace();
    if (size < 1 || size > kMostText + 1) return 0;
    const WORD shape = kShapes[data[0] % 4];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (SeekSheet(&c, shape) == 0 && EnsureSingleRow(&c, kLayerMemberRow, kLayerMemberRowType, nullptr) == 0 &&
        SetCellString(&c, kSectionSingleRows, kLayerMemberRow, 0, text.c_str(), nullptr) == 0) {
        BYTE state, colour;
        GetShapeLayerState(&c, &state, &colour);
        WORD count;
        BlockRef* names = nullptr;
        GetShapeLayerNames(&c, &count, AppStoreOwner(), &names, nullptr);
        if (names) DeleteStringBlock(&names);
        IsShapeOnLayerNamed(&c, text.c_str());
        HGLOBAL counts = 0;
        if (CountLayerMembers(store, &counts, &count) == 0 && counts) GlobalFree(counts);
        UndoLog log;
        ChangeLayerMembership(&c, "Zero;locked", false, true, &log);
        RemoveLayerFromShapes(&c, 0, &log);
        RollBackToMark(&log, 0, &c);
        SeekSheet(&c, shape);
        SetCellString(&c, kSectionSingleRows, kLayerMemberRow, 0, "", nullptr);
    }
    ReleaseSheetCursor(&c);
    return 0;
}
