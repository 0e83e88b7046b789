/*
 * Moves values between value records and sheet rows, in both directions. A value that fits its
 * cell goes into the fixed slot of the row, any other becomes a token in the cell's value part;
 * readers look at the part first, so storing to a slot also has to empty an old part. A slot names
 * a string by a 16-bit id, which is either a block in the sheet's string pool or a marker for an
 * empty, inherited or own formula's text. StoreComputedValue collects whether anything changed and
 * queues a change notice only then.
 */
#include "formula/recalc/store_value.h"

#include <cmath>
#include <cstring>

#include "core/store/string_block.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/values/tokens.h"
#include "sheet/cell_descriptors.h"
#include "sheet/cell_parts.h"
#include "sheet/row_in_place.h"
#include "sheet/row_types.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 26500;
constexpr WORD kTransformRowType = 155;

// Put together from bytes, low byte first, because ids can lie at odd addresses: 0x34 0x12 reads
// as 0x1234.
WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void PutWord(BYTE* p, WORD w) {
    p[0] = static_cast<BYTE>(w);
    p[1] = static_cast<BYTE>(w >> 8);
}
// Ids from kStringIdEmpty upward are markers without a pool block and must not be opened or
// deleted.
bool IsPoolId(WORD id) { return id < kStringIdEmpty; }

// The text of the cell's own formula when it is one string literal.
const char* OwnStringLiteral(SheetCursor* c, DWORD* length) {
    DWORD n;
    const BYTE* f = CursorCellPart(c, kPartFormula, &n);
    if (!f || n < 2 || (f[0] != kTokString && f[0] != kTokLongString)) return nullptr;
    WORD size = GetTokenSizeWithin(f, n);
    // The end token must follow at once, so a formula that joins two strings does not count; the
    // size is checked first to keep the read of f[size] inside the part.
    if (!size || size >= n || f[size] != kTokEnd) return nullptr;
    const char* text = GetStringTokenText(f);
    if (text && length) *length = GetStringTokenLength(f);
    return text;
}

// The text of a pool string of the cursor's sheet.
bool PoolText(SheetCursor* c, WORD id, ValueRecord* out) {
    BlockRef* s = nullptr;
    char* text = OpenStringBlock(&s, c->sheetRef, id);
    if (!text) return false;
    // Filled before the block is closed, because text points into the block.
    bool ok = SetStringValue(out, text, GetStringLength(s));
    CloseStringBlock(&s);
    return ok;
}

bool InheritedStringEquals(SheetCursor* c, const char* text, DWORD length) {
    SheetCursor second;
    // Leaving out kInheritSelf makes the search start beyond the cell, which would otherwise be
    // compared with itself.
    if (SeekInheritedCell(c, &second, c->section, c->row, c->cell, c->access, kInheritAll & ~kInheritSelf)) return false;
    ValueRecord v;
    InitValue(&v);
    bool equal = ReadStoredCellValue(&second, &v) == 0 && v.tag == kTagString &&
                 ValueStringLength(&v) == length && std::memcmp(ValueStringText(&v), text, length) == 0;
    FreeValue(&v);
    ReleaseSheetCursor(&second);
    return equal;
}

}  // namespace

void FreeSlotString(SheetCursor* c, BYTE* slot) {
    // Markers own no pool string, so only the slot is cleared for them. The slot needs room for
    // three bytes.
    if (slot[0] == kPooledStringTag && IsPoolId(Word(slot + 1)) && c && c->sheetRef)
        DeleteStringById(c->sheetRef, Word(slot + 1));
    std::memset(slot, 0xFF, 3);
}

// Picks the cheapest way to name the text: a marker when it equals the inherited string or the own
// formula's literal or is empty, else a pool string, reusing the block the slot already has. Every
// failure returns before the slot is written, so its id stays as it was.
ErrorCode StoreStringInSlot(SheetCursor* c, BYTE* slot, const char* text, DWORD length, bool* changed) {
    *changed = false;
    bool held = slot[0] == kPooledStringTag;
    WORD old = held ? Word(slot + 1) : kStringIdNone;
    WORD id = kStringIdNone;
    DWORD literalLength = 0;
    const char* literal = OwnStringLiteral(c, &literalLength);
    // Only a cell without a formula part may take the inherited marker, and empty text is kept for
    // its own marker further down.
    if (c->part2 == kNoPartOffset && length && InheritedStringEquals(c, text, length))
        id = kStringIdInherited;
    else if (literal && literalLength == length && std::memcmp(literal, text, length) == 0 && length)
        id = kStringIdOwnValue;
    else if (length == 0)
        id = kStringIdEmpty;
    if (id != kStringIdNone) {
        // The own-literal marker is always reported as changed: when the formula goes from one
        // literal to another, the id stays the same though the text differs.
        if (!held || old != id || id == kStringIdOwnValue) *changed = true;
        // The marker replaces the only id this slot had for the pool string, which would otherwise
        // stay behind in the pool.
        if (held && IsPoolId(old)) DeleteStringById(c->sheetRef, old);
    } else {
        BlockRef* s = nullptr;
        bool done = false;
        // The text is changed inside the existing block, so the id in the slot stays valid. When
        // the pool cannot open the old id, a new block is made below.
        if (held && IsPoolId(old)) {
            char* present = OpenStringBlock(&s, c->sheetRef, old);
            if (present) {
                bool same = GetStringLength(s) == length && std::memcmp(present, text, length) == 0;
                if (!same) {
                    *changed = true;
                    if (!SetStringBlockText(&s, text, length)) {
                        CloseStringBlock(&s);
                        return ReportError(kErrSlotString, nullptr, 2871);
                    }
                }
                id = old;
                CloseStringBlock(&s);
                done = true;
            }
        }
        if (!done) {
            if (!NewStringBlock(&s, c->sheetRef, text, length)) return ReportError(kErrSlotString, nullptr, 2871);
            id = GetBlockId(s);
            CloseStringBlock(&s);
            *changed = true;
        }
    }
    slot[0] = kPooledStringTag;
    PutWord(slot + 1, id);
    return 0;
}

// The order matters: find or create the local row, check the slot's bounds, write slot or token,
// bring the value part into line, then send the notice.
ErrorCode StoreComputedValue(SheetCursor* c, const CellRef& cell, ValueRecord* value, bool* changed) {
    *changed = false;
    ErrorCode e = SeekSheetCell(c, cell.sheet, cell.section, cell.row, cell.cell);
    if (e == kErrNoElement) {
        // An empty value for a cell that is not there changes nothing, so no local row is made for
        // it.
        if (value->tag == kTagEmpty) return 0;
        if (c->row != kNoRow && c->row == cell.row) return kErrNoElement;  // no such cell in the row
        e = LocalizeForStore(c, cell, nullptr);
    }
    if (e) return e;
    WORD offset, type;
    e = GetCellDescriptor(c->rowType, cell.cell, &offset, &type);
    if (e) return e;
    BYTE* row = c->rowRef->address;
    DWORD slotSize = CellSlotSize(type);
    // A slot size of 0 still needs one byte. An 8-byte slot at offset 40 needs a fixed part of at
    // least 48 bytes.
    if (DWORD(offset) + (slotSize ? slotSize : 1) > GetRowFixedSize(c->rowRef)) return kErrNoCursorTarget;
    BYTE* slot = row + offset;
    bool isWidthFactor = value->tag == kTagWidth || value->tag == kTagHeight;

    BYTE token[kMaxFormulaLength + 8];
    DWORD tokenLength = 0;
    // Nonzero means the value does not fit the slot: it becomes a token for the value part, and
    // the slot keeps its old bytes.
    BYTE kind = ValueFitsSlot(type, value);
    if (kind) {
        if (GetEmittedSize(value) > sizeof token) return kErrBufferTooSmall;
        tokenLength = static_cast<DWORD>(ValueToToken(value, token) - token);
    } else if (value->tag == kTagString) {
        const char* text = ValueStringText(value);
        DWORD length = ValueStringLength(value);
        bool stringChanged = false;
        if (IsTaggedCell(type)) {
            if (slot[0] != kPooledStringTag) slot[0] = 0;
            e = StoreStringInSlot(c, slot, text ? text : "", length, &stringChanged);
        } else {
            // An untagged slot holds just the two id bytes, so a three-byte image with the tag in
            // front is handed over and only the id is copied back.
            BYTE image[3] = {kPooledStringTag, slot[0], slot[1]};
            // Without an id in the slot, tag 0 makes the image count as holding no string.
            if (Word(slot) == kNoStringId) image[0] = 0;
            e = StoreStringInSlot(c, image, text ? text : "", length, &stringChanged);
            if (!e) std::memcpy(slot, image + 1, 2);
        }
        if (e) return e;
        *changed = stringChanged;
    } else if (IsBitCell(type)) {
        BYTE bit = CellBitIndex(type);
        if (bit < 8) {
            bool on = value->byte != 0;
            bool was = (slot[0] >> bit) & 1;
            if (on != was) {
                // Other cells can share this byte, so only the one bit is changed: switching on
                // bit 2 turns 0x01 into 0x05.
                slot[0] = static_cast<BYTE>(on ? slot[0] | (1u << bit) : slot[0] & ~(1u << bit));
                *changed = true;
            }
        }
    } else if (IsTaggedCell(type)) {
        DWORD payload = CellPayloadSize(type);
        bool same = false;
        if (slot[0] == value->tag) {
            if (IsNumberTag(value->tag) && payload >= 8) {
                double present;
                std::memcpy(&present, slot + 1, 8);
                // A number within the tolerance counts as equal, so the slot keeps the earlier
                // number and reports no change.
                same = std::fabs(present - value->number) < kValueTolerance;
            } else {
                same = std::memcmp(slot + 1, value->raw, payload) == 0;
            }
        }
        if (!same) {
            // The old string goes first, since its id is lost once the tag and payload are
            // overwritten.
            if (slot[0] == kPooledStringTag) FreeSlotString(c, slot);
            slot[0] = value->tag;
            // A number's payload, the common case, is one fixed-size copy.
            if (payload == 8)
                std::memcpy(slot + 1, value->raw, 8);
            else
                std::memcpy(slot + 1, value->raw, payload < sizeof value->raw ? payload : sizeof value->raw);
            *changed = true;
        }
    } else if (CellPayloadSize(type) == 8) {
        double present;
        std::memcpy(&present, slot, 8);
        double n = IsNumberTag(value->tag) ? value->number : 0;
        // Written as a negation so that NaN, for which every comparison is false, counts as
        // different and is stored.
        if (!(std::fabs(present - n) < kValueTolerance)) {
            std::memcpy(slot, &n, 8);
            *changed = true;
        }
    } else {
        DWORD payload = CellPayloadSize(type);
        if (payload > sizeof value->raw) payload = sizeof value->raw;
        if (std::memcmp(slot, value->raw, payload) != 0) {
            std::memcpy(slot, value->raw, payload);
            *changed = true;
        }
    }
    bool partChanged = false;
    // Also runs without a token when the cell has a value part, because that old part would hide
    // the slot from the readers.
    if (tokenLength || c->part1 != kNoPartOffset) {
        e = WriteCellPart(c, kPartValue, tokenLength ? token : nullptr, tokenLength, 1, &partChanged);
        if (e) return e;
        // Writing a part can leave the cursor's part offsets out of date, so they are located
        // again before later use.
        if (!CursorPartsCurrent(c)) LocateCellParts(c);
    }
    if (partChanged) *changed = true;
    // These cells and width or height values send a notice even when the stored bytes are the
    // same.
    if (IsAlwaysChangedCell(type) || isWidthFactor) *changed = true;
    if (*changed) {
        WORD flags = c->sheetType == kSheetGroup && c->rowType == kTransformRowType ? 2 : 0;
        QueueChangeNotice(c->store, c->sheetType, cell, kNoticeCellChanged, flags);
    }
    return 0;
}

// Turns an id written by StoreStringInSlot back into text. It returns 0 on success, and an id that
// leads to no string gives an error value.
BYTE ResolveCursorSlotString(SheetCursor* c, WORD id, ValueRecord* out) {
    if (id == kStringIdEmpty) return SetStringValue(out, "", 0) ? 0 : kErrorValue;
    if (id == kStringIdOwnValue) {
        DWORD n = 0;
        // Taken from the formula as it is now, which is why the marker needs no copy of the text.
        const char* text = OwnStringLiteral(c, &n);
        if (text && SetStringValue(out, text, n)) return 0;
        return SetErrorValue(out, kErrorValue);
    }
    if (id == kStringIdInherited) {
        SheetCursor second;
        BYTE kind = kErrorValue;
        if (SeekInheritedCell(c, &second, c->section, c->row, c->cell, c->access, kInheritAll & ~kInheritSelf) == 0) {
            // If the supplying cell has the inherited marker too, this read comes back here and
            // climbs one step further.
            kind = ReadStoredCellValue(&second, out);
            if (!kind && out->tag != kTagString) kind = SetErrorValue(out, kErrorValue);
            ReleaseSheetCursor(&second);
        }
        return kind ? SetErrorValue(out, kErrorValue) : 0;
    }
    if (IsPoolId(id) && PoolText(c, id, out)) return 0;
    return SetErrorValue(out, kErrorValue);
}

namespace {

// The value in the slot at offset of a row record of rowSize bytes, by the
// cell's type word; a string the slot names by id is left to the caller
// (*slotString, the id in out->word). Inline in both readers below.
[[gnu::always_inline]] inline BYTE ReadRowSlot(WORD offset, WORD type, const BYTE* row, DWORD rowSize,
                                               ValueRecord* out, bool* slotString) {
    DWORD need = IsTaggedCell(type) ? 9 : SlotSizeOfType(type);
    if (need == 0) need = 1;
    // In a row of 40 bytes, a tagged slot at offset 32 would end at 41 and gives a reference error
    // instead of a read past the row.
    if (DWORD(offset) + need > rowSize) return SetErrorValue(out, kErrorRef);
    // A zeroed copy, so a slot shorter than the buffer is followed by zeros and not by the next
    // cell's bytes.
    BYTE slot[24] = {};
    // A tagged slot, the common case, is one fixed-size copy.
    if (need == 9)
        std::memcpy(slot, row + offset, 9);
    else
        std::memcpy(slot, row + offset, need);
    // An error value held in the slot returns its own code; any other failed read returns
    // kErrorValue.
    if (ReadSlotValue(type, slot, out)) return out->tag == kTagError ? out->byte : kErrorValue;
    *slotString = out->tag == kTagPooledString;
    return 0;
}

// The stored value: the value part when the cell has one, else its slot.
BYTE ReadOwnStoredValue(SheetCursor* c, ValueRecord* out, bool* slotString) {
    *slotString = false;
    FreeValue(out);
    DWORD n;
    const BYTE* part = CursorCellPart(c, kPartValue, &n);
    // A part whose token has no valid size is passed over, and the slot supplies the value.
    if (part && n && GetTokenSizeWithin(part, n)) {
        TokenToValue(part, out);
        return 0;
    }
    WORD offset, type;
    if (GetCellDescriptor(c->rowType, c->cell, &offset, &type) || !c->rowRef) return SetErrorValue(out, kErrorRef);
    return ReadRowSlot(offset, type, c->rowRef->address, c->rowRef->size, out, slotString);
}

}  // namespace

BYTE ReadStoredCellValue(SheetCursor* c, ValueRecord* out) {
    bool slotString;
    BYTE kind = ReadOwnStoredValue(c, out, &slotString);
    if (!slotString) return kind;
    // Saved first, because resolving writes its result over the same record.
    WORD id = out->word;
    return ResolveCursorSlotString(c, id, out);
}

// False means the string is inherited and the caller has to look further; out then holds just the
// id, not a text.
bool ReadStoredRowValue(SheetCursor* c, ValueRecord* out, BYTE* kind) {
    bool slotString;
    *kind = ReadOwnStoredValue(c, out, &slotString);
    if (!slotString) return true;
    WORD id = out->word;
    if (id == kStringIdInherited) return false;
    *kind = ResolveCursorSlotString(c, id, out);
    return true;
}

// Works on the row's bytes without a cursor. False sends the caller to another way of reading, and
// kind is set only when true is returned.
bool ReadRowValueInPlace(const RowInPlace& row, BYTE cell, ValueRecord* out, BYTE* kind) {
    // A seek to the cell would refuse a cell the row's type does not have, or
    // a damaged part area.
    WORD offset, type;
    if (GetCellDescriptor(row.type, cell, &offset, &type)) return false;
    const BYTE* part;
    DWORD n;
    // Comes before out is freed, so a refusal up to here leaves the caller's record untouched.
    if (!FindCellPartInPlace(row, cell, kPartValue, &part, &n)) return false;
    bool slotString = false;
    FreeValue(out);
    if (part && n && GetTokenSizeWithin(part, n)) {
        TokenToValue(part, out);
        *kind = 0;
        return true;
    }
    BYTE k = ReadRowSlot(offset, type, row.address, row.size, out, &slotString);
    // Resolving an id needs a cursor for the pool, the formula or the inherited cell, so slot
    // strings are refused here, with out already overwritten.
    if (slotString) return false;
    *kind = k;
    return true;
}
