/*
 * Builds dialog windows from template bytes, handles their default messages and keyboard, and runs
 * modal loops. A template is parsed completely into a DialogTemplate before a window is made; then
 * the window, its record, the controls, WM_INITDIALOG and the showing follow in that order. Fonts,
 * default ids, remembered focus and results live in one mutex-guarded map keyed by window, which
 * DefDlgProcA, the key handling and EndDialog share. Keys reach a dialog only through
 * IsDialogMessageA, so a modeless dialog needs its owner's loop to call it. Fonts and painting go
 * through the replaceable functions of DialogDrawing, with fallbacks where one is not set.
 */
#include "platform/user/dialogs/dialogs.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/resources.h"
#include "platform/user/messages/hooks.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {

// Base units when nothing can measure a font.
constexpr int kFallbackBaseX = 6;
constexpr int kFallbackBaseY = 13;
// The system's dialog font.
constexpr int kSystemDialogPoints = 8;
constexpr const char* kSystemDialogFace = "MS Sans Serif";

// What the dialog manager keeps of each dialog beside its extra bytes.
struct DialogRecord {
    // Set by the template or by WM_SETFONT. It is deleted with the dialog only while ownsFont is
    // true.
    HFONT font = 0;
    bool ownsFont = false;
    int baseX = kFallbackBaseX;
    int baseY = kFallbackBaseY;
    // 0 means that no default button is known; Enter then falls back to IDOK.
    int defId = 0;
    HWND focus = 0;  // the control that had the focus last
    // EndDialog sets this and the result; the window itself stays until the modal loop or the
    // owner destroys it.
    bool ended = false;
    INT_PTR result = 0;
};

// Local statics are built on first use, so the records work even when a dialog is made during
// another file's static initialization.
std::mutex& RecordMutex() {
    static std::mutex m;
    return m;
}
std::map<HWND, DialogRecord>& Records() {
    static std::map<HWND, DialogRecord> r;
    return r;
}
// A copy of the dialog's record (defaults for a window without one).
DialogRecord RecordOf(HWND dialog) {
    std::lock_guard<std::mutex> lock(RecordMutex());
    auto it = Records().find(dialog);
    return it == Records().end() ? DialogRecord{} : it->second;
}
// Runs the change under the lock and creates a default record if the window has none. The mutex is
// not recursive: a change that calls RecordOf or ChangeRecord, or sends a message that does, would
// deadlock.
template <typename F>
void ChangeRecord(HWND dialog, F change) {
    std::lock_guard<std::mutex> lock(RecordMutex());
    change(Records()[dialog]);
}

// Starts the record of a new dialog. The records of windows gone without
// the dialog manager's WM_NCDESTROY (a template may name a class whose
// procedure is no dialog's) go first, with the fonts they own.
void StartRecord(HWND dialog, const DialogRecord& fresh) {
    // Collected under the lock and deleted after it is released, so the font service is not called
    // with the records locked.
    std::vector<HFONT> fonts;
    {
        std::lock_guard<std::mutex> lock(RecordMutex());
        for (auto it = Records().begin(); it != Records().end();) {
            // A record already stored under the new dialog's own handle is dropped as well, since
            // window handles are reused and it would belong to an earlier window.
            if (it->first != dialog && IsWindow(it->first)) {
                ++it;
                continue;
            }
            if (it->second.ownsFont && it->second.font) fonts.push_back(it->second.font);
            it = Records().erase(it);
        }
        Records()[dialog] = fresh;
    }
    if (DialogDrawing().DeleteDialogFont)
        for (HFONT f : fonts) DialogDrawing().DeleteDialogFont(f);
}

// The predefined control classes by their template atoms.
struct ControlClass {
    WORD atom;
    const char* name;
};
constexpr ControlClass kControlClasses[] = {
    {0x0080, "Button"}, {0x0081, "Edit"},      {0x0082, "Static"},
    {0x0083, "ListBox"}, {0x0084, "ScrollBar"}, {0x0085, "ComboBox"},
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
// Asks the control what it is and which keys it wants. With a message the answer may depend on
// that very key; without one it is the general answer.
UINT DialogCode(HWND control, const MSG* message = nullptr) {
    return static_cast<UINT>(SendMessageA(control, WM_GETDLGCODE, message ? message->wParam : 0,
                                          reinterpret_cast<LPARAM>(message)));
}
bool IsPushButton(HWND control) { return DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

bool IsControlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }
// For these messages the procedure's return value is itself the result. For the others it only
// says "handled", and the result is taken from DWLP_MSGRESULT.
bool ReturnsValueDirectly(UINT message) {
    return message == WM_INITDIALOG || message == WM_COMPAREITEM || IsControlColorMessage(message);
}

// The dialog's own control that holds a window (a combo box's field is
// inside its box).
HWND DirectChild(HWND dialog, HWND hwnd) {
    while (hwnd && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
    // 0 when the walk up ends without meeting the dialog, as it does for the dialog window itself.
    return hwnd;
}

// The control whose push button looks default: the focused push button,
// else the dialog's default id.
void ShowDefaultButton(HWND dialog, HWND focus) {
    const int defId = RecordOf(dialog).defId;
    const bool focusIsPush = focus && IsChild(dialog, focus) && IsPushButton(focus);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const UINT code = DialogCode(c);
        // Check boxes, option buttons and edits are passed over, as BM_SETSTYLE would turn a
        // button of another type into a push button.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        const bool wanted = focusIsPush ? c == focus : GetDlgCtrlID(c) == defId;
        // Only buttons whose look is wrong get a message, which avoids needless redrawing. With
        // default id 1 and the focus on push button 2, button 2 becomes default and button 1
        // plain; when the focus moves to an edit, button 1 gets the look back, since defId never
        // changed.
        if (wanted != static_cast<bool>(code & DLGC_DEFPUSHBUTTON))
            SendMessageA(c, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// Moves the focus to a control as the keyboard does: an edit's whole text
// is selected, and a push button becomes the one Enter presses.
void FocusControl(HWND dialog, HWND control) {
    // A dialog without a usable tab stop gives 0 here, and the focus then stays where it is.
    if (!control) return;
    SetFocus(control);
    ChangeRecord(dialog, [&](DialogRecord& r) { r.focus = DirectChild(dialog, control); });
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    ShowDefaultButton(dialog, control);
}

// A control counts by its own styles (its dialog may not be shown yet).
bool IsCandidate(HWND c) { return (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(c); }

// The children in window order, which serves as the tab order, the group order and the mnemonic
// search order. Having them as a list lets the callers wrap around and walk backward by index.
std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// The control of the text's mnemonic: the letter after a single '&'.
bool HasMnemonic(HWND control, char key) {
    const UINT code = DialogCode(control);
    // Only statics are asked for SS_NOPREFIX, because the same bit has other meanings in other
    // classes, such as ES_AUTOHSCROLL in an edit.
    if ((code & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX)) return false;
    char text[256];
    const int n = GetWindowTextA(control, text, sizeof text);
    for (int i = 0; i + 1 < n; ++i) {
        if (text[i] != '&') continue;
        // A doubled '&' stands for a literal one and is skipped as a pair: in "R&&D &Go" the
        // mnemonic is G, not D.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The first single '&' decides, and later ones are not looked at. The casts matter because
        // tolower is undefined for negative values, which characters above 0x7F can be.
        return std::tolower(static_cast<unsigned char>(text[i + 1])) == std::tolower(static_cast<unsigned char>(key));
    }
    return false;
}

// Goes to the control of the mnemonic; TRUE when there was one.
bool DoMnemonic(HWND dialog, HWND from, char key) {
    const std::vector<HWND> children = Children(dialog);
    if (children.empty()) return false;
    // The search starts behind the current control and wraps, so pressing a shared letter again
    // goes on to the next control with it. With five children and the focus in child 1 the order
    // is 2, 3, 4, 0, 1.
    size_t start = 0;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == from || IsChild(children[i], from)) start = i + 1;
    for (size_t k = 0; k < children.size(); ++k) {
        const size_t i = (start + k) % children.size();
        HWND c = children[i];
        if (!IsCandidate(c) || !HasMnemonic(c, key)) continue;
        const UINT code = DialogCode(c);
        // True for plain labels as well as group boxes: neither takes the focus, so the mnemonic
        // is meant for a control after it.
        const bool groupBox = (code & DLGC_STATIC) || ((code & DLGC_BUTTON) && (StyleOf(c) & BS_TYPEMASK) == BS_GROUPBOX);
        if (groupBox) {
            // A label leads to the next control that can take the focus.
            for (size_t j = 1; j < children.size(); ++j) {
                HWND next = children[(i + j) % children.size()];
                if (!IsCandidate(next)) continue;
                const UINT nextCode = DialogCode(next);
                if (nextCode & DLGC_STATIC) continue;
                if ((nextCode & DLGC_BUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_GROUPBOX) continue;
                FocusControl(dialog, next);
                return true;
            }
            // The label has no control to lead to. FALSE lets the caller dispatch the character as
            // an ordinary message.
            return false;
        }
        FocusControl(dialog, c);
        // Buttons of all kinds are clicked as well as focused, while an edit or a list only gets
        // the focus.
        if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON))
            SendMessageA(c, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

// Enter: the focused push button, else the default id, else IDOK.
void PressDefault(HWND dialog) {
    HWND focus = GetFocus();
    int id;
    HWND button;
    // This relies on ShowDefaultButton having given the focused push button the default look; a
    // focused check box or edit falls through to the default id.
    if (focus && IsChild(dialog, focus) && (DialogCode(focus) & DLGC_DEFPUSHBUTTON)) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        // Asked by message rather than read from the record, so the dialog procedure can give its
        // own answer.
        const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        button = GetDlgItem(dialog, id);
    }
    // A disabled default button swallows Enter. When no control has the id the command is still
    // sent, with 0 as the control, so a dialog without an OK button gets IDOK too.
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MakeCommandWParam(id, BN_CLICKED), static_cast<LPARAM>(button));
}

void RegisterDialogClassOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA dialog{};
        dialog.lpfnWndProc = DefDlgProcA;
        // Reserves the extra bytes in which the DWLP_ fields live; DefDlgProcA reads the procedure
        // from there.
        dialog.cbWndExtra = DLGWINDOWEXTRA;
        dialog.lpszClassName = kDialogClassName;
        RegisterClassA(&dialog);
    });
}

// A reader of the template's bytes that never reads past their length.
struct TemplateReader {
    const BYTE* bytes;
    DWORD size;
    DWORD at = 0;
    // Once false it stays false and each later read gives 0, so a caller can read a run of fields
    // and check once at the end.
    bool ok = true;

    WORD Word() {
        // The position is compared first because AlignDword may move it past the end: 17 of 17
        // bytes becomes 20, and the unsigned 17 - 20 would look like plenty of room.
        if (!ok || at > size || size - at < 2) return ok = false, 0;
        WORD w;
        // Copied rather than read through a WORD pointer, as the bytes need not be aligned.
        std::memcpy(&w, bytes + at, 2);
        at += 2;
        return w;
    }
    DWORD Dword() {
        // Read in a statement of its own because the operands of | have no fixed order. The bytes
        // 34 12 78 56 give 0x56781234.
        const WORD low = Word();
        return low | (static_cast<DWORD>(Word()) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    // A text of 16-bit characters to code page 1252 (characters beyond it as '?').
    std::string Text() {
        std::string out;
        for (WORD c = Word(); ok && c; c = Word()) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        return out;
    }
    // A name or an ordinal (0xFFFF then the number); an empty name when absent.
    void NameOrOrdinal(std::string* name, WORD* ordinal) {
        *ordinal = 0;
        // The first word is either a marker or already the first character, so the position is
        // kept in order to go back and read the whole text.
        const DWORD start = at;
        const WORD first = Word();
        // A zero word means absent: two bytes are used up, the name is left as it was and the
        // ordinal stays 0.
        if (!ok || first == 0) return;
        if (first == 0xFFFF) {
            *ordinal = Word();
            return;
        }
        at = start;
        *name = Text();
    }
    // Rounds up to a multiple of 4 counted from the start of the template: 18 becomes 20, and 20
    // stays.
    void AlignDword() { at = (at + 3) & ~3u; }
};

// One control as the template gives it, still in dialog units. className counts only when
// classAtom is 0.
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
    std::string className, caption, face;
    WORD points = 0;
    std::vector<ControlItem> items;
};

// FALSE when the bytes end too early. *out may then be partly filled, so the caller must not use
// it.
bool ReadTemplate(const BYTE* bytes, DWORD size, DialogTemplate* out) {
    TemplateReader r{bytes, size};
    out->style = r.Dword();
    out->exStyle = r.Dword();
    const WORD count = r.Word();
    out->x = r.Short();
    out->y = r.Short();
    out->cx = r.Short();
    out->cy = r.Short();
    std::string menu;
    WORD ordinal = 0;
    r.NameOrOrdinal(&menu, &ordinal);  // the menu: dialogs here have none
    WORD classOrdinal = 0;
    r.NameOrOrdinal(&out->className, &classOrdinal);
    out->caption = r.Text();
    // The font fields exist only with this style. Reading them without it would take the first
    // control's bytes for a font and shift everything after them.
    if (out->style & DS_SETFONT) {
        out->points = r.Word();
        out->face = r.Text();
    }
    for (WORD i = 0; r.ok && i < count; ++i) {
        // Each control record begins on a 4-byte boundary, while the texts before it may end at
        // any even offset.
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
        WORD textOrdinal = 0;
        r.NameOrOrdinal(&c.text, &textOrdinal);
        if (textOrdinal) c.text = "#" + std::to_string(textOrdinal);  // an icon's resource
        const WORD extra = r.Word();
        // The creation data is skipped unread. Its length is checked against the bytes left, so a
        // false length fails the template instead of moving the position past its end.
        if (extra > r.size - r.at) r.ok = false;
        else r.at += extra;
        out->items.push_back(std::move(c));
    }
    return r.ok;
}

// nullptr for an atom not in the table, which the caller treats as a control that cannot be made.
// A class name from the template points into the item and lives only as long as it does.
const char* ControlClassName(const ControlItem& c) {
    if (c.classAtom == 0) return c.className.c_str();
    for (const ControlClass& k : kControlClasses)
        if (k.atom == c.classAtom) return k.name;
    return nullptr;
}

// Multiplies before dividing to keep the fraction until the end: 50 units at base 6 give 50 * 6 /
// 4 = 75, where dividing first would give 72.
int ToPixels(int units, int base, int per) { return units * base / per; }

// The base units of a font (0: the system's dialog font).
void BaseUnitsOf(HFONT font, int* x, int* y) {
    *x = kFallbackBaseX;
    *y = kFallbackBaseY;
    // Both measures must be positive before either is used, so a failed measurement leaves the
    // fallback pair intact.
    const DialogServices& s = DialogDrawing();
    int w = 0, h = 0;
    if (s.FontBaseUnits && s.FontBaseUnits(font, &w, &h) && w > 0 && h > 0) {
        *x = w;
        *y = h;
    }
}

// Makes the window, its controls and its record, then lets the procedure set itself up. 0 on
// failure, also when the procedure destroys the dialog during WM_INITDIALOG.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM parameter) {
    RegisterDialogClassOnce();
    const DialogServices& services = DialogDrawing();
    HFONT font = 0;
    int baseX, baseY;
    if ((t.style & DS_SETFONT) && services.CreateDialogFont)
        font = services.CreateDialogFont(t.points, t.face.c_str(), 400);
    BaseUnitsOf(font, &baseX, &baseY);
    auto px = [&](int u) { return ToPixels(u, baseX, 4); };
    auto py = [&](int u) { return ToPixels(u, baseY, 8); };

    int x = px(t.x), y = py(t.y);
    const int width = px(t.cx), height = py(t.cy);
    // The dialog is made hidden and shown only after WM_INITDIALOG, so the user does not see it
    // half built.
    const DWORD style = t.style & ~WS_VISIBLE;
    const char* cls = t.className.empty() ? kDialogClassName : t.className.c_str();
    HWND dialog = CreateWindowExA(t.exStyle, cls, t.caption.c_str(), style, x, y, width, height, owner, 0, instance,
                                  nullptr);
    if (!dialog) {
        // No record owns the font yet, so it has to be deleted here.
        if (font && services.DeleteDialogFont) services.DeleteDialogFont(font);
        return 0;
    }
    DialogRecord fresh;
    fresh.font = font;
    fresh.ownsFont = font != 0;
    fresh.baseX = baseX;
    fresh.baseY = baseY;
    // Has to come before WM_SETFONT is sent below: that handler keeps the ownership only if the
    // record already holds the same font.
    StartRecord(dialog, fresh);
    // Until now DefDlgProcA found no procedure, so the messages of the window's creation do not
    // reach it. Later ones, such as WM_SETFONT, may arrive before WM_INITDIALOG.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // The template gives the client size: the frame comes on top of it.
    RECT client{};
    GetClientRect(dialog, &client);
    // The window was made with the client size as its full size, so what the client area lacks is
    // the frame. Width 300 with a client of 294 gives 6, and the window is widened to 306.
    const int frameX = width - (client.right - client.left), frameY = height - (client.bottom - client.top);
    RECT frame{};
    if ((t.style & DS_CENTER) && owner && GetWindowRect(owner, &frame)) {
        // Centers the final size, frame included. With an owner from 100 to 900 and a window 306
        // wide, x is 100 + (800 - 306) / 2 = 347.
        x = frame.left + (frame.right - frame.left - width - frameX) / 2;
        y = frame.top + (frame.bottom - frame.top - height - frameY) / 2;
    }
    if (frameX || frameY || (t.style & DS_CENTER)) MoveWindow(dialog, x, y, width + frameX, height + frameY, FALSE);
    if (font) SendMessageA(dialog, WM_SETFONT, static_cast<WPARAM>(font), FALSE);

    int defId = 0;
    for (const ControlItem& c : t.items) {
        const char* name = ControlClassName(c);
        // Dialogs have the 3-D look: a control's plain border is a sunken edge.
        const DWORD itemExStyle = (c.style & WS_BORDER) ? c.exStyle | WS_EX_CLIENTEDGE : c.exStyle;
        const DWORD itemStyle = (c.style & ~WS_BORDER) | WS_CHILD;
        HWND item = name ? CreateWindowExA(itemExStyle, name, c.text.c_str(), itemStyle, px(c.x), py(c.y),
                                           px(c.cx), py(c.cy), dialog, static_cast<HMENU>(c.id), instance, nullptr)
                         : 0;
        if (!item) {
            // With this style a control that cannot be made is left out and the dialog goes on
            // without it.
            if (t.style & DS_NOFAILCREATE) continue;
            DestroyWindow(dialog);
            // An error left by the control's creation is kept; ERROR_INVALID_DATA stands in when
            // there is none or the class atom is unknown.
            if (!name || !GetLastError()) SetLastError(ERROR_INVALID_DATA);
            return 0;
        }
        if (font) SendMessageA(item, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        // The first push button with the default look, in template order, gives the default id.
        if (!defId && (DialogCode(item) & DLGC_DEFPUSHBUTTON)) defId = c.id;
    }
    ChangeRecord(dialog, [&](DialogRecord& r) { r.defId = defId; });
    // Found only now that the controls exist. It goes to the procedure as wParam and gets the
    // focus if the answer is not FALSE.
    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    const LRESULT focus = SendMessageA(dialog, WM_INITDIALOG, static_cast<WPARAM>(first), parameter);
    // Checked before anything else touches the handle or its record.
    if (!IsWindow(dialog)) return 0;  // the procedure destroyed it
    if (focus && first) FocusControl(dialog, first);
    // A procedure that set the focus itself (and answered FALSE): that
    // control has it when the dialog is shown and activated.
    if (!focus)
        if (const HWND own = GetFocus(); own && IsChild(dialog, own))
            ChangeRecord(dialog, [&](DialogRecord& r) { r.focus = DirectChild(dialog, own); });
    if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

// The length of a template in the program's memory: as far as its controls go.
DWORD TemplateLength(const DLGTEMPLATE* t) {
    return t ? 0x7FFFFFFFu : 0;  // the reader stops where the template ends
}

}  // namespace

void RegisterStandardDialogClass() { RegisterDialogClassOnce(); }

// One shared table of drawing functions for all dialogs. Each entry is tested before it is called,
// so the dialogs also work while it is empty.
DialogServices& DialogDrawing() {
    static DialogServices services;
    return services;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                              LPARAM parameter) {
    DialogTemplate t;
    if (!bytes || !ReadTemplate(bytes, size, &t)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // Cleared so that an error read after a failed control comes from this creation and not from
    // an earlier call.
    SetLastError(0);
    return CreateFromTemplate(instance, t, owner, proc, parameter);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM parameter) {
    return CreateDialogFromTemplate(instance, reinterpret_cast<const BYTE*>(dialogTemplate),
                                    TemplateLength(dialogTemplate), owner, proc, parameter);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter) {
    HRSRC found = FindResourceA(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : 0;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    // A missing resource, a failed load and a failed lock all end here with the same error.
    if (!bytes) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    return CreateDialogFromTemplate(instance, bytes, SizeofResource(instance, found), owner, proc, parameter);
}

// The window procedure of the dialog class. The dialog procedure is asked first, and what it does
// not handle gets the dialog manager's default below.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC))) {
        // Reset before each call, so a procedure that answers TRUE without setting a result
        // returns 0 and not the value of an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR answer = proc(dialog, message, wParam, lParam);
        // The answer to WM_INITDIALOG is returned even when it is 0, since FALSE tells the
        // creation to leave the focus alone. A 0 for a color message falls through to the default
        // brush.
        if (ReturnsValueDirectly(message) && (answer || message == WM_INITDIALOG)) return answer;
        if (answer) return IsWindow(dialog) ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
    }
    // The procedure may have destroyed the dialog while handling the message.
    if (!IsWindow(dialog)) return 0;
    const DialogServices& services = DialogDrawing();
    if (IsControlColorMessage(message))
        return services.DefaultControlColor
                   ? static_cast<LRESULT>(services.DefaultControlColor(static_cast<HDC>(wParam), message))
                   : 0;
    switch (message) {
        case WM_GETFONT: return static_cast<LRESULT>(RecordOf(dialog).font);
        case WM_SETFONT:
            ChangeRecord(dialog, [&](DialogRecord& r) {
                // An owned font is deleted when a different one replaces it. A font set from
                // outside stays the sender's to delete.
                if (r.ownsFont && r.font != static_cast<HFONT>(wParam) && services.DeleteDialogFont)
                    services.DeleteDialogFont(r.font);
                r.ownsFont = r.ownsFont && r.font == static_cast<HFONT>(wParam);
                r.font = static_cast<HFONT>(wParam);
            });
            return 0;
        case DM_GETDEFID: {
            const int id = RecordOf(dialog).defId;
            // 0 without a default id; the missing DC_HASDEFID mark is what makes PressDefault
            // choose IDOK.
            return id ? MAKELPARAM(static_cast<WORD>(id), DC_HASDEFID) : 0;
        }
        case DM_SETDEFID:
            ChangeRecord(dialog, [&](DialogRecord& r) { r.defId = static_cast<int>(wParam); });
            ShowDefaultButton(dialog, GetFocus());
            return TRUE;
        case WM_NEXTDLGCTL: {
            // With lParam set, wParam is the control to go to; otherwise it chooses the direction,
            // nonzero meaning backward.
            HWND to = lParam ? static_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
            if (to && IsChild(dialog, to)) FocusControl(dialog, to);
            return 0;
        }
        case WM_ACTIVATE:
            // Going inactive, the dialog keeps the control that has the
            // focus; active again, it gives the focus back to it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (const HWND focus = GetFocus(); focus && IsChild(dialog, focus))
                    ChangeRecord(dialog, [&](DialogRecord& r) { r.focus = DirectChild(dialog, focus); });
                return 0;
            }
            // The high word is nonzero for a minimized window, which is not given the focus.
            if (!HIWORD(wParam)) SetFocus(dialog);  // WM_SETFOCUS below passes it on
            return 0;
        case WM_SETFOCUS: {
            HWND back = RecordOf(dialog).focus;
            // The remembered control may be gone, hidden or disabled by now; the first usable tab
            // stop takes its place.
            if (!back || !IsChild(dialog, back) || !IsCandidate(back)) back = GetNextDlgTabItem(dialog, 0, FALSE);
            if (back) FocusControl(dialog, back);
            return 0;
        }
        case WM_CLOSE:
            // What the procedure leaves: closing the window is its Cancel.
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, static_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return 0;
        case WM_ERASEBKGND: {
            if (!services.FillClient) return 0;
            // The dialog asks itself for the brush, so a procedure that answers WM_CTLCOLORDLG
            // sets the background and the default color serves the rest.
            const auto brush = static_cast<HBRUSH>(
                SendMessageA(dialog, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(dialog)));
            if (!brush) return 0;
            services.FillClient(dialog, static_cast<HDC>(wParam), brush);
            return 1;
        }
        case WM_NCDESTROY: {
            // Works on a copy so that the font is deleted without the lock. Leaving the block also
            // releases the mutex before DefWindowProcA runs.
            DialogRecord r = RecordOf(dialog);
            if (r.ownsFont && r.font && services.DeleteDialogFont) services.DeleteDialogFont(r.font);
            std::lock_guard<std::mutex> lock(RecordMutex());
            Records().erase(dialog);
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

// Looks at direct children only and returns the first match, so among controls sharing an id only
// the first can be reached this way.
HWND GetDlgItem(HWND dialog, int id) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id) return c;
    return 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // The buffer is emptied even without the control, so the caller does not read old
        // contents.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Enough for the longest result: "-2147483648" takes 12 characters with its end.
    char text[16];
    if (isSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Stays FALSE on each early return, which is how a caller tells a real 0 from text that is no
    // number.
    if (translated) *translated = FALSE;
    char text[64];
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    GetWindowTextA(item, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    unsigned long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull) return 0;
    }
    // Anything after the digits, even a space, rejects the whole text: "12 " is no number here.
    if (*p) return 0;
    if (isSigned) {
        // The negative range is one larger: "-2147483648" is accepted and "2147483648" is not.
        if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return 0;
        if (translated) *translated = TRUE;
        return static_cast<UINT>(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    }
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

LONG GetDialogBaseUnits() {
    static std::once_flag once;
    static int x = kFallbackBaseX, y = kFallbackBaseY;
    const DialogServices& s = DialogDrawing();
    // Returns before the once-block, so a call made before the drawing functions are set does not
    // fix the fallback units for good.
    if (!s.FontBaseUnits) return static_cast<LONG>(MAKELPARAM(kFallbackBaseX, kFallbackBaseY));
    std::call_once(once, [&] {
        HFONT font = s.CreateDialogFont ? s.CreateDialogFont(kSystemDialogPoints, kSystemDialogFace, 400) : 0;
        BaseUnitsOf(font, &x, &y);
        if (font && s.DeleteDialogFont) s.DeleteDialogFont(font);
    });
    // The width is in the low word and the height in the high word: 6 and 13 give 0x000D0006.
    return static_cast<LONG>(MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect || !IsWindow(dialog)) return FALSE;
    // Uses the units measured for this dialog's own font when it was made. With 6 and 13, a right
    // edge of 100 becomes 150 and a bottom of 40 becomes 65.
    const DialogRecord r = RecordOf(dialog);
    rect->left = ToPixels(rect->left, r.baseX, 4);
    rect->right = ToPixels(rect->right, r.baseX, 4);
    rect->top = ToPixels(rect->top, r.baseY, 8);
    rect->bottom = ToPixels(rect->bottom, r.baseY, 8);
    return TRUE;
}

// The next visible, enabled child with WS_TABSTOP, wrapping at the ends. Only direct children are
// matched as the start, which is why IsDialogMessageA passes the box and not the field inside it.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> children = Children(dialog);
    const int n = static_cast<int>(children.size());
    if (!n) return 0;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (children[i] == control) at = i;
    // Chosen so that the first step lands on an end: with n = 5, forward gives (4 + 1) % 5 = 0 and
    // backward (0 + 4) % 5 = 4.
    if (at < 0) at = previous ? 0 : n - 1;  // the walk starts at the first (or last)
    // Going back is written as n - k steps forward, which keeps the index from turning negative.
    // The last step tries the starting control itself, so a lone tab stop finds itself again.
    for (int k = 1; k <= n; ++k) {
        HWND c = children[(at + (previous ? n - k : k)) % n];
        if (IsCandidate(c) && (StyleOf(c) & WS_TABSTOP)) return c;
    }
    return 0;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> children = Children(dialog);
    int at = -1;
    for (int i = 0; i < static_cast<int>(children.size()); ++i)
        if (children[i] == control) at = i;
    if (at < 0) return 0;
    // A group runs from a control with WS_GROUP up to the one before the next such control. With
    // the style on children 2 and 5, child 3 lies in the group 2 to 4; going forward from 4 wraps
    // to 2.
    int first = at, last = at;
    while (first > 0 && !(StyleOf(children[first]) & WS_GROUP)) --first;
    while (last + 1 < static_cast<int>(children.size()) && !(StyleOf(children[last + 1]) & WS_GROUP)) ++last;
    const int n = last - first + 1;
    for (int k = 1; k < n; ++k) {
        HWND c = children[first + (at - first + (previous ? n - k : k)) % n];
        if (IsCandidate(c)) return c;
    }
    // No other member can take the focus. The caller compares the result with its own control to
    // see that nothing moves.
    return control;
}

BOOL IsDialogMessageA(HWND dialog, MSG* message) {
    if (!message || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) return FALSE;
    if (CallMsgFilterA(message, MSGF_DIALOGBOX)) return TRUE;  // a hook took it
    // Asked with the message, so a control can claim just this key; the key cases below obey the
    // answer.
    const UINT code = DialogCode(message->hwnd, message);
    HWND target = message->hwnd == dialog ? dialog : DirectChild(dialog, message->hwnd);
    switch (message->message) {
        case WM_KEYDOWN: {
            // The control takes this key itself, Tab, Enter and Escape included, so it goes
            // straight to the dispatch.
            if (code & DLGC_WANTALLKEYS) break;
            const UINT key = static_cast<UINT>(message->wParam);
            // The top bit of the 16-bit key state means "down", which makes the value negative.
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            if (key == VK_TAB && !(code & DLGC_WANTTAB)) {
                FocusControl(dialog, GetNextDlgTabItem(dialog, target == dialog ? 0 : target, shift));
                return TRUE;
            }
            if ((key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) && !(code & DLGC_WANTARROWS)) {
                if (target == dialog) return TRUE;
                HWND next = GetNextDlgGroupItem(dialog, target, key == VK_LEFT || key == VK_UP);
                if (next && next != target) {
                    FocusControl(dialog, next);
                    // Moving to an option button with the arrows also selects it; other controls
                    // in the group only get the focus.
                    if (DialogCode(next) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            if (key == VK_RETURN) {
                PressDefault(dialog);
                return TRUE;
            }
            if (key == VK_ESCAPE) {
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                // A disabled Cancel button blocks Escape. Without any Cancel button the command is
                // still sent, with 0 as the control.
                if (cancel && !IsWindowEnabled(cancel)) return TRUE;
                SendMessageA(dialog, WM_COMMAND, MakeCommandWParam(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
                return TRUE;
            }
            break;
        }
        case WM_CHAR:
            if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
            // Space and control characters are no mnemonics, and the upper limit keeps the value
            // within the single char that is searched for.
            if (message->wParam > ' ' && message->wParam < 0x100 &&
                DoMnemonic(dialog, target, static_cast<char>(message->wParam)))
                return TRUE;
            break;
        // Letters with Alt are tried even when the control wants characters, so mnemonics also
        // work from inside an edit.
        case WM_SYSCHAR:
            if (message->wParam > ' ' && message->wParam < 0x100 &&
                DoMnemonic(dialog, target, static_cast<char>(message->wParam)))
                return TRUE;
            break;
        default:
            break;
    }
    // Reached only by messages not used up above. A key handled there returns earlier, so no
    // WM_CHAR is made from it.
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!IsWindow(dialog)) return FALSE;
    // Only marks the record, so it can be called from within the dialog's own messages,
    // WM_INITDIALOG included, while the window is still in use.
    ChangeRecord(dialog, [&](DialogRecord& r) {
        r.ended = true;
        r.result = result;
    });
    return TRUE;
}

BOOL IsDialogEnded(HWND dialog, INT_PTR* result) {
    if (!IsWindow(dialog)) return FALSE;
    const DialogRecord r = RecordOf(dialog);
    if (!r.ended) return FALSE;
    // *result is written only when the dialog has ended; otherwise the caller's value stays.
    if (result) *result = r.result;
    return TRUE;
}

namespace {

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
    if (!dialog) return -1;
    // An owner that was already disabled, by another dialog for example, must not be enabled by
    // this one.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    // A dialog ended during WM_INITDIALOG is not shown, and the loop below then only picks up its
    // result.
    if (!IsDialogEnded(dialog, nullptr)) ShowWindow(dialog, SW_SHOW);
    // Also the result when the dialog's window is destroyed without EndDialog.
    INT_PTR result = IDCANCEL;
    MSG msg;
    while (IsWindow(dialog) && !IsDialogEnded(dialog, &result)) {
        if (!GetMessageA(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the caller's loop ends too
            result = IDCANCEL;
            break;
        }
        // The loop takes messages for all of the thread's windows, so those of other windows are
        // dispatched here and keep working.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Done before the dialog is destroyed: a disabled window cannot be activated, so the
    // activation would otherwise go to some other window.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM parameter) {
    return RunModalDialog(CreateDialogParamA(instance, templateName, owner, proc, parameter), owner);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const BYTE* bytes, DWORD size, HWND owner, DLGPROC proc,
                                LPARAM parameter) {
    return RunModalDialog(CreateDialogFromTemplate(instance, bytes, size, owner, proc, parameter), owner);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM parameter) {
    return RunModalDialog(CreateDialogIndirectParamA(instance, dialogTemplate, owner, proc, parameter), owner);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control or one that is no button counts as unchecked and is not sent the message.
    return item && (DialogCode(item) & (DLGC_BUTTON | DLGC_RADIOBUTTON))
               ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0))
               : BST_UNCHECKED;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item || !(DialogCode(item) & (DLGC_BUTTON | DLGC_RADIOBUTTON))) return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog)) return FALSE;
    // Both ends are included, and ids in between that belong to no option button are skipped. With
    // 10 to 12 and check 11, 10 and 12 are cleared; a check outside the range clears them all.
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id); item && (DialogCode(item) & DLGC_RADIOBUTTON))
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
