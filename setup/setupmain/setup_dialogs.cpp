/*
 * Runs the dialogs of a setup run and the wait box, and puts the user's answers into the state
 * shared through Run(), Group() and Folder(). A step function such as WelcomeDialogStep picks a
 * template and calls RunSetupDialog, which starts a modal dialog on TrackingProc; that forwards
 * the messages to the page's own procedure, and the code given to EndDialog comes back as the
 * step's result. Typed install folders are normalised, checked by ValidateFolder and stored by
 * AcceptInstallFolderText, which may also ask questions and keep the dialog open. The stack of
 * open dialogs and the table of their procedures share one index, so nested dialogs must open and
 * close in order. The wait box is modeless and stands outside that stack.
 */
#include "setup/setupmain/setup_dialogs.h"

#include <strings.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/network_drives.h"
#include "platform/kernel/resources.h"
#include "platform/user/system/metrics.h"
#include "platform/user/system/win_help.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window_pos.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/window.h"
#include "setup/setupmain/copy_step.h"
#include "setup/setupmain/file_groups.h"
#include "setup/setupmain/settings_writes.h"
#include "setup/setupmain/setup_state.h"
#include "setup/support/setup_paths.h"
#include "setup/toolkit/inf_reader.h"
#include "setup/toolkit/symbols.h"

namespace {

// One entry of the stack of open dialogs; templateId lets a caller tell which page is on top.
struct OpenDialog {
    HWND dialog;
    int templateId;
};
// Innermost dialog last. An entry's position is also its index in g_innerProc, so an entry may
// only go when its dialog is destroyed.
std::vector<OpenDialog> g_open;
// The page the directory dialog was opened from: 2 for the install type, 3 for the custom options.
// DirectoryProc picks its end codes by it.
int g_directoryOrigin = 2;
// Carries the template number from RunSetupDialog to TrackingProc, which reads it once, at
// WM_INITDIALOG. A nested dialog overwrites it, so it says nothing about an outer dialog later on.
int g_runningTemplate = 0;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The exit question; true when the user answered Yes.
bool ReallyExit(HWND dialog) {
    return SetupMessage(dialog, MB_YESNO | MB_ICONQUESTION, IDYES, "%r", {100u}) == IDYES;
}

// GetDlgItemTextA cuts the text to the buffer less its terminator, so at most kSetupPathMax
// characters come back.
std::string ItemText(HWND dialog, int id) {
    char buffer[kSetupPathMax + 1] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// The edit's text normalised and written back.
std::string NormaliseField(HWND dialog, int id) {
    const std::string text = NormaliseTypedPath(ItemText(dialog, id));
    SetDlgItemTextA(dialog, id, text.c_str());
    return text;
}

// Without an owner, or with one of no width, the screen's rectangle is used. With an owner from x
// 100 to 500 and a dialog 200 wide, the left edge is 100 + (400 - 200) / 2 = 200.
void CentreOver(HWND dialog, HWND owner) {
    RECT d{}, o{};
    GetWindowRect(dialog, &d);
    if (owner) GetWindowRect(owner, &o);
    if (!owner || o.right <= o.left) o = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int w = d.right - d.left, h = d.bottom - d.top;
    SetWindowPos(dialog, 0, o.left + (o.right - o.left - w) / 2, o.top + (o.bottom - o.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

// Opening a dialog: centred, the setup title, the Help button only with a
// help file.
void InitCommon(HWND dialog, int helpId) {
    CentreOver(dialog, GetWindow(dialog, GW_OWNER));
    SetWindowTextA(dialog, Run().title.c_str());
    if (HWND help = GetDlgItem(dialog, helpId)) {
        const bool have = !Run().helpFile.empty();
        ShowWindow(help, have ? SW_SHOW : SW_HIDE);
        EnableWindow(help, have);
    }
}

// The deepest existing host folder of a setup path, or empty.
std::string DeepestExisting(const std::string& path) {
    // A folder still to be created has no file system of its own to ask, so the walk goes up: with
    // only /a present, /a/b/c gives /a. The result is empty when no parent exists either.
    std::string host = SetupHostPath(TrimTrailingSeparators(path));
    while (!host.empty() && !PathExists(host.c_str())) host = PathFolder(host);
    return host;
}

// Counts the blocks open to ordinary users (f_bavail), not those reserved for root. An unusable
// path or a failing statvfs gives 0, which the dialogs show as 0 K.
int64_t AvailableBytes(const std::string& folder) {
    const std::string host = DeepestExisting(folder);
    struct statvfs s{};
    if (host.empty() || statvfs(host.c_str(), &s) != 0) return 0;
    return static_cast<int64_t>(s.f_bavail) * static_cast<int64_t>(s.f_frsize);
}

// Controls 48 (D), 49 (the bytes required, in kilobytes) and 50 (available).
void FillSizeFields(HWND dialog, int64_t required) {
    // The division drops the remainder, so 1535 bytes show as 1 K. The free space is asked anew at
    // each call, as the folder may have changed.
    const std::string& d = Folder(SetupFolder::Install);
    SetDlgItemTextA(dialog, 48, d.c_str());
    SetDlgItemTextA(dialog, 49, (std::to_string(required / 1024) + " K").c_str());
    SetDlgItemTextA(dialog, 50, (std::to_string(AvailableBytes(d) / 1024) + " K").c_str());
}

// Adds the stored cost of each group without looking at its selected flag. The sum is therefore
// only as current as the last ComputeGroupCost, which must run after a selection changes.
int64_t TotalCost() {
    int64_t total = 0;
    for (int g = 0; g < kFileGroups; ++g) total += Group(g).cost;
    return total;
}

// A group without a section in the INF is passed over and its stored cost stays as it was.
void ComputeAllCosts() {
    for (int g = 0; g < kFileGroups; ++g)
        if (InfHasSection(Group(g).section)) ComputeGroupCost(g);
}

// Group 6 (add-ons) carries group 12 with it, and for shapes group 8.
void FollowAddons() {
    // On removal the groups' flags are left as they are; nothing is derived from group 6.
    if (Run().kind == SK_UNINSTALL) return;
    Group(12).selected = Group(6).selected;
    if (Run().kind == SK_SHAPES) Group(8).selected = Group(6).selected;
}

// Shared end of a page with an install folder edit. A workstation run closes at once without
// reading the edit; otherwise a refused folder keeps the dialog open with the whole text selected,
// ready to be typed over. True means that EndDialog was called.
bool InDialogAccept(HWND dialog, int edit, int endCode) {
    const SetupRun& run = Run();
    if (run.kind == SK_WORKSTATION) {
        EndDialog(dialog, endCode);
        return true;
    }
    const std::string text = NormaliseField(dialog, edit);
    if (!AcceptInstallFolderText(dialog, text)) {
        SetFocus(GetDlgItem(dialog, edit));
        SendDlgItemMessageA(dialog, edit, EM_SETSEL, 0, -1);
        return false;
    }
    EndDialog(dialog, endCode);
    return true;
}

// Welcome (256, 260, 269, 116).
INT_PTR WelcomeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    const SetupRun& run = Run();
    if (message == WM_INITDIALOG) {
        InitCommon(dialog, run.kind == SK_WORKSTATION ? 1110 : 1103);
        // The workstation page gets no folder text, which matches InDialogAccept and
        // AcceptInstallFolderText, neither of which uses one for that kind.
        if (run.kind != SK_WORKSTATION) {
            SetDlgItemTextA(dialog, 101, Folder(SetupFolder::Install).c_str());
            SendDlgItemMessageA(dialog, 101, EM_SETSEL, 0, -1);
        }
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // The edit is tidied when the focus leaves it, so the user sees the text that will be used.
    // InDialogAccept does it again, as Enter can press the button while the focus is still in the
    // edit.
    if (id == 101 && code == EN_KILLFOCUS) NormaliseField(dialog, 101);
    if (code != BN_CLICKED) return TRUE;
    // Removal is left without the exit question; the other kinds close only after a Yes.
    if (id == 2 && (run.kind == SK_UNINSTALL || ReallyExit(dialog))) EndDialog(dialog, 2);
    if (id == 512) InDialogAccept(dialog, 101, 0);
    return TRUE;
}

// A picture button of the install type: picture n (control id - 3) is the
// 72 x 62 cell at row n of bitmap 112, column 0 up, 1 pressed, stretched into
// the button; a dotted rectangle 4 pixels inside when the selection changes
// (1 pixel right and down while pressed), a black frame 1 pixel inside while
// it has the focus.
void DrawPictureButton(const DRAWITEMSTRUCT& item) {
    constexpr int kCellW = 72, kCellH = 62;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const RECT& r = item.rcItem;
    // If the bitmap cannot be loaded, only the focus marks below are drawn. Controls 3, 4 and 5
    // take their picture from y = 0, 62 and 124.
    if (HBITMAP picture = LoadBitmapA(GetModuleHandleA("setupcui"), MAKEINTRESOURCEA(112))) {
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ old = SelectObject(memory, picture);
        StretchBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, pressed ? kCellW : 0,
                   static_cast<int>(item.CtlID - 3) * kCellH, kCellW, kCellH, SRCCOPY);
        // The picture must leave the memory DC before it is deleted, because GDI does not delete a
        // bitmap that is still selected into a DC.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
    }
    if (item.itemAction & ODA_SELECT) {
        RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
        if (pressed) OffsetRect(&focus, 1, 1);
        DrawFocusRect(item.hDC, &focus);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT frame{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FrameRect(item.hDC, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

// Install type (257, 271).
INT_PTR InstallTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    SetupRun& run = Run();
    // Handled ahead of the other messages because its data comes in lParam. Only the picture
    // buttons 3 to 5 are drawn here; another control gets FALSE.
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlID < 3 || item->CtlID > 5) return FALSE;
        DrawPictureButton(*item);
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        InitCommon(dialog, 1107);
        // The order counts: the note in 1003 is made right after SelectAllGroups, the one in 1002
        // only after SelectDefaultItems. Shapes and add-ons have no such default choice and leave
        // 1002 untouched.
        SelectAllGroups();
        SetDlgItemTextA(dialog, 1003, GroupSizeNote(run.kind == SK_SHAPES ? 603 : 604).c_str());
        if (run.kind != SK_SHAPES && run.kind != SK_ADDONS) {
            SelectDefaultItems();
            SetDlgItemTextA(dialog, 1002, GroupSizeNote(602).c_str());
        }
        if (IsMode("NETWORK")) ShowWindow(GetDlgItem(dialog, 8), SW_HIDE);
        SetDlgItemTextA(dialog, 48, Folder(SetupFolder::Install).c_str());
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const int id = LOWORD(wParam);
    const bool shapes = run.kind == SK_SHAPES;
    if (id == 2 && ReallyExit(dialog)) EndDialog(dialog, 2);
    // The run's kind changes only once the folder is confirmed, so a Cancel there leaves the page
    // as it was. A shapes run keeps its kind whichever button is used.
    if ((id == 3 || id == 4) && ConfirmInstallFolder(dialog)) {
        if (!shapes) run.kind = id == 3 ? SK_ALL : SK_DEFAULTS;
        EndDialog(dialog, id);
    }
    // No folder question here: the custom page asks it on its own OK button. All groups are
    // selected first so that its check boxes start out marked.
    if (id == 5) {
        if (!shapes) run.kind = SK_CUSTOM;
        SelectAllGroups();
        EndDialog(dialog, 5);
    }
    if (id == 8) {
        // Tells the directory dialog to end with the codes meant for this page. CustomProc sets 3
        // in the same way.
        if (!shapes) g_directoryOrigin = 2;
        EndDialog(dialog, 8);
    }
    return TRUE;
}

// The custom options' check boxes 16 to 24 and their groups.
constexpr int kCheckGroups[9] = {0, 1, 2, 3, 4, 5, 6, 8, 10};

// Shows the sum of the stored costs, so the changed group's cost must have been computed before
// this is called.
void RefreshCustomSizes(HWND dialog) { FillSizeFields(dialog, TotalCost()); }

// The check boxes write straight into the groups, so a choice made here remains when the page is
// left by another button. End codes: 0 for a confirmed OK, 6 for a confirmed exit, and the
// control's own id for the rest.
INT_PTR CustomProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    const SetupRun& run = Run();
    if (message == WM_INITDIALOG) {
        InitCommon(dialog, 1108);
        // Greys a check box and deselects its group together, so that a group the user cannot
        // reach does not stay selected.
        auto disable = [&](int control, int group) {
            EnableWindow(GetDlgItem(dialog, control), FALSE);
            Group(group).selected = 0;
        };
        if (!InfHasSection(Group(1).section)) disable(17, 1);
        if (!InfHasSection(Group(6).section)) {
            disable(22, 6);
            // Button 8 depends on group 6 as well and is greyed with it.
            EnableWindow(GetDlgItem(dialog, 8), FALSE);
        }
        const bool fixedSetup = IsMode("NETWORK") || (run.platformFlags & 0x200);
        if (IsMode("NETWORK")) ShowWindow(GetDlgItem(dialog, 7), SW_HIDE);
        for (int i = 0; i < 9; ++i) {
            const int g = kCheckGroups[i];
            if (InfHasSection(Group(g).section)) {
                CheckDlgButton(dialog, 16 + i, Group(g).selected ? 1 : 0);
            } else {
                disable(16 + i, g);
            }
        }
        // Comes after the loop, which may have cleared group 0, and before the costs are computed.
        // Here group 0 is forced on and its box greyed, so the user cannot take it out.
        if (fixedSetup) {
            EnableWindow(GetDlgItem(dialog, 16), FALSE);
            Group(0).selected = 1;
            CheckDlgButton(dialog, 16, 1);
        }
        ComputeAllCosts();
        RefreshCustomSizes(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const int id = LOWORD(wParam);
    if (id >= 16 && id <= 24) {
        // The control's offset from 16 is the index into kCheckGroups, not the group number: box
        // 23 is index 7 and stands for group 8.
        const int g = kCheckGroups[id - 16];
        Group(g).selected = IsDlgButtonChecked(dialog, id) ? 1 : 0;
        if (g == 6) FollowAddons();
        ComputeGroupCost(g);
        // Group 12 has no box of its own. FollowAddons has just changed its flag, so its cost is
        // computed again before the total is shown.
        if (g == 6) ComputeGroupCost(12);
        RefreshCustomSizes(dialog);
    } else if (id == 1) {
        if (ConfirmInstallFolder(dialog)) EndDialog(dialog, 0);
    } else if (id == 6) {
        if (ReallyExit(dialog)) EndDialog(dialog, 6);
    } else if (id == 7) {
        g_directoryOrigin = 3;
        EndDialog(dialog, 7);
    } else if (id == 2 || id == 3 || id == 4 || id == 5 || id == 8 || id == 9 || id == 10) {
        EndDialog(dialog, id);
    }
    return TRUE;
}

// Item lists (259): the working flag and list live until OK; the list is a
// symbol named by the dialog's handle.
std::string WorkingName(HWND dialog) { return std::to_string(dialog); }

// What one item list dialog has changed so far. The selected flag is a copy and reaches the group
// only on OK, so Cancel needs no undoing.
struct ItemListState {
    HWND dialog;
    int group;
    int selected;
};
std::vector<ItemListState> g_itemLists;

// The pointer goes into a vector and is good only until an entry is added or erased; ItemListProc
// looks it up anew for each message.
ItemListState* ItemListOf(HWND dialog) {
    for (ItemListState& s : g_itemLists)
        if (s.dialog == dialog) return &s;
    return nullptr;
}

// One entry for each line of the group's section, in its order and with empty keys kept, so that
// an index here is also the line's position. A missing section gives an empty list.
std::vector<std::string> SectionKeys(int group) {
    std::vector<std::string> keys;
    if (const InfSection* s = FindInfSection(CurrentInf(), Group(group).section))
        for (const InfLine& l : s->lines) keys.push_back(l.key);
    return keys;
}

// Empty entries mark unselected items and count nothing. A size field that does not start with a
// number counts as 0.
int64_t KeysSize(int group, const std::vector<std::string>& keys) {
    int64_t total = 0;
    for (const std::string& k : keys)
        if (!k.empty()) total += std::atoll(GetInfSectionKeyField(Group(group).section, k, INF_FIELD_SIZE).c_str());
    return total;
}

void ItemSelectionChanged(HWND dialog, ItemListState* state) {
    // The reference edits the symbol's own list, which WM_INITDIALOG creates and WM_DESTROY
    // removes; this may only run between the two.
    std::vector<std::string>& working = *SymbolList(WorkingName(dialog));
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, 10, LB_GETCOUNT, 0, 0));
    if (SendDlgItemMessageA(dialog, 10, LB_GETSELCOUNT, 0, 0) > 0) {
        state->selected = 1;
        // Starts from all keys and takes out the unselected ones, so keys with no entry in the
        // list box stay in unless they share a letter with an unselected entry.
        working = SectionKeys(state->group);
        // The copy is needed because the loop empties strings in the working list while the
        // letters of later entries must still be readable.
        const std::vector<std::string> all = working;
        for (int i = count; i-- > 0;) {
            if (SendDlgItemMessageA(dialog, 10, LB_GETSEL, i, 0) > 0) continue;
            const size_t at = static_cast<size_t>(SendDlgItemMessageA(dialog, 10, LB_GETITEMDATA, i, 0));
            if (at >= all.size() || all[at].empty()) continue;
            // An entry stands for every key of its item letter.
            for (std::string& k : working)
                if (!k.empty() && k[0] == all[at][0]) k.clear();
        }
    } else {
        // With nothing selected the group itself counts as unselected, and the keys without a list
        // entry go too.
        state->selected = 0;
        working.clear();
    }
    FillSizeFields(dialog, KeysSize(state->group, working));
}

INT_PTR ItemListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const int group = static_cast<int>(lParam);
        g_itemLists.push_back({dialog, group, Group(group).selected});
        InitCommon(dialog, 1105);
        SetWindowTextA(dialog, "Options");
        const std::vector<std::string> keys = SectionKeys(group);
        // A group not yet selected opens with all its entries marked; a selected one opens with
        // its stored list.
        std::vector<std::string> working = keys;
        if (Group(group).selected) working = ItemList(group);
        SetSymbolList(WorkingName(dialog), working);
        int first = -1;
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string& k = keys[i];
            // The first 8 characters of a key are a prefix and the rest is the text shown. Shorter
            // keys and those starting with an underscore get no entry.
            if (k.size() < 8 || k[0] == '_') continue;
            const int at = static_cast<int>(SendDlgItemMessageA(dialog, 10, LB_ADDSTRING, 0,
                                                                reinterpret_cast<LPARAM>(k.c_str() + 8)));
            // Skipped keys make the list box index differ from the section position, so each entry
            // carries its position as item data. ItemSelectionChanged reads it back.
            SendDlgItemMessageA(dialog, 10, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
            // The stored list may be shorter than the section; positions beyond its end count as
            // unselected.
            if (i < working.size() && !working[i].empty()) {
                SendDlgItemMessageA(dialog, 10, LB_SETSEL, TRUE, at);
                if (first < 0) first = at;
            }
        }
        if (first >= 0) SendDlgItemMessageA(dialog, 10, LB_SETTOPINDEX, first, 0);
        FillSizeFields(dialog, KeysSize(group, working));
        return TRUE;
    }
    ItemListState* state = ItemListOf(dialog);
    if (message == WM_DESTROY) {
        RemoveSymbol(WorkingName(dialog));
        for (size_t i = 0; i < g_itemLists.size(); ++i)
            if (g_itemLists[i].dialog == dialog) g_itemLists.erase(g_itemLists.begin() + static_cast<long>(i));
        return FALSE;
    }
    if (message != WM_COMMAND || !state) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == 10 && code == LBN_SELCHANGE) ItemSelectionChanged(dialog, state);
    if (code != BN_CLICKED) return TRUE;
    if (id == 17 || id == 18) {
        const int count = static_cast<int>(SendDlgItemMessageA(dialog, 10, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) SendDlgItemMessageA(dialog, 10, LB_SETSEL, id == 17, i);
        // LB_SETSEL sent by a program raises no LBN_SELCHANGE, so the working list and the sizes
        // are brought up to date by hand.
        ItemSelectionChanged(dialog, state);
    } else if (id == 1) {
        // Only here do the choices leave the dialog: the flag goes to the group and the list to
        // the symbol named after the group's section. FollowAddons must come after the flag is
        // written, as it copies it.
        Group(state->group).selected = state->selected;
        std::vector<std::string>* working = SymbolList(WorkingName(dialog));
        SetSymbolList(Group(state->group).section, working ? *working : std::vector<std::string>{});
        if (state->group == 6) FollowAddons();
        EndDialog(dialog, 1);
    } else if (id == 2) {
        EndDialog(dialog, 2);
    }
    return TRUE;
}

// Directory options (111): the fields and their folders.
struct DirectoryField {
    int label, edit;
    SetupFolder folder;
    bool editable;
};
// The install folder must stay first among the editable rows: DirectoryProc takes the first
// collected text for it and relies on the table's order when storing the others.
constexpr DirectoryField kDirectoryFields[] = {
    {33, 1001, SetupFolder::Install, true},   {35, 1003, SetupFolder::Templates, true},
    {34, 1002, SetupFolder::Drawings, true},  {36, 1004, SetupFolder::Addons, true},
    {37, 1005, SetupFolder::Stencils, true},  {0, 1013, SetupFolder::SystemFiles, false},
};
// The root that the other fields currently lie under. RebaseFields compares against it and then
// replaces it, so a second call with the same root changes nothing.
std::string g_oldRoot;

// Keeps a bare root whole: "/" and "C:\" stay as they are, while "C:\app\" becomes "C:\app".
std::string WithoutTrailingSeparators(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && IsSeparator(p.back()) && !(p.size() == 3 && p[1] == ':')) p.pop_back();
    return p;
}

// Moves the folders below the old root along with a new one: when C:\app becomes D:\new,
// C:\app\tpl becomes D:\new\tpl. A folder outside the old root stays. The system files field
// follows only in NETWORK mode and is turned to capitals.
void RebaseFields(HWND dialog) {
    std::string newRoot = NormaliseField(dialog, 1001);
    while (!newRoot.empty() && IsSeparator(newRoot.back())) newRoot.pop_back();
    SetDlgItemTextA(dialog, 1001, newRoot.c_str());
    const bool network = IsMode("NETWORK");
    for (const DirectoryField& f : kDirectoryFields) {
        if (f.edit == 1001 || (!f.editable && !network)) continue;
        std::string text = NormaliseTypedPath(ItemText(dialog, f.edit));
        while (!text.empty() && IsSeparator(text.back())) text.pop_back();
        text = RebaseFolder(g_oldRoot, text, newRoot);
        if (!f.editable)
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SetDlgItemTextA(dialog, f.edit, text.c_str());
    }
    g_oldRoot = newRoot;
}

INT_PTR DirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitCommon(dialog, 1102);
        const bool network = IsMode("NETWORK");
        for (const DirectoryField& f : kDirectoryFields) {
            SetDlgItemTextA(dialog, f.edit, Folder(f.folder).c_str());
            // In NETWORK mode the folders can be seen but not edited.
            if (network && f.editable) {
                EnableWindow(GetDlgItem(dialog, f.edit), FALSE);
                EnableWindow(GetDlgItem(dialog, f.label), FALSE);
            }
        }
        g_oldRoot = Folder(SetupFolder::Install);
        ComputeAllCosts();
        FillSizeFields(dialog, TotalCost());
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == 1001 && code == EN_SETFOCUS) g_oldRoot = ItemText(dialog, 1001);
    if (id == 1001 && code == EN_KILLFOCUS) RebaseFields(dialog);
    if (id > 1001 && id <= 1013 && code == EN_KILLFOCUS) NormaliseField(dialog, id);
    if (code != BN_CLICKED) return TRUE;
    // The same button ends with another code depending on the page that opened the dialog: OK
    // gives 3 from the custom options and 1 otherwise, and button 0 gives 4 or 0.
    const bool fromCustom = g_directoryOrigin == 3;
    if (id == 0) EndDialog(dialog, fromCustom ? 4 : 0);
    if (id == 2 && ReallyExit(dialog)) EndDialog(dialog, 2);
    if (id != 1) return TRUE;
    // Enter can press OK without the focus leaving the edit, so the rebasing is done here too. If
    // it has been done already, the roots are equal and the paths stay.
    RebaseFields(dialog);
    for (const DirectoryField& f : kDirectoryFields) {
        if (!f.editable) continue;
        if (!ValidateFolder(dialog, NormaliseField(dialog, f.edit), false, false)) {
            SetFocus(GetDlgItem(dialog, f.edit));
            SendDlgItemMessageA(dialog, f.edit, EM_SETSEL, 0, -1);
            return TRUE;
        }
    }
    // The install folder last: the existing-copy question may keep the
    // dialog open with nothing changed.
    std::vector<std::string> chosen;
    // Collected before the install folder is accepted and stored after it, because that step sets
    // up the folders again and would otherwise replace what the user typed.
    for (const DirectoryField& f : kDirectoryFields)
        if (f.editable) chosen.push_back(WithoutTrailingSeparators(ItemText(dialog, f.edit)));
    if (!AcceptInstallFolderText(dialog, chosen[0])) {
        SetFocus(GetDlgItem(dialog, 1001));
        return TRUE;
    }
    size_t i = 0;
    for (const DirectoryField& f : kDirectoryFields)
        if (f.editable) Folder(f.folder) = chosen[i++];
    EndDialog(dialog, fromCustom ? 3 : 1);
    return TRUE;
}

// The wait box.
HWND g_waitBox = 0;

// Runs without TrackingProc, so CurrentSetupDialog does not report this box.
INT_PTR WaitBoxProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_PAINT) {
        // Icon 104 left of the text.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        RECT at{8, 10, 0, 0};
        // The position is in dialog units; mapping it to pixels keeps the icon in place when the
        // dialog font changes. EndPaint has to follow even without an icon, or the window stays
        // marked for painting.
        MapDialogRect(dialog, &at);
        if (HICON icon = LoadIconA(GetModuleHandleA("setupmain"), MAKEINTRESOURCEA(104)))
            DrawIcon(dc, at.left, at.top, icon);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    if (message != WM_INITDIALOG) return FALSE;
    CentreOver(dialog, GetWindow(dialog, GW_OWNER));
    SetWindowTextA(dialog, Run().title.c_str());
    return TRUE;
}

// The applications' choice (273).
struct ApplicationChoice {
    const std::vector<std::string>* names;
    std::vector<bool>* chosen;
};

INT_PTR ApplicationsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Static because lParam brings the pointer only with WM_INITDIALOG, while the buttons need it
    // later.
    static ApplicationChoice* choice = nullptr;
    if (message == WM_INITDIALOG) {
        choice = reinterpret_cast<ApplicationChoice*>(lParam);
        InitCommon(dialog, 1104);
        for (const std::string& n : *choice->names)
            SendDlgItemMessageA(dialog, 10, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
        // Index -1 makes LB_SETSEL act on every entry of a multiple-selection list.
        SendDlgItemMessageA(dialog, 10, LB_SETSEL, TRUE, -1);
        return TRUE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || !choice) return FALSE;
    const int id = LOWORD(wParam);
    if (id == 17 || id == 18) SendDlgItemMessageA(dialog, 10, LB_SETSEL, id == 17, -1);
    if (id == 2) EndDialog(dialog, 2);
    if (id == 1) {
        const size_t n = choice->names->size();
        choice->chosen->assign(n, false);
        bool any = false;
        // The list box index is taken as the index of the name, so the template's list box must
        // not sort.
        for (size_t i = 0; i < n; ++i) {
            const bool on = SendDlgItemMessageA(dialog, 10, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
            (*choice->chosen)[i] = on;
            any = any || on;
        }
        // OK with nothing marked ends like Cancel, so a result of 1 means at least one
        // application.
        EndDialog(dialog, any ? 1 : 2);
    }
    return TRUE;
}

INT_PTR TrackingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The page procedure for each depth of g_open, written by RunSetupDialog before the dialog exists.
DLGPROC g_innerProc[16];

}  // namespace

bool OnNetworkDrive(const std::string& path) {
    // The layer's mount table names the file system the folder lies on.
    const std::string host = DeepestExisting(path);
    if (host.empty()) return false;
    // Resolves symbolic links, so a local link into a network mount counts as remote. The string
    // is allocated by realpath and freed below; free accepts the null of a failed call.
    char* real = realpath(host.c_str(), nullptr);
    const bool remote = real && NetworkSourceOfHostFolder(real, nullptr);
    std::free(real);
    return remote;
}


// Gives the innermost open dialog, or 0 and template 0 when none is open. templateId may be null.
HWND CurrentSetupDialog(int* templateId) {
    if (g_open.empty()) {
        if (templateId) *templateId = 0;
        return 0;
    }
    if (templateId) *templateId = g_open.back().templateId;
    return g_open.back().dialog;
}

int& DirectoryOrigin() { return g_directoryOrigin; }

namespace {

// Every setup dialog is known while it is open (the tests' scripts find it).
INT_PTR TrackingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Pushed before the lookup below, so that the page's procedure also gets its own
    // WM_INITDIALOG. Messages sent earlier find no entry and get FALSE.
    if (message == WM_INITDIALOG) g_open.push_back({dialog, g_runningTemplate});
    DLGPROC inner = nullptr;
    for (size_t i = g_open.size(); i-- > 0;)
        if (g_open[i].dialog == dialog) inner = g_innerProc[i < 16 ? i : 15];
    // The entry goes only after the procedure was looked up, so the page still receives
    // WM_DESTROY. ItemListProc needs it to drop its working list.
    if (message == WM_DESTROY)
        for (size_t i = 0; i < g_open.size(); ++i)
            if (g_open[i].dialog == dialog) g_open.erase(g_open.begin() + static_cast<long>(i));
    // A Help button (1102 to 1111) opens the setup help at its own number
    // (the shared install's welcome at 1205).
    const UINT id = LOWORD(wParam);
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && id >= 1102 && id <= 1111 && !Run().helpFile.empty()) {
        WinHelpA(dialog, Run().helpFile.c_str(), HELP_CONTEXT, id == 1103 && IsMode("NETWORK") ? 1205 : id);
        return TRUE;
    }
    return inner ? inner(dialog, message, wParam, lParam) : FALSE;
}

}  // namespace

// Takes the first of the two modules that holds the template. Returns -1 when neither does,
// otherwise the code given to EndDialog; the call blocks until then.
INT_PTR RunSetupDialog(HWND owner, DLGPROC proc, int templateId, LPARAM parameter) {
    HMODULE module = 0;
    for (const char* name : {"setupcui", "setupmain"}) {
        HMODULE m = GetModuleHandleA(name);
        if (m && FindResourceA(m, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5))) {
            module = m;
            break;
        }
    }
    if (!module) return -1;
    // The depth before opening is the index the new dialog will get in g_open, so its procedure
    // must be in place before DialogBoxParamA sends the first message.
    const size_t depth = g_open.size();
    if (depth < 16) g_innerProc[depth] = proc;
    g_runningTemplate = templateId;
    const INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(templateId), owner, TrackingProc, parameter);
    if (owner) InvalidateRect(owner, nullptr, TRUE);
    return result;
}

std::string NormaliseTypedPath(const std::string& text) {
    std::string out;
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return {};
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            // A run of spaces before a separator or the end goes.
            size_t j = i;
            while (j < text.size() && text[j] == ' ') ++j;
            if (j == text.size() || IsSeparator(text[j])) {
                // One short of the run's end, because the loop's own step adds the last one.
                i = j - 1;
                continue;
            }
            if (!out.empty() && IsSeparator(out.back())) {
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Replaces the leading oldRoot of a path, compared without regard to case. The path comes back
// unchanged when it lies elsewhere, when both roots are equal but for case, or when the result
// would exceed 260 characters.
std::string RebaseFolder(const std::string& oldRoot, const std::string& path, const std::string& newRoot) {
    if (oldRoot.empty() || path.size() < oldRoot.size() || strncasecmp(path.c_str(), oldRoot.c_str(), oldRoot.size()) != 0 ||
        strcasecmp(oldRoot.c_str(), newRoot.c_str()) == 0)
        return path;
    const std::string rest = path.substr(oldRoot.size());
    const bool rootEndsInSeparator = IsSeparator(oldRoot.back());
    std::string result;
    if (rest.empty()) {
        result = newRoot;
    } else if (IsSeparator(rest[0])) {
        result = newRoot + rest;
    } else if (rootEndsInSeparator) {
        result = newRoot + "/" + rest;
        if (!newRoot.empty() && IsSeparator(newRoot.back())) result = newRoot + rest;
    } else {
        // C:\apple begins with C:\app but is not inside it; the rest "le" shows that.
        return path;  // the root ends inside a name
    }
    return result.size() > 260 ? path : result;
}

// Returns 1 for a usable folder and 0 otherwise; quiet suppresses the messages. skipWriteTest
// checks the form of the path only: "/opt" and "C:\" pass, "C:" does not.
int ValidateFolder(HWND owner, const std::string& path, bool quiet, bool skipWriteTest) {
    if (quiet && path.empty()) return 0;
    // A full host path, or a drive path the layer maps.
    const bool valid = !path.empty() && (path[0] == '/' || (path.size() > 2 && path[1] == ':' && IsSeparator(path[2])));
    if (!valid) {
        if (!quiet) SetupMessage(owner, MB_OK | MB_ICONINFORMATION, IDOK, "%r%r", {109u, 110u});
        return 0;
    }
    if (skipWriteTest) return 1;
    // The folder need not exist yet. The write test is made in its deepest existing parent, where
    // the missing folders would have to be created.
    const std::string deepest = DeepestExisting(path);
    if (!deepest.empty() && CanCreateFileIn(deepest)) return 1;
    if (!quiet) SetupMessage(owner, MB_OK | MB_ICONINFORMATION, IDOK, "%r", {745u});
    return 0;
}

bool ConfirmInstallFolder(HWND owner) {
    const std::string d = Folder(SetupFolder::Install);
    const UINT id = IsMode("NETWORK") ? 751 : 747;
    return SetupMessage(owner, MB_OKCANCEL | MB_ICONINFORMATION, IDOK, SetupString(id).c_str(), {d, 753u}) == IDOK;
}

// False means the caller should keep its dialog open. ValidateFolder must come first, because the
// questions after it and the stored folder rely on a usable path.
bool AcceptInstallFolderText(HWND owner, const std::string& text) {
    SetupRun& run = Run();
    if (run.kind == SK_WORKSTATION) return true;
    if (!ValidateFolder(owner, text, false, run.kind == SK_UNINSTALL && run.workstationUninstall == 8)) return false;
    // Asked only for a full installation that is not yet in NETWORK mode, so a Yes, which sets
    // that mode, keeps the question from coming up again. No is the default button.
    if (run.kind == SK_ALL && !IsMode("NETWORK") && OnNetworkDrive(text)) {
        const int answer = SetupMessage(owner, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO, "%r%r", {115u, 116u});
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) {
            // A shared install: the setup files too, system files in its SHARED folder.
            Group(0).selected = 1;
            Folder(SetupFolder::SystemFiles) = JoinPath(TrimTrailingSeparators(text), SetupString(117));
            SetSymbolValue("STF_MODE", "NETWORK");
        }
    }
    if (run.kind == SK_ALL || run.kind == SK_CUSTOM || run.kind == SK_DEFAULTS) {
        // The main program already being in the folder means an installed copy, and the user must
        // agree to go on. Shapes, add-ons and removal are not asked.
        if (PathExists(SetupHostPath(JoinPath(text, run.mainProgram)).c_str()) &&
            SetupMessage(owner, MB_OKCANCEL | MB_ICONQUESTION, IDOK, "%r%r%r", {102u, 103u, 106u}) == IDCANCEL)
            return false;
    }
    run.installFolder = TrimTrailingSeparators(text);
    Folder(SetupFolder::Install) = run.installFolder;
    // Must follow the storing of the install folder. The mode is read again here because the
    // answer above may just have turned it to NETWORK, which adds the 4.
    if (run.kind != SK_UNINSTALL) SetupFolders(IsMode("NETWORK") ? 2 | 1 | 4 : 2 | 1);
    // Shapes and add-ons go where the installed copy keeps its own.
    if (run.kind == SK_SHAPES || run.kind == SK_ADDONS) AdoptInstalledFolders();
    return true;
}

void ShowWaitBox(const std::string& text) {
    // Logged before the frame is checked, so a run without a window still records the text.
    if (!text.empty()) SetupMessageLogAdd(text);
    // Closing the earlier box first keeps g_waitBox the only handle to a box, so none is left on
    // the screen.
    CloseWaitBox();
    if (!Run().frame) return;
    HMODULE module = GetModuleHandleA("setupmain");
    g_waitBox = CreateDialogParamA(module, MAKEINTRESOURCEA(262), Run().frame, WaitBoxProc, 0);
    if (!g_waitBox) return;
    SetDlgItemTextA(g_waitBox, 48, text.c_str());
    ShowWindow(g_waitBox, SW_SHOW);
    // Paints at once; the work that follows may not return to a message loop for some time.
    UpdateWindow(g_waitBox);
}

// Logs the text even when no box is open, and empty text too, unlike ShowWaitBox.
void SetWaitText(const std::string& text) {
    SetupMessageLogAdd(text);
    if (!g_waitBox) return;
    SetDlgItemTextA(g_waitBox, 48, text.c_str());
    UpdateWindow(g_waitBox);
}

// A modeless dialog is ended with DestroyWindow, not EndDialog. Clearing the handle makes a second
// call do nothing.
void CloseWaitBox() {
    if (g_waitBox) DestroyWindow(g_waitBox);
    g_waitBox = 0;
}

// Returns 1 to go on and 2 for none. An unattended run with names takes them all without a dialog.
// After a Cancel the list still has every entry true, so callers must look at the result before
// using it.
int ChooseApplicationsDialog(const std::vector<std::string>& names, std::vector<bool>* chosen) {
    chosen->assign(names.size(), true);
    if (names.empty() || (!Run().unattended && !Run().frame)) return 2;
    if (Run().unattended) return 1;
    ApplicationChoice choice{&names, chosen};
    const INT_PTR r = RunSetupDialog(Run().frame, ApplicationsProc, 273, reinterpret_cast<LPARAM>(&choice));
    return r == 1 ? 1 : 2;
}

// Yields 0 when the page was accepted, 2 when the user left, and -1 when the template was not
// found.
int WelcomeDialogStep() {
    const int32_t kind = Run().kind;
    const int id = kind == SK_SHAPES ? 260 : kind == SK_WORKSTATION ? 269 : kind == SK_UNINSTALL ? 116 : 256;
    return static_cast<int>(RunSetupDialog(Run().frame, WelcomeProc, id, 0));
}

int InstallTypeDialogStep() {
    return static_cast<int>(RunSetupDialog(Run().frame, InstallTypeProc, Run().kind == SK_SHAPES ? 271 : 257, 0));
}

int CustomOptionsDialogStep() {
    return static_cast<int>(RunSetupDialog(Run().frame, CustomProc, Run().kind == SK_SHAPES ? 267 : 258, 0));
}

// The group number travels as the dialog parameter and is read at WM_INITDIALOG. The result is 1
// when the choice was stored and 2 when it was dropped.
int ItemListDialogStep(int group) { return static_cast<int>(RunSetupDialog(Run().frame, ItemListProc, 259, group)); }

int DirectoryDialogStep() { return static_cast<int>(RunSetupDialog(Run().frame, DirectoryProc, 111, 2)); }
