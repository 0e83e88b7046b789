/*
 * Provides the automation objects for a single style and for a document's collection of styles. A
 * style is addressed like a shape of the document: its reference has the document as container and
 * the style's index as shape id, so the shape requests find styles by name or position. The
 * collection resolves an item to such an index, and CreateStyleObject then reuses or makes the
 * StyleObject, whose constructor selects the style in its session. Style members read a
 * StyleRecord for that selected style, while changes and deletion also carry its index. The two
 * tables at the end tie member names to the callbacks.
 */
#include "automation/documents/style_objects.h"

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_object.h"
#include "model/commands/style_commands.h"
#include "platform/kernel/typed_handles.h"
#include "platform/oleaut/variant.h"
#include "shell/actions/action_queue.h"

namespace {

// Used for no container index in a reference, for no base, and for no style found.
constexpr WORD kNone = 0xFFFF;
constexpr WORD kSelectRecordSize = 22;
// Request 738: the position at 6, the reference at 8, the shape id it finds at 24.
constexpr WORD kPositionSize = 30;
// Request 1002: the name's handle at 6, the reference at 10, the shape id it finds at 26.
constexpr WORD kByNameSize = 32;
// Selectors of the bases and includes.
constexpr WORD kSelectName = 0, kSelectText = 1, kSelectLine = 2, kSelectFill = 3;

// Copies the whole struct with size and session cleared, so those two fields never travel inside a
// record. Both records that embed a reference leave 22 bytes for it (8 + 22 = 30 and 10 + 22 =
// 32); if ObjectReference grows, their sizes must grow with it.
void PutReference(BYTE* at, const ObjectReference& reference) {
    ObjectReference r = reference;
    r.size = 0;
    r.session = 0;
    std::memcpy(at, &r, sizeof r);
}

// Returns a pointer into the caller's record, so that one template serves text, line and fill. The
// name selector gives null, and the callers use the result without a test, so they may pass only
// the other three.
StyleIdField* BaseOf(StyleRecord* r, WORD selector) {
    return selector == kSelectText ? &r->textBasedOn
           : selector == kSelectLine ? &r->lineBasedOn
           : selector == kSelectFill ? &r->fillBasedOn
                                     : nullptr;
}
StyleIncludeField* IncludesOf(StyleRecord* r, WORD selector) {
    return selector == kSelectText ? &r->includesText
           : selector == kSelectLine ? &r->includesLine
           : selector == kSelectFill ? &r->includesFill
                                     : nullptr;
}

}  // namespace

// The reference to a document's styles as a whole. Setting its shape id to a style's index turns
// it into the reference of that one style, as StyleResult does.
ObjectReference StylesReference(DWORD document) {
    ObjectReference r = PartReference(document, kContainerDocument, kNone);
    r.shapeId = kNone;
    return r;
}

// Sends the lookup through the session of the object that asks, and returns the error without
// raising it, so the caller decides how to end its member. The index stays 0xFFFF unless the
// request succeeds.
WORD FindStyleByName(AutomationObject* asking, DWORD document, const char* name, WORD* index) {
    *index = kNone;
    BYTE find[kByNameSize] = {};
    const DWORD handle = AddressToTypedHandle32(const_cast<char*>(name), AddressKind::CallerText);
    if (!handle) return kErrAutoNoMemory;
    PutRecordDword(find + 6, handle);
    // The shape id inside this reference goes out as 0xFFFF and comes back at 26 as the index of
    // the style found.
    PutReference(find + 10, StylesReference(document));
    const WORD e = asking->SendRequest(kReqShapeByName, kKindRun, find, sizeof find);
    ReleaseHandle32(handle);
    if (!e) *index = RecordWord(find + 26);
    return e;
}

// ---- The objects ----

StyleObject::StyleObject(const ObjectReference& reference, IUnknown* outer)
    : DocumentContentObject(outer, &kStyleTable, &IID_PlexaStyle, kObjectTypeStyle) {
    if (GetSessionId() == kNoSession) return;
    reference_ = reference;
    // Brought to the same form as the key in CreateStyleObject, so that a later request for the
    // same style matches this object in SameStyle.
    reference_.size = 0;
    reference_.session = 0;
    reference_.kind = kContainerDocument;
    reference_.index = reference_.subIndex = kNone;
    // The requests of the style's members act on the style its target holds.
    ObjectReference select = reference_;
    // Only the copy that is sent carries the selection fields; the reference that is kept has them
    // at 0.
    select.selectClear = 1;
    select.selectAction = 2;
    reference_.selectClear = reference_.selectAction = 0;
    // The constructor cannot return the error, so a style that cannot be selected leaves the
    // object with a closed session.
    if (SendRequest(kReqSelectShape, kKindRun, &select, kSelectRecordSize) != 0) CloseSession();
}

void StyleObject::DocumentClosing(DWORD document) {
    DocumentContentObject::DocumentClosing(document);
    // The test for nonzero keeps a document of 0 from matching. The flag is added to the others,
    // which stay as they are.
    if (document && document == reference_.document) SetStateFlags(GetStateFlags() | kObjectDocumentClosed);
}

StylesObject::StylesObject(DWORD document, IUnknown* outer)
    : DocumentContentObject(outer, &kStylesTable, &IID_PlexaStyles, kObjectTypeStyles), document_(document) {}

void StylesObject::DocumentClosing(DWORD document) {
    DocumentContentObject::DocumentClosing(document);
    if (document && document == document_) SetStateFlags(GetStateFlags() | kObjectDocumentClosed);
}

namespace {

// Each of the two match tests casts its key to what its own factory passes: here an
// ObjectReference, in SameStyles a DWORD document. A changed key type must be changed in both
// places.
bool SameStyle(AutomationObject* object, const void* key) {
    return static_cast<StyleObject*>(object)->IsSameReference(*static_cast<const ObjectReference*>(key));
}
bool SameStyles(AutomationObject* object, const void* key) {
    return static_cast<StylesObject*>(object)->Document() == *static_cast<const DWORD*>(key);
}

}  // namespace

WORD CreateStyleObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    ObjectReference key = reference;
    // Container kind and indexes are set to fixed values, so references to one style that differ
    // only there lead to the same live object.
    key.kind = kContainerDocument;
    key.index = key.subIndex = kNone;
    WORD e = 0;
    if (ReuseLiveObject(kObjectTypeStyle, outer, &SameStyle, &key, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) StyleObject(key, outer), iid, out);
}

WORD CreateStylesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    // Only the document of the reference counts; there is no index or shape id to tell collections
    // apart.
    const DWORD document = reference.document;
    WORD e = 0;
    if (ReuseLiveObject(kObjectTypeStyles, outer, &SameStyles, &document, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) StylesObject(document, outer), iid, out);
}

// Enters both factories in ModelFactories, so that code which knows only that table can make these
// objects.
void InstallStyleObjectFactories() {
    ModelFactories().MakeStyle = &CreateStyleObject;
    ModelFactories().MakeStyles = &CreateStylesObject;
}

// ---- The members ----

namespace {

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

DocumentContentObject* Content(void* object) {
    return static_cast<DocumentContentObject*>(static_cast<AutomationObject*>(object));
}
StyleObject* Style(void* object) { return static_cast<StyleObject*>(Content(object)); }
StylesObject* Styles(void* object) { return static_cast<StylesObject*>(Content(object)); }


// A zeroed change of this style.
StyleRecord ChangeOf(StyleObject* o) {
    // All flags start at 0, and each setter raises the flag of its own field only, so that a
    // change touches nothing else of the style.
    StyleRecord r{};
    r.mode = kStyleOpChange;
    r.style = o->StyleIndex();
    return r;
}

// ---- Style ----

template <WORD kSelector>
MEMBER(GetStyleText) {
    (void)args;
    // Serves the Name getter and the four getters for bases. The record goes out zeroed, without
    // an index, because the read acts on the style the constructor selected.
    StyleObject* o = Style(object);
    StyleRecord r{};
    WORD e = o->SendRequest(kReqDefineStyle, kKindRead, &r, sizeof r);
    char text[kShapeInfoRecordSize] = {};
    if (!e && kSelector == kSelectName) {
        // Copies one byte less than the field holds into the zeroed buffer, so the text is
        // terminated even when the name fills its field.
        std::memcpy(text, r.name, sizeof r.name - 1);
    } else if (!e) {
        const WORD base = BaseOf(&r, kSelector)->style;
        // A style without a base gives an empty text and no error.
        if (base != kNone) {
            // The base's name, as the shape-info request gives it.
            ObjectReference baseRef = StylesReference(o->Reference().document);
            baseRef.shapeId = NormalizeObjectIndex(kContainerDocument, base);
            BYTE info[kShapeInfoRecordSize] = {};
            // The request goes through this style's session, but the reference in the record names
            // the base, whose name is therefore the one returned.
            PutReference(info + 6, baseRef);
            e = o->SendRequest(kReqShapeInfo, kKindRun, info, sizeof info);
            if (!e) std::memcpy(text, info + kShapeInfoName, 31);
        }
    }
    ResultText(o, result, e ? nullptr : text);
    return EndWith(o, e);
}

MEMBER(PutName) {
    (void)result;
    StyleObject* o = Style(object);
    StyleRecord r = ChangeOf(o);
    // The first test covers a null string, the second an empty one; a style may have neither as
    // its name.
    if (!args[0].bstrVal || !args[0].bstrVal[0]) {
        return EndWith(o, kErrAutoBadParameter);
    }
    // A name too long for the field is refused and not cut, unlike a page's name.
    if (!AnsiFieldFits(args[0].bstrVal, r.name, sizeof r.name)) {
        return EndWith(o, kErrAutoTextTooLong);
    }
    r.nameFlags = kStyleFieldApply;
    return EndWith(o, o->SendRequest(kReqDefineStyle, kKindRun, &r, sizeof r));
}

// An empty name bases on the document's first style (index 0).
template <WORD kSelector>
MEMBER(PutBasedOn) {
    (void)result;
    StyleObject* o = Style(object);
    const BSTR name = args[0].bstrVal;
    // Only null is refused here; "" is a valid argument and leaves the base at 0 below.
    if (!name) {
        return EndWith(o, kErrAutoBadParameter);
    }
    char text[32] = {};
    if (!AnsiFieldFits(name, text, sizeof text)) {
        return EndWith(o, kErrAutoTextTooLong);
    }
    // The 0 survives only for an empty name. FindStyleByName sets it to 0xFFFF before searching,
    // but a failed search returns before the value is used.
    WORD base = 0;
    if (text[0])
        if (WORD e = FindStyleByName(o, o->Reference().document, text, &base)) {
            return EndWith(o, e);
        }
    StyleRecord r = ChangeOf(o);
    StyleIdField* field = BaseOf(&r, kSelector);
    field->flags = kStyleFieldApply;
    field->style = base;
    return EndWith(o, o->SendRequest(kReqDefineStyle, kKindRun, &r, sizeof r));
}

template <WORD kSelector>
MEMBER(GetIncludes) {
    (void)args;
    StyleObject* o = Style(object);
    StyleRecord r{};
    const WORD e = o->SendRequest(kReqDefineStyle, kKindRead, &r, sizeof r);
    o->EndMember(e);
    // A failed read answers False, with the error already left on the object by EndMember.
    return ResultBool(result, !e && IncludesOf(&r, kSelector)->value != 0);
}

template <WORD kSelector>
MEMBER(PutIncludes) {
    (void)result;
    StyleObject* o = Style(object);
    StyleRecord r = ChangeOf(o);
    StyleIncludeField* field = IncludesOf(&r, kSelector);
    field->flags = kStyleFieldApply;
    // Any nonzero argument is stored as 1, so a True of -1 and a plain 1 mean the same.
    field->value = args[0].iVal != 0 ? 1 : 0;
    return EndWith(o, o->SendRequest(kReqDefineStyle, kKindRun, &r, sizeof r));
}

// The style's 1-based position among the document's styles.
MEMBER(GetIndex) {
    (void)args;
    // A style's index need not be its position, so the positions are asked one after another until
    // one answers with this style's index. If the third request, with position 0-based 2, matches,
    // the result is 3. The cost is one request for each style passed on the way.
    StyleObject* o = Style(object);
    WORD e = 0;
    LONG position = 0;
    for (WORD at = 0; at < kNone && !position; ++at) {
        // Made anew in each round, because the answer overwrites the shape id of the reference
        // inside it.
        BYTE record[kPositionSize] = {};
        PutRecordWord(record + 6, at);
        PutReference(record + 8, StylesReference(o->Reference().document));
        if ((e = o->SendRequest(kReqShapePosition, kKindRun, record, sizeof record)) != 0) break;
        const WORD id = RecordWord(record + 24);
        // An id of 0xFFFF means the position lies past the last style, so this one is not in the
        // list; that becomes an error below.
        if (id == kNone) break;
        if (id == o->StyleIndex()) position = at + 1;
    }
    if (!e && !position) e = kErrAutoException;
    o->EndMember(e);
    return ResultI2(result, position);
}

// Section 1 rows 2 (line), 3 (fill) and 11 (text block), and the text
// sections 3 to 5, are the cells a style has.
bool IsStyleCell(LONG section, LONG row) {
    // Section 1 with row 2 passes and section 1 with row 1 does not, while sections 3 to 5 pass
    // with any row.
    return (section == 1 && (row == 2 || row == 3 || row == 11)) || section == 3 || section == 4 || section == 5;
}

// Reads a numeric property by name through IDispatch. Any failure gives -1, which IsStyleCell
// accepts neither as a section nor as a row of section 1.
LONG NumberOf(IDispatch* d, const char* member) {
    // A writable wide copy with its terminator, since GetIDsOfNames does not take const names;
    // widening character by character is enough for the plain ASCII names passed here.
    std::vector<OLECHAR> wide(member, member + std::strlen(member) + 1);
    LPOLESTR names[] = {wide.data()};
    DISPID id = -1;
    if (FAILED(d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id))) return -1;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT v;
    VariantInit(&v);
    EXCEPINFO info{};
    const HRESULT hr = d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, &info, nullptr);
    // Invoke may leave strings in the EXCEPINFO that belong to the caller; freeing null does
    // nothing, so no test is needed.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    VARIANT n;
    VariantInit(&n);
    const bool ok = SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4));
    VariantClear(&v);
    return ok ? n.lVal : -1;
}

// The cell is made as the style's sheet names it, then refused unless it
// lies in a style section.
MEMBER(GetCells) {
    StyleObject* o = Style(object);
    IDispatch* sheet = nullptr;
    // The style's reference is also a valid shape reference, so the shape factory gives a sheet
    // whose Cells member does the name lookup.
    WORD e = MakeModelDispatch(ModelFactories().MakeShape, o->Reference(), &sheet);
    IDispatch* cell = nullptr;
    if (!e) {
        OLECHAR cellsName[] = {'C', 'e', 'l', 'l', 's', 0};
        LPOLESTR names[] = {cellsName};
        DISPID id = -1;
        VARIANT got;
        VariantInit(&got);
        EXCEPINFO info{};
        // Passes the caller's own argument on without copying it, so it must not be cleared here.
        DISPPARAMS params{&args[0], nullptr, 1, 0};
        HRESULT hr = sheet->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        if (SUCCEEDED(hr)) hr = sheet->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &params, &got, &info, nullptr);
        // The sheet reports its error code with 1000 added, so a wCode of 2201 becomes 1201 again.
        // A code of 1000 or less, such as the 0 left when the name lookup fails, becomes
        // kErrAutoException.
        if (FAILED(hr)) e = info.wCode > 1000 ? static_cast<WORD>(info.wCode - 1000) : kErrAutoException;
        else if (got.vt == VT_DISPATCH && got.pdispVal) cell = got.pdispVal, got.vt = VT_EMPTY;
        else e = kErrAutoException;
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        // The variant was set to VT_EMPTY when the cell was taken from it, so clearing it does not
        // release the reference that cell now owns.
        VariantClear(&got);
        sheet->Release();
    }
    if (!e && !IsStyleCell(NumberOf(cell, "Section"), NumberOf(cell, "Row"))) e = kErrAutoBadSource;
    // A refused cell is released here, as nobody else will take over its reference, and the result
    // becomes null.
    if (e && cell) cell->Release(), cell = nullptr;
    o->EndMember(e);
    return ResultDispatch(result, cell);
}

MEMBER(Delete) {
    (void)args;
    StyleObject* o = Style(object);
    StyleRecord r{};
    r.mode = kStyleOpDelete;
    r.style = o->StyleIndex();
    // Deferred actions run before the deletion is sent, so none of those queued by now runs after
    // the style is gone.
    RunDeferredActions();
    o->RaiseError(o->SendRequest(kReqDefineStyle, kKindRun, &r, sizeof r));
    // The table declares an object as the result, so null is returned both after success and after
    // failure.
    return ResultDispatch(result, nullptr);
}

// ---- Styles ----

MEMBER(GetCount) {
    (void)args;
    StylesObject* o = Styles(object);
    // Once the document has closed there is nothing to count, so no request is sent and the count
    // is 0 with the error.
    if (o->IsRetired()) {
        o->EndMember(kErrAutoException);
        return ResultI2(result, 0);
    }
    BYTE record[kPositionSize] = {};
    PutReference(record + 8, StylesReference(o->Document()));
    const WORD e = o->SendRequest(kReqShapePosition, kKindRead, record, sizeof record);
    o->EndMember(e);
    // The read form of the position request puts the count at 6, where the run form used by
    // ResolveItem expects the position.
    return ResultI2(result, e ? 0 : RecordWord(record + 6));
}

// The index of the style a position (from 1) or name gives.
WORD ResolveItem(StylesObject* o, const VARIANT& which, WORD* index) {
    *index = kNone;
    const VARIANT& v = ArgumentValue(which);
    BSTR text = nullptr;
    // Text is tried first, so a string such as "2" is looked up as a style name and not taken as a
    // position.
    if (ArgumentString(v, &text)) {
        std::string name;
        if (!text || !AnsiOf(text, &name)) return kErrAutoBadContainerIndex;
        return FindStyleByName(o, o->Document(), name.c_str(), index);
    }
    const WORD position = ArgumentPosition(v);
    if (!position) return kErrAutoBadContainerIndex;
    BYTE record[kPositionSize] = {};
    // Positions count from 1 here and from 0 in the request: 1 is sent as 0. The call can succeed
    // with an index of 0xFFFF, which GetItem has to test.
    PutRecordWord(record + 6, static_cast<WORD>(position - 1));
    PutReference(record + 8, StylesReference(o->Document()));
    if (WORD e = o->SendRequest(kReqShapePosition, kKindRun, record, sizeof record)) return e;
    *index = RecordWord(record + 24);
    return 0;
}

// The common end of GetItem and Add: makes the object for an index, ends the member with the
// outcome, and passes the new reference to the result.
HRESULT StyleResult(DocumentContentObject* o, DWORD document, WORD index, VARIANT* result) {
    ObjectReference r = StylesReference(document);
    r.shapeId = index;
    IDispatch* made = nullptr;
    const WORD e = CreateStyleObject(r, IID_IDispatch, nullptr, reinterpret_cast<void**>(&made));
    o->EndMember(e);
    return ResultDispatch(result, e ? nullptr : made);
}

MEMBER(GetItem) {
    StylesObject* o = Styles(object);
    WORD index = kNone;
    WORD e = o->IsRetired() ? kErrAutoException : ResolveItem(o, args[0], &index);
    // The request succeeded but no style stands at that position, so the caller gets its own error
    // for it.
    if (!e && index == kNone) e = kErrAutoNoIndex;
    if (e) {
        o->EndMember(e);
        return ResultDispatch(result, nullptr);
    }
    return StyleResult(o, o->Document(), index, result);
}

MEMBER(Add) {
    StylesObject* o = Styles(object);
    if (o->IsRetired()) {
        o->EndMember(kErrAutoException);
        return ResultDispatch(result, nullptr);
    }
    StyleRecord r{};
    char base[32] = {};
    // Both names are checked before any request is sent, so a text that is too long changes
    // nothing in the document.
    if (!AnsiFieldFits(args[0].bstrVal, r.name, sizeof r.name) || !AnsiFieldFits(args[1].bstrVal, base, sizeof base)) {
        o->EndMember(kErrAutoTextTooLong);
        return ResultDispatch(result, nullptr);
    }
    // An empty base name leaves the new style based on the document's first style, as in
    // PutBasedOn.
    WORD baseIndex = 0;
    if (base[0])
        if (WORD e = FindStyleByName(o, o->Document(), base, &baseIndex)) {
            o->EndMember(e);
            return ResultDispatch(result, nullptr);
        }
    r.mode = kStyleOpCreate;
    r.fromDialog = 1;
    // The new style takes one base for text, line and fill alike; the separate setters can part
    // them later.
    r.textBasedOn.style = r.lineBasedOn.style = r.fillBasedOn.style = baseIndex;
    r.includesText.value = args[2].iVal != 0 ? 1 : 0;
    r.includesLine.value = args[3].iVal != 0 ? 1 : 0;
    r.includesFill.value = args[4].iVal != 0 ? 1 : 0;
    if (WORD e = o->SendRequest(kReqDefineStyle, kKindRun, &r, sizeof r)) {
        o->EndMember(e);
        return ResultDispatch(result, nullptr);
    }
    // The create request writes the new style's id into the record, which is why r is read again
    // after the send.
    return StyleResult(o, o->Document(), NormalizeObjectIndex(kContainerDocument, r.style), result);
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
const MemberParam kStyleName[] = {{"StyleName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kTrueOrFalse[] = {{"TrueOrFalse", VT_I2, PARAMFLAG_FIN}};
const MemberParam kCellName[] = {{"CellName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kNameOrIndex[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kAddParams[] = {{"StyleName", VT_BSTR, PARAMFLAG_FIN},
                                  {"BasedOn", VT_BSTR, PARAMFLAG_FIN},
                                  {"fIncludesText", VT_I2, PARAMFLAG_FIN},
                                  {"fIncludesLine", VT_I2, PARAMFLAG_FIN},
                                  {"fIncludesFill", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// BasedOn uses the fill selector, so it reads and writes the same field as FillBasedOn. Rows with
// the same name share an id and differ by their invoke kind.
const MemberEntry kStyleMembers[] = {
    {"Application", 2, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Stat", 3, kGet, NONE, VT_I2, &GetStat},
    {"ObjectType", 1, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeStyle>},
    {"Name", 0, kGet, NONE, VT_BSTR, &GetStyleText<kSelectName>},
    {"Name", 0, kPut, PARAMS(kStyleName), VT_VOID, &PutName},
    {"Index", 4, kGet, NONE, VT_I2, &GetIndex},
    {"Document", 5, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"BasedOn", 6, kGet, NONE, VT_BSTR, &GetStyleText<kSelectFill>},
    {"BasedOn", 6, kPut, PARAMS(kStyleName), VT_VOID, &PutBasedOn<kSelectFill>},
    {"TextBasedOn", 7, kGet, NONE, VT_BSTR, &GetStyleText<kSelectText>},
    {"TextBasedOn", 7, kPut, PARAMS(kStyleName), VT_VOID, &PutBasedOn<kSelectText>},
    {"LineBasedOn", 8, kGet, NONE, VT_BSTR, &GetStyleText<kSelectLine>},
    {"LineBasedOn", 8, kPut, PARAMS(kStyleName), VT_VOID, &PutBasedOn<kSelectLine>},
    {"FillBasedOn", 9, kGet, NONE, VT_BSTR, &GetStyleText<kSelectFill>},
    {"FillBasedOn", 9, kPut, PARAMS(kStyleName), VT_VOID, &PutBasedOn<kSelectFill>},
    {"IncludesText", 10, kGet, NONE, VT_BOOL, &GetIncludes<kSelectText>},
    {"IncludesText", 10, kPut, PARAMS(kTrueOrFalse), VT_VOID, &PutIncludes<kSelectText>},
    {"IncludesLine", 11, kGet, NONE, VT_BOOL, &GetIncludes<kSelectLine>},
    {"IncludesLine", 11, kPut, PARAMS(kTrueOrFalse), VT_VOID, &PutIncludes<kSelectLine>},
    {"IncludesFill", 12, kGet, NONE, VT_BOOL, &GetIncludes<kSelectFill>},
    {"IncludesFill", 12, kPut, PARAMS(kTrueOrFalse), VT_VOID, &PutIncludes<kSelectFill>},
    {"Cells", 13, kGet, PARAMS(kCellName), VT_DISPATCH, &GetCells},
    {"Delete", 14, kCall, NONE, VT_DISPATCH, &Delete},
    {"EventList", 15, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 16, kGet, NONE, VT_BOOL, &GetPersistsEvents},
};
static_assert(std::size(kStyleMembers) == 25);

// Id 0 is the default member in Automation, so a client may write Styles(1) for Styles.Item(1).
const MemberEntry kStylesMembers[] = {
    {"Item", 0, kGet, PARAMS(kNameOrIndex), VT_DISPATCH, &GetItem},
    {"Count", 1, kGet, NONE, VT_I2, &GetCount},
    {"ObjectType", 2, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeStyles>},
    {"Application", 3, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 4, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Add", 5, kCall, PARAMS(kAddParams), VT_DISPATCH, &Add},
    {"Stat", 6, kGet, NONE, VT_I2, &GetStat},
    {"EventList", 7, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 8, kGet, NONE, VT_BOOL, &GetPersistsEvents},
};
static_assert(std::size(kStylesMembers) == 9);

#undef NONE
#undef PARAMS

}  // namespace

// The tables stand after the callbacks and member arrays they are built from; the constructors
// above need only their addresses.
const InterfaceTable kStyleTable = MemberTable(&IID_PlexaStyle, "IPlexaStyle", kStyleMembers);
const InterfaceTable kStylesTable = MemberTable(&IID_PlexaStyles, "IPlexaStyles", kStylesMembers);
