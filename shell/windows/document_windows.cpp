/*
 * Composes the titles of view windows and creates, places, shows and describes those windows. What
 * it knows of documents comes through two registered service tables, whose members are tested
 * before use so that a missing one skips its step. OpenViewWindow is the main path:
 * CreateViewWindow makes the view and titles it, then the view is floated or shown and focused,
 * takes its drop target, and the opened event fires. A title joins the view's parts with a number
 * chosen against its sibling windows, and that number is stored back through the table.
 */
#include "shell/windows/document_windows.h"

#include <algorithm>
#include <cstdio>

#include "core/base/service_tables.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/tracking/floating_stencils.h"
#include "shell/windows/mdi_child_window.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"

namespace {

// Only the pointers are kept, so a registered table must outlive its use; null switches its
// services off.
const ViewWindowServices* g_views = nullptr;
const ViewDropServices* g_viewDrops = nullptr;

constexpr UINT kStrNumber = 5008;
constexpr UINT kStrSeparator = 5014;
constexpr UINT kStrEllipsis = 5015;
constexpr UINT kStrIn = 5017;
constexpr UINT kStrOpenBracket = 5018;
constexpr UINT kStrCloseBracket = 5019;
constexpr size_t kMaxContainer = 32;
constexpr size_t kMaxObject = 32;

std::string Text(UINT id) {
    char buffer[64] = {};
    LoadShellString(id, buffer, sizeof buffer);
    return buffer;
}

// `longest` is the limit tested and `keep` is what stays before the ellipsis: with 33 and 30, a
// name of 33 characters stays whole and one of 34 becomes its first 30 plus the ellipsis.
std::string Cut(const std::string& s, size_t longest, size_t keep) {
    return s.size() > longest ? s.substr(0, keep) + Text(kStrEllipsis) : s;
}

// Placing and showing an MDI child frame, in one place until the layer has
// window placements.
void HideFrame(HWND frame) { ShowWindow(frame, SW_HIDE); }
void PlaceFrame(HWND frame, const RECT& r) { MoveWindow(frame, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

}  // namespace

void RegisterViewWindowServices(const ViewWindowServices* services) { g_views = services; }
PLEXA_SERVICE_TABLE(ViewWindowServices, g_views);
void RegisterViewDropServices(const ViewDropServices* services) { g_viewDrops = services; }
PLEXA_SERVICE_TABLE(ViewDropServices, g_viewDrops);

std::string ShortenTitleBase(const std::string& name) { return Cut(name, 33, 30); }

std::string ComposeWindowTitle(const WindowTitleParts& parts) {
    const std::string sep = Text(kStrSeparator);
    const std::string object = parts.object.substr(0, kMaxObject);
    std::string tail;
    if (parts.embedded && !parts.container.empty())
        tail += Text(kStrIn) + Cut(parts.container, kMaxContainer, 29);
    if (parts.number != 0) {
        char number[24];
        // Numbers count from 0 but are shown from 1, so number 1 shows as 2 and number 0 is not
        // shown. The loaded string is the format itself and must hold exactly one int conversion.
        std::snprintf(number, sizeof number, Text(kStrNumber).c_str(), parts.number + 1);
        tail += number;
    }
    std::string title = parts.brackets ? Text(kStrOpenBracket) : std::string();
    std::string full = parts.base;
    if (!parts.type.empty()) full += sep + parts.type;
    if (!object.empty()) full += sep + object;
    if (!parts.sheet.empty()) full += sep + parts.sheet;
    full += tail;
    // Too long: the base and the most specific part stay, while the container and the window
    // number go. With one-character separators, a base of 33, an object of 32 and a sheet of 20
    // make 87, over 74, so the object gives way to the ellipsis.
    if (title.size() + full.size() > kMaxTitleLength) {
        const std::string& specific = !parts.sheet.empty() ? parts.sheet : !object.empty() ? object : parts.type;
        full = parts.base + sep + Text(kStrEllipsis) + sep + specific;
    }
    title += full;
    if (parts.brackets) title += Text(kStrCloseBracket);
    // The base and the sheet are not cut above, so even the short form can be too long. An empty
    // title turns into the ellipsis alone.
    if (title.empty() || title.size() > kMaxTitleLength) title = title.substr(0, 72) + Text(kStrEllipsis);
    return title;
}

int NumberWindowOfDocument(const std::vector<int>& numbersInUse) {
    bool used[9] = {};
    int highest = -1;
    for (int n : numbersInUse) {
        if (n >= 0 && n < 9) used[n] = true;
        highest = std::max(highest, n);
    }
    for (int n = 0; n < 9; ++n)
        if (!used[n]) return n;
    // Reached only when 0 to 8 are all taken, so `highest` is at least 8: 0 to 8 and 12 in use
    // give 13. For 0, 1 and 3 the loop has already returned 2.
    return highest + 1;
}

int OpenShowMode(WORD viewType, bool inMdiClient, bool maximiseHint, int asked) {
    int mode = asked;
    if (inMdiClient && maximiseHint && (asked == 0 || asked == kShowNormal)) mode = kShowMaximised;
    // Must follow the hint: a stencil opened with mode 0 while the active view is maximised is
    // first raised to maximised, then brought back to normal here.
    if (mode == kShowMaximised && viewType != kViewTypeDrawing) mode = kShowNormal;
    return mode;
}

void UpdateWindowTitle(HWND view, bool) {
    if (!IsViewKind(GetWindowKind(view)) || !g_views || !g_views->GetTitleParts) return;
    WindowTitleParts parts;
    if (!g_views->GetTitleParts(view, &parts)) return;
    if (g_views->GetSiblingNumbers) {
        std::vector<int> numbers;
        g_views->GetSiblingNumbers(view, &numbers);
        // The view's own number is not in the list, so it can get its old number back or a smaller
        // one freed since.
        parts.number = NumberWindowOfDocument(numbers);
        if (g_views->SetWindowNumber) g_views->SetWindowNumber(view, parts.number);
    }
    if (!IsMdiDocumentWindow(view)) parts.brackets = false;
    const HWND frame = GetMdiFrameOfView(view);
    if (frame) SetWindowTextA(frame, ComposeWindowTitle(parts).c_str());
}

namespace {

constexpr WORD kPageSheet = 21;
constexpr WORD kMasterSheet = 30;
constexpr WORD kFirstShapeSheet = 70;
constexpr WORD kLastShapeSheet = 78;

bool ShownObjectOf(HWND view, ShownObject* out) {
    return g_views && g_views->GetShownObject && g_views->GetShownObject(view, out);
}

}  // namespace

void RefreshTitleOnRename(HWND view, WORD sheetType, WORD sheetId, WORD kind, WORD id) {
    ShownObject shown;
    if (!ShownObjectOf(view, &shown)) return;
    bool shows = false;
    // Pages and masters are matched by kind and id alone; a shape id counts only within its sheet,
    // so there the sheet must match too.
    if (kind == kMasterSheet || kind == kPageSheet) shows = shown.sheetType == kind && shown.sheetId == id;
    else if (kind >= kFirstShapeSheet && kind <= kLastShapeSheet)
        shows = shown.sheetType == sheetType && shown.sheetId == sheetId && shown.shapeId == id;
    if (shows) UpdateWindowTitle(view, true);
}

ErrorCode GetViewWindowInfo(HWND window, ViewWindowInfo* out) {
    if (!out) return 0;
    *out = ViewWindowInfo{};
    ShownObject shown;
    if (!ShownObjectOf(window, &shown)) return 0;
    out->document = shown.document;
    switch (GetWindowKind(window)) {
    case 4: out->viewType = kViewTypeStencil; break;
    case 5: out->viewType = kViewTypeFormgrid; break;
    case 6: out->viewType = kViewTypeIconEditor; break;
    case 7: out->viewType = kViewTypeDrawing; break;
    }
    out->sheetType = shown.sheetType;
    out->sheetId = shown.sheetId;
    out->shapeId = shown.shapeId;
    const HWND frame = GetMdiFrameOfView(window);
    if (frame) {
        GetWindowRect(frame, &out->rect);
        // GetWindowRect gives screen coordinates; the RECT is converted as two points into those
        // of the frame's parent.
        if (HWND client = GetParent(frame)) MapWindowPoints(0, client, reinterpret_cast<POINT*>(&out->rect), 2);
    }
    out->showState = frame && IsZoomed(frame) ? kShowMaximised : frame && IsIconic(frame) ? kShowMinimised : kShowNormal;
    return 0;
}

ErrorCode CreateViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                           WORD sheetId, WORD subId, HWND* out) {
    *out = 0;
    // With no view creator, or no frame to show views in (a run that only
    // prints or converts), the document opens without a window.
    if (!g_views || !g_views->CreateViewWindow || !App().frameWindow) return 0;
    ErrorCode err = g_views->CreateViewWindow(document, viewType, placedElsewhere, sheetType, sheetId, subId, out);
    if (!err && *out) UpdateWindowTitle(*out, false);
    return err;
}

void ShowDocWindow(HWND view, bool haveRect, const RECT* rect, int showMode) {
    const HWND frame = GetMdiFrameOfView(view);
    if (!frame) return;
    // Hidden first so that moving the frame is not seen; for kShowHidden it stays that way.
    HideFrame(frame);
    if (showMode != kShowHidden) SetDockedShown(view, true);
    if (haveRect && rect && rect->right > rect->left && rect->bottom > rect->top && showMode != kShowMaximised)
        PlaceFrame(frame, *rect);
    int command = SW_SHOW;
    switch (showMode) {
        case kShowHidden:
        case kShowMinimised: command = SW_SHOWMINIMIZED; break;
        case kShowNormal: command = SW_SHOWNORMAL; break;
        case kShowMaximised: command = SW_SHOWMAXIMIZED; break;
        default: break;
    }
    if (showMode != kShowHidden) ShowWindow(frame, command);
}

ErrorCode OpenViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType, WORD sheetId,
                         WORD subId, const RECT* rect, int showMode, HWND* out) {
    *out = 0;
    const HWND active = ActiveView();
    const HWND activeFrame = active ? GetMdiFrameOfView(active) : 0;
    // Read before the new view is created, because creating it may change which view is active.
    const bool hint = !active || (activeFrame && IsZoomed(activeFrame));
    HWND view = 0;
    if (ErrorCode err = CreateViewWindow(document, viewType, placedElsewhere, sheetType, sheetId, subId, &view))
        return err;
    if (!view) return 0;
    const bool floatingStencil = viewType == kViewTypeStencil && placedElsewhere;
    if (floatingStencil) {
        if (ErrorCode err = FloatStencilView(view)) {
            // The caller gets no window on failure, so the view just created must be destroyed
            // here.
            DestroyProgramWindow(view, false);
            return err;
        }
    } else {
        ShowDocWindow(view, rect != nullptr, rect, OpenShowMode(viewType, IsMdiDocumentWindow(view), hint, showMode));
        SetFocus(view);
        if (IsMdiDocumentWindow(view)) ActivateViewWindow(view);
    }
    // Shown, it takes drags; a view without a drop target still opens.
    if (g_viewDrops && g_viewDrops->RegisterDropTarget && g_viewDrops->RegisterDropTarget(view) != 0) ClearErrorTrace();
    // Fires before `*out` is written, so a handler must use the view passed with the event.
    FireProgramWindowEvent(view, kWindowEventOpened);
    *out = view;
    return 0;
}

bool IsShownDrawingView(HWND window) {
    if (GetWindowKind(window) != kWindowKindDrawingView) return false;
    const HWND frame = GetMdiFrameOfView(window);
    // A view without a frame counts as shown.
    return !(frame && IsIconic(frame));
}
