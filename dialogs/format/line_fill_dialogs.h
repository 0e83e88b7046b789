// The Line and Corners dialogs (1065, 1334: one procedure and one table of
// eight entries), the Fill and Shadow dialogs (1066, 1333: one procedure,
// six entries) and the Protection dialog (1072: sixteen locks), run on the
// tables of their property commands with a FormatDialogContext as data.
#pragma once

#include "dialogs/format/format_dialog_protocol.h"
#include "platform/types.h"

constexpr WORD kLineLayout = 1065, kCornersLayout = 1334, kFillLayout = 1066, kShadowLayout = 1333,
               kProtectionLayout = 1072;

INT_PTR LineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR FillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ProtectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A pattern entry that holds no line (or fill) becomes solid when its
// weight or colour is chosen, unless it differs among the shapes, was
// changed already or comes from a local formula; true when it did.
bool ApplySolidPatternRule(FormatField* pattern);
