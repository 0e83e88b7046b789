// Helpers of list boxes and combo boxes (found and selected by item data,
// combo texts) and the fillers that put the page's layers, a document's
// sheet names and the add-ons into them.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "ui/list_messages.h"

struct SheetCursor;

constexpr WORD kNoComboData = 0xFFFF;
constexpr WORD kNoLayerData = 65535;

// The first entry after `after` (-1: from the start) whose item data is
// data; -1 when none.
int FindComboItemByData(HWND combo, int after, LPARAM data);
int FindListItemByData(HWND list, int after, LPARAM data);
// Selects the entry of the data (no message when it is selected already).
void SelectComboItemByData(HWND combo, LPARAM data);
void SelectListItemByData(HWND list, LPARAM data);
// Selects the entry that starts with the text, else clears the selection
// and sets the edit text.
void SetComboText(HWND combo, const char* text);
// The text of a list box's entry (empty when there is none).
std::string ListItemText(HWND list, int index);
// The selected entry's item data; 0xFFFF when nothing is selected.
LPARAM GetComboSelectionData(HWND combo);

// Layer filter bits: which layers FillLayerListBox lists.
constexpr WORD kListVisibleLayers = 1;
constexpr WORD kListPrintedLayers = 2;
constexpr WORD kListInactiveLayers = 4;
constexpr WORD kListUnlockedLayers = 8;
constexpr WORD kListSnappingLayers = 16;
constexpr WORD kListGluingLayers = 32;
constexpr WORD kListUncolouredLayers = 64;
// Empties the list and adds each named, undeleted layer row of the cursor's
// page that passes every filter bit (item data: the row); with addNone the
// "{No Layer}" entry (item data 65535).
ErrorCode FillLayerListBox(HWND list, SheetCursor* page, bool addNone, WORD filter);
// Inserts the names of a sheet name list (36-byte entries, the name from
// offset 6) into the combo box.
ErrorCode FillSheetNameList(HWND combo, BlockRef* nameList);

// The add-ons, from the add-on manager when it registers them.
struct AddOnListServices {
    int (*Count)();
    // The add-on's name and entry kind; false when it is disabled.
    bool (*Entry)(int index, char* name, int size, WORD* kind);
    // A path name normalised: lower case, the extension dropped.
    ErrorCode (*NormalisePath)(char* name, int size);
};
void RegisterAddOnListServices(const AddOnListServices* services);
// The names (at most 80 characters) of the enabled add-ons, item data the
// add-on's index; an add-on of kind 2 by its normalised path.
ErrorCode FillAddOnList(HWND control, bool isListBox);
