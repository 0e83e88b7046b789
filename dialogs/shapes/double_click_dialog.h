// The Double-Click dialog (1118) and its command (1119): what a double click
// on the selected shapes does, kept as the standard formula of each shape's
// EventDblClick cell (kinds 56 to 65), read from the primary shape and
// written into every selected shape it applies to.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

constexpr WORD kCmdDoubleClickDialog = 1118, kCmdDoubleClick = 1119;
constexpr WORD kDoubleClickLayout = 1118;

// The options, one flag each; 0 a formula of another kind.
constexpr WORD kDblDefault = 0x0001, kDblNone = 0x0002, kDblEditText = 0x0004, kDblOpenGroup = 0x0008,
               kDblFormgrid = 0x0010, kDblOleVerb = 0x0020, kDblGotoPage = 0x0040, kDblAddon = 0x0080,
               kDblHelp = 0x0100, kDblOpenPage = 0x0200;
constexpr WORD kDblUnchanged = 0x8000;  // added while the dialog runs and nothing changed
constexpr WORD kDblWithArgument = kDblOleVerb | kDblGotoPage | kDblAddon | kDblHelp | kDblOpenPage;
constexpr int kDblArgumentSize = 80;

#pragma pack(push, 1)
struct DoubleClickRecord {
    WORD size;  // 86
    WORD action;
    WORD unavailable;
    char argument[kDblArgumentSize];
};
#pragma pack(pop)
static_assert(sizeof(DoubleClickRecord) == 86);

// What the dialog needs of the OLE objects, filled at start-up.
struct DoubleClickServices {
    // The verbs of the selection's first OLE object into the combo box.
    ErrorCode (*FillOleVerbList)(HWND combo, BlockRef* selection);
};
void RegisterDoubleClickServices(const DoubleClickServices* services);

struct DoubleClickState {
    DoubleClickRecord* record = nullptr;
    DocumentRecord* document = nullptr;
    BlockRef* selection = nullptr;
    bool newWindow = false;
};

// The standard formula kind of an option and back; 0 for none.
WORD DoubleClickFormulaKind(WORD action);
WORD DoubleClickActionOfKind(WORD kind);

ErrorCode ReadDoubleClickAction(ActionContext* context, DoubleClickRecord* record);
ErrorCode WriteDoubleClickAction(ActionContext* context, const DoubleClickRecord* record);
void InitDoubleClickState(ActionContext* context, DoubleClickRecord* record, DoubleClickState* state);
void InitDoubleClickDialog(HWND dialog, DoubleClickState* state);
void FocusDoubleClickArgument(HWND dialog, WORD action);
ErrorCode FillPageCombo(HWND dialog, DoubleClickState* state);
INT_PTR DoubleClickDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

WORD DoubleClickCommand(ActionContext* context, void* parameter);        // 1119
WORD DoubleClickDialogCommand(ActionContext* context, void* parameter);  // 1118
