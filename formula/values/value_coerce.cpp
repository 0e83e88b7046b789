#include "formula/values/value_coerce.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/base/service_tables.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/resources.h"
#include "text/value_format.h"

namespace {

// Only the pointer is kept, so the table must stay alive as long as it is registered.
const ValueEvaluationServices* g_services = nullptr;

constexpr UINT kStringTrue = 228;
constexpr UINT kStringFalse = 229;

// The number a value stands for, or an error kind. Strings and references
// are not handled here.
BYTE PlainNumber(const ValueRecord* v, double* out) {
    BYTE tag = v->tag;
    if (IsNumberTag(tag)) {
        *out = v->number;
        return 0;
    }
    switch (tag) {
    case kTagFloat: *out = v->single; return 0;
    case kTagBoolean:
    case kTagUInt8: *out = v->byte; return 0;
    case kTagUInt16: *out = v->word; return 0;
    case kTagUInt32: *out = v->dword; return 0;
    case kTagInt16: *out = v->int16; return 0;
    case kTagInt8: *out = v->int8; return 0;
    // Read as signed, unlike kTagUInt32: 0xFFFFFFFF gives -1 here and 4294967295 there.
    case kTagUInt32b: *out = static_cast<double>(static_cast<int32_t>(v->dword)); return 0;
    case kTagOmitted:
    case kTagEmpty: *out = 0; return 0;
    // Passes on the error the value already holds, so a division by zero is not turned into
    // another kind. The output is not written in this case.
    case kTagError: return v->byte;
    default: return kErrorValue;
    }
}

// Resolves references and strings into a value that PlainNumber can read.
BYTE ResolveForNumber(const ValueRecord* v, ValueRecord* resolved) {
    if (IsReferenceTag(v->tag) || v->tag == kTagWidth || v->tag == kTagHeight) {
        if (!g_services || !g_services->Dereference) return kErrorRef;
        BYTE err = g_services->Dereference(v, resolved);
        if (err) return err;
        // Goes on with the value found, so a reference to a cell that contains text continues into
        // the string case below.
        v = resolved;
    }
    if (v->tag == kTagString) {
        if (!g_services || !g_services->EvaluateText) return kErrorValue;
        // The text may lie in the block held by resolved, so the result is collected separately
        // and moved there only after evaluation.
        ValueRecord result;
        InitValue(&result);
        const char* text = ValueStringText(v);
        BYTE err = g_services->EvaluateText(text ? text : "", &result);
        // Text that evaluates to another text is no number; it is not evaluated a second time.
        if (!err && (result.tag == kTagString || result.tag == kTagError)) err = kErrorValue;
        if (err) {
            FreeValue(&result);
            return kErrorValue;
        }
        MoveValue(resolved, &result);
    } else if (v != resolved) {
        // Needed only when nothing was dereferenced; otherwise the value is already in resolved.
        if (!CopyValue(resolved, v)) return kErrorValue;
    }
    return 0;
}

WORD TruncatedWord(double x) {
    // Within the range of a 64-bit integer the truncation's low 16 bits are
    // the remainder the general form computes.
    if (x > -9.2e18 && x < 9.2e18) return static_cast<WORD>(static_cast<int64_t>(x));
    // NaN fails both comparisons above and so arrives here together with the infinities.
    if (!std::isfinite(x)) return 0;
    double t = std::fmod(std::trunc(x), 65536.0);
    // fmod keeps the sign of its argument: a remainder of -6144 becomes 59392, the same bits that
    // two's complement would give.
    if (t < 0) t += 65536.0;
    return static_cast<WORD>(t);
}

int LoadOwnString(UINT id, const char* fallback, char* buffer, int size) {
    int n = LoadCachedString(id, buffer, size);
    if (n > 0) return n;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", fallback);
    // Measured after the copy, since snprintf may have cut the text to the buffer.
    return static_cast<int>(std::strlen(buffer));
}

// The text of a number, boolean or integer value with the engine's text defaults.
BYTE ValueText(const ValueRecord* v, char* buffer, int size) {
    const ValueContext* top = TopValueContext();
    WORD format = top ? top->numberFormat : kDefaultNumberFormat;
    WORD flags = top ? top->textFlags : kDefaultTextFlags;
    if (IsNumberTag(v->tag) || v->tag == kTagWidth || v->tag == kTagHeight) {
        // The formatter is given no size, so the buffer has to be large enough for it; the caller
        // passes one of kValueTextMax.
        FormatValueWithUnits(v->number, v->tag, buffer, format, flags);
        return 0;
    }
    switch (v->tag) {
    case kTagBoolean:
        LoadOwnString(v->byte ? kStringTrue : kStringFalse, v->byte ? "TRUE" : "FALSE", buffer, size);
        return 0;
    case kTagEmpty:
    case kTagOmitted:
        buffer[0] = 0;
        return 0;
    default: {
        double d;
        BYTE err = PlainNumber(v, &d);
        if (err) return err;
        FormatNumber(d, buffer, 0, 0);
        return 0;
    }
    }
}

}  // namespace

void RegisterValueEvaluationServices(const ValueEvaluationServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ValueEvaluationServices, g_services);

BYTE CoerceValue(ValueRecord* v, char letter, CoercedValue* out) {
    // Cleared before anything can fail, so after an error the caller finds zeros. A null out is
    // allowed and only checks whether the value converts.
    if (out) *out = CoercedValue{};
    if (IsNumberTag(v->tag) && (letter == 'B' || letter == 'H' || letter == 'I' || letter == 'A')) {
        // A plain number: nothing to resolve.
        if (out) {
            double d = v->number;
            out->number = d;
            out->integer = letter == 'A' ? (d != 0 ? 1 : 0) : TruncatedWord(d);
        }
        return 0;
    }
    switch (letter) {
    case 'T':
    case 'P':
        return 0;
    case 'S': {
        ValueRecord resolved;
        InitValue(&resolved);
        const ValueRecord* source = v;
        if (IsReferenceTag(v->tag)) {
            if (!g_services || !g_services->Dereference) return kErrorRef;
            BYTE err = g_services->Dereference(v, &resolved);
            if (err) return err;
            source = &resolved;
        }
        if (source->tag == kTagString) {
            // The string came from the reference, so its block is handed over to v instead of
            // being copied.
            if (source != v) MoveValue(v, &resolved);
            return 0;
        }
        char text[kValueTextMax];
        BYTE err = source->tag == kTagError ? source->byte : ValueText(source, text, sizeof text);
        // Released before the error check so that both ways out are covered; from here on only the
        // local text is used.
        FreeValue(&resolved);
        if (err) return err;
        return SetStringValue(v, text, static_cast<DWORD>(std::strlen(text))) ? 0 : kErrorValue;
    }
    case 'B':
    case 'H':
    case 'I':
    case 'A': {
        ValueRecord resolved;
        InitValue(&resolved);
        const ValueRecord* source = v;
        if (IsReferenceTag(v->tag) || v->tag == kTagWidth || v->tag == kTagHeight || v->tag == kTagString) {
            BYTE err = ResolveForNumber(v, &resolved);
            if (err) {
                FreeValue(&resolved);
                return err;
            }
            source = &resolved;
        }
        double d = 0;
        BYTE err = PlainNumber(source, &d);
        // The number has been taken out by now, so the temporary can go whether or not reading it
        // succeeded.
        FreeValue(&resolved);
        if (err) return err;
        if (out) {
            out->number = d;
            // A tests the number before truncation, so 0.2 counts as true although H would give 0.
            out->integer = letter == 'A' ? (d != 0 ? 1 : 0) : TruncatedWord(d);
        }
        return 0;
    }
    default:
        return kErrorValue;
    }
}
