// The program's modules of the documents, the render caches and the text
// engine. Each module's own part is installed by its folder
// (InstallDocumentsModule and InstallDocumentsCommands, InstallRenderModule
// and InstallRenderCommands, TextModuleStartupStep); here they are joined
// with the windows above them: the documents' open and OLE tables
// (OpenDocumentServices, DocumentOleServices), PointListCommandServices,
// ShellUiServices, ShellAllocServices, SelectionCommandServices,
// DocumentSettingsServices and ShapeEditingServices, the other seam files'
// tables through their Install functions, and the subsystems' own links
// (InstallDocumentLinks, InstallFieldLinks), emptied at shut-down.
#include "addonhost/pictures/picture_drawing.h"
#include "app/startup/windows/docking_seams.h"
#include "app/startup/program_modules.h"
#include "app/startup/ole_server_seams.h"
#include "app/startup/windows/control_bar_seams.h"
#include "app/startup/addons/addon_seams.h"
#include "app/startup/automation/event_seams.h"

#include "app/startup/documents/docinfo_seams.h"
#include "document/commands/file_save_links.h"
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
#include "stencil/masters/master_commit.h"
#include "stencil/stencil_links.h"
#include "app/startup/drawing/page_seams.h"
#include "app/startup/documents/save_seams.h"
#include "app/startup/text/text_edit_seams.h"
#include "app/startup/text/find_seams.h"
#include "app/startup/drawing/ole_drag_seams.h"
#include "ole/container/container_services.h"
#include "ole/shape_drag_drop.h"
#include "ole/objects/document_object.h"
#include "app/startup/text/language_list_seams.h"
#include "app/startup/windows/help_seams.h"
#include "app/startup/windows/tip_seams.h"
#include "app/startup/windows/window_list_seams.h"
#include "app/startup/windows/window_seams.h"
#include "dialogs/dialogs_module.h"
#include "uiobjects/uiobjects_module.h"
#include "platform/user/input/beep.h"
#include "shell/menus/menu_services.h"
#include "shell/tracking/mouse_tracking.h"
#include "core/base/errors.h"
#include "document/document_links.h"
#include "document/document_services.h"
#include "document/commands/documents_module.h"
#include "app/startup/automation_seams.h"
#include "automation/application/application_object.h"
#include "render/render_module.h"
#include "ui/focus_and_keys.h"
#include "ui/tracked_blocks.h"
#include "dialogs/engine/dialog_runner.h"
#include "textlayout/text_layout_blocks.h"
#include "document/commands/document_settings.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_module.h"
#include "document/open/open_links.h"
#include "document/open/open_services.h"
#include "drawwin/select/action_selection.h"
#include "drawwin/view/shape_editing_links.h"
#include "geometry/editing/action_links.h"
#include "geometry/editing/point_list_commands.h"
#include "geometry/shapes/model_frame_setters.h"
#include "render/picture_gdi.h"
#include "render/print_documents.h"
#include "render/render_links.h"
#include "model/glue/connection_points.h"
#include "model/commands/geometry_row_commands.h"
#include "model/commands/character_commands.h"
#include "model/commands/object_menu.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/group_refit.h"
#include "model/glue/shape_ends.h"
#include "model/services/shape_services.h"
#include "shell/menus/menu_help.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "shell/shell_services.h"
#include "shell/commands/startup_alerts.h"
#include "ui/program_cursors.h"
#include "fields/document_dates.h"
#include "fields/field_links.h"

namespace {

constexpr int kModuleRenderCaches = 6;
constexpr int kModuleTextEngine = 8;

WORD Failed(WORD code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(line)); }

// --- the tables that the windows above the documents join -------------------

ErrorCode StampDates(BlockRef* root, WORD flags) { return StampDocumentDates(root, false, flags); }

OpenDocumentServices MakeDocumentOpens() {
    OpenDocumentServices s{};
    FillDocumentOpens(&s);
    FillWindowOpens(&s);
    FillAddonOpens(&s);
    FillDockingOpens(&s);  // the open command's docking request
    s.StampDocumentDates = StampDates;
    s.IsCommandAvailable = IsCommandAvailable;
    s.ShowWaitCursor = ShowWaitCursor;
    s.FireDocumentEvents = FireDocumentEventSlot;
    return s;
}
const OpenDocumentServices kDocumentOpens = MakeDocumentOpens();

DocumentOleServices MakeDocumentList() {
    DocumentOleServices s{};
    FillDocumentObjectList(&s);  // the application object's list of document objects
    s.FireWindowEvent = FireWindowEventSlot;
    s.FireDocumentEvent = FireDocumentEventSlot;
    s.ApplyMasterCopy = UpdateMasterFromCopy;  // a master window closed with Yes writes its copy back
    s.RevokeDropTarget = RevokeViewDropTarget;  // a window leaving its document takes its drop target
    s.CloseSheetObjects = CloseSheetOleObjects;  // the objects inside its shapes
    s.HasEmbeddedChanges = HasEmbeddedChanges;
    return s;
}
const DocumentOleServices kDocumentList = MakeDocumentList();

PointListCommandServices MakePointListCommands() {
    PointListCommandServices s{};
    FillPointListActions(&s);
    s.SelectionEntry = ActionSelectionEntry;  // the drawing window's selection
    return s;
}
const PointListCommandServices kPointListCommands = MakePointListCommands();

ShellUiServices MakeCommandInterface() {
    ShellUiServices s{};
    s.ShowWaitCursor = ShowWaitCursor;
    s.IsWaitCursorUp = IsWaitCursorUp;
    s.ShowAlert = ShowAlertText;
    s.IsModalDialogRunning = IsModalDialogRunning;
    s.IsStatusBarInMenuHelp = IsMenuHelpShown;
    s.ScheduleControlBarRefresh = ScheduleControlBarsRefresh;
    s.SetMenuItemState = SetMenuItemState;
    s.Beep = SimpleBeep;
    FillMouseTrackingServices(&s);
    FillTipShellUi(&s);
    FillHelpShellUi(&s);
    s.SetStatusReady = ShowStatusReady;
    return s;
}
const ShellUiServices kCommandInterface = MakeCommandInterface();

// Small records of the layers below are counted by the shell.
const ShellAllocServices kTrackedAllocation = {AllocTracked};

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

// The settings commands read a shape's lock bits; an item's command is
// changed by the UI objects.
const DocumentSettingsServices kDocumentSettings = {ShapeLockBitsOfSheet, SetItemCommandOfState};

// What shape editing asks of the documents; the windows, OLE objects,
// selection kinds and the masters of stencils come with their subsystems.
ShapeEditingServices MakeShapeEditingServices() {
    ShapeEditingServices s{};
    s.ProtectsSelection = DocumentProtectsShapes;
    s.DocumentOfObject = DocumentOfObject;
    s.CloseOleObjectsUnder = CloseObjectsBeforeDelete;
    FillDrawingShapeEditing(&s);
    return s;
}
const ShapeEditingServices kShapeEditingServices = MakeShapeEditingServices();

// --- the documents module ----------------------------------------------------

// A command of the user lifts the suppression of focus changes.
void LiftFocusSuppression() { SuppressFocusChanges(false); }

WORD DocumentsRegister(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = InstallDocumentsModule()) return Failed(e, __LINE__);
    JoinFocusSuppressionLift(LiftFocusSuppression);
    JoinScreenUpdating(IsScreenUpdatingSwitchedOff, SwitchScreenUpdating);  // Automation's ScreenUpdating
    RegisterDocumentOleServices(&kDocumentList);
    RegisterShellAllocServices(&kTrackedAllocation);
    RegisterShellUiServices(&kCommandInterface);
    InstallPrintDocumentServices();
    InstallPictureGdiServices();
    RegisterSelectionCommandServices(&kSelectionCommands);
    RegisterOpenDocumentServices(&kDocumentOpens);
    InstallDrawingSeams();  // shape model, text engine, document shell and colours
    InstallGeometryLinks();  // the shape model's refits through the frame fits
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
    if (ErrorCode e = InstallDocumentsCommands()) return Failed(e, __LINE__);
    RegisterDocumentSettingsServices(&kDocumentSettings);
    RegisterShapeEditingServices(&kShapeEditingServices);
    InstallSaveSeams();  // after the save commands' own entries, which it keeps
    InstallFileSaveLinks();  // Save, Save File As and Close Window
    InstallWindowCommandSeams();  // the docked stencil commands and Run Add-on
    InstallPageSeams();
    RegisterConnectionCommands();
    RegisterGeometryRowCommands();
    RegisterSelectionCommands();
    InstallStyleSeams();  // 1320, 1322 and 1323
    RegisterCharacterCommands();  // the style toggles and the font, size and alignment choices
    RegisterObjectItemCommand();
    RegisterStencilModule();  // the stencil window's commands
    JoinAutomationEventSlots();  // the save links' document events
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

WORD RenderRegister(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = InstallRenderModule()) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

WORD RenderGo(HandlerNode* node, MessageRecord* record, void* parameter) {
    RemoveRenderLinks();
    return PassToNextHandler(node, record, parameter);
}

WORD RenderCommands(HandlerNode* node, MessageRecord* record, void* parameter) {
    InstallRenderCommands();
    RegisterPointListCommands(&kPointListCommands);
    JoinDrawingWindowSlots();  // the drawing windows' slots of the renderer's and the geometry's tables
    JoinAutomationEventSlots();  // the event slots of the modules' tables
    InstallPictureServices();  // picture shapes' drawing, their data's copies and kinds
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
    InstallOleServerSeams();  // the application object's serving, the library's unload answer
    InstallViewDialogSeams();  // the zoom limit of the view dialogs
    InstallFormgridSeams();
    InstallStencilSeams();  // the bars' view mode of stencil windows
    InstallDockingSeams();  // the docked sets' stencil documents
    InstallAddonSeams();  // the add-on host's module and the tables it fills
    InstallAutomationSeams();  // the Automation module, its settings and the copies' active object
    InstallAutomationEventSeams();  // the events' own tables, the modal state
    InstallHelpSeams();   // the help and hooks module, menu help and the tour's dialog
    InstallWindowListSeams();  // the window list's stencil records and their windows
}
