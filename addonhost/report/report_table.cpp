/*
 * Keeps report cells as rows of strings, all rows having the same width, and supplies the
 * comparing and reordering that sorting and totalling build on. Tables are made only through the
 * factory, which refuses a new one when too many are alive.
 */
#include "addonhost/report/report_table.h"

#include <algorithm>
#include <cstdlib>

#include "platform/kernel/locale.h"

namespace {
// Number of live tables: the constructor raises it, the destructor lowers it and Create checks it.
int g_tables = 0;
}

ReportTable::ReportTable(int limit, int capacity) : limit_(limit) {
    rows_.reserve(static_cast<size_t>(capacity <= 0 ? 64 : capacity));
    ++g_tables;
}

ReportTable::~ReportTable() { --g_tables; }

ErrorCode ReportTable::Create(int columnLimit, int capacity, std::unique_ptr<ReportTable>* out) {
    // Resetting first frees a table the caller still holds there, so its place is available again
    // before the limit is checked.
    out->reset();
    if (g_tables >= kMaxReportTables) return ReportError(kErrTooManyTables, nullptr, 17800);
    out->reset(new ReportTable(columnLimit, capacity));
    return 0;
}

int ReportTable::WriteCell(int row, int column, const std::string& text) {
    if (row < 0 || column < 0 || column >= limit_) return -1;
    while (Rows() <= row) rows_.emplace_back(static_cast<size_t>(limit_));
    // A cell holds no NUL: the text ends at its first.
    rows_[static_cast<size_t>(row)][static_cast<size_t>(column)] = text.substr(0, text.find('\0'));
    used_ = std::max(used_, column + 1);
    return 0;
}

std::string ReportTable::ReadCell(int row, int column, size_t size) const {
    if (row < 0 || row >= Rows() || column < 0 || column >= limit_ || size == 0) return {};
    const std::string& cell = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
    return cell.substr(0, size - 1);
}

long ReportTable::ReadNumber(int row, int column) const {
    return std::strtol(ReadCell(row, column, 32).c_str(), nullptr, 10);
}

void ReportTable::DeleteRow(int row) {
    if (row >= 0 && row < Rows()) rows_.erase(rows_.begin() + row);
}

void ReportTable::SwapRows(int a, int b) {
    if (a >= 0 && b >= 0 && a < Rows() && b < Rows()) std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
}

// When all shared cells are equal, the shorter row comes first.
int CompareCellRows(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (const int r = lstrcmpiA(a[i].c_str(), b[i].c_str())) return r;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int ReportTable::CompareRows(int a, int b) const {
    return CompareCellRows(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
}

size_t ReportTable::TotalTextSize() const {
    // Two rows holding "ab" and an empty cell give 1 + 2 * (2 + 3 + 1) = 13.
    size_t total = 1;
    for (const auto& row : rows_) {
        total += 2;
        for (const std::string& cell : row) total += cell.size() + 1;
    }
    return total;
}

void ReportTable::Reorder(const std::vector<int>& order) {
    std::vector<std::vector<std::string>> sorted;
    sorted.reserve(rows_.size());
    // Rows are moved out, so an index must not occur twice. Rows whose index is left out are
    // dropped, which TotalIdenticalRows relies on.
    for (int i : order) sorted.push_back(std::move(rows_[static_cast<size_t>(i)]));
    rows_ = std::move(sorted);
}
