/*
 * Starts the sheet model: registers its block types, runs the set-up of its parts and ties it to
 * the formula engine in both directions, giving the engine a table of model functions and
 * installing the engine's own command records. A static initialiser runs all this once without a
 * call from outside, and a later call to RegisterSheetModel goes through the same steps again. The
 * model's own service pointer is separate and stays null until it is registered.
 */
#include "sheet/model/sheet_model_start.h"

#include "core/store/block_types.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/events/formula_engine_module.h"
#include "sheet/model/cell_row_commands.h"
#include "sheet/model/shape_info.h"
#include "sheet/model/geometry_row_commands.h"
#include "sheet/model/change_notices.h"
#include "sheet/model/connector_glue_geometry.h"
#include "sheet/model/glue_records.h"
#include "sheet/model/group_members.h"
#include "sheet/model/model_services.h"
#include "sheet/model/reference_upkeep.h"
#include "sheet/model/selection_blocks.h"
#include "sheet/model/sheet_names.h"
#include "sheet/model/sheet_structure.h"
#include "sheet/model/shape_text.h"
#include "sheet/model/detach_master.h"
#include "sheet/model/localize_rows.h"
#include "sheet/model/master_instances.h"
#include "sheet/model/master_replay.h"
#include "sheet/model/sheet_styles.h"
#include "sheet/model/section_row_ops.h"
#include "sheet/sheet_cursor.h"

namespace {

const SheetModelServices* g_services = nullptr;

// The closing kEndOfTypeList record is counted in the 3 passed to RegisterBlockTypes, so a new
// type goes before it and raises that number.
const TypeDescriptor kModelTypes[] = {
    {kChangeListType, sizeof(ChangeListHeader), sizeof(ChangeRecord), kKindArray, 0, nullptr, nullptr},
    {kUndoStorageType, 0, 0, kKindContainer, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

// The formula engine's notices of stored values and formulas.
ErrorCode QueueCellNotice(BlockRef* store, WORD sheetType, const CellRef& cell, WORD code, WORD flags) {
    // Without a section the notice concerns the sheet as a whole, so row and cell are dropped.
    if (cell.section == kNoSection) return NotifyChange(code, store, sheetType, cell.sheet, flags);
    return NotifyChangeAtAddress(code, store, sheetType, cell.sheet, cell.section, cell.row, cell.cell, flags);
}

const FormulaSheetServices kFormulaServices = {nullptr, MakeRowLocal, MapSheetOfInstance, QueueCellNotice, InsertRows};

// The comma expression calls the function for its effect and yields true; the bool exists only to
// carry that call.
const bool kRegistered = (RegisterSheetModel(), true);

}  // namespace

void RegisterSheetModelServices(const SheetModelServices* services) { g_services = services; }
const SheetModelServices* SheetModel() { return g_services; }

ErrorCode RegisterSheetModel() {
    (void)kRegistered;
    // This is the one result the function returns; the steps after it run even when it is an
    // error.
    ErrorCode e = RegisterBlockTypes(kModelTypes, 3);
    RegisterFormulaSheetServices(&kFormulaServices);
    RegisterSheetNaming();
    RegisterReferenceUpkeepUndo();
    RegisterSheetStructure();
    RegisterGroupMembers();
    RegisterSelectionBlockTypes();
    RegisterShapeText();
    RegisterLocalizeRows();
    RegisterDetachMaster();
    RegisterConnectorGlueGeometry();
    RegisterGlueListType();
    RegisterMasterInstances();
    RegisterMasterReplay();
    RegisterSheetStyles();
    RegisterShapeInfo();
    RegisterGeometryRowTypes();
    int commands = 0;
    const CommandTableRecord* records = FormulaEngineCommandRecords(&commands);
    SetFormulaEngineCommands(records, commands);
    return e;
}
