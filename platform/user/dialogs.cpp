/*
 * Builds dialogs from binary templates, gives their buttons and edit fields a basic behaviour, and
 * runs modal dialogs. A template is parsed completely before a window is made; then come the
 * dialog, its controls, WM_INITDIALOG, the focus and, last, showing it. The dialog procedure, the
 * end result and the ended mark live in the dialog window's extra bytes. EndDialog only records
 * there, and the modal loop notices the mark, enables the owner again and destroys the window.
 */
#include "platform/user/dialogs.h"

#include <cstring>
#include <strings.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/resources.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

namespace {

// The dialog's extra bytes: the three public fields, then the end result and
// the ended mark.
constexpr int kEndResult = 24;
// The result before it is pointer-sized, 8 bytes on a 64-bit build: 24 + 8 = 32. A separate mark
// is needed because any result, 0 included, is a valid one.
constexpr int kEnded = 32;
constexpr int kDialogExtra = 40;

// Base units of the dialog font (8-point text at 96 dots per inch): the
// average character width and the line height in pixels.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// The predefined control classes by their template atoms.
struct ControlClass {
    WORD atom;
    const char* name;
};
// A template atom that is not listed, such as 0x0084, has no class name here and makes the
// creation of the whole dialog fail.
constexpr ControlClass kControlClasses[] = {
    {0x0080, "Button"}, {0x0081, "Edit"}, {0x0082, "Static"}, {0x0083, "ListBox"}, {0x0085, "ComboBox"},
};

// A button keeps its check state in its first extra bytes.
constexpr int kButtonCheck = 0;
constexpr int kButtonExtra = 8;

DWORD ButtonType(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsOptionButton(HWND hwnd) {
    const DWORD type = ButtonType(hwnd);
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Clears the other automatic option buttons of the button's group: the
// siblings from the last WS_GROUP control at or before it to the next one.
void ClearGroupOptions(HWND button) {
    HWND parent = GetParent(button);
    HWND start = 0;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Falls back to the first child when no control up to the button has WS_GROUP. For A
        // (group), B, C, D (group), E and the button C, start ends as A, and the second loop
        // clears A and B and stops at D.
        if (!start || (GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) start = c;
        if (c == button) break;
    }
    for (HWND c = start; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The start is exempt, since it normally carries WS_GROUP itself and would end the loop at
        // once.
        if (c != start && (GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;
        if (c != button && ButtonType(c) == BS_AUTORADIOBUTTON) SetWindowLongA(c, kButtonCheck, BST_UNCHECKED);
    }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_GETCHECK) return GetWindowLongA(hwnd, kButtonCheck);
    if (message == BM_SETCHECK) {
        // Stores the value only: no other option button is cleared and the dialog gets no
        // WM_COMMAND. Clicks below do both.
        SetWindowLongA(hwnd, kButtonCheck, static_cast<LONG>(wParam));
        return 0;
    }
    if (message == BM_CLICK || message == WM_LBUTTONUP) {
        // A disabled button swallows the click, with no change of state and no notice to the
        // dialog.
        if (!IsWindowEnabled(hwnd)) return 0;
        if (ButtonType(hwnd) == BS_AUTOCHECKBOX) {
            // Any state other than BST_CHECKED turns into checked.
            SetWindowLongA(hwnd, kButtonCheck, GetWindowLongA(hwnd, kButtonCheck) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        } else if (ButtonType(hwnd) == BS_AUTORADIOBUTTON) {
            ClearGroupOptions(hwnd);
            SetWindowLongA(hwnd, kButtonCheck, BST_CHECKED);
        }
        const int id = GetDlgCtrlID(hwnd);
        // Sent after the state has changed, so a handler that asks for the check state sees the
        // new one. The notification code is in the high word and the control id in the low word.
        SendMessageA(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | (id & 0xFFFF)),
                     static_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// An edit field tells its dialog when it takes and loses the focus, and takes
// the typed characters (Backspace removes the last one).
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        const UINT code = message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS;
        const int id = GetDlgCtrlID(hwnd);
        SendMessageA(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>((code << 16) | (id & 0xFFFF)),
                     static_cast<LPARAM>(hwnd));
        return 0;
    }
    if (message == WM_CHAR) {
        char text[1024];
        int n = GetWindowTextA(hwnd, text, sizeof text);
        // 8 is Backspace; on an empty text it changes nothing. Other characters are taken from
        // 0x20 to 0xFF while there is room: the last one fits at n = 1022, which leaves the final
        // byte for the NUL.
        if (wParam == 8) {
            if (n > 0) text[--n] = 0;
        } else if (wParam >= 0x20 && wParam < 0x100 && n + 1 < static_cast<int>(sizeof text)) {
            text[n++] = static_cast<char>(wParam);
            text[n] = 0;
        } else {
            // Other control characters, and input to a full buffer, are swallowed.
            return 0;
        }
        SetWindowTextA(hwnd, text);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

INT_PTR ProcOf(HWND dialog) {
    return GetWindowLongPtrA(dialog, DWLP_DLGPROC);
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Still null while the dialog window itself is being created, because the creator stores the
    // procedure afterwards; those messages get the default handling.
    if (auto proc = reinterpret_cast<DLGPROC>(ProcOf(hwnd))) {
        // Cleared before each call, so a procedure that returns TRUE without setting a result
        // answers 0 and not the value left by an earlier message.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
        // The procedure's own return value says only whether it handled the message; the answer
        // for the sender comes from the extra bytes.
        if (proc(hwnd, message, wParam, lParam)) return GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
    }
    // What the procedure leaves: closing the window is its Cancel.
    if (message == WM_CLOSE) {
        // Sent to the dialog itself, so it comes back through the procedure as a Cancel click
        // would. The item is 0 when the dialog has no Cancel button.
        SendMessageA(hwnd, WM_COMMAND, IDCANCEL, static_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterDialogClasses() {
    static std::once_flag once;
    // The classes are registered once for the process, even if two threads open their first
    // dialogs together.
    std::call_once(once, [] {
        WNDCLASSA dialog{};
        dialog.lpfnWndProc = DialogWindowProc;
        dialog.cbWndExtra = kDialogExtra;
        dialog.lpszClassName = kDialogClassName;
        RegisterClassA(&dialog);
        for (const ControlClass& c : kControlClasses) {
            WNDCLASSA control{};
            // Only buttons and edit fields have behaviour here; static texts, list boxes and combo
            // boxes get the default procedure.
            control.lpfnWndProc = c.atom == 0x0080 ? ButtonProc : c.atom == 0x0081 ? EditProc : DefWindowProcA;
            control.cbWndExtra = c.atom == 0x0080 ? kButtonExtra : 0;
            control.lpszClassName = c.name;
            RegisterClassA(&control);
        }
    });
}

// A reader of the template's bytes that never reads past their length.
struct TemplateReader {
    const BYTE* bytes;
    DWORD size;
    DWORD at = 0;
    // Once false it stays false and further reads give 0, so a caller may read many fields and
    // test it once at the end.
    bool ok = true;

    WORD Word() {
        // The position can lie beyond the size after an alignment, and the unsigned subtraction
        // would then wrap to a huge number; that is why at > size is tested first.
        if (!ok || at > size || size - at < 2) return ok = false, 0;
        WORD w;
        std::memcpy(&w, bytes + at, 2);
        at += 2;
        return w;
    }
    DWORD Dword() {
        // Read in its own statement because C++ does not fix the order of the two operands of |,
        // and the low word comes first in the bytes.
        const WORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    // A text of 16-bit characters to code page 1252 (characters beyond it as '?').
    std::string Text() {
        std::string out;
        // Ends at the terminating zero or when the bytes run out, so a text without a terminator
        // fails the reader.
        for (WORD c = Word(); ok && c; c = Word()) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        return out;
    }
    // A name or an ordinal (0xFFFF then the number); an empty name when absent.
    void NameOrOrdinal(std::string* name, WORD* ordinal) {
        *ordinal = 0;
        const DWORD start = at;
        const WORD first = Word();
        if (!ok || first == 0) return;
        if (first == 0xFFFF) {
            *ordinal = Word();
            return;
        }
        // The word just read was the first character of a name, so the reader steps back to take
        // it as part of the text.
        at = start;
        *name = Text();
    }
    // Rounds up to a multiple of 4 counted from the template's start: 18 becomes 20, and 20 stays.
    // The result may pass the end, which the next read detects.
    void AlignDword() { at = (at + 3) & ~3u; }
};

struct ControlItem {
    DWORD style, exStyle;
    short x, y, cx, cy;
    WORD id;
    std::string className, text;
    WORD classAtom;
};

struct DialogTemplate {
    DWORD style, exStyle;
    short x, y, cx, cy;
    std::string caption;
    std::vector<ControlItem> items;
};

// Follows the byte order of the template exactly, so even fields that are not used must be read to
// reach the next one. On false the output may be partly filled and must not be used.
bool ReadTemplate(const BYTE* bytes, DWORD size, DialogTemplate* out) {
    TemplateReader r{bytes, size};
    out->style = r.Dword();
    out->exStyle = r.Dword();
    const WORD count = r.Word();
    out->x = r.Short();
    out->y = r.Short();
    out->cx = r.Short();
    out->cy = r.Short();
    std::string name;
    WORD ordinal = 0;
    r.NameOrOrdinal(&name, &ordinal);  // the menu: dialogs here have none
    r.NameOrOrdinal(&name, &ordinal);  // a class of its own: the dialog class serves
    out->caption = r.Text();
    // The point size and font name are present only with this style bit; skipping them wrongly
    // would shift every control after them.
    if (out->style & DS_SETFONT) {
        r.Word();
        r.Text();  // the dialog font: the base units are the program's own
    }
    // A count larger than the bytes can hold ends at the first failed read.
    for (WORD i = 0; r.ok && i < count; ++i) {
        r.AlignDword();
        ControlItem c{};
        c.style = r.Dword();
        c.exStyle = r.Dword();
        c.x = r.Short();
        c.y = r.Short();
        c.cx = r.Short();
        c.cy = r.Short();
        c.id = r.Word();
        r.NameOrOrdinal(&c.className, &c.classAtom);
        // A text given as a number is read and dropped, so such a control gets an empty text.
        WORD textOrdinal = 0;
        r.NameOrOrdinal(&c.text, &textOrdinal);
        const WORD extra = r.Word();
        // Compared with the bytes that remain, so that a large count cannot move the position
        // beyond the end.
        if (extra > r.size - r.at) r.ok = false;
        else r.at += extra;
        out->items.push_back(std::move(c));
    }
    return r.ok;
}

const char* ControlClassName(const ControlItem& c) {
    // Atom 0 means the template gave a name. That name is passed on unchecked, and an unknown one
    // fails later in CreateWindowExA.
    if (c.classAtom == 0) return c.className.c_str();
    for (const ControlClass& k : kControlClasses)
        if (k.atom == c.classAtom) return k.name;
    return nullptr;
}

bool IsButton(HWND hwnd) {
    char name[16];
    return GetClassNameA(hwnd, name, sizeof name) > 0 && strcasecmp(name, "Button") == 0;
}

// Four horizontal units make one average character of 6 pixels and eight vertical units one line
// of 13, so 100 units are 150 pixels across and 1300 / 8 = 162 down, with the fraction cut off.
int ToPixelsX(int units) { return units * kBaseUnitX / 4; }
int ToPixelsY(int units) { return units * kBaseUnitY / 8; }

}  // namespace

HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                              LPARAM parameter) {
    DialogTemplate t;
    if (!bytes || !ReadTemplate(bytes, size, &t)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    RegisterDialogClasses();
    int x = ToPixelsX(t.x), y = ToPixelsY(t.y);
    const int width = ToPixelsX(t.cx), height = ToPixelsY(t.cy);
    RECT frame{};
    // Centring needs an owner; without one the template's position is used. With an owner from 100
    // to 500 and a width of 150, x is 100 + (400 - 150) / 2 = 225.
    if ((t.style & DS_CENTER) && owner && GetWindowRect(owner, &frame)) {
        x = frame.left + (frame.right - frame.left - width) / 2;
        y = frame.top + (frame.bottom - frame.top - height) / 2;
    }
    // The dialog stays hidden until its controls exist and WM_INITDIALOG has run, so it does not
    // appear half built.
    const DWORD style = t.style & ~WS_VISIBLE;
    HWND dialog = CreateWindowExA(t.exStyle, kDialogClassName, t.caption.c_str(), style, x, y, width, height, owner,
                                  0, instance, nullptr);
    if (!dialog) return 0;
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    HWND firstEnabled = 0;
    for (const ControlItem& c : t.items) {
        const char* cls = ControlClassName(c);
        HWND item = cls ? CreateWindowExA(c.exStyle, cls, c.text.c_str(), c.style | WS_CHILD, ToPixelsX(c.x),
                                          ToPixelsY(c.y), ToPixelsX(c.cx), ToPixelsY(c.cy), dialog,
                                          static_cast<HMENU>(c.id), instance, nullptr)
                        : 0;
        if (!item) {
            // One control that cannot be made fails the whole dialog; destroying it takes the
            // earlier controls with it.
            DestroyWindow(dialog);
            // Set after DestroyWindow, which might change the last error. When the creation itself
            // failed, its own error is not replaced here.
            if (!cls) SetLastError(ERROR_INVALID_DATA);
            return 0;
        }
        if (!firstEnabled && !(c.style & WS_DISABLED)) firstEnabled = item;
    }
    // Called directly and not through SendMessageA, because the plain return value is wanted: it
    // says whether the focus should go to the first enabled control. FALSE leaves the focus as the
    // procedure has set it.
    const LRESULT focus = proc ? proc(dialog, WM_INITDIALOG, static_cast<WPARAM>(firstEnabled), parameter) : TRUE;
    if (!IsWindow(dialog)) return 0;  // the procedure destroyed it
    if (focus && firstEnabled) SetFocus(firstEnabled);
    if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter) {
    HRSRC found = FindResourceA(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    // A failure to find, load or lock the resource ends in a null pointer, and the three are
    // reported with the same error.
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return CreateDialogFromTemplate(instance, bytes, SizeofResource(instance, found), owner, proc, parameter);
}

HWND GetDlgItem(HWND dialog, int id) {
    // Looks at direct children only; if two share an id, the first in the child order wins.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id) return c;
    return 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing control leaves an empty string in the buffer and not its old contents.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect || !IsWindow(dialog)) return FALSE;
    // Each edge is converted by itself from dialog units: {0, 0, 100, 100} becomes {0, 0, 150,
    // 162}.
    rect->left = ToPixelsX(rect->left);
    rect->right = ToPixelsX(rect->right);
    rect->top = ToPixelsY(rect->top);
    rect->bottom = ToPixelsY(rect->bottom);
    return TRUE;
}

BOOL IsDialogMessageA(HWND dialog, MSG* message) {
    // FALSE means the message was not taken and the caller must dispatch it. After TRUE it must
    // not, since the message has already been handled here.
    if (!message || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) return FALSE;
    if (message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE)) {
        // Escape always stands for IDCANCEL. Return stands for the first default push button, or
        // for IDOK when there is none.
        int id = IDCANCEL;
        if (message->wParam == VK_RETURN) {
            id = IDOK;
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (IsButton(c) && (GetWindowLongA(c, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) {
                    id = GetDlgCtrlID(c);
                    break;
                }
        }
        HWND item = GetDlgItem(dialog, id);
        // The key is used up, but a disabled button is not pressed by it. If no control has the
        // id, the command is still sent, with 0 as its window.
        if (item && !IsWindowEnabled(item)) return TRUE;
        SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | (id & 0xFFFF)),
                     static_cast<LPARAM>(item));
        return TRUE;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!IsWindow(dialog)) return FALSE;
    // The window is not destroyed here, so the procedure that called this can go on using it until
    // it returns. For a dialog without a modal loop, the program has to ask IsDialogEnded and
    // destroy it.
    SetWindowLongPtrA(dialog, kEndResult, result);
    SetWindowLongA(dialog, kEnded, 1);
    return TRUE;
}

BOOL IsDialogEnded(HWND dialog, INT_PTR* result) {
    if (!IsWindow(dialog) || !GetWindowLongA(dialog, kEnded)) return FALSE;
    // Written only when the dialog has ended; otherwise the caller's value stays.
    if (result) *result = GetWindowLongPtrA(dialog, kEndResult);
    return TRUE;
}

namespace {

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
    // Also the result when the procedure destroyed the dialog during WM_INITDIALOG, since creation
    // gives 0 then.
    if (!dialog) return -1;
    // Remembered so that an owner that was disabled before, perhaps by another dialog, is not
    // enabled at the end.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    // Stands if the window is destroyed without EndDialog.
    INT_PTR result = IDCANCEL;
    MSG msg;
    // Tested before waiting, so a dialog ended during WM_INITDIALOG finishes without needing
    // another message.
    while (IsWindow(dialog) && !IsDialogEnded(dialog, &result)) {
        // No window filter, so the other windows of the thread go on getting their messages. 0
        // means WM_QUIT, which this call has taken from the queue and which must be posted again.
        if (!GetMessageA(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the caller's loop ends too
            result = IDCANCEL;
            break;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The owner is enabled before the dialog goes, since a disabled window could not take the
    // activation back when the dialog disappears.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter) {
    // The dialog is created, and WM_INITDIALOG runs, while the owner is still enabled; it is
    // disabled only when the loop starts.
    return RunModalDialog(CreateDialogParamA(instance, templateName, owner, proc, parameter), owner);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                                LPARAM parameter) {
    return RunModalDialog(CreateDialogFromTemplate(instance, bytes, size, owner, proc, parameter), owner);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control or one that is not a button counts as unchecked.
    return item && IsButton(item) ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item || !IsButton(item)) return FALSE;
    // Sets exactly this button: the rest of its group stays and no WM_COMMAND is sent.
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog)) return FALSE;
    // Works by the range of ids and not by WS_GROUP. With 10 to 12 and check 11, buttons 10 and 12
    // are cleared and 11 is set; a check outside the range clears them all. Ids without an option
    // button are passed over.
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id); item && IsButton(item) && IsOptionButton(item))
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
