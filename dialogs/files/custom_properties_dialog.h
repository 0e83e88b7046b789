// The Custom Properties dialog: one line per row of a shape's custom
// property section (its label and a control of its type) and a box showing
// the prompt of the row being edited. Its markup is written at run time.
#pragma once

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrNoCustomProperties = 707;
constexpr ErrorCode kErrUserCancelled = 13;
constexpr int kCustomPropertyRowsShown = 20;

// Row types.
constexpr int kPropertyString = 0, kPropertyFixedList = 1, kPropertyNumber = 2, kPropertyBoolean = 3,
              kPropertyVariableList = 4;

struct CustomPropertyRow {
    std::string name, label, prompt;
    int type = kPropertyString;
    std::string value;               // the text shown for string and number rows
    int index = -1;                  // the list rows' current item
    std::vector<std::string> items;  // list rows
    bool changed = false;            // set by OK for a row whose value it stored
};
struct CustomPropertiesRecord {
    std::vector<CustomPropertyRow> rows;
    int editing = 0;  // the row whose prompt shows
};

// The text with every run of characters below 0x20, double quotes and
// backslashes enclosed in double quotes (quotes doubled), so the formatter
// reads it as written and no label can add items or lines.
std::string QuoteMarkupText(const std::string& text);
// A typed number without the system's currency symbol (sCurrency) and
// thousands separator (sThousand's first character): "$1,234.50" is 1234.50.
std::string WithoutCurrencySigns(const std::string& text);
// The dialog's markup; 707 without rows.
ErrorCode BuildCustomPropertiesMarkup(const CustomPropertiesRecord& record, std::string* out);
// 0 with the edited values stored in the record, 707 without rows, 13 when
// the dialog was cancelled or could not be shown.
ErrorCode RunCustomPropertiesDialog(CustomPropertiesRecord* record);
INT_PTR CustomPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct ActionContext;
constexpr WORD kCmdCustomProperties = 1312, kCmdCustomPropertiesOfDrop = 1479, kCmdCustomPropertyAction = 1313;

// The custom-property rows of the add-on host and data exchange, filled in
// at start-up. With nothing registered a selection has no custom
// properties.
struct CustomPropertyServices {
    // The rows of the selection's custom properties (mode 1 for 1312, 3 for
    // 1479) for the action's record; 707 when there are none.
    ErrorCode (*CollectItems)(ActionContext* context, void* record, int mode, CustomPropertiesRecord* out);
    // The edited rows back into the action's record; false when they cannot be.
    bool (*StoreItems)(ActionContext* context, const CustomPropertiesRecord& items, void* record);
};
void RegisterCustomPropertyServices(const CustomPropertyServices* services);

// 1312 and 1479: the dialog on the selection's rows in phases 1 (not on a
// replay) and 8, 1313 otherwise.
WORD CustomPropertiesCommand(ActionContext* context, void* parameter);
