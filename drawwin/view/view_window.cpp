/*
 * Makes, fills, switches and takes apart drawing windows and their view records.
 * CreateDrawingWindow builds the record, the window, its link to the document, the page and the
 * tool in that order. LoadViewPage and UnloadView fill and empty the part of the record that
 * belongs to a page; SwitchViewSheet runs one after the other and goes back to the old page when
 * the new one fails. DestroyViewRecord ends the record itself. The remaining functions answer
 * questions about a window or shape, choose drag status texts and write a page's drawing scale.
 */
#include "drawwin/view/view_window.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/base/heap.h"
#include "core/store/object_store.h"
#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/rulers/ruler_windows.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/shape_grid_index.h"
#include "platform/kernel/handles.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_messages.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_render.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/shape_walk.h"
#include "drawwin/select/outline_cache.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/painting.h"
#include "platform/user/messages/messages.h"
#include "sheet/render_cache_list.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/status_bar.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/shell_services.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "shell/actions/action_context.h"
#include "shell/windows/scrolling_panes.h"
#include "ui/app_palette.h"

namespace {

constexpr BYTE kPagePropsRow = 10;
constexpr WORD kPaletteIndexPage = 26;

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "drawwin/view", line); }

// Reads through view->doc.document, which must be set by then. The view works from these copies,
// so a change in the document's root reaches it through RefreshViewDefaults.
void ReadDefaults(DrawingViewRecord* view) {
    DocumentRecord* d = view->doc.document;
    view->defaultTextStyle = DocumentRootWord(d, kRootDefaultText);
    view->defaultLineStyle = DocumentRootWord(d, kRootDefaultLine);
    view->defaultFillStyle = DocumentRootWord(d, kRootDefaultFill);
    view->glueFlags = DocumentRootWord(d, kRootGlueFlags);
    view->snapFlags = DocumentRootWord(d, kRootSnapFlags);
}

}  // namespace

void FillViewDefaults(DrawingViewRecord* view) {
    view->setZoom = view->requestedZoom = kZoomWholePage;
    view->previousZoom = 1.0;
    view->gridShown = rsvd_appcb.GridPage;
    view->guideDisplay = rsvd_appcb.GuideDisplay;
    view->connectDisplay = rsvd_appcb.ConnectDisplay;
    view->pageBreakDisplay = rsvd_appcb.PageBreakDisplay;
    view->pageColour = UseRgbUiColours() ? rsvd_appcb.ColorPage : PALETTEINDEX(kPaletteIndexPage);
    view->toolMode = 1;
    // Handles are drawn at double scale above 96 pixels per inch: 96 gives 1, 120 gives 2.
    view->handleScale = rsvd_appcb.ScreenLogPixelsX > 96 ? 2 : 1;
    view->reserved = 10;
    view->foregroundPage = kNoForegroundPage;
    view->bestDistance = 64;
}

namespace {

// Stops at the first failure and leaves what was already made in the record, where
// ReleaseViewBlocks finds it. The store comes first because the other blocks are made under it.
ErrorCode CreateViewBlocks(DrawingViewRecord* view) {
    if (ErrorCode e = CreateBlock(nullptr, &view->viewStore, kViewStoreType, kNoId, kNoIndex)) return e;
    if (ErrorCode e = CreateSelection(view->viewStore, &view->selectionRef, view->shownSheetRef, view->shownSheetId))
        return e;
    AddressToHandle32(view->selectionRef);  // the handle 2152 answers, held with the selection
    if (ErrorCode e = CreateBlock(view->viewStore, &view->outlineCacheRef, kOutlineCacheType, kNoId, kNoIndex))
        return e;
    BlockRef* list = nullptr;
    if (ErrorCode e = CreateRenderCacheList(view->viewStore, &list)) return e;
    view->renderCacheList = list;
    return 0;
}

BlockRef* CacheList(DrawingViewRecord* view) { return static_cast<BlockRef*>(view->renderCacheList); }

// Goes on past a failure and returns the first error, so that one bad block does not keep the rest
// alive. Each block is tested first, which lets it clear a half-made set too. The store goes last,
// being the parent of the others.
ErrorCode ReleaseViewBlocks(DrawingViewRecord* view) {
    ErrorCode first = 0;
    auto keep = [&first](ErrorCode e) {
        if (e && !first) first = e;
    };
    if (view->selectionRef) {
        // SelectionHandle gives back the count it takes, so this drops the one registration made
        // in CreateViewBlocks. It needs the selection's address and therefore comes before the
        // deletion.
        ReleaseHandle32(SelectionHandle(view));
        keep(DeleteSelection(&view->selectionRef));
    }
    for (BlockRef*& r : view->auxiliaryRefs)
        if (r) keep(ReleaseBlock(&r, nullptr, 0));
    if (view->outlineCacheRef) {
        ClearOutlineCache(view);  // gives back what the entries hold
        keep(DeleteBlock(view->outlineCacheRef));
        keep(ReleaseBlock(&view->outlineCacheRef, nullptr, 0));
    }
    if (view->renderCacheList) {
        BlockRef* list = CacheList(view);
        keep(FreeRenderCacheList(view->viewStore, &list, true));
        view->renderCacheList = nullptr;
    }
    if (view->viewStore) {
        keep(DeleteBlock(view->viewStore));
        keep(ReleaseBlock(&view->viewStore, nullptr, 0));
    }
    return first;
}

}  // namespace

// The view must hold no page when this is called, since its page reference and blocks are
// overwritten without a release; SwitchViewSheet unloads first for that reason. The caller keeps
// its own reference to the page, as the view takes a duplicate.
ErrorCode LoadViewPage(HWND window, BlockRef* page, WORD sheetId) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return Fail(kErrNoViewRecord, __LINE__);
    if (!page) return Fail(kErrNullRef, __LINE__);
    BlockRef* own = nullptr;
    if (ErrorCode e = DuplicateBlockRef(page, &own)) return Fail(e, __LINE__);
    view->shownSheetRef = own;
    view->shownSheetId = sheetId;
    RECT client{};
    GetClientRect(window, &client);
    // The origin starts in the middle of the client area: 800 by 600 pixels give 400, 300.
    view->originDeviceX = (client.left + client.right) / 2;
    view->originDeviceY = (client.top + client.bottom) / 2;
    GetDrawingScale(page, &view->pageScale, &view->pageScaleUnit, &view->drawingScale, &view->drawingUnit);
    ClearErrorTrace();
    SetCurrentUnits(view->drawingUnit, view->pageScaleUnit);
    ErrorCode e = CreateViewBlocks(view);
    if (!e) {
        // The list keeps a reference of its own to each page it draws.
        BlockRef* forList = nullptr;
        e = DuplicateBlockRef(page, &forList);
        if (!e) e = BuildRenderCaches(CacheList(view), forList, sheetId);
        // A key of 0 means that the list took no entry, so the duplicate still belongs to this
        // function and is released. Once there is an entry, the reference goes with the list.
        if (forList && OwnCacheKey(view) == 0) ReleaseBlock(&forList, nullptr, 0);
    }
    // The render context attaches to the cache under the key of the list's first entry, so the
    // caches have to be built before it.
    if (!e) e = InitViewRender(view);
    if (!e) e = ApplyLoadedZoom(view);
    // UnloadView copes with a view loaded only in part. Its own result is dropped, and the caller
    // gets the error that stopped the load.
    if (e) {
        UnloadView(view);
        return Fail(e, __LINE__);
    }
    // A failure to show the rulers is reported and leaves the page shown.
    SetRulersMode(window, rsvd_appcb.RulerDisplay ? kRulersShow : kRulersHide);
    RefreshBarsAtIdle();
    return 0;
}

ErrorCode UnloadViewPage(HWND window) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return Fail(kErrNoViewRecord, __LINE__);
    return UnloadView(view);
}

// The order matters: the render context detaches while the cache list still has its key, then the
// list is cleared, then the blocks go, and the page reference is released after everything that
// was built on it. The window and the record stay, ready for another LoadViewPage.
ErrorCode UnloadView(DrawingViewRecord* view) {
    // A text edit ends with its window (the text editing joins here).
    view->textEditWindow = 0;
    ReleaseShapeGridIndex(view);
    ReleaseViewRender(view);
    if (view->renderCacheList) ClearRenderCacheList(CacheList(view), true);
    ErrorCode e = ReleaseViewBlocks(view);
    for (HBITMAP* tile : {&view->gridTilePage, &view->gridTileOffPage})
        if (*tile) DeleteObject(*tile), *tile = 0;
    if (view->shownSheetRef) ReleaseBlock(&view->shownSheetRef, nullptr, 0);
    view->shownSheetRef = nullptr;
    view->majorPixelsX = view->majorPixelsY = 0;
    return e;
}

// A null page only unloads, leaving the window empty and its title as it was.
ErrorCode SwitchViewSheet(HWND window, BlockRef* page, WORD sheetId) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return Fail(kErrNoViewRecord, __LINE__);
    view->foregroundPage = kNoForegroundPage;
    BlockRef* old = nullptr;
    const WORD oldId = view->shownSheetId;
    if (view->shownSheetRef) {
        // This extra reference keeps the old page at hand while the view gives up its own, so that
        // it can be loaded again if the new page fails.
        DuplicateBlockRef(view->shownSheetRef, &old);
        UnloadViewPage(window);
    }
    if (page) {
        if (ErrorCode e = LoadViewPage(window, page, sheetId)) {
            // The caller gets the new page's error whether or not the old page comes back.
            if (old) LoadViewPage(window, old, oldId);
            if (old) ReleaseBlock(&old, nullptr, 0);
            return e;
        }
    }
    if (old) ReleaseBlock(&old, nullptr, 0);
    if (page) UpdateWindowTitle(window, true);
    return 0;
}

void RefreshViewDefaults(HWND window) {
    if (DrawingViewRecord* view = GetDrawingView(window)) ReadDefaults(view);
}

void SetSnapGlueFlags(DocumentRecord* document, WORD glue, WORD snap) {
    bool changed = SetDocumentRootWord(document, kRootGlueFlags, glue);
    // The operator is |= so that the second word is written even when the first has already
    // changed; a short-circuiting or would skip it. The document becomes dirty only if one of the
    // two reports a change.
    changed |= SetDocumentRootWord(document, kRootSnapFlags, snap);
    if (changed) MarkDocumentDirty(document);
}

// The answer is 0 on success and -1 for a window that is not a drawing view.
int SetForegroundPage(HWND window, WORD page) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return -1;
    view->foregroundPage = page;
    return 0;
}

int GetForegroundPage(HWND window, WORD* page) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return -1;
    // A null page pointer merely asks whether the window is a drawing view.
    if (page) *page = view->foregroundPage;
    return 0;
}

// Takes a record apart at any stage of its making, because CreateDrawingWindow also calls it
// before there is a window, a page or a scrolling pane. That is why each part is tested first.
void DestroyViewRecord(DrawingViewRecord* view) {
    if (!view) return;
    ReleaseConnectorSource(view);
    if (view->shownSheetRef) UnloadView(view);
    // UnloadView has already done this for a view with a page; the call here serves one that has
    // none.
    ReleaseShapeGridIndex(view);
    // A record linked into a document's ring is detached from it. One outside the ring has only
    // its sheet reference, if any, to give back.
    if (view->doc.next) DetachWindowFromDocument(&view->doc);
    else if (view->doc.sheet) ReleaseBlock(&view->doc.sheet, nullptr, 0);
    if (auto* pane = static_cast<ScrollPaneView*>(view->scroller)) {
        ReleaseDrawingScroll(pane);
        delete pane;
    }
    view->scroller = nullptr;
    // The record was built by placement new in counted memory, so the destructor and the release
    // of the memory are two separate steps.
    view->~DrawingViewRecord();
    MemFreeCounted(view);
}

ErrorCode CreateDrawingWindow(DocumentRecord* document, bool noFrame, BlockRef* page, WORD sheetId, HWND* out,
                              WORD viewKind) {
    *out = 0;
    if (!document || !page) return Fail(kErrNullRef, __LINE__);
    void* block = MemAllocCounted(sizeof(DrawingViewRecord), nullptr);
    if (!block) return Fail(kErrOutOfMemory, __LINE__);
    auto* view = new (block) DrawingViewRecord{};
    view->shownSheetId = sheetId;
    FillViewDefaults(view);
    view->doc.document = document;
    ReadDefaults(view);
    // The record is not in the document's ring yet: the pointer was set for ReadDefaults alone and
    // is cleared before the window is made.
    view->doc.document = nullptr;
    HandlerNode* node = CreateViewHandlerNode();
    auto* pane = node ? new (std::nothrow) ScrollPaneView{} : nullptr;
    if (!node || !pane) {
        if (node) FreeHandlerNode(node);
        DestroyViewRecord(view);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    view->scroller = pane;
    HWND window = 0;
    ErrorCode e = CreateMdiChildOfKind(node, &view->doc, kViewTypeDrawing, noFrame, &window);
    if (e || !window) {
        DestroyViewRecord(view);
        return Fail(e ? e : kErrOutOfMemory, __LINE__);
    }
    view->viewWindow = window;
    view->doc.window = window;
    pane->window = window;
    AttachDrawingScroll(pane);
    // The document's ring holds its own reference to the sheet shown.
    BlockRef* sheet = nullptr;
    DocumentRecord* holder = document;
    e = DuplicateBlockRef(page, &sheet);
    if (!e) e = AttachWindowToDocument(&holder, &view->doc, &sheet, viewKind);
    // The attach works on the address of this reference. Whatever is still in it afterwards, on
    // success or failure, is given back here.
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    // Start-up built the palette; each document that gets a view adds its colours.
    if (!e) EnsureDocumentInPalette(document);
    if (!e) e = LoadViewPage(window, page, sheetId);
    if (!e) e = InstallTool(view);
    if (e) {
        // The window's destruction takes the record apart.
        DestroyProgramWindow(window, false);
        return Fail(e, __LINE__);
    }
    *out = window;
    return 0;
}

bool IsTextEditing(HWND window) {
    DrawingViewRecord* view = GetDrawingView(window);
    return view && view->textEditWindow;
}

DWORD IsPrintPreview(HWND window) {
    DrawingViewRecord* view = GetDrawingView(window);
    return view ? view->printPreview : 0;
}

// With which 0 the answer is the zoom setting, which may be a negative fit mode; any other value
// asks for a ratio, so a fit mode is answered with the zoom it came out at. Outside print preview,
// a requested whole page (-1.0) that came out at 0.62 gives -1.0 for 0 and 0.62 for 1.
double GetViewZoom(HWND window, int which) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return 1.0;
    if (which == 0) return view->printPreview ? view->setZoom : view->requestedZoom;
    return view->requestedZoom < 0 ? view->achievedZoomX : view->requestedZoom;
}

// Looks for rows with the caller's own cursor, then seeks back to the saved address, so the caller
// finds it where it was. A row type without a case leaves the code at 0.
ErrorCode GetShapeKindCode(SheetCursor* cursor, WORD shape, WORD rowType, WORD* code) {
    *code = 0;
    if (!cursor) return Fail(kErrNullRef, __LINE__);
    CellAddress saved{};
    GetCursorAddress(cursor, &saved);
    ErrorCode e = 0;
    auto hasRow = [&](BYTE row) {
        const bool found = SeekSheetCell(cursor, shape, 1, row, kNoCell) == 0;
        // A missing row is an answer here and not an error, so the trace its seek may leave is
        // wiped.
        ClearErrorTrace();
        return found;
    };
    switch (rowType) {
        case kSheetPage: *code = 16; break;
        case kSheetGroup: *code = hasRow(4) ? 6 : 7; break;
        case kSheetShape: *code = hasRow(4) ? 4 : 5; break;
        case kSheetGuide: {
            WORD flags = 0;
            // The flags lie in bytes 18 and 19, so the row must have at least 20 bytes; otherwise
            // the flags stay 0.
            if (hasRow(7) && cursor->rowRef && cursor->rowRef->size >= 20)
                std::memcpy(&flags, cursor->rowRef->address + 18, 2);
            // Both bits (0xC00) give code 1, 0x800 alone gives 2, 0x400 alone gives 3 and neither
            // gives 0.
            const bool x = flags & 0x400, y = flags & 0x800;
            *code = x && y ? 1 : y ? 2 : x ? 3 : 0;
            break;
        }
        case kSheetForeign: {
            // A missing or short row leaves kind at 0 and so gives code 9. The flag byte counts
            // only for kinds other than 0 and 1, where its lowest bit chooses 13 over 15.
            WORD kind = 0;
            BYTE flag = 0;
            if (hasRow(9) && cursor->rowRef && cursor->rowRef->size >= 38) {
                std::memcpy(&kind, cursor->rowRef->address + 36, 2);
                BYTE *first = nullptr, *second = nullptr;
                if (GetRowFlagBytes(cursor, &first, &second) == 0 && first) flag = *first;
                ClearErrorTrace();
            }
            *code = kind == 0 ? 9 : kind == 1 ? 11 : (flag & 1) ? 13 : 15;
            break;
        }
        default: break;
    }
    SeekCellAddress(cursor, &saved);
    ClearErrorTrace();
    return e;
}

// Kinds that share a status text share a case; a kind without one gets 2320.
UINT DragStatusString(WORD kind) {
    switch (kind) {
        case 120: return 2332;
        case 100: case 110: return 2325;
        case 101: case 109: return 2326;
        case 102: case 108: return 2327;
        case 53: case 54: case 55: return 2330;
        case 111: case 112: case 113: case 114: case 115: case 116: case 117: case 118: case 200: case 201:
        case 127: return 2323;
        case 202: case 203: return 2331;
        case 107: case 204: case 205: case 206: case 123: case 124: case 126: case 103: return 2324;
        case 1: case 50: case 51: case 52: return 2322;
        case 104: return 2328;
        case 105: case 122: return 2329;
        default: return 2320;
    }
}

void ShowDragStatus(WORD kind) {
    SetStatusMode(2300, 7);
    ShowStatusMessage(DragStatusString(kind));
}

bool IsDrawingViewWindow(HWND window) { return window && GetWindowKind(window) == kWindowKindDrawingView; }

void OffsetViewportOrigin(HDC dc, INT dx, INT dy) { OffsetViewportOrgEx(dc, dx, dy, nullptr); }

ErrorCode SetDrawingScale(BlockRef* page, double pageScale, BYTE pageUnit, double drawingScale, BYTE drawingUnit,
                          UndoLog* undoLog) {
    if (!page) return Fail(kErrNullRef, __LINE__);
    // The old scale is read before anything is written: it decides which cells change and is
    // needed afterwards for the paper's factor.
    double oldPage = 1, oldDrawing = 1;
    BYTE oldPageUnit = 0, oldDrawingUnit = 0;
    if (ErrorCode e = GetDrawingScale(page, &oldPage, &oldPageUnit, &oldDrawing, &oldDrawingUnit)) return Fail(e, __LINE__);
    SheetCursor c{};
    InitSheetCursor(&c, page, 0);
    ErrorCode e = SeekSheet(&c, 0);
    bool written = false;
    // A number and its unit are one cell, so a change in either writes both.
    if (!e && (pageScale != oldPage || pageUnit != oldPageUnit)) {
        e = PutCellNumber(&c, 1, kPagePropsRow, 4, pageScale, pageUnit, undoLog);
        written = true;
    }
    if (!e && (drawingScale != oldDrawing || drawingUnit != oldDrawingUnit)) {
        e = PutCellNumber(&c, 1, kPagePropsRow, 5, drawingScale, drawingUnit, undoLog);
        written = true;
    }
    // The drawing keeps its size in drawing units: the paper size follows.
    if (!e && written && oldDrawing > 0 && pageScale > 0) {
        // The factor is the old paper-to-drawing ratio divided by the new one. Going from 1:10 to
        // 1:20 gives 1 / 10 * (20 / 1) = 2, so a length of 8.5 in cell 0 or 1 becomes 17. The
        // tests above keep both divisors over zero.
        const double factor = oldPage / oldDrawing * (drawingScale / pageScale);
        for (BYTE cell : {BYTE{0}, BYTE{1}}) {
            const double length = ReadCellNumber(&c, 1, kPagePropsRow, cell);
            if (!e) e = SetCellLength(&c, 1, kPagePropsRow, cell, length * factor, undoLog);
        }
    }
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}
