// The border manager of an MDI child frame: the stencil areas docked at the
// frame's four edges, sized against each other and against the view, the
// border space they take negotiated with the frame's in-place UI window, and
// the floating stencil windows of the frame, shown only while it is active.
// The docked areas and the floating collection are the stencil windows'
// objects; the manager reaches them through the tables below.
#pragma once

#include "core/base/errors.h"
#include "platform/com/inplace_ui_window.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr HRESULT kInPlaceNoToolSpace = INPLACE_E_NOTOOLSPACE;
constexpr HRESULT kOleInvalidRect = OLE_E_INVALIDRECT;
constexpr ErrorCode kErrNoCurrentItem = 201;

enum DockSide : WORD { kDockLeft = 0, kDockTop = 1, kDockRight = 2, kDockBottom = 3 };
enum class DockAxis { Horizontal, Vertical };

// A docked stencil area: its state (0: nothing to show), its size query and
// its window. QuerySize gets a size kind per axis and the size to answer
// within.
struct DockedArea {
    void* self;
    LONG (*State)(void* self);
    SIZE (*QuerySize)(void* self, WORD kindX, WORD kindY, SIZE limit);
    HWND (*Window)(void* self);                // null until made
    HWND (*MakeWindow)(void* self, HWND parent);
    void (*Hide)(void* self);
    void (*Close)(void* self);
    // Runs a stencil command on the area with the current command value.
    ErrorCode (*HandleCommand)(void* self, ActionContext* context, LONG value, void* result);
};

// The floating stencil windows of a frame, by index.
struct FloatingCollection {
    void* self;
    UINT (*Count)(void* self);
    void (*Show)(void* self, UINT index, bool show);
    void (*Close)(void* self, UINT index);
    ErrorCode (*HandleCommand)(void* self, UINT index, ActionContext* context, LONG value, void* result);
    HWND (*Window)(void* self, UINT index);
};

// The in-place UI window the manager negotiates border space with (the MDI
// child frame's object).
struct BorderUiWindow {
    void* self;
    HRESULT (*GetBorder)(void* self, RECT* out);
    HRESULT (*RequestBorderSpace)(void* self, const RECT* widths);
    HRESULT (*SetBorderSpace)(void* self, const RECT* widths);
    HWND (*Window)(void* self);
};

// A command's item: 0 to 3 the docked areas; with the high bit set, the low
// 31 bits index the floating collection.
using ItemPosition = LONG;
constexpr DWORD kFloatingItemBit = 0x80000000u;
constexpr ItemPosition kNoItemPosition = -1;

struct BorderManager {
    DockedArea* areas[4] = {};
    FloatingCollection* floating = nullptr;
    DWORD visible = 1;
    DWORD active = 0;
    DWORD showDocked = 0;
    DWORD showFloating = 1;
    HWND frame = 0;
    BorderUiWindow* ui = nullptr;
    ItemPosition position = kNoItemPosition;
    LONG value = -1;
    // The stencil sets' own state, released with the manager.
    void* stencils = nullptr;
    void (*releaseStencils)(BorderManager* manager) = nullptr;
    ~BorderManager() { if (releaseStencils) releaseStencils(this); }
};

// The sizes of two facing areas P and Q along the axis: an extent of 100
// pixels or less leaves them no room; each gets at most a third of what lies
// beyond 100, one alone up to two thirds.
struct SidePair {
    int p;
    int q;
};
SidePair ShareSideSizes(const BorderManager& manager, int extent, int across, DockedArea* p, DockedArea* q,
                        DockAxis axis);
int SingleSideSize(int extent, int across, DockedArea* area, DockAxis axis);
int QueryDockedSize(DockedArea* area, DockAxis axis, WORD kind, int limit, int across);

// Lays the docked areas out in the rectangle and takes their border space
// from the UI window (none when it refuses).
void LayoutBorders(BorderManager& manager, const RECT& rect, BorderUiWindow* ui);
void Relayout(BorderManager& manager);

// Border widths (left, top, right, bottom) checked against a client
// rectangle: refused when negative or when a pair takes more than four
// fifths of its extent.
HRESULT CheckBorderSpace(const RECT& client, const RECT& widths);

// The border space of an MDI child frame: its client rectangle, checked
// requests, and the view moved into what the borders leave.
struct MdiChildBorderSpace {
    HWND frame;
    HWND view;
};
HRESULT GetMdiChildBorder(MdiChildBorderSpace* space, RECT* out);
HRESULT RequestMdiChildBorderSpace(MdiChildBorderSpace* space, const RECT* widths);
HRESULT SetMdiChildBorderSpace(MdiChildBorderSpace* space, const RECT* widths);
// The UI window table over an MDI child frame's border space.
BorderUiWindow MdiChildUiWindow(MdiChildBorderSpace* space);

// The floating windows are shown while the manager is visible, its frame is
// active and show-floating is set.
bool FloatingWindowsShown(const BorderManager& manager);
void SetVisible(BorderManager& manager, bool visible);
void SetActive(BorderManager& manager, bool active);
void SetShowFloating(BorderManager& manager, bool show);
void SetShowDocked(BorderManager& manager, bool show);
void ApplyFloatingVisibility(BorderManager& manager);
void CloseAll(BorderManager& manager);

// The floating frame's insets added (grow) or taken away (shrink); with
// caption only the rectangle keeps only the caption's and borders' height.
void AdjustFloatingRect(bool grow, bool shrink, bool captionOnly, RECT* rect);
// The UI window's client rectangle on the screen narrowed to a strip at the
// side, as wide or high as the side's window or 60 pixels without one.
bool GetSideRect(const BorderManager& manager, WORD side, RECT* out);

// A stencil command (1274, 1342, 1452, 1458) on the item at the current
// command position; error 201 without one. A query (phase 9) starts with
// the state 0.
ErrorCode HandleCommand(BorderManager& manager, ActionContext* context, void* result);
// Sends the message to the view of the item's window when that is an MDI
// child frame, with the position and value current meanwhile.
void SendToItemView(BorderManager& manager, ItemPosition position, UINT message, LONG value, WPARAM wParam,
                    LPARAM lParam);

// A floating stencil window shown in a floating frame of its own, owned by
// the owner: the frame takes the window's rectangle with its caption and
// borders, kept inside the work area, and the window becomes its content;
// both are shown without activation. 0, with no frame left, when there is
// no content window.
HWND ShowInFloatingFrame(HWND owner, HWND content, const RECT& windowRect);
// The frame hidden, its content given back to the parent, the frame destroyed.
void HideFloatingFrame(HWND frame, HWND contentParent);

// A floating frame's rectangle moved inside the work area, edge by edge.
void KeepInWorkArea(RECT* rect, const RECT& work);
