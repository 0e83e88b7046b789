// Bytes from outside into the glue code, on a fresh page of a box with a
// connection point, a connector with its glue row and a guide. The first
// byte chooses what they are: 0-5 the parameter record of one of the six
// connection point and control handle commands; 6 formula text compiled
// into one of the glue cells (chosen by the second byte), whose glue is then
// read, collected and written back; 7 a 56-byte snap result for moving the
// connector's end, the box by snap and a control handle.
#include <cstring>
#include <string>
#include <vector>

#include "formula/compile/compiler.h"
#include "formula/recalc/fuzz/fuzz_engine.h"
#include "formula/recalc/store_formula.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/actions/undo.h"
#include "model/glue/connection_points.h"
#include "model/glue/glue_records.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"

namespace {

constexpr size_t kMostBytes = 400;
constexpr WORD kBox = 1, kConnector = 2, kGuide = 3;
constexpr BYTE kS1 = kSectionSingleRows;

// The store of the current input. TheStore returns it for whatever document it is asked about, so
// code that looks up a document's sheets works on the page under test even with a null document.
BlockRef* g_store = nullptr;
BlockRef* TheStore(DocumentRecord*) { return g_store; }
const SheetStoreServices kStores = {TheStore};

// Inserts the row only if the sheet is found and the row is not there yet, so asking twice for the
// same row is harmless.
void AddRow(SheetCursor* c, WORD sheet, WORD row) {
    WORD position = row, entry = 0xFFFF;
    WORD type = LocateRowBlock(nullptr, kS1, row, &position, &entry);
    if (SeekSheet(c, sheet) == 0 && SeekSheetCell(c, sheet, kS1, row, kNoCell) != 0)
        InsertRows(c, kS1, type, position, entry, nullptr, nullptr);
}

BlockRef* NewPage() {
    // A static initialiser runs once per process, so the engine and the services are set up on the
    // first input and reused after that.
    static bool started = [] {
        formula_fuzz::FuzzEngine();
        RegisterSheetModel();
        RegisterSheetStoreServices(&kStores);
        return true;
    }();
    (void)started;
    BlockRef* s = nullptr;
    CreateBlock(nullptr, &s, formula_fuzz::kStoreType, kNoId, kNoIndex);
    const std::pair<WORD, WORD> sheets[] = {{0, kSheetPage}, {kBox, kSheetShape}, {kConnector, kSheetShape},
                                            {kGuide, kSheetGuide}};
    for (auto [id, type] : sheets) {
        BlockRef* sheet = nullptr;
        sheet_builder::MakeSheet(s, id, type, &sheet);
        // Gives back just the reference from MakeSheet; from here on the sheet is reached through
        // the store by its id.
        ReleaseBlock(&sheet, nullptr, 0);
    }
    for (WORD id : {kBox, kConnector, kGuide}) AddSheetToGroup(s, 0, id, kAtEnd, nullptr);
    SheetCursor c;
    InitSheetCursor(&c, s, 0);
    for (WORD id : {kBox, kConnector}) {
        AddRow(&c, id, kTransformRow);
        AddRow(&c, id, 5);  // the events row that point formulas use
        SetCellValue(&c, kS1, kTransformRow, kCellWidth, 65, 2, nullptr);
        SetCellValue(&c, kS1, kTransformRow, kCellHeight, 65, 1, nullptr);
    }
    AddRow(&c, kGuide, 7);
    AddRow(&c, kConnector, kEndpointsRow);
    AddRow(&c, kConnector, kGlueInfoRow);
    SetCellValue(&c, kS1, kGlueInfoRow, kCellGlueType, 32, 3, nullptr);
    ReleaseSheetCursor(&c);
    AddConnectionPoint(s, kBox, 0, 1, 0.5, nullptr);
    return s;
}

// The glue cells a formula may land in: section, row, cell.
struct GlueCell {
    BYTE section;
    WORD row;
    BYTE cell;
    WORD sheet;
};
// The selector byte is taken modulo the table size: 23 % 10 = 3 picks cell 11 of the connector's
// glue row. Adding an entry therefore changes which cell an existing input hits.
constexpr GlueCell kCells[] = {
    {kS1, kEndpointsRow, 0, kConnector},  {kS1, kEndpointsRow, 1, kConnector}, {kS1, kEndpointsRow, 2, kConnector},
    {kS1, kGlueInfoRow, 11, kConnector},  {kS1, kGlueInfoRow, 12, kConnector}, {kS1, kGlueInfoRow, 10, kConnector},
    {kS1, kAlignmentRow, 0, kBox},        {kS1, kAlignmentRow, 4, kBox},       {kSectionControls, 0, 0, kBox},
    {kSectionControls, 0, 1, kBox},
};

void Formula(BlockRef* store, const uint8_t* data, size_t size) {
    if (size < 1) return;
    const GlueCell& at = kCells[data[0] % (sizeof kCells / sizeof kCells[0])];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Cut at the first zero byte, since the compiler gets a C string. Without one, find returns
    // npos and the text stays whole.
    text = text.substr(0, text.find('\0'));
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const SnapResult free{};
    // NewPage creates neither the alignment row nor a control handle, so the chosen target is
    // added first; otherwise storing the formula would have no cell to land in.
    if (at.row == kAlignmentRow) AddRow(&c, at.sheet, kAlignmentRow);
    if (at.section == kSectionControls) AddControlHandle(store, at.sheet, 0, 0, 0, 1, 0, nullptr, free, nullptr);
    BYTE formula[kMaxFormulaLength];
    WORD first = 0, second = 0;
    // Text that does not compile ends the run here. The glue calls below are reached only when a
    // formula was stored.
    if (SeekSheet(&c, at.sheet) == 0 &&
        CompileFormula(text.c_str(), formula, sizeof formula, store, at.sheet, &first, &second) == 0 &&
        SetCellFormula(&c, at.section, at.row, at.cell, formula, nullptr) == 0) {
        for (WORD sheet : {kBox, kConnector}) {
            GlueList list{};
            if (GetSheetGlueFlags(store, sheet, &list) == 0 && SeekSheet(&c, sheet) == 0) {
                // A log for each sheet, rolled back at once, so the connector is tested without
                // the changes made for the box.
                UndoLog log;
                if (sheet == kConnector) SetShapeEndpoints(&c, 0, 0, 1, 1, &list, &log);
                else SetShapePlacement(&c, 1, 1, 2, 1, 1, 0.5, 0, &list, &log);
                RollBackToMark(&log, 0, &c);
            }
            BlockRef* all = nullptr;
            if (CollectSheetGlue(store, sheet, &all) == 0 && all) {
                // The collected block belongs to this caller: it is deleted first, and then the
                // reference is released.
                DeleteBlock(all);
                ReleaseBlock(&all, nullptr, 0);
            }
        }
        // The loop may leave the cursor on another sheet, so the connector is sought again. The
        // results of the three calls are not used.
        if (SeekSheet(&c, kConnector) == 0) {
            WORD target;
            CellRef ref;
            GetEndTriggerSheet(&c, 1, &target);
            GetEndTriggerRef(&c, 0, &ref);
            GetEndParRef(&c, 1, &ref);
        }
    }
    ReleaseSheetCursor(&c);
}

void Snap(BlockRef* store, const uint8_t* data, size_t size) {
    // Shorter input is ignored. The check also covers the reads of data[0] to data[3] below.
    if (size < sizeof(SnapResult)) return;
    SnapResult s;
    // Copied, because the input bytes need not be aligned for the struct. The first four bytes
    // serve twice, as part of the snap result and as the choice of end and handle arguments.
    std::memcpy(&s, data, sizeof s);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // One log for the three operations, so each works on what the previous one left, and the
    // rollback then takes them back together.
    UndoLog log;
    if (SeekSheet(&c, kConnector) == 0) MoveShapeEnd(&c, data[0] & 1, s, &log);
    if (SeekSheet(&c, kBox) == 0) MoveShapeBySnap(&c, s, &log);
    AddControlHandle(store, kBox, 0, data[1], data[2], data[3] & 1, 0, nullptr, s, &log);
    RollBackToMark(&log, 0, &c);
    ReleaseSheetCursor(&c);
}

// The position in the table is the mode, so the order of the handlers must match modes 0 to 5.
void Command(int which, const uint8_t* data, size_t size) {
    static const CommandHandler kHandlers[] = {AddConnectCommand, ModifyConnectCommand, DeleteConnectCommand,
                                               AddControlCommand, ModifyControlCommand, DeleteControlCommand};
    // The record's size word is the caller's: it tells the bytes there are.
    std::vector<BYTE> record(data, data + size);
    // Room for the size word is needed even if the input ends right after the mode byte.
    if (record.size() < 2) record.resize(2);
    const WORD n = static_cast<WORD>(record.size());
    // Overwrites the first two input bytes with the true length. An input of 50 bytes gives a
    // record of 49 whose size word says 49, so a handler that respects it stays inside the vector.
    std::memcpy(record.data(), &n, 2);
    // The other fields are zero, so the handlers run without a document or an undo unit.
    ActionContext context{};
    context.phase = kPhaseDo;
    kHandlers[which](&context, record.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMostBytes) return 0;
    ClearErrorTrace();
    g_store = NewPage();
    // Values from 8 up wrap round: a first byte of 14 gives mode 6, the formula run.
    const int mode = data[0] % 8;
    if (mode < 6) Command(mode, data + 1, size - 1);
    else if (mode == 6) Formula(g_store, data + 1, size - 1);
    else Snap(g_store, data + 1, size - 1);
    // The page is released after each input, so the next one starts from a fresh store.
    ReleaseBlock(&g_store, nullptr, 0);
    return 0;
}
