// A shape's custom properties (the rows of its Prop section) as typed
// working records: read with inheritance, gathered for a shape, a selection
// or a page in sort-key order, shown as text, edited with type checks and
// written back as a list of cell formulas that command 1313 applies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct ActionBlock;
struct SheetCursor;

constexpr WORD kCustomPropertyRowType = 182;
constexpr BYTE kPropValue = 0, kPropPrompt = 1, kPropLabel = 2, kPropFormat = 3, kPropSortKey = 4, kPropType = 5,
               kPropInvisible = 6, kPropVerify = 7;
constexpr WORD kPropString = 0, kPropFixedList = 1, kPropNumber = 2, kPropBoolean = 3, kPropVariableList = 4;
constexpr BYTE kPropFlagInvisible = 1, kPropFlagVerify = 2;
// Change bits of a record.
constexpr BYTE kChangePrompt = 1, kChangeLabel = 2, kChangeFormat = 4, kChangeValue = 64;
// Gathering filters.
constexpr DWORD kGatherVisibleOnly = 1, kGatherVerifyOnly = 2;
constexpr WORD kNoListItem = 0xFFFF;
constexpr BYTE kUnitRead = 64, kUnitCleared = 32;

constexpr ErrorCode kErrPropNotString = 1702, kErrPropNotNumber = 1703, kErrPropNotBoolean = 1704,
                    kErrPropNotList = 1705, kErrFixedList = 1706, kErrBadListIndex = 1708, kErrNotANumber = 1709;
constexpr ErrorCode kErrNoPropertyChange = 3700;

struct CustomPropertyRecord {
    WORD row = 0;  // the row's name id in the Prop section
    std::string name;
    std::optional<std::string> valueText, valueFormula;
    BYTE unit = kUnitRead;
    double value = 0;
    std::optional<std::string> prompt, label, format, sortKey;
    WORD type = kPropString;
    BYTE flags = 0;
    WORD selected = kNoListItem;  // a list's item, a boolean's 0 or 1
    WORD itemCount = 0;
    BYTE changes = 0;
};

// Records in arrival order with their indices in sort order: At(i) is the
// i-th by sort key.
struct CustomPropertyList {
    std::vector<CustomPropertyRecord> records;
    std::vector<WORD> order;
    size_t Size() const { return order.size(); }
    CustomPropertyRecord& At(size_t i) { return records[order[i]]; }
    const CustomPropertyRecord& At(size_t i) const { return records[order[i]]; }
    CustomPropertyRecord* FindRow(WORD row);
    // Appends and places by sort key (equal keys keep arrival order, no key first).
    void Add(CustomPropertyRecord record);
};

// Reads Prop row `row` of the cursor's sheet with inheritance; 0xFFFF for a
// row of type 5 or more. kReadValueOnly leaves out the name, prompt, label
// and sort key (for a caller that only shows the value).
constexpr DWORD kReadWhole = 0, kReadValueOnly = 1;
ErrorCode ReadCustomProperty(SheetCursor* cursor, WORD row, CustomPropertyRecord* out, DWORD parts = kReadWhole);
ErrorCode GatherSheetProperties(SheetCursor* cursor, CustomPropertyList* list, DWORD filter);
// The primary shape first, then the other selected shapes.
ErrorCode GatherSelectionProperties(BlockRef* selection, CustomPropertyList* list, DWORD filter);
// The page's top-level shapes in stacking order, those of its nested member
// lists (the rows of a large page) in their place.
std::vector<WORD> TopLevelShapes(BlockRef* store, WORD page);
// Every top-level member of the page.
ErrorCode GatherPageProperties(BlockRef* store, WORD page, CustomPropertyList* list, DWORD filter);

// The value as it is shown; none when there is nothing to show.
std::optional<std::string> GetPropertyValueText(const CustomPropertyRecord& record);
// The formula that stores the value; 0xFFFF for an unknown type.
ErrorCode GetPropertyValueFormula(const CustomPropertyRecord& record, std::string* out);
// The text enclosed in double quotes, inner ones doubled.
std::string QuotedFormulaText(const std::string& text);

ErrorCode SetPropertyString(CustomPropertyRecord* record, const std::string& text);
ErrorCode SetPropertyNumberText(CustomPropertyRecord* record, const std::string& text);
ErrorCode SetPropertyNumber(CustomPropertyRecord* record, double value, BYTE unit);
ErrorCode GetPropertyNumber(const CustomPropertyRecord& record, BYTE* unit, double* value);
ErrorCode SetPropertyListText(CustomPropertyRecord* record, const std::string& text);
ErrorCode SetPropertyListIndex(CustomPropertyRecord* record, WORD index);
ErrorCode SetPropertyBoolean(CustomPropertyRecord* record, bool value);
ErrorCode GetPropertyBoolean(const CustomPropertyRecord& record, bool* value);
// cell: kPropPrompt, kPropLabel or kPropFormat.
ErrorCode SetPropertyText(CustomPropertyRecord* record, BYTE cell, const std::string& text);
ErrorCode GetPropertyListItem(const CustomPropertyRecord& record, WORD index, std::string* out);
void ClearPropertyValue(CustomPropertyRecord* record);

// The cell change list of every change bit of the list's records: its bytes
// (type 390: a 42-byte header, then 10 bytes an entry, the size word the true
// length) with new strings of the application's pool; 3700 without change.
ErrorCode BuildPropertyChanges(const CustomPropertyList& list, std::vector<BYTE>* block);
// Frees the strings a change list names and empties it.
void FreePropertyChanges(std::vector<BYTE>* block);

// 1 when the shape's sheet has a Prop section.
int HasCustomProperties(BlockRef* store, WORD sheet);

#pragma pack(push, 1)
// The parameter record of 1313.
struct PropertyChangeParams {
    WORD size;      // 4
    WORD changeId;  // the change list among the action's scratch blocks; 0xFFFF none
};
#pragma pack(pop)
static_assert(sizeof(PropertyChangeParams) == 4);
constexpr WORD kCmdApplyPropertyChanges = 1313;
constexpr WORD kCellChangeListType = 390;

// Puts a change list among the action's scratch blocks; its id.
WORD AddScratchChangeList(ActionContext* context, std::vector<BYTE> block);
WORD ApplyPropertyChanges(ActionContext* context, void* parameter);

// The Custom Properties dialog's rows and their return (filled at start-up).
void InstallCustomPropertyServices();
