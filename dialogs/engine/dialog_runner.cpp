/*
 * Turns layout markup into dialog templates, caches them and runs the dialogs, up to five nested.
 * RunDialog takes a template from GetDialogTemplate, lends the locked block and a run record on
 * its stack to DialogBoxIndirectParamA, and releases the cache entry afterwards.
 * FormatterDialogProc registers that record in g_runs, places the window and its controls, and
 * asks the caller's procedure before its own default handling. The position a user gives a dialog
 * is written into the cached template, so it lasts as long as that block. Nested dialogs share the
 * cache, the nesting count and the modal depth.
 */
#include "dialogs/engine/dialog_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <strings.h>

#include "core/base/app_control_block.h"
#include "dialogs/engine/markup_formatter.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/system/syscolors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/user/windows/backend.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "ui/program_cursors.h"

namespace {

// Messages the dialog manager's controls answer (by their numbers).
namespace msg {
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLORSTATIC = 0x0138;
}  // namespace msg

// The record of WM_MEASUREITEM.
struct MeasureItemRecord {
    // The fields must keep the system's order and sizes, since the lParam of WM_MEASUREITEM is
    // cast to this record.
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
constexpr UINT kOwnerDrawListBox = 2, kOwnerDrawComboBox = 3;

constexpr int kMaxNested = 5;
constexpr DWORD kMarkupFileLimit = 65535;

// An entry is empty (block 0), in use, or an idle resource whose block the system may discard;
// text and file layouts have no idle state.
struct CacheEntry {
    HMODULE module = 0;
    WORD id = 0;       // of a numbered resource
    std::string name;  // of a named resource ("FGDEBUG")
    bool resource = false;  // else built from a file or text: freed once released
    HGLOBAL block = 0;
    DWORD placementOffset = 0;
    bool inUse = false;
    int clientWidth = 0, clientHeight = 0;
};
// In use first, in the order taken; then the others, most recent first.
CacheEntry g_cache[kDialogCacheSize];

int g_alertResponse = 0;
int g_modalDepth = 0;
// Called when the depth goes from 0 to 1 and from 1 to 0, not for dialogs nested in between.
void (*g_modalHook)(bool modal) = nullptr;
int g_open = 0;  // dialogs open now (nested)
int g_screenWidth = 1024, g_screenHeight = 768;

// The map does not own the records. RunDialog's lives in its stack frame, and Forget removes the
// entry at WM_DESTROY, before that frame ends.
std::map<HWND, DialogRunRecord*> g_runs;

// A number made by MAKEINTRESOURCE sits in the low 16 bits of the pointer, so this must be tested
// before a layout name is read as text.
bool IsNumericId(LPCSTR dialog) { return reinterpret_cast<ULONG_PTR>(dialog) < 0x10000; }
WORD NumericId(LPCSTR dialog) { return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(dialog)); }
// A layout of the module's resources (by number or by name), not text or a file.
bool IsResource(LPCSTR dialog) { return IsNumericId(dialog) || (dialog[0] != '\\' && dialog[0] != '@'); }
// Text and file layouts never match, so they are built afresh each time.
bool SameLayout(const CacheEntry& e, HMODULE module, LPCSTR dialog) {
    if (!e.resource || e.module != module) return false;
    if (IsNumericId(dialog)) return e.name.empty() && e.id == NumericId(dialog);
    return e.id == 0 && strcasecmp(e.name.c_str(), dialog) == 0;
}

// Moves entry i to just behind the entries in use.
int MoveForward(int i) {
    // Ends as the first entry not in use, or i itself. With entry 0 in use and i = 3, target is 1:
    // entries 1 and 2 move to 2 and 3, and the old entry 3 lands at 1. Entries before target keep
    // the index that their runs hold.
    int target = 0;
    while (target < kDialogCacheSize && g_cache[target].inUse && target != i) ++target;
    if (target >= i) return i;
    const CacheEntry e = g_cache[i];
    for (int k = i; k > target; --k) g_cache[k] = g_cache[k - 1];
    g_cache[target] = e;
    return target;
}

std::string LoadMarkup(HMODULE module, LPCSTR dialog, WORD* error) {
    *error = 0;
    if (!IsNumericId(dialog) && dialog[0] == '\\') return dialog;
    if (!IsNumericId(dialog) && dialog[0] == '@') {
        HANDLE file = CreateFileA(dialog + 1, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
        if (file == INVALID_HANDLE_VALUE) {
            *error = 2;
            return {};
        }
        std::string text(kMarkupFileLimit, '\0');
        DWORD read = 0;
        if (!ReadFile(file, text.data(), kMarkupFileLimit, &read, nullptr)) read = 0;
        CloseHandle(file);
        text.resize(read);
        return text;
    }
    // The edition library's layout first, then the module's.
    for (HMODULE m : {rsvd_appcb.EditionLibrary, module}) {
        // A null edition library is passed over, but a null module from the caller is searched,
        // since Win32 takes it as the program file itself.
        if (!m && m != module) continue;
        HRSRC found = FindResourceA(m, dialog, MAKEINTRESOURCEA(kMarkupResourceType));
        if (!found) continue;
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(m, found)));
        if (!bytes) continue;
        const DWORD size = SizeofResource(m, found);
        return std::string(bytes, MarkupLength(bytes, size));
    }
    *error = 2;
    return {};
}

// The name of a layout for its message.
std::string LayoutName(LPCSTR dialog) {
    if (IsNumericId(dialog)) return std::to_string(NumericId(dialog));
    if (dialog[0] == '\\') return "(text)";
    return dialog;
}

HGLOBAL Build(const std::string& markup, LPCSTR dialog, DWORD* placement, int* width, int* height) {
    BuiltDialog built;
    const WORD e = BuildDialogTemplate(markup.data(), markup.size(), &built);
    if (e) {
        if (e == kErrMarkup) AlertBoxByStringId(25000 + e, LayoutName(dialog).c_str());
        else AlertBoxByStringId(25000 + e);
        return 0;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, built.size);
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, built.bytes, built.size);
        GlobalUnlock(block);
    } else if (block) {
        GlobalFree(block);
        block = 0;
    }
    *placement = built.placementOffset;
    *width = built.clientWidth;
    *height = built.clientHeight;
    FreeBuiltDialog(&built);
    // The same string that a layout that cannot be found gives: 25000 + error 2.
    if (!block) AlertBoxByStringId(25002);
    return block;
}

void MakeDiscardable(HGLOBAL block, bool discardable) {
    // GMEM_MODIFY changes the flags alone: the size of 0 is ignored and the contents stay.
    if (block) GlobalReAlloc(block, 0, GMEM_MODIFY | GMEM_MOVEABLE | (discardable ? GMEM_DISCARDABLE : 0));
}

int FormatterFontOfRun(DialogRunRecord* run, int font, HFONT* out) {
    // Made on first use and kept in the run record, so controls share one handle until Forget
    // deletes it; any number but 1 selects the second font.
    HFONT& slot = font == 1 ? run->font1 : run->font2;
    if (!slot) slot = CreateFormatterFont(font);
    *out = slot;
    return slot != 0;
}

// Dialog units of the formatter to pixels and back (a position far off the
// screen, as a layout larger than any screen gives, stays within range).
int Scaled(int value, int num, int den) {
    // A zero metric leaves the value unscaled and avoids a division by zero. The product is taken
    // in 64 bits, as that of two ints could overflow.
    if (!num || !den) return value;
    const long long v = static_cast<long long>(value) * num / den;
    return static_cast<int>(std::clamp<long long>(v, -0x7FFFFFFF, 0x7FFFFFFF));
}
short ToShort(int value) { return static_cast<short>(std::clamp(value, -32768, 32767)); }
// 128 units across and 32 down match the metrics' width and height in pixels. Division drops the
// fraction, so a round trip can lose a unit: with a width of 200, 10 units give 15 pixels, and 15
// pixels give 9 units.
int UnitsToPixelsX(int units) { return Scaled(units, CurrentFormatterMetrics().unitsWidth, 128); }
int UnitsToPixelsY(int units) { return Scaled(units, CurrentFormatterMetrics().unitsHeight, 32); }
short PixelsToUnitsX(int pixels) { return ToShort(Scaled(pixels, 128, CurrentFormatterMetrics().unitsWidth)); }
short PixelsToUnitsY(int pixels) { return ToShort(Scaled(pixels, 32, CurrentFormatterMetrics().unitsHeight)); }

// The x and y of the template in the cached block of a run.
void TemplateOrigin(DialogRunRecord* run, short* x, short* y, bool write) {
    // A DLGTEMPLATE holds style, extended style and control count in its first 10 bytes, then x
    // and y as 16-bit values at 10 and 12.
    BYTE* bytes = run && run->templateBlock ? static_cast<BYTE*>(GlobalLock(run->templateBlock)) : nullptr;
    if (!bytes) return;
    if (write) {
        std::memcpy(bytes + 10, x, 2);
        std::memcpy(bytes + 12, y, 2);
    } else {
        std::memcpy(x, bytes + 10, 2);
        std::memcpy(y, bytes + 12, 2);
    }
    GlobalUnlock(run->templateBlock);
}

// The formatter takes its layout values from the program's module.
HMODULE ProgramModule(HMODULE module) { return rsvd_appcb.ResourceModule ? rsvd_appcb.ResourceModule : module; }

}  // namespace

bool HasQueuedDialogInput() {
    MSG m;
    // What is left to paint is no input (the dialog's controls paint as it opens).
    return PeekMessageA(&m, 0, 0, WM_PAINT - 1, PM_NOREMOVE) != 0 ||
           PeekMessageA(&m, 0, WM_PAINT + 1, 0xFFFFFFFFu, PM_NOREMOVE) != 0;
}

// A non-zero value makes RunDialog return it at once, with no dialog shown.
void SetAlertResponse(int value) { g_alertResponse = value; }
int GetAlertResponse() { return g_alertResponse; }
bool IsModalDialogRunning() { return g_modalDepth > 0; }
void EnterModalState() {
    if (g_modalDepth++ == 0 && g_modalHook) g_modalHook(true);
}
void LeaveModalState() {
    // A surplus call at depth 0 is ignored, so the count does not go negative.
    if (g_modalDepth > 0 && --g_modalDepth == 0 && g_modalHook) g_modalHook(false);
}
void SetModalStateHook(void (*hook)(bool modal)) { g_modalHook = hook; }
void SetDialogScreenSize(int width, int height) {
    g_screenWidth = width;
    g_screenHeight = height;
}

// On 0 the entry is marked in use and the caller must pass its cacheIndex to
// ReleaseDialogTemplate. On -1 out keeps a null block and the index -1, which the release ignores.
int GetDialogTemplate(HMODULE module, LPCSTR dialog, DialogTemplateInfo* out) {
    *out = DialogTemplateInfo{0, 0, -1, 0, 0};
    RemoveSplashForDialogs();
    InitDialogFormatter(ProgramModule(module));
    const bool resource = IsResource(dialog);
    if (resource) {
        for (int i = 0; i < kDialogCacheSize; ++i) {
            CacheEntry& e = g_cache[i];
            // An entry in use is passed over, so a layout opened inside itself gets a block of its
            // own.
            if (e.inUse || !e.block || !SameLayout(e, module, dialog)) continue;
            if (GlobalFlags(e.block) & GMEM_DISCARDED) {
                // Dropped by the system: built again below.
                GlobalFree(e.block);
                e = CacheEntry{};
                break;
            }
            // Done before the handle is given out, or the system could drop the block while the
            // dialog uses it.
            MakeDiscardable(e.block, false);
            const int at = MoveForward(i);
            CacheEntry& hit = g_cache[at];
            hit.inUse = true;
            *out = {hit.block, hit.placementOffset, at, hit.clientWidth, hit.clientHeight};
            return 0;
        }
    }
    // Idle entries are kept most recent first, so the last free slot is empty or holds the layout
    // unused for longest.
    int slot = -1;
    for (int i = kDialogCacheSize - 1; i >= 0; --i)
        if (!g_cache[i].inUse) {
            slot = i;
            break;
        }
    if (slot < 0) return -1;
    WORD error = 0;
    const std::string markup = LoadMarkup(module, dialog, &error);
    if (error) {
        AlertBoxByStringId(25000 + error);
        return -1;
    }
    CacheEntry fresh;
    fresh.block = Build(markup, dialog, &fresh.placementOffset, &fresh.clientWidth, &fresh.clientHeight);
    if (!fresh.block) return -1;
    // The old entry is given up only after the new build succeeded; a failed build leaves it
    // cached.
    if (g_cache[slot].block) GlobalFree(g_cache[slot].block);
    fresh.inUse = true;
    // Without these marks a text or file layout is freed on release instead of kept.
    if (resource) {
        fresh.resource = true;
        fresh.module = module;
        if (IsNumericId(dialog)) fresh.id = NumericId(dialog);
        else fresh.name = dialog;
    }
    g_cache[slot] = fresh;
    if (resource) slot = MoveForward(slot);
    const CacheEntry& e = g_cache[slot];
    *out = {e.block, e.placementOffset, slot, e.clientWidth, e.clientHeight};
    return 0;
}

void ReleaseDialogTemplate(int cacheIndex) {
    if (cacheIndex < 0 || cacheIndex >= kDialogCacheSize) return;
    CacheEntry& e = g_cache[cacheIndex];
    e.inUse = false;
    if (e.resource) {
        // The block keeps the position RememberPosition wrote into it, so the dialog reopens there
        // unless the system has discarded the block.
        MakeDiscardable(e.block, true);
    } else {
        if (e.block) GlobalFree(e.block);
        e = CacheEntry{};
    }
}

HGLOBAL DialogTemplateBlock(int cacheIndex) {
    return cacheIndex >= 0 && cacheIndex < kDialogCacheSize ? g_cache[cacheIndex].block : 0;
}

void ClearDialogTemplateCache() {
    // Entries in use are freed too, so no dialog may be open when this is called.
    for (CacheEntry& e : g_cache) {
        if (e.block) GlobalFree(e.block);
        e = CacheEntry{};
    }
}

DialogRunRecord* GetDialogRunRecord(HWND dialog) {
    auto it = g_runs.find(dialog);
    return it == g_runs.end() ? nullptr : it->second;
}

LPARAM GetDialogData(HWND dialog) {
    DialogRunRecord* run = GetDialogRunRecord(dialog);
    return run ? run->callerData : 0;
}

void PositionFormatterDialog(HWND dialog) {
    DialogRunRecord* run = GetDialogRunRecord(dialog);
    if (!run) return;
    HWND window = run->childTemplate ? GetParent(dialog) : dialog;
    int width = run->clientWidth, height = run->clientHeight;
    if (run->childTemplate) {
        // The host common dialog has its size: its frame is what it has
        // beyond its client area.
        RECT outer{}, inner{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &inner);
        // An outer width of 400 over a client width of 392 adds a frame of 8 to the layout's
        // width.
        width += (outer.right - outer.left) - (inner.right - inner.left);
        height += (outer.bottom - outer.top) - (inner.bottom - inner.top);
    } else {
        // The dialog is made 0 x 0, which leaves no client area to tell its
        // frame by: the frame its styles give it.
        RECT frame{0, 0, run->clientWidth, run->clientHeight};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
    }
    short tx = 0, ty = 0;
    TemplateOrigin(run, &tx, &ty, false);
    HWND owner = GetParent(window);
    RECT area{0, 0, g_screenWidth, g_screenHeight};
    if (owner) GetWindowRect(owner, &area);
    int x, y;
    // An origin of 0, 0 means no position has been remembered, so the dialog is centred: for an
    // owner from 100 to 900 and a width of 300, x = 100 + (800 - 300) / 2 = 350.
    if (tx == 0 && ty == 0) {
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    } else {
        // Where the user left it: the owner's client origin and the units.
        x = area.left + UnitsToPixelsX(tx);
        y = area.top + UnitsToPixelsY(ty);
    }
    if (x < 0) x = 0;
    if (x + width > g_screenWidth) x = g_screenWidth - width;
    if (y + height > g_screenHeight) y = g_screenHeight - height;
    // Tested last so that a dialog taller than the screen keeps its top edge: 900 high on 768
    // gives y = -132, then 0.
    if (y < 0) y = 0;
    MoveWindow(window, x, y, width, height, FALSE);
    if (run->childTemplate) {
        RECT client{};
        GetClientRect(window, &client);
        MoveWindow(dialog, 0, 0, client.right, client.bottom, FALSE);
    }
    // MoveWindow sends WM_MOVE, on which RememberPosition stores the new place. Writing the old
    // origin back keeps a centred dialog at 0, 0, so it is centred again next time and only later
    // moves are remembered.
    TemplateOrigin(run, &tx, &ty, true);
}

void PlaceDialogControls(HWND dialog) {
    DialogRunRecord* run = GetDialogRunRecord(dialog);
    const BYTE* bytes = run && run->templateBlock ? static_cast<const BYTE*>(GlobalLock(run->templateBlock)) : nullptr;
    if (!bytes) return;
    const SIZE_T size = GlobalSize(run->templateBlock);
    // The controls made from the template, in its order: each placement
    // but a parent's belongs to the next of them (ids may repeat: the About
    // box's icon and its OK button are both 1).
    std::vector<HWND> made;
    // Children come in z-order, which for controls just made from the template is the template's
    // order.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) made.push_back(c);
    size_t next = 0;
    // Ends at a blank placement or at the block's size, which can exceed what was asked for.
    for (SIZE_T at = run->placementOffset; at + sizeof(ControlPlacement) <= size; at += sizeof(ControlPlacement)) {
        ControlPlacement p;
        std::memcpy(&p, bytes + at, sizeof p);
        if (!p.id && !p.x && !p.y && !p.width && !p.height && !p.font) break;
        const int id = static_cast<int>(p.id & kIdMask);
        HWND control = 0;
        if (!(p.id & kIdOfParent)) {
            // The next control of the placement's id (a control the dialog
            // made of its own is passed over).
            const int want = id ? id : 0xFFFF;
            // An id of 0 is matched with 0xFFFF, the low word of a control id of -1.
            size_t k = next;
            while (k < made.size() && (GetDlgCtrlID(made[k]) & 0xFFFF) != want) ++k;
            // The start for the next search stays where it was, so one missing control does not
            // upset the placements after it.
            if (k == made.size()) continue;
            control = made[k];
            next = k + 1;
        }
        // Tested after the search so that an unplaced control still uses up its turn; otherwise a
        // later placement with the same id would take it.
        if (p.id & kIdNotPlaced) continue;
        if (p.id & kIdOfParent) {
            HWND parent = GetParent(dialog);
            if (id == 0x440) {
                for (HWND c = GetWindow(parent, GW_CHILD); c && !control; c = GetWindow(c, GW_HWNDNEXT)) {
                    char name[32];
                    if (GetClassNameA(c, name, sizeof name) && strcasecmp(name, "ToolbarWindow32") == 0) control = c;
                }
            } else {
                control = GetDlgItem(parent, id);
            }
        }
        if (!control) continue;
        MoveWindow(control, p.x, p.y, p.width, p.height, FALSE);
        if (p.font == 1 || p.font == 2) {
            HFONT font = 0;
            if (FormatterFontOfRun(run, static_cast<int>(p.font), &font))
                SendMessageA(control, msg::WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        }
    }
    GlobalUnlock(run->templateBlock);
}

void RegisterChildFormatterDialog(HWND dialog, DialogRunRecord* run) {
    if (run) g_runs[dialog] = run;
}

void InitFormatterDialog(HWND dialog, DialogRunRecord* run) {
    if (!run) return;
    // Registered first, because the next two calls find the record through the window.
    g_runs[dialog] = run;
    PositionFormatterDialog(dialog);
    PlaceDialogControls(dialog);
    SetProgramCursor(kCursorArrow);
}

namespace {

// Remembers where the user moved the dialog: its origin in the owner's
// client area, in the formatter's dialog units, in the cached template.
void RememberPosition(HWND dialog) {
    DialogRunRecord* run = GetDialogRunRecord(dialog);
    // A hosted child sits at the parent's client origin, so its own moves tell nothing about where
    // the user put the dialog.
    if (!run || run->childTemplate) return;
    RECT r{}, area{0, 0, 0, 0};
    GetWindowRect(dialog, &r);
    if (HWND owner = GetParent(dialog)) GetWindowRect(owner, &area);
    short x = PixelsToUnitsX(r.left - area.left), y = PixelsToUnitsY(r.top - area.top);
    TemplateOrigin(run, &x, &y, true);
}

void Forget(HWND dialog) {
    auto it = g_runs.find(dialog);
    if (it == g_runs.end()) return;
    DialogRunRecord* run = it->second;
    if (run->font1) DeleteObject(run->font1);
    if (run->font2) DeleteObject(run->font2);
    run->font1 = run->font2 = 0;
    g_runs.erase(it);
}

// The rule between stacked buttons: a line in the button-shadow colour
// across the top of control 997.
void DrawStackDivider(HWND dialog) {
    HWND divider = GetDlgItem(dialog, kDividerId);
    if (!divider) return;
    RECT r{}, d{};
    GetWindowRect(divider, &r);
    GetWindowRect(dialog, &d);
    HDC dc = GetDC(dialog);
    if (!dc) return;
    // FillRect leaves out the bottom row, so top + 1 draws a line one pixel high.
    RECT line{r.left - d.left, r.top - d.top, r.right - d.left, r.top - d.top + 1};
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FillRect(dc, &line, shadow);
    DeleteObject(shadow);
    ReleaseDC(dialog, dc);
}

void MeasureItem(MeasureItemRecord* item) {
    // For h = 13, list box items get 14; combo boxes with ids 256 to 511 get 15 for the edit part
    // (item -1) and (40 / 2 - 4) | 1 = 17 for list items; other combo boxes get 14 and 13. The | 1
    // keeps the heights in that id range odd.
    const int h = CurrentFormatterMetrics().lineHeight;
    if (item->CtlType == kOwnerDrawListBox) {
        item->itemHeight = static_cast<UINT>(h + 1);
    } else if (item->CtlType == kOwnerDrawComboBox) {
        const bool edit = item->itemID == static_cast<UINT>(-1);
        if (item->CtlID >= 256 && item->CtlID <= 511)
            item->itemHeight = static_cast<UINT>(edit ? (h + 2) | 1 : ((h * 3 + 1) / 2 - 4) | 1);
        else
            item->itemHeight = static_cast<UINT>(edit ? h + 1 : h);
    }
}

}  // namespace

INT_PTR FormatterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<DialogRunRecord*>(lParam);
        // Runs before the caller's WM_INITDIALOG, which so finds the window placed and its data
        // available through GetDialogData.
        InitFormatterDialog(dialog, run);
        INT_PTR result = TRUE;
        if (run && run->callerProc) result = run->callerProc(dialog, message, wParam, run->callerData);
        // Nobody can answer a dialog without a display: unless input is
        // queued for it, it is cancelled now.
        INT_PTR ended = 0;
        // The caller may have ended or destroyed the dialog while initialising, and then it is
        // left alone.
        if (CurrentBackend() == Backend::Headless && IsWindow(dialog) && !IsDialogEnded(dialog, &ended) &&
            !HasQueuedDialogInput()) {
            char title[128] = {};
            GetWindowTextA(dialog, title, sizeof title);
            std::fprintf(stderr, "PLEXA: dialog \"%s\" cancelled: no display to show it on\n", title);
            EndDialog(dialog, 0);
        }
        return result;
    }
    DialogRunRecord* run = GetDialogRunRecord(dialog);
    if (message == WM_MOVE) RememberPosition(dialog);
    if (message == WM_PAINT) DrawStackDivider(dialog);
    if (message == WM_DESTROY) {
        // The caller is asked while the record and its fonts still exist; Forget then deletes the
        // fonts and drops the entry.
        INT_PTR r = run && run->callerProc ? run->callerProc(dialog, message, wParam, lParam) : 0;
        Forget(dialog);
        return r;
    }
    if (run && run->callerProc) {
        // A non-zero answer skips the defaults below; WelcomeDialogProc keeps its dialog open on
        // IDOK this way.
        if (INT_PTR r = run->callerProc(dialog, message, wParam, lParam)) return r;
    }
    switch (message) {
    case WM_ACTIVATE:
        if (App().frameWindow) {
            SetStatusMode(0, 3);
            SetStatusMode(4072, 3);
        }
        return 0;
    case msg::WM_MEASUREITEM:
        if (lParam) MeasureItem(reinterpret_cast<MeasureItemRecord*>(lParam));
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) EndDialog(dialog, 1);
        else if (id == IDCANCEL) EndDialog(dialog, 0);
        else if (id != kHelpButtonId)  // Help: taken here, the windows' help mode answers it
            return 0;
        return 1;
    }
    default: return 0;
    }
}

DialogAnswer AnswerOfDialog(INT_PTR result) {
    // Any value besides -1, 0 and IDCANCEL counts as OK, so a dialog may end with codes of its
    // own.
    if (result == -1) return DialogAnswer::Failed;
    return result == 0 || result == IDCANCEL ? DialogAnswer::Cancel : DialogAnswer::Ok;
}

INT_PTR RunDialog(HMODULE module, LPCSTR dialog, HWND owner, DLGPROC proc, LPARAM data) {
    if (g_alertResponse) return g_alertResponse;
    if (!dialog) return -1;
    InitDialogFormatter(ProgramModule(module));
    DialogRunRecord run{};
    EnterModalState();
    INT_PTR result = -1;
    DialogTemplateInfo t;
    if (g_open >= kMaxNested) {
        // A sixth dialog inside five: refused without a message.
    } else if (GetDialogTemplate(module, dialog, &t) == 0) {
        run.templateBlock = t.block;
        run.placementOffset = t.placementOffset;
        run.clientWidth = t.clientWidth;
        run.clientHeight = t.clientHeight;
        run.callerProc = proc;
        run.callerData = data;
        run.dialogId = IsNumericId(dialog) ? NumericId(dialog) : 0;
        run.cacheIndex = t.cacheIndex;
        // Locked for the whole run; the locks taken in TemplateOrigin and PlaceDialogControls nest
        // inside this one.
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(t.block));
        ++g_open;
        if (bytes)
            result = DialogBoxIndirectParamA(module, bytes, t.placementOffset, owner, FormatterDialogProc,
                                             reinterpret_cast<LPARAM>(&run));
        --g_open;
        // Unlocked before the release, which frees the block or makes it discardable.
        GlobalUnlock(t.block);
        ReleaseDialogTemplate(t.cacheIndex);
    }
    LeaveModalState();
    if (App().frameWindow) SetStatusMode(0, 3);
    SetProgramCursor(kCursorWait);
    return result;
}
