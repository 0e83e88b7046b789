// The shape report's output (a text file or CF_TEXT on the clipboard) and
// its options kept in the program's initialisation file.
#pragma once

#include <string>
#include <vector>

#include "addonhost/report/shape_report.h"

constexpr ErrorCode kErrReportFile = 1711;  // "Failed to create report file."

// One line: the cells (delimited when a delimiter is given, inner ones
// doubled), the separator between them, CR LF.
std::string FormatReportLine(const std::vector<std::string>& cells, const std::string& separator,
                             const std::string& delimiter, size_t columns);
// The heading (when asked) and every row; written in full beside the target
// and put in its place only when complete: 1711 keeps any old file.
ErrorCode WriteReportFile(const std::vector<ReportColumn>& columns, const ReportTable& table, bool headings,
                          const char* path, const std::string& separator, const std::string& delimiter);
std::string ReportText(const std::vector<ReportColumn>& columns, const ReportTable& table, bool headings,
                       const std::string& separator, const std::string& delimiter);
ErrorCode CopyReportToClipboard(const std::vector<ReportColumn>& columns, const ReportTable& table, bool headings,
                                const std::string& separator, const std::string& delimiter);

// The options of "InvGeneral" into the record, and the chosen fields of
// "InvSelect" (those the available list offers) into the chosen list:
// Qty ascending and Master when none is left.
ErrorCode ReadReportOptions(BlockRef* store, ReportOptions* record, BlockRef* chosen);
ErrorCode WriteReportOptions(BlockRef* store, const ReportOptions* record, BlockRef* chosen);
// "0x" and two lower-case digits a byte.
std::string SeparatorSetting(const char* separator);
// false for a value the setting does not take (the separator is then kept).
bool ReadSeparatorSetting(const std::string& value, char separator[3]);
