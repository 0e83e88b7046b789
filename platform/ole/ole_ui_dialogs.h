// The OLE user-interface library's dialogs, on the dialog manager with the
// layouts the caller names (its module and template): Insert Object, Edit
// Links, Convert, Change Icon, and Update Links with its prompt. Each
// answers OLEUI_OK or OLEUI_CANCEL, or an error for a record or a template
// that is not there.
#pragma once

#include "platform/com/ole_ui_dialogs.h"
#include "platform/types.h"

// The layouts' items.
namespace ole_ui {
constexpr int kNewRadio = 2101, kFileRadio = 2102, kTypeList = 2103, kFileLabel = 2104, kFileEdit = 2105,
              kLinkCheck = 2106, kIconCheck = 2107, kResultText = 2108;
constexpr int kLinkList = 2201, kUpdateNow = 2202, kOpenSource = 2203, kChangeSource = 2204, kBreakLink = 2205,
              kAutomatic = 2206, kManual = 2207, kSourceText = 2208, kTypeText = 2209;
constexpr int kSourceEdit = 2301;
constexpr int kConvertRadio = 2401, kActivateRadio = 2402, kClassList = 2403, kCurrentType = 2404,
              kConvertIcon = 2405, kChangeIcon = 2406;
constexpr int kCurrentIcon = 2501, kDefaultIcon = 2502, kLabelEdit = 2504;
constexpr int kProgressText = 2601;
// The prompt's "Links..." answer.
constexpr int kPromptLinks = 900;
// The Update Links dialog and its prompt, by id in the caller's module.
constexpr WORD kUpdateLinksTemplate = 32255, kUpdateLinksPrompt = 32256;
// The Change Source layout, by name in the Edit Links template's module.
constexpr const char* kChangeSourceTemplate = "PXCHANGESOURCE";
}  // namespace ole_ui

UINT OleUIInsertObjectA(OLEUIINSERTOBJECTA* record);
UINT OleUIEditLinksA(OLEUIEDITLINKSA* record);
UINT OleUIConvertA(OLEUICONVERTA* record);
UINT OleUIChangeIconA(OLEUICHANGEICONA* record);
// Updates the container's automatic links with a progress dialog (the
// caller's module's 32255) and a Stop button: TRUE when every link came up
// to date, FALSE when one failed or the user stopped.
BOOL OleUIUpdateLinksA(IOleUILinkContainerA* container, HWND owner, LPCSTR caption, int links, HINSTANCE module);
// The prompt after updates that failed (32256): IDOK, or kPromptLinks.
int OleUIPromptLinksA(HWND owner, LPCSTR caption, HINSTANCE module);

// The linked-file part's length of a display name: up to its first "!"
// (the item separator), or the whole name.
ULONG LinkFilePartLength(LPCSTR displayName);
