// The text format dialogs: Text Block (1070), Font (1067), Paragraph (1068)
// and Tabs (1069), run on the table of their property command with a
// FormatDialogContext as data.
#pragma once

#include "dialogs/format/format_dialog_protocol.h"
#include "platform/types.h"

constexpr WORD kTextBlockLayout = 1070, kFontLayout = 1067, kParagraphLayout = 1068, kTabsLayout = 1069;
constexpr int kTabStopsMost = 10;

INT_PTR TextBlockDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ParagraphDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR TabsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The line spacing entry after a change: a percentage kept negative (a
// multiple of the text size), any other length positive.
void NormaliseLineSpacing(FormatField* field);

// What the Font dialog's language list needs of the spelling languages,
// filled at start-up: for a language's name string (9800 to 9840), its code
// byte and whether the list offers it; 0 when the name is a language's.
struct LanguageListServices {
    int (*LanguageByNameId)(DWORD nameId, BYTE* code, DWORD* offered);
};
void RegisterLanguageListServices(const LanguageListServices* services);
