#include "sheet/cell_parts.h"

#include <cstring>
#include <initializer_list>

#include "core/base/heap.h"
#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_write_serial.h"

namespace {

CellPartHeader HeaderAt(const BYTE* p) {
    CellPartHeader h;
    std::memcpy(&h, p, sizeof h);
    return h;
}

// Walks the records of a part area, checking each length against what is
// left; calls visit(offset, header) and stops when it returns false.
// kErrBadDisk for a damaged area.
template <typename Visit>
ErrorCode WalkParts(const BYTE* area, DWORD length, Visit visit) {
    DWORD at = 0;
    while (at < length) {
        if (length - at < kPartHeaderSize) return kErrBadDisk;
        CellPartHeader h = HeaderAt(area + at);
        if (h.length < kPartHeaderSize || h.length > length - at) return kErrBadDisk;
        if (!visit(at, h)) return kErrNone;
        at += h.length;
    }
    return kErrNone;
}

bool HasRowAndCell(const SheetCursor* c) {
    return c && IsBoundRef(c->rowRef) && c->rowRef->address && c->row != kNoRow && c->cell != kNoCell;
}

void MarkRowChanged(BlockRef* row) {
    row->access |= kAccessChanged;
    CountSheetWrite();
}

// After the part area of a row was resized or compacted.
void NotePartsMoved(SheetCursor* c) {
    NoteRowPartsMoved();
    if (c) c->state |= kCursorPartsWritten;
}

// The part area of a row's bytes (null when its fixed record does not fit).
BYTE* AreaOfBytes(BYTE* row, DWORD size, WORD type, DWORD* length) {
    DWORD fixed = type < kBlockTypeCount ? TypeDescriptorTable[type].fixedSize : 0;
    if (fixed > size) return nullptr;
    *length = size - fixed;
    return row + fixed;
}

// RowPartArea of a bound row that has an address.
BYTE* AreaOfRow(BlockRef* row, DWORD* length) { return AreaOfBytes(row->address, row->size, row->type, length); }

}  // namespace

bool FindCellPartInBytes(const BYTE* row, DWORD size, WORD type, BYTE cell, BYTE part, const BYTE** data,
                         DWORD* length) {
    *data = nullptr;
    *length = 0;
    DWORD n;
    const BYTE* area = AreaOfBytes(const_cast<BYTE*>(row), size, type, &n);
    if (!area) return false;
    // The last record of the part counts, as LocateCellParts keeps it.
    return WalkParts(area, n, [&](DWORD at, const CellPartHeader& h) {
               if (h.cell == cell && h.part == part) {
                   *data = area + at + kPartHeaderSize;
                   *length = h.length - kPartHeaderSize;
               }
               return true;
           }) == kErrNone;
}

BYTE* RowPartArea(BlockRef* row, DWORD* length) {
    DWORD n = 0;
    BYTE* area = IsBoundRef(row) && row->address ? AreaOfRow(row, &n) : nullptr;
    if (length) *length = area ? n : 0;
    return area;
}

WORD* CursorPartOffset(SheetCursor* c, BYTE part) {
    switch (part) {
        case kPartValue: return &c->part1;
        case kPartFormula: return &c->part2;
        case kPartDependents: return &c->part3;
        default: return nullptr;
    }
}

ErrorCode LocateCellParts(SheetCursor* c) {
    if (!c) return kErrNoCursorTarget;
    c->part1 = c->part2 = c->part3 = kNoPartOffset;
    if (!HasRowAndCell(c)) return kErrNoCursorTarget;
    DWORD length;
    const BYTE* area = AreaOfRow(c->rowRef, &length);
    if (!area) return kErrNoCursorTarget;
    ErrorCode e = WalkParts(area, length, [&](DWORD at, const CellPartHeader& h) {
        WORD* slot = CursorPartOffset(c, h.part);
        if (h.cell == c->cell && slot) *slot = static_cast<WORD>(at);
        return true;
    });
    if (e) {
        c->part1 = c->part2 = c->part3 = kNoPartOffset;
        c->partsGeneration = 0;
        return ReportError(e, nullptr, 2101);
    }
    StampCursorParts(c);
    return kErrNone;
}

ErrorCode WriteCellPart(SheetCursor* c, BYTE part, const void* data, DWORD length, int replace, bool* changed) {
    if (changed) *changed = false;
    if (part < kPartValue || part > kPartDependents) return kErrBadPartNumber;
    if (!HasRowAndCell(c)) return kErrNoCursorTarget;
    if (!data) length = 0;
    BlockRef* row = c->rowRef;
    // Offsets read against the row as it is now, its area checked whole then,
    // can follow a resize by shifting; stale ones are read again after it.
    const bool current = CursorPartsCurrent(c);
    WORD* slot = CursorPartOffset(c, part);
    WORD offset = *slot;
    DWORD areaLength;
    BYTE* area = AreaOfRow(row, &areaLength);
    if (!area) return kErrNoCursorTarget;
    const DWORD fixed = static_cast<DWORD>(area - row->address);
    const bool exists = offset != kNoPartOffset;
    DWORD oldLength = 0;
    DWORD newLength = length ? length + kPartHeaderSize : 0;
    DWORD dataAt = kPartHeaderSize;
    if (exists) {
        if (DWORD(offset) + kPartHeaderSize > areaLength) return kErrBadDisk;
        oldLength = HeaderAt(area + offset).length;
        if (oldLength < kPartHeaderSize || offset + oldLength > areaLength) return kErrBadDisk;
        if (!replace) {
            newLength = oldLength + length;
            dataAt = oldLength;
        }
    } else {
        offset = static_cast<WORD>(areaLength);  // a new record goes at the end
    }
    if (newLength > 0xFFFF) return kErrArrayLimit;  // the record's length word cannot hold it
    // Data taken from the row itself would move with an insert: copy it first.
    BYTE* own = nullptr;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (length && bytes >= row->address && bytes < row->address + row->size) {
        own = static_cast<BYTE*>(MemAllocCounted(length, nullptr));
        if (!own) return ReportError(kErrOutOfMemory, nullptr, 2102);
        std::memcpy(own, bytes, length);
        bytes = own;
    }
    bool resized = false;
    ErrorCode e = kErrNone;
    if (newLength > oldLength) {
        e = InsertElementSlots(row, static_cast<WORD>(offset + oldLength), static_cast<WORD>(newLength - oldLength));
        if (e) {
            NotePartsMoved(c);
            MemFreeCounted(own);
            return e;
        }
        resized = true;
    }
    if (newLength) {
        // The row's fixed part keeps its size: the area begins as far into the row.
        BYTE* record = row->address + fixed + offset;
        CellPartHeader h{static_cast<WORD>(newLength), part, c->cell};
        if (changed && length && std::memcmp(record + dataAt, bytes, length) != 0) *changed = true;
        std::memcpy(record, &h, sizeof h);
        if (length) std::memcpy(record + dataAt, bytes, length);
        MarkRowChanged(row);
    }
    if (own) MemFreeCounted(own);
    c->state |= kCursorPartsWritten;
    if (newLength < oldLength) {
        e = DeleteElements(row, static_cast<WORD>(offset + newLength), static_cast<WORD>(oldLength - newLength));
        if (e) {
            NotePartsMoved(c);
            return e;
        }
        resized = true;
    }
    if (resized) {
        NoteRowPartsMoved();
        if (changed) *changed = true;
        if (!current) return LocateCellParts(c);
        // Only the cell's records after the written one moved, by the change
        // in its length.
        const DWORD after = offset + oldLength;
        const WORD delta = static_cast<WORD>(newLength - oldLength);
        for (WORD* other : {&c->part1, &c->part2, &c->part3})
            if (*other != kNoPartOffset && *other >= after) *other = static_cast<WORD>(*other + delta);
        *slot = newLength ? offset : kNoPartOffset;
        StampCursorParts(c);
    }
    return kErrNone;
}

ErrorCode RemoveCellPartBytes(SheetCursor* c, BYTE part, WORD offset, WORD count) {
    if (part < kPartValue || part > kPartDependents) return kErrBadPartNumber;
    if (!HasRowAndCell(c)) return kErrNoCursorTarget;
    WORD at = *CursorPartOffset(c, part);
    if (at == kNoPartOffset) return kErrNoElement;
    DWORD areaLength;
    BYTE* area = RowPartArea(c->rowRef, &areaLength);
    if (!area || DWORD(at) + kPartHeaderSize > areaLength) return kErrBadDisk;
    CellPartHeader h = HeaderAt(area + at);
    if (h.length < kPartHeaderSize || at + DWORD(h.length) > areaLength) return kErrBadDisk;
    if (offset < kPartHeaderSize || offset >= h.length || count == 0) return kErrNone;
    DWORD n = count;
    if (offset + n > h.length) n = h.length - offset;
    DWORD remaining = h.length - n;
    ErrorCode e;
    if (remaining < kPartHeaderSize + 1) {
        e = DeleteElements(c->rowRef, at, h.length);
    } else {
        h.length = static_cast<WORD>(remaining);
        std::memcpy(area + at, &h, sizeof h);
        e = DeleteElements(c->rowRef, static_cast<WORD>(at + offset), static_cast<WORD>(n));
    }
    NotePartsMoved(c);
    if (e) return e;
    return LocateCellParts(c);
}

ErrorCode ForEachCellPart(SheetCursor* c, BYTE cell, bool onCopy, CellPartCallback callback, void* context) {
    if (!c || !callback || !IsBoundRef(c->rowRef)) return kErrNoCursorTarget;
    DWORD length;
    BYTE* area = RowPartArea(c->rowRef, &length);
    if (!area) return kErrNoCursorTarget;
    BYTE* copy = nullptr;
    if (onCopy && length) {
        copy = static_cast<BYTE*>(MemAllocCounted(length, nullptr));
        if (!copy) return ReportError(kErrOutOfMemory, nullptr, 2103);
        std::memcpy(copy, area, length);
        area = copy;
    }
    ErrorCode result = kErrNone;
    ErrorCode e = WalkParts(area, length, [&](DWORD at, const CellPartHeader& h) {
        if (cell != kNoCell && h.cell != cell) return true;
        result = callback(c, reinterpret_cast<const CellPartHeader*>(area + at), context);
        // Without a copy the callback must not resize the row: stop when it did.
        if (!copy) {
            DWORD now;
            if (RowPartArea(c->rowRef, &now) != area || now != length) return false;
        }
        return result == kErrNone;
    });
    MemFreeCounted(copy);
    return result ? result : e;
}

WORD CountCellParts(BlockRef* row, BYTE cell) {
    DWORD length;
    const BYTE* area = RowPartArea(row, &length);
    if (!area) return 0;
    WORD n = 0;
    WalkParts(area, length, [&](DWORD, const CellPartHeader& h) {
        if (cell == kNoCell || h.cell == cell) ++n;
        return true;
    });
    return n;
}

DWORD CollectCellParts(BlockRef* row, BYTE first, BYTE last, void* buffer, BYTE part) {
    DWORD length;
    const BYTE* area = RowPartArea(row, &length);
    if (!area) return 0;
    DWORD total = 0;
    BYTE* out = static_cast<BYTE*>(buffer);
    WalkParts(area, length, [&](DWORD at, const CellPartHeader& h) {
        if (h.part == part && h.cell >= first && h.cell <= last) {
            if (out) std::memcpy(out + total, area + at, h.length);
            total += h.length;
        }
        return true;
    });
    return total;
}

int CompareRowCells(SheetCursor* a, SheetCursor* b, BYTE cell) {
    if (!a || !b || !IsBoundRef(a->rowRef) || !IsBoundRef(b->rowRef)) return 1;
    if (a->rowType != b->rowType) return 1;
    const BYTE* ra = a->rowRef->address;
    const BYTE* rb = b->rowRef->address;
    DWORD fixed = GetRowFixedSize(a->rowRef);
    if (!ra || !rb || a->rowRef->size < fixed || b->rowRef->size < fixed) return 1;
    if (cell == kNoCell) {
        const RowSaveRange* r = GetRowSaveRanges(a->rowType);
        if (!r) return 1;
        for (; r->length; ++r) {
            if (DWORD(r->offset) + r->length > fixed) return 1;
            if (std::memcmp(ra + r->offset, rb + r->offset, r->length) != 0) return 1;
        }
        return 0;
    }
    WORD offset, type;
    if (GetCellDescriptor(a->rowType, cell, &offset, &type)) return 1;
    if (IsBitCell(type)) {
        if (offset >= fixed) return 1;
        int x = (ra[offset] >> CellBitIndex(type)) & 1;
        int y = (rb[offset] >> CellBitIndex(type)) & 1;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    DWORD size = CellSlotSize(type);
    if (type == kFlagPseudoCellType) size = 1;
    if (DWORD(offset) + size > fixed) return 1;
    int d = std::memcmp(ra + offset, rb + offset, size);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

ErrorCode StripExtraParts(SheetCursor* c) {
    if (!c) return kErrNoCursorTarget;
    ErrorCode e = StepSection(c, kStepFirst);
    while (!e) {
        ErrorCode r = StepRow(c, kStepFirst);
        while (!r) {
            ErrorCode s = StepCell(c, kStepFirst);
            while (!s) {
                if (c->part3 != kNoPartOffset) s = WriteCellPart(c, kPartDependents, nullptr, 0, 1, nullptr);
                if (!s) s = StepCell(c, kStepNext);
            }
            if (s != kErrNoElement) return ReportError(s, nullptr, 1435);
            r = StepRow(c, kStepNext);
        }
        if (r != kErrNoElement) return ReportError(r, nullptr, 1435);
        e = StepSection(c, kStepNext);
    }
    return e == kErrNoElement ? kErrNone : ReportError(e, nullptr, 1435);
}

ErrorCode ClearDependentGeometryRefs(BlockRef* row) {
    if (!row || row->type != 155) return kErrNone;
    DWORD length;
    BYTE* area = RowPartArea(row, &length);
    if (!area) return ReportError(kErrNoCursorTarget, nullptr, 4778);
    // Compacts the part area in place: every record is kept but the dropped
    // entries of the two dependents lists.
    DWORD write = 0;
    ErrorCode e = WalkParts(area, length, [&](DWORD at, const CellPartHeader& h) {
        BYTE dropCell = 255;
        if (h.part == kPartDependents && h.cell == 2) dropCell = 0;  // Width: the X cells
        if (h.part == kPartDependents && h.cell == 3) dropCell = 1;  // Height: the Y cells
        DWORD out = write + kPartHeaderSize;
        if (dropCell == 255) {
            std::memmove(area + write, area + at, h.length);
            write += h.length;
            return true;
        }
        DWORD n = (h.length - kPartHeaderSize) / sizeof(CellRef);
        for (DWORD i = 0; i < n; ++i) {
            CellRef r;
            std::memcpy(&r, area + at + kPartHeaderSize + i * sizeof r, sizeof r);
            if (IsGeometrySection(r.section) && r.row != 0 && r.cell == dropCell) continue;
            std::memmove(area + out, &r, sizeof r);
            out += sizeof r;
        }
        // Bytes beyond whole entries are kept as they are.
        DWORD rest = (h.length - kPartHeaderSize) % sizeof(CellRef);
        std::memmove(area + out, area + at + h.length - rest, rest);
        out += rest;
        if (out == write + kPartHeaderSize) return true;  // nothing left: the record goes
        CellPartHeader k = h;
        k.length = static_cast<WORD>(out - write);
        std::memcpy(area + write, &k, sizeof k);
        write = out;
        return true;
    });
    if (e) return ReportError(e, nullptr, 4778);
    NotePartsMoved(nullptr);
    if (write < length) {
        e = DeleteElements(row, static_cast<WORD>(write), static_cast<WORD>(length - write));
        if (e) return ReportError(e, nullptr, 4778);
    }
    MarkRowChanged(row);
    return kErrNone;
}
