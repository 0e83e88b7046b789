// The program's modules of the documents, the render caches and the text
// engine, and the tables they fill at their start-up steps: here the
// shell's open table (DocumentOpenServices), the documents' open and OLE
// tables (OpenDocumentServices, DocumentOleServices, from document/open),
// GeometryRowWriters, FrameCellSetters, PointListCommandServices,
// SegmentCommandServices, GeometryModelServices and ShapeEditServices (the
// shape model and the geometry through the shell's actions),
// RecalcServices, ShellUiServices, ShellAllocServices, ShapeInfoServices,
// SelectionCommandServices, GeometryRowCommandServices,
// RegisteredShapeServices, DocumentSettingsServices, ShapeEditingServices and
// AbortDialogServices; the other seam files' tables through their Install
// functions, and the subsystems' own (InstallDocumentLinks,
// InstallFieldLinks, InstallRenderLinks), emptied at shut-down.
#include "app/startup/program_modules.h"

#include <cstring>
#include <new>
#include <vector>
#include <strings.h>

#include "app/startup/docinfo_seams.h"
#include "app/startup/drawing_seams.h"
#include "app/startup/frame_seams.h"
#include "app/startup/merge_seams.h"
#include "app/startup/model_seams.h"
#include "app/startup/page_seams.h"
#include "app/startup/render_cache_seams.h"
#include "app/startup/save_seams.h"
#include "core/base/heap.h"
#include "core/base/errors.h"
#include "core/store/block_types.h"
#include "core/store/string_block.h"
#include "document/document_links.h"
#include "document/document_services.h"
#include "document/commands/close_commands.h"
#include "document/commands/document_settings.h"
#include "document/commands/mail_command.h"
#include "document/commands/page_editing.h"
#include "document/commands/page_navigation.h"
#include "document/commands/save_commands.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_module.h"
#include "document/documents/owned_texts.h"
#include "document/file_layer.h"
#include "document/open/document_roots.h"
#include "document/open/open_commands.h"
#include "document/open/open_links.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "formula/recalc/recalc_loop.h"
#include "geometry/base/abort_pump.h"
#include "geometry/editing/fit_curve_options.h"
#include "geometry/editing/point_list_commands.h"
#include "geometry/editing/row_segment.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/operations/shape_operation_command.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "render/drawing_model_services.h"
#include "render/picture_gdi.h"
#include "render/print_commands.h"
#include "render/print_documents.h"
#include "render/render_cache.h"
#include "render/render_links.h"
#include "model/glue/connection_points.h"
#include "model/commands/create_by_registered_object.h"
#include "model/commands/geometry_row_commands.h"
#include "model/structure/section_row_ops.h"
#include "model/masters/master_instances.h"
#include "model/masters/master_replay.h"
#include "model/glue/placement_setters.h"
#include "model/masters/sheet_styles.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/copy_shape_format.h"
#include "model/shapes/group_refit.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_creation.h"
#include "model/glue/shape_ends.h"
#include "model/services/shape_services.h"
#include "model/services/shell_sheet_services.h"
#include "sheet/sheet_cursor.h"
#include "shell/undo.h"
#include "model/shapes/shape_info.h"
#include "model/structure/sheet_structure.h"
#include "shell/abort_dialog.h"
#include "shell/document_open.h"
#include "shell/menu_help.h"
#include "document/document_table.h"
#include "shell/command_table.h"
#include "shell/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "shell/shell_services.h"
#include "shell/startup_alerts.h"
#include "ui/tracked_blocks.h"
#include "ui/program_cursors.h"
#include "fields/document_dates.h"
#include "fields/field_links.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr int kModuleRenderCaches = 6;
constexpr int kModuleTextEngine = 8;

WORD Failed(WORD code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(line)); }

// --- how the shell and the documents find each other's files ---------------

DocumentOpenServices MakeShellOpens() {
    DocumentOpenServices s{};
    FillShellOpens(&s);
    return s;
}
const DocumentOpenServices kShellOpens = MakeShellOpens();

ErrorCode StampDates(BlockRef* root, WORD flags) { return StampDocumentDates(root, false, flags); }

OpenDocumentServices MakeDocumentOpens() {
    OpenDocumentServices s{};
    FillDocumentOpens(&s);
    s.StampDocumentDates = StampDates;
    s.IsCommandAvailable = IsCommandAvailable;
    s.ShowWaitCursor = [] { SetProgramCursor(kCursorWait); };
    return s;
}
const OpenDocumentServices kDocumentOpens = MakeDocumentOpens();

DocumentOleServices MakeDocumentList() {
    DocumentOleServices s{};
    FillDocumentList(&s);
    return s;
}
const DocumentOleServices kDocumentList = MakeDocumentList();

// --- what geometry writes through the shape model ---------------------------

ErrorCode AppendRowFromRecord(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, UndoLog* undoLog) {
    return record ? AppendGeometryRow(cursor, *record, row, undoLog) : kErrNullPointer;
}
ErrorCode DeleteRowsOfSection(SheetCursor* cursor, WORD row, WORD count) { return DeleteRows(cursor, row, count, nullptr); }
const GeometryRowWriters kRowWriters = {AppendRowFromRecord, DeleteRowsOfSection};

ErrorCode DeleteSingleRow(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    return DeleteRowsChecked(cursor, kSectionSingleRows, row, 1, undoLog);
}

FrameCellSetters MakeFrameSetters() {
    FrameCellSetters s{};
    s.SetShapeWidth = SetShapeWidth;
    s.SetShapeHeight = SetShapeHeight;
    s.SetHorizontalCell = SetHorizontalCell;
    s.SetVerticalCell = SetVerticalCell;
    s.SetCellLength = SetCellLength;
    s.SetCellNumber = SetCellNumber;
    s.SetCellToWidthRatio = SetCellToWidthRatio;
    s.SetCellToHeightRatio = SetCellToHeightRatio;
    s.SetOneDWidthFormula = SetOneDWidthFormula;
    s.SetOneDAngleFormula = SetOneDAngleFormula;
    s.SetOneDPinXFormula = SetOneDPinXFormula;
    s.SetOneDPinYFormula = SetOneDPinYFormula;
    s.ReplaceGeometryRow = ReplaceGeometryRow;
    s.DeleteSingleRow = DeleteSingleRow;
    return s;
}
const FrameCellSetters kFrameSetters = MakeFrameSetters();

// --- the geometry editing commands --------------------------------------------

// The page or master the command works on: its store, whose sheet 0 is the page.
BlockRef* ActionTargetStore(ActionContext* action) {
    return action->targetRecord[0] ? static_cast<BlockRef*>(Handle32ToAddress(action->targetRecord[0])) : nullptr;
}

// The action whose undo unit the geometry asked for last: its roll-back opens
// that action's target.
ActionContext* g_editingAction = nullptr;

UndoLog* ActionUndoLog(ActionContext* action) {
    g_editingAction = action;
    return action->undoUnit;
}

ErrorCode RollBackActionLog(UndoLog* log, int mark) {
    ActionContext* action = g_editingAction;
    if (!action || action->undoUnit != log) return Failed(kErrNullRef, __LINE__);
    return UndoToMark(log, mark, action->targetRecord[0], nullptr);
}

ErrorCode UndoWholeAction(ActionContext* action) {
    return action->undoUnit ? UndoToMark(action->undoUnit, 0, action->targetRecord[0], nullptr) : 0;
}

DWORD ActionParameterLength(ActionContext* action, const void* parameter) {
    const ActionBlock* b = action->parameterRecord;
    return b && !b->data.empty() && parameter == b->data.data() ? static_cast<DWORD>(b->data.size()) : 0;
}

WORD ActionTargetType(ActionContext* action) {
    const DocumentServices* d = Documents();
    WORD type = 0, index = 0;
    if (!action->targetRecord[0] || !d || !d->GetObjectTypeAndIndex ||
        d->GetObjectTypeAndIndex(action->targetRecord[0], &type, &index) != 0)
        return 0;
    return type;
}

WORD ActionWindowKind(ActionContext* action) {
    const WindowRecordServices* w = WindowRecords();
    return w && w->GetWindowKind && action->commandWindow ? w->GetWindowKind(action->commandWindow) : 0;
}

void SetHandler(WORD id, WORD (*handler)(ActionContext*, void*)) { SetCommandHandler(id, handler); }

PointListCommandServices MakePointListCommands() {
    PointListCommandServices s{};
    s.Phase = [](ActionContext* a) { return a->phase; };
    s.CommandId = [](ActionContext* a) { return a->commandId; };
    s.Source = [](ActionContext* a) { return a->source; };
    s.ParameterLength = ActionParameterLength;
    s.TargetStoreType = ActionTargetType;
    s.WindowKind = ActionWindowKind;
    s.UndoAction = UndoWholeAction;
    s.SelectionStore = ActionTargetStore;
    // The drawing windows keep the selection; until they do there is none.
    s.SelectionEntry = [](ActionContext*, INT, WORD*, WORD*, WORD*) { return 0; };
    s.SetCommandHandler = SetHandler;
    return s;
}
const PointListCommandServices kPointListCommands = MakePointListCommands();

SegmentCommandServices MakeSegmentCommands() {
    SegmentCommandServices s{};
    s.Phase = [](ActionContext* a) { return a->phase; };
    s.ParameterLength = ActionParameterLength;
    s.UndoAction = UndoWholeAction;
    // The edit tree is the action's operand, a block of the drawing windows.
    s.EditTree = [](ActionContext* a) {
        return a->operand ? static_cast<BlockRef*>(Handle32ToAddress(a->operand)) : nullptr;
    };
    s.SetCommandHandler = SetHandler;
    return s;
}
const SegmentCommandServices kSegmentCommands = MakeSegmentCommands();

// The shape model as the geometry creates and edits shapes through it;
// Automation's events are not there yet.
GeometryModelServices MakeGeometryModel() {
    GeometryModelServices s = *DrawingModelServices();  // layer state and text, as drawing reads them
    s.ActionStore = ActionTargetStore;
    s.ActionParent = [](ActionContext*) -> WORD { return 0; };
    s.ActionUndoLog = ActionUndoLog;
    s.GetUndoMark = [](UndoLog* log) { return GetUndoMark(log); };
    s.UndoToMark = RollBackActionLog;
    s.CreateShape = [](SheetCursor* c, WORD parent, double x, double y, double w, double h, UndoLog* log,
                       WORD* shape) -> ErrorCode {
        const ErrorCode e = CreateShape(c, parent, x, y, w, h, log);
        if (!e) *shape = c->sheet;
        return e;
    };
    s.CreateOneDShape = [](SheetCursor* c, WORD parent, double height, UndoLog* log, WORD* shape) {
        return CreateOneDShape(c, height, parent, shape, log);
    };
    s.DeleteSheet = [](SheetCursor* c, WORD sheet) { return DeleteSheet(c, sheet, nullptr); };
    // Places are the shape model's snap results (SnapResult); end 0 is the begin point.
    static_assert(sizeof(SnapPart) == kSnapYOffset, "the vertical part's coordinate");
    s.MoveShapeEnd = [](SheetCursor* c, WORD shape, int end, const SnapPlace* place) -> ErrorCode {
        if (!place) return kErrNullPointer;
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : MoveShapeEnd(c, end == 0 ? 1 : 0, *reinterpret_cast<const SnapResult*>(place), nullptr);
    };
    s.PlacePoint = [](const SnapPlace* place, double point[2]) {
        const BYTE* p = reinterpret_cast<const BYTE*>(place);
        std::memcpy(&point[0], p, sizeof(double));
        std::memcpy(&point[1], p + kSnapYOffset, sizeof(double));
    };
    s.AppendGeometry = [](SheetCursor* c, BYTE noFill, BYTE* section) {
        const ErrorCode e = AppendGeometry(c, noFill != 0, nullptr);
        if (!e) *section = c->section;
        return e;
    };
    s.SetShapeHeight = [](SheetCursor* c, WORD shape, double h) {
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : SetShapeHeight(c, h, nullptr);
    };
    s.SetLocPinYToHeightRatio = [](SheetCursor* c, WORD shape, double ratio) {
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : SetCellToHeightRatio(c, kSectionSingleRows, 1, kCellLocPinY, ratio, kNoSheetId, nullptr);
    };
    s.CloseNearlyClosedPath = [](SheetCursor* c, WORD shape, BYTE section) {
        const ErrorCode e = SeekSheetCell(c, shape, section, kNoRow, kNoCell);
        return e ? e : CloseNearlyClosedPath(c, nullptr);
    };
    s.UpdateShapeBounds = [](SheetCursor* c, WORD shape) {
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : UpdateShapeBounds(c, nullptr);
    };
    // The pieces of Fragment and Trim take the template's look without its text.
    s.CopyShapeFormat = [](BlockRef* store, WORD shape, WORD templateShape, int pieceFlag, UndoLog* log) {
        return CopyShapeFormat(store, shape, templateShape, pieceFlag != 0, log);
    };
    return s;
}
const GeometryModelServices kGeometryModel = MakeGeometryModel();

// What shape editing asks of later layers: whether the spline from row 1
// closes and what a spline needs before one of its rows goes (geometry), and
// what the shape model now has itself.
ShapeEditServices MakeShapeEditing() {
    ShapeEditServices s{};
    // The shape model's own styles, angle placement, master rows and instances.
    s.SetSheetStyles = [](SheetCursor* c, WORD line, WORD fill, WORD text, UndoLog* log) {
        return SetSheetStyles(c, line, fill, text, 1, log);  // the styles take effect
    };
    s.SetShapeAngle = [](SheetCursor* c, double angle, UndoLog* log) -> ErrorCode {
        ShapeXForm frame{};
        const ErrorCode e = GetShapeXForm(c, &frame);
        return e ? e : SetShapeAngle(c, angle, frame.width, frame.height, 0, log);
    };
    s.HideInheritedListRow = HideInheritedListRow;
    s.CreateInstanceRecord = CreateInstanceRecord;
    s.IsRowCurveClosed = [](SheetCursor* c) {
        int closed = 0;
        return IsPeriodicSpline(c, c->section, &closed) == 0 ? closed : 0;
    };
    s.RemoveGeometryVertex = PrepareSplineRowDelete;
    s.UpdateEndTrigger = UpdateEndTrigger;
    s.GetDrawingScale = [](BlockRef* store, WORD, double* drawingScale, double* pageScale) {
        return GetDrawingScale(store, pageScale, nullptr, drawingScale, nullptr);
    };
    return s;
}
const ShapeEditServices kShapeEditing = MakeShapeEditing();

void InstallGeometryEditing() {
    RegisterShapeEditServices(&kShapeEditing);
    RegisterGeometryModelServices(&kGeometryModel);
    RegisterPointListCommands(&kPointListCommands);
    RegisterSegmentCommands(&kSegmentCommands);
}

// --- what the command layer asks of sheets, recalculation and the interface -----

bool RecalcIsOff() { return IsRecalcOff() != 0; }
void RecalcSetOff(bool off) { SetRecalcOff(off ? 1 : 0); }
const RecalcServices kCommandRecalc = {RecalcIsOff, RecalcSetOff, nullptr, nullptr, nullptr};

ShellUiServices MakeCommandInterface() {
    ShellUiServices s{};
    s.ShowWaitCursor = [] { SetProgramCursor(kCursorWait); };
    s.IsWaitCursorUp = IsWaitCursorUp;
    s.ShowAlert = ShowAlertText;
    s.IsStatusBarInMenuHelp = IsMenuHelpShown;
    s.SetStatusReady = [] {
        EndMenuHelp();
        RestoreProgramCursor();
    };
    return s;
}
const ShellUiServices kCommandInterface = MakeCommandInterface();

// Small records of the layers below are counted by the shell.
const ShellAllocServices kTrackedAllocation = {AllocTracked};

void InstallCommandServices() {
    InstallShellSheetServices();
    RegisterShellAllocServices(&kTrackedAllocation);
    RegisterRecalcServices(&kCommandRecalc);
    RegisterShellUiServices(&kCommandInterface);
}

// The shape information records name pages and masters through the documents.
const ShapeInfoServices kShapeInfo = {GetObjectName, ForEachDocumentSheet, nullptr, WriteListString};

// Connect Shapes glues a connector's nearer end and Update Alignment Box
// refits groups through the shape model; the connector drop is the drawing
// windows'.
SelectionCommandServices MakeSelectionCommandServices() {
    SelectionCommandServices s{};
    s.GlueEndToShape = GlueNearerEndToShape;
    s.UpdateGroupShape = UpdateGroupShapeAt;
    return s;
}
const SelectionCommandServices kSelectionCommands = MakeSelectionCommandServices();

// The geometry row commands refit the frame through the geometry code.
const GeometryRowCommandServices kGeometryRowCommands = {UpdateShapeBounds, ArcRowFromBulge};
// The freehand shape command's path object builds through the geometry code.
const RegisteredShapeServices kRegisteredShapes = {BuildShapeFromPathObject};

// The settings commands read a shape's lock bits; an item's command is
// changed by the UI objects.
const DocumentSettingsServices kDocumentSettings = {ShapeLockBitsOfSheet, nullptr};

// What shape editing asks of the documents; the windows, OLE objects,
// selection kinds and the masters of stencils come with their subsystems.
ShapeEditingServices MakeShapeEditingServices() {
    ShapeEditingServices s{};
    s.ProtectsSelection = DocumentProtectsShapes;
    s.DocumentOfObject = DocumentOfObject;
    return s;
}
const ShapeEditingServices kShapeEditingServices = MakeShapeEditingServices();

// --- the documents module ----------------------------------------------------

WORD DocumentsRegister(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = DocumentModuleStartupStep(2004); e && e != kErrTypeRegisteredTwice) return Failed(e, __LINE__);
    InstallFileLayer();
    // The application's own store: render caches, font caches and the other
    // blocks that belong to no document.
    if (!GetApplicationStoreRoot()) {
        BlockRef* application = nullptr;
        if (ErrorCode e = CreateFileStore(nullptr, nullptr, &application)) return Failed(e, __LINE__);
        SetApplicationStoreRoot(application);
    }
    RegisterDocumentOleServices(&kDocumentList);
    InstallDocumentServices();
    InstallCommandServices();
    InstallPrintDocumentServices();
    InstallPictureGdiServices();
    RegisterDocumentOpenServices(&kShellOpens);
    RegisterGeometryRowWriters(&kRowWriters);
    RegisterFrameCellSetters(&kFrameSetters);
    RegisterShapeInfoServices(&kShapeInfo);
    RegisterGeometryRowCommandServices(&kGeometryRowCommands);
    RegisterRegisteredShapeServices(&kRegisteredShapes);
    RegisterSelectionCommandServices(&kSelectionCommands);
    RegisterOpenDocumentServices(&kDocumentOpens);
    InstallDrawingSeams();  // shape model, text engine, document shell and colours
    InstallModelSeams();    // the shape model's walks of documents, local points, control refits
    InstallMergeSeams();    // extents, master drops, snap moves and styles of the merge
    InstallDocumentSummarySeams();
    InstallFrameSeams();  // the frame's palette messages
    InstallDocumentLinks();  // style stores, event cells' walks, the page undo entries
    InstallFieldLinks();     // the documents' dates and marks for the text functions
    return PassToNextHandler(node, record, parameter);
}

WORD DocumentsGo(HandlerNode* node, MessageRecord* record, void* parameter) {
    RemoveFieldLinks();
    RemoveDocumentLinks();
    return PassToNextHandler(node, record, parameter);
}

WORD DocumentsCommands(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = DocumentModuleStartupStep(2009)) return Failed(e, __LINE__);
    RegisterOpenCommands();
    RegisterCloseCommands();
    RegisterMailCommand();
    RegisterSaveCommands();
    RegisterDocumentSettingsCommands();
    RegisterDocumentSettingsServices(&kDocumentSettings);
    RegisterShapeEditingServices(&kShapeEditingServices);
    RegisterPageNavigationCommands();
    RegisterPageEditingCommands();
    InstallSaveSeams();  // after the save commands' own entries, which it keeps
    InstallPageSeams();
    RegisterConnectionCommands();
    RegisterGeometryRowCommands();
    RegisterSelectionCommands();
    return PassToNextHandler(node, record, parameter);
}

WORD DocumentsTimer(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = DocumentModuleStartupStep(2010)) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kDocumentsMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &DocumentsRegister),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &DocumentsCommands),
    MapNode(kMsgStartupTimer, kMsgStartupTimer, &DocumentsTimer),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &DocumentsGo),
    MapEnd(),
};

// --- render caches and printing ----------------------------------------------

// The abort dialog of printing and the shape operations.
ErrorCode ShowAbort(const char* caption, const char* text) { return ShowAbortDialog(caption, text, nullptr); }
int PumpAbort() { return PumpAbortDialogMessages() ? 1 : 0; }
const AbortDialogServices kAbortDialog = {ShowAbort, SetAbortDialogText, SetAbortDialogStatus, PumpAbort,
                                          CloseAbortDialog};

// The container with an order list that the OLE server document makes
// without a parent block.
const TypeDescriptor kOleServerTypes[] = {
    {375, 0, 0, kKindOrderedContainer, 2, "OLE server container", nullptr},
};

WORD RenderRegister(HandlerNode* node, MessageRecord* record, void* parameter) {
    DWORD count = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&count);
    if (ErrorCode e = RegisterBlockTypes(types, static_cast<WORD>(count)); e && e != kErrTypeRegisteredTwice)
        return Failed(e, __LINE__);
    if (ErrorCode e = RegisterBlockTypes(kOleServerTypes, 1); e && e != kErrTypeRegisteredTwice)
        return Failed(e, __LINE__);
    RegisterAbortDialog(&kAbortDialog);
    InstallRenderCacheListSeams();
    InstallRenderLinks();  // foreign objects' kinds for fields, the ink trail's device calls
    return PassToNextHandler(node, record, parameter);
}

WORD RenderGo(HandlerNode* node, MessageRecord* record, void* parameter) {
    RemoveRenderLinks();
    return PassToNextHandler(node, record, parameter);
}

// The print commands, the seven shape operations, Fit Curve's options, and
// the point-list and segment-editing commands.
WORD RenderCommands(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterPrintCommands();
    RegisterShapeOperationCommands();
    ResetFitCurveOptions();
    InstallGeometryEditing();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kRenderMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RenderRegister),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RenderCommands),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &RenderGo),
    MapEnd(),
};

// --- the text engine ---------------------------------------------------------

WORD TextStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = TextModuleStartupStep(static_cast<WORD>(record->id))) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kTextMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &TextStep),
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &TextStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &TextStep),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &TextStep),
    MapEnd(),
};

HandlerNode* CreateDocumentsModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kDocumentsMap); }
HandlerNode* CreateRenderModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kRenderMap); }
HandlerNode* CreateTextModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kTextMap); }

}  // namespace

void RegisterProgramModules() {
    RegisterModuleCreator(kModuleDocuments, &CreateDocumentsModule);
    RegisterModuleCreator(kModuleRenderCaches, &CreateRenderModule);
    RegisterModuleCreator(kModuleTextEngine, &CreateTextModule);
    RegisterModuleCreator(kModuleMerge, &CreateMergeModule);
}
