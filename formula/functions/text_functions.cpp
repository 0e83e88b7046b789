/*
 * Implements the text, list, date and time routines that the formula interpreter reaches through
 * its function table. RegisterTextFunctions pairs the function ids with routines, which take their
 * arguments from a FunctionCall and hand back a FunctionResult. Value records among the arguments
 * belong to the routine: it frees them or returns one of them, rewritten, as the result. Layout,
 * picture formatting, document data and cell storing are reached through four service pointers
 * shared by the routines, so those must be registered before the functions depending on them can
 * succeed. The store and sheet being evaluated come from the top of the value-context stack.
 */
#include "formula/functions/text_functions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/values/tokens.h"
#include "formula/values/value_coerce.h"
#include "formula/values/value_context.h"
#include "text/serial_dates.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"

namespace {

using namespace function_routines;

constexpr WORD kFnTextWidth = FunctionIdOfIndex(45);
constexpr WORD kFnTextHeight = FunctionIdOfIndex(46);
constexpr WORD kFnEvalText = FunctionIdOfIndex(55);
constexpr WORD kFnDate = FunctionIdOfIndex(58);
constexpr WORD kFnTime = FunctionIdOfIndex(59);
constexpr WORD kFnNow = FunctionIdOfIndex(60);
constexpr WORD kFnCat = FunctionIdOfIndex(73);
constexpr WORD kFnLotusNotes = FunctionIdOfIndex(99);
constexpr WORD kFnFormat = FunctionIdOfIndex(124);
constexpr WORD kFnChar = FunctionIdOfIndex(125);
constexpr WORD kFnSetF = FunctionIdOfIndex(126);
constexpr WORD kFnLookup = FunctionIdOfIndex(127);
constexpr WORD kFnIndex = FunctionIdOfIndex(128);

constexpr int kFormattedMax = 512;        // FORMAT's output
constexpr WORD kSetFFormulaSize = 256;    // SETF's compiled formula
constexpr DWORD kSecondsPerDay = 86400;

// These stay null until the Register functions below run. Callers test both the table and the
// entry they want before calling, so a subsystem that is absent or only partly filled in gives a
// fallback result.
const ShapeTextServices* g_text = nullptr;
const PictureFormatServices* g_pictures = nullptr;
const DocumentFunctionServices* g_documents = nullptr;
const CellFormulaServices* g_cells = nullptr;

// Null when no value context is pushed. NOW and the linked-field routine treat that as having no
// document.
BlockRef* ContextStore() {
    const ValueContext* top = TopValueContext();
    return top ? top->store : nullptr;
}

bool SetText(ValueRecord* v, const char* text, size_t length) {
    return SetStringValue(v, text, static_cast<DWORD>(length));
}

// The text of a string argument ("" for any other record).
const char* TextOf(const ValueRecord* v) {
    const char* t = v ? ValueStringText(v) : nullptr;
    return t ? t : "";
}

// The first argument's record becomes the result: "ab" and "c" leave "abc" in it. A first argument
// that is not a string gives an error, while a second one that is not a string goes through
// TextOf.
FunctionResult Cat(const FunctionCall& call) {
    ValueRecord* a = call.args[0].value;
    ValueRecord* b = call.args[1].value;
    if (!a) {
        FreeValue(b);
        return ErrorResult(call.result, kErrorValue);
    }
    // The record is packed: its block reference is handed over through a local.
    BlockRef* text = a->tag == kTagString ? a->string : nullptr;
    bool ok = text && AppendStringText(&text, TextOf(b));
    // AppendStringText takes the reference's address and may change it, so the local is written
    // back before the outcome is tested, on failure too.
    if (text) a->string = text;
    FreeValue(b);
    if (!ok) SetErrorValue(a, kErrorValue);
    return Value(a);
}

// 65 gives "A". Codes outside 1 to 255 are refused, and the length of 1 is passed explicitly
// because the single char has no terminator.
FunctionResult Char(const FunctionCall& call) {
    WORD n = call.args[0].integer;
    if (n < 1 || n > 255 || !call.result) return ErrorResult(call.result, kErrorValue);
    char c = static_cast<char>(n);
    if (!SetText(call.result, &c, 1)) SetErrorValue(call.result, kErrorValue);
    return Value(call.result);
}

// A delimiter that was given: a string of some text. An omitted or empty one
// counts as none (the list helpers then use ";").
const char* DelimiterOf(const ValueRecord* v) {
    const char* t = v && v->tag == kTagString ? ValueStringText(v) : nullptr;
    return t && *t ? t : nullptr;
}

// The key's position among the list's items, without regard to case.
FunctionResult Lookup(const FunctionCall& call) {
    int n = Places(call, 3);
    ValueRecord* key = call.args[0].value;
    ValueRecord* list = call.args[1].value;
    ValueRecord* delimiter = n >= 3 ? call.args[2].value : nullptr;
    // An omitted argument keeps its tag, which DelimiterOf then reads as no delimiter.
    for (ValueRecord* v : {key, list, delimiter})
        if (v && v->tag != kTagOmitted) ValueToString(v, false, 1);
    int at = key && list ? FindListItem(TextOf(key), TextOf(list), DelimiterOf(delimiter)) : -1;
    for (ValueRecord* v : {key, list, delimiter}) FreeValue(v);
    // A position of -1, for no match or a missing key or list, is narrowed through SHORT and
    // travels as 0xFFFF.
    return Integer(static_cast<WORD>(static_cast<SHORT>(at)));
}

// Item i of the list (0-based), else the fallback when given, else "".
FunctionResult Index(const FunctionCall& call) {
    int n = Places(call, 4);
    // The argument arrives unsigned; the cast turns 0xFFFF back into -1 before GetListItem sees
    // it.
    SHORT i = static_cast<SHORT>(call.args[0].integer);
    ValueRecord* list = n >= 2 ? call.args[1].value : nullptr;
    ValueRecord* delimiter = n >= 3 ? call.args[2].value : nullptr;
    ValueRecord* fallback = n >= 4 ? call.args[3].value : nullptr;
    // An omitted fallback is dropped here, so that an item not found gives "" and not the omitted
    // record.
    if (fallback && fallback->tag == kTagOmitted) {
        FreeValue(fallback);
        fallback = nullptr;
    }
    if (!list) {
        FreeValue(delimiter);
        FreeValue(fallback);
        return ErrorResult(call.result, kErrorValue);
    }
    if (list->tag != kTagString) ValueToString(list, false, 0);
    if (delimiter && delimiter->tag != kTagOmitted) ValueToString(delimiter, false, 0);
    int length = 0;
    const char* item = GetListItem(i, TextOf(list), DelimiterOf(delimiter), &length);
    FreeValue(delimiter);
    ValueRecord* result = list;
    if (item) {
        // The item lies within the list's own text, which SetText is about to replace, so it is
        // copied first. For "a;b;c" and index 1 the copy takes one character, "b".
        std::string text(item, static_cast<size_t>(length));
        if (!SetText(list, text.data(), text.size())) SetErrorValue(list, kErrorValue);
    } else if (fallback) {
        FreeValue(list);
        result = fallback;
        // Ownership passes to result. Without clearing the pointer, the FreeValue below would free
        // the record being returned.
        fallback = nullptr;
    } else {
        if (!SetText(list, "", 0)) SetErrorValue(list, kErrorValue);
    }
    FreeValue(fallback);
    return Value(result);
}

// The value formatted with the picture: a number plainly or as a measure in
// its unit's parts, else a text; a value with neither (an error, a point)
// takes the picture's fourth section.
FunctionResult Format(const FunctionCall& call) {
    ValueRecord* value = call.args[0].value;
    ValueRecord* picture = call.args[1].value;
    // Copied because the picture's record is reused for the result further down.
    std::string pictureText = TextOf(picture);
    ValueRecord copy;
    InitValue(&copy);
    // From here kind is 0 for a usable copy and an error kind otherwise. The argument itself can
    // be freed at once, as the remaining steps work on the copy.
    BYTE kind = value ? (CopyValue(&copy, value) ? 0 : kErrorValue) : kErrorValue;
    FreeValue(value);
    // Tags 112 to 121 are references and are replaced by the value they lead to. A failed read
    // becomes an error value, which skips the number and text branches.
    if (!kind && copy.tag >= 112 && copy.tag <= 121) {
        BYTE err = DereferenceValue(&copy, false);
        if (err) SetErrorValue(&copy, err);
    }
    char out[kFormattedMax];
    out[0] = 0;
    // Starting from a failure code means that a missing formatter ends as an error result without
    // a separate test.
    ErrorCode e = kErrNoSuchOperation;
    CoercedValue number{};
    const PictureFormatServices* f = g_pictures;
    if (kind) {
        e = kErrNoSuchOperation;
    } else if (copy.tag != kTagError && copy.tag != kTagPoint && CoerceValue(&copy, 'B', &number) == 0) {
        if (!HasUnit(copy.tag))
            e = f && f->FormatNumber ? f->FormatNumber(number.number, pictureText.c_str(), out, sizeof out) : e;
        else
            e = f && f->FormatMeasure ? f->FormatMeasure(number.number, ResolveUnitCode(copy.tag), pictureText.c_str(),
                                                         out, sizeof out)
                                      : e;
    } else if (copy.tag != kTagError && copy.tag != kTagPoint && ValueToString(&copy, true, 0)) {
        e = f && f->FormatText ? f->FormatText(TextOf(&copy), pictureText.c_str(), out, sizeof out) : e;
    } else {
        e = f && f->FormatNoValue ? f->FormatNoValue(pictureText.c_str(), out, sizeof out) : e;
    }
    FreeValue(&copy);
    ValueRecord* result = picture ? picture : call.result;
    if (!result) return Value(nullptr);
    // Forces an end within the buffer, so strlen cannot run past it even if a formatter fills all
    // 512 bytes.
    out[sizeof out - 1] = 0;
    if (e || !SetText(result, out, std::strlen(out))) SetErrorValue(result, kErrorValue);
    return Value(result);
}

// The extent of the referenced shape's text (the sheet being evaluated when
// the argument is no reference); 0 when it cannot be laid out.
double TextExtent(ValueRecord* reference, double width, bool height) {
    WORD sheet = ReferencedSheetOrCurrent(reference);
    FreeValue(reference);
    double w = 0, h = 0;
    if (!g_text || !g_text->LayoutText || g_text->LayoutText(ContextStore(), sheet, width, &w, &h)) return 0;
    return height ? h : w;
}

FunctionResult TextWidth(const FunctionCall& call) {
    int n = Places(call, 2);
    // With no second argument the line width is unlimited, so lines are not wrapped to a maximum.
    double limit = n >= 2 ? call.args[1].number : std::numeric_limits<double>::infinity();
    return Number(TextExtent(call.args[0].value, limit, false));
}
// The second argument is the line width to lay the text out in, not a limit on the height.
FunctionResult TextHeight(const FunctionCall& call) {
    return Number(TextExtent(call.args[0].value, call.args[1].number, true));
}

// The shape's text compiled and evaluated in the context of its sheet; 0
// for an empty text or one that does not compile or evaluate.
FunctionResult EvalText(const FunctionCall& call) {
    ValueRecord* reference = call.args[0].value;
    WORD sheet = ReferencedSheetOrCurrent(reference);
    FreeValue(reference);
    ValueRecord* result = call.result;
    if (!result) return Value(nullptr);
    BlockRef* store = ContextStore();
    BlockRef* text = nullptr;
    bool done = false;
    if (g_text && g_text->GetShapeTextString && g_text->GetShapeTextString(store, sheet, &text) == 0 && text) {
        std::string formulaText(reinterpret_cast<const char*>(GetBlockPayload(text)), GetStringLength(text));
        // Cuts the string at its first zero byte, since the block's length may count a terminator.
        // A block holding only a terminator thus becomes empty and is not compiled.
        formulaText.resize(std::strlen(formulaText.c_str()));
        if (!formulaText.empty()) {
            BYTE formula[kMaxFormulaLength];
            WORD at = 0, at2 = 0;
            // Both steps get the shape's sheet, not the caller's, so cell names without a sheet
            // resolve there. Evaluation runs only if compiling returned 0.
            done = CompileFormula(formulaText.c_str(), formula, sizeof formula, store, sheet, &at, &at2) == 0 &&
                   EvaluateFormula(formula, kSourceSheet, nullptr, store, sheet, result, nullptr) == 0;
        }
    }
    if (text) DeleteStringBlock(&text);
    // Also overwrites whatever a failed evaluation may have left in the result.
    if (!done) SetNumberValue(result, 0, kUnitNone);
    return Value(result);
}

FunctionResult Date(const FunctionCall& call) {
    double serial = 0;
    // Month and day are reread as signed, so 0xFFFF counts as -1 and steps backwards; the year
    // stays unsigned.
    BYTE kind = DateSerial(call.args[0].integer, static_cast<SHORT>(call.args[1].integer),
                           static_cast<SHORT>(call.args[2].integer), &serial);
    if (kind) return ErrorResult(call.result, kind);
    if (call.result) SetNumberValue(call.result, serial, kUnitDateTime);
    return Value(call.result);
}

// 25:00:00 is 1:00.
FunctionResult Time(const FunctionCall& call) {
    // The sum is reduced to one day and stored as a fraction of it: 1:30:00 is 5400 seconds, or
    // 0.0625. With 16-bit arguments the total stays below 240 million, so it fits a DWORD.
    DWORD seconds = (static_cast<DWORD>(call.args[0].integer) * 60 + call.args[1].integer) * 60 + call.args[2].integer;
    if (call.result) SetNumberValue(call.result, (seconds % kSecondsPerDay) / double(kSecondsPerDay), kUnitDateTime);
    return Value(call.result);
}

// The time the document last stamped, not the clock.
FunctionResult Now(const FunctionCall& call) {
    BlockRef* store = ContextStore();
    double serial = 0;
    // DocumentDate reports success as true, unlike the ErrorCode services, where 0 is success.
    if (!store || !g_documents || !g_documents->DocumentDate || !g_documents->DocumentDate(store, &serial))
        return ErrorResult(call.result, kErrorNA);
    if (call.result) SetNumberValue(call.result, serial, kUnitDateTime);
    return Value(call.result);
}

// The value of the linked field, by its kind; the fallback text when the
// document links none of that name.
FunctionResult LotusNotes(const FunctionCall& call) {
    ValueRecord* name = call.args[0].value;
    if (!name) return ErrorResult(call.result, kErrorValue);
    // The name is copied out because its record is overwritten with the result, and the fallback
    // text still needs it.
    std::string fieldName = TextOf(name);
    NotesFieldSource source{};
    BlockRef* store = ContextStore();
    bool got = store && g_documents && g_documents->GetNotesFieldSource &&
               g_documents->GetNotesFieldSource(store, &source);
    bool linked = got && source.SelectField && source.DescribeField && source.ReadValue;
    bool done = false;
    // A source that was handed out must be released even when it lacks the entries needed to read
    // it.
    if (got && !linked && source.Release) source.Release(source.context);
    if (linked) {
        NotesFieldInfo info{};
        char* text = nullptr;
        double number = 0;
        // The order matters: selecting the field decides what is described and read, and the value
        // is read only if the field exists.
        if (source.SelectField(source.context, fieldName.c_str(), 0xFFFF) == 0 &&
            source.DescribeField(source.context, &info) == 0 && info.exists &&
            source.ReadValue(source.context, &text, &number) == 0) {
            done = true;
            switch (info.kind) {
            case 0:
                if (!SetText(name, text ? text : "", text ? std::strlen(text) : 0)) SetErrorValue(name, kErrorValue);
                break;
            case 1: SetNumberValue(name, number, info.unit); break;
            case 2: SetNumberValue(name, number, kUnitDateTime); break;
            // An unknown kind still counts as done, so the freed record is returned and the
            // fallback text is not used.
            default: FreeValue(name); break;
            }
        }
        // The text is given back after SetText has used it, and also when the read failed after
        // setting it. The release comes last because FreeText still needs the source's context.
        if (text && source.FreeText) source.FreeText(source.context, text);
        if (source.Release) source.Release(source.context);
    }
    if (!done) {
        std::string fallback = "Lotus Notes/FX Field " + fieldName;
        if (!SetText(name, fallback.data(), fallback.size())) SetErrorValue(name, kErrorValue);
    }
    return Value(name);
}

// The formula SETF writes: a text compiled in the target sheet, any other
// value (a reference first read) as its constant. False when the text does
// not compile.
bool SetFFormula(ValueRecord* v, BlockRef* store, WORD sheet, std::vector<BYTE>* formula) {
    if (v->tag == kTagString) {
        formula->assign(kSetFFormulaSize, 0);
        WORD at = 0, at2 = 0;
        return CompileFormula(TextOf(v), formula->data(), kSetFFormulaSize, store, sheet, &at, &at2) == 0;
    }
    if (v->tag >= 112 && v->tag <= 121) {
        BYTE kind = DereferenceValue(v, false);
        if (kind) SetErrorValue(v, kind);
    }
    // The extra byte is for the end token, placed where ValueToToken stopped writing.
    formula->assign(GetEmittedSize(v) + 1u, 0);
    BYTE* end = ValueToToken(v, formula->data());
    *end = kTokEnd;
    return true;
}

// Writes a formula into a cell at once; the store's code as the result.
FunctionResult SetF(const FunctionCall& call) {
    ValueRecord* name = call.args[0].value;
    ValueRecord* value = call.args[1].value;
    const ValueContext* top = TopValueContext();
    BlockRef* store = top ? top->store : nullptr;
    CellRef cell = kEmptyCellRef;
    // A non-null store implies a non-null top, so top->sheet can be read at the end of this chain.
    bool ok = name && value && store && name->tag == kTagString &&
              ParseCellRef(store, TextOf(name), top->sheet, &cell) == 0;
    // A name without a sheet means the sheet being evaluated.
    if (ok && cell.sheet == kNoSheetId) cell.sheet = top->sheet;
    SheetCursor cursor;
    // Set up even when ok is already false, so the single release below fits every path.
    InitSheetCursor(&cursor, store, 0);
    std::vector<BYTE> formula;
    // The sheet is found before the value is compiled or read, so a bad target leaves the value
    // untouched.
    ok = ok && SeekSheet(&cursor, cell.sheet) == 0 && SetFFormula(value, store, cell.sheet, &formula);
    ErrorCode e = kErrNoSuchOperation;
    if (ok && g_cells && g_cells->SetCellFormula)
        e = g_cells->SetCellFormula(&cursor, cell.section, cell.row, cell.cell, formula.data(), top->undoLog);
    // The notice and the dirty mark follow only a successful write. CursorCellRef needs the cursor
    // still positioned, so this comes before its release.
    if (ok && !e) {
        QueueChangeNotice(store, cursor.sheetType, CursorCellRef(&cursor), kNoticeCellFormula, 0);
        if (g_documents && g_documents->MarkObjectDirty) g_documents->MarkObjectDirty(store);
    }
    ReleaseSheetCursor(&cursor);
    FreeValue(name);
    FreeValue(value);
    // Bad arguments or a text that does not compile give an error value. A failure in storing is
    // returned as its number instead, with 0 for success.
    if (!ok) return ErrorResult(call.result, kErrorValue);
    if (call.result) {
        // The tag is overwritten by hand below, so anything the record held must be freed first.
        FreeValue(call.result);
        call.result->tag = kTagUInt16;
        call.result->word = e;
    }
    return Value(call.result);
}

}  // namespace

// Only the pointer is kept, here and in the three functions below, so the table must outlive its
// use. A later call replaces the earlier table.
void RegisterShapeTextServices(const ShapeTextServices* services) { g_text = services; }
PLEXA_SERVICE_TABLE(ShapeTextServices, g_text);
void RegisterPictureFormatServices(const PictureFormatServices* services) { g_pictures = services; }
PLEXA_SERVICE_TABLE(PictureFormatServices, g_pictures);
void RegisterDocumentFunctionServices(const DocumentFunctionServices* services) { g_documents = services; }
PLEXA_SERVICE_TABLE(DocumentFunctionServices, g_documents);
void RegisterCellFormulaServices(const CellFormulaServices* services) { g_cells = services; }
PLEXA_SERVICE_TABLE(CellFormulaServices, g_cells);

BYTE DateSerial(WORD year, SHORT month, SHORT day, double* serial) {
    long y = year, m = month, d = day;
    // The two-digit window turns at 20: 19 is 2019, 20 is 1920 and 99 is 1999, while 100 is taken
    // literally.
    if (y < 20)
        y += 2000;
    else if (y < 100)
        y += 1900;
    // C++ division truncates toward zero, hence the offsets. Month 0 becomes December of the year
    // before, -11 its January, and -12 December two years back.
    if (m < 1) {
        y += (m - 12) / 12;
        m = m % 12 + 12;
    } else if (m > 12) {
        // Working from m - 1 keeps December in its year: 24 gives one year and month 12, 13 gives
        // one year and month 1.
        y += (m - 1) / 12;
        m = (m - 1) % 12 + 1;
    }
    // Checked after the month carry and before the year is narrowed to a WORD, where it would
    // otherwise wrap.
    if (y < 0 || y > 0xFFFF) return kErrorNum;
    long extra = 0;
    // A day outside the month becomes an offset from the first. 30 February 2023 is 1 February
    // plus 29 days, or 2 March; day 0 is an offset of -1, the last day of the month before.
    if (d < 1 || d > DaysInMonth(static_cast<BYTE>(m), static_cast<WORD>(y))) {
        extra = d - 1;
        d = 1;
    }
    DateValue date{};
    date.day = static_cast<BYTE>(d);
    date.month = static_cast<BYTE>(m);
    date.year = static_cast<WORD>(y);
    double s = 0;
    if (DateToSerial(date, &s)) return kErrorNum;
    s += static_cast<double>(extra);
    // The offset can push an early date below zero, so the sum is tested again. The caller's
    // serial is written only on success.
    if (s < 0) return kErrorNum;
    *serial = s;
    return 0;
}

void RegisterTextFunctions() {
    // The routines have internal linkage and are reached only through this table, so a new one
    // needs a row here as well as an id.
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnCat, Cat},       {kFnChar, Char},           {kFnLookup, Lookup},         {kFnIndex, Index},
        {kFnFormat, Format}, {kFnTextWidth, TextWidth}, {kFnTextHeight, TextHeight}, {kFnEvalText, EvalText},
        {kFnDate, Date},     {kFnTime, Time},           {kFnNow, Now},               {kFnLotusNotes, LotusNotes},
        {kFnSetF, SetF},
    };
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
}
