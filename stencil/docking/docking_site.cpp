/*
 * Owns the stencil sets of a border manager and connects them to it through tables of callbacks.
 * DockingSiteOf makes the site on first use; docked sets are then made per side on demand and
 * registered as the manager's areas, while floating sets live in a collection and are shown in
 * frames. A site id carries both kinds: 0 to 3 is a docked side, and a negative id holds a
 * floating index in its low 31 bits. The manager keeps pointers into the site, so these are
 * cleared before the sets are deleted. ReleaseDockingSite ends it all.
 */
#include "stencil/docking/docking_site.h"

#include <new>

#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/tracking/floating_stencils.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/windows/program_windows.h"
#include "stencil/docking/docked_stencil_window.h"

namespace {

StencilDockingSite* SiteOf(void* self) { return static_cast<StencilDockingSite*>(self); }
CVBDRStencilWindow* SetOf(void* self) { return static_cast<CVBDRStencilWindow*>(self); }

// The callbacks capture nothing and get the set back through self, so the area is valid just as
// long as the set is.
DockedArea AreaOf(CVBDRStencilWindow* set) {
    DockedArea a{};
    a.self = set;
    a.State = [](void* s) -> LONG { return SetOf(s)->HasStencils() ? 1 : 0; };
    a.QuerySize = [](void* s, WORD kindX, WORD kindY, SIZE limit) {
        // The limit fills both pairs of extents, so the set starts from the largest size and
        // NegotiateSize can adjust it.
        PreferredSizeRecord r{kindX, kindY, limit.cx, limit.cy, limit.cx, limit.cy};
        SetOf(s)->NegotiateSize(&r);
        return SIZE{r.width, r.height};
    };
    a.Window = [](void* s) { return SetOf(s)->Window(); };
    a.MakeWindow = [](void* s, HWND parent) { return CreateDockedStencilWindow(SetOf(s), parent); };
    a.Hide = [](void* s) {
        if (HWND w = SetOf(s)->Window()) ShowWindow(w, SW_HIDE);
    };
    // The manager closes everything only when its frame goes: the sets and
    // the site go with the first area it closes.
    a.Close = [](void* s) {
        const DockedWindowSite* site = SetOf(s)->Site();
        if (site) ReleaseDockingSite(SiteOf(site->self)->Manager());
    };
    a.HandleCommand = [](void* s, ActionContext* context, LONG value, void* result) {
        // In the enable phase the result receives the command's state as a WORD; in other phases
        // the command is carried out.
        return SetOf(s)->OnCommand(context->commandId, context->phase == kPhaseEnable, static_cast<WORD*>(result),
                                   value);
    };
    return a;
}

}  // namespace

// Fills the tables that the sets and the manager call back through. Both hold this object's
// address, so the site must not move, and copying is deleted.
StencilDockingSite::StencilDockingSite(BorderManager* manager) : manager_(manager) {
    table_.self = this;
    table_.SetWindowCollapsed = [](void* self, LONG siteId, bool collapsed) {
        auto* site = SiteOf(self);
        // Masking off the top bit yields the floating index: 0x80000002 becomes 2.
        CVBDRStencilWindow* set = siteId >= 0 && siteId < 4 ? site->DockedWindow(WORD(siteId))
                                                            : site->Floating().Item(siteId & 0x7FFFFFFF);
        if (set) set->ApplyCollapsed(collapsed);
        site->Relayout();
    };
    table_.SetWindowRect = [](void* self, LONG siteId, const RECT& r, bool) {
        if (siteId >= 0) return;  // docked sets are placed by the manager
        if (CVBDRStencilWindow* set = SiteOf(self)->Floating().Item(siteId & 0x7FFFFFFF))
            if (HWND w = set->Window())
                MoveWindow(GetParent(w) ? GetParent(w) : w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    };
    table_.CloseDockedWindow = [](void* self, LONG siteId) { SiteOf(self)->CloseDockedWindow(siteId); };
    table_.Relayout = [](void* self) { SiteOf(self)->Relayout(); };
    table_.GetDockedWindow = [](void* self, WORD side) { return SiteOf(self)->GetDockedWindow(side); };
    table_.SideHasStencils = [](void* self, WORD side) { return SiteOf(self)->SideHasStencils(side); };
    table_.OpenFloatingStencil = [](void* self, const char* path, WORD mode, const RECT* rect) {
        return SiteOf(self)->OpenFloatingStencil(path, mode, rect);
    };
    floatingTable_.self = this;
    floatingTable_.Count = [](void* self) { return UINT(SiteOf(self)->Floating().Count()); };
    floatingTable_.Window = [](void* self, UINT index) {
        CVBDRStencilWindow* set = SiteOf(self)->Floating().Item(LONG(index));
        // The collection deals in frames, not contents, so the answer is the parent of the set's
        // window, or 0 while the set has none.
        return set && set->Window() ? GetParent(set->Window()) : HWND(0);
    };
    floatingTable_.Show = [](void* self, UINT index, bool show) {
        CVBDRStencilWindow* set = SiteOf(self)->Floating().Item(LONG(index));
        if (set && set->Window()) ShowWindow(GetParent(set->Window()), show ? 8 : SW_HIDE);
    };
    floatingTable_.Close = [](void* self, UINT index) { SiteOf(self)->CloseDockedWindow(LONG(kFloatingItemBit | index)); };
    floatingTable_.HandleCommand = [](void* self, UINT index, ActionContext* context, LONG value, void* result) {
        CVBDRStencilWindow* set = SiteOf(self)->Floating().Item(LONG(index));
        return set ? set->OnCommand(context->commandId, context->phase == kPhaseEnable, static_cast<WORD*>(result), value)
                   : kErrNone;
    };
    // An existing floating collection is left in place; the destructor likewise removes the table
    // just when it is this one.
    if (manager_ && !manager_->floating) manager_->floating = &floatingTable_;
    table_.GetDockZone = [](void* self, WORD side, RECT* out) {
        BorderManager* m = SiteOf(self)->Manager();
        return m && GetSideRect(*m, side, out);
    };
}

// Without a parent or content window the set simply stays windowless in the collection. The
// content window is created first and then put into a floating frame.
void StencilDockingSite::ShowFloating(CVBDRStencilWindow* set, const RECT* rect) {
    HWND parent = manager_ && manager_->ui ? manager_->ui->Window(manager_->ui->self) : 0;
    if (!parent) return;
    HWND content = CreateDockedStencilWindow(set, parent);
    if (!content) return;
    const RECT r = rect ? *rect : NewFloatingStencilRect();
    if (!ShowInFloatingFrame(App().frameWindow ? App().frameWindow : parent, content, r)) {
        // Marking the set as closing keeps WM_DESTROY from asking the site to close it, since the
        // collection still holds the set.
        set->SetClosing();
        set->SetWindow(0);
        DestroyWindow(content);
    }
}

// Floating sets go first, always by index 0, because closing one moves the rest up. Each docked
// area is then unhooked from the manager before its set is deleted, so the manager is not left
// with a pointer to a dead set.
StencilDockingSite::~StencilDockingSite() {
    while (floating_.Count() > 0) CloseDockedWindow(LONG(kFloatingItemBit));  // with their frames
    if (manager_ && manager_->floating == &floatingTable_) manager_->floating = nullptr;
    for (int side = 0; side < 4; ++side) {
        if (manager_ && manager_->areas[side] == &areas_[side]) manager_->areas[side] = nullptr;
        delete docked_[side];
    }
}

// Makes an empty set on first request, so asking has a side effect; SideHasStencils answers
// without creating one. Null means a bad side or no memory.
CVBDRStencilWindow* StencilDockingSite::GetDockedWindow(WORD side) {
    if (side > kDockBottom) return nullptr;
    if (!docked_[side]) {
        auto* set = new (std::nothrow) CVBDRStencilWindow();
        if (!set) return nullptr;
        set->SetSite(&table_, side);
        set->SetSide(side);
        docked_[side] = set;
        areas_[side] = AreaOf(set);
        // The manager gets a pointer to this object's own array element, not to a separate
        // allocation.
        if (manager_) manager_->areas[side] = &areas_[side];
    }
    return docked_[side];
}

bool StencilDockingSite::SideHasStencils(WORD side) const {
    return side <= kDockBottom && docked_[side] && docked_[side]->HasStencils();
}

// Adds the set, gives it its id and mode, and then loads the stencil; if loading fails, the set is
// removed again. ShowFloating reports nothing back, so kErrNone means that the stencil was added,
// not that a window appeared.
ErrorCode StencilDockingSite::OpenFloatingStencil(const char* path, WORD mode, const RECT* rect) {
    CVBDRStencilWindow* set = nullptr;
    if (ErrorCode err = floating_.Add(&set)) return err;
    LONG index = floating_.Count() - 1;
    set->SetSite(&table_, LONG(kFloatingItemBit | DWORD(index)));
    set->SetSide(kSideFloating);
    set->SetViewMode(mode);
    if (ErrorCode err = set->AddStencil(path, nullptr)) {
        floating_.Remove(set);
        return err;
    }
    set->Activate(0);
    ShowFloating(set, rect);
    return kErrNone;
}

// Closes a floating set for a negative id and a docked one otherwise; an unknown id does nothing.
// Ids of floating sets are renumbered afterwards: closing index 1 of 0, 1, 2 turns the former 2
// into 1, so callers must not keep old ids.
void StencilDockingSite::CloseDockedWindow(LONG siteId) {
    if (siteId < 0) {
        CVBDRStencilWindow* set = floating_.Item(siteId & 0x7FFFFFFF);
        if (!set) return;
        // The frame is looked up while the set still has its window, as it cannot be found through
        // the set after the removal.
        HWND frame = set->Window() ? GetParent(set->Window()) : 0;
        set->SetClosing();
        floating_.Remove(set);
        if (frame && GetWindowKind(frame) == kWindowKindFloatingFrame) DestroyWindow(frame);
        // The sets after it move up one place.
        for (LONG i = 0; i < floating_.Count(); ++i)
            floating_.Item(i)->SetSite(&table_, LONG(kFloatingItemBit | DWORD(i)));
        return;
    }
    if (siteId > kDockBottom || !docked_[siteId]) return;
    CVBDRStencilWindow* set = docked_[siteId];
    // The slot is emptied before the deletion, so a nested close from the window's WM_DESTROY
    // finds nothing and returns.
    docked_[siteId] = nullptr;
    if (manager_ && manager_->areas[siteId] == &areas_[siteId]) manager_->areas[siteId] = nullptr;
    delete set;
    Relayout();
}

void StencilDockingSite::Relayout() {
    // The leading :: selects the free function; without it the name would find this method.
    if (manager_) ::Relayout(*manager_);
}

// The manager's fields are cleared before the delete, so a repeated or nested call returns at the
// first test.
void ReleaseDockingSite(BorderManager* manager) {
    if (!manager || !manager->stencils) return;
    auto* site = static_cast<StencilDockingSite*>(manager->stencils);
    manager->stencils = nullptr;
    manager->releaseStencils = nullptr;
    delete site;
}

StencilDockingSite* DockingSiteOf(BorderManager* manager) {
    if (!manager) return nullptr;
    if (!manager->stencils) {
        auto* site = new (std::nothrow) StencilDockingSite(manager);
        if (!site) return nullptr;
        manager->stencils = site;
        // Gives the manager the means to delete the site when it goes itself.
        manager->releaseStencils = ReleaseDockingSite;
    }
    return static_cast<StencilDockingSite*>(manager->stencils);
}

ErrorCode DockStencil(BorderManager* manager, const char* path) {
    StencilDockingSite* site = DockingSiteOf(manager);
    if (!site) return ReportError(kErrOutOfMemory, nullptr, 30);
    // Read before AddStencil, as it tells later whether the side has just become occupied.
    bool had = site->SideHasStencils(kDockLeft);
    CVBDRStencilWindow* set = site->GetDockedWindow(kDockLeft);
    if (!set) return ReportError(kErrOutOfMemory, nullptr, 31);
    CVBDRStencilName* entry = nullptr;
    ErrorCode err = set->AddStencil(path, &entry);
    if (!err) entry->Activate();
    // An empty set left by a failed add is closed, which lays out by itself. A side that was empty
    // and now holds a stencil needs a layout; one that already had stencils keeps its place.
    if (!set->HasStencils())
        site->CloseDockedWindow(kDockLeft);
    else if (!had)
        site->Relayout();
    return err;
}

// False means that the window has no border manager, and result is then untouched. True says just
// that docking was tried; the outcome is in result.
bool DockStencilInWindow(HWND drawingWindow, const char* path, ErrorCode* result) {
    BorderManager* manager = GetBorderManagerOfWindow(drawingWindow);
    if (!manager) return false;
    ErrorCode err = DockStencil(manager, path);
    if (result) *result = err;
    return true;
}
