/*
 * Keeps the list of stencils in a docked or floating set, together with at most one view window
 * for the active entry. Titles and views come from documents reached through the registered access
 * record, while closing, relayout and moves to another side or a floating window go through the
 * site's callbacks. InsertStencil and RemoveAt adjust the active index as entries shift, and
 * Activate swaps the view by way of DestroyView and ShowActiveView. A view is made only when the
 * set has a window and is not rolled up.
 */
#include "stencil/docking/docked_stencil_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/user/windows/window.h"
#include "core/text/text_helpers.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window_pos.h"
#include "shell/tracking/border_manager.h"
#include "shell/tracking/floating_frame.h"
#include "stencil/views/stencil_window.h"

namespace {

// Shared by all sets and held as a bare pointer, so the registered record must outlive its use.
// While it is null, SetPath reports an error and ShowActiveView does nothing.
const StencilDocumentAccess* g_access = nullptr;

constexpr int kShowNoActivate = 8;  // SW_SHOWNA

}  // namespace

void RegisterStencilDocumentAccess(const StencilDocumentAccess* access) { g_access = access; }

// Opens the document just long enough to read its title. The path is stored before anything can
// fail, but title_ changes only at the end, so a failed call leaves the new path beside the old
// title.
ErrorCode CVBDRStencilName::SetPath(const char* path) {
    path_ = path ? path : "";
    if (!g_access || !g_access->Open) return ReportError(kErrCannotOpenStencil, nullptr, 1);
    DocumentRecord* document = nullptr;
    bool newly = false, elsewhere = false;
    if (ErrorCode err = g_access->Open(path_.c_str(), &document, &newly, &elsewhere)) return ReportError(err, nullptr, 2);
    if (elsewhere) return ReportError(kErrStencilOpenElsewhere, nullptr, 3);
    char title[kStencilTitleSize] = {};
    if (g_access->Title) g_access->Title(document, title, sizeof title);
    // A path "/sets/basic.x" gives "basic.x"; a path without a slash is used whole. snprintf cuts
    // a long name to fit the buffer.
    if (!title[0]) {  // the file name, without its folder
        const char* slash = std::strrchr(path_.c_str(), '/');
        std::snprintf(title, sizeof title, "%s", slash ? slash + 1 : path_.c_str());
    }
    title[sizeof title - 1] = 0;
    // Only a document this call opened is closed again; one that was already open is in use by
    // others. The title is in the local buffer by now, so it outlasts the document.
    if (newly && g_access->Close) g_access->Close(document);
    title_ = title;
    return kErrNone;
}

// Searched afresh on each call, because insertions and removals shift the positions. An entry
// without a set answers -1.
LONG CVBDRStencilName::Index() const { return set_ ? set_->IndexOf(this) : -1; }

ErrorCode CVBDRStencilName::Activate() { return set_ ? set_->SetActiveStencil(Index()) : kErrNone; }

// RemoveAt destroys this entry, so neither the object nor a pointer to it may be used after the
// call.
ErrorCode CVBDRStencilName::Delete() { return set_ ? set_->RemoveAt(Index()) : kErrNone; }

HRESULT CVBDRStencilName::GetStencilPath(BSTR* out) {
    if (!out) return E_POINTER;
    *out = AnsiToBstrCopy(path_.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CVBDRStencilName::GetNameBarWord1(DWORD* out) {
    if (!out) return E_POINTER;
    *out = value1_;
    return S_OK;
}

HRESULT CVBDRStencilName::GetNameBarWord2(DWORD* out) {
    if (!out) return E_POINTER;
    *out = value2_;
    return S_OK;
}

CVBDRStencilWindow::CVBDRStencilWindow() = default;

RECT CVBDRStencilWindow::WindowEdges() const {
    RECT r{};
    if (!window_) return r;
    const HWND frame = side_ >= kSideFloating ? GetParent(window_) : 0;
    const FloatingFrame* f = frame ? FloatingFrameOf(frame) : nullptr;
    if (!f) {
        GetWindowRect(window_, &r);
        return r;
    }
    // A floating set answers the rectangle its frame is made around (the
    // frame less its insets); rolled up, as high as it unrolls to.
    GetWindowRect(frame, &r);
    // A rolled-up frame is only as high as its caption, so the bottom is rebuilt from the height
    // ApplyCollapsed saved.
    if (f->collapsed && storedSize_.cy > 0) r.bottom = r.top + storedSize_.cy;
    AdjustFloatingRect(false, true, false, &r);
    return r;
}

namespace {

// Negative screen coordinates pass through as their bit pattern: -8 is stored as 0xFFFFFFF8 and
// becomes -8 again when cast back to LONG.
HRESULT Answer(DWORD* out, LONG value) {
    if (!out) return E_POINTER;
    *out = DWORD(value);
    return S_OK;
}

}  // namespace

HRESULT CVBDRStencilWindow::GetStencilWindowLeft(DWORD* out) { return Answer(out, WindowEdges().left); }
HRESULT CVBDRStencilWindow::GetStencilWindowTop(DWORD* out) { return Answer(out, WindowEdges().top); }
HRESULT CVBDRStencilWindow::GetStencilWindowRight(DWORD* out) { return Answer(out, WindowEdges().right); }
HRESULT CVBDRStencilWindow::GetStencilWindowBottom(DWORD* out) { return Answer(out, WindowEdges().bottom); }
HRESULT CVBDRStencilWindow::GetDockedWidth(DWORD* out) { return Answer(out, dockedWidth_); }
HRESULT CVBDRStencilWindow::GetDockedHeight(DWORD* out) { return Answer(out, dockedHeight_); }

// The closing flag goes up first, so Closing() already answers true to code that runs while the
// windows are being destroyed. The view goes before the window it was created in.
CVBDRStencilWindow::~CVBDRStencilWindow() {
    closing_ = 1;
    DestroyView();
    if (window_) DestroyWindow(window_);
}

// The site is borrowed, not owned, and must stay valid while the set can call it. The id is handed
// back in callbacks that concern this one window.
void CVBDRStencilWindow::SetSite(const DockedWindowSite* site, LONG siteId) {
    site_ = site;
    siteId_ = siteId;
}

CVBDRStencilName* CVBDRStencilWindow::Item(LONG index) const {
    return index >= 0 && index < Count() ? entries_[size_t(index)].get() : nullptr;
}

// Compares addresses only and never reads through the argument; an entry of another set gives -1.
LONG CVBDRStencilWindow::IndexOf(const CVBDRStencilName* entry) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].get() == entry) return LONG(i);
    return -1;
}

// A match is returned as it is, neither moved nor activated. A null path matches nothing and goes
// on to InsertStencil, which does not look for duplicates itself.
ErrorCode CVBDRStencilWindow::AddStencil(const char* path, CVBDRStencilName** out) {
    if (out) *out = nullptr;
    for (auto& entry : entries_)
        if (path && strcasecmp(entry->Path().c_str(), path) == 0) {
            if (out) *out = entry.get();
            return kErrNone;
        }
    return InsertStencil(-1, path, out);
}

ErrorCode CVBDRStencilWindow::InsertStencil(LONG index, const char* path, CVBDRStencilName** out) {
    if (out) *out = nullptr;
    if (index < 0 || index >= Count()) index = Count();
    auto entry = std::make_unique<CVBDRStencilName>(this);
    CVBDRStencilName* made = entry.get();
    if (ErrorCode err = made->SetPath(path)) return err;  // never joins the set
    entries_.insert(entries_.begin() + index, std::move(entry));
    // An entry before the active one pushes it along.
    if (active_ >= 0 && index <= active_) ++active_;
    InvalidateBars(index, Count() - 1);
    if (out) *out = made;
    return kErrNone;
}

// With three entries and 1 active, removing 0 moves the active index to 0, removing 2 leaves it,
// and removing 1 activates the entry that slides into 1. If the active entry was the last, the
// minimum picks the new last one.
ErrorCode CVBDRStencilWindow::RemoveAt(LONG index) {
    if (index < 0 || index >= Count()) return kErrNone;
    entries_.erase(entries_.begin() + index);
    InvalidateBars(index, Count());
    bool wasActive = index == active_;
    if (wasActive) DestroyView();
    if (entries_.empty()) {
        active_ = -1;
        // Nothing of the set is read after this callback, which leaves the site free to destroy
        // the set inside it.
        if (site_ && site_->CloseDockedWindow) site_->CloseDockedWindow(site_->self, siteId_);
        return kErrNone;
    }
    LONG next = active_;
    if (index < active_) next = active_ - 1;
    next = std::min(next, Count() - 1);
    if (wasActive) {
        // The old index now names a different entry or none, so it is cleared before Activate
        // looks at it.
        active_ = -1;
        return Activate(next);
    }
    active_ = next;
    return kErrNone;
}

void CVBDRStencilWindow::InvalidateBars(LONG, LONG) {
    // The stencil area moves with the number of bars, so the whole window goes.
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

// Activating the entry that is already active still destroys its view and builds a new one.
// Without a window only the index is recorded, and ShowActiveView has to be called once there is
// one. A view that cannot be made is not reported here.
ErrorCode CVBDRStencilWindow::Activate(LONG index) {
    if (index < 0 || index >= Count()) index = -1;
    if (active_ >= 0 || index >= 0) InvalidateBars(active_ < 0 ? 0 : active_, index < 0 ? Count() - 1 : index);
    if (active_ >= 0) DestroyView();
    active_ = index;
    if (window_) ShowActiveView();
    return kErrNone;
}

void CVBDRStencilWindow::SetPressedBar(LONG index) {
    if (index == pressedBar_) return;
    pressedBar_ = index;
    InvalidateBars(0, Count() - 1);
}

// The view is given the mode even when it is unchanged, but a relayout is asked for only on a
// change, because the mode enters into the size NegotiateSize works out.
void CVBDRStencilWindow::SetViewMode(WORD mode) {
    bool changed = mode != viewMode_;
    viewMode_ = mode;
    if (view_) SetStencilWindowViewMode(view_, mode);
    if (changed && site_ && site_->Relayout) site_->Relayout(site_->self);
}

// A value below kMinDockedExtent, such as 0, makes NegotiateDockedSize ignore the stored width and
// use the preferred one again.
void CVBDRStencilWindow::SetDockedWidth(LONG width) {
    dockedWidth_ = width;
    if (site_ && site_->Relayout) site_->Relayout(site_->self);
}

void CVBDRStencilWindow::SetDockedHeight(LONG height) {
    dockedHeight_ = height;
    if (site_ && site_->Relayout) site_->Relayout(site_->self);
}

namespace {

// The window that carries the set on the screen: a floating set's frame,
// else the set's own window.
HWND OuterWindow(HWND window, WORD side) {
    if (!window) return 0;
    const HWND parent = side >= kSideFloating ? GetParent(window) : 0;
    return parent && FloatingFrameOf(parent) ? parent : window;
}

}  // namespace

void CVBDRStencilWindow::ApplyCollapsed(bool collapsed) {
    // A floating set's frame rolls up to its caption and down again to the
    // height it had.
    const HWND frame = side_ >= kSideFloating && window_ ? GetParent(window_) : 0;
    if (FloatingFrame* f = frame ? FloatingFrameOf(frame) : nullptr) {
        RECT r{}, client{};
        GetWindowRect(frame, &r);
        GetClientRect(frame, &client);
        const LONG width = r.right - r.left, height = r.bottom - r.top;
        // The size is saved only on the change from open to rolled up; a second collapse would
        // otherwise store the caption's height as the one to return to. A frame 300 high with a
        // client area of 276 shrinks to 24.
        if (collapsed && !f->collapsed) {
            storedSize_ = SIZE{width, height};
            MoveWindow(frame, r.left, r.top, width, height - (client.bottom - client.top), TRUE);
        } else if (!collapsed && f->collapsed && storedSize_.cy > 0) {
            MoveWindow(frame, r.left, r.top, width, storedSize_.cy, TRUE);
        }
        f->collapsed = collapsed ? 1 : 0;
    }
    // Must be set before ShowActiveView, which refuses to make a view while the flag is up.
    // Rolling up destroys the view rather than hiding it.
    collapsed_ = collapsed ? 1 : 0;
    if (collapsed)
        DestroyView();
    else if (window_)
        ShowActiveView();
}

void CVBDRStencilWindow::SetPosition(LONG x, LONG y) { storedPosition_ = POINT{x, y}; }

POINT CVBDRStencilWindow::GetPosition() const {
    const HWND outer = OuterWindow(window_, side_);
    if (!outer) return storedPosition_;
    RECT r{};
    GetWindowRect(outer, &r);
    return POINT{r.left, r.top};
}

void CVBDRStencilWindow::SetSize(LONG width, LONG height) { storedSize_ = SIZE{width, height}; }

SIZE CVBDRStencilWindow::GetSize() const {
    const HWND outer = OuterWindow(window_, side_);
    if (!outer || collapsed_) return storedSize_;
    RECT r{};
    GetWindowRect(outer, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The height is capped at the client's, so one shift is enough to fit the band inside. With a bar
// height of 16 and a client height of 100, y 3 gives -5 to 11, moved to 0 to 16, and y 98 gives 90
// to 106, moved to 84 to 100.
RECT CVBDRStencilWindow::InsertionBand(int y) const {
    RECT client{};
    if (window_) GetClientRect(window_, &client);
    const int h = std::min<int>(metrics_.barHeight, client.bottom - client.top);
    RECT band{client.left, y - h / 2, client.right, y - h / 2 + h};
    const int shift = band.top < client.top ? client.top - band.top
                      : band.bottom > client.bottom ? client.bottom - band.bottom : 0;
    band.top += shift;
    band.bottom += shift;
    return band;
}

void CVBDRStencilWindow::DrawInsertionFeedback(int, int y0, int, int y1, UINT parts) const {
    if (!window_) return;
    RECT before = InsertionBand(y0), now = InsertionBand(y1);
    // The drawing goes to the screen's device context, so both bands must be in screen
    // coordinates.
    for (RECT* r : {&before, &now}) {
        POINT a{r->left, r->top}, b{r->right, r->bottom};
        ClientToScreen(window_, &a);
        ClientToScreen(window_, &b);
        *r = RECT{a.x, a.y, b.x, b.y};
    }
    HDC dc = GetDC(0);
    if (!dc) return;
    HBRUSH brush = CreateDragFrameBrush();
    HGDIOBJ old = brush ? SelectObject(dc, brush) : 0;
    if (brush) DrawDragFrame(dc, &now, &before, (parts & kDragFrameBoth) | kDragFrameAllSides);
    if (brush) {
        // The old brush goes back first, because GDI does not delete an object that is still
        // selected into a device context.
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    ReleaseDC(0, dc);
}

// Only passes the request to the site; ApplyCollapsed is what changes the flag, the frame and the
// view. Without a site nothing happens.
void CVBDRStencilWindow::SetCollapsed(bool collapsed) {
    if (site_ && site_->SetWindowCollapsed) site_->SetWindowCollapsed(site_->self, siteId_, collapsed);
}

void CVBDRStencilWindow::NegotiateSize(PreferredSizeRecord* record) {
    StencilWindowRecord* stencil = view_ ? GetStencilWindow(view_) : nullptr;
    int masters = stencil ? CountMasters(stencil->masterList) : 0;
    // A floating set ignores the stored docked extents and prefers the view's effective mode to
    // its own. In either branch a set without a view counts 0 masters.
    if (side_ >= kSideFloating) {
        WORD mode = stencil ? EffectiveViewMode(stencil) : viewMode_;
        SIZE extent = NonClientExtent(side_, Count(), metrics_);
        ShiftByExtent(record, extent, -1);
        StencilPreferredSize(masters, mode, record);
        ShiftByExtent(record, extent, 1);
        return;
    }
    NegotiateDockedSize(side_, Count(), metrics_, dockedWidth_, dockedHeight_, masters, viewMode_, record);
}

// Can be called at any time: it returns at once if a view exists or a condition for one is not
// met. Failures are silent and leave view_ at 0, so a later call tries again.
void CVBDRStencilWindow::ShowActiveView() {
    if (collapsed_ || view_ || !window_ || active_ < 0 || active_ >= Count()) return;
    if (!g_access || !g_access->Open || !g_access->CreateView) return;
    DocumentRecord* document = nullptr;
    bool newly = false, elsewhere = false;
    if (g_access->Open(entries_[size_t(active_)]->Path().c_str(), &document, &newly, &elsewhere) || elsewhere ||
        !document)
        return;
    HWND view = g_access->CreateView(document, window_, viewMode_);
    if (!view) {
        // No view holds the document now, so one opened just for this would otherwise stay open.
        if (newly && g_access->Close) g_access->Close(document);
        return;
    }
    view_ = view;
    RECT client{};
    GetClientRect(window_, &client);
    RECT area = StencilAreaRect(client, side_, Count(), metrics_);
    MoveWindow(view_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    // Shown only after it has been placed, and without activation, so the user's active window
    // stays as it is.
    ShowWindow(view_, kShowNoActivate);
}

void CVBDRStencilWindow::DestroyView() {
    if (!view_) return;
    HWND view = view_;
    // Cleared before DestroyWindow, so a call that comes back here during the destruction finds no
    // view and does not destroy it twice.
    view_ = 0;
    // The view is a window of its document: one opened for it closes as
    // its last window goes.
    DestroyWindow(view);
}

ErrorCode CVBDRStencilWindow::FloatEntry(LONG operand) {
    CVBDRStencilName* entry = Item(operand);
    if (!entry) return kErrNone;
    if (!site_ || !site_->OpenFloatingStencil) return ReportError(kErrCannotOpenStencil, nullptr, 10);
    std::string path = entry->Path();
    // The floating window is opened before the entry is removed, so on failure the stencil stays
    // in this set.
    if (site_->OpenFloatingStencil(site_->self, path.c_str(), viewMode_, nullptr) != kErrNone)
        return ReportError(kErrCannotOpenStencil, path.c_str(), 11);
    return RemoveAt(operand);
}

ErrorCode CVBDRStencilWindow::MoveToSide(LONG operand) {
    CVBDRStencilName* entry = Item(operand);
    if (!entry || !site_ || side_ >= kSideFloating) return kErrNone;
    WORD other = WORD((side_ + 2) % 4);  // left and right, top and bottom
    // Asked before GetDockedWindow and the insertion, since afterwards the other side would no
    // longer show whether it had been empty. An empty side takes over this set's view mode; one
    // with stencils keeps its own.
    bool hadStencils = site_->SideHasStencils && site_->SideHasStencils(site_->self, other);
    CVBDRStencilWindow* there = site_->GetDockedWindow ? site_->GetDockedWindow(site_->self, other) : nullptr;
    if (!there) return ReportError(kErrCannotOpenStencil, entry->Path().c_str(), 12);
    if (!hadStencils) there->SetViewMode(viewMode_);
    std::string path = entry->Path();
    CVBDRStencilName* added = nullptr;
    // Inserted there before it is removed here: an error returns with the entry still in this set.
    if (ErrorCode err = there->InsertStencil(-1, path.c_str(), &added)) return err;
    added->Activate();
    bool last = Count() == 1;
    // Copied to a local because removing the last entry closes this set, and site_ may not be read
    // after that.
    const DockedWindowSite* site = site_;
    RemoveAt(operand);  // the last one closes this set
    if (!hadStencils && !last && site->Relayout) site->Relayout(site->self);
    return kErrNone;
}

ErrorCode CVBDRStencilWindow::OnCommand(WORD command, bool query, WORD* state, LONG operand) {
    // A query never runs the command. It writes 1 for float, switch and close, and for activate 0
    // on the bar already active; an unknown command leaves the state as the caller set it.
    if (query) {
        if (!state) return kErrNone;
        switch (command) {
            case kCmdDockedFloat:
            case kCmdDockedSwitchSides:
            case kCmdDockedClose: *state = 1; break;
            case kCmdDockedActivate: *state = operand != active_ ? 1 : 0; break;
            default: break;
        }
        return kErrNone;
    }
    switch (command) {
        case kCmdDockedFloat: return FloatEntry(operand);
        case kCmdDockedSwitchSides: return MoveToSide(operand);
        case kCmdDockedClose: return RemoveAt(operand);
        case kCmdDockedActivate: return Activate(operand);
        default: return kErrNone;
    }
}

ErrorCode CVBDRStencilWindows::Add(CVBDRStencilWindow** out) {
    *out = nullptr;
    try {
        // Each set is allocated on its own, so pointers handed out earlier stay valid when the
        // vector grows.
        windows_.push_back(std::make_unique<CVBDRStencilWindow>());
    } catch (const std::bad_alloc&) {
        return ReportError(kErrOutOfMemory, nullptr, 20);
    }
    *out = windows_.back().get();
    return kErrNone;
}

CVBDRStencilWindow* CVBDRStencilWindows::Item(LONG index) const {
    return index >= 0 && index < Count() ? windows_[size_t(index)].get() : nullptr;
}

// Erasing runs the set's destructor, which destroys its windows, so the caller's pointer is dead
// afterwards. A pointer not in the list is ignored and still answers kErrNone.
ErrorCode CVBDRStencilWindows::Remove(CVBDRStencilWindow* window) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it)
        if (it->get() == window) {
            windows_.erase(it);
            return kErrNone;
        }
    return kErrNone;
}
