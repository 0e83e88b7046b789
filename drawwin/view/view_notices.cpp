/*
 * Keeps a drawing view's render caches, selection and window in step with the document it shows. A
 * handler takes the view from the message target, copies the change record into a Notice, and lets
 * MatchCaches or PageSheetChanged find the cache concerned and act on it. view->render can be
 * attached to one cache at a time, so code that attaches another must put the view's own one back
 * before it leaves. Errors are reported here and do not stop the message: the notice goes on to
 * the next handler in the chain. The page handlers at the end throw caches or the loaded page away
 * and build them anew.
 */
#include "drawwin/view/view_notices.h"

#include <cstddef>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/doc_windows.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_render.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "formula/events/event_cells.h"
#include "formula/values/evaluation_source.h"
#include "drawwin/select/selection_list.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/handles.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/painting.h"
#include "render/render_cache.h"
#include "sheet/render_cache_list.h"
#include "sheet/sheet_record.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr WORD kStyleSheetKind = 26;
constexpr DWORD kNoRedraw = 0x0001, kDeselect = 0x1000, kDoNotSelect = 0x2000, kKeepSelection = 0x4000,
                kTextOnly = 0xA000;
constexpr BYTE kSectionScratch = 6, kSectionActions = 240, kSectionLayers = 241, kSectionUser = 242,
               kSectionProp = 243;

// The change record in the form used here. entries points into the sender's record and is not
// owned, so a Notice must not outlive the handler call that filled it.
struct Notice {
    WORD code, sheetKind, sheetId, rowType, shape, count;
    DWORD flags;
    const BYTE* entries;  // count x {u16 row, u8 section, u8 cell}
};

// Returns false for a null parameter and leaves *n as it was. The record is copied bytewise, so
// the sender's pointer needs no particular alignment.
bool ReadNotice(const void* parameter, Notice* n) {
    if (!parameter) return false;
    ChangeRecord r;
    std::memcpy(&r, parameter, sizeof r);
    n->code = static_cast<WORD>(r.code);
    n->sheetKind = r.storeType;
    n->sheetId = r.storeId;
    n->rowType = r.sheetType;
    n->shape = r.sheetId;
    // A count above the array's capacity is cut to it, which keeps the loops over entries inside
    // the record.
    n->count = r.addressCount <= kMaxChangeAddresses ? r.addressCount : kMaxChangeAddresses;
    n->flags = r.bits;
    n->entries = static_cast<const BYTE*>(parameter) + offsetof(ChangeRecord, addresses);
    return true;
}

// Copies the entry out because the array may be unaligned. The caller keeps i below n.count;
// nothing is checked here.
ChangeAddress EntryOf(const Notice& n, WORD i) {
    ChangeAddress a;
    std::memcpy(&a, n.entries + i * sizeof a, sizeof a);
    return a;
}

BlockRef* CacheList(DrawingViewRecord* view) { return static_cast<BlockRef*>(view->renderCacheList); }

struct CacheAt {
    DWORD key;
    WORD tag;
    BlockRef* page;
};

// A missing list or one without a block counts as empty, so loops bounded by this never reach
// CacheEntry, which uses the list unchecked.
DWORD CacheCount(DrawingViewRecord* view) {
    BlockRef* list = CacheList(view);
    return list && list->address ? GetElementCount(list) : 0;
}

// Entries start 2 past the block's address, so entry 3 lies at 2 + 3 * sizeof e. The result is a
// copy and stays usable if the list's block moves.
CacheAt CacheEntry(DrawingViewRecord* view, DWORD i) {
    RenderCacheEntry e;
    std::memcpy(&e, CacheList(view)->address + 2 + i * sizeof e, sizeof e);
    return {e.key, e.tag, static_cast<BlockRef*>(Handle32ToAddress(e.key))};
}

// Type and id must both agree, since a page and a master could carry the same id. A key that gives
// no page matches nothing.
bool SamePage(const CacheAt& c, const Notice& n) {
    return c.page && c.page->type == n.sheetKind && c.page->id == n.sheetId;
}

// The shape lies in the sheet the cache draws (the page itself, or a shape
// opened on its own).
bool HoldsShape(const CacheAt& c, WORD shape) { return c.tag == 0 || IsDescendantShape(c.page, c.tag, shape); }

// The result is dropped and the trace cleared, so failing to deselect a shape does not count as an
// error of the notice.
void Deselect(DrawingViewRecord* view, WORD shape) {
    if (view->selectionRef) DeselectShapeInView(view, shape, false);
    ClearErrorTrace();
}

// When the shape's own area cannot be invalidated, the whole window is, so a stale picture does
// not stay on screen.
void Invalidate(DrawingViewRecord* view, const Notice& n, INT margin) {
    if (InvalidateShape(view, n.shape, n.rowType, margin, false, true) != 0) {
        InvalidateRect(view->viewWindow, nullptr, TRUE);
        ClearErrorTrace();
    }
}

// Attaches the view's own cache again when another one was attached.
void AttachOwn(DrawingViewRecord* view, DWORD attached) {
    // With no own cache (key 0) the record is left as it is.
    const DWORD own = OwnCacheKey(view);
    if (attached != own && own) AttachRenderCache(CacheList(view), own, &view->render);
}

// The shape's "TheText" is evaluated now: the notice is no user event, so a
// formula there runs as the program's own work, with no standing to act
// (not even what recalculation may start).
ErrorCode TriggerTheText(DrawingViewRecord* view, const Notice& n) {
    if (n.rowType != kSheetShape || !view->shownSheetRef) return 0;
    EvaluationSourceScope standing(kEvalSourceProgram);
    return TriggerSheetCell(view->shownSheetRef, n.shape, kEventSection, kEventsRow, kCellTheText, false, nullptr);
}

// GetKeyState sets the high bit of its signed result while the key is down, which makes the value
// negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// Tells whether a page change can matter to the drawing. Entries in sections 242 and 243 alone
// give false; one more in section 241 or 1 gives true. An empty notice also gives false, so the
// caller tests count 0 by itself.
bool NamesSectionOtherThan(const Notice& n) {
    for (WORD i = 0; i < n.count; ++i) {
        const BYTE s = EntryOf(n, i).section;
        if (s != kSectionScratch && s != kSectionActions && s != kSectionUser && s != kSectionProp) return true;
    }
    return false;
}

bool NamesPageRows(const Notice& n, bool* rulerGrid) {
    *rulerGrid = false;
    // A notice without entries does not say what changed, so it is taken to touch the page rows,
    // with rulerGrid left false. An entry in section 1, row 18 sets both results; row 10 sets only
    // the return value.
    bool any = n.count == 0;
    for (WORD i = 0; i < n.count; ++i) {
        const ChangeAddress a = EntryOf(n, i);
        if (a.section == 1 && (a.row == 10 || a.row == 18)) any = true;
        if (a.section == 1 && a.row == 18) *rulerGrid = true;
    }
    return any;
}

// A change of the page sheet itself: its cache is built again, then the
// view fits the page again or is drawn again whole.
ErrorCode PageSheetChanged(DrawingViewRecord* view, const Notice& n) {
    ErrorCode first = 0;
    const DWORD count = CacheCount(view);
    // Testing before the decrement lets the unsigned index run from count - 1 down to 0 without
    // wrapping, and an empty list skips the loop.
    for (DWORD i = count; i-- > 0;) {
        const CacheAt c = CacheEntry(view, i);
        if (!SamePage(c, n)) continue;
        // UpdateRenderCache works on whichever cache the record is attached to, so the attach has
        // to succeed first.
        if (AttachRenderCache(CacheList(view), c.key, &view->render) == 0) {
            first = UpdateRenderCache(&view->render, c.page, c.tag);
            // The cache calls' result 1 is not treated as a failure, here or in the other
            // handlers.
            if (first == 1) first = 0;
        }
        AttachOwn(view, c.key);
        // The zoom and the full repaint below are for the view's own page. A change in another
        // cache, such as a background's, ends here.
        if (c.key != OwnCacheKey(view)) return first;
        break;
    }
    bool rulerGrid = false;
    // A view that shows one shape on its own (a nonzero id) is not fitted to the page.
    if (view->shownSheetId == 0 && NamesPageRows(n, &rulerGrid)) {
        if (App().inPlace) {
            SetViewZoom(view->viewWindow, kZoomWholePage, nullptr, 0);
            view->requestedZoom = view->achievedZoomX;
        } else {
            // Row 18 alone leaves the page's size out of it, so the view keeps its set zoom;
            // otherwise it goes back to Whole Page.
            ChangeViewZoom(view, rulerGrid ? view->setZoom : kZoomWholePage, false, nullptr, 1);
        }
        ClearErrorTrace();
    }
    InvalidateRect(view->viewWindow, nullptr, TRUE);
    return first;
}

using Matched = ErrorCode (*)(DrawingViewRecord* view, const Notice& n, const CacheAt& c, bool own);
using Unmatched = void (*)(DrawingViewRecord* view, const Notice& n);

// The caches from the last to the first: a cache of the notice's page that
// holds the shape takes it; one that does not has the shape's trace taken
// out and the search goes on.
ErrorCode MatchCaches(DrawingViewRecord* view, const Notice& n, Matched matched, Unmatched other) {
    // At most one cache is handed to matched. attached follows which cache the record really
    // holds, changing only when an attach succeeds, so AttachOwn at the end knows whether there is
    // anything to put back.
    ErrorCode e = 0;
    DWORD attached = OwnCacheKey(view);
    for (DWORD i = CacheCount(view); i-- > 0;) {
        const CacheAt c = CacheEntry(view, i);
        if (!SamePage(c, n)) continue;
        if (!HoldsShape(c, n.shape)) {
            // May run several times for one notice, once for each cache of the page met before the
            // one that holds the shape.
            if (other) other(view, n);
            continue;
        }
        if (c.key != attached && AttachRenderCache(CacheList(view), c.key, &view->render) == 0) attached = c.key;
        e = matched(view, n, c, c.key == OwnCacheKey(view));
        break;
    }
    AttachOwn(view, attached);
    return e;
}

// Common end of the shape handlers. The error is reported and its trace cleared before the next
// handler runs, so that handler does not inherit it.
WORD Finish(HandlerNode* node, MessageRecord* record, void* parameter, const Notice& n, ErrorCode e) {
    if (e) ReportError(e, "drawwin/view", __LINE__);
    ClearErrorTrace();
    (void)n;
    RefreshBarsAtIdle();
    return PassToNextHandler(node, record, parameter);
}

// The margin around a changed shape's boxes: its handles stand out of them
// by half their size.
constexpr INT kHandlesMargin = 5;

ErrorCode Added(DrawingViewRecord* view, const Notice& n, const CacheAt& c, bool own) {
    // The cache learns of the shape first, because selecting and invalidating it below may need
    // its cached data.
    ErrorCode e = RenderCacheNotice2102(&view->render, c.page, c.tag);
    if (e == 1) e = 0;
    if (own && view->selectionRef) {
        // Flags 0 without Shift make the new shape the sole selection. Shift or 0x4000 adds it to
        // what is selected, and 0x6000 keeps the old selection and leaves the new shape out.
        if (!ShiftDown() && !(n.flags & kKeepSelection)) ClearSelectionLevel(view, view->selectionRef);
        if (!(n.flags & kDoNotSelect)) SelectShapeInView(view, n.shape, false);
        ClearErrorTrace();
    }
    // Selected without drawing: the repaint takes its handles.
    Invalidate(view, n, kHandlesMargin);
    return e;
}

void DeselectOnly(DrawingViewRecord* view, const Notice& n) { Deselect(view, n.shape); }

void InvalidateAndDeselect(DrawingViewRecord* view, const Notice& n) {
    Invalidate(view, n, 1);
    Deselect(view, n.shape);
}

ErrorCode Deleted(DrawingViewRecord* view, const Notice& n, const CacheAt& c, bool own) {
    // 0xFFFF is a signal to OnShapeDeleted and no real error. It returns before the cache is
    // touched, since the view is about to be destroyed.
    if (own && n.shape == view->shownSheetId && view->shownSheetId != 0) return 0xFFFF;  // the window goes
    if (own) Deselect(view, n.shape);
    // Asked for before the cache is told of the deletion, because afterwards the shape's old area
    // might not be found.
    Invalidate(view, n, 5);
    ErrorCode e = RenderCacheNotice2110(&view->render, c.page, c.tag, n.shape, n.rowType);
    return e == 1 ? 0 : e;
}

ErrorCode Changed(DrawingViewRecord* view, const Notice& n, const CacheAt& c, bool own) {
    // Covers the area the shape had before the change; the second call further down covers the one
    // it has after the cache is updated. With only one of them a moved shape would leave a trace
    // or appear cut off.
    Invalidate(view, n, kHandlesMargin);
    // A deselecting notice ends here: the shape's old area is repainted and its cache entry is
    // left alone.
    if ((n.flags & kDeselect) && own) {
        Deselect(view, n.shape);
        return 0;
    }
    if (n.flags & kNoRedraw) return 0;
    // Only now is the shape's cached form renewed, so the selection refresh and the second
    // Invalidate see the new geometry.
    ErrorCode e = RenderCacheNoticeShape(&view->render, c.page, c.tag, n.shape, n.rowType, 1028);
    if (e == 1) e = 0;
    if (own && view->selectionRef) {
        RefreshSelectedShape(view, n.code, n.shape);
        ClearErrorTrace();
    }
    Invalidate(view, n, kHandlesMargin);
    return e;
}

}  // namespace

WORD OnShapeAdded(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    Notice n{};
    if (!view || !view->shownSheetRef || !ReadNotice(parameter, &n)) return PassToNextHandler(node, record, parameter);
    return Finish(node, record, parameter, n, MatchCaches(view, n, &Added, &DeselectOnly));
}

WORD OnShapeDeleted(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    Notice n{};
    if (!view || !view->shownSheetRef || !ReadNotice(parameter, &n)) return PassToNextHandler(node, record, parameter);
    // Style sheets are not drawn through a cache of their own, so a deletion there only renews the
    // view's defaults.
    if (n.sheetKind == kStyleSheetKind) {
        RefreshViewDefaults(record->target);
        return Finish(node, record, parameter, n, 0);
    }
    const ErrorCode e = MatchCaches(view, n, &Deleted, nullptr);
    // Caught before Finish, which would report it as an error. The view must not be used once its
    // window is destroyed.
    if (e == 0xFFFF) {
        // The window showed the deleted shape on its own.
        DestroyProgramWindow(record->target, true);
        return PassToNextHandler(node, record, parameter);
    }
    return Finish(node, record, parameter, n, e);
}

WORD OnShapeChanged(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    Notice n{};
    if (!view || !view->shownSheetRef || !ReadNotice(parameter, &n)) return PassToNextHandler(node, record, parameter);
    ErrorCode e = 0;
    // A page cell change takes one of three ways: with no entries, or one outside the four ignored
    // sections, the page is rebuilt; with entries in those sections alone, neither branch runs.
    // Anything else goes to the caches by shape.
    if (n.code == kChangeCell && n.rowType == kSheetPage && (n.count == 0 || NamesSectionOtherThan(n))) {
        e = PageSheetChanged(view, n);
    } else if (n.code != kChangeCell || n.rowType != kSheetPage) {
        e = MatchCaches(view, n, &Changed, &InvalidateAndDeselect);
    }
    // Runs after the caches are up to date. If both steps fail, the first error is the one
    // reported.
    const ErrorCode t = TriggerTheText(view, n);
    return Finish(node, record, parameter, n, e ? e : t);
}

WORD OnNotice2097(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    // This parameter is a block holding the whole batch and not a change record, so ReadNotice
    // must not be used on it.
    auto* batch = static_cast<BlockRef*>(parameter);
    if (view && view->shownSheetRef && batch && batch->address) {
        for (DWORD i = 0; i < CacheCount(view); ++i) {
            // A copy: the list's block may move while the cache's blocks grow,
            // and what the notice opens in the record it closes again.
            RenderCacheEntry entry;
            std::memcpy(&entry, CacheList(view)->address + 2 + i * sizeof entry, sizeof entry);
            if (ErrorCode e = RenderCacheNotice2097(&entry, batch)) {
                ReportError(e, "drawwin/view", __LINE__);
                // The first failure ends the marking, and the caches after it stay unmarked.
                break;
            }
        }
        ClearErrorTrace();
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnNoticesEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    DWORD attached = OwnCacheKey(view);
    for (DWORD i = 0; i < CacheCount(view); ++i) {
        const CacheAt c = CacheEntry(view, i);
        if (c.key != attached && AttachRenderCache(CacheList(view), c.key, &view->render) == 0) attached = c.key;
        // The first entry is the view's own and may show one shape alone, so it gets the shown id;
        // the ones behind it are whole pages and get 0.
        ErrorCode e = RenderCacheNotice2099(&view->render, c.page, i == 0 ? view->shownSheetId : 0);
        if (e && e != 1) {
            ReportError(e, "drawwin/view", __LINE__);
            break;
        }
    }
    AttachOwn(view, attached);
    ClearErrorTrace();
    return PassToNextHandler(node, record, parameter);
}

WORD OnPageRebuilt(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    BlockRef* list = CacheList(view);
    // Detached before the list is cleared, so the render record keeps nothing that belongs to a
    // freed cache.
    DetachRenderCache(list, OwnCacheKey(view), &view->render);
    ClearRenderCacheList(list, true);
    BlockRef* forList = nullptr;
    // The list gets a reference of its own, separate from the view's.
    ErrorCode e = DuplicateBlockRef(view->shownSheetRef, &forList);
    if (!e) e = BuildRenderCaches(list, forList, view->shownSheetId);
    // An own key after building means the list has taken the reference. Without one nobody holds
    // it, so it is released here.
    if (forList && OwnCacheKey(view) == 0) ReleaseBlock(&forList, nullptr, 0);
    if (OwnCacheKey(view)) AttachRenderCache(list, OwnCacheKey(view), &view->render);
    if (e) ReportError(e, "drawwin/view", __LINE__);
    ClearErrorTrace();
    InvalidateRect(record->target, nullptr, TRUE);
    return PassToNextHandler(node, record, parameter);
}

WORD OnPageReplaced(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = GetDrawingView(record->target);
    if (!view || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    InvalidateRect(record->target, nullptr, TRUE);
    BlockRef* reopened = nullptr;
    // Read now, because UnloadView further down gives up the reference they come from.
    const WORD id = view->shownSheetRef->id, sheet = view->shownSheetId;
    // The new reference is opened while the old one still leads to the parent.
    ErrorCode e = view->shownSheetRef->parent ? OpenBlockById(view->shownSheetRef->parent, &reopened, id, 0)
                                              : kErrNullRef;
    view->foregroundPage = kNoForegroundPage;
    UnloadView(view);
    // If the page could not be opened again, the view simply stays unloaded.
    if (!e) {
        // The shape shown on its own may be gone from the new page; then the page itself is shown.
        if (LoadViewPage(record->target, reopened, sheet) != 0) LoadViewPage(record->target, reopened, 0);
        BlockRef* forRing = nullptr;
        // The window gets its own duplicate; whatever the call leaves in forRing is released on
        // the next line.
        if (DuplicateBlockRef(reopened, &forRing) == 0) SetWindowSheet(&view->doc, &forRing, view->doc.viewKind);
        if (forRing) ReleaseBlock(&forRing, nullptr, 0);
        ReleaseBlock(&reopened, nullptr, 0);
        UpdateWindowTitle(record->target, true);
    }
    ClearErrorTrace();
    return PassToNextHandler(node, record, parameter);
}
