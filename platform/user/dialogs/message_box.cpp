/*
 * Builds a message box as an in-memory dialog template and runs it modally, or, on the headless
 * backend, prints it and answers at once. The type bits pick a button set, a default button and an
 * icon, and the same lookups serve the layout, the dialog procedure and the headless answer, so
 * these agree on which ids are valid. MessageBoxA chooses the path; RunMessageBoxDialog has the
 * template sized and written, and BoxProc ends the dialog with the id of the pressed button.
 */
#include "platform/user/dialogs/message_box.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/windows/backend.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

namespace {

struct ButtonSet {
    int count;
    int ids[3];
};
// Indexed by the type's low bits, so the order must follow the MB_ values: MB_YESNO is 4 and finds
// the fifth entry. Unused id slots are zero, which is why readers stop at count.
constexpr ButtonSet kSets[] = {
    {1, {IDOK}},                       {2, {IDOK, IDCANCEL}}, {3, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {IDYES, IDNO, IDCANCEL}},      {2, {IDYES, IDNO}},    {2, {IDRETRY, IDCANCEL}},
};

const ButtonSet& SetOf(UINT type) {
    const UINT kind = type & MB_TYPEMASK;
    return kind < std::size(kSets) ? kSets[kind] : kSets[0];
}

int DefaultIndex(UINT type) {
    // MB_DEFBUTTON2 is 0x0100, which shifts down to index 1. MB_DEFBUTTON3 on a Yes/No box gives
    // 2, not below the count of 2, so the first button is taken.
    const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    return index < SetOf(type).count ? index : 0;
}

const char* ButtonText(int id) {
    switch (id) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "&Abort";
        case IDRETRY: return "&Retry";
        case IDIGNORE: return "&Ignore";
        case IDYES: return "&Yes";
        default: return "&No";
    }
}

// Template bytes as the dialog manager reads them: 16-bit words, texts of
// 16-bit characters, each control on a 4-byte boundary.
struct TemplateWriter {
    std::vector<BYTE> bytes;
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const std::string& text) {
        for (unsigned char c : text) Word(c);
        Word(0);
    }
    void Align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    void Control(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const std::string& text,
                 WORD textOrdinal = 0) {
        // Padding goes before each control, because the text before it can end off a 4-byte
        // boundary.
        Align();
        Dword(WS_CHILD | WS_VISIBLE | style);
        Dword(0);
        for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(id);
        // 0xFFFF says that a class atom follows instead of a class name; the ordinal below is
        // marked the same way.
        Word(0xFFFF);
        Word(classAtom);
        if (textOrdinal) {
            Word(0xFFFF);
            Word(textOrdinal);
        } else {
            Text(text);
        }
        Word(0);  // no creation data
    }
};

constexpr WORD kStaticAtom = 0x0082, kButtonAtom = 0x0080;
constexpr WORD kTextId = 0xFFFF;
// Dialog units: a character is 4 wide and 8 high; the icon is 32 pixels
// square (22 units of the 8-point font's 6 x 12).
constexpr short kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 6, kLineChars = 60;
constexpr short kIconUnits = 22;
constexpr WORD kIconId = 0xFFFE;

// The system icon of the type's icon bits (0: none).
WORD IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return 32513;
        case MB_ICONQUESTION: return 32514;
        case MB_ICONEXCLAMATION: return 32515;
        case MB_ICONASTERISK: return 32516;
        default: return 0;
    }
}

std::vector<BYTE> BuildTemplate(const std::string& text, const std::string& caption, UINT type) {
    // The text's lines, long ones counted as the lines they wrap into.
    int lines = 0, widest = 0;
    size_t start = 0;
    // The <= lets an empty text, or the empty line after a final newline, still count as a line.
    // When no newline is left, end is the text's size and start then passes it, which ends the
    // loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const int length = static_cast<int>(end - start);
        // Rounds up: 130 characters take (130 + 59) / 60 = 3 lines; an empty line still takes 1.
        lines += std::max(1, (length + kLineChars - 1) / kLineChars);
        widest = std::max(widest, std::min<int>(length, kLineChars));
        start = end + 1;
    }
    const ButtonSet& set = SetOf(type);
    const short buttons = static_cast<short>(set.count * kButtonWidth + (set.count - 1) * kButtonGap);
    const WORD icon = IconOf(type);
    const short iconWidth = icon ? static_cast<short>(kIconUnits + kMargin) : 0;
    // The text is widened when the button row needs more room. For Yes/No/Cancel with an icon and
    // a 5-character text, the buttons take 162, the icon 29 and the text max(20, 133) = 133, so cx
    // is 176 and the row starts at 7, just the margin.
    const short textWidth = static_cast<short>(std::max<int>(widest * 4, buttons - iconWidth));
    const short textHeight = static_cast<short>(std::max<int>(lines * 8, icon ? kIconUnits : 0));
    const short cx = static_cast<short>(iconWidth + textWidth + 2 * kMargin);
    const short cy = static_cast<short>(textHeight + kButtonHeight + 3 * kMargin);

    TemplateWriter w;
    w.Dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT);
    w.Dword(0);
    // The number of controls must match the Control calls below: the text, the icon if any, and
    // the buttons.
    w.Word(static_cast<WORD>(set.count + 1 + (icon ? 1 : 0)));
    for (short v : {short{0}, short{0}, cx, cy}) w.Word(static_cast<WORD>(v));
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(caption);
    w.Word(8);
    w.Text("MS Sans Serif");
    // The text first (callers read it as the box's first control), the icon after it.
    w.Control(SS_NOPREFIX, static_cast<short>(kMargin + iconWidth), kMargin, textWidth, textHeight, kTextId,
              kStaticAtom, text);
    if (icon) w.Control(SS_ICON, kMargin, kMargin, kIconUnits, kIconUnits, kIconId, kStaticAtom, "", icon);
    short x = static_cast<short>((cx - buttons) / 2);
    const short y = static_cast<short>(cy - kMargin - kButtonHeight);
    for (int i = 0; i < set.count; ++i) {
        const DWORD style = i == DefaultIndex(type) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        w.Control(style | WS_GROUP, x, y, kButtonWidth, kButtonHeight, static_cast<WORD>(set.ids[i]), kButtonAtom,
                  ButtonText(set.ids[i]));
        x = static_cast<short>(x + kButtonWidth + kButtonGap);
    }
    return w.bytes;
}

bool HasButton(UINT type, int id) {
    const ButtonSet& set = SetOf(type);
    return std::find(set.ids, set.ids + set.count, id) != set.ids + set.count;
}

// The box's type travels as the dialog's parameter and stays in its user field.
INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const UINT type = static_cast<UINT>(lParam);
        SetFocus(GetDlgItem(dialog, SetOf(type).ids[DefaultIndex(type)]));
        // TRUE would let the dialog manager move the focus to its own choice.
        return FALSE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const UINT type = static_cast<UINT>(GetWindowLongPtrA(dialog, DWLP_USER));
        int id = LOWORD(wParam);
        // Escape arrives as IDCANCEL, which an OK box lacks. In a Yes/No box it matches no button,
        // so the box stays open.
        if (id == IDCANCEL && (type & MB_TYPEMASK) == MB_OK) id = IDOK;
        if (HasButton(type, id)) EndDialog(dialog, id);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) { return SetOf(type).ids[DefaultIndex(type)]; }

int RunMessageBoxDialog(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::vector<BYTE> bytes = BuildTemplate(text ? text : "", caption ? caption : "Error", type);
    const INT_PTR answer = DialogBoxIndirectParamA(0, bytes.data(), static_cast<DWORD>(bytes.size()), owner, BoxProc,
                                                   static_cast<LPARAM>(type));
    // A negative result means the dialog could not be made, which callers see as 0.
    return answer < 0 ? 0 : static_cast<int>(answer);
}

namespace {
std::atomic<HeadlessMessageBoxAnswerFn> g_headlessAnswer{nullptr};
}  // namespace

void SetHeadlessMessageBoxAnswerForTest(HeadlessMessageBoxAnswerFn answer) { g_headlessAnswer = answer; }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (CurrentBackend() == Backend::Headless) {
        std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
        const HeadlessMessageBoxAnswerFn answer = g_headlessAnswer;
        const int given = answer ? answer(text ? text : "", type) : 0;
        // An answer the box has no button for is replaced: IDYES for an OK/Cancel box with the
        // first button as default gives IDOK.
        return given && HasButton(type, given) ? given : DefaultMessageBoxAnswer(type);
    }
    return RunMessageBoxDialog(owner, text, caption, type);
}
