#include "formula/eval/interpreter.h"

#include <cstring>
#include <new>

#include "core/base/service_tables.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/values/function_table.h"
#include "formula/values/tokens.h"
#include "formula/values/value_coerce.h"

struct ValueStack {
    ValueRecord* items;
    WORD count;
    WORD capacity;
};

namespace {

constexpr SHORT kLine = 25500;
constexpr WORD kFnShapeMin = 16497;
constexpr WORD kFnShapeMax = 16498;
constexpr int kMaxFactorSteps = 16;  // width factors that refer on to further factors

const CellReadServices* g_cells = nullptr;

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The cell a cell reference of the sheet in work names (tag kTokCell),
// which no master translates.
CellRef CellOfSheetInWork(const ValueContext* top, const ValueRecord* v) {
    const BYTE* r = v->raw;
    return CellRef{top->sheet, ReadWord(r), r[2], r[3]};
}

// The first cell a reference names, its sheet translated as the value
// conversions do for formulas that come from a master.
bool FirstCellOf(const ValueContext* top, const ValueRecord* v, CellRef* out) {
    const BYTE* r = v->raw;
    *out = kEmptyCellRef;
    switch (v->tag) {
    case kTokSheetCell:
    case kTokSheetBlock:
        out->row = ReadWord(r + 2);
        out->section = r[4];
        out->cell = r[5];
        break;
    case kTokCell: *out = CellOfSheetInWork(top, v); return true;
    case kTokBlock:
        out->row = ReadWord(r);
        out->section = r[2];
        out->cell = r[3];
        break;
    case kTokSheetName:
    case kTokName:
        if (CellOfNameId(ReadWord(r), out)) return false;
        break;
    default: return false;
    }
    out->sheet = ReferencedSheetOrCurrent(v);
    return true;
}

// Reads the cell into the record; false for a cell no sheet supplies.
bool ReadCell(ValueContext* top, const CellRef& cell, bool useStoredValue, ValueRecord* read, WORD* supplier) {
    InitValue(read);
    *supplier = cell.sheet;
    BYTE kind = g_cells && g_cells->ReadCell ? g_cells->ReadCell(top->store, cell, useStoredValue, read, supplier)
                                             : kErrorRef;
    if (kind) {
        FreeValue(read);
        return false;
    }
    // The read's own contexts are gone again: the top is the evaluation's.
    top->lastSheet = *supplier;
    return true;
}

BYTE ReadReferencedCell(ValueRecord* value, bool useStoredValue) {
    ValueContext* top = TopValueContext();
    if (!top || !top->store) return SetErrorValue(value, kErrorRef);
    CellRef cell;
    ValueRecord read;
    WORD supplier;
    if (value->tag != kTagWidth && value->tag != kTagHeight) {
        // A cell, block or name: one read, straight into the record (a
        // reference owns nothing, and the cell it names is known).
        if (value->tag == kTokCell) {
            cell = CellOfSheetInWork(top, value);
        } else if (!FirstCellOf(top, value, &cell)) {
            return SetErrorValue(value, kErrorRef);
        }
        if (!ReadCell(top, cell, useStoredValue, value, &supplier))
            return SetErrorValue(value, kErrorRef);
        return 0;
    }
    double factor = 1;
    WORD sheet = 0;
    ValueRecord current;
    current = *value;  // bytes only: references own nothing
    for (int step = 0; step < kMaxFactorSteps; ++step) {
        if (current.tag == kTagWidth || current.tag == kTagHeight) {
            factor *= current.number;
            cell = CellRef{step == 0 ? top->sheet : sheet, 1, 1, static_cast<BYTE>(current.tag == kTagWidth ? 2 : 3)};
        } else if (!FirstCellOf(top, &current, &cell)) {
            return SetErrorValue(value, kErrorRef);
        }
        if (!ReadCell(top, cell, useStoredValue, &read, &supplier)) return SetErrorValue(value, kErrorRef);
        if (read.tag == kTagWidth || read.tag == kTagHeight) {
            // The cell holds a factor of its own sheet's width or height.
            current = read;
            sheet = supplier;
            continue;
        }
        if (IsNumberTag(read.tag)) {
            read.number *= factor;
        } else {
            FreeValue(&read);
            return SetErrorValue(value, kErrorRef);
        }
        FreeValue(value);
        *value = read;
        return 0;
    }
    return SetErrorValue(value, kErrorRef);
}

bool IsAnyReference(BYTE tag) { return (tag >= kTokSheetCell && tag <= 119) || tag == kTagWidth || tag == kTagHeight; }

// The interpreter's hooks for the value conversions.
BYTE EvaluateTextHook(const char* text, ValueRecord* out) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateText(text, nullptr, 65535, &v);
    if (e) {
        FreeValue(&v);
        return kErrorValue;
    }
    if (v.tag == kTagError) {
        BYTE kind = v.byte;
        FreeValue(&v);
        return kind;
    }
    MoveValue(out, &v);
    return 0;
}

BYTE DereferenceHook(const ValueRecord* reference, ValueRecord* out) {
    ValueRecord v = *reference;
    if (v.tag == kTagString) return kErrorValue;  // references own nothing; a string is no reference
    BYTE kind = DereferenceValue(&v, false);
    if (kind) {
        FreeValue(&v);
        return kind;
    }
    MoveValue(out, &v);
    return 0;
}

const ValueEvaluationServices kEvaluationServices = {EvaluateTextHook, DereferenceHook};

// A string argument read as a formula of its own, in place: the value it
// gives, or #VALUE! when it does not compile or gives an error.
BYTE EvaluateStringInPlace(ValueRecord* v) {
    const char* text = ValueStringText(v);
    ValueRecord result;
    InitValue(&result);
    ErrorCode e = EvaluateText(text ? text : "", nullptr, 65535, &result);
    if (e || result.tag == kTagError || result.tag == kTagString) {
        FreeValue(&result);
        return SetErrorValue(v, kErrorValue);
    }
    FreeValue(v);
    MoveValue(v, &result);
    return 0;
}

}  // namespace

void RegisterCellReadServices(const CellReadServices* services) { g_cells = services; }
PLEXA_SERVICE_TABLE(CellReadServices, g_cells);

void StartFormulaInterpreter() { RegisterValueEvaluationServices(&kEvaluationServices); }

ErrorCode CreateValueStack(ValueStack** out) {
    *out = nullptr;
    ValueStack* s = new (std::nothrow) ValueStack{nullptr, 0, 0};
    if (!s) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    *out = s;
    return 0;
}

void DeleteValueStack(ValueStack* stack) {
    if (!stack) return;
    for (WORD i = 0; i < stack->count; ++i) FreeValue(&stack->items[i]);
    delete[] stack->items;
    delete stack;
}

namespace {

ErrorCode GrowValueStack(ValueStack* stack) {
    WORD capacity = static_cast<WORD>(stack->capacity ? stack->capacity * 2 : 32);
    if (capacity <= stack->capacity) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    ValueRecord* items = new (std::nothrow) ValueRecord[capacity];
    if (!items) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    if (stack->count) std::memcpy(items, stack->items, stack->count * sizeof(ValueRecord));
    delete[] stack->items;
    stack->items = items;
    stack->capacity = capacity;
    return 0;
}

// Pushes the value of a constant or reference token of that size straight
// into the stack. A number or a cell reference is its tag and operands.
ErrorCode PushToken(ValueStack* stack, const BYTE* token, WORD size) {
    if (stack->count == stack->capacity) {
        ErrorCode e = GrowValueStack(stack);
        if (e) return e;
    }
    ValueRecord* slot = &stack->items[stack->count++];
    InitValue(slot);
    BYTE op = token[0];
    if (IsNumberTag(op)) {
        slot->tag = op;
        std::memcpy(&slot->number, token + 1, sizeof slot->number);
    } else if (op == kTokInteger) {
        slot->tag = op;
        slot->word = ReadWord(token + 1);
    } else if (op == kTokCell) {
        slot->tag = op;
        std::memcpy(slot->raw, token + 1, 5);
    } else if (op >= kTokSheetCell && op <= kTokName) {
        slot->tag = op;
        std::memcpy(slot->raw, token + 1, size - 1);
    } else {
        TokenToValue(token, slot);
    }
    return 0;
}

}  // namespace

ErrorCode PushValue(ValueStack* stack, ValueRecord* value) {
    if (stack->count == stack->capacity) {
        ErrorCode e = GrowValueStack(stack);
        if (e) return e;
    }
    stack->items[stack->count++] = *value;
    InitValue(value);
    return 0;
}

ErrorCode PopValue(ValueStack* stack, ValueRecord* out) {
    if (stack->count == 0) return ReportError(kErrValueStackEmpty, nullptr, kLine + __LINE__);
    ValueRecord& top = stack->items[--stack->count];
    if (out) {
        FreeValue(out);
        *out = top;
    } else {
        FreeValue(&top);
    }
    return 0;
}

ValueRecord* PeekValue(ValueStack* stack) { return stack->count ? &stack->items[stack->count - 1] : nullptr; }
WORD ValueStackDepth(const ValueStack* stack) { return stack ? stack->count : 0; }

int ValueToBoolean(ValueRecord* v) {
    if (v->tag == kTagError) return 0;
    if (v->tag == kTagBoolean) return 1;
    CoercedValue c;
    BYTE kind = CoerceValue(v, 'A', &c);
    if (kind) {
        SetErrorValue(v, kind);
        return 0;
    }
    FreeValue(v);
    SetBooleanValue(v, c.integer != 0);
    return 1;
}

bool FirstCellOfValue(const ValueRecord* value, CellRef* out) {
    const ValueContext* top = TopValueContext();
    *out = kEmptyCellRef;
    return top && value && FirstCellOf(top, value, out);
}

BYTE DereferenceValue(ValueRecord* value, bool useStoredValue) {
    if (!IsAnyReference(value->tag)) return 0;
    return ReadReferencedCell(value, useStoredValue);
}

namespace {

// How many argument letters the record has (the letters after the result's).
int ArgumentLetterCount(const FunctionRecord& record) {
    int n = 0;
    while (n < 15 && record.letters[n + 1]) ++n;
    return n;
}

// ArgumentLetter for a record of `letters` argument letters.
char LetterOfArgument(const FunctionRecord& record, int letters, int position) {
    if (position < letters) return record.letters[position + 1];
    return letters ? record.letters[letters] : 0;
}

// The unit of the result: the first argument, in written order, that has one
// (the arguments are looked at last first).
void NoteArgumentUnit(BYTE tag, BYTE* unit) {
    if ((tag >= 48 && tag <= 85) || tag == 33) {
        if (tag != 64 || *unit == 32) *unit = tag;
    }
}

// A call that finds fewer values on the stack than it takes: what there is
// comes off, and the failed pop gives the error.
ErrorCode PopShortArguments(ValueStack* stack, int count) {
    ValueRecord args[kMaxFunctionArguments];
    for (int i = 0; i < count; ++i) InitValue(&args[i]);
    for (int i = count - 1; i >= 0; --i) {
        ErrorCode e = PopValue(stack, &args[i]);
        if (e) {
            for (int j = i + 1; j < count; ++j) FreeValue(&args[j]);
            return e;
        }
    }
    for (int i = 0; i < count; ++i) FreeValue(&args[i]);
    return 0;
}

}  // namespace

namespace {

const FunctionRecord kNoFunctionRecord{};

// The rest of an argument's conversion, once it is neither taken as it lies
// nor a reference: a string is first read as a formula (but for letter S),
// then the value is coerced to the letter. Returns 0 or the error kind.
BYTE ConvertArgument(ValueRecord* a, char letter, FunctionArgument* place, BYTE* unit) {
    if (a->tag == kTagString && letter != 'S') {
        BYTE kind = EvaluateStringInPlace(a);
        if (kind) return kind;
    }
    CoercedValue c;
    BYTE kind = CoerceValue(a, letter, &c);
    if (kind) return kind;
    if (letter == 'S') {
        place->value = a;
    } else if (letter == 'B') {
        place->number = c.number;
    } else {
        place->integer = c.integer;
    }
    NoteArgumentUnit(a->tag, unit);
    return 0;
}

// Whether the record is a number of two number places ("BBB": the sum,
// difference and product operators).
bool IsTwoNumberRecord(const FunctionRecord& record) {
    return record.letters[0] == 'B' && record.letters[1] == 'B' && record.letters[2] == 'B' && record.letters[3] == 0;
}

// Readies one argument for its letter in the call's place: numbers and
// integer constants directly, an error unless the function takes errors,
// T and P as the record itself, a reference through the cell's value, the
// rest by conversion. Gives the failure, 0 when the argument is ready.
inline BYTE TakeArgument(ValueRecord* a, char letter, const FunctionRecord& record, FunctionArgument* place,
                         BYTE* unit) {
    if (letter == 'B' && IsNumberTag(a->tag)) {
        place->number = a->number;
        NoteArgumentUnit(a->tag, unit);
        return 0;
    }
    if (letter == 'B' && a->tag == kTagUInt16) {  // an integer constant: no unit
        place->number = a->word;
        return 0;
    }
    if (a->tag == kTagError && !(record.flags & FNF_TAKES_ERRORS)) return a->byte;
    if (letter == 'T' || letter == 'P') {
        place->value = a;
        return 0;
    }
    if (IsAnyReference(a->tag)) {
        if (BYTE kind = DereferenceValue(a, false)) return kind;
        if (letter == 'B' && IsNumberTag(a->tag)) {  // the cell's number, as the conversion would give it
            place->number = a->number;
            NoteArgumentUnit(a->tag, unit);
            return 0;
        }
    }
    // A function that takes errors sees an error where it asks for a text as
    // the empty text.
    if (letter == 'S' && a->tag == kTagError && (record.flags & FNF_TAKES_ERRORS)) {
        if (!SetStringValue(a, "", 0)) return kErrorValue;
        place->value = a;
        return 0;
    }
    return ConvertArgument(a, letter, place, unit);
}

// The error of a call before its arguments are read: #N/A for a function
// not built, #NAME? for one without a routine.
BYTE CallFailure(WORD id, FunctionRoutine routine) {
    if (id == kFnNyi || id == kFnShapeMin || id == kFnShapeMax) return kErrorNA;
    return routine ? 0 : kErrorName;
}

// RunFunction for a two-number record called with its two arguments: the
// same conversions, in the same order, without the general call's letter
// walk and result dispatch. The result takes the first argument's slot.
ErrorCode RunTwoNumberFunction(ValueStack* stack, WORD id, const FunctionRecord& record, ValueRecord* out) {
    ValueRecord* args = stack->items + (stack->count - 2);
    FunctionRoutine routine = GetFunctionRoutine(record);
    BYTE failure = CallFailure(id, routine);
    FunctionCall call{};
    ValueRecord result;
    InitValue(&result);
    call.result = &result;
    call.count = 2;
    BYTE unit = 32;
    for (int i = 1; i >= 0 && !failure; --i) failure = TakeArgument(&args[i], 'B', record, &call.args[i], &unit);
    if (failure) {
        SetErrorValue(&result, failure);
    } else {
        SetNumberValue(&result, routine(call).number, unit);
    }
    for (int i = 0; i < 2; ++i)
        if (args[i].tag == kTagString && args[i].string) DeleteValueString(&args[i]);
    if (out) {
        stack->count = static_cast<WORD>(stack->count - 2);
        FreeValue(out);
        *out = result;
    } else {
        stack->count = static_cast<WORD>(stack->count - 1);
        args[0] = result;
    }
    return 0;
}

// RunFunction for any record.
ErrorCode RunGeneralFunction(ValueStack* stack, WORD id, int count, ValueRecord* out) {
    const bool known = IsBuiltinFunctionId(id);
    const FunctionRecord& record = known ? BuiltinFunctionTable[id - kFunctionIdBase] : kNoFunctionRecord;
    if (count < 0) count = record.minArguments;
    if (count > kMaxFunctionArguments) count = kMaxFunctionArguments;

    if (stack->count < count) return PopShortArguments(stack, count);
    // The arguments are converted where they lie, the top of the stack, and
    // come off it once the call is done.
    ValueRecord* args = stack->items + (stack->count - count);

    FunctionRoutine routine = known ? GetFunctionRoutine(record) : nullptr;
    ValueRecord result;
    InitValue(&result);
    BYTE failure = CallFailure(id, routine);

    // Conversion, last argument first, as the arguments come off the stack.
    FunctionCall call{};
    call.result = &result;
    call.count = static_cast<BYTE>(count);
    const int letters = ArgumentLetterCount(record);
    BYTE unit = 32;
    for (int i = count - 1; i >= 0 && !failure; --i)
        failure = TakeArgument(&args[i], LetterOfArgument(record, letters, i), record, &call.args[i], &unit);

    if (failure) {
        SetErrorValue(&result, failure);
    } else {
        FunctionResult r = routine(call);
        switch (record.letters[0]) {
        case 'B': SetNumberValue(&result, r.number, unit); break;
        case 'A': SetBooleanValue(&result, r.integer != 0); break;
        case 'H':
            FreeValue(&result);
            result.tag = kTagUInt16;
            result.word = r.integer;
            break;
        case 'I':
            FreeValue(&result);
            result.tag = kTagInt16;
            result.int16 = static_cast<SHORT>(r.integer);
            break;
        default:  // V, T, S: the record as the routine made it
            if (r.value && r.value != &result) CopyValue(&result, r.value);
            break;
        }
    }
    // The slots that come off need no reset: a push overwrites them.
    for (int i = 0; i < count; ++i)
        if (args[i].tag == kTagString && args[i].string) DeleteValueString(&args[i]);
    stack->count = static_cast<WORD>(stack->count - count);
    if (out) {
        FreeValue(out);
        *out = result;
        return 0;
    }
    return PushValue(stack, &result);
}

// Calls the function on the `count` values at the top of the stack (-1: its
// minimum). The arguments come off; the result goes to out, or without out
// onto the stack in their place.
ErrorCode RunFunction(ValueStack* stack, WORD id, int count, ValueRecord* out) {
    if (IsBuiltinFunctionId(id)) {
        const FunctionRecord& record = BuiltinFunctionTable[id - kFunctionIdBase];
        if ((count < 0 ? record.minArguments : count) == 2 && stack->count >= 2 && IsTwoNumberRecord(record))
            return RunTwoNumberFunction(stack, id, record, out);
    }
    return RunGeneralFunction(stack, id, count, out);
}

}  // namespace

ErrorCode CallBuiltinFunction(ValueStack* stack, ValueRecord* value) {
    BYTE op = value->tag;
    WORD id;
    int count = -1;
    if (op >= 3 && op <= 31) {
        id = OperatorFunctionId(op);
    } else if (op == kTokCall || op == kTokContextCall) {
        id = ReadWord(value->raw);
    } else if (op == kTokCallN || op == kTokContextCallN) {
        id = ReadWord(value->raw + 1);
        count = value->raw[0];
    } else {
        return ReportError(kErrBadCallToken, nullptr, kLine + __LINE__);
    }
    return RunFunction(stack, id, count, value);
}

namespace {

// A stack kept for the evaluations that come without one; a nested one while
// it is in use makes its own.
ValueStack* g_spareStack = nullptr;

// Evaluates the tokens of the formula up to end (just past its end token).
ErrorCode EvaluateTokens(const BYTE* formula, const BYTE* end, DWORD source, ValueStack* stack, BlockRef* store,
                         WORD sheet, ValueRecord* out, UndoLog* undoLog) {
    ValueStack* own = nullptr;
    if (!stack) {
        if (g_spareStack) {
            own = g_spareStack;
            g_spareStack = nullptr;
        } else {
            ErrorCode e = CreateValueStack(&own);
            if (e) {
                SetErrorValue(out, kErrorValue);
                return e;
            }
        }
        stack = own;
    }
    const WORD base = stack->count;
    ValueContext context;
    PushValueContext(&context, nullptr, store, sheet, undoLog);
    context.inheritanceSource = source;

    ErrorCode error = 0;
    if (!formula || formula[0] == kTokEnd) {
        SetErrorValue(out, kErrorValue);
    } else {
        const BYTE* p = formula;
        while (!error && p < end && *p != kTokEnd) {
            BYTE op = *p;
            // A jump may land anywhere before the end: every token is read
            // only when it lies whole in the stream.
            WORD size = GetTokenSizeWithin(p, static_cast<size_t>(end - p));
            if (!size) {
                error = ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
                break;
            }
            const BYTE* next = p + size;
            if (op >= 3 && op <= 31) {
                error = RunFunction(stack, OperatorFunctionId(op), -1, nullptr);
            } else if (op == kTokCall || op == kTokContextCall) {
                error = RunFunction(stack, ReadWord(p + 1), -1, nullptr);
            } else if (op == kTokCallN || op == kTokContextCallN) {
                error = RunFunction(stack, ReadWord(p + 2), p[1], nullptr);
            } else if (op >= kTokJumpIfFalse && op <= kTokJump) {
                WORD distance = ReadWord(p + 1);
                bool jump = op == kTokJump;
                if (!jump) {
                    ValueRecord* top = PeekValue(stack);
                    if (!top || stack->count <= base) {
                        error = ReportError(kErrValueStackEmpty, nullptr, kLine + __LINE__);
                        break;
                    }
                    bool isBoolean = ValueToBoolean(top) != 0;
                    bool truth = isBoolean && top->byte != 0;
                    if (op == kTokJumpIfError) {
                        jump = !isBoolean;
                    } else {
                        jump = !isBoolean || (op == kTokJumpIfFalse ? !truth : truth);
                        if (!jump) PopValue(stack, nullptr);
                    }
                }
                if (jump && distance) next = p + distance;
            } else if (op == kTokDrop) {
                error = PopValue(stack, nullptr);
            } else if (op == kTokEndAnd || op == kTokEndOr) {
                ValueRecord* top = PeekValue(stack);
                if (!top) {
                    error = ReportError(kErrValueStackEmpty, nullptr, kLine + __LINE__);
                    break;
                }
                ValueToBoolean(top);
            } else if (op == kTokEndIf || (op >= 148 && op <= 159) || op == kTokParen || op == kTokFiller) {
                // nothing to do
            } else {
                error = PushToken(stack, p, size);
            }
            if (next > end) error = ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
            p = next;
        }
        if (!error) {
            ValueRecord result;
            InitValue(&result);
            error = stack->count > base ? PopValue(stack, &result) : ReportError(kErrValueStackEmpty, nullptr, kLine + __LINE__);
            if (!error) {
                if (result.tag >= kTokSheetCell && result.tag <= 119) DereferenceValue(&result, false);
                FreeValue(out);
                *out = result;
            }
        }
        if (error) SetErrorValue(out, kErrorValue);
    }
    while (stack->count > base) PopValue(stack, nullptr);
    PopValueContext();
    if (own) {
        if (g_spareStack)
            DeleteValueStack(own);
        else
            g_spareStack = own;
    }
    return error;
}

}  // namespace

ErrorCode EvaluateFormula(const BYTE* formula, DWORD source, ValueStack* stack, BlockRef* store, WORD sheet,
                          ValueRecord* out, UndoLog* undoLog) {
    const BYTE* end = formula ? formula + GetFormulaLength(formula) : nullptr;
    return EvaluateTokens(formula, end, source, stack, store, sheet, out, undoLog);
}

ErrorCode EvaluateCheckedFormula(const BYTE* formula, WORD length, DWORD source, BlockRef* store, WORD sheet,
                                 ValueRecord* out) {
    return EvaluateTokens(formula, formula + length, source, nullptr, store, sheet, out, nullptr);
}

void ValueToNumberRecord(ValueRecord* value, NumberRecord* out) {
    if (value->tag == kTagString) {
        ValueRecord copy;
        InitValue(&copy);
        CopyValue(&copy, value);
        EvaluateStringInPlace(&copy);
        out->tag = copy.tag;
        std::memcpy(out->payload, copy.raw, 8);
        FreeValue(&copy);
        return;
    }
    if (GetValuePayloadSize(value) > 8) {
        out->tag = kTagError;
        std::memset(out->payload, 0, 8);
        out->payload[0] = kErrorValue;
        return;
    }
    out->tag = value->tag;
    std::memcpy(out->payload, value->raw, 8);
}

ErrorCode EvaluateFormulaToNumber(const BYTE* formula, DWORD source, BlockRef* store, WORD sheet, NumberRecord* out) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateFormula(formula, source, nullptr, store, sheet, &v, nullptr);
    ValueToNumberRecord(&v, out);
    FreeValue(&v);
    return e;
}

ErrorCode EvaluateFormulaStatus(const BYTE* formula, DWORD source, BlockRef* store, WORD sheet, BYTE* tag) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateFormula(formula, source, nullptr, store, sheet, &v, nullptr);
    if (tag) *tag = v.tag;
    if (!e && v.tag == kTagError) e = v.byte;
    FreeValue(&v);
    return e;
}

ErrorCode EvaluateText(const char* text, BlockRef* store, WORD sheet, ValueRecord* out) {
    // Compiled and run exactly like typed text: the nested contexts inherit
    // the evaluation source of the evaluation in progress.
    BYTE formula[256];
    WORD at, at2;
    ErrorCode e = CompileFormula(text, formula, sizeof formula, store, sheet, &at, &at2);
    if (e) {
        SetErrorValue(out, IsErrorKind(static_cast<BYTE>(e)) && e < 256 ? static_cast<BYTE>(e) : kErrorValue);
        return 0;
    }
    return EvaluateFormula(formula, kSourceSheet, nullptr, store, sheet, out, nullptr);
}

ErrorCode EvaluateTextToNumber(const char* text, BlockRef* store, WORD sheet, NumberRecord* out) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateText(text, store, sheet, &v);
    ValueToNumberRecord(&v, out);
    FreeValue(&v);
    return e;
}
