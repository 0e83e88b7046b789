/*
 * Implements the operations on value records that need string blocks, coercion or the context
 * stack. The conversions follow one path: CoerceValue reads the record into a CoercedValue, and a
 * setter then frees the old contents and writes the result or the error. Because setters free
 * first, anything still needed from the old record has to be read before they run. The sheet
 * lookups at the end change no record and take the current sheet and store from the top context.
 */
#include "formula/values/value_record.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/string_block.h"
#include "formula/values/value_coerce.h"
#include "formula/values/value_context.h"
#include "platform/kernel/locale.h"
#include "text/units.h"

namespace {

const ValueSheetServices* g_sheetServices = nullptr;

}  // namespace

void RegisterValueSheetServices(const ValueSheetServices* services) { g_sheetServices = services; }
PLEXA_SERVICE_TABLE(ValueSheetServices, g_sheetServices);

// The record is packed and its pointer lies at offset 1, so a local copy is passed instead of the
// member's address. The record still holds the old pointer afterwards, which is why FreeValue
// resets it at once.
void DeleteValueString(ValueRecord* v) {
    BlockRef* s = v->string;
    DeleteStringBlock(&s);
}

bool IsErrorKind(BYTE kind) {
    switch (kind) {
    case kErrorNull: case kErrorDiv0: case kErrorValue: case kErrorRef:
    case kErrorName: case kErrorNum: case kErrorNA:
        return true;
    default:
        return false;
    }
}

// For example 0 stays 0, 39 stays 39, and 40, which is no error kind, becomes 74.
BYTE NormalizeErrorKind(BYTE kind) {
    if (kind == 0 || IsErrorKind(kind)) return kind;
    return kErrorNA;
}

// The old value is freed before the text is read, so text must not point into the string block of
// this same record.
bool SetStringValue(ValueRecord* v, const char* text, DWORD length) {
    FreeValue(v);
    BlockRef* s = nullptr;
    if (!NewStringBlock(&s, AppStoreOwner(), text, length)) {
        SetErrorValue(v, kErrorValue);
        return false;
    }
    v->tag = kTagString;
    v->string = s;
    return true;
}

const char* ValueStringText(const ValueRecord* v) {
    if (!v || v->tag != kTagString || !v->string) return nullptr;
    return reinterpret_cast<const char*>(GetBlockPayload(v->string));
}

DWORD ValueStringLength(const ValueRecord* v) {
    if (!v || v->tag != kTagString || !v->string) return 0;
    return GetStringLength(v->string);
}

bool CopyValue(ValueRecord* to, const ValueRecord* from) {
    // Copying a string record onto itself would free its block before the text was copied.
    if (to == from) return true;
    if (from->tag == kTagString) {
        // Read the source before the target is freed: they may share nothing,
        // but the text must be taken while the source is intact.
        const char* text = ValueStringText(from);
        return SetStringValue(to, text, ValueStringLength(from));
    }
    // Other tags own no block, so copying the bytes gives an independent record.
    FreeValue(to);
    std::memcpy(to, from, sizeof(ValueRecord));
    return true;
}

void MoveValue(ValueRecord* to, ValueRecord* from) {
    if (to == from) return;
    FreeValue(to);
    std::memcpy(to, from, sizeof(ValueRecord));
    // After the byte copy both records hold the same block pointer. The source is reset with
    // InitValue because FreeValue would delete the block the target now owns.
    InitValue(from);
}

bool ValueToString(ValueRecord* v, bool errorOnFailure, int caseOption) {
    if (!v) return true;
    CoercedValue c{};
    BYTE err = CoerceValue(v, 'S', &c);
    if (err) {
        if (errorOnFailure)
            SetErrorValue(v, err);
        else
            SetStringValue(v, "", 0);
        return false;
    }
    // The record now holds its own string, so the case is changed in place; the length stays the
    // same.
    if (caseOption == 1 || caseOption == 2) {
        char* text = const_cast<char*>(ValueStringText(v));
        DWORD n = ValueStringLength(v);
        if (text && n) {
            if (caseOption == 1)
                CharUpperBuffA(text, n);
            else
                CharLowerBuffA(text, n);
        }
    }
    return true;
}

bool ValueToNumber(ValueRecord* v, bool keepUnits) {
    if (v->tag == kTagError) return false;
    // The tag is kept from before the conversion, so the new tag depends on the value as it came
    // in. Tag 65 stays 65 either way; tag 40 becomes 64 with keepUnits and stays 40 without; a
    // boolean, tag 97, becomes 64 or 32.
    BYTE tag = v->tag;
    CoercedValue c{};
    BYTE err = CoerceValue(v, 'B', &c);
    if (err) {
        SetErrorValue(v, err);
        return false;
    }
    BYTE newTag;
    if (keepUnits)
        newTag = (tag >= 48 && tag <= 85) || tag == kUnitPercent ? tag : kUnitDefaultDrawing;
    else
        newTag = IsNumberTag(tag) ? tag : kUnitNone;
    SetNumberValue(v, c.number, newTag);
    return true;
}

bool ValueToAngle(ValueRecord* v, bool keepValue) {
    if (v->tag >= kUnitDefaultAngle && v->tag <= kUnitSeconds) return true;
    CoercedValue c{};
    BYTE err = CoerceValue(v, 'B', &c);
    if (err) {
        SetErrorValue(v, err);
        return false;
    }
    // Without keepValue, 180 is stored as pi; with it, 180 is stored unchanged and counts as
    // radians.
    double a = keepValue ? c.number : c.number * kUnitPi / 180.0;
    SetNumberValue(v, a, kUnitDefaultAngle);
    return true;
}

// The ids do not run parallel to the codes (7 gives 0x4010, 8 gives 0x4049), so each pair is
// listed.
WORD OperatorFunctionId(BYTE op) {
    switch (op) {
    case 3: return 0x4001;
    case 4: return 0x4002;
    case 5: return 0x4003;
    case 6: return 0x4004;
    case 7: return 0x4010;
    case 8: return 0x4049;
    case 9: return 0x4017;
    case 10: return 0x4018;
    case 11: return 0x4019;
    case 12: return 0x401A;
    case 13: return 0x401B;
    case 14: return 0x401C;
    case 18: return 0x4005;
    case 19: return 0x4006;
    case 20: return 0x4007;
    case 21: return 0x4043;
    case 22: return 0x4044;
    case 23: return 0x4045;
    case 24: return 0x4046;
    case 25: return 0x4047;
    case 26: return 0x4048;
    default: return 0x4000;
    }
}

BYTE SetValueUnits(ValueRecord* v, BYTE u, BYTE t) {
    double number;
    // A number that already carries a unit is stored in the internal unit, so u is ignored and
    // only the tag changes. A plain 2 with u 65 is instead read as 2 inches and converted.
    if (v->tag == kUnitPercent || (v->tag >= 48 && v->tag <= 85)) {
        number = v->number;
    } else {
        CoercedValue c{};
        BYTE err = CoerceValue(v, 'B', &c);
        if (err) return SetErrorValue(v, err);
        number = u == kUnitNone ? c.number : ConvertToBaseUnits(c.number, u);
    }
    SetNumberValue(v, number, IsNumberTag(t) ? t : kUnitNone);
    return 0;
}

BYTE ValueInUnit(ValueRecord* v, BYTE unit) {
    CoercedValue c{};
    BYTE err = CoerceValue(v, 'B', &c);
    // A failed reading goes on as 0, so the record ends as a plain number even when an error kind
    // is returned. The other conversions here leave the error in the record.
    double number = err ? 0.0 : c.number;
    UnitSplit s = SplitIntoUnitParts(number, MainUnitOf(unit), 14, 0);
    SetNumberValue(v, s.parts[0], kUnitNone);
    return err;
}

namespace {

// Gives the sheet id stored in the operands: bytes 0 and 1 for tags 112 and 113, bytes 2 and 3 for
// 116. The copy by memcpy is needed because raw starts at an odd offset. When it returns false,
// sheet is not set.
bool ReferenceSheet(const ValueRecord* v, WORD* sheet) {
    switch (v->tag) {
    case 112:
    case 113: {
        WORD s;
        std::memcpy(&s, v->raw, 2);
        *sheet = s;
        return true;
    }
    case 116: {
        WORD s;
        std::memcpy(&s, v->raw + 2, 2);
        *sheet = s;
        return true;
    }
    default:
        return false;
    }
}

WORD TranslateFromMaster(const ValueContext* top, BYTE tag, WORD sheet) {
    // Only a formula inherited from a master names sheets by the master's ids; for others the id
    // already fits the document.
    if (!(top->inheritanceSource & kSourceMaster)) return sheet;
    if (tag == 114 || tag == 115 || tag == 117 || tag == kTagWidth || tag == kTagHeight) return sheet;
    if (!g_sheetServices || !g_sheetServices->MapSheetThroughInstance) return sheet;
    return g_sheetServices->MapSheetThroughInstance(top->store, top->sheet, sheet);
}

}  // namespace

WORD ReferencedSheetOfValue(const ValueRecord* v) {
    const ValueContext* top = TopValueContext();
    if (!top || !v) return kNoSheet;
    WORD sheet;
    if (!ReferenceSheet(v, &sheet)) {
        // These references carry no sheet of their own and mean the sheet in work, so no
        // translation is applied.
        if (v->tag == 114 || v->tag == 115 || v->tag == 117) return top->sheet;
        return kNoSheet;
    }
    return TranslateFromMaster(top, v->tag, sheet);
}

WORD ReferencedSheetOrCurrent(const ValueRecord* v) {
    const ValueContext* top = TopValueContext();
    if (!top) return kNoSheet;
    WORD sheet;
    // Unlike ReferencedSheetOfValue, a null or non-reference value gives the sheet in work here,
    // not 65535.
    if (!v || !ReferenceSheet(v, &sheet)) return top->sheet;
    return TranslateFromMaster(top, v->tag, sheet);
}
