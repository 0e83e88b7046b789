// The run rows of a shape's Char, Para and Tabs sections kept in step with
// its text: rows that cover a range, rows split at exact positions, counts
// adjusted for insertions and deletions, and the caret rule that decides
// which row typed text joins.
//
// A section is either one row of count 0 (covering the whole text) or rows
// of count 1 and more; the last row covers whatever follows its start.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr BYTE kRunSectionChar = 3;
constexpr BYTE kRunSectionPara = 4;
constexpr BYTE kRunSectionTabs = 5;

// The rows of one section, as the shape model stores them. Each write logs
// itself for undo when the owner keeps an undo log.
struct RunRows {
    void* context;
    WORD (*RowCount)(void* context);  // 0: the sheet has no such section
    WORD (*GetCount)(void* context, WORD row);
    ErrorCode (*SetCount)(void* context, WORD row, WORD count, bool log);
    // Inserts a copy of a row (its data and formulas) after or before it.
    ErrorCode (*InsertCopy)(void* context, WORD row, bool after);
    ErrorCode (*DeleteRows)(void* context, WORD first, WORD count);
    // Makes the section the sheet's own (a copy of the inherited one).
    ErrorCode (*MakeLocal)(void* context);
};

struct RunIterator {
    WORD start;  // text position at which the current row starts; 0xFFFF unknown
    WORD row;
    BYTE section;
    const RunRows* rows;
};

constexpr BYTE kCaretUndecided = 0;
constexpr BYTE kCaretRowAt = 1;      // the row that starts at the position
constexpr BYTE kCaretRowBefore = 2;  // the row before it

void InitRunIterator(RunIterator* it, const RunRows* rows, BYTE section);
ErrorCode SeekRunAt(RunIterator* it, WORD position);
ErrorCode SeekRunRow(RunIterator* it, WORD row);
// For the Char section at a position where the current row starts: which row
// text typed there joins. text: the shape's text (closed by a NUL) or null.
void CaretRunRule(RunIterator* it, WORD position, WORD deleted, BYTE* decision, const BYTE* text);
// The rows covering [start, end); a caret (start = end) follows the caret
// rule. On failure: row 0, count 1.
ErrorCode FindTextRunRows(const RunRows* rows, BYTE section, WORD start, WORD end, BYTE* decision, const BYTE* text,
                          WORD* first, WORD* count);
// Splits the row covering `position` when it lies strictly inside it; mode
// 1 leaves the iterator on the row starting there, mode 2 on the row
// covering position - 1.
ErrorCode SplitRunAt(RunIterator* it, WORD position, BYTE mode, WORD textLength);
ErrorCode SplitTextRuns(const RunRows* rows, BYTE section, WORD start, WORD end, WORD textLength, WORD* first,
                        WORD* count);

ErrorCode DeleteFromRows(RunIterator* it, WORD position, WORD count);
ErrorCode DeleteAcrossRows(RunIterator* it, WORD position, WORD count);
ErrorCode GrowRunRow(RunIterator* it, WORD inserted, bool log);
ErrorCode RemoveEmptyRuns(RunIterator* it);
ErrorCode AdjustSectionRuns(RunIterator* it, WORD position, WORD deleted, WORD inserted, BYTE* decision,
                            const BYTE* text);
// Sections 3, 4 and 5 in that order (a null entry: the section is absent).
ErrorCode AdjustRunsForEdit(const RunRows* const sections[3], WORD position, WORD deleted, WORD inserted,
                            BYTE* decision, const BYTE* text);
