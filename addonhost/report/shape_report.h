// The shape report (command 1336): the top-level shapes of a page as a table
// of the chosen columns, sorted, identical rows totalled, then written to a
// file or the clipboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addonhost/report/report_table.h"
#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "dialogs/fields/shape_report_dialogs.h"
#include "platform/types.h"

struct ActionContext;

// Field codes.
constexpr WORD kFieldQty = 257, kFieldId = 513, kFieldMaster = 514, kFieldType = 515, kFieldName = 516,
               kFieldData1 = 517, kFieldData2 = 518, kFieldData3 = 519, kFieldWidth = 520, kFieldHeight = 521,
               kFieldX = 522, kFieldY = 523, kFieldText = 524, kFieldProperty = 525;
constexpr int kFieldTableColumns = 20;

// The code of a field name (case-insensitive; "Prop." and a row name 525); 0 unknown.
WORD ReportFieldCode(const std::string& name);
// The standard fields' names in table order (strings of the executable).
std::vector<std::string> StandardReportFieldNames();

// Phase 7's record: clipboard, headings and totals, a tab, no delimiter, and
// a new list of every available field in the store.
ErrorCode FillShapeReportDefaults(BlockRef* store, WORD page, ReportOptions* record);
// Appends the 13 standard fields, then "Prop." + each custom property row
// name of the page's top-level shapes.
ErrorCode ListAvailableReportFields(BlockRef* store, WORD page, BlockRef* list);

// Sort keys of the field table; one row per column: code, name, sort order.
struct ReportColumn {
    WORD code;
    std::string name;
    WORD sort;
};
// The columns of the record's field list; 2 for a name that cannot be read.
ErrorCode ReadReportColumns(BlockRef* store, const ReportOptions& record, std::vector<ReportColumn>* out);
// Gathers, sorts and totals the page's rows for the columns.
ErrorCode BuildReportTable(BlockRef* store, WORD page, WORD options, const std::vector<ReportColumn>& columns,
                           std::unique_ptr<ReportTable>* out);
ErrorCode GatherReportRows(BlockRef* store, WORD page, WORD options, const std::vector<ReportColumn>& columns,
                           ReportTable* table);
// By the columns' sort orders (by column 0 without any), then by the whole
// rows; a stable sort.
void SortReportTable(ReportTable* table, const std::vector<ReportColumn>& columns);
void TotalIdenticalRows(ReportTable* table, const std::vector<ReportColumn>& columns);
// A text the report sorts as a number: empty, or digits, "+-.eE" and the
// decimal separator only.
bool IsNumericText(const std::string& text);

// The whole report of the record over the page; 0 for an empty field list.
ErrorCode RunShapeReport(BlockRef* store, WORD page, const ReportOptions& record);
WORD ShapeReportCommand(ActionContext* context, void* parameter);
