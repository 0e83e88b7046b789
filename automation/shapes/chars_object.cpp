/*
 * Serves a range of one shape's text to automation clients. The object holds a shape reference and
 * a pair of shown-character positions; reads map that pair onto the stored text, and the setters
 * and RangeText keep the positions the mapping gives back. Text edits run in a fixed order: select
 * the range, take the character count, send the request, then move the end by the change in count.
 * The member handlers are free functions reached through the table at the bottom, which the
 * constructor passes to its base class. They report errors through EndMember or EndWith.
 */
#include "automation/shapes/chars_object.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/base/reference_store.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_object.h"
#include "automation/text/text_ranges.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/interpreter.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_cursor.h"
#include "model/commands/selection_commands.h"
#include "sheet/section_map.h"
#include "shell/actions/action_queue.h"
#include "text/units.h"
#include "textedit/text_edit_commands.h"

namespace {

// Stands for a missing shape id, for an unused part of an ObjectRef and for "no row". The row
// search stops below this value, so a row that is found cannot be confused with it.
constexpr WORD kNone = 0xFFFF;
// The text request (250): the text field holds at most 1022 bytes and its NUL.
constexpr size_t kLongestText = 1022;
// The format records: 11-byte cells from offset 6.
constexpr WORD kCellSet = 0x0200;
// A cell is a flag word, a tag byte and an 8-byte double, 2 + 1 + 8 = 11 bytes, so entry 1 starts
// at 17 and entry 2 at 28.
constexpr size_t kFirstCell = 6, kCellSize = 11;
constexpr WORD kFieldRequestSize = 272;
// With 272 bytes in the request, this leaves 256 for the formula; a longer one would run past the
// record.
constexpr size_t kFieldFormulaAt = 16;
constexpr WORD kCustomFieldCode = 0xFFFF;
constexpr DWORD kEvaluateOnce = 0x10000000;
constexpr int kFormulaTextRoom = 127;  // "=" and 126 characters

}  // namespace

// ---- The object ----

CharsObject::CharsObject(const ObjectReference& reference, IUnknown* outer)
    : DocumentContentObject(outer, &kCharsTable, &IID_PlexaChars, kObjectTypeChars) {
    // Without a session the reference keeps its defaults and the range stays empty.
    if (GetSessionId() == kNoSession) return;
    reference_ = reference;
    reference_.size = 0;
    reference_.session = 0;
    reference_.selectClear = reference_.selectAction = 0;
    // A constructor can return no error code, so a reference that names no shape is reported by
    // closing the session.
    if (reference_.shapeId == kNone || reference_.kind == 0) {
        CloseSession();
        return;
    }
    range_.shape = reference_;
    range_.begin = 0;
    // ShapeCount goes through reference_, so the reference has to be in place before the end is
    // taken.
    range_.end = static_cast<DWORD>(ShapeCount());
}

// The match is decided before the base class handles the closing, and a document of 0 matches
// nothing. Clearing both fields leaves an empty range that no longer names the closed document.
void CharsObject::DocumentClosing(DWORD document) {
    const bool ours = document && document == reference_.document;
    DocumentContentObject::DocumentClosing(document);
    if (!ours) return;
    reference_ = ObjectReference{};
    range_ = TextRangeBlock{};
}

// Built anew for each use, because the document handle is looked up from the document id each
// time; it is 0 when no record is found. The shape id is converted from its normalized form to the
// index the store uses.
ObjectRef CharsObject::TextShape() const {
    DocumentRecord* document = DocumentOfRef(reference_.document);
    return ObjectRef{document ? DocumentHandleOf(document) : 0, reference_.kind, reference_.index, kNone,
                     DenormalizeObjectIndex(reference_.kind, reference_.shapeId), 0};
}

LONG CharsObject::ShapeCount() const {
    const ObjectRef shape = TextShape();
    return ShapeCharCount(&shape);
}

// The mapping rewrites first and last in place, and they are kept only when it succeeds; on
// failure the range stays as it was. Passing null for the text block asks for positions alone, so
// there is nothing to free.
void CharsObject::PullIntoText() {
    const ObjectRef shape = TextShape();
    LONG first = Begin(), last = End(), storedFirst = 0, storedLast = 0;
    if (MapTextRange(&shape, &first, &last, &storedFirst, &storedLast, nullptr, nullptr) != 0) return;
    range_.begin = static_cast<DWORD>(first);
    range_.end = static_cast<DWORD>(last);
}

// The edge being set wins: a begin beyond the end drags the end along, so [2, 5) with a new begin
// of 8 becomes [8, 8) before it is pulled into the text. The test is repeated afterwards because
// the mapping may move either edge.
void CharsObject::SetBegin(LONG begin) {
    range_.begin = static_cast<DWORD>(begin < 0 ? 0 : begin);
    if (End() < Begin()) range_.end = range_.begin;
    PullIntoText();
    if (End() < Begin()) range_.end = range_.begin;
}

// Mirror of SetBegin, with the end winning: [4, 9) with a new end of 2 becomes [2, 2) before the
// pull. A negative end counts as 0.
void CharsObject::SetEnd(LONG end) {
    range_.end = static_cast<DWORD>(end < 0 ? 0 : end);
    if (Begin() > End()) range_.begin = range_.end;
    PullIntoText();
    if (Begin() > End()) range_.begin = range_.end;
}

// Reading also refreshes the range, since the mapped positions are stored back. A caller that
// needs the old Begin and End must take them before this call.
bool CharsObject::RangeText(std::string* out) {
    out->clear();
    const ObjectRef shape = TextShape();
    LONG first = Begin(), last = End(), storedFirst = 0, storedLast = 0;
    HGLOBAL text = 0;
    if (MapTextRange(&shape, &first, &last, &storedFirst, &storedLast, &text, nullptr) != 0) return false;
    range_.begin = static_cast<DWORD>(first);
    range_.end = static_cast<DWORD>(last);
    if (!text) return first == last;  // an empty range has no text block
    // The mapping hands over a movable memory block that this function must free. The text is
    // copied out while the block is locked, and the block is freed even when the lock fails.
    const char* p = static_cast<const char*>(GlobalLock(text));
    if (p) *out = p;
    GlobalUnlock(text);
    GlobalFree(text);
    return p != nullptr;
}

// Sends a copy, so anything written into the block on the way cannot alter range_. The selection
// belongs to the session, so it has to be made anew before each request that relies on it.
WORD CharsObject::SelectRange() {
    TextRangeBlock block = range_;
    block.shape = reference_;
    return SendRequest(kReqSelectText, kKindRun, &block, sizeof block);
}

// Begin stays and the end takes up the whole change in count. In a text of 10, replacing [2, 5) by
// 7 characters gives a count of 14 and the range [2, 9); cutting it gives a count of 7 and the
// empty range [2, 2). The clamps keep 0 <= begin <= end <= count when the text shrank by more than
// the range.
void CharsObject::AdjustAfterEdit(LONG countBefore) {
    const LONG count = ShapeCount();
    LONG begin = Begin(), end = End() + (count - countBefore);
    if (begin > count) begin = count;
    if (end > count) end = count;
    if (end < begin) end = begin;
    range_.begin = static_cast<DWORD>(begin);
    range_.end = static_cast<DWORD>(end);
}

// The count is taken after the selection and before the request, since the difference is what
// AdjustAfterEdit works from. If either request fails, the range is left untouched and the error
// goes back to the caller.
WORD CharsObject::EditRequest(WORD code, void* record, WORD size) {
    if (WORD e = SelectRange()) return e;
    // A format leaves the characters as they are, and the range with them.
    const bool format = code == kReqCharFormat || code == kReqParaFormat;
    const LONG before = format ? 0 : ShapeCount();
    if (WORD e = SendRequest(code, kKindRun, record, size)) return e;
    if (!format) AdjustAfterEdit(before);
    return 0;
}

namespace {

// The casts hold because CreateCharsObject searches for kObjectTypeChars and passes an
// ObjectReference as the key; both have to change together.
bool SameChars(AutomationObject* object, const void* key) {
    return static_cast<CharsObject*>(object)->IsSameReference(*static_cast<const ObjectReference*>(key));
}

}  // namespace

WORD CreateCharsObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // True means the search has settled the call and e is its outcome. Otherwise a new object is
    // made, and a failed allocation reaches PublishNewObject as null.
    if (ReuseLiveObject(kObjectTypeChars, outer, &SameChars, &reference, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) CharsObject(reference, outer), iid, out);
}

void InstallCharsObjectFactories() { ModelFactories().MakeChars = &CreateCharsObject; }

// ---- The members ----

namespace {

// The one signature that the member table can hold. The arguments arrive in declared order,
// args[0] being the first MemberParam of the entry, whereas the rgvarg array of IDispatch::Invoke
// is reversed.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

// The pointer has to go back through AutomationObject before the downcast; a direct cast from
// void* would be right only if that base sat at the very start of the object.
CharsObject* Self(void* object) { return static_cast<CharsObject*>(static_cast<AutomationObject*>(object)); }

MEMBER(GetShape) {
    (void)args;
    CharsObject* o = Self(object);
    IDispatch* made = nullptr;
    const WORD e = MakeModelDispatch(ModelFactories().MakeShape, o->Reference(), &made);
    o->EndMember(e);
    return ResultDispatch(result, made);
}

// ---- The range ----

MEMBER(GetBegin) {
    (void)args;
    // Queued actions run before the range is read, so the answer reflects what they leave behind.
    // The setters do it the other way round: the new edge is stored first, then the queue runs.
    RunDeferredActions();
    return ResultI4(result, Self(object)->Begin());
}
MEMBER(PutBegin) {
    (void)result;
    Self(object)->SetBegin(args[0].lVal);
    RunDeferredActions();
    return S_OK;
}
MEMBER(GetEnd) {
    (void)args;
    RunDeferredActions();
    return ResultI4(result, Self(object)->End());
}
MEMBER(PutEnd) {
    (void)result;
    Self(object)->SetEnd(args[0].lVal);
    RunDeferredActions();
    return S_OK;
}
MEMBER(GetCharCount) {
    (void)args;
    RunDeferredActions();
    CharsObject* o = Self(object);
    // The difference of the kept edges; the text is not mapped again here.
    return ResultI4(result, o->End() - o->Begin());
}

// ---- The text ----

MEMBER(GetText) {
    (void)args;
    CharsObject* o = Self(object);
    std::string text;
    // The result gets a null text before the error is raised, so it is filled in on this path too.
    if (!o->RangeText(&text)) {
        ResultText(o, result, nullptr);
        return EndWith(o, kErrAutoNoMemory);
    }
    ResultText(o, result, text.c_str());
    RunDeferredActions();
    return S_OK;
}

// The AutomationObject behind one of the program's interfaces.
AutomationObject* ObjectOfInterface(IUnknown* unknown) {
    ObjectLinkInterface* link = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) || !link)
        return nullptr;
    AutomationObject* found = link->GetObject();
    // The reference taken by QueryInterface is given back here, so the returned pointer is
    // borrowed and may be used only while the caller holds its own interface.
    link->Release();
    return found;
}

// The text an argument gives: a string, a Chars object's range or a
// Shape's whole text; 1211 for anything else.
WORD TextOfArgument(const VARIANT& value, std::string* out) {
    const VARIANT* v = &ArgumentValue(value);
    BSTR text = nullptr;
    if (ArgumentString(*v, &text)) return AnsiOf(text, out) ? WORD{0} : WORD{kErrAutoNoMemory};
    if (v->vt != VT_DISPATCH && v->vt != (VT_DISPATCH | VT_BYREF)) return kErrAutoBadParameter;
    // A by-reference dispatch has one more level of indirection, and that outer pointer may itself
    // be null; a null then ends as a bad parameter.
    IDispatch* d = v->vt == VT_DISPATCH ? v->pdispVal : (v->ppdispVal ? *v->ppdispVal : nullptr);
    AutomationObject* source = ObjectOfInterface(d);
    if (!source) return kErrAutoBadParameter;
    if (source->IsObjectType(kObjectTypeChars))
        return static_cast<CharsObject*>(source)->RangeText(out) ? WORD{0} : kErrAutoNoMemory;
    if (!source->IsObjectType(kObjectTypeShape)) return kErrAutoBadParameter;
    // The Shape's whole text, through its own Text member.
    DISPID textId = 6;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT got;
    VariantInit(&got);
    EXCEPINFO info{};
    const HRESULT hr = d->Invoke(textId, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got, &info, nullptr);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    // Automation errors travel in wCode with 1000 added: a wCode of 2211 becomes 1211 again. A
    // failure with a wCode of 1000 or less carries no such number and is reported as a bad
    // parameter.
    WORD e = FAILED(hr) ? (info.wCode > 1000 ? static_cast<WORD>(info.wCode - 1000) : kErrAutoBadParameter) : 0;
    // The recursion ends after one step, because a BSTR is taken by the string branch.
    if (!e && got.vt == VT_BSTR) e = TextOfArgument(got, out);
    VariantClear(&got);
    return e;
}

MEMBER(PutText) {
    (void)result;
    CharsObject* o = Self(object);
    // The same steps as EditRequest, but with the selection made before the argument is read, so a
    // range that cannot be selected is reported ahead of a bad argument.
    if (WORD e = o->SelectRange()) {
        return EndWith(o, e);
    }
    std::string text;
    WORD e = TextOfArgument(args[0], &text);
    // This must come before the copy: it protects both the fixed text field and the narrowing of
    // the length to a WORD. A text of 1023 bytes is refused and nothing is sent.
    if (!e && text.size() > kLongestText) e = kErrAutoTextTooLong;
    if (!e) {
        TextWalkRecord record{};
        PutRecordWord(reinterpret_cast<BYTE*>(&record) + offsetof(TextWalkRecord, state), 0x0200);
        record.wholeText = 1;
        record.length = static_cast<WORD>(text.size());
        // No terminator is copied; the NUL comes from the zeroed record.
        std::memcpy(record.text, text.data(), text.size());
        const LONG before = o->ShapeCount();
        e = o->SendRequest(kReqSetText, kKindRun, &record, sizeof record);
        if (!e) o->AdjustAfterEdit(before);
    }
    return EndWith(o, e);
}

// ---- Format rows and runs ----

// The row of the section whose run holds the range, an empty range widened
// by one character as the bias says; 0xFFFF when no one row holds it.
WORD FormatRowOfRange(CharsObject* o, WORD section, SHORT bias) {
    const ObjectRef shape = o->TextShape();
    LONG first = o->Begin(), last = o->End();
    if (first == last) {
        // Bias 1 looks at the character before, 2 at the one after, and any other value goes back
        // only for tabs. An empty range at 4 becomes [3, 4) or [4, 5). At the start going back, or
        // at the end going forward, there is no such character and the range stays empty.
        const bool back = bias == 1 || (bias != 2 && section == kSectionTabs);
        if (back && first > 0) --first;
        else if (!back) ++last;
        if (last > o->ShapeCount()) last = o->ShapeCount();
    }
    WORD from = 0, to = 0;
    // Runs are bounded in stored bytes, not shown characters, so the range is converted before it
    // is compared.
    if (TextByteRange(&shape, &first, &last, &from, &to) != 0) return kNone;
    for (WORD row = 0; row < kNone; ++row) {
        LONG runFirst = 0, runLast = 0;
        if (RunBounds(&shape, section, row, &runFirst, &runLast) != 0) break;
        // The run has to contain the whole range. With runs [0, 6) and [6, 12), bytes [4, 9) fit
        // neither: the first ends too early and the second starts past 4, which ends the search. A
        // range still empty at 6 is given to the earlier run.
        if (runFirst <= from && to <= runLast && (from < runLast || from == to)) return row;
        if (runFirst > from) break;
    }
    return kNone;
}

template <WORD kSection>
MEMBER(GetFormatRow) {
    CharsObject* o = Self(object);
    const WORD row = FormatRowOfRange(o, kSection, args[0].iVal);
    RunDeferredActions();
    // kNone becomes -1 for the client.
    return ResultI2(result, static_cast<SHORT>(row));
}

template <bool kEnd>
MEMBER(GetRunEdge) {
    CharsObject* o = Self(object);
    const ObjectRef shape = o->TextShape();
    LONG at = 0;
    const WORD unit = static_cast<WORD>(args[0].iVal);
    // Moves outward from the matching edge of the range and returns the position; the object's own
    // range does not change.
    const WORD e = kEnd ? MoveForward(&shape, o->End(), unit, &at) : MoveBackward(&shape, o->Begin(), unit, &at);
    o->EndMember(e);
    return ResultI4(result, e ? 0 : at);
}

// ---- Character and paragraph formats ----

void PutCell(BYTE* record, size_t at, BYTE tag, double value) {
    PutRecordWord(record + at, kCellSet);
    record[at + 2] = tag;
    std::memcpy(record + at + 3, &value, sizeof value);
}

// Cells at offsets 6, 17, ..., in the order the format command reads them.
constexpr size_t CellAt(int entry) { return kFirstCell + kCellSize * static_cast<size_t>(entry); }

MEMBER(PutCharProps) {
    (void)result;
    CharsObject* o = Self(object);
    const SHORT cell = args[0].iVal, value = args[1].iVal;
    BYTE record[kCharacterBlockSize] = {};
    // The client's cell numbers differ from the record's order: cell 7 goes to entry 1 at offset
    // 17, cell 1 to entry 2 at offset 28.
    switch (cell) {
    case 0: PutCell(record, CellAt(0), kUnitNone, value); break;                                  // Font
    case 7: PutCell(record, CellAt(1), kUnitPoints, ConvertToBaseUnits(value, kUnitPoints)); break;  // Size
    case 1: PutCell(record, CellAt(2), kUnitNone, value); break;                                  // Color
    case 3: PutCell(record, CellAt(3), kUnitNone, value); break;                                  // Case
    case 4: PutCell(record, CellAt(4), kUnitNone, value); break;                                  // Pos
    case 2:                                                                                       // Style bits
        // All four style cells are marked as set, so bits missing from the value are sent as 0
        // rather than left out. A value of 5 writes 1, 0, 4, 0 at offsets 61, 72, 83 and 94.
        for (int bit = 0; bit < 4; ++bit)
            PutCell(record, CellAt(5 + bit), kUnitNone, (value & (1 << bit)) ? (1 << bit) : 0);
        break;
    default: return EndWith(o, kErrAutoBadCell);
    }
    return EndWith(o, o->EditRequest(kReqCharFormat, record, sizeof record));
}

MEMBER(PutParaProps) {
    (void)result;
    CharsObject* o = Self(object);
    const SHORT cell = args[0].iVal, value = args[1].iVal;
    BYTE record[kParagraphBlockSize] = {};
    switch (cell) {
    // Here the client's numbers equal the record's entries, so cell 4 lands at 6 + 44 = 50.
    case 0: case 1: case 2: case 4: case 5:  // indents and spacing
        PutCell(record, CellAt(cell), kUnitPoints, ConvertToBaseUnits(value, kUnitPoints));
        break;
    case 3:  // line spacing: a negative value is a percentage
        // The sign picks the tag and is handed on with the value: -120 is converted as a
        // percentage, 12 as points.
        if (value < 0) PutCell(record, CellAt(3), kUnitPercent, ConvertToBaseUnits(value, kUnitPercent));
        else PutCell(record, CellAt(3), kUnitPoints, ConvertToBaseUnits(value, kUnitPoints));
        break;
    case 6: PutCell(record, CellAt(6), kUnitNone, value); break;  // HorzAlign
    default: return EndWith(o, kErrAutoBadCell);
    }
    return EndWith(o, o->EditRequest(kReqParaFormat, record, sizeof record));
}

// ---- Clipboard ----

template <WORD kRequest>
MEMBER(ClipboardEdit) {
    (void)args, (void)result;
    CharsObject* o = Self(object);
    // Copying leaves the text alone, so it needs the selection but no count or adjustment. Cut and
    // paste take the EditRequest road, after which the range has shrunk or grown with the text.
    if (kRequest == kReqCopy) {
        WORD e = o->SelectRange();
        if (!e) e = o->SendRequest(kRequest, kKindRun, nullptr, 0);
        return EndWith(o, e);
    }
    return EndWith(o, o->EditRequest(kRequest, nullptr, 0));
}

// ---- Fields ----

struct RangeField {
    bool isField = false;
    bool formula = false;
    BYTE category = 0, code = 0, format = 0;
};

// Works on local copies, so asking about a field never moves the object's range. A mapping failure
// gives the default record, which reads as "not a field".
RangeField FieldOfRange(CharsObject* o) {
    RangeField f;
    const ObjectRef shape = o->TextShape();
    LONG first = o->Begin(), last = o->End(), storedFirst = 0, storedLast = 0;
    if (MapTextRange(&shape, &first, &last, &storedFirst, &storedLast, nullptr, nullptr) != 0) return f;
    // The range must be exactly one field, not widened into one.
    if (first != o->Begin() || last != o->End()) return f;
    f.isField = FieldInfoOfRange(&shape, storedFirst, storedLast, &f.formula, &f.category, &f.code, &f.format);
    return f;
}

MEMBER(GetIsField) {
    (void)args;
    CharsObject* o = Self(object);
    const bool field = FieldOfRange(o).isField;
    RunDeferredActions();
    return ResultTrueFalse(result, field);
}

template <int kPart>
MEMBER(GetFieldPart) {
    (void)args;
    CharsObject* o = Self(object);
    const RangeField f = FieldOfRange(o);
    o->EndMember(f.isField ? WORD{0} : kErrAutoBadTarget);
    const BYTE part = kPart == 0 ? f.category : kPart == 1 ? f.code : f.format;
    return ResultI2(result, f.isField ? part : 0);
}

MEMBER(GetFieldFormula) {
    (void)args;
    CharsObject* o = Self(object);
    const RangeField f = FieldOfRange(o);
    // Fills the result before the first exit, so each error path below leaves it set.
    ResultText(o, result, nullptr);
    if (!f.isField || !f.formula) {
        return EndWith(o, kErrAutoBadTarget);
    }
    // The shape's own store: the session is aimed at it only by an edit.
    BlockRef* store = nullptr;
    if (OpenReferenceStore(o->Reference(), &store)) {
        return EndWith(o, kErrAutoBadTarget);
    }
    BYTE formula[kFieldFormulaBytes + 64] = {};
    char text[kFormulaTextRoom + 1] = "=";
    // From here the steps are chained through e, while the releases below run whatever happened:
    // the cursor first, then the store it was opened on.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    const WORD sheet = DenormalizeObjectIndex(o->Reference().kind, o->Reference().shapeId);
    WORD e = SeekSheet(&c, sheet);
    DWORD sources = 0;
    WORD rowType = 0;
    if (!e) e = GetCellFormulaInherited(&c, kSectionFields, f.code, 0, formula, sizeof formula, 0, &sources, &rowType);
    // Written after the "=" already in the buffer, so the client gets it as a formula.
    if (!e) e = FormulaToText(formula, text + 1, kFormulaTextRoom, 0, 0, 0, store, sheet);
    ReleaseSheetCursor(&c);
    ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
    if (e) {
        return EndWith(o, kErrAutoBadTarget);
    }
    // ResultText is about to store a second string, so the one set at the start is freed first.
    SysFreeString(result->bstrVal);
    ResultText(o, result, text);
    RunDeferredActions();
    return S_OK;
}

// The formula may be at most 256 bytes, and without one that part stays zero. Since this goes
// through EditRequest, an empty range at 3 covers [3, 8) once a field showing 5 characters is in.
WORD InsertField(CharsObject* o, WORD category, WORD code, WORD format, const BYTE* formula, size_t formulaSize) {
    BYTE record[kFieldRequestSize] = {};
    PutRecordWord(record + 2, kCellSet);
    PutRecordWord(record + 4, category);
    PutRecordWord(record + 6, code);
    PutRecordWord(record + 8, format);
    PutRecordWord(record + 10, DenormalizeObjectIndex(o->Reference().kind, o->Reference().shapeId));
    if (formula) std::memcpy(record + kFieldFormulaAt, formula, formulaSize);
    return o->EditRequest(kReqInsertField, record, sizeof record);
}

MEMBER(AddField) {
    (void)result;
    CharsObject* o = Self(object);
    o->EndMember(InsertField(o, static_cast<WORD>(args[0].iVal), static_cast<WORD>(args[1].iVal),
                             static_cast<WORD>(args[2].iVal), nullptr, 0));
    return S_OK;
}

// The formula is compiled for the shape's sheet and evaluated once: an
// error of either is raised and nothing is inserted.
MEMBER(AddCustomField) {
    (void)result;
    CharsObject* o = Self(object);
    char text[kFieldFormulaBytes + 1] = {};
    if (!AnsiFieldFits(args[0].bstrVal, text, sizeof text)) {
        return EndWith(o, kErrAutoNoMemory);
    }
    // Compiled on the shape's own store: the session is aimed at it only by
    // the insert's select.
    BlockRef* store = nullptr;
    if (OpenReferenceStore(o->Reference(), &store)) {
        return EndWith(o, kErrAutoException);
    }
    const WORD sheet = DenormalizeObjectIndex(o->Reference().kind, o->Reference().shapeId);
    BYTE formula[kFieldFormulaBytes] = {};
    WORD at = 0, at2 = 0;
    WORD e = CompileFormula(text, formula, sizeof formula, store, sheet, &at, &at2);
    BYTE tag = 0;
    // Only the status matters here; the value is dropped. This catches formulas that compile but
    // cannot be evaluated.
    if (!e) e = EvaluateFormulaStatus(formula, kEvaluateOnce, store, sheet, &tag);
    ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
    // The whole buffer is sent, its unused tail being zero. The store has already been released,
    // so the insert works through the session alone.
    if (!e) e = InsertField(o, 0, kCustomFieldCode, static_cast<WORD>(args[1].iVal), formula, sizeof formula);
    return EndWith(o, e);
}

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
// Same flags as kGet, so a method can be invoked either as a call or as a property read, which
// late-bound clients may not tell apart.
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;

const MemberParam kBias[] = {{"BiasLorR", VT_I2, PARAMFLAG_FIN}};
const MemberParam kRunType[] = {{"RunType", VT_I2, PARAMFLAG_FIN}};
const MemberParam kIndex[] = {{"IPIndex", VT_I4, PARAMFLAG_FIN}};
const MemberParam kTextValue[] = {{"StrCharsOrSheet", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kCellValue[] = {{"CellIndex", VT_I2, PARAMFLAG_FIN}, {"Value", VT_I2, PARAMFLAG_FIN}};
const MemberParam kField[] = {{"Category", VT_I2, PARAMFLAG_FIN}, {"Code", VT_I2, PARAMFLAG_FIN},
                              {"Format", VT_I2, PARAMFLAG_FIN}};
const MemberParam kCustomField[] = {{"Formula", VT_BSTR, PARAMFLAG_FIN}, {"Format", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 3, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Shape", 23, kGet, NONE, VT_DISPATCH, &GetShape},
    {"Stat", 24, kGet, NONE, VT_I2, &GetStat},
    {"ObjectType", 8, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeChars>},
    {"Text", 0, kGet, NONE, VT_BSTR, &GetText},
    {"Text", 0, kPut, PARAMS(kTextValue), VT_VOID, &PutText},
    {"Begin", 4, kGet, NONE, VT_I4, &GetBegin},
    {"Begin", 4, kPut, PARAMS(kIndex), VT_VOID, &PutBegin},
    {"End", 9, kGet, NONE, VT_I4, &GetEnd},
    {"End", 9, kPut, PARAMS(kIndex), VT_VOID, &PutEnd},
    {"CharCount", 5, kGet, NONE, VT_I4, &GetCharCount},
    {"CharPropsRow", 16, kGet, PARAMS(kBias), VT_I2, &GetFormatRow<kSectionChar>},
    {"ParaPropsRow", 17, kGet, PARAMS(kBias), VT_I2, &GetFormatRow<kSectionPara>},
    {"TabPropsRow", 18, kGet, PARAMS(kBias), VT_I2, &GetFormatRow<kSectionTabs>},
    {"CharProps", 21, kPut, PARAMS(kCellValue), VT_VOID, &PutCharProps},
    {"ParaProps", 22, kPut, PARAMS(kCellValue), VT_VOID, &PutParaProps},
    {"IsField", 14, kGet, NONE, VT_I2, &GetIsField},
    {"RunBegin", 19, kGet, PARAMS(kRunType), VT_I4, &GetRunEdge<false>},
    {"RunEnd", 20, kGet, PARAMS(kRunType), VT_I4, &GetRunEdge<true>},
    {"Copy", 6, kCall, NONE, VT_VOID, &ClipboardEdit<kReqCopy>},
    {"Cut", 7, kCall, NONE, VT_VOID, &ClipboardEdit<kReqCut>},
    {"Paste", 15, kCall, NONE, VT_VOID, &ClipboardEdit<kReqPaste>},
    {"AddField", 2, kCall, PARAMS(kField), VT_VOID, &AddField},
    {"AddCustomField", 1, kCall, PARAMS(kCustomField), VT_VOID, &AddCustomField},
    {"FieldCategory", 10, kGet, NONE, VT_I2, &GetFieldPart<0>},
    {"FieldCode", 11, kGet, NONE, VT_I2, &GetFieldPart<1>},
    {"FieldFormat", 12, kGet, NONE, VT_I2, &GetFieldPart<2>},
    {"FieldFormula", 13, kGet, NONE, VT_BSTR, &GetFieldFormula},
    {"Document", 25, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"EventList", 26, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 27, kGet, NONE, VT_BOOL, &GetPersistsEvents},
};
// 28 member ids make 31 entries, because Text, Begin and End each have a get and a put.
static_assert(std::size(kMembers) == 31);

#undef NONE
#undef PARAMS
#undef MEMBER

}  // namespace

const InterfaceTable kCharsTable = MemberTable(&IID_PlexaChars, "IPlexaChars", kMembers);
