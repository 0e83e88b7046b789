#include "model/services/sheet_model_start.h"

#include "core/base/service_tables.h"
#include "core/store/block_types.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/events/formula_engine_module.h"
#include "formula/values/value_record.h"
#include "model/commands/cell_row_commands.h"
#include "model/shapes/shape_info.h"
#include "model/commands/geometry_row_commands.h"
#include "model/structure/change_notices.h"
#include "model/glue/connector_glue_geometry.h"
#include "model/glue/glue_records.h"
#include "model/structure/group_members.h"
#include "model/services/model_services.h"
#include "model/structure/reference_upkeep.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "model/shapes/shape_text.h"
#include "model/masters/detach_master.h"
#include "model/structure/localize_rows.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_replay.h"
#include "model/masters/sheet_styles.h"
#include "model/structure/section_row_ops.h"
#include "sheet/sheet_cursor.h"

namespace {

const SheetModelServices* g_services = nullptr;

const TypeDescriptor kModelTypes[] = {
    {kChangeListType, sizeof(ChangeListHeader), sizeof(ChangeRecord), kKindArray, 0, nullptr, nullptr},
    {kUndoStorageType, 0, 0, kKindContainer, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

// The formula engine's notices of stored values and formulas.
ErrorCode QueueCellNotice(BlockRef* store, WORD sheetType, const CellRef& cell, WORD code, WORD flags) {
    if (cell.section == kNoSection) return NotifyChange(code, store, sheetType, cell.sheet, flags);
    return NotifyChangeAtAddress(code, store, sheetType, cell.sheet, cell.section, cell.row, cell.cell, flags);
}

// The engine's walks reach a store's masters and styles through its document.
BlockRef* DocumentMasterList(BlockRef* store) {
    return g_services && g_services->MasterListOfStore ? g_services->MasterListOfStore(store) : nullptr;
}
BlockRef* DocumentStyleStore(BlockRef* store) {
    return g_services && g_services->StyleStoreOfStore ? g_services->StyleStoreOfStore(store) : nullptr;
}

const FormulaSheetServices kFormulaServices = {DocumentMasterList, MakeRowLocal, MapSheetOfInstance,
                                               QueueCellNotice, InsertRows, DocumentStyleStore};

// Values read in an instance translate the master's sheet ids through it.
WORD MapThroughInstance(void* store, WORD instanceSheet, WORD masterSheet) {
    return MapSheetOfInstance(static_cast<BlockRef*>(store), instanceSheet, masterSheet);
}
const ValueSheetServices kValueSheets = {MapThroughInstance};

const bool kRegistered = (RegisterSheetModel(), true);

}  // namespace

void RegisterSheetModelServices(const SheetModelServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(SheetModelServices, g_services);
const SheetModelServices* SheetModel() { return g_services; }
const FormulaSheetServices* ModelFormulaSheetServices() { return &kFormulaServices; }

ErrorCode RegisterSheetModel() {
    (void)kRegistered;
    ErrorCode e = RegisterBlockTypes(kModelTypes, 3);
    RegisterFormulaSheetServices(&kFormulaServices);
    RegisterValueSheetServices(&kValueSheets);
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
