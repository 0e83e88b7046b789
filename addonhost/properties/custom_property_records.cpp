/*
 * Reads the custom property rows of sheets into records, lets callers change them through typed
 * setters, and turns the changes into one block of cell formulas to write. The gather functions
 * walk a selection or a page and merge the rows of its sheets into one list. Setters mark what
 * they touch in a record's change bits, and only those bits decide what BuildPropertyChanges puts
 * in the block. The block's entries name strings in the pool, which FreePropertyChanges deletes.
 * Reads for which a missing cell is an ordinary answer clear the error trace after themselves.
 */
#include "addonhost/properties/custom_property_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/names/name_lists.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "dialogs/files/custom_properties_dialog.h"
#include "formula/compile/formula_text.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_text.h"
#include "model/commands/cell_row_commands.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/profile.h"
#include "shell/actions/action_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 17000;
constexpr UINT kStrTrue = 228, kStrFalse = 229;

bool IsListType(WORD type) { return type == kPropFixedList || type == kPropVariableList; }

// The number a cell value stands for (0 for one that is none).
double NumberOfValue(const ValueRecord& v) {
    // Widths and heights keep their amount in the same field as the plain number tags.
    if (IsNumberTag(v.tag) || v.tag == kTagWidth || v.tag == kTagHeight) return v.number;
    switch (v.tag) {
    case kTagBoolean:
    case kTagUInt8: return v.byte;
    case kTagUInt16: return v.word;
    case kTagInt16: return v.int16;
    case kTagInt8: return v.int8;
    case kTagUInt32:
    case kTagUInt32b: return v.dword;
    case kTagFloat: return v.single;
    default: return 0;
    }
}

// The list items of a Format text (";"-separated; none for an empty one).
std::vector<std::string> ListItems(const std::optional<std::string>& format) {
    std::vector<std::string> items;
    if (!format || format->empty()) return items;
    int index = 0, length = 0;
    // Items are copied by length because each one runs on into the rest of the Format text. The
    // walk ends at the first index without an item.
    for (const char* p; (p = GetListItem(index, format->c_str(), ";", &length)) != nullptr; ++index)
        items.emplace_back(p, static_cast<size_t>(length));
    return items;
}

// The match is exact, case included, and the first of equal items wins; -1 means none.
int FindItem(const std::optional<std::string>& format, const std::string& text) {
    const std::vector<std::string> items = ListItems(format);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

// Decides whether a value read from a cell or typed by the user counts as a number with a unit: 32
// and 111 pass, 31, 96, 105 and 112 do not.
bool UsableNumberUnit(BYTE unit) { return unit >= 32 && unit <= 111 && unit != 96 && unit != 105; }

// The cell's formula as text and its value as text, when it holds a
// formula. Without `formula` only whether there is one is asked (the answer).
bool ReadCellTexts(SheetCursor* c, WORD row, BYTE cell, std::optional<std::string>* value,
                   std::optional<std::string>* formula) {
    char text[kCellTextMax + 1] = {};
    const CellRef ref{c->sheet, row, kSectionProp, cell};
    bool has = false;
    if (formula) {
        DWORD sources = 0;
        // A formula that comes out as empty text counts as no formula.
        has = GetCellFormulaTextBuffer(c, ref, kUnitNone, text, sizeof text, &sources) == 0 && text[0];
        if (has) *formula = text;
    } else {
        // The formula bytes are thrown away; only the success of the read matters here.
        BYTE bytes[kFormulaTextSize];
        DWORD sources = 0;
        WORD rowType = 0;
        has = GetCellFormulaInherited(c, kSectionProp, row, cell, bytes, sizeof bytes, 0, &sources, &rowType) == 0;
    }
    ClearErrorTrace();
    if (!has) return false;
    // The buffer may still hold the formula, which must not pass for the value's text.
    text[0] = 0;
    // A formula whose value gives no text still answers true but leaves value unset, so callers
    // have to test both.
    if (GetCellTextBuffer(c, kSectionProp, row, cell, kCellValueOrSlot, rsvd_appcb.MeasurementDigits_Dlgs, 0,
                          rsvd_appcb.MeasurementFlags_Dlgs, text, sizeof text) == 0 &&
        text[0])
        *value = text;
    ClearErrorTrace();
    return true;
}

// Gives 0 both for a cell that cannot be read and for a value that is no number. The unit is
// written only when the read succeeds, so the caller sets it beforehand.
double CellNumber(SheetCursor* c, WORD row, BYTE cell, BYTE* unit = nullptr) {
    ValueRecord v;
    InitValue(&v);
    double n = 0;
    if (ReadCellValueInherited(c, kSectionProp, row, cell, kCellValueOrSlot, &v) == 0) {
        n = NumberOfValue(v);
        if (unit) *unit = v.tag;
    }
    FreeValue(&v);
    ClearErrorTrace();
    return n;
}

// FORMAT of the value (formula text) with the picture; none on an error.
std::optional<std::string> Formatted(const std::string& valueFormula, const std::string& picture) {
    // The value goes in as formula text, so a string must come already quoted: the text abc with
    // the picture @ makes FORMAT("abc","@").
    const std::string expression = "FORMAT(" + valueFormula + "," + QuotedFormulaText(picture) + ")";
    ValueRecord v;
    InitValue(&v);
    std::optional<std::string> out;
    // Any result other than a string counts as a failure.
    if (EvaluateExpression(expression.c_str(), &v, kUnitNone) == 0 && v.tag == kTagString)
        out = std::string(ValueStringText(&v), ValueStringLength(&v));
    FreeValue(&v);
    ClearErrorTrace();
    return out;
}

// Makes text meant for a formula, so it uses fixed settings and not the user's
// MeasurementDigits_Dlgs and MeasurementFlags_Dlgs, which shape only the text that is shown.
std::string NumberFormulaText(BYTE unit, double value) {
    ValueRecord v;
    SetNumberValue(&v, value, unit);
    char text[96] = {};
    TokenToText(&v, text, sizeof text, 15, 0, 0, false);
    return text;
}

std::string LoadText(UINT id) {
    char text[64] = {};
    const int n = LoadResString(0, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// One entry of a change list: the formula's text as a new pool string.
struct ChangeEntry {
    WORD row;
    BYTE cell;
    std::string formula;
};

}  // namespace

// The pointer leads into records and goes stale as soon as Add makes that vector grow.
CustomPropertyRecord* CustomPropertyList::FindRow(WORD row) {
    for (CustomPropertyRecord& r : records)
        if (r.row == row) return &r;
    return nullptr;
}

// Records stay where they arrived and only the indexes in order are sorted: first those without a
// sort key, as they came, then those with one, ascending without regard to case. Adding the keys
// b, none and A in turn gives the order 1, 2, 0. Equal keys keep their order of arrival.
void CustomPropertyList::Add(CustomPropertyRecord record) {
    const WORD index = static_cast<WORD>(records.size());
    size_t at = order.size();
    if (record.sortKey)
        for (size_t i = 0; i < order.size(); ++i) {
            const CustomPropertyRecord& other = records[order[i]];
            if (other.sortKey && lstrcmpiA(other.sortKey->c_str(), record.sortKey->c_str()) > 0) {
                at = i;
                break;
            }
        }
    else
        for (size_t i = 0; i < order.size(); ++i)
            if (records[order[i]].sortKey) {
                // A record without a key goes in just ahead of the first one that has a key.
                at = i;
                break;
            }
    // The record is moved only now because the search above still reads its sort key.
    records.push_back(std::move(record));
    order.insert(order.begin() + static_cast<long>(at), index);
}

// Quotes inside the text are doubled, as formula strings need: 5" pipe becomes "5"" pipe".
std::string QuotedFormulaText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Fills a local record and hands it over at the end, so out is untouched when the row is refused.
// With kReadValueOnly the flags, name, prompt, label and sort key are left out.
ErrorCode ReadCustomProperty(SheetCursor* c, WORD row, CustomPropertyRecord* out, DWORD parts) {
    CustomPropertyRecord r;
    r.row = row;
    r.type = static_cast<WORD>(CellNumber(c, row, kPropType));
    // An unknown type refuses the row without a report; GatherSheetProperties then just leaves it
    // out.
    if (r.type > kPropVariableList) return 0xFFFF;
    const bool whole = !(parts & kReadValueOnly);
    if (whole) {
        r.flags = static_cast<BYTE>((CellNumber(c, row, kPropInvisible) != 0 ? kPropFlagInvisible : 0) |
                                    (CellNumber(c, row, kPropVerify) != 0 ? kPropFlagVerify : 0));
        char name[32] = {};
        // The row's number is also the id of its name.
        GetUserNameText(DocumentOfBlock(c->store), row, name, sizeof name);
        ClearErrorTrace();
        r.name = name;
    }
    // Shown only, the value's formula is known to be there, its text not made.
    if (whole) ReadCellTexts(c, row, kPropValue, &r.valueText, &r.valueFormula);
    else if (ReadCellTexts(c, row, kPropValue, &r.valueText, nullptr)) r.valueFormula = std::string();
    if (whole) ReadCellTexts(c, row, kPropPrompt, &r.prompt, nullptr);
    if (whole) ReadCellTexts(c, row, kPropLabel, &r.label, nullptr);
    // Read in both modes, because list items come from the Format and shown values are formatted
    // by it.
    ReadCellTexts(c, row, kPropFormat, &r.format, nullptr);
    if (whole) ReadCellTexts(c, row, kPropSortKey, &r.sortKey, nullptr);
    if (!r.valueFormula) r.valueText.reset();
    r.unit = kUnitRead;
    r.value = 0;
    switch (r.type) {
    case kPropNumber: {
        BYTE unit = 0;
        const double value = CellNumber(c, row, kPropValue, &unit);
        // A value that is no usable number leaves the record at kUnitRead and 0, though its
        // formula text is kept.
        if (UsableNumberUnit(unit)) r.unit = unit, r.value = value;
        break;
    }
    case kPropBoolean:
        r.itemCount = 2;
        // An unreadable cell gives 0 and thus false, so a Boolean just read has 0 or 1 selected.
        r.selected = CellNumber(c, row, kPropValue) != 0 ? 1 : 0;
        break;
    case kPropFixedList:
    case kPropVariableList: {
        r.itemCount = static_cast<WORD>(ListItems(r.format).size());
        // A fixed list with no Format at all could never take a value, so it is treated as a
        // variable one and the cell's own value becomes its first item. An empty Format that is
        // present leaves the type alone.
        if (r.itemCount == 0 && !r.format) r.type = kPropVariableList;
        const std::string text = r.valueText.value_or("");
        const int found = FindItem(r.format, text);
        if (found >= 0) {
            r.selected = static_cast<WORD>(found);
        } else if (r.valueText && r.type == kPropVariableList) {
            // A variable list takes in a value it lacks: the Format a;b with the value c becomes
            // a;b;c, with item 2 selected and 3 items. Both change bits are set, so the next
            // BuildPropertyChanges writes the longer list even if the user edits nothing.
            r.format = r.format && !r.format->empty() ? *r.format + ";" + text : text;
            r.selected = r.itemCount++;
            r.changes |= kChangeFormat | kChangeValue;
        } else if (r.valueText && r.itemCount > 0) {
            // A fixed list cannot grow, so an unlisted value shows as the first item. No change
            // bit is set, and the cell keeps its value unless something else is picked.
            r.selected = 0;
        }
        // From here on a list's value is its selected index alone.
        r.valueText.reset();
        break;
    }
    default: break;
    }
    *out = std::move(r);
    return 0;
}

// Adds one sheet's rows to a list that may already hold rows of other sheets. The cursor must
// stand on the sheet when this is called.
ErrorCode GatherSheetProperties(SheetCursor* c, CustomPropertyList* list, DWORD filter) {
    if (!c || !list) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD sheet = c->sheet;
    // A sheet without the section adds nothing and is no error; the cursor goes back to the sheet
    // itself.
    if (SeekSection(c, kSectionProp) != 0) {
        ClearErrorTrace();
        SeekSheet(c, sheet);
        return 0;
    }
    // The row ids are all collected first, because the walk depends on the cursor's section, which
    // the reads below do not keep in place.
    std::vector<WORD> rows;
    NameId id = 0;
    WORD value = 0, index = 0;
    for (ErrorCode e = WalkNameList(c->sectionRef, 0, 0, 4, &id, &value, &index); e == 0;
         e = WalkNameList(c->sectionRef, id, 1, 5, &id, &value, &index))
        rows.push_back(id);
    ClearErrorTrace();
    SeekSheet(c, sheet);
    for (WORD row : rows) {
        // A row met on an earlier sheet keeps that sheet's type, label and format but loses its
        // value, even where both values are equal. An empty value therefore means that several
        // sheets share the row.
        if (CustomPropertyRecord* known = list->FindRow(row)) {
            ClearPropertyValue(known);
            continue;
        }
        WORD rowType = 0xFFFF;
        // Only rows of the custom property type go on; others in the section are passed over.
        if (GetRowWithInheritance(c, kSectionProp, row, nullptr, 0, nullptr, &rowType) != 0 ||
            rowType != kCustomPropertyRowType) {
            ClearErrorTrace();
            continue;
        }
        CustomPropertyRecord r;
        const ErrorCode e = ReadCustomProperty(c, row, &r);
        if (e == kErrOutOfMemory) return e;
        if (e) continue;
        // Filters look only at rows not yet in the list, so a row hidden on one sheet can still
        // come in from a later one.
        if ((filter & kGatherVisibleOnly) && (r.flags & kPropFlagInvisible)) continue;
        if ((filter & kGatherVerifyOnly) && !(r.flags & kPropFlagVerify)) continue;
        list->Add(std::move(r));
    }
    list->records.shrink_to_fit();
    return 0;
}

// A missing selection or store is no error; the list simply stays as it was.
ErrorCode GatherSelectionProperties(BlockRef* selection, CustomPropertyList* list, DWORD filter) {
    if (!selection) return 0;
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    SheetCursor c{};
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, true)) {
        // Items of kind 264 pass whatever their sheet type; the rest must be shapes, groups or
        // foreign objects.
        if (item.kindCode != 264 && item.sheetType != kSheetShape && item.sheetType != kSheetGroup &&
            item.sheetType != kSheetForeign)
            continue;
        if (SeekSheet(&c, item.sheet) != 0) {
            ClearErrorTrace();
            continue;
        }
        // Breaks out of the loop instead of returning, so that the cursor is released below.
        if ((e = GatherSheetProperties(&c, list, filter)) != 0) break;
    }
    ReleaseSheetCursor(&c);
    return e;
}

namespace {

void CollectMembers(SheetCursor* c, WORD sheet, int depth, std::vector<WORD>* out) {
    std::vector<std::pair<WORD, WORD>> rows;  // sheet id, sheet type
    // The rows are copied before any descent, because the calls below move this same cursor.
    if (SeekSheetCell(c, sheet, kSectionMembers, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext)) {
            WORD member[2] = {};
            // The first two words of a member's row are its sheet id and sheet type.
            std::memcpy(member, c->rowRef->address, sizeof member);
            rows.push_back({member[0], member[1]});
        }
    ClearErrorTrace();
    // A page among the members is replaced, in place, by its own members. The first call has depth
    // 0 and pages are opened down to depth 4; a page found there is listed by its own id, which
    // also ends a circle of pages that contain each other.
    for (const auto& [id, type] : rows)
        if (type == kSheetPage && depth < 4) CollectMembers(c, id, depth + 1, out);
        else out->push_back(id);
}

}  // namespace

std::vector<WORD> TopLevelShapes(BlockRef* store, WORD page) {
    std::vector<WORD> shapes;
    if (!store) return shapes;
    SheetCursor c{};
    InitSheetCursor(&c, store, 0);
    CollectMembers(&c, page, 0, &shapes);
    ReleaseSheetCursor(&c);
    return shapes;
}

ErrorCode GatherPageProperties(BlockRef* store, WORD page, CustomPropertyList* list, DWORD filter) {
    if (!store) return 0;
    const std::vector<WORD> members = TopLevelShapes(store, page);
    SheetCursor c{};
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (WORD id : members) {
        // A member that cannot be reached is skipped and the others still count.
        if (SeekSheet(&c, id) != 0) {
            ClearErrorTrace();
            continue;
        }
        if ((e = GatherSheetProperties(&c, list, filter)) != 0) break;
    }
    ReleaseSheetCursor(&c);
    return e;
}

// Gives the value as shown to the user; no result means that there is no value or that the Format
// could not be applied.
std::optional<std::string> GetPropertyValueText(const CustomPropertyRecord& r) {
    switch (r.type) {
    case kPropString:
        if (!r.valueText) return std::nullopt;
        // Quoted so that FORMAT takes the text as a literal and not as an expression.
        if (r.format && !r.format->empty()) return Formatted(QuotedFormulaText(*r.valueText), *r.format);
        return r.valueText;
    case kPropFixedList:
    case kPropVariableList: {
        std::string item;
        // The empty selection is tested first, so that it is not looked up as an index.
        if (r.selected == kNoListItem || GetPropertyListItem(r, r.selected, &item) != 0) {
            ClearErrorTrace();
            return std::nullopt;
        }
        return item;
    }
    case kPropNumber: {
        // The formula tells a true 0 from no value, since a cleared record holds 0 as well.
        if (!r.valueFormula) return std::nullopt;
        if (r.format && !r.format->empty()) return Formatted(NumberFormulaText(r.unit, r.value), *r.format);
        ValueRecord v;
        SetNumberValue(&v, r.value, r.unit);
        char text[64] = {};
        TokenToText(&v, text, sizeof text, rsvd_appcb.MeasurementDigits_Dlgs, 0, rsvd_appcb.MeasurementFlags_Dlgs,
                    true);
        return std::string(text);
    }
    // Anything but 1 reads as false, a cleared Boolean included.
    case kPropBoolean: return LoadText(r.selected == 1 ? kStrTrue : kStrFalse);
    default: return std::nullopt;
    }
}

// Gives what is written to the cell, so no Format is applied and Booleans are the fixed words TRUE
// and FALSE, not the resource texts that are shown.
ErrorCode GetPropertyValueFormula(const CustomPropertyRecord& r, std::string* out) {
    switch (r.type) {
    case kPropString: *out = QuotedFormulaText(r.valueText.value_or("")); return 0;
    case kPropFixedList:
    case kPropVariableList: {
        std::string item;
        // With nothing selected the item stays empty and the cell gets a quoted empty string.
        if (r.selected != kNoListItem && GetPropertyListItem(r, r.selected, &item) != 0) ClearErrorTrace();
        *out = QuotedFormulaText(item);
        return 0;
    }
    // The formula is kept as it was read or typed, so an expression is not flattened to its
    // result.
    case kPropNumber: *out = r.valueFormula.value_or(""); return 0;
    case kPropBoolean: *out = r.selected == 1 ? "TRUE" : "FALSE"; return 0;
    default: return ReportError(0xFFFF, nullptr, kLine + __LINE__);
    }
}

// Leaves the change bits, format and item count alone. That lets the gather blank a shared value
// without causing a write; setters that clear first set kChangeValue themselves.
void ClearPropertyValue(CustomPropertyRecord* r) {
    r->valueText.reset();
    r->valueFormula.reset();
    r->unit = kUnitCleared;
    r->value = 0;
    r->selected = kNoListItem;
}

ErrorCode SetPropertyString(CustomPropertyRecord* r, const std::string& text) {
    if (r->type != kPropString) return ReportError(kErrPropNotString, nullptr, kLine + __LINE__);
    ClearPropertyValue(r);
    // No formula is stored, since GetPropertyValueFormula quotes this text when it is needed.
    r->valueText = text;
    r->changes |= kChangeValue;
    return 0;
}

ErrorCode SetPropertyNumberText(CustomPropertyRecord* r, const std::string& typed) {
    if (r->type != kPropNumber) return ReportError(kErrPropNotNumber, nullptr, kLine + __LINE__);
    const std::string text = WithoutCurrencySigns(typed);
    ValueRecord v;
    InitValue(&v);
    const ErrorCode e = EvaluateExpression(text.c_str(), &v, r->unit);
    ClearErrorTrace();
    const bool number = !e && UsableNumberUnit(v.tag);
    const double value = number ? NumberOfValue(v) : 0;
    // Unit and value are taken out before the value record is freed.
    const BYTE unit = v.tag;
    FreeValue(&v);
    // Refused before anything is cleared, so bad input leaves the old value standing.
    if (!number) return ReportError(kErrNotANumber, nullptr, kLine + __LINE__);
    ClearPropertyValue(r);
    r->unit = unit;
    r->value = value;
    // The text is kept without its currency signs but not worked out: 2+3 stores the value 5 and
    // writes the formula 2+3.
    r->valueFormula = text;
    r->changes |= kChangeValue;
    return 0;
}

ErrorCode SetPropertyNumber(CustomPropertyRecord* r, double value, BYTE unit) {
    if (r->type != kPropNumber) return ReportError(kErrPropNotNumber, nullptr, kLine + __LINE__);
    ClearPropertyValue(r);
    r->unit = unit;
    r->value = value;
    // The formula is made from the number, so the two agree when the change is written.
    r->valueFormula = NumberFormulaText(unit, value);
    r->changes |= kChangeValue;
    return 0;
}

// Succeeds even without a value, giving 0 with kUnitRead or kUnitCleared, so callers should look
// at the unit.
ErrorCode GetPropertyNumber(const CustomPropertyRecord& r, BYTE* unit, double* value) {
    if (r.type != kPropNumber) return ReportError(kErrPropNotNumber, nullptr, kLine + __LINE__);
    *unit = r.unit;
    *value = r.value;
    return 0;
}

// An item already in the list is just selected. Otherwise a fixed list refuses the text and a
// variable one grows: red;blue given green becomes red;blue;green.
ErrorCode SetPropertyListText(CustomPropertyRecord* r, const std::string& text) {
    if (!IsListType(r->type)) return ReportError(kErrPropNotList, nullptr, kLine + __LINE__);
    const int found = FindItem(r->format, text);
    if (found >= 0) return SetPropertyListIndex(r, static_cast<WORD>(found));
    if (r->type == kPropFixedList) return ReportError(kErrFixedList, nullptr, kLine + __LINE__);
    r->format = r->format && !r->format->empty() ? *r->format + ";" + text : text;
    // The old count is the index of the item just added, here 2, and the count becomes 3.
    r->selected = r->itemCount++;
    r->changes |= kChangeFormat | kChangeValue;
    return 0;
}

// Serves Booleans too: their item count is 2, so 0 and 1 are the valid indexes.
ErrorCode SetPropertyListIndex(CustomPropertyRecord* r, WORD index) {
    if (!IsListType(r->type) && r->type != kPropBoolean) return ReportError(kErrPropNotList, nullptr, kLine + __LINE__);
    if (index >= r->itemCount) return ReportError(kErrBadListIndex, nullptr, kLine + __LINE__);
    // Picking the item that is already selected leaves nothing to write.
    if (r->selected != index) r->changes |= kChangeValue;
    r->selected = index;
    return 0;
}

ErrorCode SetPropertyBoolean(CustomPropertyRecord* r, bool value) {
    if (r->type != kPropBoolean) return ReportError(kErrPropNotBoolean, nullptr, kLine + __LINE__);
    ClearPropertyValue(r);
    r->selected = value ? 1 : 0;
    r->changes |= kChangeValue;
    return 0;
}

ErrorCode GetPropertyBoolean(const CustomPropertyRecord& r, bool* value) {
    if (r.type != kPropBoolean) return ReportError(kErrPropNotBoolean, nullptr, kLine + __LINE__);
    *value = r.selected == 1;
    return 0;
}

ErrorCode SetPropertyText(CustomPropertyRecord* r, BYTE cell, const std::string& text) {
    switch (cell) {
    case kPropPrompt: r->prompt = text, r->changes |= kChangePrompt; return 0;
    case kPropLabel: r->label = text, r->changes |= kChangeLabel; return 0;
    case kPropFormat:
        r->format = text;
        r->changes |= kChangeFormat;
        // The count bounds the indexes that SetPropertyListIndex accepts, so it has to follow the
        // new list.
        if (IsListType(r->type)) r->itemCount = static_cast<WORD>(ListItems(r->format).size());
        return 0;
    default: return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    }
}

ErrorCode GetPropertyListItem(const CustomPropertyRecord& r, WORD index, std::string* out) {
    if (!IsListType(r.type) && r.type != kPropBoolean) return ReportError(kErrPropNotList, nullptr, kLine + __LINE__);
    if (r.type == kPropBoolean) {
        if (index > 1) return ReportError(kErrBadListIndex, nullptr, kLine + __LINE__);
        *out = LoadText(index == 1 ? kStrTrue : kStrFalse);
        return 0;
    }
    // A list without a Format is reported apart from an index past its end.
    if (!r.format) return ReportError(0xFFFF, nullptr, kLine + __LINE__);
    const std::vector<std::string> items = ListItems(r.format);
    if (index >= items.size()) return ReportError(kErrBadListIndex, nullptr, kLine + __LINE__);
    *out = items[index];
    return 0;
}

// Works in two passes: all formulas are made first, then the pool strings and the block. The
// caller owns the finished block and passes it to FreePropertyChanges; on an error the caller's
// block is not touched.
ErrorCode BuildPropertyChanges(const CustomPropertyList& list, std::vector<BYTE>* block) {
    std::vector<ChangeEntry> entries;
    for (size_t i = 0; i < list.Size(); ++i) {
        const CustomPropertyRecord& r = list.At(i);
        // The test for 0 ends the loop if the bit is shifted out of the byte, as 128 would be.
        for (BYTE bit = 1; bit != 0 && bit <= kChangeValue; bit = static_cast<BYTE>(bit << 1)) {
            if (!(r.changes & bit)) continue;
            switch (bit) {
            case kChangePrompt: entries.push_back({r.row, kPropPrompt, QuotedFormulaText(r.prompt.value_or(""))}); break;
            case kChangeLabel: entries.push_back({r.row, kPropLabel, QuotedFormulaText(r.label.value_or(""))}); break;
            case kChangeFormat: entries.push_back({r.row, kPropFormat, QuotedFormulaText(r.format.value_or(""))}); break;
            case kChangeValue: {
                std::string formula;
                // No pool string has been made yet, so there is nothing to free.
                if (ErrorCode e = GetPropertyValueFormula(r, &formula)) return e;
                entries.push_back({r.row, kPropValue, formula});
                break;
            }
            default: break;  // bits 8, 16 and 32 name no cell
            }
        }
    }
    // Having nothing to write is reported as an error of its own, so callers must expect it.
    if (entries.empty()) return ReportError(kErrNoPropertyChange, nullptr, kLine + __LINE__);
    const size_t size = sizeof(CellRequestHeader) + entries.size() * sizeof(FormulaRequestEntry);
    // The header keeps the size in a WORD, which limits how many changes fit in one block.
    if (size > 0xFFFF) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    std::vector<BYTE> bytes(size, 0);
    CellRequestHeader h{};
    h.size = static_cast<WORD>(size);  // the true length, which the cell command reads as such
    h.allowGuarded = 1;
    h.count = static_cast<DWORD>(entries.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    for (size_t i = 0; i < entries.size(); ++i) {
        BlockRef* text = nullptr;
        if (!NewString(&text, AppStoreOwner(), entries[i].formula.c_str())) {
            CellRequestHeader made = h;  // what was made so far goes again
            // The count covers only finished entries; the zero bytes after them must not be taken
            // for string ids.
            made.count = static_cast<DWORD>(i);
            std::memcpy(bytes.data(), &made, sizeof made);
            FreePropertyChanges(&bytes);
            return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
        }
        FormulaRequestEntry e{entries[i].row, kSectionProp, entries[i].cell, ' ', ' ', 0, kCellEntryWrite,
                              GetBlockId(text)};
        // Only the reference is let go. The string stays in the pool under the id in the entry
        // until FreePropertyChanges deletes it.
        ReleaseStringBlock(&text, false);
        std::memcpy(bytes.data() + sizeof h + i * sizeof e, &e, sizeof e);
    }
    *block = std::move(bytes);
    return 0;
}

void FreePropertyChanges(std::vector<BYTE>* block) {
    if (!block || block->size() < sizeof(CellRequestHeader)) return;
    CellRequestHeader h;
    std::memcpy(&h, block->data(), sizeof h);
    // The count in the header is not relied on alone: no entry past the block's end is read.
    const size_t held = (block->size() - sizeof h) / sizeof(FormulaRequestEntry);
    for (size_t i = 0; i < h.count && i < held; ++i) {
        FormulaRequestEntry e;
        std::memcpy(&e, block->data() + sizeof h + i * sizeof e, sizeof e);
        if (e.text != kNoRequestString) DeleteStringById(AppStoreOwner(), e.text);
    }
    // An emptied block is shorter than a header, so a second call does nothing.
    block->clear();
}

int HasCustomProperties(BlockRef* store, WORD sheet) {
    if (!store || sheet == kNoSheetId) return 0;
    SheetCursor c{};
    InitSheetCursor(&c, store, 0);
    // A sheet that cannot be reached counts as having none, and the trace is cleared because
    // either answer is normal.
    const bool has = SeekSheet(&c, sheet) == 0 && SeekSection(&c, kSectionProp) == 0;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return has ? 1 : 0;
}
