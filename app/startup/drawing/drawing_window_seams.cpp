#include "app/startup/drawing/drawing_window_seams.h"

#include "app/startup/drawing/edit_seams.h"
#include "app/startup/drawing/selection_seams.h"
#include "app/startup/drawing/formgrid_seams.h"

#include <cstring>

#include "app/startup/text/text_edit_seams.h"
#include "app/startup/windows/window_command_seams.h"
#include "controlbars/bar_services.h"
#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/commands/page_navigation.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/commands/align_shapes.h"
#include "drawwin/commands/format_painter.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/commands/shape_actions.h"
#include "drawwin/rulers/rulers_join.h"
#include "drawwin/tools/shapes/box_shape.h"
#include "drawwin/tools/shapes/box_tools.h"
#include "drawwin/tools/geometry/geometry_tool.h"
#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/tools/pointer/selection_readout.h"
#include "drawwin/tools/shapes/rotate_commands.h"
#include "drawwin/tools/shapes/rotation_tool.h"
#include "drawwin/tools/text/text_block_drag.h"
#include "drawwin/glue/connector_master.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_commands.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "geometry/shapes/geometry_services.h"
#include "model/commands/selection_commands.h"
#include "model/services/shape_services.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "render/page_tiling.h"
#include "render/render_request.h"
#include "shell/actions/action.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/module_table.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"
#include "document/documents/master_record.h"
#include "stencil/masters/master_copies.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/stencil_links.h"
#include "ui/app_palette.h"

namespace {

// --- pages and views ----------------------------------------------------------

ErrorCode ShowSheetInView(HWND window, BlockRef* sheet, WORD) { return SwitchViewSheet(window, sheet, 0); }

WORD ReturnPage(HWND window) {
    WORD page = 0xFFFF;
    if (GetForegroundPage(window, &page) != 0) return 0xFFFF;
    return page;
}
void SetReturnPage(HWND window, WORD page) { SetForegroundPage(window, page); }

bool HasDrawingView(DocumentRecord* document) {
    for (DocWindowRecord* r = FirstWindowOfDocument(document); r; r = NextWindowOfDocument(r))
        if (GetDrawingView(r->window)) return true;
    return false;
}
HWND ActiveDrawingView() {
    const HWND view = ActiveView();
    return GetDrawingView(view) ? view : 0;
}
const PaletteDocumentServices kPaletteDocuments = {&HasDrawingView, &ActiveDrawingView};

// --- the renderer and the geometry --------------------------------------------

ErrorCode SelectionItemFlags(BlockRef* selection, WORD shape, WORD* flags) {
    BlockRef* item = nullptr;
    if (!selection || GetSelectionItem(selection, &item, shape) != 0 || !item) {
        ClearErrorTrace();
        return 1;
    }
    const SelectionItem* s = SelectionItemOf(item);
    if (flags) *flags = s ? static_cast<WORD>(s->flags) : 0;
    ReleaseSelectionItem(&item);
    return 0;
}

PageDrawingServices g_pageDrawing{};
GeometryModelServices g_geometry{};

// The sheet of the command's target record (its page reference, then the id).
WORD TargetSheet(ActionContext* action) { return action ? static_cast<WORD>(action->targetRecord[1] & 0xFFFF) : 0; }

void WindowScreenOrigin(HWND window, POINT* screen) {
    *screen = {0, 0};
    ClientToScreen(window, screen);
}

HandlerNode* CreateModule(DWORD flags) { return CreateDrawingModule(flags); }


// What the control bars show of the active drawing view.
DrawingViewRecord* ShownView(HWND view) { return IsDrawingViewWindow(view) ? GetDrawingView(view) : nullptr; }

// The tool word: one bit naming the current tool, the bars' items 20 to 30.
DWORD ViewToolWord(HWND view) {
    const DrawingViewRecord* v = ShownView(view);
    return v ? v->toolMode : 0;
}

// -1 while the view fits its whole page, else the ratio in effect.
double ViewZoomForBars(HWND view) {
    const DrawingViewRecord* v = ShownView(view);
    if (!v) return 1.0;
    return v->setZoom == kZoomWholePage ? kZoomWholePage : v->achievedZoomX;
}

bool ViewInPreview(HWND view) {
    const DrawingViewRecord* v = ShownView(view);
    return v && v->printPreview;
}

bool ViewEditsText(HWND view) { return ShownView(view) && IsTextEditing(view); }

void ViewUnits(HWND view, bool* metric, double* scale) {
    const DrawingViewRecord* v = ShownView(view);
    const BYTE unit = v ? v->drawingUnit : 0;
    *metric = unit >= kUnitCentimeters && unit <= kUnitKilometers;
    *scale = v && v->pageScale > 0 ? v->drawingScale / v->pageScale : 1.0;
}

// The selection's font and size as the character format reads them (its
// phase 7); nothing when the selection has none to give or its shapes
// differ. The document's default font shows as no font unless the setting
// shows it.
void ReadSelectionFont(HWND view, BarFormatState* out) {
    CommandProperties properties{};
    ActionContext context{};
    if (BeginAction(kCmdCharacterFormat, kSourceToolbar, 0, nullptr, nullptr, 0, view, nullptr, &properties, &context))
        return;
    BYTE record[kCharacterBlockSize] = {};
    const WORD size = kCharacterBlockSize;
    std::memcpy(record, &size, sizeof size);
    if (RunActionPhase7(&properties, &context, record, nullptr) == 0) {
        FormatValueEntry font{}, points{};
        std::memcpy(&font, record + kFormatBlockHeaderSize, sizeof font);
        std::memcpy(&points, record + kFormatBlockHeaderSize + sizeof font, sizeof points);
        if (font.tag && !(font.flags & kFormatMixed) && font.value >= 0 && font.value < 0xFFFF) {
            const WORD id = static_cast<WORD>(font.value);
            out->fontId = id == 0 && !rsvd_appcb.ShowDefaultFont ? 0xFFFF : id;
        }
        // The record holds the size in inches (shown in points).
        if (points.tag && !(points.flags & kFormatMixed) && points.value > 0) out->sizeInches = points.value;
    }
    EndAction(&context);
}

// The document, the view's default styles and the selection's font.
bool ViewFormatState(HWND view, BarFormatState* out) {
    const DrawingViewRecord* v = ShownView(view);
    if (!v || !v->doc.document) return false;
    *out = {v->doc.document, 0xFFFF, 0.0, v->defaultTextStyle, v->defaultLineStyle, v->defaultFillStyle};
    if (SelectionHeaderOf(v->selectionRef) && SelectionHeaderOf(v->selectionRef)->topItems) ReadSelectionFont(view, out);
    return true;
}

// The readout of the selection, unless a drag (which holds the capture) writes its own.
void ViewSelectionReadout(HWND view) {
    const DrawingViewRecord* v = ShownView(view);
    if (v && GetCapture() != view) UpdateSelectionReadout(view, v->toolMode);
}

BarViewServices g_barViews{};

ErrorCode SwapForEditingCopy(BlockRef** master) {
    BlockRef* copy = nullptr;
    ErrorCode e = OpenMasterEditingCopy(*master, &copy);
    ReleaseBlock(master, nullptr, 0);
    *master = copy;
    return e;
}

}  // namespace

ErrorCode CreateDrawingViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                                  WORD sheetId, WORD subId, HWND* out) {
    *out = 0;
    if (viewType == kViewTypeStencil) return CreateStencilViewWindow(document, viewType, placedElsewhere, sheetType, sheetId, subId, out);
    if (viewType == kViewTypeIconEditor)
        return CreateIconEditorViewWindow(document, viewType, placedElsewhere, sheetType, sheetId, subId, out);
    if (viewType == kViewTypeFormgrid) return CreateFormgridView(document, placedElsewhere, sheetType, sheetId, subId, out);
    if (viewType != kViewTypeDrawing) return 0;
    // Without the frame (a /p run once it has printed) the document opens
    // without a window, as it does with no view creator.
    if (!App().frameWindow || !IsWindow(App().frameWindow)) return 0;
    BlockRef* page = nullptr;
    ErrorCode e = OpenDocumentObject(document, sheetType, sheetId, &page);
    if (e) return e;
    // A master is edited on its editing copy, shared by its windows.
    if (sheetType == kMasterType && MasterRecordOf(page) && MasterRecordOf(page)->sourceId == kNoId)
        if ((e = SwapForEditingCopy(&page)) != 0) return e;
    e = CreateDrawingWindow(document, placedElsewhere, page, 0, out, subId);
    ReleaseBlock(&page, nullptr, 0);
    return e;
}

void FillDrawingPageViews(PageViewServices* s) {
    s->ShowSheet = &ShowSheetInView;
    s->GetReturnPage = &ReturnPage;
    s->SetReturnPage = &SetReturnPage;
}

void FillDrawingSelectionCommands(SelectionCommandServices* s) {
    FillTextEditSelectionCommands(s);
    s->DropConnector = &DropConnectorBetweenShapes;  // Connect Shapes' built-in connector
}

void InstallDrawingWindowSeams() {
    RegisterModuleCreator(kModuleDrawingWindow, &CreateModule);
    RegisterPaletteDocumentServices(&kPaletteDocuments);
    RegisterWindowScreenOrigin(&WindowScreenOrigin);
    JoinViewCommands();  // the zooms, Grid, scrolling, stacking order and Paste Format
    JoinSelection();
    JoinEditCommands();  // Clear, Select All, Select Special and the edit bodies
    JoinToolCommands();  // Move Objects
    JoinTextBlockCommands();  // Modify Text Block, the text block drags
    JoinRotateCommands();  // Rotate, Set Pin, Rotate Left and Right
    JoinBoxShapeCommands();  // Add Rectangle, Add Oval
    JoinBoxTools();  // the rectangle, ellipse and stamp tools
    JoinRotationTool();  // the rotation tool
    JoinConnectionTools();  // the connector, connection point and crop tools, control handle drags
    JoinShapeCommands();  // Delete Object, the Actions entry
    JoinGuideCommands();  // Add Guide, Move Guide
    JoinGuidesCommand();  // Guides
    JoinAlignCommands();  // Align, Center Drawing, 1-D <--> 2-D
    JoinFormatPainter();  // Format Painter
    JoinRulers();  // ruler and pan drags, the tile tool, the rulers' marks
    JoinGeometryTools();  // pencil, line, arc and freeform: events, drags, drag outline
    JoinDrawingBarViews();
}

void JoinDrawingBarViews() {
    if (const BarViewServices* bars = BarViews()) g_barViews = *bars;
    g_barViews.DrawingStateWord = &ViewToolWord;
    g_barViews.DrawingZoom = &ViewZoomForBars;
    g_barViews.IsPrintPreview = &ViewInPreview;
    g_barViews.IsEditingText = &ViewEditsText;
    g_barViews.DrawingUnits = &ViewUnits;
    g_barViews.DrawingFormatState = &ViewFormatState;
    g_barViews.RefreshSelectionReadout = &ViewSelectionReadout;
    RegisterBarViewServices(&g_barViews);
}

void JoinDrawingWindowSlots() {
    if (const PageDrawingServices* page = RegisteredPageDrawingServices()) {
        g_pageDrawing = *page;
        g_pageDrawing.GuideBrush = &GuidePatternBrush;
        g_pageDrawing.GetSelectionItem = &SelectionItemFlags;
        RegisterPageDrawingServices(&g_pageDrawing);
    }
    if (const GeometryModelServices* geometry = GeometryServices()) {
        g_geometry = *geometry;
        g_geometry.ActionParent = &TargetSheet;
        RegisterGeometryModelServices(&g_geometry);
    }
}
