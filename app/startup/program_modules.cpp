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
#include "app/startup/windows/docking_seams.h"
#include "app/startup/program_modules.h"

#include "app/startup/windows/control_bar_seams.h"
#include "app/startup/addons/addon_seams.h"

#include <cstring>
#include <new>
#include <vector>
#include <strings.h>

#include "app/startup/documents/docinfo_seams.h"
#include "app/startup/documents/file_save_seams.h"
#include "app/startup/windows/window_command_seams.h"
#include "app/startup/drawing/drawing_seams.h"
#include "app/startup/drawing/drawing_window_seams.h"
#include "app/startup/drawing/formgrid_seams.h"
#include "app/startup/drawing/stencil_seams.h"
#include "app/startup/drawing/style_seams.h"
#include "app/startup/drawing/view_dialog_seams.h"
#include "app/startup/windows/frame_seams.h"
#include "app/startup/windows/menu_seams.h"
#include "app/startup/documents/merge_seams.h"
#include "stencil/master_commit.h"
#include "stencil/stencil_links.h"
#include "app/startup/drawing/model_seams.h"
#include "app/startup/drawing/page_seams.h"
#include "app/startup/drawing/render_cache_seams.h"
#include "app/startup/documents/save_seams.h"
#include "app/startup/text/text_edit_seams.h"
#include "app/startup/text/find_seams.h"
#include "app/startup/drawing/ole_drag_seams.h"
#include "ole/shape_drag_drop.h"
#include "app/startup/text/language_list_seams.h"
#include "app/startup/windows/help_seams.h"
#include "app/startup/windows/tip_seams.h"
#include "app/startup/windows/window_list_seams.h"
#include "app/startup/windows/window_seams.h"
#include "core/base/heap.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/dialogs_module.h"
#include "uiobjects/uiobjects_module.h"
#include "platform/user/input/beep.h"
#include "shell/menus/menu_services.h"
#include "shell/tracking/mouse_tracking.h"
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
#include "drawwin/select/action_selection.h"
#include "geometry/base/abort_pump.h"
#include "geometry/editing/fit_curve_options.h"
#include "geometry/editing/action_links.h"
#include "geometry/editing/point_list_commands.h"
#include "geometry/editing/shape_edit_links.h"
#include "geometry/editing/row_segment.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/operations/shape_operation_command.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/model_frame_setters.h"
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
#include "model/commands/character_commands.h"
#include "model/commands/object_menu.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/copy_shape_format.h"
#include "model/shapes/group_refit.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/services/shape_edit_services.h"
#include "drawwin/view/view_window.h"
#include "model/shapes/shape_creation.h"
#include "model/glue/shape_ends.h"
#include "model/services/shape_services.h"
#include "model/services/shell_sheet_services.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"
#include "model/shapes/shape_info.h"
#include "model/structure/sheet_structure.h"
#include "shell/commands/abort_dialog.h"
#include "shell/documents/document_open.h"
#include "shell/menus/menu_help.h"
#include "document/document_table.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"
#include "ui/focus_and_keys.h"
#include "ui/tracked_blocks.h"
#include "ui/program_cursors.h"
#include "fields/document_dates.h"
#include "fields/field_links.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr WORD kApplicationStoreType = 279;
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
    FillWindowOpens(&s);
    FillAddonOpens(&s);
    FillDockingOpens(&s);  // the open command's docking request
    s.StampDocumentDates = StampDates;
    s.IsCommandAvailable = IsCommandAvailable;
    s.ShowWaitCursor = [] { SetProgramCursor(kCursorWait); };
    return s;
}
const OpenDocumentServices kDocumentOpens = MakeDocumentOpens();

DocumentOleServices MakeDocumentList() {
    DocumentOleServices s{};
    FillDocumentList(&s);
    s.ApplyMasterCopy = UpdateMasterFromCopy;  // a master window closed with Yes writes its copy back
    s.RevokeDropTarget = RevokeViewDropTarget;  // a window leaving its document takes its drop target
    return s;
}
const DocumentOleServices kDocumentList = MakeDocumentList();

// --- what geometry writes through the shape model ---------------------------

ErrorCode AppendRowFromRecord(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, UndoLog* undoLog) {
    return record ? AppendGeometryRow(cursor, *record, row, undoLog) : kErrNullPointer;
}
ErrorCode DeleteRowsOfSection(SheetCursor* cursor, WORD row, WORD count) { return DeleteRows(cursor, row, count, nullptr); }
const GeometryRowWriters kRowWriters = {AppendRowFromRecord, DeleteRowsOfSection};

// --- the geometry editing commands --------------------------------------------

PointListCommandServices MakePointListCommands() {
    PointListCommandServices s{};
    FillPointListActions(&s);
    s.SelectionEntry = ActionSelectionEntry;  // the drawing window's selection
    return s;
}
const PointListCommandServices kPointListCommands = MakePointListCommands();

SegmentCommandServices MakeSegmentCommands() {
    SegmentCommandServices s{};
    FillSegmentActions(&s);
    s.RefitShapeGeometry = RefitOneDShapeGeometry;
    return s;
}
const SegmentCommandServices kSegmentCommands = MakeSegmentCommands();

// New shapes take the default styles of the document that owns their store
// (words 7 to 9 of its root, which the drawing windows keep); with no
// document 65535, none.
ErrorCode NewShapeStyles(BlockRef* store, WORD* line, WORD* fill, WORD* text) {
    *line = *fill = *text = 0xFFFF;
    if (DocumentRecord* document = DocumentOfObject(store)) GetDefaultStyles(document, text, line, fill);
    return 0;
}

ShapeEditServices MakeShapeEditing() {
    ShapeEditServices s = *GeometryShapeEditServices();
    s.GetDefaultStyles = NewShapeStyles;
    return s;
}
const ShapeEditServices kShapeEditing = MakeShapeEditing();

void InstallGeometryEditing() {
    RegisterShapeEditServices(&kShapeEditing);
    RegisterGeometryModelServices(ShapeModelGeometryServices());
    RegisterPointListCommands(&kPointListCommands);
    RegisterSegmentCommands(&kSegmentCommands);
}

// --- what the command layer asks of sheets, recalculation and the interface -----

bool RecalcIsOff() { return IsRecalcOff() != 0; }
void RecalcSetOff(bool off) { SetRecalcOff(off ? 1 : 0); }
// A command of the user lifts the suppression of focus changes.
const RecalcServices kCommandRecalc = {RecalcIsOff, RecalcSetOff, nullptr, nullptr, [] { SuppressFocusChanges(false); }};

ShellUiServices MakeCommandInterface() {
    ShellUiServices s{};
    s.ShowWaitCursor = [] { SetProgramCursor(kCursorWait); };
    s.IsWaitCursorUp = IsWaitCursorUp;
    s.ShowAlert = ShowAlertText;
    s.IsModalDialogRunning = IsModalDialogRunning;
    s.IsStatusBarInMenuHelp = IsMenuHelpShown;
    s.ScheduleControlBarRefresh = ScheduleControlBarsRefresh;
    s.SetMenuItemState = SetMenuItemState;
    s.Beep = [] { MessageBeep(0xFFFFFFFFu); };
    FillMouseTrackingServices(&s);
    FillTipShellUi(&s);
    FillHelpShellUi(&s);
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
    FillDrawingSelectionCommands(&s);
    return s;
}
const SelectionCommandServices kSelectionCommands = MakeSelectionCommandServices();

// The geometry row commands refit the frame through the geometry code.
const GeometryRowCommandServices kGeometryRowCommands = {UpdateShapeBounds, ArcRowFromBulge};
// The freehand shape command's path object builds through the geometry code.
const RegisteredShapeServices kRegisteredShapes = {BuildShapeFromPathObject};

// The settings commands read a shape's lock bits; an item's command is
// changed by the UI objects.
const DocumentSettingsServices kDocumentSettings = {ShapeLockBitsOfSheet, SetItemCommandOfState};

// What shape editing asks of the documents; the windows, OLE objects,
// selection kinds and the masters of stencils come with their subsystems.
ShapeEditingServices MakeShapeEditingServices() {
    ShapeEditingServices s{};
    s.ProtectsSelection = DocumentProtectsShapes;
    s.DocumentOfObject = DocumentOfObject;
    FillDrawingShapeEditing(&s);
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
        // A container without a parent (type 279), so that it holds any
        // number of blocks at once: a window's render caches beside the
        // copies of change lists and the other passing blocks.
        static const TypeDescriptor kApplicationStore[] = {
            {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
        if (ErrorCode e = RegisterBlockTypes(kApplicationStore, 1); e && e != kErrTypeRegisteredTwice)
            return Failed(e, __LINE__);
        BlockRef* application = nullptr;
        if (ErrorCode e = CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex))
            return Failed(e, __LINE__);
        SetApplicationStoreRoot(application);
    }
    RegisterDocumentOleServices(&kDocumentList);
    InstallDocumentServices();
    InstallCommandServices();
    InstallPrintDocumentServices();
    InstallPictureGdiServices();
    RegisterDocumentOpenServices(&kShellOpens);
    RegisterGeometryRowWriters(&kRowWriters);
    RegisterFrameCellSetters(ShapeModelFrameSetters());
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
    InstallWindowSeams();  // window records and the documents they show
    InstallMenuSeams();    // item texts and the page list of the commands' menus
    InstallDocumentLinks();  // style stores, event cells' walks, the page undo entries
    InstallFieldLinks();     // the documents' dates and marks for the text functions
    return PassToNextHandler(node, record, parameter);
}

WORD DocumentsGo(HandlerNode* node, MessageRecord* record, void* parameter) {
    RemoveFieldLinks();
    RemoveDocumentLinks();
    ReleaseOpenDocumentObjects();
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
    InstallFileSaveSeams();  // Save, Save File As and Close Window
    InstallWindowCommandSeams();  // the docked stencil commands and Run Add-on
    InstallPageSeams();
    RegisterConnectionCommands();
    RegisterGeometryRowCommands();
    RegisterSelectionCommands();
    InstallStyleSeams();  // 1320, 1322 and 1323
    RegisterCharacterCommands();  // the style toggles and the font, size and alignment choices
    RegisterObjectItemCommand();
    RegisterStencilModule();  // the stencil window's commands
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
    JoinDrawingWindowSlots();  // the drawing windows' slots of the renderer's and the geometry's tables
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
    InstallTextEditSeams();  // the text edit commands at the text engine's step 2009
    InstallFindSeams();      // the text objects of find and spelling
    InstallLanguageListSeams();  // the Font dialog's languages from find's table
    RegisterModuleCreator(kModuleMerge, &CreateMergeModule);
    RegisterModuleCreator(kModuleDialogs, &CreateDialogsModule);
    RegisterModuleCreator(kModuleUIObjects, &CreateUIObjectsModule);
    InstallDrawingWindowSeams();
    InstallOleDragSeams();  // shape drags as data drags between the drawing windows
    InstallViewDialogSeams();  // the zoom limit of the view dialogs
    InstallFormgridSeams();
    InstallStencilSeams();  // the bars' view mode of stencil windows
    InstallDockingSeams();  // the docked sets' stencil documents
    InstallAddonSeams();  // the add-on host's module and the tables it fills
    InstallHelpSeams();   // the help and hooks module, menu help and the tour's dialog
    InstallWindowListSeams();  // the window list's stencil records and their windows
}
