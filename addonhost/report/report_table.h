// The shape report's in-memory tables of text cells: rows of cells up to a
// column limit fixed at creation. Cells are counted texts, so any byte of
// the code page (0xFF too) stays in its cell.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr ErrorCode kErrTooManyTables = 1710;  // "Maximum number of tables reached."
constexpr int kMaxReportTables = 8;

class ReportTable {
public:
    ~ReportTable();
    ReportTable(const ReportTable&) = delete;
    ReportTable& operator=(const ReportTable&) = delete;

    // A new table; 1710 when eight exist.
    static ErrorCode Create(int columnLimit, int capacity, std::unique_ptr<ReportTable>* out);

    int Rows() const { return static_cast<int>(rows_.size()); }
    int UsedColumns() const { return used_; }
    int ColumnLimit() const { return limit_; }
    // Makes the row when missing; -1 for a column at or past the limit.
    int WriteCell(int row, int column, const std::string& text);
    int WriteNumber(int row, int column, long value) { return WriteCell(row, column, std::to_string(value)); }
    // The cell's text cut to size - 1 bytes ("" past the rows).
    std::string ReadCell(int row, int column, size_t size = 0xFFFF) const;
    // The first 31 characters as a decimal integer.
    long ReadNumber(int row, int column) const;
    void DeleteRow(int row);
    void SwapRows(int a, int b);
    // Whole rows compared without case by the locale.
    int CompareRows(int a, int b) const;
    // Sum of the rows' lengths (each cell and its terminator) + 2 a row + 1.
    size_t TotalTextSize() const;
    // The rows in the given order (a permutation of the row indices).
    void Reorder(const std::vector<int>& order);
    const std::vector<std::string>& Row(int row) const { return rows_[static_cast<size_t>(row)]; }

private:
    ReportTable(int limit, int capacity);
    int limit_;
    int used_ = 0;
    std::vector<std::vector<std::string>> rows_;
};

// Rows of two tables' whole texts compared without case (the cells in turn).
int CompareCellRows(const std::vector<std::string>& a, const std::vector<std::string>& b);
