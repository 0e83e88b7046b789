// What serves whoever edits markup: each block of a multi-line edit
// control's text run as a preview dialog (export ordinal 3), and the
// reference of the commands and layout parameters written into an edit
// control as markup comment lines.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// The text (only the selection with the flag) cut into blocks, each from a
// backslash to before a blank line followed by a backslash, each run as a
// modal preview over the edit control until one is cancelled. The control's
// text stays as it was.
void PreviewDialogMarkup(HWND edit, BOOL selectionOnly);
// The blocks of a text.
std::vector<std::string> MarkupBlocks(const std::string& text);
void ListMarkupCommands(HWND edit);
void ListLayoutParameters(HWND edit);
// The texts the two write.
std::string MarkupCommandList();
std::string LayoutParameterList();
