/*
 * Compares two master stores and enters each difference found into a change list under the
 * source's id. The sheet records of both stores are first read into maps, then two cursors, one
 * per store, are led through the sections, rows and cells of each shape that both hold. Identity
 * rests on the taken-over marks as well as on ids and names, so the copy must have been marked
 * before it was edited. The first failed insertion stops all further ones and becomes the result.
 */
#include "stencil/masters/master_diff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/names/name_lists.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_entries.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/shape_text.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "stencil/masters/master_copies.h"

namespace {

constexpr SHORT kLine = 8900;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// A sheet's type and a copy of its record, held by value so that they stay usable after the block
// reference has moved on.
struct SheetInfo {
    WORD type;
    SheetRecord record;
};
using SheetMap = std::map<WORD, SheetInfo>;

// Reads the store's sheets by id. Blocks that are no sheets, have no address or are shorter than a
// record are left out and so count as absent in the comparison. The map's ascending id order also
// fixes the order in which shapes are compared.
SheetMap ReadSheets(BlockRef* store) {
    SheetMap out;
    BlockRef* sheet = nullptr;
    for (WORD e = OpenBlockStep(store, &sheet, 0, kStepFirst); e == 0; e = StepBlockRef(sheet, kStepNext)) {
        if (!IsSheetBlockType(sheet->type) || !sheet->address || sheet->size < sizeof(SheetRecord)) continue;
        SheetInfo info{sheet->type, {}};
        std::memcpy(&info.record, sheet->address, sizeof(SheetRecord));
        out[sheet->id] = info;
    }
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    ClearErrorTrace();
    return out;
}

// Everything but the page sheet counts as a shape, guides included.
bool IsShape(const SheetInfo& s) { return s.type != kSheetPage; }
bool Marked(const SheetInfo& s) { return (s.record.state & kShapeTakenOver) != 0; }

// Top-level shapes (parent 0), a single guide counting two; the id of the
// last one met.
int CountTopShapes(const SheetMap& sheets, WORD* single) {
    int n = 0;
    bool guide = false;
    for (const auto& [id, s] : sheets) {
        if (!IsShape(s) || s.record.parent != 0) continue;
        ++n;
        guide = s.type == kSheetGuide;
        *single = id;
    }
    // One ordinary shape gives 1, a lone guide gives 2, and a guide beside a shape gives 2 by
    // plain counting. A result of 1 therefore means a single shape that is no guide. With no
    // top-level shape, the caller's id stays as it was.
    return n == 1 && guide ? 2 : n;
}

// Holds the state of one comparison. The cursors' positions are shared between the methods: the
// row methods expect both cursors on the right section or row, and whoever moves them has to seek
// again. The change list is borrowed and not released here.
class Differ {
public:
    Differ(BlockRef* source, BlockRef* copy, BlockRef* changes) : changes_(changes), master_(source->id) {
        InitSheetCursor(&s_, source, 0);
        InitSheetCursor(&k_, copy, 0);
        sourceSheets_ = ReadSheets(source);
        copySheets_ = ReadSheets(copy);
    }
    ~Differ() {
        ReleaseSheetCursor(&s_);
        ReleaseSheetCursor(&k_);
    }
    // The master as a whole comes first, then the source's shapes, then the copy's unmarked ones.
    // An id that exists in both stores but is unmarked in the copy is recorded twice, as a shape
    // gone and as a new one, because the copy's shape is not the source's.
    ErrorCode Run() {
        MasterLevel();
        for (const auto& [id, s] : sourceSheets_) {
            if (!IsShape(s)) continue;
            auto k = copySheets_.find(id);
            if (k == copySheets_.end() || !IsShape(k->second) || !Marked(k->second))
                Add(kChangeShapeGone, id);
            else
                CompareShape(id, s, k->second);
        }
        for (const auto& [id, k] : copySheets_) {
            if (!IsShape(k) || Marked(k)) continue;
            auto parent = copySheets_.find(k.record.parent);
            // Only a marked parent makes this an addition to an existing group. A shape inside a
            // group that is itself new is recorded as a plain added shape.
            const bool inGroup = parent != copySheets_.end() && IsShape(parent->second) && Marked(parent->second);
            Add(inGroup ? kChangeShapeInGroup : kChangeShapeAdded, id);
            if (SeekSheet(&k_, id) == 0 && SeekSection(&k_, kSectionMembers) == 0) Add(kChangeMembers, id, kSectionMembers);
        }
        // Failed seeks are ordinary answers during the comparison, so their trace must not remain
        // as if something had gone wrong.
        ClearErrorTrace();
        return error_;
    }

private:
    void Add(WORD kind, WORD shape = kAnyWord, BYTE section = kAnyByte, WORD row = kAnyWord, BYTE cell = kAnyByte,
             WORD extra = kAnyWord) {
        // Once an insertion has failed, later calls do nothing. The comparing methods can thus run
        // on without checking, and Run returns the first error.
        if (error_) return;
        if (ErrorCode e = InsertCellEntry(changes_, master_, kind, shape, section, row, cell, extra)) error_ = e;
    }

    // Records changes in the number of top-level shapes, where one shape is a case of its own.
    // Going from 3 to 1 gives kChangeSingle, from 2 to 3 gives kChangeTopShapes, and from 1 to 2
    // gives kChangeNotSingle and kChangeTopShapes. Equal counts above one give nothing here.
    void MasterLevel() {
        WORD singleS = kNoId, singleK = kNoId;
        const int s = CountTopShapes(sourceSheets_, &singleS), c = CountTopShapes(copySheets_, &singleK);
        if (s == 1) {
            if (c == 0) {
                Add(kChangeNotSingle);
            } else if (c == 1) {
                auto k = copySheets_.find(singleK);
                // One shape on each side is not enough: if it has another id or no mark, the
                // source's single shape was replaced, and all three records are made.
                if (singleK != singleS || !Marked(k->second)) {
                    Add(kChangeSingle);
                    Add(kChangeTopShapes);
                    Add(kChangeNotSingle);
                }
            } else {
                Add(kChangeNotSingle);
                Add(kChangeTopShapes);
            }
        } else if (c == 1) {
            Add(kChangeSingle);
        } else if (c >= 2 && s != c) {
            Add(kChangeTopShapes);
        }
    }

    // Compares a shape that is in both stores and marked in the copy. Styles and parent come from
    // the records read earlier, the rest is read through the cursors.
    void CompareShape(WORD id, const SheetInfo& s, const SheetInfo& k) {
        if (s.record.lineStyle != k.record.lineStyle || s.record.fillStyle != k.record.fillStyle ||
            s.record.textStyle != k.record.textStyle)
            Add(kChangeStyles, id);
        auto parent = copySheets_.find(k.record.parent);
        const bool parentMarked = parent != copySheets_.end() && Marked(parent->second);
        // The page sheet of the copy holds top-level shapes: their parent is
        // checked against the source's alone.
        const bool pageParent = parent != copySheets_.end() && !IsShape(parent->second);
        // Equal parent ids can still be a change. If both records name parent 7 but the copy's 7
        // is an unmarked shape, that group is not the source's and the shape is recorded as moved.
        if ((!parentMarked && !pageParent && k.record.parent != 0) || s.record.parent != k.record.parent)
            Add(kChangeParent, id);
        // Set before any rows are compared, because RowPair reads it to decide whether a size
        // change concerns the whole master.
        top_ = k.record.parent == 0;
        if (SeekSheet(&s_, id) != 0 || SeekSheet(&k_, id) != 0) return;
        static const BYTE kSections[] = {1, 3, 4, 5, 6, 7, 8, 9, 240, 241, 242, 243};
        for (BYTE section : kSections) {
            // Both cursors start again from the sheet for each section, since comparing the
            // previous one left them on some row or cell, or at a failed seek.
            const bool inS = SeekSheet(&s_, id) == 0 && SeekSection(&s_, section) == 0;
            const bool inK = SeekSheet(&k_, id) == 0 && SeekSection(&k_, section) == 0;
            if (inS && inK) {
                // Single rows are matched by number and named rows by name and mark. Other
                // sections can be matched row by row only while the row count and types agree;
                // otherwise one record for the section replaces the records of its rows.
                if (section == kSectionSingleRows)
                    SingleRows(id);
                else if (IsNamedRowSection(section))
                    NamedRows(id, section);
                else if (RowsDiffer(section))
                    Add(kChangeSectionRows, id, section);
                else
                    PositionedRows(id, section);
            } else if (inK) {
                Add(kChangeSectionAdded, id, section);
            } else if (inS) {
                Add(kChangeSectionGone, id, section);
            }
        }
        if (MembersDiffer(id)) Add(kChangeMembers, id, kSectionMembers);
        Geometry(id);
        if (TextsDiffer(id)) Add(kChangeText, id);
        if (k.record.state & kShapeObjectChanged) Add(kChangeObject, id);
        ClearErrorTrace();
    }

    // The cursors stand on the section in both shapes.
    bool RowsDiffer(BYTE section) {
        if (CountRows(&s_) != CountRows(&k_)) return true;
        ErrorCode a = StepRow(&s_, kStepFirst), b = StepRow(&k_, kStepFirst);
        // The rows are stepped in parallel, so the same types in another order also count as a
        // difference.
        for (; a == 0 && b == 0; a = StepRow(&s_, kStepNext), b = StepRow(&k_, kStepNext))
            if (s_.rowType != k_.rowType) return true;
        // The steps have run past the last row. Both cursors go back to the section because
        // PositionedRows starts from there.
        SeekSection(&s_, section);
        SeekSection(&k_, section);
        return (a == 0) != (b == 0);
    }

    // A members section missing on both sides is equal, on one side only it is a difference. Cell
    // data is compared only for row types that have save ranges; for the others the type alone
    // decides.
    bool MembersDiffer(WORD id) {
        const bool inS = SeekSheet(&s_, id) == 0 && SeekSection(&s_, kSectionMembers) == 0;
        const bool inK = SeekSheet(&k_, id) == 0 && SeekSection(&k_, kSectionMembers) == 0;
        if (inS != inK) return true;
        if (!inS) return false;
        if (CountRows(&s_) != CountRows(&k_)) return true;
        ErrorCode a = StepRow(&s_, kStepFirst), b = StepRow(&k_, kStepFirst);
        for (; a == 0 && b == 0; a = StepRow(&s_, kStepNext), b = StepRow(&k_, kStepNext))
            if (s_.rowType != k_.rowType || (GetRowSaveRanges(s_.rowType) && CompareRowCells(&s_, &k_, kNoCell) != 0))
                return true;
        return (a == 0) != (b == 0);
    }

    // Text on one side only, or of other bytes.
    bool TextsDiffer(WORD id) {
        if (SeekSheet(&s_, id) != 0 || SeekSheet(&k_, id) != 0) return false;
        BlockRef* a = nullptr;
        BlockRef* b = nullptr;
        const bool inS = OpenBlockByType(s_.sheetRef, &a, kTextBlockType, 0) == 0;
        const bool inK = OpenBlockByType(k_.sheetRef, &b, kTextBlockType, 0) == 0;
        bool differ = inS != inK;
        // Bytes are read only when both shapes have a text block. An empty text block against none
        // is still a difference, since presence was compared first.
        if (inS && inK) {
            std::vector<BYTE> x(TextByteCount(a)), y(TextByteCount(b));
            if (!x.empty()) ReadElements(a, x.data(), 0, WORD(x.size()));
            if (!y.empty()) ReadElements(b, y.data(), 0, WORD(y.size()));
            differ = x != y;
        }
        for (BlockRef* r : {a, b})
            if (r) ReleaseBlock(&r, nullptr, 0);
        ClearErrorTrace();
        return differ;
    }

    // The geometry sections in the order of the sheet. Their list is complete before anything is
    // compared, as the comparison moves the same cursor.
    std::vector<BYTE> GeometrySections(SheetCursor* c, WORD id) {
        std::vector<BYTE> out;
        if (SeekSheet(c, id) != 0) return out;
        for (ErrorCode e = StepSection(c, kStepFirst); e == 0; e = StepSection(c, kStepNext))
            if (IsGeometrySection(c->section)) out.push_back(c->section);
        return out;
    }

    // Works in two passes. The first only finds out whether the number of sections or the rows of
    // a pair differ, and then a single record covers the shape's whole geometry. Only when the
    // structure agrees does the second pass compare the rows and cells. Two sections against one,
    // for example, give one kChangeGeometry and no cell records.
    void Geometry(WORD id) {
        const std::vector<BYTE> a = GeometrySections(&s_, id), b = GeometrySections(&k_, id);
        bool differ = a.size() != b.size();
        for (size_t i = 0; !differ && i < a.size(); ++i) {
            SeekSheet(&s_, id);
            SeekSheet(&k_, id);
            differ = SeekSection(&s_, a[i]) != 0 || SeekSection(&k_, b[i]) != 0 || RowsDiffer(a[i]);
        }
        if (differ) {
            Add(kChangeGeometry, id);
            return;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            SeekSheet(&s_, id);
            SeekSheet(&k_, id);
            if (SeekSection(&s_, a[i]) == 0 && SeekSection(&k_, b[i]) == 0) PositionedRows(id, a[i]);
        }
    }

    // Collects the row numbers before use, because seeking and comparing rows would disturb a step
    // in progress.
    std::vector<WORD> Rows(SheetCursor* c) {
        std::vector<WORD> out;
        for (ErrorCode e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext)) out.push_back(c->row);
        return out;
    }

    // Rows of equal numbers compared (both cursors on the section).
    void PositionedRows(WORD id, BYTE section) {
        const std::vector<WORD> rows = Rows(&s_);
        for (WORD row : rows)
            if (SeekRow(&s_, row) == 0 && SeekRow(&k_, row) == 0) RowPair(id, section, row);
    }

    void SingleRows(WORD id) {
        const std::vector<WORD> rs = Rows(&s_), rk = Rows(&k_);
        for (WORD row : rs) {
            if (SeekSheet(&s_, id) || SeekSection(&s_, kSectionSingleRows) || SeekRow(&s_, row)) continue;
            if (SeekSheet(&k_, id) || SeekSection(&k_, kSectionSingleRows) || SeekRow(&k_, row)) {
                Add(kChangeRowGone, id, kSectionSingleRows, row);
                continue;
            }
            RowPair(id, kSectionSingleRows, row);
        }
        for (WORD row : rk) {
            // Rows that both sides have were handled in the first loop; only those the source
            // lacks are recorded as added.
            if (std::find(rs.begin(), rs.end(), row) != rs.end()) continue;
            Add(kChangeRowAdded, id, kSectionSingleRows, row);
            if (row == 6) Add(kChangeCell, id, kSectionSingleRows, 6, 0);
        }
        ClearErrorTrace();
    }

    // A row without a flag byte counts as unmarked, the same as a row whose bit is clear.
    static bool RowMarked(SheetCursor* c) {
        BYTE* flags = nullptr;
        return GetRowFlagBytes(c, &flags, nullptr) == 0 && flags && (*flags & kRowTakenOver);
    }

    // Rows of a named section are known by their names; a row block of the
    // source that bears another name in the copy was renamed (row: the old
    // name, extra: the new one).
    void NamedRows(WORD id, BYTE section) {
        BlockRef* sSection = s_.sectionRef;
        BlockRef* kSection = k_.sectionRef;
        const std::vector<WORD> rs = Rows(&s_), rk = Rows(&k_);
        for (WORD name : rs) {
            // A row is followed through its block, not its name: the source's name gives the block
            // id, and the copy's section gives the name that this block bears now. The mark is
            // required too, so that a row added in the copy does not pass for the source's.
            const WORD block = ValueOfNameId(sSection, name);
            const NameId now = block == kNoId ? kNoName : FindNameIdByValue(kSection, block);
            const bool found = now != kNoName && SeekSheet(&k_, id) == 0 && SeekSection(&k_, section) == 0 &&
                               SeekRow(&k_, now) == 0 && RowMarked(&k_);
            if (!found) {
                Add(kChangeRowGone, id, section, name);
                continue;
            }
            if (now != name) {
                // Say the source has rows A and B. If A is now called C, one kChangeRowMoved from
                // A to C is enough. If A is now called B, the new name belongs to another source
                // row, and a pair of records is made in place of the single one.
                if (std::find(rs.begin(), rs.end(), now) != rs.end()) {
                    Add(kChangeRowMovedOnto, id, section, name, kAnyByte, now);
                    Add(kChangeRowMovedFrom, id, section, name, kAnyByte, now);
                } else {
                    Add(kChangeRowMoved, id, section, name, kAnyByte, now);
                }
            }
            // The copy's cursor already stands on the row under its present name from the test
            // above, so only the source's is sought again. Differences are recorded under the old
            // name.
            if (SeekSheet(&s_, id) == 0 && SeekSection(&s_, section) == 0 && SeekRow(&s_, name) == 0)
                RowPair(id, section, name);
        }
        // Unmarked rows were added in the copy. If A was deleted and a new A made, the loop above
        // records the old one as gone and this one records the new one as added.
        for (WORD name : rk)
            if (SeekSheet(&k_, id) == 0 && SeekSection(&k_, section) == 0 && SeekRow(&k_, name) == 0 &&
                !RowMarked(&k_))
                Add(kChangeRowAdded, id, section, name);
        ClearErrorTrace();
    }

    // Both cursors on a row of the pair.
    void RowPair(WORD id, BYTE section, WORD row) {
        bool any = false;
        // A differing type or differing saved data is recorded once for the whole row, and the
        // cells are then not compared singly.
        if (s_.rowType != k_.rowType || (GetRowSaveRanges(s_.rowType) && CompareRowCells(&s_, &k_, kNoCell) != 0)) {
            Add(kChangeRowData, id, section, row);
            any = true;
        } else {
            // The cell numbers are listed first, since the seeks below move the cursor that the
            // steps depend on.
            std::vector<BYTE> cells;
            for (ErrorCode e = StepCell(&s_, kStepFirst); e == 0; e = StepCell(&s_, kStepNext)) cells.push_back(s_.cell);
            for (BYTE cell : cells) {
                if (SeekCell(&s_, cell) != 0 || SeekCell(&k_, cell) != 0) continue;
                // A cell counts as changed when either its data or its formula differs, so a new
                // formula with the same result is still recorded.
                if (CompareRowCells(&s_, &k_, cell) != 0 || CompareCellFormulas(&s_, &k_) != 0) {
                    Add(kChangeCell, id, section, row, cell);
                    any = true;
                }
            }
        }
        ClearErrorTrace();
        // A difference in row 1 or 7 of a top-level shape also touches the master as a whole. One
        // changed cell in row 1 gives kChangeCell, kChangeTopShapeSize and kChangeTopShapes; the
        // same change in row 2, or in a shape within a group, gives only the first.
        if (any && top_ && section == kSectionSingleRows && (row == 1 || row == 7)) {
            Add(kChangeTopShapeSize, id);
            Add(kChangeTopShapes);
        }
    }

    BlockRef* changes_;
    WORD master_;
    SheetCursor s_{}, k_{};
    SheetMap sourceSheets_, copySheets_;
    // Whether the shape being compared is top-level in the copy; valid from CompareShape's parent
    // check until the next shape.
    bool top_ = false;
    ErrorCode error_ = 0;
};

}  // namespace

// The null checks come first because Differ reads the source's id as it is built. On an error,
// records entered before it are not taken back here, so the list is then incomplete.
ErrorCode DiffMasterCopy(BlockRef* source, BlockRef* copy, BlockRef* changes) {
    if (!source || !copy || !changes) return Fail(kErrNullRef, __LINE__);
    Differ d(source, copy, changes);
    if (ErrorCode e = d.Run()) return Fail(e, __LINE__);
    return 0;
}
