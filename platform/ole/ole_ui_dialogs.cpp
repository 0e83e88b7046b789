/*
 * Runs the modal dialogs for inserting an object, editing and updating links, converting an object
 * and changing its icon. The record dialogs go through RunRecordDialog, which checks the caller's
 * record, parks it in a file-scope pointer and starts the template; the dialog procedure then
 * reads its starting state from the record and writes the choices back on OK. List rows are
 * matched by index to file-scope vectors that are filled while a dialog is up and cleared by the
 * public function after it ends. The link dialogs keep no copy of the links: they walk the
 * caller's container and act through it.
 */
#include "platform/ole/ole_ui_dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/task_memory.h"
#include "platform/comdlg/paste_choice_dialog.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_ui_library.h"
#include "platform/registry/registry.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

using namespace ole_ui;

namespace {

// The first numbers from WM_USER on belong to the dialog manager (DM_GETDEFID, DM_SETDEFID), so a
// private message of a dialog has to stay clear of them.
constexpr UINT kStepMessage = WM_USER + 0x50;  // Update Links: the next link

// The dialog running (each is modal; one of a kind at a time).
OLEUIINSERTOBJECTA* g_insert = nullptr;
OLEUIEDITLINKSA* g_links = nullptr;
OLEUICONVERTA* g_convert = nullptr;
OLEUICHANGEICONA* g_icon = nullptr;

bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
void Check(HWND d, int id, bool on) { CheckDlgButton(d, id, on ? BST_CHECKED : 0); }
void Enable(HWND d, int id, bool on) { EnableWindow(GetDlgItem(d, id), on ? TRUE : FALSE); }
std::string ItemText(HWND d, int id) {
    // Longer text is cut to 299 characters and the terminator.
    char text[300] = {};
    GetDlgItemTextA(d, id, text, sizeof text);
    return text;
}
// LB_ERR (-1) when no row is selected, so callers test for a negative value before they use it as
// an index.
LRESULT ListSelection(HWND d, int id) { return SendDlgItemMessageA(d, id, LB_GETCURSEL, 0, 0); }

// Freeing the handle alone would leak the metafile inside it. ReleaseStgMedium deletes both for
// TYMED_MFPICT, and the null pUnkForRelease of the zeroed medium is what tells it to.
void FreePicture(HGLOBAL picture) {
    if (!picture) return;
    STGMEDIUM m{};
    m.tymed = TYMED_MFPICT;
    m.hMetaFilePict = picture;
    ReleaseStgMedium(&m);
}

// DialogBoxParamA gives -1 when the dialog could not be made, which is reported as a template
// error. Any other value than IDOK, 0 for a bad owner window included, counts as a cancel.
UINT Answer(INT_PTR r) {
    if (r == -1) return OLEUI_ERR_FINDTEMPLATE;
    return r == IDOK ? OLEUI_OK : OLEUI_CANCEL;
}

// The classes a user can insert: CLSID keys marked "Insertable", by their
// user type, each class once.
struct InsertableClass {
    CLSID clsid;
    std::string type;
};
std::vector<InsertableClass> InsertableClasses(const CLSID* excluded, UINT excludedCount) {
    std::vector<InsertableClass> out;
    HKEY classes = 0;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &classes) != ERROR_SUCCESS) return out;
    char name[128];
    for (DWORD i = 0; RegEnumKeyA(classes, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        CLSID id{};
        // Subkeys whose names are not class ids are passed over, not treated as the end of the
        // list.
        if (!GuidFromStringA(name, &id)) continue;
        HKEY mark = 0;
        // The presence of the Insertable subkey is the whole test; its value is not read.
        if (RegOpenKeyA(classes, (std::string(name) + "\\Insertable").c_str(), &mark) != ERROR_SUCCESS) continue;
        RegCloseKey(mark);
        bool skip = false;
        for (UINT x = 0; x < excludedCount && excluded; ++x) skip |= excluded[x] == id;
        char type[128] = {};
        // A class without a user type is left out, since there would be no name to show in the
        // list.
        if (skip || !OleStdGetUserTypeOfClass(id, type, sizeof type)) continue;
        out.push_back({id, type});
    }
    RegCloseKey(classes);
    // By their names, as a user looks for them.
    for (size_t a = 1; a < out.size(); ++a)
        for (size_t b = a; b > 0 && out[b].type < out[b - 1].type; --b) std::swap(out[b], out[b - 1]);
    return out;
}

// ---- Insert Object

std::vector<InsertableClass> g_insertable;

// Brings the controls in line with the radio buttons and checks: which half of the dialog shows,
// the explaining text, and whether OK can be pressed. It has to run after every change to one of
// these inputs, or OK keeps the state of the earlier choice.
void ShowInsertChoice(HWND d) {
    const bool fromFile = Checked(d, kFileRadio);
    ShowWindow(GetDlgItem(d, kTypeList), fromFile ? SW_HIDE : SW_SHOW);
    for (int id : {kFileLabel, kFileEdit, kLinkCheck}) ShowWindow(GetDlgItem(d, id), fromFile ? SW_SHOW : SW_HIDE);
    std::string result;
    if (fromFile) {
        result = Checked(d, kLinkCheck) ? "Inserts a picture of the file's contents into your drawing, linked to the file, "
                                          "so that changes to the file show in the drawing."
                                        : "Inserts the contents of the file as an object into your drawing.";
        Enable(d, IDOK, !ItemText(d, kFileEdit).empty());
    } else {
        const LRESULT line = ListSelection(d, kTypeList);
        // The row number serves as the index into g_insertable, so the list box must keep the
        // order in which rows were added and not sort by itself. An empty list gives -1 here,
        // which leaves OK disabled.
        const bool chosen = line >= 0 && static_cast<size_t>(line) < g_insertable.size();
        if (chosen) result = "Inserts a new " + g_insertable[line].type + " object into your drawing.";
        Enable(d, IDOK, chosen);
    }
    if (Checked(d, kIconCheck)) result += " It is shown as an icon.";
    SetDlgItemTextA(d, kResultText, result.c_str());
}

INT_PTR InsertObjectProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    // Bound for every message, also those that arrive before WM_INITDIALOG, so g_insert must be
    // set before the dialog is created and stay set until it has ended.
    OLEUIINSERTOBJECTA& r = *g_insert;
    switch (message) {
    case WM_INITDIALOG: {
        if (r.lpszCaption) SetWindowTextA(d, r.lpszCaption);
        g_insertable = InsertableClasses(r.lpClsidExclude, r.cClsidExclude);
        // The class the caller passed in is preselected when it is in the list, else the first
        // row.
        int first = 0;
        for (size_t i = 0; i < g_insertable.size(); ++i) {
            SendDlgItemMessageA(d, kTypeList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_insertable[i].type.c_str()));
            if (g_insertable[i].clsid == r.clsid) first = static_cast<int>(i);
        }
        SendDlgItemMessageA(d, kTypeList, LB_SETCURSEL, static_cast<WPARAM>(first), 0);
        const bool fromFile = (r.dwFlags & IOF_SELECTCREATEFROMFILE) != 0;
        CheckRadioButton(d, kNewRadio, kFileRadio, fromFile ? kFileRadio : kNewRadio);
        Check(d, kLinkCheck, r.dwFlags & IOF_CHECKLINK);
        Check(d, kIconCheck, r.dwFlags & IOF_CHECKDISPLAYASICON);
        if (r.lpszFile) SetDlgItemTextA(d, kFileEdit, r.lpszFile);
        ShowInsertChoice(d);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kNewRadio || id == kFileRadio || id == kLinkCheck || id == kIconCheck ||
            (id == kTypeList && code == LBN_SELCHANGE) || (id == kFileEdit && code == EN_CHANGE)) {
            ShowInsertChoice(d);
            return TRUE;
        }
        // A double click on a class counts as OK. It does not pass through the disabled state of
        // the button, so the choice is checked again below.
        if (id == IDOK || (id == kTypeList && code == LBN_DBLCLK)) {
            const bool fromFile = Checked(d, kFileRadio);
            const LRESULT line = ListSelection(d, kTypeList);
            const std::string file = ItemText(d, kFileEdit);
            if (fromFile ? file.empty() : (line < 0 || static_cast<size_t>(line) >= g_insertable.size())) return TRUE;
            // The name needs room for its terminator: "C:\a.txt" has 8 characters and needs
            // cchFile of at least 9. When it does not fit, the dialog stays open and the record is
            // untouched.
            if (fromFile && (!r.lpszFile || file.size() >= r.cchFile)) return TRUE;
            // Only the flags that carry the answer are cleared; the caller's other flags survive.
            // The link flag comes back only for a file, even if the hidden check box is still set
            // from earlier.
            r.dwFlags &= ~(IOF_SELECTCREATENEW | IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK | IOF_CHECKDISPLAYASICON);
            r.dwFlags |= fromFile ? IOF_SELECTCREATEFROMFILE : IOF_SELECTCREATENEW;
            if (fromFile && Checked(d, kLinkCheck)) r.dwFlags |= IOF_CHECKLINK;
            if (fromFile) std::memcpy(r.lpszFile, file.c_str(), file.size() + 1);
            else r.clsid = g_insertable[line].clsid;
            if (Checked(d, kIconCheck)) {
                r.dwFlags |= IOF_CHECKDISPLAYASICON;
                char type[128] = {};
                if (fromFile) {
                    // The icon's label for a file is its name without the folders:
                    // "C:\docs\plan.xls" gives "plan.xls". Without a separator the whole text is
                    // used. The zeroed buffer keeps the label terminated when strncpy cuts it at
                    // 127 characters.
                    const size_t cut = file.find_last_of("\\/");
                    std::strncpy(type, file.c_str() + (cut == std::string::npos ? 0 : cut + 1), sizeof type - 1);
                }
                // The picture is handed to the caller in the record; nothing here frees it.
                r.hMetaPict = OleGetIconOfClass(fromFile ? CLSID{} : r.clsid, fromFile ? type : nullptr);
            }
            EndDialog(d, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// ---- Edit Links

std::vector<ULONG_PTR> g_listed;

// Builds one row of the link list, with tabs between source, type and update mode, for example
// "C:\a.xls", "Worksheet", "Manual (unavailable)". Everything starts empty, so a container that
// fills in nothing yields a row with blank names that is manual and unavailable.
std::string LinkLine(IOleUILinkContainerA* c, ULONG_PTR link, std::string* type) {
    LPSTR name = nullptr, full = nullptr, shortType = nullptr;
    ULONG fileLength = 0;
    BOOL available = FALSE, selected = FALSE;
    c->GetLinkSource(link, &name, &fileLength, &full, &shortType, &available, &selected);
    DWORD options = 0;
    c->GetLinkUpdateOptions(link, &options);
    std::string line = name ? name : "";
    if (type) *type = full ? full : "";
    line += "\t";
    // The short type name is preferred because the row is narrow; the full one stands in when
    // there is none.
    line += shortType ? shortType : (full ? full : "");
    line += options == OLEUPDATE_ALWAYS ? "\tAutomatic" : "\tManual";
    if (!available) line += " (unavailable)";
    // The container returns these strings in task memory and the receiver frees them.
    // CoTaskMemFree accepts null, so names that were not filled in need no test.
    for (LPSTR s : {name, full, shortType}) CoTaskMemFree(s);
    return line;
}

// Returns 0 when no row is chosen. That cannot be mistaken for a link, because 0 is also what
// GetNextLink returns at the end of its walk.
ULONG_PTR ChosenLink(HWND d) {
    const LRESULT line = ListSelection(d, kLinkList);
    return line >= 0 && static_cast<size_t>(line) < g_listed.size() ? g_listed[line] : 0;
}

void ShowChosenLink(HWND d) {
    IOleUILinkContainerA* c = g_links->lpOleUILinkContainer;
    const ULONG_PTR link = ChosenLink(d);
    // All commands that act on a link go off together when none is chosen, as after the last link
    // was broken.
    for (int id : {kUpdateNow, kOpenSource, kChangeSource, kBreakLink, kAutomatic, kManual}) Enable(d, id, link != 0);
    if (!link) {
        SetDlgItemTextA(d, kSourceText, "");
        SetDlgItemTextA(d, kTypeText, "");
        return;
    }
    LPSTR name = nullptr, full = nullptr;
    ULONG fileLength = 0;
    BOOL available = FALSE, selected = FALSE;
    c->GetLinkSource(link, &name, &fileLength, &full, nullptr, &available, &selected);
    SetDlgItemTextA(d, kSourceText, name ? name : "");
    SetDlgItemTextA(d, kTypeText, full ? full : "");
    CoTaskMemFree(name);
    CoTaskMemFree(full);
    DWORD options = 0;
    c->GetLinkUpdateOptions(link, &options);
    // Any mode other than OLEUPDATE_ALWAYS shows as manual, the same rule LinkLine uses for its
    // row.
    CheckRadioButton(d, kAutomatic, kManual, options == OLEUPDATE_ALWAYS ? kAutomatic : kManual);
}

// The links listed again, the chosen one kept (or the first selected link
// of the container when none was chosen yet).
void ListLinks(HWND d, ULONG_PTR keep) {
    IOleUILinkContainerA* c = g_links->lpOleUILinkContainer;
    SendDlgItemMessageA(d, kLinkList, LB_RESETCONTENT, 0, 0);
    g_listed.clear();
    int chosen = -1;
    // The walk starts from 0 and ends when the container answers 0. Rows and g_listed grow in
    // step, so the size of g_listed before the push is the index of the row just added.
    for (ULONG_PTR link = c->GetNextLink(0); link; link = c->GetNextLink(link)) {
        const std::string line = LinkLine(c, link, nullptr);
        SendDlgItemMessageA(d, kLinkList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (link == keep) chosen = static_cast<int>(g_listed.size());
        // The container is asked for its selection only when there is no link to keep, and only
        // until the first selected one is found.
        if (!keep && chosen < 0) {
            BOOL selected = FALSE;
            c->GetLinkSource(link, nullptr, nullptr, nullptr, nullptr, nullptr, &selected);
            if (selected) chosen = static_cast<int>(g_listed.size());
        }
        g_listed.push_back(link);
        if (g_listed.size() > 4096) break;  // a container that never ends its walk
    }
    if (chosen < 0 && !g_listed.empty()) chosen = 0;
    // With no links chosen is still -1, which clears the selection; ShowChosenLink then finds no
    // link and empties the details.
    SendDlgItemMessageA(d, kLinkList, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    ShowChosenLink(d);
}

// Change Source: the link's new display name.
std::string g_source;
// g_source carries the name both ways: the opener sets it before the dialog and reads it after
// IDOK. Cancel leaves it as it was.
INT_PTR ChangeSourceProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(d, kSourceEdit, g_source.c_str());
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) g_source = ItemText(d, kSourceEdit);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(d, id);
        return TRUE;
    }
    return FALSE;
}

// Each command is passed on to the container at once, so OK and Cancel both merely close the
// dialog and Cancel takes nothing back. After a command the list is read again from the container,
// because the row may have changed.
INT_PTR EditLinksProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    OLEUIEDITLINKSA& r = *g_links;
    IOleUILinkContainerA* c = r.lpOleUILinkContainer;
    switch (message) {
    case WM_INITDIALOG:
        if (r.lpszCaption) SetWindowTextA(d, r.lpszCaption);
        ListLinks(d, 0);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        const ULONG_PTR link = ChosenLink(d);
        if (id == kLinkList && code == LBN_SELCHANGE) {
            ShowChosenLink(d);
            return TRUE;
        }
        // Handled before the test for a chosen link, so that the dialog can also be closed when
        // the list is empty.
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(d, id);
            return TRUE;
        }
        if (!link) return FALSE;
        switch (id) {
        case kUpdateNow: c->UpdateLink(link, TRUE, FALSE); break;
        case kOpenSource: c->OpenLinkSource(link); break;
        case kAutomatic:
        case kManual: c->SetLinkUpdateOptions(link, id == kAutomatic ? OLEUPDATE_ALWAYS : OLEUPDATE_ONCALL); break;
        case kBreakLink:
            if (SUCCEEDED(c->CancelLink(link))) {
                // The broken link no longer exists, so it cannot be kept as the choice. Passing 0
                // lets ListLinks pick the container's selected link or the first row. When the
                // container refuses, the common path below keeps the link chosen.
                ListLinks(d, 0);
                return TRUE;
            }
            break;
        case kChangeSource: {
            LPSTR name = nullptr;
            c->GetLinkSource(link, &name, nullptr, nullptr, nullptr, nullptr, nullptr);
            g_source = name ? name : "";
            CoTaskMemFree(name);
            if (DialogBoxParamA(r.hInstance, kChangeSourceTemplate, d, &ChangeSourceProc, 0) != IDOK) return TRUE;
            // SetLinkSource takes a writable string, hence the copy with its own terminator
            // instead of c_str().
            std::vector<char> text(g_source.begin(), g_source.end());
            text.push_back(0);
            ULONG eaten = 0;
            // The length tells the container where the file name ends and the item part begins.
            // The result is not examined here; the list read again afterwards shows the source the
            // container holds now.
            c->SetLinkSource(link, text.data(), LinkFilePartLength(text.data()), &eaten, TRUE);
            break;
        }
        default: return FALSE;
        }
        ListLinks(d, link);
        return TRUE;
    }
    default: return FALSE;
    }
}

// ---- Convert and Change Icon

std::vector<InsertableClass> g_convertible;

HGLOBAL g_chosenIcon = 0;  // Convert: an icon the user changed, owned until the dialog ends

// Offers the object's own class and the class it is registered to be treated as. A new icon waits
// in g_chosenIcon until OK moves it into the record, so a cancel leaves the caller's picture
// alone.
INT_PTR ConvertProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    OLEUICONVERTA& r = *g_convert;
    switch (message) {
    case WM_INITDIALOG: {
        if (r.lpszCaption) SetWindowTextA(d, r.lpszCaption);
        SetDlgItemTextA(d, kCurrentType, r.lpszUserType ? r.lpszUserType : "");
        // The object's own class first, then the classes that read it.
        char type[128] = {};
        g_convertible.clear();
        // The registry's name for the class is preferred; the caller's user type stands in for a
        // class that is not registered. This puts the object's own class in row 0, which is
        // preselected below.
        if (OleStdGetUserTypeOfClass(r.clsid, type, sizeof type) || r.lpszUserType)
            g_convertible.push_back({r.clsid, type[0] ? type : r.lpszUserType});
        for (const InsertableClass& c : InsertableClasses(r.lpClsidExclude, r.cClsidExclude)) {
            if (c.clsid == r.clsid) continue;
            CLSID treat{};
            // CoGetTreatAsClass answers S_FALSE when the class has no such entry, so the test is
            // for S_OK itself and not for success in general.
            if (CoGetTreatAsClass(r.clsid, &treat) == S_OK && treat == c.clsid) g_convertible.push_back(c);
        }
        for (const InsertableClass& c : g_convertible)
            SendDlgItemMessageA(d, kClassList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.type.c_str()));
        SendDlgItemMessageA(d, kClassList, LB_SETCURSEL, 0, 0);
        const bool activate = (r.dwFlags & CF_SELECTACTIVATEAS) != 0;
        CheckRadioButton(d, kConvertRadio, kActivateRadio, activate ? kActivateRadio : kConvertRadio);
        // A linked object can be neither converted nor activated as another class from here; on OK
        // it gets neither of the two flags.
        Enable(d, kConvertRadio, !r.fIsLinkedObject);
        Enable(d, kActivateRadio, !r.fIsLinkedObject);
        Check(d, kConvertIcon, r.dvAspect == DVASPECT_ICON);
        Enable(d, kChangeIcon, r.dvAspect == DVASPECT_ICON);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kConvertIcon) {
            Enable(d, kChangeIcon, Checked(d, kConvertIcon));
            return TRUE;
        }
        if (id == kChangeIcon) {
            OLEUICHANGEICONA ci{};
            ci.cbStruct = sizeof ci;
            ci.dwFlags = CIF_SELECTCURRENT;
            ci.hWndOwner = d;
            ci.hInstance = r.hInstance;
            ci.lpszTemplate = "PXCHANGEICON";
            // A second visit starts from the icon chosen in the first one, not from the caller's.
            ci.hMetaPict = g_chosenIcon ? g_chosenIcon : r.hMetaPict;
            ci.clsid = r.clsid;
            ci.lpszLabel = r.lpszDefLabel;
            // ChangeIconProc leaves the handle alone when nothing was changed, so a different
            // handle means a new picture. Only the earlier choice made in this dialog is freed,
            // never r.hMetaPict, which belongs to the caller.
            if (OleUIChangeIconA(&ci) == OLEUI_OK && ci.hMetaPict != (g_chosenIcon ? g_chosenIcon : r.hMetaPict)) {
                FreePicture(g_chosenIcon);
                g_chosenIcon = ci.hMetaPict;
            }
            return TRUE;
        }
        if (id == IDOK || (id == kClassList && code == LBN_DBLCLK)) {
            const LRESULT line = ListSelection(d, kClassList);
            // Without a valid row the new class is the old one, which callers can read as no
            // conversion.
            r.clsidNew = line >= 0 && static_cast<size_t>(line) < g_convertible.size() ? g_convertible[line].clsid : r.clsid;
            r.dwFlags &= ~(CF_SELECTCONVERTTO | CF_SELECTACTIVATEAS);
            if (!r.fIsLinkedObject) r.dwFlags |= Checked(d, kActivateRadio) ? CF_SELECTACTIVATEAS : CF_SELECTCONVERTTO;
            const DWORD aspect = Checked(d, kConvertIcon) ? DVASPECT_ICON : DVASPECT_CONTENT;
            // Set before the step below, so an icon made merely because the object had none is not
            // reported as changed by the user.
            r.fObjectsIconChanged = g_chosenIcon ? TRUE : FALSE;
            if (aspect == DVASPECT_ICON && !r.hMetaPict && !g_chosenIcon)
                g_chosenIcon = OleGetIconOfClass(r.clsidNew, r.lpszDefLabel);
            if (g_chosenIcon) {
                r.hMetaPict = g_chosenIcon;  // the caller's picture stays the caller's
                // Ownership has passed to the record. Without this reset OleUIConvertA would free
                // the picture it is about to return.
                g_chosenIcon = 0;
            }
            r.dvAspect = aspect;
            EndDialog(d, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// Reports a change through the handle: a new picture replaces r.hMetaPict, while OK without a
// change returns the same one. The old picture is not freed here, since the opener still owns it
// and compares against it.
INT_PTR ChangeIconProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    OLEUICHANGEICONA& r = *g_icon;
    switch (message) {
    case WM_INITDIALOG:
        if (r.lpszCaption) SetWindowTextA(d, r.lpszCaption);
        CheckRadioButton(d, kCurrentIcon, kDefaultIcon,
                         (r.dwFlags & CIF_SELECTDEFAULT) || !r.hMetaPict ? kDefaultIcon : kCurrentIcon);
        Enable(d, kCurrentIcon, r.hMetaPict != 0);
        SetDlgItemTextA(d, kLabelEdit, r.lpszLabel ? r.lpszLabel : "");
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            const std::string label = ItemText(d, kLabelEdit);
            // A new label alone is enough for a new picture, even with the current icon selected,
            // because the label is drawn into it.
            const bool unchanged = Checked(d, kCurrentIcon) && label == (r.lpszLabel ? r.lpszLabel : "");
            if (!unchanged) r.hMetaPict = OleGetIconOfClass(r.clsid, label.empty() ? nullptr : label.c_str());
            EndDialog(d, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// ---- Update Links

struct Updating {
    // Also marks that an update is running: OleUIUpdateLinksA refuses a second one while this is
    // set.
    IOleUILinkContainerA* container = nullptr;
    ULONG_PTR next = 0;
    // The count comes from the caller and serves only the progress text; the walk itself ends
    // where the container ends it.
    int done = 0, count = 0;
    bool allUpdated = true;
} g_update;

void ShowProgress(HWND d) {
    const std::string text = "Updating link " + std::to_string(g_update.done) + " of " + std::to_string(g_update.count);
    SetDlgItemTextA(d, kProgressText, text.c_str());
}

// Updates at most one link per posted message and then returns to the message loop, so the window
// can repaint and Cancel can be pressed between links. A single loop over all links would block
// both.
INT_PTR UpdateLinksProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        if (const char* caption = reinterpret_cast<const char*>(lParam)) SetWindowTextA(d, caption);
        g_update.next = g_update.container->GetNextLink(0);
        ShowProgress(d);
        PostMessageA(d, kStepMessage, 0, 0);
        return TRUE;
    case kStepMessage: {
        IOleUILinkContainerA* c = g_update.container;
        // The next automatic link, updated.
        while (g_update.next) {
            const ULONG_PTR link = g_update.next;
            // Moved on before the link is updated, so each path through the loop, the skipping one
            // too, makes progress.
            g_update.next = c->GetNextLink(link);
            DWORD options = 0;
            if (FAILED(c->GetLinkUpdateOptions(link, &options)) || options != OLEUPDATE_ALWAYS) continue;
            // A failure is remembered but does not stop the run; the link still counts as done in
            // the progress text.
            if (FAILED(c->UpdateLink(link, FALSE, FALSE))) g_update.allUpdated = false;
            ++g_update.done;
            ShowProgress(d);
            break;
        }
        if (g_update.next) PostMessageA(d, kStepMessage, 0, 0);
        else EndDialog(d, IDOK);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            g_update.allUpdated = false;
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

INT_PTR PromptProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (const char* caption = reinterpret_cast<const char*>(lParam)) SetWindowTextA(d, caption);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kPromptLinks)) {
        // Closing the prompt with Cancel or Escape is the same answer as OK; only the links button
        // gives another one.
        EndDialog(d, LOWORD(wParam) == kPromptLinks ? kPromptLinks : IDOK);
        return TRUE;
    }
    return FALSE;
}

// Runs a dialog of a record kind, one at a time.
template <class Record>
UINT RunRecordDialog(Record* r, Record*& running, DLGPROC proc) {
    // A null record is refused with the same error as one of the wrong size, before any other
    // field is read.
    if (!r || r->cbStruct != sizeof *r) return OLEUI_ERR_STRUCTURESIZE;
    // One pointer per record kind: a second dialog of the same kind is answered as cancelled,
    // while Change Icon can still open on top of Convert because it uses a pointer of its own.
    if (running) return OLEUI_CANCEL;
    // Must come before DialogBoxParamA, whose procedure uses the record from its first message,
    // and be reset only after it returns.
    running = r;
    const INT_PTR answer = DialogBoxParamA(r->hInstance, r->lpszTemplate, r->hWndOwner, proc, 0);
    running = nullptr;
    return Answer(answer);
}

}  // namespace

UINT OleUIInsertObjectA(OLEUIINSERTOBJECTA* r) {
    // Cleared so that a picture in the record afterwards can only be one this dialog made. The
    // size is tested first because a record of another size may not have the field.
    if (r && r->cbStruct == sizeof *r) r->hMetaPict = 0;
    const UINT answer = RunRecordDialog(r, g_insert, &InsertObjectProc);
    g_insertable.clear();
    return answer;
}

UINT OleUIEditLinksA(OLEUIEDITLINKSA* r) {
    // EditLinksProc calls through the container without testing it, so a record without one is
    // turned away here.
    if (r && r->cbStruct == sizeof *r && !r->lpOleUILinkContainer) return OLEUI_ERR_STRUCTURESIZE;
    const UINT answer = RunRecordDialog(r, g_links, &EditLinksProc);
    g_listed.clear();
    return answer;
}

UINT OleUIConvertA(OLEUICONVERTA* r) {
    if (r && r->cbStruct == sizeof *r) r->fObjectsIconChanged = FALSE;
    const UINT answer = RunRecordDialog(r, g_convert, &ConvertProc);
    FreePicture(g_chosenIcon);  // a cancel drops an icon the user made
    g_chosenIcon = 0;
    g_convertible.clear();
    return answer;
}

UINT OleUIChangeIconA(OLEUICHANGEICONA* r) { return RunRecordDialog(r, g_icon, &ChangeIconProc); }

BOOL OleUIUpdateLinksA(IOleUILinkContainerA* container, HWND owner, LPCSTR caption, int links, HINSTANCE module) {
    // No dialog opens when there is nothing to update, and the answer is then FALSE, not TRUE.
    if (!container || links <= 0 || g_update.container) return FALSE;
    g_update = Updating{};
    g_update.container = container;
    g_update.count = links;
    const INT_PTR answer = DialogBoxParamA(module, MAKEINTRESOURCEA(kUpdateLinksTemplate), owner, &UpdateLinksProc,
                                           reinterpret_cast<LPARAM>(caption));
    // TRUE takes both a walk that reached its end and no failed update; a cancel or a dialog that
    // could not be made gives FALSE.
    const bool all = answer == IDOK && g_update.allUpdated;
    g_update = Updating{};
    return all ? TRUE : FALSE;
}

int OleUIPromptLinksA(HWND owner, LPCSTR caption, HINSTANCE module) {
    const INT_PTR answer = DialogBoxParamA(module, MAKEINTRESOURCEA(kUpdateLinksPrompt), owner, &PromptProc,
                                           reinterpret_cast<LPARAM>(caption));
    // A dialog that could not be shown gives IDOK too, so callers have just two answers to handle.
    return answer == kPromptLinks ? kPromptLinks : IDOK;
}

// The length up to the first "!", which separates the file from the item within it:
// "C:\a.xls!Sheet1!R1C1" gives 8. A name without one is all file and gives its full length; null
// gives 0.
ULONG LinkFilePartLength(LPCSTR name) {
    if (!name) return 0;
    const char* bang = std::strchr(name, '!');
    return static_cast<ULONG>(bang ? bang - name : std::strlen(name));
}
