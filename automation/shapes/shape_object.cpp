/*
 * Exposes one shape of a document, or the sheet of a page or master, as an Automation object. A
 * stored reference names the shape, and the object's own session keeps it selected, so a request
 * that carries no reference acts on that selection. The member table at the end binds names and
 * dispatch numbers to small handlers, which fill a request record, send it and turn the answer
 * into a VARIANT. Members that add content first aim the session at the shape and afterwards
 * select the shape again. When the document closes, the reference is cleared.
 */
#include "automation/shapes/shape_object.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "automation/base/automation_errors.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_sheet_members.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "dialogs/layers/layer_dialogs.h"
#include "model/commands/behavior_settings.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_info.h"
#include "model/structure/sheet_names.h"
#include "platform/kernel/codepage.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_queue.h"
#include "textedit/text_edit_commands.h"

using namespace shape_members;

namespace {

// The largest SHORT doubles as a request for the count, so LayerAt gives out no layer for it.
constexpr WORD kLayerCountIndex = 32767;
// Marks an absent index, shape id, master or parent in references and records.
constexpr WORD kNone = 0xFFFF;
// Name fields hold 32 bytes with the terminator, so a name has at most 31 bytes.
constexpr int kNameField = 32;
// A text must stay below this limit: 65534 bytes pass, 65535 are refused.
constexpr size_t kLongTextLimit = 65535;

// The select request: the reference itself is its record.
constexpr WORD kSelectRecordSize = 22;
// 738: the position at 6, the reference at 8.
constexpr WORD kPositionRecordSize = 30;
// 1031: the reference at 6, the output flags at 28, the shown length at 34.
constexpr WORD kTextCountSize = 46;
// Written at offset 28 of the 1031 record, directly behind the reference: 6 + 22 = 28.
constexpr WORD kTextCountShown = 2;
// 438: the selector at 2, the set marker at 7, the name at 8, clear at 40.
constexpr WORD kStyleRecordSize = 41;
// One bit for each style, so they combine: 0x1000000 + 0x2000000 + 0x4000000 gives the 0x7000000
// of kStyleAll.
constexpr DWORD kStyleLine = 0x1000000, kStyleFill = 0x2000000, kStyleText = 0x4000000, kStyleAll = 0x7000000;
// 356: the tolerance at 2, the flags at 10.
constexpr WORD kFitCurveSize = 12;

// The shape info record carries a copy of the sheet's header. These offsets are computed from
// SheetRecord, so they follow a change of its layout.
constexpr size_t kHeaderParent = kShapeInfoHeader + offsetof(SheetRecord, parent);
constexpr size_t kHeaderMaster = kShapeInfoHeader + offsetof(SheetRecord, masterId);

}  // namespace

// ---- Shared helpers of the members ----

namespace shape_members {

// The pointer handed to a member is that of the AutomationObject base, so the cast goes through
// that type first. A direct cast from void* would go wrong if the base did not lie at the start of
// ShapeObject.
ShapeObject* Self(void* object) { return static_cast<ShapeObject*>(static_cast<AutomationObject*>(object)); }

// Hands the pointer over without AddRef: the reference the caller holds passes to the VARIANT.
HRESULT ResultUnknown(VARIANT* r, IUnknown* u) {
    r->vt = VT_UNKNOWN;
    r->punkVal = u;
    return S_OK;
}

}  // namespace shape_members

// ---- The object ----

ShapeObject::ShapeObject(const ObjectReference& reference, IUnknown* outer)
    : DocumentContentObject(outer, &kShapeTable, &IID_PlexaShape, kObjectTypeShape) {
    // Without a session there is nothing to select in, and the reference keeps its initial value.
    if (GetSessionId() == kNoSession) return;
    // The stored copy identifies the shape and nothing else. Size, session and the two select
    // fields are zeroed here, and Reselect sets the select fields in a copy of its own.
    reference_ = reference;
    reference_.size = 0;
    reference_.session = 0;
    reference_.selectClear = reference_.selectAction = 0;
    // Members rely on the shape being selected, so an object whose first selection fails does not
    // keep its session.
    if (Reselect() != 0) CloseSession();
}

// Undoes the numbering used in references and gives the sheet's own id, where 0 stands for the
// sheet of the page or master itself.
WORD ShapeObject::SheetId() const { return DenormalizeObjectIndex(reference_.kind, reference_.shapeId); }

// Forgets the shape when its document goes away. The match is taken before the base class runs,
// and a document of 0 matches nothing, so an object that has been cleared once is not cleared
// again.
void ShapeObject::DocumentClosing(DWORD document) {
    const bool ours = document && document == reference_.document;
    DocumentContentObject::DocumentClosing(document);
    if (!ours) return;
    // With document 0 and kind 0, later members can tell that the shape is gone;
    // GetContainingObject, for one, then answers with an error.
    reference_ = ObjectReference{};
    reference_.kind = 0;
    reference_.index = kNone;
    reference_.shapeId = kNone;
}

// A code passes when a high bit and a low bit of the same pair of masks are both set. 0x2040
// passes by the third pair (0x2000 and 0x0040), while 0x4040 fails, because 0x4000 is not in
// 0xA000. 901 is 0x0385, has no bit in the high masks and so needs its own test.
bool ShapeObject::AcceptsEventCode(WORD code) {
    return ((code & 0xE000) && (code & 0x0600)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0880)) || code == 901;
}

// Copies the reference into the record from its document field on. The parameter at is where a
// whole reference would start; the bytes before the document field are left as the caller set
// them. The record must have room for it: with at 8 and a reference of 22 bytes it ends at 30, the
// size of the position record.
WORD ShapeObject::SendWithReference(WORD code, WORD kind, BYTE* record, WORD size, size_t at) {
    std::memcpy(record + at + kRefDocument, reinterpret_cast<const BYTE*>(&reference_) + kRefDocument,
                sizeof reference_ - kRefDocument);
    return SendRequest(code, kind, record, size);
}

// Puts the session's selection back on this shape. It must run after whatever moves the target,
// since requests such as behaviour, style or text name no shape and would otherwise work on
// something else.
WORD ShapeObject::Reselect() {
    ObjectReference select = reference_;
    // The page's or master's own sheet is selected as shape 0.
    if (SheetId() == 0 && reference_.kind != kContainerDocument) select.shapeId = 0;
    // Set in the copy, so that the reference handed on to other objects and requests keeps zeros
    // in these fields.
    select.selectClear = 1;
    select.selectAction = 2;
    return SendRequest(kReqSelectShape, kKindRun, &select, kSelectRecordSize);
}

// The buffer must hold kShapeInfoRecordSize bytes. It is cleared here, so callers may pass it
// uninitialized.
WORD ShapeObject::ReadShapeInfo(BYTE* record) {
    std::memset(record, 0, kShapeInfoRecordSize);
    return SendWithReference(kReqShapeInfo, kKindRun, record, kShapeInfoRecordSize, 6);
}

// Returns 0 with the error raised when the record cannot be read, so a caller that must tell
// failure from a type looks at GetPendingError.
WORD ShapeObject::GetType(bool foreign) {
    // The sheet of a page or master is known by its id and needs no request. Kind 0 is what
    // DocumentClosing leaves behind, so a cleared reference is not taken for such a sheet.
    if (SheetId() == 0 && reference_.kind != 0) return kShapeTypeSheet;
    BYTE record[kShapeInfoRecordSize];
    if (WORD e = ReadShapeInfo(record)) {
        RaiseError(e);
        return 0;
    }
    const WORD type = RecordWord(record + kShapeInfoType);
    // The foreign kind replaces the type for foreign shapes only; another shape gives its plain
    // type even when foreign is asked for.
    return foreign && type == kShapeTypeForeign ? RecordWord(record + kShapeInfoForeign) : type;
}

// Reads the behaviour of the selected shape, as the record carries no reference. A failed read
// gives false with the error raised.
bool ShapeObject::IsOneD() {
    BehaviorParams record{};
    if (WORD e = SendRequest(kReqBehavior, kKindRead, &record, sizeof record)) {
        RaiseError(e);
        return false;
    }
    // Any value but 0 counts as one-dimensional, which covers the 0xFFFFFFFF that PutOneD stores
    // for -1.
    return record.interaction != 0;
}

// Makes this shape the place where new content goes. With check set, only a page or master sheet
// or a group is accepted, and other types give 1204. Callers that succeed here have to finish with
// AfterAimed, which brings the selection back.
WORD ShapeObject::TargetThisShape(bool check) {
    if (check) {
        const WORD type = GetType(false);
        // A failed GetType returns 0, which would look like a wrong type, so its own error is
        // reported first.
        if (GetPendingError()) return GetPendingError();
        if (type != kShapeTypeSheet && type != kShapeTypeGroup) return kErrAutoBadTarget;
    }
    TargetRecord target;
    target.target = reference_;
    target.target.size = 0;
    target.target.session = 0;
    return SetTarget(target);
}

// Ends a member that was aimed at the shape. It takes over the reference to the made object and
// either returns it or releases it, so the caller must not use the pointer it passed in
// afterwards.
IDispatch* ShapeObject::AfterAimed(IDispatch* made) {
    // Read before the shape is selected again, so that it tells how the operation itself ended.
    const WORD pending = GetPendingError();
    const WORD reselected = Reselect();
    if (!pending && !reselected) return made;
    if (made) made->Release();
    // An error of the operation stands as it is; the general error is raised only when the
    // operation went well and the new selection failed.
    if (!pending) RaiseError(kErrAutoRoad);
    return nullptr;
}

namespace {
// A member aimed at this shape: refused (1204) or failed aiming ends it.
template <typename Operation>
IDispatch* Aimed(ShapeObject* o, Operation operation) {
    // When aiming fails the operation is not run, and AfterAimed is not needed for it.
    if (WORD e = o->TargetThisShape(true)) {
        o->EndMember(e);
        return nullptr;
    }
    // The operation is an argument, so it has finished before AfterAimed starts and finds the
    // error it left.
    return o->AfterAimed(operation());
}
}  // namespace

// This and the following overrides run the base class's operation between aiming and reselecting.
// The base name must be spelled out: a plain ImportFile inside the lambda would call this override
// again without end. Capturing by reference is enough, as Aimed runs the lambda before it returns.
IDispatch* ShapeObject::ImportFile(const OLECHAR* fileName) {
    return Aimed(this, [&] { return DocumentContentObject::ImportFile(fileName); });
}
IDispatch* ShapeObject::DropObject(IUnknown* object, double x, double y) {
    return Aimed(this, [&] { return DocumentContentObject::DropObject(object, x, y); });
}
IDispatch* ShapeObject::DrawLine(double xLeft, double yTop, double xRight, double yBottom) {
    return Aimed(this, [&] { return DocumentContentObject::DrawLine(xLeft, yTop, xRight, yBottom); });
}
IDispatch* ShapeObject::DrawRectangle(double xLeft, double yTop, double xRight, double yBottom) {
    return Aimed(this, [&] { return DocumentContentObject::DrawRectangle(xLeft, yTop, xRight, yBottom); });
}
IDispatch* ShapeObject::DrawOval(double xLeft, double yTop, double xRight, double yBottom) {
    return Aimed(this, [&] { return DocumentContentObject::DrawOval(xLeft, yTop, xRight, yBottom); });
}
IDispatch* ShapeObject::DrawSpline(SAFEARRAY* xyArray, double tolerance, SHORT flags) {
    return Aimed(this, [&] { return DocumentContentObject::DrawSpline(xyArray, tolerance, flags); });
}
IDispatch* ShapeObject::DrawBezier(SAFEARRAY* xyArray, SHORT degree, SHORT flags) {
    return Aimed(this, [&] { return DocumentContentObject::DrawBezier(xyArray, degree, flags); });
}
IDispatch* ShapeObject::DrawPolyline(SAFEARRAY* xyArray, SHORT flags) {
    return Aimed(this, [&] { return DocumentContentObject::DrawPolyline(xyArray, flags); });
}
IDispatch* ShapeObject::InsertContent(const OLECHAR* classId, const OLECHAR* fileName, SHORT flags) {
    return Aimed(this, [&] { return DocumentContentObject::InsertContent(classId, fileName, flags); });
}
IDispatch* ShapeObject::OpenDrawWindow() {
    return Aimed(this, [&] { return DocumentContentObject::OpenDrawWindow(); });
}

namespace {

// The comparison for ReuseLiveObject. The key is the reference passed by CreateShapeObject, and
// the cast to ShapeObject holds because the search is made for kObjectTypeShape.
bool SameShape(AutomationObject* object, const void* key) {
    return static_cast<ShapeObject*>(object)->IsSameReference(*static_cast<const ObjectReference*>(key));
}

}  // namespace

WORD CreateShapeObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // A live object for the same shape is handed out again instead of a second one with its own
    // session. When one is found, e carries the outcome of handing it out.
    if (ReuseLiveObject(kObjectTypeShape, outer, &SameShape, &reference, iid, out, &e)) return e;
    // The nothrow form gives a null pointer when memory runs out instead of throwing, and
    // PublishNewObject gets that null to report.
    return PublishNewObject(new (std::nothrow) ShapeObject(reference, outer), iid, out);
}

// ShapeOf and other code make shapes through this slot, so it has to be filled before the first
// shape is asked for.
void InstallShapeObjectFactories() { ModelFactories().MakeShape = &CreateShapeObject; }

// ---- The members ----

namespace {

// The common signature of the handlers in the member table. They read args by position and fixed
// type without looking at vt, so a handler and its parameter list must be changed together.
// Handlers such as PutText return S_OK even on failure and report the error through the object.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)
#define UNUSED_ARGS (void)args, (void)result

// A made object, or Nothing with its error: the member's end.
HRESULT Made(ShapeObject* o, VARIANT* result, WORD e, IDispatch* made) {
    // A made object must not be passed together with an error: the result is then Nothing and the
    // object is not released here.
    o->EndMember(e);
    return ResultDispatch(result, e ? nullptr : made);
}

MEMBER(GetObjectType) {
    (void)args;
    return ResultI2(result, kObjectTypeShape);
}

// ---- The special-properties fields: name, Data1 to Data3, Help ----

constexpr SHORT kFieldName = -1;
// Negative selectors keep the name and the help text apart from the numbers 1 to 3 of the Data
// fields.
constexpr SHORT kFieldHelp = -2;

// The record's text entry of a selector; -1 for the name or a bad selector.
int TextEntryOf(SHORT selector) {
    // The Data fields count from 1 and the entries from 0, so Data3 is entry 2 and Help follows as
    // entry 3.
    switch (selector) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case kFieldHelp: return 3;
    default: return -1;
    }
}

// The record's texts are strings of the program's pool, made for this reader.
HRESULT GetSpecialField(ShapeObject* o, SHORT selector, VARIANT* result) {
    // The result is a valid empty string from the start, so the error exits below need not set it.
    ResultText(o, result, "");
    const int entry = TextEntryOf(selector);
    if (entry < 0) {
        o->EndMember(kErrAutoRoad);
        return S_OK;
    }
    ShapeInfo info;
    InitShapeInfo(&info);
    // The record names no shape; the texts are those of the shape selected in the session.
    WORD e = o->SendRequest(kReqSpecialProperties, kKindRead, &info, sizeof info);
    if (!e) {
        BlockRef* block = nullptr;
        const WORD id = info.texts[entry].id;
        // A field without a string has no id to open and reads as an empty text.
        const char* text = id != kNoInfoString ? OpenStringBlock(&block, AppStoreOwner(), id) : nullptr;
        // The empty string set at the start is freed before the pointer is overwritten, else it
        // would leak.
        SysFreeString(result->bstrVal);
        result->bstrVal = AnsiToBstr(text ? text : "");
        // The block is let go only after AnsiToBstr has read its text.
        if (block) ReleaseStringBlock(&block, false);
        if (!result->bstrVal) e = kErrAutoNoMemory;
    }
    // Runs after a failed request too. InitShapeInfo has put the record in a state that can be
    // freed.
    FreeShapeInfo(AppStoreOwner(), &info);
    o->EndMember(e);
    return S_OK;
}

// Puts the new text into a record that was just read. The selector must be the name or one of the
// known fields, and the length must be checked before; SetSpecialField does both. A selector that
// TextEntryOf maps to -1 would index in front of the array.
WORD ReplaceSpecialField(ShapeInfo* info, SHORT selector, const std::string& text) {
    // The marks that came with the read are removed from the name and from the four texts, so that
    // one mark remains at the end.
    info->nameFlags &= static_cast<WORD>(~kShapeInfoChanged);
    for (ShapeInfoText& t : info->texts) t.flags &= static_cast<WORD>(~kShapeInfoChanged);
    if (selector == kFieldName) {
        // Clearing the field first leaves no rest of a longer old name, and with at most 31 bytes
        // copied the terminator stays in place.
        std::memset(info->name, 0, sizeof info->name);
        std::memcpy(info->name, text.data(), text.size());
        info->nameFlags |= kShapeInfoChanged;
        return 0;
    }
    ShapeInfoText& t = info->texts[TextEntryOf(selector)];
    if (t.id != kNoInfoString) DeleteStringById(AppStoreOwner(), t.id);
    // The id is reset at once. If the new string cannot be made, FreeShapeInfo then does not meet
    // the id of a string that is already deleted.
    t.id = kNoInfoString;
    BlockRef* block = nullptr;
    if (!NewStringBlock(&block, AppStoreOwner(), text.c_str(), static_cast<DWORD>(text.size())))
        return kErrAutoNoMemory;
    // The record refers to the text by id, so the block itself can be released while the string
    // stays in the store for the command.
    t.id = GetBlockId(block);
    ReleaseStringBlock(&block, false);
    t.flags |= kShapeInfoChanged;
    return 0;
}

// The whole record is read and sent back with only the one field marked
// changed, so the command writes that field alone.
HRESULT SetSpecialField(ShapeObject* o, SHORT selector, BSTR value) {
    // The name has no text entry and gives -1 as well, so it is let through by its own test.
    if (selector != kFieldName && TextEntryOf(selector) < 0) {
        o->EndMember(kErrAutoRoad);
        return S_OK;
    }
    std::string text;
    if (!AnsiOf(value, &text)) {
        o->EndMember(kErrAutoBadParameter);
        return S_OK;
    }
    // A name of 31 bytes passes and one of 32 is refused. The length is that of the converted
    // text, not the count of characters in the BSTR.
    if (text.size() >= kLongTextLimit || (selector == kFieldName && text.size() >= size_t{kNameField})) {
        o->EndMember(kErrAutoTextTooLong);
        return S_OK;
    }
    ShapeInfo info;
    InitShapeInfo(&info);
    // The steps run in a chain: the command is sent only when both the read and the replacement
    // went well, and the record is freed in each case.
    WORD e = o->SendRequest(kReqSpecialProperties, kKindRead, &info, sizeof info);
    if (!e) e = ReplaceSpecialField(&info, selector, text);
    if (!e) e = o->SendRequest(kReqSpecialProperties, kKindRun, &info, sizeof info);
    FreeShapeInfo(AppStoreOwner(), &info);
    o->EndMember(e);
    return S_OK;
}

MEMBER(GetData1) { (void)args; return GetSpecialField(Self(object), 1, result); }
MEMBER(PutData1) { (void)result; return SetSpecialField(Self(object), 1, args[0].bstrVal); }
MEMBER(GetData2) { (void)args; return GetSpecialField(Self(object), 2, result); }
MEMBER(PutData2) { (void)result; return SetSpecialField(Self(object), 2, args[0].bstrVal); }
MEMBER(GetData3) { (void)args; return GetSpecialField(Self(object), 3, result); }
MEMBER(PutData3) { (void)result; return SetSpecialField(Self(object), 3, args[0].bstrVal); }
MEMBER(GetHelp) { (void)args; return GetSpecialField(Self(object), kFieldHelp, result); }
MEMBER(PutHelp) { (void)result; return SetSpecialField(Self(object), kFieldHelp, args[0].bstrVal); }
// The name is written through the special-properties record, though GetName reads it from the
// shape info record.
MEMBER(PutName) { (void)result; return SetSpecialField(Self(object), kFieldName, args[0].bstrVal); }

// ---- Commands on this shape ----

template <WORD kRequest>
MEMBER(Command) {
    UNUSED_ARGS;
    // The request number is fixed by the member table, as in Command<73> for Duplicate. No
    // reference goes along, so the command works on the session's selection, which is this shape.
    Self(object)->DoRequest(kRequest);
    return S_OK;
}

// ---- Names, text ----

MEMBER(GetNameID) {
    (void)args;
    ShapeObject* o = Self(object);
    char name[kNameField] = {};
    // The name is looked up directly in the store and not by a request; without a store the member
    // fails.
    BlockRef* store = o->GetTargetStore(0);
    WORD e = store ? WORD{0} : kErrAutoException;
    if (store && GetSheetName(store, o->SheetId(), o->SheetId(), name, sizeof name, false, kNameStyleByStore) != 0) {
        // The failed lookup leaves its own trace. It is cleared, and the caller gets the general
        // exception error instead.
        ClearErrorTrace();
        e = kErrAutoException;
    }
    ResultText(o, result, e ? nullptr : name);
    o->EndMember(e);
    return S_OK;
}

MEMBER(GetName) {
    (void)args;
    ShapeObject* o = Self(object);
    BYTE record[kShapeInfoRecordSize];
    const WORD e = o->ReadShapeInfo(record);
    char name[kNameField] = {};
    // 31 bytes go into a zeroed field of 32, so the name is terminated whatever the record holds.
    // After an error the name stays empty.
    if (!e) std::memcpy(name, record + kShapeInfoName, kNameField - 1);
    ResultText(o, result, name);
    o->EndMember(e);
    return S_OK;
}

MEMBER(GetShapes) {
    (void)args;
    ShapeObject* o = Self(object);
    // Actions still waiting in the queue are carried out first, so the collection is made on the
    // finished state of the document.
    RunDeferredActions();
    ObjectReference group = o->Reference();
    // The shape itself becomes the group to look into, and no single shape is named. For shape 5
    // the reference has subIndex 5 and shapeId 0xFFFF.
    group.subIndex = o->Reference().shapeId;
    group.shapeId = kNone;
    IDispatch* made = nullptr;
    const WORD e = MakeModelDispatch(ModelFactories().MakeShapes, group, &made);
    o->RaiseError(e);
    return ResultDispatch(result, made);
}

MEMBER(GetText) {
    (void)args;
    ShapeObject* o = Self(object);
    TextWalkRecord record{};
    record.wholeText = 1;
    const WORD e = o->SendRequest(kReqSetText, kKindRead, &record, sizeof record);
    char text[kWalkTextBytes] = {};
    // The last byte of the buffer is left at 0, so the text ends there even when the record's
    // field is full.
    if (!e) std::memcpy(text, record.text, kWalkTextBytes - 1);
    ResultText(o, result, text);
    o->EndMember(e);
    return S_OK;
}

// A text that does not fit the request's field is refused, never cut.
MEMBER(PutText) {
    (void)result;
    ShapeObject* o = Self(object);
    RunDeferredActions();
    TextWalkRecord record{};
    // The check also converts: when it succeeds, the ANSI text is already in the record, and the
    // length below is taken from there.
    if (!AnsiFieldFits(args[0].bstrVal, reinterpret_cast<char*>(record.text), kWalkTextBytes)) {
        o->RaiseError(kErrAutoTextTooLong);
        return S_OK;
    }
    PutRecordWord(reinterpret_cast<BYTE*>(&record) + offsetof(TextWalkRecord, state), 0x0200);
    record.wholeText = 1;
    // Counted in bytes without the terminator.
    record.length = static_cast<WORD>(std::strlen(reinterpret_cast<const char*>(record.text)));
    o->RaiseError(o->SendRequest(kReqSetText, kKindRun, &record, sizeof record));
    return S_OK;
}

MEMBER(GetCharCount) {
    (void)args;
    ShapeObject* o = Self(object);
    BYTE record[kTextCountSize] = {};
    // Tells the request which count to put into the record; the answer is read at offset 34.
    PutRecordWord(record + 28, kTextCountShown);
    const WORD e = o->SendWithReference(kReqShapeTextCount, kKindRun, record, sizeof record, 6);
    o->EndMember(e);
    return ResultI4(result, e ? 0 : static_cast<LONG>(RecordDword(record + 34)));
}

// The text range (Characters) and the glue (Connects) of this shape are
// objects of their own types, made through their slots of the factories.
template <ReferenceFactory ModelObjectFactories::*kSlot>
MEMBER(MadeOfThisShape) {
    (void)args;
    // The slot is given as a pointer to a member and read from the factories at call time, so it
    // may be filled after this code is set up.
    ShapeObject* o = Self(object);
    RunDeferredActions();
    IDispatch* made = nullptr;
    const WORD e = MakeModelDispatch(ModelFactories().*kSlot, o->Reference(), &made);
    o->RaiseError(e);
    return ResultDispatch(result, made);
}

// ---- Content aimed at this shape ----

MEMBER(Drop) {
    // The arguments come in the order of kDrop: the object, then x, then y.
    ShapeObject* o = Self(object);
    return ResultDispatch(result, o->DropObject(args[0].pdispVal, args[1].dblVal, args[2].dblVal));
}
MEMBER(DrawLine) {
    return ResultDispatch(result, Self(object)->DrawLine(args[0].dblVal, args[1].dblVal, args[2].dblVal, args[3].dblVal));
}
MEMBER(DrawRectangle) {
    return ResultDispatch(result,
                       Self(object)->DrawRectangle(args[0].dblVal, args[1].dblVal, args[2].dblVal, args[3].dblVal));
}
MEMBER(DrawOval) {
    return ResultDispatch(result, Self(object)->DrawOval(args[0].dblVal, args[1].dblVal, args[2].dblVal, args[3].dblVal));
}
// The arrays are declared by reference, so the VARIANT holds a pointer to the array pointer. A
// missing one is passed on as null and not followed.
SAFEARRAY* ArrayOf(const VARIANT& v) { return v.pparray ? *v.pparray : nullptr; }
MEMBER(DrawSpline) {
    return ResultDispatch(result, Self(object)->DrawSpline(ArrayOf(args[0]), args[1].dblVal, args[2].iVal));
}
MEMBER(DrawBezier) {
    return ResultDispatch(result, Self(object)->DrawBezier(ArrayOf(args[0]), args[1].iVal, args[2].iVal));
}
MEMBER(DrawPolyline) { return ResultDispatch(result, Self(object)->DrawPolyline(ArrayOf(args[0]), args[1].iVal)); }
MEMBER(Import) { return ResultDispatch(result, Self(object)->ImportFile(args[0].bstrVal)); }
MEMBER(InsertFromFile) {
    // InsertContent takes a class or a file. The one that is not used is null: here the class, in
    // InsertObject the file name.
    return ResultDispatch(result, Self(object)->InsertContent(nullptr, args[0].bstrVal, args[1].iVal));
}
MEMBER(InsertObject) {
    return ResultDispatch(result, Self(object)->InsertContent(args[0].bstrVal, nullptr, args[1].iVal));
}
MEMBER(OpenDrawWindow) {
    (void)args;
    return ResultDispatch(result, Self(object)->OpenDrawWindow());
}
MEMBER(OpenSheetWindow) {
    (void)args;
    // Works by a request and not through TargetThisShape, so a shape that is no group is not
    // refused with 1204 here.
    return ResultDispatch(result, Self(object)->OpenWindowByRequest(kReqShowFormgrid));
}
MEMBER(Export) {
    (void)result;
    Self(object)->ExportFile(args[0].bstrVal);
    return S_OK;
}

MEMBER(CenterDrawing) {
    UNUSED_ARGS;
    ShapeObject* o = Self(object);
    // The same steps as in Aimed, written out because there is no object to return.
    if (WORD e = o->TargetThisShape(true)) {
        o->EndMember(e);
        return S_OK;
    }
    o->DoEnabledRequest(kReqCenterDrawing);
    // Called to select the shape again and to raise an error if that fails; with a null object
    // there is nothing to release.
    o->AfterAimed(nullptr);
    RunDeferredActions();
    return S_OK;
}

// ---- Type, master, behaviour ----

MEMBER(GetType) {
    (void)args;
    ShapeObject* o = Self(object);
    // The type is read before the waiting actions run, so it describes the shape as it was at the
    // call.
    const WORD type = o->GetType(false);
    RunDeferredActions();
    return ResultI2(result, type);
}
MEMBER(GetForeignType) {
    (void)args;
    ShapeObject* o = Self(object);
    const WORD type = o->GetType(true);
    RunDeferredActions();
    // Foreign kinds can have bit 15 set and then come out negative: 0x8000 is returned as -32768.
    return ResultI2(result, static_cast<SHORT>(type));
}

MEMBER(GetMaster) {
    (void)args;
    ShapeObject* o = Self(object);
    BYTE record[kShapeInfoRecordSize];
    // The page's or master's own sheet has no master, so the record is not read for it and stays
    // uninitialized. The next line must therefore test the same condition before it touches the
    // record.
    WORD e = o->SheetId() == 0 ? WORD{0} : o->ReadShapeInfo(record);
    IDispatch* made = nullptr;
    const WORD master = o->SheetId() == 0 || e ? kNone : RecordWord(record + kHeaderMaster);
    // A shape made from no master has 0xFFFF here and gives Nothing without an error.
    if (!e && master != kNone)
        e = MakeModelDispatch(ModelFactories().MakeMaster,
                              PartReference(o->Reference().document, kContainerMaster, master), &made);
    return Made(o, result, e, made);
}

MEMBER(GetOneD) {
    (void)args;
    ShapeObject* o = Self(object);
    const bool oneD = o->IsOneD();
    RunDeferredActions();
    // True is -1, as usual for Automation booleans passed as VT_I2.
    return ResultI2(result, oneD ? -1 : 0);
}
MEMBER(PutOneD) {
    (void)result;
    ShapeObject* o = Self(object);
    RunDeferredActions();
    BehaviorParams record{};
    // Marks the one field that is to be written; the rest of the record is zero.
    record.interactionState = kBehaviorChanged;
    // The value is widened with its sign, so -1 becomes 0xFFFFFFFF and 0 stays 0.
    record.interaction = static_cast<DWORD>(static_cast<LONG>(args[0].iVal));
    o->RaiseError(o->SendRequest(kReqBehavior, kKindRun, &record, sizeof record));
    return S_OK;
}

MEMBER(GetIndex) {
    (void)args;
    ShapeObject* o = Self(object);
    BYTE record[kPositionRecordSize] = {};
    // The word at 6 receives the position, so the reference starts at 8 here and not at 6 as in
    // the other requests.
    const WORD e = o->SendWithReference(kReqShapePosition, kKindRead, record, sizeof record, 8);
    o->EndMember(e);
    // Positions count from 0 and Index from 1: the shape at position 0 has Index 1. After an error
    // the result is 0, which is no valid index.
    return ResultI2(result, e ? 0 : RecordWord(record + 6) + 1);
}

// ---- Styles ----

HRESULT GetStyle(ShapeObject* o, DWORD which, VARIANT* result) {
    // The set marker at 7 stays 0 for a read; SetStyle writes 2 there.
    BYTE record[kStyleRecordSize] = {};
    PutRecordDword(record + 2, which);
    const WORD e = o->SendRequest(kReqSetStyle, kKindRead, record, sizeof record);
    char name[kNameField] = {};
    if (!e) std::memcpy(name, record + 8, kNameField - 1);
    ResultText(o, result, name);
    o->EndMember(e);
    return S_OK;
}

HRESULT SetStyle(ShapeObject* o, BSTR name, bool clearFormatting, DWORD which) {
    BYTE record[kStyleRecordSize] = {};
    // The name is converted straight into the record. Its field runs from 8 to 39 (8 + 32 = 40),
    // so a name that passes the check cannot reach the clear byte at 40.
    WORD e = !name ? kErrAutoBadParameter
             : !AnsiFieldFits(name, reinterpret_cast<char*>(record + 8), kNameField) ? kErrAutoTextTooLong
                                                                                      : WORD{0};
    if (!e) {
        PutRecordDword(record + 2, which);
        record[7] = 2;
        // This byte is the difference between Style and StyleKeepFmt: 1 drops the shape's own
        // formatting, 0 keeps it.
        record[40] = clearFormatting ? 1 : 0;
        e = o->SendRequest(kReqSetStyle, kKindRun, record, sizeof record);
    }
    o->EndMember(e);
    return S_OK;
}

template <DWORD kWhich>
MEMBER(GetStyleOf) {
    (void)args;
    return GetStyle(Self(object), kWhich, result);
}
template <DWORD kWhich, bool kClear>
MEMBER(PutStyleOf) {
    (void)result;
    return SetStyle(Self(object), args[0].bstrVal, kClear, kWhich);
}

MEMBER(GetDocument) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetDocument(0));
}

// ---- Where the shape lies ----

// The sheet the shape is a member of: its group, 0 for the page or master
// sheet (0xFFFF for that sheet itself).
WORD ParentSheet(ShapeObject* o, WORD* parent) {
    *parent = kNone;
    // The sheet itself is a member of nothing, and 0xFFFF tells this apart from the 0 of a shape
    // lying directly on it.
    if (o->SheetId() == 0) return 0;
    BYTE record[kShapeInfoRecordSize];
    if (WORD e = o->ReadShapeInfo(record)) return e;
    // A stored 0xFFFF means that the shape is in no group; it is turned into 0, the id of the page
    // or master sheet.
    const WORD p = RecordWord(record + kHeaderParent);
    *parent = p == kNone ? WORD{0} : p;
    return 0;
}

// Makes another shape of the same page or master. The sub-index is reset because it belongs to
// this object's reference; the new shape is named by its id alone, and 0 stands for the sheet.
IDispatch* ShapeOf(ShapeObject* o, WORD shapeId, WORD* e) {
    ObjectReference shape = o->Reference();
    shape.subIndex = kNone;
    shape.shapeId = shapeId;
    IDispatch* made = nullptr;
    *e = MakeModelDispatch(ModelFactories().MakeShape, shape, &made);
    return made;
}

MEMBER(GetParent) {
    (void)args;
    ShapeObject* o = Self(object);
    const ObjectReference& r = o->Reference();
    WORD parent = kNone;
    WORD e = ParentSheet(o, &parent);
    IDispatch* made = nullptr;
    // A shape in a group has that group as its parent; otherwise the parent is the object that
    // holds the sheet. Shape 7 in group 3 gives shape 3, while shape 7 directly on a page gives
    // the Page.
    if (!e && parent != kNone && parent != 0) {
        made = ShapeOf(o, parent, &e);
    } else if (!e) {
        switch (r.kind) {
        case kContainerDocument:
            e = MakeModelDispatch(ModelFactories().MakeDocument, DocumentReference(r.document), &made);
            break;
        case kContainerMaster:
            e = MakeModelDispatch(ModelFactories().MakeMaster, PartReference(r.document, r.kind, r.index), &made);
            break;
        case kContainerPage:
            e = MakeModelDispatch(ModelFactories().MakePage, PartReference(r.document, r.kind, r.index), &made);
            break;
        // Kinds other than these three occur, for one, after the document was closed, which sets
        // the kind to 0.
        default: e = kErrAutoRoad;
        }
    }
    return Made(o, result, e, made);
}

// The page or master that holds the shape, Nothing when it lies in the other kind.
template <WORD kKind>
MEMBER(GetContainingObject) {
    (void)args;
    ShapeObject* o = Self(object);
    const ObjectReference& r = o->Reference();
    IDispatch* made = nullptr;
    WORD e = 0;
    // A closed document leaves kind and document cleared and is reported as an error. This differs
    // from a shape that merely lies in the other kind of container, which gives Nothing without
    // one.
    if (r.kind < kContainerDocument || r.kind > kContainerPage || !r.document)
        e = kErrAutoRoad;
    else if (r.kind == kKind)
        e = MakeModelDispatch(kKind == kContainerPage ? ModelFactories().MakePage : ModelFactories().MakeMaster,
                              PartReference(r.document, r.kind, r.index), &made);
    return Made(o, result, e, made);
}

MEMBER(GetContainingShape) {
    (void)args;
    ShapeObject* o = Self(object);
    const WORD id = o->Reference().shapeId;
    IDispatch* made = nullptr;
    WORD e = 0;
    // The sheet itself and a cleared reference have no containing shape and give Nothing.
    if (id != kNone && id != 0) {
        WORD parent = kNone;
        e = ParentSheet(o, &parent);
        // For a shape outside a group the parent is 0, so the result is the sheet of the page or
        // master as a Shape, where GetParent gives the Page or Master object.
        if (!e) made = ShapeOf(o, parent, &e);
    }
    return Made(o, result, e, made);
}

// ---- Layers ----

// The shape's index-th layer (1-based); with 32767 only the count. 1211 for
// an index below 1 or past the last layer.
WORD LayerAt(ShapeObject* o, SHORT index, WORD* count, IDispatch** made) {
    *count = 0;
    *made = nullptr;
    // Refused before the request, so no list of names is made that would have to be deleted.
    if (index < 1) return kErrAutoBadParameter;
    LayerAssignParams record{};
    if (WORD e = o->SendRequest(kReqLayer, kKindRead, &record, sizeof record)) return e;
    bool found = false;
    WORD e = 0;
    char name[kNameField] = {};
    // 0xFFFF means that the shape is on no layer: the count stays 0, and an index is then past the
    // end.
    if (record.names != kNone) {
        BlockRef* block = nullptr;
        const char* text = OpenStringBlock(&block, AppStoreOwner(), record.names);
        if (!text) e = kErrAutoException;
        for (const char* at = text; at && !found;) {
            // Cleared on each turn, so an empty entry of the list is recognized by its first byte
            // and is not counted.
            char item[kNameField] = {};
            at = NextListItem(at, item);
            if (!item[0]) continue;
            // Counting comes before the comparison, which makes the index 1-based. With three
            // layers and index 2 the loop ends at the second name with a count of 2, so the count
            // is complete only when 32767 was asked for. The extra test keeps a 32767th layer from
            // being taken as a match.
            if (++*count == static_cast<WORD>(index) && index != kLayerCountIndex) {
                found = true;
                // Kept in a buffer outside the loop, as item ends with the turn and the list is
                // deleted before the layer is made.
                std::memcpy(name, item, sizeof name);
            }
        }
        if (block) ReleaseStringBlock(&block, false);
        // The list was made for this call and is deleted here, also when it could not be opened.
        // The open block has to be released first.
        DeleteStringById(AppStoreOwner(), record.names);
    }
    // The layer of that name on the shape's page or master.
    if (!e && found) {
        const ModelObjectFactories& f = ModelFactories();
        const ObjectReference& shape = o->Reference();
        // The layer is looked up by name on the container, because the list gives names and no
        // numbers. Without an installed factory the member reports that the object cannot be
        // created.
        e = f.MakeLayer ? f.MakeLayer(PartReference(shape.document, shape.kind, shape.index), name, IID_IDispatch,
                                      nullptr, reinterpret_cast<void**>(made))
                        : kErrAutoCannotCreate;
    }
    // The loop has run out without reaching the index. For a pure count that is the normal end and
    // no error.
    if (!e && !found && index != kLayerCountIndex) e = kErrAutoBadParameter;
    return e;
}

MEMBER(GetLayerCount) {
    (void)args;
    ShapeObject* o = Self(object);
    WORD count = 0;
    IDispatch* made = nullptr;
    // With this index no layer object is made, so there is nothing to release.
    const WORD e = LayerAt(o, kLayerCountIndex, &count, &made);
    o->EndMember(e);
    return ResultI2(result, e ? 0 : count);
}
MEMBER(GetLayer) {
    ShapeObject* o = Self(object);
    WORD count = 0;
    IDispatch* made = nullptr;
    const WORD e = LayerAt(o, args[0].iVal, &count, &made);
    return Made(o, result, e, made);
}

// ---- Events, curves, OLE ----


MEMBER(FitCurve) {
    (void)result;
    ShapeObject* o = Self(object);
    BYTE record[kFitCurveSize] = {};
    // Copied bytewise, since offset 2 is not aligned for a double. The tolerance fills bytes 2 to
    // 9 and the flags 10 and 11, which makes the 12 bytes of the record.
    std::memcpy(record + 2, &args[0].dblVal, sizeof(double));
    PutRecordWord(record + 10, static_cast<WORD>(args[1].iVal));
    o->EndMember(o->SendRequest(kReqFitCurve, kKindRun, record, sizeof record));
    return S_OK;
}

// The shape's OLE object: only a foreign object holding one (bit 15 of its
// foreign kind) has a client site, and the sites belong to the container,
// which keeps none for this model: both members fail with 1201.
WORD CheckOleShape(ShapeObject* o) {
    // Called for the error it raises when the shape cannot be read; the kind itself is not used.
    // The result of this function is therefore an error in either case.
    o->GetType(true);
    if (WORD e = o->GetPendingError()) return e;
    return kErrAutoException;
}
MEMBER(GetClassID) {
    (void)args;
    ShapeObject* o = Self(object);
    // The result is set before the error ends the member, so the caller gets a defined VARIANT.
    ResultText(o, result, nullptr);
    o->EndMember(CheckOleShape(o));
    return S_OK;
}
MEMBER(GetObject) {
    (void)args;
    ShapeObject* o = Self(object);
    o->EndMember(CheckOleShape(o));
    return ResultDispatch(result, nullptr);
}

#undef MEMBER

// Reads and method calls accept both kinds of invocation, because some Automation clients call a
// property read as a method or a method as a property read. Writing is kept apart by kPut.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;

// The lists below fix the position and type of the arguments: entry n describes args[n] of the
// handler. The names are part of the interface, since clients can pass arguments by name.
const MemberParam kCellName[] = {{"CellName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kSRC[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"Row", VT_I2, PARAMFLAG_FIN},
                            {"Column", VT_I2, PARAMFLAG_FIN}};
const MemberParam kString[] = {{"String", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kSheetName[] = {{"SheetName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kDrop[] = {{"ObjectToDrop", VT_DISPATCH, PARAMFLAG_FIN}, {"xPos", VT_R8, PARAMFLAG_FIN},
                             {"yPos", VT_R8, PARAMFLAG_FIN}};
const MemberParam kTrueOrFalse[] = {{"TrueOrFalse", VT_I2, PARAMFLAG_FIN}};
const MemberParam kSection[] = {{"Section", VT_I2, PARAMFLAG_FIN}};
const MemberParam kSectionRowTag[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"Row", VT_I2, PARAMFLAG_FIN},
                                      {"RowTag", VT_I2, PARAMFLAG_FIN}};
const MemberParam kSectionRow[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"Row", VT_I2, PARAMFLAG_FIN}};
const MemberParam kPoint[] = {{"xPos", VT_R8, PARAMFLAG_FIN}, {"yPos", VT_R8, PARAMFLAG_FIN}};
const MemberParam kStyleName[] = {{"StyleName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kGeomEx[] = {{"fFill", VT_I2, PARAMFLAG_FIN}, {"LineRes", VT_R8, PARAMFLAG_FIN}};
const MemberParam kUniqueFlag[] = {{"fUniqueID", VT_I2, PARAMFLAG_FIN}};
const MemberParam kSectionExists[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"fLocalExists", VT_I2, PARAMFLAG_FIN}};
const MemberParam kRowExists[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"Row", VT_I2, PARAMFLAG_FIN},
                                  {"fLocalExists", VT_I2, PARAMFLAG_FIN}};
const MemberParam kCellExists[] = {{"CellName", VT_BSTR, PARAMFLAG_FIN}, {"fLocalExists", VT_I2, PARAMFLAG_FIN}};
const MemberParam kSRCExists[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"Row", VT_I2, PARAMFLAG_FIN},
                                  {"Column", VT_I2, PARAMFLAG_FIN}, {"fLocalExists", VT_I2, PARAMFLAG_FIN}};
const MemberParam kIndex[] = {{"Index", VT_I2, PARAMFLAG_FIN}};
const MemberParam kNamedRow[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"RowName", VT_BSTR, PARAMFLAG_FIN},
                                 {"RowTag", VT_I2, PARAMFLAG_FIN}};
const MemberParam kAddRows[] = {{"Section", VT_I2, PARAMFLAG_FIN}, {"Row", VT_I2, PARAMFLAG_FIN},
                                {"RowTag", VT_I2, PARAMFLAG_FIN}, {"RowCount", VT_I2, PARAMFLAG_FIN}};
const MemberParam kBox[] = {{"xLeft", VT_R8, PARAMFLAG_FIN}, {"yTop", VT_R8, PARAMFLAG_FIN},
                            {"xRight", VT_R8, PARAMFLAG_FIN}, {"yBottom", VT_R8, PARAMFLAG_FIN}};
// VT_BYREF is what makes ArrayOf read pparray; without it the VARIANT would hold the array pointer
// itself.
const MemberParam kSpline[] = {{"xyArray", VT_ARRAY | VT_R8 | VT_BYREF, PARAMFLAG_FIN},
                               {"Tolerance", VT_R8, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kBezier[] = {{"xyArray", VT_ARRAY | VT_R8 | VT_BYREF, PARAMFLAG_FIN},
                               {"degree", VT_I2, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kPolyline[] = {{"xyArray", VT_ARRAY | VT_R8 | VT_BYREF, PARAMFLAG_FIN},
                                 {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFitCurve[] = {{"Tolerance", VT_R8, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFileFlags[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kClassFlags[] = {{"ClassID", VT_BSTR, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};

// Both macros fill two fields of an entry, the list and its length. std::size needs the array
// itself and does not compile for a plain pointer.
#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Cells", 13, kGet, PARAMS(kCellName), VT_DISPATCH, &GetCells},
    {"CellsSRC", 14, kGet, PARAMS(kSRC), VT_DISPATCH, &GetCellsSRC},
    {"Stat", 2, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 3, kGet, NONE, VT_I2, &GetObjectType},
    {"Data1", 15, kGet, NONE, VT_BSTR, &GetData1},
    {"Data1", 15, kPut, PARAMS(kString), VT_VOID, &PutData1},
    {"Data2", 16, kGet, NONE, VT_BSTR, &GetData2},
    {"Data2", 16, kPut, PARAMS(kString), VT_VOID, &PutData2},
    {"Data3", 17, kGet, NONE, VT_BSTR, &GetData3},
    {"Data3", 17, kPut, PARAMS(kString), VT_VOID, &PutData3},
    {"Help", 18, kGet, NONE, VT_BSTR, &GetHelp},
    {"Help", 18, kPut, PARAMS(kString), VT_VOID, &PutHelp},
    {"Copy", 9, kCall, NONE, VT_VOID, &Command<71>},
    {"Cut", 10, kCall, NONE, VT_VOID, &Command<72>},
    {"Delete", 11, kCall, NONE, VT_VOID, &Command<70>},
    {"Duplicate", 12, kCall, NONE, VT_VOID, &Command<73>},
    {"NameID", 4, kGet, NONE, VT_BSTR, &GetNameID},
    {"Name", 0, kGet, NONE, VT_BSTR, &GetName},
    {"Name", 0, kPut, PARAMS(kSheetName), VT_VOID, &PutName},
    {"Shapes", 5, kGet, NONE, VT_DISPATCH, &GetShapes},
    {"Text", 6, kGet, NONE, VT_BSTR, &GetText},
    {"Text", 6, kPut, PARAMS(kString), VT_VOID, &PutText},
    {"CharCount", 7, kGet, NONE, VT_I4, &GetCharCount},
    {"Characters", 8, kGet, NONE, VT_DISPATCH, &MadeOfThisShape<&ModelObjectFactories::MakeChars>},
    {"Drop", 19, kCall, PARAMS(kDrop), VT_DISPATCH, &Drop},
    {"Type", 20, kGet, NONE, VT_I2, &GetType},
    {"Master", 21, kGet, NONE, VT_DISPATCH, &GetMaster},
    {"OneD", 22, kGet, NONE, VT_I2, &GetOneD},
    {"OneD", 22, kPut, PARAMS(kTrueOrFalse), VT_VOID, &PutOneD},
    {"GeometryCount", 23, kGet, NONE, VT_I2, &GetGeometryCount},
    {"RowCount", 24, kGet, PARAMS(kSection), VT_I2, &GetRowCount},
    {"AddSection", 25, kCall, PARAMS(kSection), VT_I2, &AddSection},
    {"DeleteSection", 26, kCall, PARAMS(kSection), VT_VOID, &DeleteSection},
    {"AddRow", 27, kCall, PARAMS(kSectionRowTag), VT_I2, &AddRow},
    {"DeleteRow", 28, kCall, PARAMS(kSectionRow), VT_VOID, &DeleteRow},
    {"RowsCellCount", 29, kGet, PARAMS(kSectionRow), VT_I2, &GetRowsCellCount},
    {"RowType", 30, kGet, PARAMS(kSectionRow), VT_I2, &GetRowType},
    {"RowType", 30, kPut, PARAMS(kSectionRowTag), VT_VOID, &PutRowType},
    {"SetCenter", 31, kCall, PARAMS(kPoint), VT_VOID, &SetCenter},
    {"SetBegin", 32, kCall, PARAMS(kPoint), VT_VOID, &SetBegin},
    {"SetEnd", 33, kCall, PARAMS(kPoint), VT_VOID, &SetEnd},
    {"Connects", 34, kGet, NONE, VT_DISPATCH, &MadeOfThisShape<&ModelObjectFactories::MakeConnects>},
    {"Index", 35, kGet, NONE, VT_I2, &GetIndex},
    {"Style", 36, kGet, NONE, VT_BSTR, &GetStyleOf<kStyleAll>},
    {"LineStyle", 37, kGet, NONE, VT_BSTR, &GetStyleOf<kStyleLine>},
    {"FillStyle", 38, kGet, NONE, VT_BSTR, &GetStyleOf<kStyleFill>},
    {"TextStyle", 39, kGet, NONE, VT_BSTR, &GetStyleOf<kStyleText>},
    {"Style", 36, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleAll, true>},
    {"LineStyle", 37, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleLine, true>},
    {"FillStyle", 38, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleFill, true>},
    {"TextStyle", 39, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleText, true>},
    {"StyleKeepFmt", 40, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleAll, false>},
    {"LineStyleKeepFmt", 41, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleLine, false>},
    {"FillStyleKeepFmt", 42, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleFill, false>},
    {"TextStyleKeepFmt", 43, kPut, PARAMS(kStyleName), VT_VOID, &PutStyleOf<kStyleText, false>},
    {"Document", 44, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Parent", 56, kGet, NONE, VT_DISPATCH, &GetParent},
    {"Group", 45, kCall, NONE, VT_VOID, &Command<29>},
    {"BringForward", 46, kCall, NONE, VT_VOID, &Command<21>},
    {"BringToFront", 47, kCall, NONE, VT_VOID, &Command<22>},
    {"ConvertToGroup", 48, kCall, NONE, VT_VOID, &Command<25>},
    {"FlipHorizontal", 49, kCall, NONE, VT_VOID, &Command<26>},
    {"FlipVertical", 50, kCall, NONE, VT_VOID, &Command<27>},
    {"ReverseEnds", 51, kCall, NONE, VT_VOID, &Command<31>},
    {"SendBackward", 52, kCall, NONE, VT_VOID, &Command<32>},
    {"SendToBack", 53, kCall, NONE, VT_VOID, &Command<33>},
    {"Rotate90", 54, kCall, NONE, VT_VOID, &Command<34>},
    {"Ungroup", 55, kCall, NONE, VT_VOID, &Command<35>},
    {"Export", 57, kCall, PARAMS(kFileName), VT_VOID, &Export},
    {"AreaIU", 58, kGet, NONE, VT_R8, &GetAreaIU},
    {"LengthIU", 59, kGet, NONE, VT_R8, &GetLengthIU},
    {"GeomExIf", 60, kGet, PARAMS(kGeomEx), VT_UNKNOWN, &GetGeomExIf},
    {"UniqueID", 61, kGet, PARAMS(kUniqueFlag), VT_BSTR, &GetUniqueID},
    {"ContainingPage", 62, kGet, NONE, VT_DISPATCH, &GetContainingObject<kContainerPage>},
    {"ContainingMaster", 63, kGet, NONE, VT_DISPATCH, &GetContainingObject<kContainerMaster>},
    {"ContainingShape", 64, kGet, NONE, VT_DISPATCH, &GetContainingShape},
    {"SectionExists", 65, kGet, PARAMS(kSectionExists), VT_BOOL, &GetSectionExists},
    {"RowExists", 66, kGet, PARAMS(kRowExists), VT_BOOL, &GetRowExists},
    {"CellExists", 67, kGet, PARAMS(kCellExists), VT_BOOL, &GetCellExists},
    {"CellsSRCExists", 68, kGet, PARAMS(kSRCExists), VT_BOOL, &GetCellsSRCExists},
    {"LayerCount", 69, kGet, NONE, VT_I2, &GetLayerCount},
    {"Layer", 70, kGet, PARAMS(kIndex), VT_DISPATCH, &GetLayer},
    {"AddNamedRow", 71, kCall, PARAMS(kNamedRow), VT_I2, &AddNamedRow},
    {"AddRows", 72, kCall, PARAMS(kAddRows), VT_I2, &AddRows},
    {"EventList", 73, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 74, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"DrawLine", 75, kCall, PARAMS(kBox), VT_DISPATCH, &DrawLine},
    {"DrawRectangle", 76, kCall, PARAMS(kBox), VT_DISPATCH, &DrawRectangle},
    {"DrawOval", 77, kCall, PARAMS(kBox), VT_DISPATCH, &DrawOval},
    {"DrawSpline", 78, kCall, PARAMS(kSpline), VT_DISPATCH, &DrawSpline},
    {"DrawBezier", 79, kCall, PARAMS(kBezier), VT_DISPATCH, &DrawBezier},
    {"DrawPolyline", 80, kCall, PARAMS(kPolyline), VT_DISPATCH, &DrawPolyline},
    {"FitCurve", 81, kCall, PARAMS(kFitCurve), VT_VOID, &FitCurve},
    {"Import", 82, kCall, PARAMS(kFileName), VT_DISPATCH, &Import},
    {"CenterDrawing", 83, kCall, NONE, VT_VOID, &CenterDrawing},
    {"InsertFromFile", 84, kCall, PARAMS(kFileFlags), VT_DISPATCH, &InsertFromFile},
    {"InsertObject", 85, kCall, PARAMS(kClassFlags), VT_DISPATCH, &InsertObject},
    {"ClassID", 86, kGet, NONE, VT_BSTR, &GetClassID},
    {"ForeignType", 87, kGet, NONE, VT_I2, &GetForeignType},
    {"Object", 88, kGet, NONE, VT_DISPATCH, &GetObject},
    {"OpenDrawWindow", 89, kGet, NONE, VT_DISPATCH, &OpenDrawWindow},
    {"OpenSheetWindow", 90, kGet, NONE, VT_DISPATCH, &OpenSheetWindow},
};
// A readable and writable property takes two entries with the same number, as Data1 does with 15,
// so this counts slots and not names. From slot 7 the 103 entries reach slot 109. A new member
// changes the count, and one put in the middle would move the slots behind it.
static_assert(std::size(kMembers) == 103);

#undef NONE
#undef PARAMS

}  // namespace

// The constructor gives this table to the base class, which connects the object with the handlers
// above.
const InterfaceTable kShapeTable = MemberTable(&IID_PlexaShape, "IPlexaShape", kMembers);
