// The wizard's page procedure and what the pages share: finding the page of
// the session's state, centring, the page picture, Next, Back, Cancel and
// Help, the information messages, and the list helpers.
#include <strings.h>

#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace {

// Each table ends with an entry whose state is kNoPage, so a new table needs that entry too or the
// search runs past its end. An unknown state, and kNoPage itself, gives null, which the callers
// check.
const WizardPage* FindWizardPage(WORD state) {
    for (const WizardPage* table : {kShapeTaskPages, kDatabasePages, kLinkPages, kDrawingPages})
        for (const WizardPage* p = table; p->state != kNoPage; ++p)
            if (p->state == state) return p;
    return nullptr;
}

// The session of a page's frame: the first slot of that frame without a monitor.
DatabaseSession* SessionOfFrame(HWND frame) {
    SessionSlot* slots = SessionSlots();
    for (int i = 0; i < kSessionSlots; ++i)
        if (slots[i].session && slots[i].frame == frame && slots[i].monitor == 0) return slots[i].session;
    return nullptr;
}

// With a null control the name stays empty and the answer is false, so the list helpers then use
// the list box messages. A class name too long for the buffer is cut, but cannot become equal to
// "ComboBox".
bool IsComboBox(HWND control) {
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    return strcasecmp(name, "ComboBox") == 0;
}

// Shared by the Cancel button and the window's close command. The page entry may be null when the
// state is unknown; the connection is still closed and the page still ends.
void CancelPage(HWND page, DatabaseSession* s, const WizardPage* p) {
    CloseOdbc(s);
    if (p && p->closesCreatedDrawing) CloseCreatedDrawing(s);
    EndPage(page, s, CancelState(s));
}

}  // namespace

// Null until TakeDialogSession has stored the session, which is why the page procedure ignores
// messages that arrive before WM_INITDIALOG.
DatabaseSession* PageSession(HWND page) {
    return reinterpret_cast<DatabaseSession*>(GetWindowLongPtrA(page, DWLP_USER));
}

// The session is borrowed, and its owner window moves to this dialog, for the statement and the
// sources as well. With no session it returns null and leaves the dialog as it was.
DatabaseSession* TakeDialogSession(HWND dialog, DatabaseSession* s, HWND centreOver) {
    if (!s) return nullptr;
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
    s->owner = dialog;
    s->statement.SetOwnerWindow(dialog);
    s->sources.SetOwnerWindow(dialog);
    CentreWindow(centreOver, dialog);
    return s;
}

// The dialog's result is 1 for every ending, Cancel included; only pageState tells where the
// wizard goes next.
void EndPage(HWND page, DatabaseSession* s, WORD state) {
    s->pageState = state;
    EndDialog(page, 1);
}

void Inform(DatabaseSession* s, HWND page, UINT text) {
    ShowMessage(s->module, page, MB_OK | MB_ICONINFORMATION, kStrWizardError, text);
}

void ErrorBoxWithArgument(DatabaseSession* s, HWND page, UINT format, const std::string& argument) {
    ShowMessageWithArgument(s->module, page, MB_OK | MB_ICONERROR, kStrWizardError, format, argument);
}

void RedrawPicture(HWND page) {
    // The test for null is needed: InvalidateRect with a null window would repaint every window on
    // the screen.
    if (HWND picture = GetDlgItem(page, kPictureButton)) InvalidateRect(picture, nullptr, TRUE);
}

// The picture is only marked for redrawing here. WM_DRAWITEM comes later and asks PagePicture,
// which reads the session, so the choice must be stored there by then.
void ShowChoice(DatabaseSession* s, HWND page, int first, int last, int chosen, UINT description) {
    CheckRadioButton(page, first, last, chosen);
    ShowString(s, page, kDescription, description);
    RedrawPicture(page);
}

void ShowString(DatabaseSession* s, HWND page, int id, UINT text) {
    SetDlgItemTextA(page, id, AddonString(s->module, text).c_str());
}

void Enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE); }

HWND Item(HWND page, int id) { return GetDlgItem(page, id); }

// Combo boxes and list boxes use different message numbers for the same task, so these helpers ask
// for the control's class first.
void ResetList(HWND control) { SendMessageA(control, IsComboBox(control) ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0); }

void SetHorizontalExtent(HWND page, int id, int pixels) {
    SendDlgItemMessageA(page, id, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(pixels), 0);
}

bool IsSelectionChange(HWND control, int code) {
    return code == (IsComboBox(control) ? static_cast<int>(CBN_SELCHANGE) : static_cast<int>(LBN_SELCHANGE));
}

int EntryCount(HWND control) {
    return static_cast<int>(SendMessageA(control, IsComboBox(control) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
}

std::string SelectedText(HWND control) {
    const bool combo = IsComboBox(control);
    const LRESULT at = SendMessageA(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (at < 0) return "";
    const LRESULT length = SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
    if (length < 0) return "";
    // One more byte for the terminator that the control writes, cut off again below: "Bolt" has
    // length 4, is read into 5 bytes and returned with 4. An empty result can mean no selection or
    // an empty entry.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The search starts at -1, before the first entry, and matches whole entries without regard to
// case. If there is no match, that same -1 is set as the selection, which clears it.
bool SelectText(HWND control, const std::string& text) {
    const bool combo = IsComboBox(control);
    const LRESULT at = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return at >= 0;
}

// Deletes only the first match, even if the text is listed twice. A text that is not found leaves
// the list alone.
void RemoveEntry(HWND control, const std::string& text) {
    const bool combo = IsComboBox(control);
    if (text.empty()) return;
    const LRESULT at = SendMessageA(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(control, combo ? CB_DELETESTRING : LB_DELETESTRING, static_cast<WPARAM>(at), 0);
}

int DrawPagePicture(HMODULE module, UINT bitmap, const DRAWITEMSTRUCT* item) {
    if (!item || (item->itemState & ODS_SELECTED) || bitmap == 0) return 0;
    HBITMAP picture = LoadBitmapA(module, MAKEINTRESOURCEA(bitmap));
    if (!picture) return 0;
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ before = SelectObject(memory, picture);
    const RECT& r = item->rcItem;
    // The source size is fixed at 130 by 226 and stretched to the button's rectangle, so a bitmap
    // of another size would not be shown as a whole.
    const BOOL drawn = StretchBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, 130, 226,
                                  SRCCOPY);
    // The old bitmap goes back in first, because a bitmap cannot be deleted while it is selected
    // into a device context.
    SelectObject(memory, before);
    DeleteDC(memory);
    DeleteObject(picture);
    return drawn ? 1 : 0;
}

UINT PageHelpTopic(const DatabaseSession* s) {
    const WizardPage* p = FindWizardPage(s->pageState);
    return p && p->help ? p->help(s) : 0;
}

UINT PagePicture(const DatabaseSession* s) {
    const WizardPage* p = FindWizardPage(s->pageState);
    return p && p->picture ? p->picture(s) : 0;
}

void CloseCreatedDrawing(DatabaseSession* s) {
    // The create-new-drawing flag with a document name: the drawing is the
    // wizard's own (a chosen drawing clears the flag).
    if (!s->newDrawing || s->document.empty()) return;
    DocumentClient created;
    if (s->app.Documents(&s->documents) && s->documents.Item(s->document.c_str(), &created)) {
        // Marked as saved before closing, so that Close finds no changes to ask about.
        created.Saved(1);
        created.Close();
    }
    // Reached whether or not the drawing was found. The cleared name makes a second call return at
    // once, although newDrawing stays set.
    created.Release();
    s->docA.Release();
    s->document.clear();
    s->templatePath.clear();
}

INT_PTR WizardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    DatabaseSession* s = PageSession(page);
    if (message == WM_INITDIALOG) {
        s = reinterpret_cast<DatabaseSession*>(lParam);
        // The session comes with the dialog's parameter or, if that is null, from the slot of the
        // parent frame. With neither, the page stays without a session and ignores its later
        // messages.
        if (!TakeDialogSession(page, s ? s : SessionOfFrame(GetParent(page)), GetParent(page))) return FALSE;
        s = PageSession(page);
        if (const WizardPage* p = FindWizardPage(s->pageState); p && p->open) p->open(s, page);
        return TRUE;
    }
    if (!s) return FALSE;
    const WizardPage* p = FindWizardPage(s->pageState);
    switch (message) {
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (!item || item->CtlID != kPictureButton) return FALSE;
            DrawPagePicture(s->module, PagePicture(s), item);
            return TRUE;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == kNextButton) {
                if (p && p->next) p->next(s, page);
            } else if (id == kBackButton) {
                if (p && p->back) {
                    // The drawing is closed before p->back picks the state, so that function
                    // already sees an empty document name.
                    if (p->backClosesCreatedDrawing) CloseCreatedDrawing(s);
                    EndPage(page, s, p->back(s));
                }
            } else if (id == kCancelButton) {
                CancelPage(page, s, p);
            } else if (id == kHelpButton) {
                ShowDatabaseHelp(s, PageHelpTopic(s));
            } else if (p && p->command) {
                p->command(s, page, id, code);
            }
            return TRUE;
        }
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so they are masked off:
            // 0xF063 still counts as SC_CLOSE, 0xF060.
            if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
            CancelPage(page, s, p);
            return TRUE;
        default:
            return FALSE;
    }
}
