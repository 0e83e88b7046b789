#include "formula/eval/cell_slot_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/service_tables.h"
#include "formula/eval/interpreter.h"
#include "formula/values/value_coerce.h"
#include "sheet/cell_descriptors.h"
#include "text/units.h"

namespace {

const SlotStringServices* g_strings = nullptr;
constexpr WORD kErrSlotFormValue = 2309;

constexpr double kTurn = 6.2831853071796;

bool IsLengthLike(BYTE unit) { return (unit >= 48 && unit <= 79) || unit == kTagWidth || unit == kTagHeight; }

}  // namespace

void RegisterSlotStringServices(const SlotStringServices* services) { g_strings = services; }
PLEXA_SERVICE_TABLE(SlotStringServices, g_strings);

WORD SlotSizeOfType(WORD typeWord) {
    static const WORD kSizes[8] = {0, 1, 2, 4, 8, 18, 0, 0};
    return kSizes[(typeWord >> 8) & 7];
}

BYTE DefaultUnitOfType(WORD typeWord, BYTE fallback) {
    const BYTE unit = CellDefaultUnit(typeWord);
    return unit ? unit : fallback;
}

WORD ReadSlotValue(WORD typeWord, const BYTE* slot, ValueRecord* out) {
    FreeValue(out);
    const int sizeClass = (typeWord >> 8) & 7;
    const bool isSigned = (typeWord & 0x8000) != 0;
    const bool floating = (typeWord & 0x0800) != 0;
    if (typeWord & 0x80) {
        // A slot never holds an owned string; such a tag is damaged data.
        if (slot[0] == kTagString) {
            SetErrorValue(out, kErrorValue);
            return kErrBadDisk;
        }
        out->tag = slot[0];
        std::memcpy(out->raw, slot + 1, 8);
    } else if (typeWord == kTypeStringId) {
        out->tag = kTagPooledString;
        std::memcpy(out->raw, slot, 2);
        return 0;
    } else if (sizeClass == 0 && (typeWord & 0xFF) >= 1 && (typeWord & 0xFF) <= 8) {
        out->tag = kTagUInt16;
        out->word = (slot[0] >> ((typeWord & 0xFF) - 1)) & 1;
    } else if (sizeClass == 1 || sizeClass == 2) {
        long n;
        if (sizeClass == 1) {
            n = isSigned ? static_cast<signed char>(slot[0]) : slot[0];
        } else {
            WORD w = static_cast<WORD>(slot[0] | (slot[1] << 8));
            n = isSigned ? static_cast<SHORT>(w) : w;
        }
        if (isSigned) {
            SetNumberValue(out, static_cast<double>(n), 32);
        } else {
            out->tag = kTagUInt16;
            out->word = static_cast<WORD>(n);
        }
    } else if (sizeClass == 3) {
        if (floating) {
            float f;
            std::memcpy(&f, slot, 4);
            SetNumberValue(out, f, 32);
        } else {
            DWORD d;
            std::memcpy(&d, slot, 4);
            SetNumberValue(out, isSigned ? static_cast<double>(static_cast<int32_t>(d)) : d, 32);
        }
    } else if (sizeClass == 4) {
        double d;
        std::memcpy(&d, slot, 8);
        SetNumberValue(out, d, 32);
    } else if (sizeClass == 5) {
        out->tag = kTagPoint;
        std::memcpy(&out->point.x, slot, 8);
        std::memcpy(&out->point.y, slot + 8, 8);
        out->point.xUnit = kUnitDefaultDrawing;
        out->point.yUnit = kUnitDefaultDrawing;
    } else {
        SetErrorValue(out, kErrorValue);
        return kErrSlotFormValue;
    }
    if (out->tag == 0) SetNumberValue(out, 0, 32);
    if (out->tag == 32) out->tag = DefaultUnitOfType(typeWord, 32);
    return 0;
}

void PointToNumber(ValueRecord* v, WORD typeWord) {
    if (v->tag != kTagPoint) return;
    ValuePoint p = v->point;
    double n = typeWord == kTypePointX ? p.x : typeWord == kTypePointY ? p.y : std::sqrt(p.x * p.x + p.y * p.y);
    SetNumberValue(v, n, kUnitDefaultDrawing);
}

BYTE StringToNumberValue(ValueRecord* v) {
    if (v->tag != kTagString) return 0;
    const char* text = ValueStringText(v);
    ValueRecord r;
    InitValue(&r);
    EvaluateText(text ? text : "", nullptr, 65535, &r);
    bool numberLike = r.tag >= 32 && r.tag <= 111 && r.tag != kTagString;
    if (!numberLike) {
        FreeValue(&r);
        return SetErrorValue(v, kErrorValue);
    }
    FreeValue(v);
    *v = r;
    return 0;
}

BYTE ResolveSlotString(SheetCursor* cursor, ValueRecord* v) {
    if (v->tag != kTagPooledString) return 0;
    WORD id = v->word;
    if (id == kStringIdEmpty) return SetStringValue(v, "", 0) ? 0 : kErrorValue;
    ValueRecord s;
    InitValue(&s);
    BYTE kind = id != kStringIdNone && g_strings && g_strings->ResolveStringId
                    ? g_strings->ResolveStringId(cursor, id, &s)
                    : kErrorValue;
    if (kind || s.tag != kTagString) {
        FreeValue(&s);
        return SetErrorValue(v, kErrorValue);
    }
    FreeValue(v);
    *v = s;
    return 0;
}

BYTE ResolveSlotString(ValueRecord* v) { return ResolveSlotString(nullptr, v); }

BYTE ValueFitsSlot(WORD typeWord, ValueRecord* v) {
    // 1, 2: points and string ids.
    PointToNumber(v, typeWord);
    if (v->tag == kTagPooledString) {
        BYTE kind = ResolveSlotString(v);
        if (kind) return kind;
    }
    // 3: strings.
    if (typeWord == kTypeStringId || typeWord == kTypeTaggedOrString) {
        if (v->tag == kTagString) return 0;
        if (typeWord == kTypeStringId) {
            BYTE kind = CoerceValue(v, 'S', nullptr);
            return kind ? SetErrorValue(v, kind) : 0;
        }
    } else if (v->tag == kTagString) {
        BYTE kind = StringToNumberValue(v);
        if (kind) return kind;
    }
    // 4: the number.
    if (v->tag == kTagError) return v->byte;
    BYTE unit = IsNumberTag(v->tag) || v->tag == kTagWidth || v->tag == kTagHeight ? v->tag : 32;
    double n = 0;
    if (v->tag != kTagEmpty) {
        CoercedValue c;
        BYTE kind = CoerceValue(v, 'B', &c);
        if (kind) return SetErrorValue(v, kind);
        n = c.number;
    }
    // 5.
    if (typeWord == kTypeTenThousandths || typeWord == kTypeSignedTenThousandths) n *= 10000;
    FreeValue(v);
    // 6: tagged cells keep a unit.
    if (typeWord & 0x80) {
        if (typeWord & 0x2000) {
            if (!IsLengthLike(unit) || unit == 48 || unit == 63 || unit == 64) unit = kUnitDefaultDrawing;
        } else if (typeWord == kTypePageUnit || typeWord == kTypeTextUnit) {
            if (!IsLengthLike(unit) || unit == 48 || unit == 63 || unit == 64)
                unit = typeWord == kTypePageUnit ? kUnitDefaultPage : kUnitDefaultText;
        } else if (typeWord == kTypeAngle) {
            if (!(unit >= 80 && unit <= 85)) unit = kUnitDefaultAngle;
            if (std::fabs(n) > kTurn) n = std::fmod(n, kTurn);
        } else if (typeWord == kTypeUnitless || !(IsNumberTag(unit) || unit == kTagWidth || unit == kTagHeight)) {
            unit = 32;
        }
        v->tag = unit;
        v->number = n;
        return 0;
    }
    // 7: the slot's own form.
    const int sizeClass = (typeWord >> 8) & 7;
    const bool isSigned = (typeWord & 0x8000) != 0;
    const bool floating = (typeWord & 0x0800) != 0;
    // Whole part, held inside the 64-bit range so that the narrowing below
    // is defined for any value (the slot keeps its low bits).
    const double t = std::isfinite(n) ? std::clamp(std::trunc(n), -9.2e18, 9.2e18) : 0;
    if (sizeClass == 0) {
        v->tag = kTagUInt8;
        v->byte = t != 0 ? 1 : 0;
    } else if (sizeClass == 1) {
        if (typeWord == kTypeByteBoolean) {
            v->tag = kTagBoolean;
            v->byte = t != 0 ? 1 : 0;
        } else if (isSigned) {
            v->tag = kTagInt8;
            v->int8 = static_cast<signed char>(static_cast<long long>(t));
        } else {
            v->tag = kTagUInt8;
            v->byte = static_cast<BYTE>(static_cast<long long>(t));
        }
    } else if (sizeClass == 2) {
        v->tag = isSigned ? kTagInt16 : kTagUInt16;
        v->word = static_cast<WORD>(static_cast<long long>(t));
    } else if (sizeClass == 3) {
        if (floating) {
            v->tag = kTagFloat;
            v->single = static_cast<float>(n);
        } else {
            v->tag = isSigned ? kTagUInt32b : kTagUInt32;
            v->dword = static_cast<DWORD>(static_cast<long long>(t));
        }
    } else if (sizeClass == 4) {
        v->tag = 32;
        v->number = n;
    } else {
        return SetErrorValue(v, kErrorValue);
    }
    return 0;
}
