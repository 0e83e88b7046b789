/*
 * Ties the dialogs to the program through a handler node that answers three messages. The first
 * start-up step prepares the dialog formatter, tries the 3-D controls library and installs the
 * alert functions; the second registers the command table and the services other code calls back;
 * the shutdown step unloads the library and removes the alert functions. Each step ends by passing
 * its message on, so handlers further along the chain still get their turn. The library's state is
 * kept in two file-wide variables, written by the start and end steps and read by the two query
 * functions at the bottom.
 */
#include "dialogs/dialogs_module.h"

#include <iterator>

#include "core/base/app_control_block.h"
#include "dialogs/files/picture_dialog.h"
#include "dialogs/engine/about_dialogs.h"
#include "dialogs/shapes/align_distribute_dialogs.h"
#include "dialogs/shapes/behavior_dialog.h"
#include "dialogs/format/color_palette_dialog.h"
#include "dialogs/format/define_styles_dialog.h"
#include "dialogs/format/style_sheets.h"
#include "dialogs/files/custom_properties_dialog.h"
#include "dialogs/find/find_replace_dialog.h"
#include "dialogs/find/spelling_dialog.h"
#include "dialogs/shapes/double_click_dialog.h"
#include "dialogs/format/format_commands.h"
#include "dialogs/layers/layer_commands.h"
#include "dialogs/layers/layer_dialogs.h"
#include "dialogs/layers/layer_properties_dialog.h"
#include "dialogs/shapes/master_properties_dialog.h"
#include "dialogs/files/protect_document_dialog.h"
#include "dialogs/shapes/shape_identity_dialog.h"
#include "dialogs/format/style_dialog.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/message_boxes.h"
#include "dialogs/files/new_stencils_dialog.h"
#include "dialogs/fields/field_dialog.h"
#include "dialogs/fields/notes_field_dialog.h"
#include "dialogs/fields/shape_report_dialogs.h"
#include "dialogs/files/open_dialog.h"
#include "dialogs/ole/ole_dialogs.h"
#include "dialogs/options/options_dialogs.h"
#include "dialogs/print/print_dialogs.h"
#include "dialogs/files/properties_dialog.h"
#include "dialogs/print/page_list_dialogs.h"
#include "dialogs/print/page_properties_dialog.h"
#include "dialogs/files/save_dialog.h"
#include "dialogs/print/size_scale_dialog.h"
#include "dialogs/shapes/size_position_dialogs.h"
#include "dialogs/sheet/action_dialog.h"
#include "dialogs/sheet/formgrid_dialogs.h"
#include "dialogs/view/custom_fit_dialog.h"
#include "dialogs/view/ruler_grid_dialog.h"
#include "dialogs/view/select_by_type_dialog.h"
#include "dialogs/view/snap_glue_dialog.h"
#include "dialogs/view/toolbars_dialog.h"
#include "dialogs/view/zoom_dialog.h"
#include "platform/kernel/modules.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/commands/startup_alerts.h"
#include "shell/commands/startup_commands.h"

namespace {

// The commands that open dialogs; a launcher joins its row when its dialog
// is built.
CommandTableRecord g_table[] = {
    {kCmdNewDialog, NewDialogCommand}, {kCmdOpen, OpenCommand}, {kCmdStencilsDialog, StencilsCommand},
    {kCmdSaveAsDialog, SaveAsCommand}, {kCmdSaveWorkspaceDialog, SaveWorkspaceDialogCommand},
    {kCmdPropertiesDialog, PropertiesDialogCommand}, {kCmdPageSetupDialog, PageSetupCommand}, {1010, nullptr},
    {1027, nullptr}, {kCmdSelectSpecialDialog, SelectSpecialDialogCommand}, {1043, FindReplaceCommand},
    {1179, FindReplaceCommand}, {1270, SpellingCommand}, {kCmdLinksDialog, LinksDialogCommand}, {kCmdZoomDialog, RunZoomDialog},
    {kCmdToolbarsDialog, ToolbarsDialogCommand}, {kPagePropertiesLayout, PagePropertiesDialogCommand},
    {kCmdMasterPageProperties, PagePropertiesDialogCommand},
    {kCmdSizeScale, SizeScaleCommand}, {kPageLayout, GoToPageDialogCommand}, {kNewPageLayout, NewPageDialogCommand}, {kDeletePagesLayout, DeletePagesDialogCommand}, {kReorderPagesLayout, ReorderPagesDialogCommand}, {kCmdInsertPicture, InsertPictureCommand},
    {kCmdInsertFieldDialog, InsertFieldDialogCommand}, {kCmdInsertObjectDialog, InsertObjectDialogCommand}, {1063, StyleDialogCommand}, {kCmdDefineStylesDialog, DefineStylesCommand},
    {1065, LineFormatCommand}, {1334, CornersFormatCommand}, {1066, FillFormatCommand},
    {1333, ShadowFormatCommand}, {1067, FontFormatCommand}, {1068, ParagraphFormatCommand},
    {1069, TabsFormatCommand}, {1070, TextBlockFormatCommand}, {1425, SizePositionDialogCommand}, {1071, BehaviorDialogCommand},
    {1072, ProtectionFormatCommand}, {1073, SpecialDialogCommand}, {1118, DoubleClickDialogCommand}, {1049, AlignShapesDialogCommand},
    {1230, DistributeShapesDialogCommand}, {1090, nullptr}, {1484, nullptr}, {1082, ColorPaletteDialogCommand}, {1083, ProtectDocumentDialogCommand}, {1351, ProtectDocumentDialogCommand},
    {kCmdSnapGlueDialog, SnapGlueDialogCommand}, {kCmdOptionsDialog, OptionsDialogCommand}, {kShowDrawingPageLayout, GoToPageDialogCommand}, {kCmdAbout, AboutCommand}, {kCmdNewMasterDialog, MasterPropertiesDialogCommand},
    {kCmdMasterPropertiesDialog, MasterPropertiesDialogCommand}, {kCmdSectionsDialog, RunSectionsDialog}, {kCmdInsertSectionDialog, RunInsertSectionDialog}, {kCmdChangeRowTypeDialog, RunChangeRowTypeDialog},
    {kCmdInsertNameDialog, RunInsertNameDialog}, {kCmdInsertFunctionDialog, RunInsertFunctionDialog},
    {kCmdActionDialog, RunActionDialog}, {kCmdConvertDialog, RunConvertDialog}, {1312, CustomPropertiesCommand}, {1479, CustomPropertiesCommand}, {1501, nullptr}, {kCmdNoToolbar, ToolbarStyleCommand},
    {kCmdStandardToolbar, ToolbarStyleCommand}, {kCmdLargeColorToolbar, ToolbarStyleCommand}, {kCmdCompactToolbar, ToolbarStyleCommand}, {1119, DoubleClickCommand}, {1426, SizePositionCommand}, {1427, SizePositionCommand},
    {1485, SetPinCommand}, {kCmdNotesFieldDialog, NotesFieldDialogCommand}, {1446, LayerDialogCommand}, {1447, AssignLayersCommand}, {1448, LayerPropertiesDialogCommand}, {1455, AddLayerCommand},
    {1456, DeleteLayerCommand}, {1457, ModifyLayerCommand}, {kCmdRulerGridDialog, RunRulerGridDialog}, {kCmdRulerGrid, RulerGridCommand}, {kCmdShapeReportDialog, ShapeReportDialogCommand}, {kCmdCustomFitDialog, RunCustomFitDialog},
};
// Adding or removing a row stops the build until this number is changed too. Giving a null row its
// handler leaves the count as it is.
static_assert(std::size(g_table) == 83);

// The 3-D controls library and the entries the program takes from it.
constexpr const char* kCtl3dEntries[] = {"Ctl3dRegister",      "Ctl3dUnregister",   "Ctl3dAutoSubclass",
                                         "Ctl3dEnabled",       "Ctl3dSubclassDlgEx", "Ctl3dSubclassCtl",
                                         "Ctl3dCtlColorEx",    "Ctl3dColorChange"};
// Nonzero only once every entry was found and both registration calls succeeded, so it also tells
// EndStep whether there is anything to unregister and free.
HMODULE g_ctl3d = 0;
// Records the attempt, not its success: true with g_ctl3d still 0 means the library was wanted but
// missing, incomplete or refused, while false means the settings ruled it out.
bool g_ctl3dTried = false;

// Failure here is not an error: each early return leaves g_ctl3d at 0 and start-up carries on
// without the library.
void LoadCtl3d() {
    g_ctl3dTried = false;
    // Reads the control block, so PlatformKind and Dialog3D must hold their final values before
    // the start step runs.
    if (rsvd_appcb.PlatformKind == 'x' || !rsvd_appcb.Dialog3D) return;
    g_ctl3dTried = true;
    HMODULE library = LoadLibraryA("ctl3d32.dll");
    if (!library) return;
    // All or nothing: a library lacking even one of the eight names is freed again, so code that
    // finds it loaded can count on the whole set.
    for (const char* name : kCtl3dEntries)
        if (!GetProcAddress(library, name)) {
            FreeLibrary(library);
            return;
        }
    using Register = BOOL (*)(HINSTANCE);
    // This lookup and the next need no null test, as the loop above has already found both names
    // in the same library.
    auto reg = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(library, "Ctl3dRegister")));
    auto sub = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(library, "Ctl3dAutoSubclass")));
    // The register call comes first, and if it returns FALSE the || skips the subclass call.
    if (!reg(rsvd_appcb.ProgramInstance) || !sub(rsvd_appcb.ProgramInstance)) {
        FreeLibrary(library);
        return;
    }
    // Set last, so IsCtl3dLoaded never reports a library that is still being checked.
    g_ctl3d = library;
}

// ResourceModule must already be set in the control block, because the formatter is initialized
// from it.
WORD StartStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    InitDialogFormatter(rsvd_appcb.ResourceModule);
    LoadCtl3d();
    // From here the program's alerts follow the dialogs' rules.
    SetAlertBoxShower(ShowAlertBox, MessageBoxByStringIdV);
    // The chain's result is returned rather than one of this step's own; returning without this
    // call would keep the message from the handlers behind this node.
    return PassToNextHandler(node, record, parameter);
}

// Registers only the rows that have a handler. Of the 83 rows five are null (1010, 1027, 1090,
// 1484 and 1501), so n ends at 78.
WORD CommandsStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    CommandTableRecord joined[std::size(g_table)];
    int n = 0;
    for (const CommandTableRecord& r : g_table)
        if (r.handler) joined[n++] = r;
    RegisterCommandTable(joined, n);
    RegisterStyleSheetServices(DocumentStyleSheetServices());
    // The Options dialog's Spelling button opens Spelling Options.
    static const OptionsDialogServices kOptionsDialogs = {[](HWND owner) { RunSpellingOptionsDialog(owner); }};
    // The services record is static because its address is handed over here and has to stay valid
    // after this step returns.
    RegisterOptionsDialogServices(&kOptionsDialogs);
    return PassToNextHandler(node, record, parameter);
}

// Undoes StartStep. The library part is skipped when nothing was loaded, but the alert functions
// are cleared either way.
WORD EndStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (g_ctl3d) {
        using Unregister = BOOL (*)(HINSTANCE);
        // Has to run before FreeLibrary, since the function called lives in that library.
        if (auto f = reinterpret_cast<Unregister>(reinterpret_cast<void*>(GetProcAddress(g_ctl3d, "Ctl3dUnregister"))))
            f(rsvd_appcb.ProgramInstance);
        FreeLibrary(g_ctl3d);
        // Back to 0, so IsCtl3dLoaded turns false and a second pass frees nothing. g_ctl3dTried
        // keeps its value.
        g_ctl3d = 0;
    }
    SetAlertBoxShower(nullptr, nullptr);
    return PassToNextHandler(node, record, parameter);
}

// Ties each step to one message, so the order in which the steps run is the order in which those
// messages are sent, not the order of the rows.
const MessageMapEntry kDialogsMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &StartStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &CommandsStep),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &EndStep),
    MapEnd(),
};

}  // namespace

// The node has the plain HandlerNode size, with no room for data of its own: the module's state is
// file-wide and would be shared by a second node. The DWORD argument is not used.
HandlerNode* CreateDialogsModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kDialogsMap); }

// Gives the full table, null rows included, unlike the list CommandsStep registers. A caller must
// test handler before calling it, and must pass a valid count pointer, which is written unchecked.
const CommandTableRecord* DialogCommandTable(int* count) {
    *count = static_cast<int>(std::size(g_table));
    return g_table;
}

// Stays true after shutdown if a load was tried, whereas IsCtl3dLoaded follows the library's
// present state.
bool WasCtl3dLoadTried() { return g_ctl3dTried; }
bool IsCtl3dLoaded() { return g_ctl3d != 0; }
