// Building sheets by hand, without a test framework (the tests and the fuzz
// targets share it): a sheet block with a new record, and a row block of a
// type at its place in its section (the section made when absent).
#pragma once

#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace sheet_builder {

// A sheet block of the type with the id under the store, left open in *out.
inline ErrorCode MakeSheet(BlockRef* store, WORD id, WORD type, BlockRef** out) {
    BlockRef* s = nullptr;
    ErrorCode e = CreateBlock(store, &s, type, id, kNoIndex);
    if (e) return e;
    SheetRecord r;
    InitSheetRecord(&r);
    std::memcpy(s->address, &r, sizeof r);
    *out = s;
    return 0;
}

// A row block of the type at the position in the section (created when absent).
inline ErrorCode CreateRowIn(SheetCursor* c, BYTE section, WORD row, WORD rowType) {
    SheetCursor t;
    InitSheetCursor(&t, c->store, 0);
    ErrorCode e = SeekSheet(&t, c->sheet);
    if (!e && SeekSection(&t, section)) {
        WORD position, entry;
        WORD type = GetSectionBlockType(section, &position, &entry);
        BlockRef* s = nullptr;
        e = CreateBlock(t.sheetRef, &s, type, kNoId, position);
        ReleaseBlock(&s, nullptr, 0);
        if (!e) e = SeekSection(&t, section);
    }
    if (!e) {
        WORD position, entry;
        LocateRowBlock(t.sectionRef, section, row, &position, &entry);
        BlockRef* r = nullptr;
        e = CreateBlock(t.sectionRef, &r, rowType, kNoId, position == kNoIndex ? kAtEnd : position);
        ReleaseBlock(&r, nullptr, 0);
    }
    ReleaseSheetCursor(&t);
    return e;
}

}  // namespace sheet_builder
