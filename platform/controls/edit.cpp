// The "Edit" class: a field of text with a selection (anchor and caret), one
// line that scrolls sideways or several lines (CR LF between them) that
// scroll down with ES_AUTOVSCROLL. Every change of the text, the user's or
// WM_SETTEXT's, sends EN_UPDATE and then EN_CHANGE; the user's changes set
// the modified flag, which WM_SETTEXT clears. The caret is drawn by the
// field itself while it has the focus.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_kit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"

namespace {

constexpr int kDefaultLimit = 30000;
// One below the largest int, so a limit always fits the signed field that ReplaceSelection
// calculates with.
constexpr int kNoLimit = 0x7FFFFFFE;
constexpr UINT kClipboardText = 1;  // CF_TEXT

// Positions are byte offsets into text from 0 to its size. The caret is the end that moves and may
// lie before the anchor, so code that needs them in order goes through SelStart and SelEnd.
struct EditState : ControlState {
    std::string text;
    int anchor = 0, caret = 0;  // the selection runs between them
    int limit = kDefaultLimit;
    bool modified = false;
    int scrollX = 0;      // pixels scrolled off the left (one line)
    int firstLine = 0;    // the top line shown (several lines)
    // 0 shows the text itself, even with ES_PASSWORD.
    char password = '*';
    bool selecting = false;  // the mouse is extending the selection
    // The text and selection before the last change the user made (EM_UNDO).
    bool canUndo = false;
    // One step only: each user change overwrites it, and EM_UNDO exchanges it with the current
    // text.
    std::string undoText;
    int undoAnchor = 0, undoCaret = 0;
};

bool Multi(HWND hwnd) { return StyleOf(hwnd) & ES_MULTILINE; }
int SelStart(const EditState* s) { return std::min(s->anchor, s->caret); }
int SelEnd(const EditState* s) { return std::max(s->anchor, s->caret); }

// The starts of the lines (after each CR LF, or lone LF).
std::vector<int> LineStarts(const std::string& t) {
    std::vector<int> starts{0};
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n') starts.push_back(static_cast<int>(i + 1));
    return starts;
}
int LineOf(const std::vector<int>& starts, int at) {
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
}
// The length of a line without its line end.
int LineLength(const std::string& t, const std::vector<int>& starts, int line) {
    const int start = starts[static_cast<size_t>(line)];
    int end = line + 1 < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(line) + 1] - 1
                                                          : static_cast<int>(t.size());
    if (end > start && t[static_cast<size_t>(end) - 1] == '\r') --end;
    return std::max(0, end - start);
}

// What is shown of a run of the text (the password character in its place).
std::string Shown(HWND hwnd, const EditState* s, int from, int length) {
    std::string run = s->text.substr(static_cast<size_t>(from), static_cast<size_t>(length));
    // One password character stands for each byte, so an offset into the shown run is also an
    // offset into the text.
    if ((StyleOf(hwnd) & ES_PASSWORD) && !Multi(hwnd) && s->password) run.assign(run.size(), s->password);
    return run;
}

int Extent(HDC dc, const std::string& run) {
    if (run.empty()) return 0;
    SIZE size{};
    GetTextExtentPoint32A(dc, run.data(), static_cast<int>(run.size()), &size);
    return size.cx;
}

// The field's text area: the client area but a margin (the frame draws a
// border outside it).
RECT TextArea(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return Inflated(r, -1);
}

// A measuring DC with the field's font; released by the caller.
HDC MeasuringDc(HWND hwnd) {
    HDC dc = CreateCompatibleDC(0);
    // The same font that painting uses; positions measured here would otherwise not match what is
    // on the screen.
    SelectObject(dc, FontOfControl(StateOf<ControlState>(hwnd)));
    return dc;
}

int LineHeight(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Never 0, because ScrollToCaret and PositionAt divide by it and PaintEdit steps down the
    // field by it.
    return std::max<int>(1, tm.tmHeight);
}

// The x of a line's start in the text area (alignment and scrolling).
int LineX(HWND hwnd, const EditState* s, HDC dc, int line, const std::vector<int>& starts, const RECT& area) {
    const DWORD style = StyleOf(hwnd);
    const int width = Extent(dc, Shown(hwnd, s, starts[static_cast<size_t>(line)],
                                      LineLength(s->text, starts, line)));
    int x = area.left;
    if (style & ES_CENTER) x = area.left + (area.right - area.left - width) / 2;
    else if (style & ES_RIGHT) x = area.right - width;
    return x - (Multi(hwnd) ? 0 : s->scrollX);
}

// Keeps the caret in view: sideways for one line, the top line for several.
void ScrollToCaret(HWND hwnd, EditState* s) {
    HDC dc = MeasuringDc(hwnd);
    const RECT area = TextArea(hwnd);
    if (!Multi(hwnd)) {
        // Measured on the shown run, so that a password field scrolls by the width of its password
        // characters and not of the hidden text.
        const int x = Extent(dc, Shown(hwnd, s, 0, s->caret));
        const int width = std::max<int>(1, area.right - area.left);
        // Leaves a quarter of the width free beyond the caret, so that the field does not scroll
        // again at every character. With width 100, scrollX 0 and the caret at 130, scrollX
        // becomes 130 - 100 + 1 + 25 = 56 and the caret shows at 74. The last pixel column is kept
        // for the caret itself.
        if (x - s->scrollX > width - 1) s->scrollX = x - width + 1 + width / 4;
        // The same slack on the left: with scrollX 56 and the caret at 40 it becomes 15. Near the
        // start it stops at 0, so no gap opens before the text.
        if (x < s->scrollX) s->scrollX = std::max(0, x - width / 4);
        // Without the style the line stays put, whatever was worked out above.
        if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) s->scrollX = 0;
    } else {
        const std::vector<int> starts = LineStarts(s->text);
        const int line = LineOf(starts, s->caret);
        // Only lines that fit whole count: 50 pixels with 13-pixel lines give 3. At least 1, so a
        // very low field still shows the caret's line.
        const int visible = std::max(1, static_cast<int>(area.bottom - area.top) / LineHeight(dc));
        // Needs no style, unlike scrolling down. It also keeps firstLine within the text when
        // lines are removed, since the caret is then on a line that still exists.
        if (line < s->firstLine) s->firstLine = line;
        if (line >= s->firstLine + visible && (StyleOf(hwnd) & ES_AUTOVSCROLL)) s->firstLine = line - visible + 1;
    }
    DeleteDC(dc);
}

void Changed(HWND hwnd, EditState* s) {
    // Gives the window its own copy of the text, from which DefWindowProcA answers WM_GETTEXT. It
    // is called directly because a WM_SETTEXT sent to the field would come back to EditProc, which
    // calls Changed again. Callers set the text, selection and modified flag first, so that a
    // parent asking for them during the notifications gets the new ones.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
    ScrollToCaret(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

char Converted(HWND hwnd, char c) {
    const DWORD style = StyleOf(hwnd);
    // The cast to unsigned char is needed: characters above 0x7F may be negative as char, which
    // toupper and tolower do not accept.
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (style & ES_OEMCONVERT) {
        // Through the OEM code page and back: what it cannot hold becomes '?'.
        WCHAR wide = 0, back = 0;
        // round starts as '?', so a failure at any of the first three conversions gives that too.
        char oem = 0, round = '?';
        if (MultiByteToWideChar(CP_ACP, 0, &c, 1, &wide, 1) == 1 &&
            WideCharToMultiByte(CP_OEMCP, 0, &wide, 1, &oem, 1, nullptr, nullptr) == 1 &&
            MultiByteToWideChar(CP_OEMCP, 0, &oem, 1, &back, 1) == 1)
            WideCharToMultiByte(CP_ACP, 0, &back, 1, &round, 1, nullptr, nullptr);
        c = round;
    }
    return c;
}

// Puts text in place of the selection, within the limit; FALSE when nothing
// of it fitted (EN_MAXTEXT).
bool ReplaceSelection(HWND hwnd, EditState* s, std::string insert, bool byUser) {
    // Done before the room is worked out, so that what follows the line end does not count against
    // the limit.
    if (!Multi(hwnd)) {
        // One line keeps the text up to its first line end.
        const size_t end = insert.find_first_of("\r\n");
        if (end != std::string::npos) insert.resize(end);
    }
    const int start = SelStart(s), end = SelEnd(s);
    // The selection is about to go, so its length counts as free: limit 10, 8 characters and 3 of
    // them selected leave room for 5. The room is negative when the text is already over the
    // limit, since neither WM_SETTEXT nor EM_LIMITTEXT shortens it; hence the 0 below.
    const int room = s->limit - (static_cast<int>(s->text.size()) - (end - start));
    bool cut = false;
    if (static_cast<int>(insert.size()) > room) {
        insert.resize(static_cast<size_t>(std::max(0, room)));
        cut = true;
    }
    // Returns before the undo text is touched, so a refused character does not cost the user the
    // last undo. With a selection the work goes on, because removing it is a change in itself.
    if (cut && insert.empty() && start == end) {
        NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    if (byUser) {
        // Taken before the replacement; afterwards the old text and selection are gone.
        s->canUndo = true;
        s->undoText = s->text;
        s->undoAnchor = s->anchor;
        s->undoCaret = s->caret;
    }
    s->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
    // The caret ends up behind the insertion with nothing selected: "hello" with 1 to 3 replaced
    // by "abc" becomes "habclo", with the caret at 4.
    s->anchor = s->caret = start + static_cast<int>(insert.size());
    if (byUser) s->modified = true;
    Changed(hwnd, s);
    if (cut) NotifyParent(hwnd, EN_MAXTEXT);
    return true;
}

// The selection onto the clipboard as text; false when nothing is selected
// or the clipboard cannot be had (password fields copy nothing).
bool CopySelection(HWND hwnd, const EditState* s) {
    const int start = SelStart(s), end = SelEnd(s);
    if (start == end || ((StyleOf(hwnd) & ES_PASSWORD) && !Multi(hwnd))) return false;
    // One byte more for the terminator that clipboard text ends with.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(end - start + 1));
    if (!memory) return false;
    if (char* p = static_cast<char*>(GlobalLock(memory))) {
        std::memcpy(p, s->text.data() + start, static_cast<size_t>(end - start));
        p[end - start] = 0;
        GlobalUnlock(memory);
    }
    if (!OpenClipboard(hwnd)) {
        // The block is still the field's own until SetClipboardData accepts it, so it is freed on
        // this way out.
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // On success the system owns the block and it must not be freed here; on failure it stays
    // ours.
    if (!SetClipboardData(kClipboardText, memory)) GlobalFree(memory);
    CloseClipboard();
    return true;
}

// The clipboard's text, up to its terminator and within its block.
bool ClipboardText(HWND hwnd, std::string* out) {
    if (!OpenClipboard(hwnd)) return false;
    bool got = false;
    // The handle belongs to the clipboard: it is unlocked after copying but never freed.
    if (HANDLE data = GetClipboardData(kClipboardText)) {
        const SIZE_T size = GlobalSize(data);
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            *out = std::string(p, strnlen(p, size));
            GlobalUnlock(data);
            // An empty text counts as got too, so pasting it still removes the selection.
            got = true;
        }
    }
    CloseClipboard();
    return got;
}

void SetSelection(HWND hwnd, EditState* s, int anchor, int caret) {
    const int n = static_cast<int>(s->text.size());
    // Out-of-range positions are accepted and pulled in: 0 and 100000 select a short text whole.
    // The clamping has to come before the line-end step, which reads the text at these positions;
    // there, position 3 in "ab\r\ncd" becomes 2. The order of anchor and caret is kept.
    s->anchor = std::clamp(anchor, 0, n);
    s->caret = std::clamp(caret, 0, n);
    // Never between the CR and LF of a line end.
    for (int* at : {&s->anchor, &s->caret})
        if (*at > 0 && *at < n && s->text[static_cast<size_t>(*at) - 1] == '\r' && s->text[static_cast<size_t>(*at)] == '\n')
            --*at;
    ScrollToCaret(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The character position nearest a point of the client area.
int PositionAt(HWND hwnd, const EditState* s, POINT p) {
    HDC dc = MeasuringDc(hwnd);
    const RECT area = TextArea(hwnd);
    const std::vector<int> starts = LineStarts(s->text);
    // One line has nothing to choose. With several, a point below the last line counts as on that
    // line, so the index into starts is always valid.
    int line = 0;
    if (Multi(hwnd))
        line = std::clamp(s->firstLine + static_cast<int>((p.y - area.top) / LineHeight(dc)), 0,
                          static_cast<int>(starts.size()) - 1);
    const int start = starts[static_cast<size_t>(line)], length = LineLength(s->text, starts, line);
    const int x0 = LineX(hwnd, s, dc, line, starts, area);
    // Larger than any distance in pixels, so the first position tried always replaces it.
    int best = start, bestDistance = 1 << 30;
    // Goes up to and including length, so that the place after the last character can be hit too.
    for (int i = 0; i <= length; ++i) {
        const int x = x0 + Extent(dc, Shown(hwnd, s, start, i));
        // A tie goes to the earlier position: between edges at 10 and 18, a click at 14 gives the
        // one at 10.
        if (std::abs(x - p.x) < bestDistance) {
            bestDistance = std::abs(x - p.x);
            best = start + i;
        }
    }
    DeleteDC(dc);
    return best;
}

void PaintEdit(HWND hwnd, HDC dc) {
    const EditState* s = StateOf<EditState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd);
    // A read-only or disabled field shows on the dialog's face, as a static.
    HBRUSH back = ControlColors(hwnd, dc, (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // Covers the whole client area, margin included. WM_ERASEBKGND erases nothing here, so without
    // this fill old text would stay behind the new.
    FillRect(dc, &client, back);
    const RECT area = TextArea(hwnd);
    const int saved = SaveDC(dc);
    // Keeps a line scrolled sideways, or a last line only partly in view, out of the margin.
    // RestoreDC lifts the clipping at the end.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // After ControlColors, so that grey wins over the parent's colour, and before textColor is
    // read, so that it is also the colour returned to after the highlight.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const COLORREF textColor = GetTextColor(dc), backColor = GetBkColor(dc);
    SetBkMode(dc, TRANSPARENT);
    const int height = LineHeight(dc);
    const std::vector<int> starts = LineStarts(s->text);
    const bool showSelection = s->focused || (style & ES_NOHIDESEL);
    const int selStart = SelStart(s), selEnd = SelEnd(s);
    const int first = Multi(hwnd) ? s->firstLine : 0;
    const int last = Multi(hwnd) ? static_cast<int>(starts.size()) - 1 : 0;
    // Stops at the first line wholly below the area, so lines beyond the view of a long text are
    // not measured.
    for (int line = first, y = area.top; line <= last && y < area.bottom; ++line, y += height) {
        const int start = starts[static_cast<size_t>(line)], length = LineLength(s->text, starts, line);
        const int x0 = LineX(hwnd, s, dc, line, starts, area);
        const std::string shown = Shown(hwnd, s, start, length);
        if (!shown.empty()) TextOutA(dc, x0, y, shown.data(), static_cast<int>(shown.size()));
        // The selection's part of this line. For a line that starts at 4 with length 2 and a
        // selection from 1 to 5, a is 0 and b is 1; on lines outside the selection both come out
        // equal and nothing is highlighted.
        const int a = std::clamp(selStart - start, 0, length), b = std::clamp(selEnd - start, 0, length);
        if (showSelection && b > a) {
            const int xa = x0 + Extent(dc, shown.substr(0, static_cast<size_t>(a)));
            const int xb = x0 + Extent(dc, shown.substr(0, static_cast<size_t>(b)));
            // The line is already drawn, so the highlight covers the selected part, which is then
            // drawn again on top in its own colour.
            FillColor(dc, {xa, y, xb, y + height}, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const std::string part = shown.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
            TextOutA(dc, xa, y, part.data(), static_cast<int>(part.size()));
            SetTextColor(dc, textColor);
        }
        if (s->focused && LineOf(starts, s->caret) == line) {
            // The caret: a line of the text colour before the caret's character.
            const int xc = x0 + Extent(dc, shown.substr(0, static_cast<size_t>(s->caret - start)));
            FillColor(dc, {xc, y, xc + 1, y + height}, textColor);
        }
    }
    SetBkColor(dc, backColor);
    RestoreDC(dc, saved);
}

void MoveCaret(HWND hwnd, EditState* s, int to, bool extend) {
    // Without extend both ends go to the same place, which drops any selection; with it the anchor
    // stays and the selection grows or shrinks.
    SetSelection(hwnd, s, extend ? s->anchor : to, to);
}

// Only blanks and line ends separate words, so "a,b" is a single word to Ctrl+arrow and
// double-click.
bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

void OnKey(HWND hwnd, EditState* s, UINT key) {
    // The high bit of the result means the key is down, which makes the value negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const int n = static_cast<int>(s->text.size());
    const std::vector<int> starts = LineStarts(s->text);
    const int line = LineOf(starts, s->caret);
    const int lineStart = starts[static_cast<size_t>(line)];
    constexpr UINT kHome = 0x24, kEnd = 0x23;
    switch (key) {
        case VK_LEFT: {
            // A plain arrow with a selection only drops it, leaving the caret at that side without
            // a further step.
            if (!shift && SelStart(s) != SelEnd(s)) return MoveCaret(hwnd, s, SelStart(s), false);
            int to = s->caret - 1;
            // Crosses a line end in one step: in "ab\r\ncd", Left from 4 goes to 2.
            if (to > 0 && s->text[static_cast<size_t>(to)] == '\n' && s->text[static_cast<size_t>(to) - 1] == '\r') --to;
            // Goes back to a word character with a separator before it, or to 0. In "one two"
            // Ctrl+Left from 7 stops at 4, and from 4 at 0.
            if (control)
                while (to > 0 && !(IsWordChar(s->text[static_cast<size_t>(to)]) && !IsWordChar(s->text[static_cast<size_t>(to) - 1])))
                    --to;
            return MoveCaret(hwnd, s, std::max(0, to), shift);
        }
        case VK_RIGHT: {
            if (!shift && SelStart(s) != SelEnd(s)) return MoveCaret(hwnd, s, SelEnd(s), false);
            int to = s->caret + 1;
            if (to < n && s->text[static_cast<size_t>(to) - 1] == '\r' && s->text[static_cast<size_t>(to)] == '\n') ++to;
            // Goes on to the next start of a word, or to the end of the text: in "one two" from 0
            // to 4.
            if (control)
                while (to < n && !(IsWordChar(s->text[static_cast<size_t>(to)]) && !IsWordChar(s->text[static_cast<size_t>(to) - 1])))
                    ++to;
            return MoveCaret(hwnd, s, std::min(n, to), shift);
        }
        case kHome: return MoveCaret(hwnd, s, control ? 0 : lineStart, shift);
        case kEnd: return MoveCaret(hwnd, s, control ? n : lineStart + LineLength(s->text, starts, line), shift);
        case VK_UP:
        case VK_DOWN: {
            // There is no other line to go to, so the caret goes to the start or end of the
            // selection.
            if (!Multi(hwnd)) return MoveCaret(hwnd, s, key == VK_UP ? SelStart(s) : SelEnd(s), shift);
            const int target = line + (key == VK_UP ? -1 : 1);
            if (target < 0 || target >= static_cast<int>(starts.size())) return;
            // The column is counted in characters, not pixels, and cut to the target line: from
            // column 8 to a line of 3 characters the caret lands at 3.
            const int column = std::min(s->caret - lineStart, LineLength(s->text, starts, target));
            return MoveCaret(hwnd, s, starts[static_cast<size_t>(target)] + column, shift);
        }
        case VK_INSERT:  // Ctrl+Insert copies, Shift+Insert pastes
            if (control || shift) SendMessageA(hwnd, control ? WM_COPY : WM_PASTE, 0, 0);
            return;
        case VK_DELETE:
            // Before the read-only test, because WM_CUT makes that test itself and still copies
            // from a read-only field.
            if (shift) {  // Shift+Delete cuts
                SendMessageA(hwnd, WM_CUT, 0, 0);
                return;
            }
            if (StyleOf(hwnd) & ES_READONLY) return;
            if (SelStart(s) == SelEnd(s)) {
                if (s->caret >= n) return;
                int to = s->caret + 1;
                if (s->text[static_cast<size_t>(s->caret)] == '\r' && to < n && s->text[static_cast<size_t>(to)] == '\n') ++to;
                // Selects the next character, or a whole CR LF, so that the replacement below
                // removes it just as it does a selection.
                s->anchor = to;
            }
            ReplaceSelection(hwnd, s, "", true);
            return;
        default: return;
    }
}

void OnChar(HWND hwnd, EditState* s, WPARAM ch) {
    const DWORD style = StyleOf(hwnd);
    // The control characters of Ctrl+A (all), Ctrl+C, Ctrl+X, Ctrl+V and
    // Ctrl+Z: the clipboard's and the undo's messages.
    switch (ch) {
        case 0x01: SetSelection(hwnd, s, 0, static_cast<int>(s->text.size())); return;
        case 0x03: SendMessageA(hwnd, WM_COPY, 0, 0); return;
        case 0x18: SendMessageA(hwnd, WM_CUT, 0, 0); return;
        case 0x16: SendMessageA(hwnd, WM_PASTE, 0, 0); return;
        case 0x1A: SendMessageA(hwnd, EM_UNDO, 0, 0); return;
        default: break;
    }
    // Comes after the control characters, so that text in a read-only field can still be selected
    // and copied; WM_CUT and WM_PASTE look at the style themselves.
    if (style & ES_READONLY) return;
    if (ch == VK_BACK) {
        if (SelStart(s) == SelEnd(s)) {
            if (s->caret == 0) return;
            int from = s->caret - 1;
            if (from > 0 && s->text[static_cast<size_t>(from)] == '\n' && s->text[static_cast<size_t>(from) - 1] == '\r') --from;
            // As with Delete, the character before the caret becomes the selection and is replaced
            // by nothing; a CR LF goes as one.
            s->anchor = from;
        }
        ReplaceSelection(hwnd, s, "", true);
        return;
    }
    // Enter and Tab are below 0x20 and so must be dealt with before the range test. One line
    // ignores both.
    if (ch == VK_RETURN) {
        if (Multi(hwnd)) ReplaceSelection(hwnd, s, "\r\n", true);
        return;
    }
    if (ch == VK_TAB) {
        if (Multi(hwnd)) ReplaceSelection(hwnd, s, "\t", true);
        return;
    }
    // This also keeps ch within what isdigit accepts.
    if (ch < 0x20 || ch > 0xFF) return;
    if ((style & ES_NUMBER) && !std::isdigit(static_cast<int>(ch))) return;
    ReplaceSelection(hwnd, s, std::string(1, Converted(hwnd, static_cast<char>(ch))), true);
}

UINT DialogCodeOf(HWND hwnd, LPARAM lParam) {
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!Multi(hwnd)) return code;
    // Several lines take every key but Escape, Tab and (without
    // ES_WANTRETURN) Enter, which stay the dialog's.
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    // lParam may carry the key message being asked about. Without one the answer is the general
    // one, every key.
    if (m && m->message == WM_KEYDOWN) {
        if (m->wParam == VK_ESCAPE || m->wParam == VK_TAB) return code;
        if (m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)) return code;
    }
    return code | DLGC_WANTALLKEYS;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* s = ManageState<EditState>(hwnd, message);
    // Before WM_NCCREATE and from WM_NCDESTROY on there is no state, so the cases below can use s
    // unchecked.
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (LRESULT font = 0; HandleFontMessage(hwnd, s, message, wParam, lParam, &font)) return font;
    if (HandlePaint(hwnd, message, wParam, PaintEdit)) return 0;
    switch (message) {
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            // Stored directly and not through Changed, so creating the field sends the parent no
            // EN_UPDATE or EN_CHANGE.
            s->text = cs && cs->lpszName ? cs->lpszName : "";
            // Without a line end the search gives npos, and substr then keeps the whole text.
            if (!Multi(hwnd)) s->text = s->text.substr(0, s->text.find_first_of("\r\n"));
            return 0;
        }
        case WM_GETDLGCODE: return DialogCodeOf(hwnd, lParam);
        case WM_SETTEXT: {
            std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            if (!Multi(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
            s->text = text;
            s->anchor = s->caret = 0;
            s->scrollX = 0;
            s->firstLine = 0;
            s->modified = false;
            Changed(hwnd, s);
            return TRUE;
        }
        case EM_SETSEL: {
            // Narrowed to a signed 32-bit value so that -1 is recognised however wide the
            // parameters are. 0 and -1 select the whole text with the caret at its end.
            const int start = static_cast<int>(static_cast<LONG>(wParam));
            const int end = static_cast<int>(static_cast<LONG>(lParam));
            if (start < 0) SetSelection(hwnd, s, s->caret, s->caret);  // no selection, the caret stays
            else SetSelection(hwnd, s, start, end < 0 ? static_cast<int>(s->text.size()) : end);
            return 0;
        }
        case EM_GETSEL: {
            const DWORD start = static_cast<DWORD>(SelStart(s)), end = static_cast<DWORD>(SelEnd(s));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            // The packed result has 16 bits for each end, so a position of 70000 reads as 65535;
            // the pointers receive the full values.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                                 static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
        }
        case EM_REPLACESEL:
            ReplaceSelection(hwnd, s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", true);
            return 0;
        case EM_GETMODIFY: return s->modified;
        case EM_CANUNDO: return s->canUndo;
        case EM_EMPTYUNDOBUFFER: s->canUndo = false; return 0;
        case EM_UNDO: {
            // canUndo stays set, so a second EM_UNDO restores what the first took back: after
            // typing "c" behind "ab", the text goes to "ab" and then to "abc" again.
            if (!s->canUndo) return FALSE;
            // Undo undoes itself: the text before it becomes the undo text.
            std::swap(s->text, s->undoText);
            std::swap(s->anchor, s->undoAnchor);
            std::swap(s->caret, s->undoCaret);
            s->modified = true;
            Changed(hwnd, s);
            return TRUE;
        }
        case WM_COPY: CopySelection(hwnd, s); return 0;
        case WM_CUT:
            // Copies first and removes only if that worked, so the text is not lost when the
            // clipboard is unavailable. A read-only field stops after the copy.
            if (CopySelection(hwnd, s) && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, s, "", true);
            return 0;
        case WM_CLEAR:
            if (!(StyleOf(hwnd) & ES_READONLY) && SelStart(s) != SelEnd(s)) ReplaceSelection(hwnd, s, "", true);
            return 0;
        case WM_PASTE: {
            if (StyleOf(hwnd) & ES_READONLY) return 0;
            std::string text;
            if (ClipboardText(hwnd, &text)) ReplaceSelection(hwnd, s, text, true);
            return 0;
        }
        case EM_SETMODIFY: s->modified = wParam != 0; return 0;
        // 0 lifts the limit. The minimum is taken while the value is still unsigned, so a huge one
        // cannot turn negative in the cast. Text already longer is left as it is.
        case EM_LIMITTEXT: s->limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, kNoLimit)) : kNoLimit; return 0;
        case EM_GETLIMITTEXT: return s->limit;
        case EM_SETREADONLY: {
            const DWORD style = StyleOf(hwnd);
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case EM_SETPASSWORDCHAR:
            s->password = static_cast<char>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case EM_GETLINECOUNT: return Multi(hwnd) ? static_cast<LRESULT>(LineStarts(s->text).size()) : 1;
        case EM_GETFIRSTVISIBLELINE: return Multi(hwnd) ? s->firstLine : 0;
        case EM_LINEINDEX: {
            const std::vector<int> starts = LineStarts(s->text);
            // A negative index asks for the caret's line; one past the last line gives -1.
            const int line = static_cast<int>(static_cast<LONG>(wParam)) < 0 ? LineOf(starts, s->caret)
                                                                             : static_cast<int>(wParam);
            return line < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(line)] : -1;
        }
        case EM_LINELENGTH: {
            const std::vector<int> starts = LineStarts(s->text);
            const int at = static_cast<int>(static_cast<LONG>(wParam));
            return LineLength(s->text, starts, LineOf(starts, at < 0 ? s->caret : std::min(at, static_cast<int>(s->text.size()))));
        }
        case EM_GETLINE: {
            // The buffer's first word gives its size; the line is not terminated.
            const std::vector<int> starts = LineStarts(s->text);
            if (!lParam || wParam >= starts.size()) return 0;
            auto* buffer = reinterpret_cast<char*>(lParam);
            WORD size;
            // Read before the line is copied, as the copy overwrites it. memcpy because the
            // caller's buffer need not be aligned for a WORD.
            std::memcpy(&size, buffer, sizeof size);
            const int line = static_cast<int>(wParam);
            const int n = std::min<int>(LineLength(s->text, starts, line), size);
            std::memcpy(buffer, s->text.data() + starts[static_cast<size_t>(line)], static_cast<size_t>(n));
            return n;
        }
        case WM_CHAR: OnChar(hwnd, s, wParam); return 0;
        // Keys without a character, such as the arrows and Delete, are handled here; Backspace,
        // Enter and the Ctrl letters arrive as WM_CHAR.
        case WM_KEYDOWN: OnKey(hwnd, s, static_cast<UINT>(wParam)); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!s->focused) SetFocus(hwnd);
            const int at = PositionAt(hwnd, s, MousePoint(lParam));
            if (message == WM_LBUTTONDBLCLK) {
                // Spreads from the click in both directions to the nearest separators: in "one
                // two" a double-click at 5 selects 4 to 7.
                int a = at, b = at;
                while (a > 0 && IsWordChar(s->text[static_cast<size_t>(a) - 1])) --a;
                while (b < static_cast<int>(s->text.size()) && IsWordChar(s->text[static_cast<size_t>(b)])) ++b;
                SetSelection(hwnd, s, a, b);
                return 0;
            }
            SetSelection(hwnd, s, (wParam & MK_SHIFT) ? s->anchor : at, at);
            // Not reached by a double-click, so moving the mouse afterwards does not disturb the
            // selected word.
            s->selecting = true;
            return 0;
        }
        case WM_MOUSEMOVE:
            // The button is tested as well, so a release that the field was never told about does
            // not leave the mouse selecting.
            if (s->selecting && (wParam & MK_LBUTTON)) SetSelection(hwnd, s, s->anchor, PositionAt(hwnd, s, MousePoint(lParam)));
            return 0;
        case WM_LBUTTONUP: s->selecting = false; return 0;
        case WM_SETFOCUS:
            s->focused = true;
            // The caret, and without ES_NOHIDESEL the highlight too, depend on the focus, so the
            // field is painted again here and when the focus goes.
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focused = false;
            s->selecting = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        // A new size changes how much text fits, which may leave the caret out of view.
        case WM_SIZE: ScrollToCaret(hwnd, s); return 0;
        // Reports the background as done, since PaintEdit fills it; erasing it first would only
        // flicker.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// A class using this procedure has to reserve kControlExtraBytes of window extra bytes, because
// ManageState keeps the state's pointer at offset 0 there.
WNDPROC EditWindowProc() { return EditProc; }
