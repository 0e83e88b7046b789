#include "dialogs/engine/markup_preview.h"

#include <algorithm>
#include <cstdio>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/markup_formatter.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"

namespace {

constexpr UINT kEmGetSel = 0x00B0;
constexpr UINT kOdsSelected = 0x0001, kOdsFocus = 0x0010;

// Owner-drawn buttons of a preview: a face-coloured box in a black frame
// (doubled when pressed) with the focus rectangle.
INT_PTR PreviewProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_DRAWITEM || !lParam) return FALSE;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    RECT r = item->rcItem;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(item->hDC, &r, face);
    FrameRect(item->hDC, &r, black);
    if (item->itemState & kOdsSelected) {
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FrameRect(item->hDC, &inner, black);
    }
    if (item->itemState & kOdsFocus) {
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(item->hDC, &focus);
    }
    DeleteObject(face);
    DeleteObject(black);
    return TRUE;
}

void AppendLine(std::string* out, const char* text) {
    *out += text;
    *out += "\r\n";
}

}  // namespace

std::vector<std::string> MarkupBlocks(const std::string& text) {
    std::vector<std::string> blocks;
    size_t at = text.find('\\');
    while (at != std::string::npos) {
        const size_t end = text.find("\r\n\r\n\\", at);
        if (end == std::string::npos) {
            blocks.push_back(text.substr(at));
            break;
        }
        blocks.push_back(text.substr(at, end + 2 - at));
        at = end + 4;
    }
    return blocks;
}

void PreviewDialogMarkup(HWND edit, BOOL selectionOnly) {
    constexpr int kMarkupChars = 65535;
    std::string text(kMarkupChars + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextA(edit, text.data(), kMarkupChars + 1))));
    if (selectionOnly) {
        DWORD start = 0, end = 0;
        SendMessageA(edit, kEmGetSel, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (start < end && end <= text.size()) text = text.substr(start, end - start);
    }
    for (std::string& block : MarkupBlocks(text)) {
        // Markup ends with a line end.
        if (block.empty() || block.back() != '\n') block += "\r\n";
        const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, block.c_str(), edit, PreviewProc, 0);
        if (AnswerOfDialog(r) != DialogAnswer::Ok) break;
    }
}

std::string MarkupCommandList() {
    const MarkupCommandTable t = GetMarkupCommandTable();
    std::string out;
    char line[96];
    AppendLine(&out, "\\\\  Commands that apply only on the first line:");
    for (int i = t.firstLineStart; i < t.count - 1; ++i) {
        if (i == t.anyLineStart) {
            AppendLine(&out, "\\\\");
            AppendLine(&out, "\\\\  Commands that apply on any line:");
        }
        std::snprintf(line, sizeof line, "\\\\  %c : %s", t.entries[i].letter, MarkupKindName(t.entries[i].kind));
        AppendLine(&out, line);
    }
    return out;
}

std::string LayoutParameterList() {
    std::string out;
    char line[96];
    for (int i = 0; i < kLayoutParameterCount; ++i) {
        std::snprintf(line, sizeof line, "\\\\$ %s = .%d", LayoutParameterName(i), LayoutParameterDefault(i));
        AppendLine(&out, line);
    }
    return out;
}

void ListMarkupCommands(HWND edit) { SetWindowTextA(edit, MarkupCommandList().c_str()); }
void ListLayoutParameters(HWND edit) { SetWindowTextA(edit, LayoutParameterList().c_str()); }
