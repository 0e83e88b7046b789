// The shape report's texts from outside: the separator and delimiter as the
// initialisation file gives them, and cells of any bytes (a shape's text,
// names and property values) sorted on any columns, totalled and written as
// lines. Every line ends with CR LF, totals never add rows, and the quantity
// cells of the totalled rows add up to the rows there were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "addonhost/report/report_output.h"
#include "addonhost/report/report_table.h"
#include "addonhost/report/shape_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto line = [&text]() {
        const size_t end = text.find('\n');
        std::string first = text.substr(0, end);
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
        return first;
    };
    char separator[3] = {'\t', 0, 0};
    ReadSeparatorSetting(line(), separator);
    std::string delimiter = line().substr(0, 2);
    const std::string sorts = line();
    const int count = sorts.empty() ? 1 : static_cast<int>(sorts.size() % 8) + 1;
    std::vector<ReportColumn> columns;
    columns.push_back({kFieldQty, "Qty", 0});
    for (int i = 1; i < count; ++i)
        columns.push_back({kFieldProperty, "Prop.c" + std::to_string(i), static_cast<WORD>(sorts[static_cast<size_t>(i)] % 3)});
    std::unique_ptr<ReportTable> table;
    if (ReportTable::Create(count, 0, &table) != 0) abort();
    int row = 0;
    while (!text.empty() && row < 2000) {
        const std::string cells = line();
        table->WriteCell(row, 0, "1");
        size_t at = 0;
        for (int c = 1; c < count && at <= cells.size(); ++c) {
            const size_t end = cells.find('\t', at);
            table->WriteCell(row, c, cells.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? cells.size() + 1 : end + 1;
        }
        ++row;
    }
    const int before = table->Rows();
    SortReportTable(table.get(), columns);
    TotalIdenticalRows(table.get(), columns);
    SortReportTable(table.get(), columns);
    if (table->Rows() > before) abort();
    long total = 0;
    for (int r = 0; r < table->Rows(); ++r) total += table->ReadNumber(r, 0);
    if (total != before) abort();
    const std::string out = ReportText(columns, *table, true, separator, delimiter);
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) abort();
    return 0;
}
