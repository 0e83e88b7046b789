/*
 * Builds and delivers the shape report: a table with a row for each reported shape of a page and a
 * column for each chosen field. The command handler fills in a default options record in one phase
 * and runs the report in another. A run resolves the chosen fields into columns, gathers the cells
 * shape by shape, sorts the rows, merges identical ones if totals are wanted, and passes the table
 * to the file or clipboard output. Sorting has to come before merging, because merging compares
 * neighbours only.
 */
#include "addonhost/report/shape_report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "addonhost/properties/custom_property_records.h"
#include "addonhost/report/report_output.h"
#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/formula_text.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/editing/action_links.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/layers.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_info.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_names.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/profile.h"
#include "shell/actions/action.h"
#include "shell/actions/action_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"

namespace {

constexpr SHORT kLine = 17900;
constexpr UINT kStrFirstField = 9628, kStrNumberCharacters = 9602;
// The position ties a code to its name: the code at index i belongs to string 9628 + i, so Master
// at index 3 is string 9631. ReadReportOptions also picks its default fields by these positions,
// so a new order must be carried into both places.
constexpr WORD kStandardCodes[] = {kFieldQty,    kFieldId,     kFieldType,  kFieldMaster, kFieldName,
                                   kFieldData1,  kFieldData2,  kFieldData3, kFieldWidth,  kFieldHeight,
                                   kFieldX,      kFieldY,      kFieldText};
constexpr const char* kPropPrefix = "Prop.";

// The buffer holds 64 bytes, so the limit may be 63 at the most; one more byte is passed for the
// terminator.
std::string LoadText(UINT id, int most) {
    char text[64] = {};
    const int n = LoadResString(0, id, text, most + 1);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// The length is checked first because both sides are compared over exactly the prefix's length.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text.size() >= n && CompareStringA(0, NORM_IGNORECASE, text.c_str(), static_cast<int>(n), prefix,
                                               static_cast<int>(n)) == CSTR_EQUAL;
}

ErrorCode AddField(BlockRef* store, BlockRef* list, const std::string& name) {
    BlockRef* text = nullptr;
    if (!NewString(&text, store, name.c_str())) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    const ReportFieldEntry e{GetBlockId(text), kSortNone};
    ReleaseStringBlock(&text, false);
    return InsertElements(list, &e, kAtEnd, 1);
}

// The shape's values a row needs, read once.
struct ShapeFacts {
    bool haveInfo = false;
    ShapeInfo info{};
};

// The text for no master becomes an empty cell. Otherwise the part from the last colon on is cut
// off, so that "Box:12" and "Box:15" both give "Box" and can be merged as identical; "A:B:3" gives
// "A:B".
std::string MasterCell(const char* text) {
    std::string master = text;
    if (master == LoadText(kStrNoMaster, 63)) return {};
    const size_t colon = master.rfind(':');
    return colon == std::string::npos ? master : master.substr(0, colon);
}

// The number is formatted in its own unit, with the digits and flags set for measurements in
// dialogs.
std::string MeasureText(const StoredNumberCell& cell) {
    ValueRecord v;
    SetNumberValue(&v, cell.value, cell.unit);
    char text[64] = {};
    TokenToText(&v, text, sizeof text, rsvd_appcb.MeasurementDigits_Dlgs, 0, rsvd_appcb.MeasurementFlags_Dlgs, true);
    return text;
}

std::string FirstTextLine(SheetCursor* c) {
    SheetText text{};
    std::string out;
    if (GetSheetText(c, &text, false, false) == 0 && text.text) {
        out.resize(std::min<DWORD>(TextByteCount(text.text), 1024));
        // A failed read gives an empty cell rather than an error; the trace is cleared below for
        // the same reason.
        if (ReadElements(text.text, out.data(), 0, static_cast<WORD>(out.size())) != 0) out.clear();
    }
    ReleaseSheetText(&text);
    ClearErrorTrace();
    // Keeps at most 32 bytes and stops at the first control character, so "Pump", a line break and
    // "A1" give "Pump". Lowering the end also ends the loop, and the unsigned cast keeps bytes
    // above 0x7F from passing for control characters.
    size_t end = std::min<size_t>(out.size(), 32);
    for (size_t i = 0; i < end; ++i)
        if (static_cast<unsigned char>(out[i]) < 32) end = i;
    return out.substr(0, end);
}

// A "Prop." column's row: the row names are the document's, so one
// reading of the name serves every shape.
struct PropertyColumn {
    bool found = false;
    WORD row = kNoRow;
};

// Gives an empty string whenever the shape lacks the property, since that is normal on a page of
// mixed shapes; the errors met on the way are cleared from the trace.
std::string PropertyCell(BlockRef* store, SheetCursor* c, const std::string& name, PropertyColumn* column) {
    if (!column->found) {  // a shape without the row names none: the next one is asked again
        CellRef ref{};
        column->found = ParseCellRef(store, name.c_str(), c->sheet, &ref) == 0 && ref.section == kSectionProp;
        column->row = ref.row;
        ClearErrorTrace();
        if (!column->found) return {};
    }
    WORD rowType = 0xFFFF;
    // The remembered row number says nothing about this particular shape, so the row's presence,
    // own or inherited, and its type are checked again for every shape.
    if (GetRowWithInheritance(c, kSectionProp, column->row, nullptr, 0, nullptr, &rowType) != 0 ||
        rowType != kCustomPropertyRowType) {
        ClearErrorTrace();
        return {};
    }
    CustomPropertyRecord record;
    if (ReadCustomProperty(c, column->row, &record, kReadValueOnly) != 0) {
        ClearErrorTrace();
        return {};
    }
    return GetPropertyValueText(record).value_or("");
}

struct SortKey {
    int column;
    bool descending;
    bool numeric;
};

}  // namespace

std::vector<std::string> StandardReportFieldNames() {
    // Strings 9628 to 9640 follow the field table's order.
    std::vector<std::string> names;
    for (UINT i = 0; i < std::size(kStandardCodes); ++i) names.push_back(LoadText(kStrFirstField + i, 29));
    return names;
}

// Standard names are tried first, in any case, then the prefix: "prop.Cost" gives the property
// code, and anything else gives 0. Empty resource names are passed over so that a string that
// failed to load can't match an empty field name.
WORD ReportFieldCode(const std::string& name) {
    const std::vector<std::string> names = StandardReportFieldNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && lstrcmpiA(names[i].c_str(), name.c_str()) == 0) return kStandardCodes[i];
    return StartsWithNoCase(name, kPropPrefix) ? kFieldProperty : 0;
}

// Standard fields come first, then the page's custom properties with their prefix. An error leaves
// the list partly filled; FillShapeReportDefaults then deletes it.
ErrorCode ListAvailableReportFields(BlockRef* store, WORD page, BlockRef* list) {
    for (const std::string& name : StandardReportFieldNames())
        if (ErrorCode e = AddField(store, list, name)) return e;
    CustomPropertyList properties;
    if (ErrorCode e = GatherPageProperties(store, page, &properties, 0)) return e;
    for (size_t i = 0; i < properties.Size(); ++i)
        if (ErrorCode e = AddField(store, list, kPropPrefix + properties.At(i).name)) return e;
    return 0;
}

ErrorCode FillShapeReportDefaults(BlockRef* store, WORD page, ReportOptions* r) {
    std::memset(r, 0, sizeof *r);
    // ShapeReportCommand compares this size before it runs a report, so a record must be filled
    // here or carry the same size.
    r->size = sizeof *r;
    r->destination = kReportToClipboard;
    r->optionBits = kReportHeadings | kReportTotals;
    r->fieldSeparator[0] = '\t';
    r->fieldListId = kNoId;
    // Without a store the defaults are still complete, except that no field list exists and its id
    // says so.
    if (!store) return 0;
    BlockRef* list = nullptr;
    if (ErrorCode e = CreateArrayBlock(store, &list, kReportFieldListType, kNoId, kNoIndex, 0)) return e;
    ErrorCode e = ListAvailableReportFields(store, page, list);
    // The record gets the list's id only when the list is complete; on failure the block is
    // deleted and the id stays kNoId. The reference is released either way.
    if (e) {
        DeleteBlock(list);
    } else {
        r->fieldListId = GetBlockId(list);
    }
    ReleaseBlock(&list, nullptr, 0);
    return e;
}

// Tests which characters occur, not how they are arranged, so a text that passes need not be a
// well-formed number. Empty text passes too.
bool IsNumericText(const std::string& text) {
    if (text.empty()) return true;
    char decimal[20] = {};
    // If the setting is absent, the default admits both the point and the comma.
    GetProfileStringA("intl", "sDecimal", ".,", decimal, sizeof decimal);
    const std::string allowed = LoadText(kStrNumberCharacters, 31) + decimal;
    for (unsigned char c : text)
        if (!(c >= '0' && c <= '9') && allowed.find(static_cast<char>(c)) == std::string::npos) return false;
    return true;
}

// A name that matches no field stays in the list with code 0: the column keeps its heading and its
// cells stay empty. An entry whose name string is missing ends the reading with an error.
ErrorCode ReadReportColumns(BlockRef* store, const ReportOptions& record, std::vector<ReportColumn>* out) {
    out->clear();
    BlockRef* list = nullptr;
    if (ErrorCode e = OpenBlockById(store, &list, record.fieldListId, 0)) return e;
    const DWORD n = GetElementCount(list);
    ErrorCode e = 0;
    for (DWORD i = 0; i < n && i < kAtEnd && !e; ++i) {
        ReportFieldEntry entry{kNoId, kSortNone};
        ReadElements(list, &entry, static_cast<WORD>(i), 1);
        bool found = false;
        const std::string name = StringBlockText(store, entry.nameId, &found);
        if (!found) e = ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
        else out->push_back({ReportFieldCode(name), name, entry.sortOrder});
    }
    ReleaseBlock(&list, nullptr, 0);
    return e;
}

// Fills one row per shape, and moves to the next row only when the shape had something to show.
// Most failures to read a single value leave the cell blank and clear the trace; a failure to
// fetch the data texts ends the gathering and is returned.
ErrorCode GatherReportRows(BlockRef* store, WORD page, WORD options, const std::vector<ReportColumn>& columns,
                           ReportTable* table) {
    const std::vector<WORD> members = TopLevelShapes(store, page);
    SheetCursor c{};
    InitSheetCursor(&c, store, 0);
    bool needData = false, needSize = false;
    for (const ReportColumn& col : columns) {
        // Both tests are ranges over the field codes, so the codes from Data1 to Data3 and from
        // Width to Y must stay together.
        needData |= col.code >= kFieldData1 && col.code <= kFieldData3;
        needSize |= col.code >= kFieldWidth && col.code <= kFieldY;
    }
    // One remembered row per column, shared by all shapes of this run.
    std::vector<PropertyColumn> properties(columns.size());
    int row = 0;
    ErrorCode failure = 0;
    for (WORD id : members) {
        // A member that can't be opened is left out and the report goes on.
        if (SeekSheet(&c, id) != 0) {
            ClearErrorTrace();
            continue;
        }
        const WORD sheetType = c.sheetType;
        if (sheetType == kSheetStyle || sheetType == kSheetGuide) continue;
        if (options & kReportVisibleOnly) {
            BYTE state = 0;
            // Bit 0 of the layer state marks a visible shape. If the state can't be read, the
            // shape stays in the report.
            if (GetShapeLayerState(&c, &state, nullptr) == 0 && !(state & 1)) continue;
            ClearErrorTrace();
        }
        // The data texts come with the shape's other special texts; each of
        // the others is read alone, only for a column that shows it.
        ShapeInfo info;
        InitShapeInfo(&info);
        if (needData && (failure = GetShapeInfo(id, store, AppStoreOwner(), &info)) != 0) break;
        // Zeroed so that a transform that can't be read shows as zero measures instead of
        // leftovers from another shape.
        TransformRow t{};
        if (needSize && GetRowWithInheritance(&c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&t), sizeof t,
                                              nullptr, nullptr) != 0)
            ClearErrorTrace();
        bool counted = false;
        for (size_t k = 0; k < columns.size(); ++k) {
            const int col = static_cast<int>(k);
            std::string text;
            bool write = true, counts = true;
            switch (columns[k].code) {
            // Every shape counts as one. As the value is the same in all rows, it never keeps two
            // rows from being equal; TotalIdenticalRows later replaces it with the count.
            case kFieldQty: text = "1"; break;
            case kFieldId: text = std::to_string(id); break;
            case kFieldType: {
                char kind[kShapeInfoTextSize] = {};
                if (GetShapeKindText(sheetType, id, store, kind, sizeof kind) != 0) ClearErrorTrace();
                text = kind;
                break;
            }
            case kFieldName: {
                char name[kShapeInfoTextSize] = {};
                if (GetSheetName(store, id, id, name, sizeof name, false, kNameStyleSheet) != 0) ClearErrorTrace();
                text = name;
                break;
            }
            case kFieldMaster: {
                char master[kShapeInfoTextSize] = {};
                if (GetShapeMasterText(&c, master, sizeof master) != 0) ClearErrorTrace();
                text = MasterCell(master);
                break;
            }
            case kFieldData1:
            case kFieldData2:
            case kFieldData3: {
                // The three data texts lie in the order of their codes, so the distance from Data1
                // is the index.
                const WORD sid = info.texts[columns[k].code - kFieldData1].id;
                if (sid != kNoInfoString) text = StringBlockText(AppStoreOwner(), sid);
                // An empty data cell is still written but does not make the shape worth a row.
                counts = !text.empty();
                break;
            }
            case kFieldWidth: text = MeasureText(t.Width); break;
            case kFieldHeight: text = MeasureText(t.Height); break;
            case kFieldX: text = MeasureText(t.PinX); break;
            case kFieldY: text = MeasureText(t.PinY); break;
            case kFieldText: text = FirstTextLine(&c); break;
            case kFieldProperty: text = PropertyCell(store, &c, columns[k].name, &properties[k]); break;
            default: write = counts = false; break;
            }
            // For these fields an empty text is neither written nor counted. With the columns Name
            // and one property, a shape that has neither gets no row; add Qty, and it gets one,
            // because Qty always counts.
            switch (columns[k].code) {
            case kFieldId:
            case kFieldType:
            case kFieldName:
            case kFieldMaster:
            case kFieldProperty: write = counts = !text.empty(); break;
            default: break;
            }
            if (write) table->WriteCell(row, col, text);
            counted |= counts;
        }
        if (needData) FreeShapeInfo(AppStoreOwner(), &info);
        // A shape that did not count has written nothing but empty data cells, so the next shape
        // can take over its row.
        if (counted) ++row;
    }
    ReleaseSheetCursor(&c);
    if (failure) return failure;
    // The last shapes may have left such an uncounted row behind. They all used the same index, so
    // there is at most one to remove.
    if (table->Rows() > row) table->DeleteRow(table->Rows() - 1);
    return 0;
}

// The sorted columns are the keys, the leftmost being the strongest. Whether a key compares as
// numbers is decided from its cell in the first row: numerically 9 comes before 10, as text "10"
// comes before "9". Without any key the first column is sorted as ascending text.
void SortReportTable(ReportTable* table, const std::vector<ReportColumn>& columns) {
    const int rows = table->Rows();
    if (rows < 2) return;
    std::vector<SortKey> keys;
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k].sort == kSortAscending || columns[k].sort == kSortDescending)
            keys.push_back({static_cast<int>(k), columns[k].sort == kSortDescending,
                            IsNumericText(table->ReadCell(0, static_cast<int>(k), 64))});
    if (keys.empty()) keys.push_back({0, false, false});
    // Each row's key cells, read once (at most 63 characters, as compared).
    struct Keyed {
        std::vector<std::string> texts;
        std::vector<double> numbers;
    };
    std::vector<Keyed> keyed(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (const SortKey& k : keys) {
            std::string text = table->ReadCell(r, k.column, 64);
            // A decimal separator of the settings may spell "nan": such a key sorts as 0.
            const double n = k.numeric ? std::strtod(text.c_str(), nullptr) : 0;
            // A NaN would be neither less nor greater than any number, which breaks the consistent
            // ordering stable_sort requires. Empty text reads as 0.
            keyed[static_cast<size_t>(r)].numbers.push_back(std::isnan(n) ? 0 : n);
            keyed[static_cast<size_t>(r)].texts.push_back(std::move(text));
        }
    std::vector<int> order(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) order[static_cast<size_t>(r)] = r;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Keyed& x = keyed[static_cast<size_t>(a)];
        const Keyed& y = keyed[static_cast<size_t>(b)];
        for (size_t i = 0; i < keys.size(); ++i) {
            int r;
            if (keys[i].numeric) r = x.numbers[i] < y.numbers[i] ? -1 : x.numbers[i] > y.numbers[i] ? 1 : 0;
            else r = lstrcmpiA(x.texts[i].c_str(), y.texts[i].c_str());
            // Turning the sign reverses this key alone; the keys after it and the final comparison
            // keep their own direction.
            if (keys[i].descending) r = -r;
            if (r) return r < 0;
        }
        // Rows with equal keys are ordered by their whole text. This puts identical rows next to
        // each other, as TotalIdenticalRows needs.
        return table->CompareRows(a, b) < 0;
    });
    table->Reorder(order);
}

// Compares each row with the last one kept, so the table must already be sorted. Rows for Box, Box
// and Pump keep the indexes 0 and 2 with the counts 2 and 1. Equality ignores case, and the first
// row of a group supplies the text.
void TotalIdenticalRows(ReportTable* table, const std::vector<ReportColumn>& columns) {
    int qty = -1;
    for (size_t k = 0; k < columns.size() && qty < 0; ++k)
        if (columns[k].code == kFieldQty) qty = static_cast<int>(k);
    std::vector<int> kept;
    std::vector<long> counts;
    for (int r = 0; r < table->Rows(); ++r) {
        if (!kept.empty() && table->CompareRows(kept.back(), r) == 0) {
            ++counts.back();
            continue;
        }
        kept.push_back(r);
        counts.push_back(1);
    }
    // Drops the merged rows. The counts go in afterwards, since they are numbered by the new
    // positions; without a Qty column the rows are merged but no count is shown.
    table->Reorder(kept);
    if (qty >= 0)
        for (size_t i = 0; i < counts.size(); ++i) table->WriteNumber(static_cast<int>(i), qty, counts[i]);
}

ErrorCode BuildReportTable(BlockRef* store, WORD page, WORD options, const std::vector<ReportColumn>& columns,
                           std::unique_ptr<ReportTable>* out) {
    if (ErrorCode e = ReportTable::Create(static_cast<int>(columns.size()), 0, out)) return e;
    ReportTable* table = out->get();
    if (ErrorCode e = GatherReportRows(store, page, options, columns, table)) {
        // The caller never receives a half-filled table, and its place among the live tables is
        // given back.
        out->reset();
        return e;
    }
    SortReportTable(table, columns);
    if (options & kReportTotals) {
        TotalIdenticalRows(table, columns);
        // The counts have just replaced the ones the first sort saw, so a key on Qty may now order
        // the rows differently. Without that column no cell has changed and the order still holds.
        if (std::any_of(columns.begin(), columns.end(), [](const ReportColumn& c) { return c.code == kFieldQty; }))
            SortReportTable(table, columns);
    }
    return 0;
}

ErrorCode RunShapeReport(BlockRef* store, WORD page, const ReportOptions& record) {
    std::vector<ReportColumn> columns;
    if (ErrorCode e = ReadReportColumns(store, record, &columns)) return e;
    // No fields means no output, and this counts as success: neither the file nor the clipboard is
    // touched.
    if (columns.empty()) return 0;
    // The field table: the options, then each column's code, name and sort order.
    std::unique_ptr<ReportTable> fields;
    if (ErrorCode e = ReportTable::Create(kFieldTableColumns, 4, &fields)) return e;
    fields->WriteNumber(0, 0, record.optionBits);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        fields->WriteNumber(row, 0, columns[i].code);
        fields->WriteCell(row, 1, columns[i].name);
        fields->WriteNumber(row, 2, columns[i].sort);
    }
    std::unique_ptr<ReportTable> table;
    if (ErrorCode e = BuildReportTable(store, page, record.optionBits, columns, &table)) return e;
    // The fixed-size fields may be filled to the last byte without a NUL, so their length is
    // bounded by the field size here and for the delimiter and the path.
    const std::string separator(record.fieldSeparator, strnlen(record.fieldSeparator, sizeof record.fieldSeparator));
    const std::string delimiter(record.textDelimiter, strnlen(record.textDelimiter, sizeof record.textDelimiter));
    const bool headings = (record.optionBits & kReportHeadings) != 0;
    switch (record.destination) {
    case kReportToClipboard: return CopyReportToClipboard(columns, *table, headings, separator, delimiter);
    case kReportToFile: {
        const std::string path(record.fileName, strnlen(record.fileName, sizeof record.fileName));
        return WriteReportFile(columns, *table, headings, path.c_str(), separator, delimiter);
    }
    // An unknown destination is noticed only here, after the table has been built.
    default: return ReportError(0xFFFF, nullptr, kLine + __LINE__);
    }
}

// Answers the phases of one command: it describes the record, enables itself, fills in defaults
// for the operand and runs the report. Phases not listed succeed without doing anything.
WORD ShapeReportCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    auto* record = static_cast<ReportOptions*>(parameter);
    BlockRef* selection = ActionSelection(context);
    // The selection's own store comes first; the action's target store is the fallback.
    BlockRef* store = selection ? SelectionStore(selection) : nullptr;
    if (!store) store = ActionTargetStore(context);
    const SelectionHeader* header = selection ? SelectionHeaderOf(selection) : nullptr;
    // Without a selection header there is no page to name, so kNoSheetId is passed on.
    const WORD page = header ? header->pageSheet : kNoSheetId;
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(ReportOptions), kPropResultRecord); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, true); return 0;
    case kPhaseOperand: return record ? FillShapeReportDefaults(store, page, record) : 0;
    case kPhaseDo: break;
    default: return 0;
    }
    // A null record or one of another size is refused before any of its fields is used.
    if (!record || record->size != sizeof(ReportOptions)) return ReportError(kErrBadRecord, nullptr, kLine + __LINE__);
    // With no store there is nothing to report, and the command still succeeds.
    const ErrorCode e = store ? RunShapeReport(store, page, *record) : 0;
    // A report reads the drawing and changes nothing in it.
    context->resultFlags |= kResultNothingDone;
    return e;
}
