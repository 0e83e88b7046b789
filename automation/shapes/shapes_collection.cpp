/*
 * Serves a collection of the shapes directly inside one page, master or group. The static member
 * functions are reached through kMembers, unpack their arguments, and talk to the document through
 * fixed-size request records sent on the object's session. Item turns its argument into a shape id
 * by way of ResolveItem, which picks a position request, a name request or a search by unique id,
 * and then makes a Shape for that id. The container's reference, held by the object, is copied
 * into each position or name record and identifies the object when a live one is looked for. The
 * constructor aims the session at the container, and closing the document clears the reference.
 */
#include "automation/shapes/shapes_collection.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "automation/application/automation_session.h"
#include "automation/base/request_codes.h"
#include "automation/shapes/cell_object.h"
#include "automation/road/document_walks.h"
#include "automation/base/member_results.h"
#include "automation/road/request_records.h"
#include "core/base/errors.h"
#include "document/documents/object_guid.h"
#include "platform/com/guid.h"
#include "platform/kernel/typed_handles.h"
#include "platform/oleaut/variant.h"

namespace {

// The deferred actions run and the error raised: how every member ends.

constexpr WORD kErrBadIndex = 1208;    // "Invalid Formgrid index."
constexpr WORD kErrNameAbsent = 1308;  // "Object name not found."

// Request 738 (30 bytes): the position at 6, the reference at 8.
constexpr size_t kPositionAt = 6, kPositionReference = 8;
// Both records leave 22 bytes from the reference's offset to their end (30 - 8 and 32 - 10), and
// an ObjectReference must fit there, since it is copied in by its own size. The same offset is
// read back after the request for the answered shape id.
constexpr WORD kPositionRecordSize = 30;
// Request 1002 (32 bytes): the name's handle at 6, the reference at 10.
constexpr size_t kNameAt = 6, kNameReference = 10;
constexpr WORD kNameRecordSize = 32;

ShapesObject* Self(void* o) { return static_cast<ShapesObject*>(static_cast<AutomationObject*>(o)); }

// Both values mean that there is no enclosing group, so code that compares or passes on a group
// has to treat them alike.
bool IsTopLevel(WORD group) { return group == 0 || group == 0xFFFF; }

// Copied rather than cast, because an offset inside the byte record need not be aligned for the
// structure.
ObjectReference ReferenceIn(const BYTE* record, size_t at) {
    ObjectReference r;
    std::memcpy(&r, record + at, sizeof r);
    return r;
}

WORD ByPosition(ShapesObject* o, const VARIANT* item, WORD* shapeId) {
    VARIANT n;
    VariantInit(&n);
    // Positions are counted from 1 by the caller and from 0 in the record: 3 is sent as 2. Zero,
    // negatives, values that don't convert and values above 32767 all end here, before any request
    // is sent.
    if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(item), 0, VT_I2)) || n.iVal <= 0) return kErrAutoBadParameter;
    BYTE record[kPositionRecordSize] = {};
    PutRecordWord(record + kPositionAt, static_cast<WORD>(n.iVal - 1));
    std::memcpy(record + kPositionReference, &o->Reference(), sizeof(ObjectReference));
    if (WORD e = o->SendRequest(kReqShapePosition, kKindRun, record, sizeof record)) return e;
    *shapeId = ReferenceIn(record, kPositionReference).shapeId;
    return 0;
}

WORD ByName(ShapesObject* o, BSTR text, WORD* shapeId) {
    char* name = WideToAnsiAlloc(text);
    // The record has room for a 32-bit handle, not for a pointer. The converted text must outlive
    // the request, so handle and text are given back only after SendRequest, and on its failure
    // too.
    const DWORD handle = name ? AddressToTypedHandle32(name, AddressKind::CallerText) : 0;
    if (!handle) {
        FreeAnsiText(name);
        return kErrAutoNoMemory;
    }
    BYTE record[kNameRecordSize] = {};
    PutRecordDword(record + kNameAt, handle);
    std::memcpy(record + kNameReference, &o->Reference(), sizeof(ObjectReference));
    const WORD e = o->SendRequest(kReqShapeByName, kKindRun, record, sizeof record);
    ReleaseHandle32(handle);
    FreeAnsiText(name);
    // On an error the caller's id stays at the 0xFFFF that ResolveItem put there.
    if (!e) *shapeId = ReferenceIn(record, kNameReference).shapeId;
    return e;
}

// ---- Members ----

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

MEMBER(GetItem) {
    ShapesObject* o = Self(object);
    // The result is set to Nothing first, so that it is defined on every path, whatever fails
    // below.
    ResultDispatch(result, nullptr);
    WORD id = 0xFFFF;
    WORD e = o->ResolveItem(&args[0], &id);
    // A request may succeed and still name no shape; the id 0xFFFF then becomes a bad index
    // instead of a Shape with no target.
    if (!e && id == 0xFFFF) e = kErrBadIndex;
    IDispatch* shape = nullptr;
    if (!e) {
        // The new Shape keeps the container's document, kind, index and group; only the shape id
        // differs.
        ObjectReference r = o->Reference();
        r.shapeId = id;
        e = MakeModelDispatch(ModelFactories().MakeShape, r, &shape);
    }
    ResultDispatch(result, e ? nullptr : shape);
    return EndWith(o, e);
}

MEMBER(GetCount) {
    (void)args;
    ShapesObject* o = Self(object);
    BYTE record[kPositionRecordSize] = {};
    std::memcpy(record + kPositionReference, &o->Reference(), sizeof(ObjectReference));
    // The same request as for a position, but sent as a read: the count comes back in the word
    // that otherwise carries the position.
    const WORD e = o->SendRequest(kReqShapePosition, kKindRead, record, sizeof record);
    ResultI2(result, e ? 0 : RecordWord(record + kPositionAt));
    return EndWith(o, e);
}

MEMBER(GetObjectType) {
    (void)args;
    (void)object;
    return ResultI2(result, kObjectTypeShapes);
}
MEMBER(GetDocumentMember) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetDocument(0));
}

// The page (3) or master (2) that holds the shapes; Nothing for the other kind.
HRESULT Containing(void* object, VARIANT* result, WORD kind) {
    IDispatch* made = nullptr;
    // When the container is of the other kind, made stays null and the error is 0, so the caller
    // gets Nothing without an exception.
    const WORD e = MakeContainingPart(Self(object)->Reference(), kind, &made);
    ResultDispatch(result, made);
    return EndWith(Self(object), e);
}
template <WORD kKind>
MEMBER(GetContaining) {
    (void)args;
    return Containing(object, result, kKind);
}

// The group whose shapes these are, or the page's or master's own sheet.
MEMBER(GetContainingShape) {
    (void)args;
    ShapesObject* o = Self(object);
    IDispatch* shape = nullptr;
    const WORD e = MakeContainingShape(o, o->Reference(), o->Reference().subIndex, &shape);
    ResultDispatch(result, shape);
    return EndWith(o, e);
}

MEMBER(CenterDrawing) {
    (void)args;
    (void)result;
    // No reference is passed: the request acts on the session's target, which the constructor set
    // to this container.
    Self(object)->DoEnabledRequest(kReqCenterDrawing);
    return EndWith(Self(object), 0);
}


#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
const MemberParam kItem[] = {{"NameUIDOrIndex", VT_VARIANT, PARAMFLAG_FIN}};

// In interface-slot order from slot 7: Item and Count come first.
const MemberEntry kMembers[] = {
    {"Item", 0, kGet, kItem, 1, VT_DISPATCH, &GetItem},
    {"Count", 1, kGet, nullptr, 0, VT_I2, &GetCount},
    {"ObjectType", 2, kGet, nullptr, 0, VT_I2, &GetObjectType},
    {"Application", 3, kGet, nullptr, 0, VT_DISPATCH, &MemberApplication},
    {"Document", 4, kGet, nullptr, 0, VT_DISPATCH, &GetDocumentMember},
    {"ContainingPage", 5, kGet, nullptr, 0, VT_DISPATCH, &GetContaining<kContainerPage>},
    {"ContainingMaster", 6, kGet, nullptr, 0, VT_DISPATCH, &GetContaining<kContainerMaster>},
    {"ContainingShape", 7, kGet, nullptr, 0, VT_DISPATCH, &GetContainingShape},
    {"CenterDrawing", 8, kCall, nullptr, 0, VT_VOID, &CenterDrawing},
    {"Stat", 9, kGet, nullptr, 0, VT_I2, &MemberStat},
    {"EventList", 10, kGet, nullptr, 0, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 11, kGet, nullptr, 0, VT_BOOL, &MemberPersistsEvents},
};
// Slots follow the order of the entries, so a member added, dropped or moved shifts those behind
// it. The check catches a changed count, not a changed order.
static_assert(std::size(kMembers) == 12);

// The cast is unchecked. It holds because CreateShapesObject asks for live objects of type
// kObjectTypeShapes only.
bool IsShapesOf(AutomationObject* o, const void* key) {
    return static_cast<ShapesObject*>(o)->IsSameReference(*static_cast<const ObjectReference*>(key));
}

}  // namespace

const InterfaceTable kShapesTable = MemberTable(&IID_PlexaShapes, "IPlexaShapes", kMembers);

// The stored reference describes the container, so its shape id and selection fields are reset
// whatever the caller passed. For the session's target the group becomes the shape id: a reference
// with sub-index 5 aims the session at shape 5. Without a session, with a wrong kind or when the
// target is refused, the session is closed.
ShapesObject::ShapesObject(IUnknown* outer, const ObjectReference& reference)
    : DocumentContentObject(outer, &kShapesTable, &IID_PlexaShapes, kObjectTypeShapes), reference_(reference) {
    reference_.shapeId = 0xFFFF;
    reference_.selectClear = reference_.selectAction = 0;
    if (GetSessionId() == kNoSession ||
        (reference_.kind != kContainerMaster && reference_.kind != kContainerPage)) {
        CloseSession();
        return;
    }
    TargetRecord target;
    target.target = reference_;
    target.target.shapeId = reference_.subIndex;
    if (SetTarget(target)) CloseSession();
}

bool ShapesObject::IsSameReference(const ObjectReference& r) const {
    // Sub-indexes 0 and 0xFFFF count as the same group, while 0 and 5 do not.
    const bool sameGroup =
        r.subIndex == reference_.subIndex || (IsTopLevel(r.subIndex) && IsTopLevel(reference_.subIndex));
    return r.document == reference_.document && r.kind == reference_.kind && r.index == reference_.index &&
           sameGroup;
}

void ShapesObject::DocumentClosing(DWORD document) {
    // The base class decides whether this document is the object's own and sets the flag.
    // Comparing the flag before and after the call clears the reference once, and leaves it alone
    // when some other document closes.
    const bool retired = (GetStateFlags() & kObjectDocumentClosed) != 0;
    DocumentContentObject::DocumentClosing(document);
    if (!retired && (GetStateFlags() & kObjectDocumentClosed)) {
        reference_ = ObjectReference{};
    }
}

WORD ShapesObject::ResolveItem(const VARIANT* item, WORD* shapeId) {
    *shapeId = 0xFFFF;
    const bool byReference = item->vt == (VT_BSTR | VT_BYREF);
    // Only strings can be names or ids; every other type is tried as a position. A string of
    // digits is therefore looked up as a name.
    if (item->vt != VT_BSTR && !byReference) return ByPosition(this, item, shapeId);
    BSTR text = byReference ? (item->pbstrVal ? *item->pbstrVal : nullptr) : item->bstrVal;
    if (!text) return kErrAutoBadParameter;
    if (text[0] == '{') return FindByUniqueId(text, false, shapeId);
    // Looking at the second character is safe, as after an asterisk it is at worst the terminator.
    // The asterisk is skipped, so the parser sees the text from the brace on.
    if (text[0] == '*' && text[1] == '{') return FindByUniqueId(text + 1, true, shapeId);
    return ByName(this, text, shapeId);
}

WORD ShapesObject::FindByUniqueId(const OLECHAR* text, bool deep, WORD* shapeId) {
    *shapeId = 0xFFFF;
    IID id{};
    // Malformed text gives 1208, while a well-formed id that no shape has gives 1308 below.
    if (FAILED(IIDFromString(text, &id))) return kErrBadIndex;
    // Must come before the store is opened, because the reference has been cleared once the
    // document is closed.
    if (GetStateFlags() & kObjectDocumentClosed) return kErrAutoException;
    BlockRef* store = nullptr;
    if (WORD e = OpenReferenceStore(reference_, &store)) return e;
    BYTE guid[16];
    std::memcpy(guid, &id, sizeof guid);
    const WORD container = DenormalizeObjectIndex(reference_.kind, IsTopLevel(reference_.subIndex) ? WORD{0xFFFF}
                                                                                                   : reference_.subIndex);
    WORD found = 0xFFFF;
    const ErrorCode e = FindShapeByGuid(store, container, deep, guid, &found);
    // The store is released before the outcome is looked at, so each return below leaves it
    // released.
    ReleaseSheet(&store);
    ClearErrorTrace();
    // A search that ends without the id names no shape, as a name that no shape has.
    if ((e && e != kErrNoObjectId) || found == 0xFFFF) return e && e != kErrNoObjectId ? e : kErrNameAbsent;
    *shapeId = found;
    return 0;
}

WORD MakeContainingPart(const ObjectReference& r, WORD kind, IDispatch** out) {
    *out = nullptr;
    if (r.kind != kind) return 0;
    const ModelObjectFactories& f = ModelFactories();
    return MakeModelDispatch(kind == kContainerPage ? f.MakePage : f.MakeMaster,
                             PartReference(r.document, r.kind, r.index), out);
}

// The reference is taken by value: the request completes this copy in place, and the caller's own
// stays as it was.
WORD MakeContainingShape(AutomationObject* o, ObjectReference r, WORD group, IDispatch** out) {
    *out = nullptr;
    r.selectClear = r.selectAction = 0;
    if (!IsTopLevel(group)) {
        r.shapeId = group;
        if (WORD e = o->SendRequest(kReqResolveShape, kKindRun, &r, sizeof r)) return e;
    } else {
        r.shapeId = 0;
        r.subIndex = 0xFFFF;
    }
    return MakeModelDispatch(ModelFactories().MakeShape, r, out);
}

WORD CreateShapesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    if (!GetLiveObjectList() || (reference.kind != kContainerMaster && reference.kind != kContainerPage))
        return kErrAutoCannotCreate;
    WORD e = 0;
    // When a live object matches, its outcome is final, error included, and no second object is
    // made for the container.
    if (ReuseLiveObject(kObjectTypeShapes, outer, &IsShapesOf, &reference, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) ShapesObject(outer, reference), iid, out);
}
