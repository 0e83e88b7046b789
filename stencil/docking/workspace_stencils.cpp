/*
 * Saves the stencils around a drawing window as window list entries and opens them again one at a
 * time. Writing finds the frame's site, walks the docked sides and then the floating windows, and
 * appends one record per stencil through a single block reference. Restoring decodes one entry
 * into a placement and takes either the docked or the floating path. Both paths add the stencil
 * first and then go through ApplyPlacement, because the placement needs a window that already
 * holds the stencil.
 */
#include "stencil/docking/workspace_stencils.h"

#include "core/store/object_store.h"
#include "sheet/window_list.h"
#include "shell/tracking/border_manager.h"
#include "shell/windows/mdi_child_window.h"
#include "stencil/docking/docking_site.h"

namespace {

constexpr SHORT kLine = 7640;  // trace lines of this file: kLine + n

// A site only where the frame has stencils already.
StencilDockingSite* ExistingSite(BorderManager* manager) {
    return manager && manager->stencils ? DockingSiteOf(manager) : nullptr;
}

// The placement is read once per set, so all entries of a set carry the same rectangle, extents,
// view mode and collapsed flag; the stencil and the current flag are what tell them apart. The
// first failing record ends the loop, and the records before it stay in the list.
ErrorCode WriteItemStencilEntries(CVBDRStencilWindow* set, WORD drawingIndex, WORD kind, WORD side, BlockRef* ref) {
    WORD rect[4], extents[2];
    ReadStencilWindowPlacement(set, ref, rect, extents);
    const LONG current = set->GetActiveStencil();
    for (LONG i = 0; i < set->Count(); ++i)
        if (ErrorCode err = WriteStencilRecord(set->Item(i), drawingIndex, kind, side, i == current ? 1 : 0,
                                               set->GetViewMode(), set->IsCollapsed() ? 1 : 0, rect, extents, ref))
            return err;
    return kErrNone;
}

// The collapsed state comes last and is touched only when it differs, so the sizes are set while
// the window is still in its earlier state. The rectangle is stored as edges but set as a size:
// left 100 and right 340 give a width of 240.
void ApplyPlacement(CVBDRStencilWindow* set, CVBDRStencilName* stencil, const BorderStencilPlacement& p) {
    set->SetViewMode(p.viewMode);
    set->SetDockedWidth(p.dockedSize[0]);
    set->SetDockedHeight(p.dockedSize[1]);
    set->SetPosition(p.rect.left, p.rect.top);
    set->SetSize(p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
    stencil->SetValue1(p.values[0]);
    stencil->SetValue2(p.values[1]);
    if (set->IsCollapsed() != p.collapsed) set->SetCollapsed(p.collapsed);
}

ErrorCode RestoreDocked(StencilDockingSite* site, const BorderStencilPlacement& p, const char* path) {
    CVBDRStencilWindow* set = site->GetDockedWindow(p.side);
    if (!set) return ReportError(kErrNoBorderItem, nullptr, kLine + 1);
    CVBDRStencilName* stencil = nullptr;
    if (ErrorCode err = set->AddStencil(path, &stencil)) {
        // The lookup may have produced a set with nothing in it. It is closed only when empty, so
        // a set that already held other stencils survives the failed one.
        if (!set->HasStencils()) site->CloseDockedWindow(p.side);
        return ReportError(err, path, kLine + 2);
    }
    ApplyPlacement(set, stencil, p);
    if (p.current) stencil->Activate();
    site->Relayout();
    return kErrNone;
}

ErrorCode RestoreFloating(BorderManager* manager, StencilDockingSite* site, const BorderStencilPlacement& p,
                          const char* path) {
    // An empty or inverted rectangle counts as no placement, and the site then gets a null
    // rectangle to open with.
    const bool placed = p.rect.right > p.rect.left && p.rect.bottom > p.rect.top;
    // A window that cannot take the stencil is closed again by the site.
    if (ErrorCode err = site->OpenFloatingStencil(path, p.viewMode, placed ? &p.rect : nullptr))
        return ReportError(err, path, kLine + 3);
    // The window just opened is taken to be the last in the floating list, so this must run before
    // anything else can add or remove one.
    CVBDRStencilWindow* set = site->Floating().Item(site->Floating().Count() - 1);
    if (set && set->Item(0)) ApplyPlacement(set, set->Item(0), p);
    // Hidden while the frame does not show its floating windows (a list
    // being read shows them all at its end).
    ApplyFloatingVisibility(*manager);
    return kErrNone;
}

}  // namespace

// The count is zeroed before the first check, so each early return leaves 0 in it. A frame without
// stencils, or a null list, is no error.
ErrorCode WriteBorderStencilEntries(HWND window, WORD drawingIndex, BlockRef* list, WORD* added) {
    *added = 0;
    BorderManager* manager = GetBorderManagerOfWindow(window);
    if (!manager) return ReportError(kErrNoBorderItem, nullptr, kLine + 4);
    StencilDockingSite* site = ExistingSite(manager);
    if (!site || !list) return kErrNone;
    // The result is the growth of the list: 5 elements before and 8 after give 3. Records written
    // before a failure are counted too.
    const DWORD before = CountBlockElements(list);
    BlockRef* ref = nullptr;
    if (ErrorCode err = NewBlockRef(list, &ref, 0)) return ReportError(err, nullptr, kLine + 5);
    ErrorCode err = kErrNone;
    for (WORD side = kDockLeft; side <= kDockBottom && !err; ++side)
        if (site->SideHasStencils(side))
            err = WriteItemStencilEntries(site->DockedWindow(side), drawingIndex, kStencilRecordDocked, side, ref);
    for (LONG i = 0; i < site->Floating().Count() && !err; ++i)
        err = WriteItemStencilEntries(site->Floating().Item(i), drawingIndex, kStencilRecordFloating,
                                      kStencilBorderFloating, ref);
    // Reached after success and failure alike, since both loops stop on an error instead of
    // returning.
    ReleaseBlock(&ref, nullptr, 0);
    *added = static_cast<WORD>(CountBlockElements(list) - before);
    return err;
}

ErrorCode RestoreStencilEntry(HWND drawing, const WorkspaceWindowRecord* entry, const char* path) {
    BorderStencilPlacement p{};
    if (!entry || !path || !*path) return ReportError(kErrWindowListEntry, nullptr, kLine + 6);
    if (ErrorCode err = ReadBorderStencilEntry(*entry, &p)) return ReportError(err, nullptr, kLine + 7);
    BorderManager* manager = GetBorderManagerOfWindow(drawing);
    StencilDockingSite* site = DockingSiteOf(manager);
    if (!site) return ReportError(kErrNoBorderItem, nullptr, kLine + 8);
    return p.kind == kStencilRecordFloating ? RestoreFloating(manager, site, p, path) : RestoreDocked(site, p, path);
}
