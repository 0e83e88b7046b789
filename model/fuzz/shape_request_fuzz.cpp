// Runs a request record from outside through the commands that take one: the
// first byte chooses the command and its phase (formulas or values, written
// or read; the row record list of a Geometry row deletion; the section, row
// and named-row requests), the rest is the record. Three shapes of a page
// are selected, with a text range in the second; the application's string pool
// holds four formula texts (ids taken from the pool, so entries may name
// them or not). Whatever a run writes is taken back through its undo unit.
#include <cstring>
#include <vector>

#include "formula/recalc/fuzz/fuzz_engine.h"
#include "platform/kernel/handles.h"
#include "model/commands/cell_row_commands.h"
#include "model/commands/draw_line_or_arc.h"
#include "model/commands/geometry_row_commands.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/undo.h"

namespace {

constexpr size_t kMostBytes = 4096;

ErrorCode Refit(SheetCursor*, UndoLog*) { return 0; }
const GeometryRowCommandServices kRefit = {Refit};

struct World {
    BlockRef* store = nullptr;
    BlockRef* selection = nullptr;
    DWORD handle = 0;
};

World& TheWorld() {
    static World w = [] {
        World w;
        formula_fuzz::FuzzEngine();
        RegisterSheetModel();
        RegisterGeometryRowCommandServices(&kRefit);
        CreateBlock(nullptr, &w.store, formula_fuzz::kStoreType, kNoId, kNoIndex);
        SheetCursor c;
        InitSheetCursor(&c, w.store, 0);
        CreateSheet(&c, kSheetPage, nullptr);
        const WORD page = c.sheet;
        std::vector<WORD> shapes;
        for (int i = 0; i < 3; ++i) {
            CreateSheet(&c, kSheetShape, nullptr);
            shapes.push_back(c.sheet);
            AddSheetToGroup(w.store, page, c.sheet, kAtEnd, nullptr);
        }
        // A path on the first shape for the row deletions.
        SeekSheet(&c, shapes[0]);
        AppendGeometry(&c, false, nullptr);
        const BYTE section = c.section;
        for (WORD r = 1; r <= 4; ++r) {
            SeekSheet(&c, shapes[0]);
            InsertRows(&c, section, r == 1 ? 139 : 138, r, 0xFFFF, nullptr, nullptr);
        }
        ReleaseSheetCursor(&c);
        CreateSelection(nullptr, &w.selection, w.store, page);
        for (WORD s : shapes) SelectShapeById(w.selection, s, nullptr);
        // A text range in the second shape: its text rows come from the run holding it.
        BlockRef* item = nullptr;
        if (GetSelectionItem(w.selection, &item, shapes[1]) == 0) {
            SelectTextRange(item, 2, 5);
            ReleaseSelectionItem(&item);
        }
        w.handle = AddressToHandle32(w.selection);
        for (const char* text : {"Width*2", "1+", "PinX+Height", "\"text\""}) {
            BlockRef* b = nullptr;
            NewString(&b, AppStoreOwner(), text);
            ReleaseStringBlock(&b, false);
        }
        return w;
    }();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    ClearErrorTrace();
    if (size < 1 || size > kMostBytes + 1) return 0;
    const BYTE choice = data[0] % 14;
    // The record as the action layer holds it: its first word its size.
    std::vector<BYTE> record(data + 1, data + size);
    if (record.size() < 2) record.resize(2);
    const WORD length = static_cast<WORD>(record.size());
    std::memcpy(record.data(), &length, sizeof length);
    UndoUnit* unit = nullptr;
    if (CreateUndoUnit(&unit)) return 0;
    ActionContext context{};
    context.undoUnit = unit;
    context.operand = w.handle;
    context.phase = (choice & 1) ? kPhaseOperand : kPhaseDo;
    if (choice < 2) {
        context.commandId = kCmdSetCellFormulas;
        CellFormulasCommand(&context, record.data());
    } else if (choice < 4) {
        context.commandId = kCmdSetCellValues;
        CellValuesCommand(&context, record.data());
    } else if (choice == 4) {
        context.commandId = kCmdDeleteGeometryRows;
        context.phase = kPhaseDo;
        DeleteGeometryRowsCommand(&context, record.data());
    } else if (choice < 10) {
        context.commandId = static_cast<WORD>(kCmdAddSection + (choice - 5));
        context.phase = kPhaseDo;
        if (record.size() >= sizeof(RowRequest)) RowsCommand(&context, record.data());
    } else if (choice == 10) {
        context.commandId = kCmdAddNamedRow;
        context.phase = kPhaseDo;
        if (record.size() >= sizeof(NamedRowRequest)) AddNamedRowCommand(&context, record.data());
    } else if (choice == 13) {
        // A drawn segment between two snap results, on the page.
        context.commandId = kCmdDrawLineOrArc;
        context.phase = kPhaseDo;
        DrawLineOrArcCommand(&context, record.data());
    } else {
        context.commandId = kCmdNameRow;
        context.phase = choice == 11 ? kPhaseDo : kPhaseOperand;
        if (record.size() >= sizeof(RowNameRequest)) NameRowCommand(&context, record.data());
    }
    SheetCursor c;
    InitSheetCursor(&c, w.store, 0);
    RollBackToMark(unit, 0, &c);
    ReleaseSheetCursor(&c);
    DeleteUndoUnit(unit);
    return 0;
}
