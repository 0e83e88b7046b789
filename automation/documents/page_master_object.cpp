/*
 * Implements what Page and Master objects share: holding a reference to one part of a document,
 * aiming a session at it and turning member calls into requests or further objects. The thunks
 * near the end unpack the arguments and forward to the methods. Name and Index write the reference
 * into their record, and shapes, layers and the sheet are made from it by the factory table, so
 * these need only a reference that still names a document. Drawing members act wherever the
 * session is aimed, so their thunks first ask IsAlive. DocumentClosing clears the reference, after
 * which both checks refuse.
 */
#include "automation/documents/page_master_object.h"

#include <cstring>

#include "automation/base/request_codes.h"
#include "automation/events/events.h"
#include "automation/base/member_results.h"
#include "automation/base/object_types.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/text/text_helpers.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"

namespace {

constexpr WORD kNameRecordSize = 56;
// The reference form takes the 18 bytes from 6 up to the text at 24; in the position record it
// fills 8 to 26, the end of the record.
constexpr size_t kNameRef = 6, kNameText = 24;

constexpr WORD kPositionRecordSize = 26;
constexpr size_t kPositionAnswer = 6, kPositionRef = 8;

constexpr WORD kGuideRecordSize = 80;
// The coordinates are doubles of 8 bytes at 4 and 12, ending where the word at 20 starts. Neither
// offset is a multiple of 8, so they are copied with memcpy rather than stored through a double
// pointer.
constexpr size_t kGuideType = 2, kGuideX = 4, kGuideY = 12, kGuideWord = 20, kGuideShape = 22;


// The reference form (document, kind, index; sub-index and shape id 0) at
// an offset of a record: the form's own size and session words stay 0.
void PutReferenceForm(BYTE* at, const ObjectReference& r) {
    // The caller has to zero the record first, since the words this form leaves out are not
    // written here.
    PutRecordDword(at + kRefDocument, r.document);
    PutRecordWord(at + kRefKind, r.kind);
    PutRecordWord(at + kRefIndex, r.index);
    PutRecordWord(at + kRefSubIndex, 0);
    PutRecordWord(at + kRefShape, 0);
}

// Stands for no part: the document keeps its default, and the members take document 0 as having
// nothing to act on.
ObjectReference ClearedReference() {
    ObjectReference r;
    r.index = r.subIndex = r.shapeId = 0;
    return r;
}

DocumentContentObject* Content(void* object) {
    return static_cast<DocumentContentObject*>(static_cast<AutomationObject*>(object));
}
PageMasterObjectBase* Self(void* object) {
    return static_cast<PageMasterObjectBase*>(static_cast<AutomationObject*>(object));
}

}  // namespace

// The reference starts cleared and is filled only from a usable one, with a session, a document, a
// kind and an index other than 0xFFFF. Sub-index and shape id of the argument are dropped, because
// the object stands for a whole page or master.
PageMasterObjectBase::PageMasterObjectBase(const ObjectReference& reference, IUnknown* outer,
                                           const InterfaceTable* table, const IID* iid, DWORD objectType)
    : DocumentContentObject(outer, table, iid, objectType), reference_(ClearedReference()) {
    const bool usable = GetSessionId() != kNoSession && reference.document && reference.kind &&
                        reference.index != 0xFFFF;
    if (usable) {
        reference_.document = reference.document;
        reference_.kind = reference.kind;
        reference_.index = reference.index;
    }
    // An object whose session acts elsewhere is not made.
    if (!usable || AimAtReference() != 0) {
        // Clearing the reference along with the session makes IsAlive answer false for the failed
        // object, and returning here keeps it from getting an event scope.
        reference_ = ClearedReference();
        CloseSession();
        return;
    }
    // Other object types built on this base get no event scope here. The scope is taken from
    // reference_, so it has to follow the aiming that may clear it.
    if (objectType == kObjectTypePage || objectType == kObjectTypeMaster) {
        EventScope scope;
        scope.document = DocumentOfRef(reference_.document);
        scope.kind = reference_.kind;
        scope.index = reference_.index;
        SetEventScope(this, scope);
    }
}

PageMasterObjectBase::~PageMasterObjectBase() = default;

WORD PageMasterObjectBase::AimAtReference() {
    TargetRecord t;
    t.target = PartReference(reference_.document, reference_.kind, reference_.index);
    // 0xFFFF rather than 0, because shape id 0 is how GetPageSheet names the part's own sheet.
    t.target.shapeId = 0xFFFF;
    return SetTarget(t);
}

// Stricter than RefusedWithoutReference: a retired object, or one whose target was lost, fails
// here even while its reference still names a document.
bool PageMasterObjectBase::IsAlive() { return !IsRetired() && !targetLost_ && reference_.document != 0; }

void PageMasterObjectBase::DocumentClosing(DWORD document) {
    // Document 0 is turned away first, as it would equal an already cleared reference. The base
    // class is told while reference_ still names the closing document; clearing it comes last.
    if (!document || document != reference_.document) return;
    DocumentContentObject::DocumentClosing(document);
    reference_ = ClearedReference();
}

void PageMasterObjectBase::CopyRef(ObjectReference* out) {
    *out = reference_;  // the first 18 bytes; no selection words
    out->selectClear = out->selectAction = 0;
}

// Sub-index and shape id are not compared. Two cleared references count as the same, so a match
// alone does not show that either object stands for a part.
bool PageMasterObjectBase::IsSameObject(const ObjectReference& r) {
    return r.document == reference_.document && r.kind == reference_.kind && r.index == reference_.index;
}

// Once the document closed the reference names nothing: a request with an
// empty reference would be filled from wherever the session falls back to.
bool PageMasterObjectBase::RefusedWithoutReference() {
    // Ends the member itself when it refuses, so callers return at once without a second
    // EndMember.
    if (reference_.document) return false;
    EndMember(kErrAutoException);
    return true;
}

BSTR PageMasterObjectBase::GetName() {
    if (RefusedWithoutReference()) return nullptr;
    BYTE record[kNameRecordSize] = {};
    PutReferenceForm(record + kNameRef, reference_);
    WORD e = SendRequest(kReqSheetName, kKindRun, record, sizeof record);
    BSTR name = nullptr;
    if (!e) {
        // One byte longer than the field and zeroed, so a name that fills the whole field is still
        // terminated before the conversion.
        char text[kPartNameField + 1] = {};
        std::memcpy(text, record + kNameText, kPartNameField);
        name = AnsiToBstrCopy(text);
        if (!name) e = kErrAutoNoMemory;
    }
    EndMember(e);
    return name;
}

SHORT PageMasterObjectBase::GetIndex() {
    if (RefusedWithoutReference()) return 0;
    BYTE record[kPositionRecordSize] = {};
    PutReferenceForm(record + kPositionRef, reference_);
    const WORD e = SendRequest(kReqItemPosition, kKindRead, record, sizeof record);
    EndMember(e);
    // The request counts from 0 and automation from 1: an answer of 4 gives 5. Failure gives 0,
    // and so does an answer of 0xFFFF, as 65536 cut to a SHORT is 0.
    return e ? SHORT{0} : static_cast<SHORT>(RecordWord(record + kPositionAnswer) + 1);
}

IDispatch* PageMasterObjectBase::GetShapes() {
    if (RefusedWithoutReference()) return nullptr;
    IDispatch* shapes = nullptr;
    EndMember(MakeModelDispatch(ModelFactories().MakeShapes,
                                PartReference(reference_.document, reference_.kind, reference_.index), &shapes));
    return shapes;
}

IDispatch* PageMasterObjectBase::AddGuide(SHORT type, double x, double y) {
    if (!IsAlive()) {  // the guide would go wherever the session falls back to
        EndMember(kErrAutoException);
        return nullptr;
    }
    // Types 1, 2 and 3 are accepted, and only type 1 sends 0xFFFE in this word. Type 0 or 4 ends
    // with kErrAutoBadParameter before any request is sent.
    WORD word = 0;
    if (type == 1) {
        word = 0xFFFE;
    } else if (type != 2 && type != 3) {
        EndMember(kErrAutoBadParameter);
        return nullptr;
    }
    BYTE record[kGuideRecordSize] = {};
    PutRecordWord(record + kGuideType, static_cast<WORD>(type));
    std::memcpy(record + kGuideX, &x, sizeof x);
    std::memcpy(record + kGuideY, &y, sizeof y);
    PutRecordWord(record + kGuideWord, word);
    WORD e = SendRequest(kReqGuide, kKindRun, record, sizeof record);
    IDispatch* guide = nullptr;
    if (!e) {
        // The command answers only a shape id; joined to this object's reference it names the new
        // guide for the shape factory.
        ObjectReference shape = PartReference(reference_.document, reference_.kind, reference_.index);
        shape.shapeId = RecordWord(record + kGuideShape);
        e = MakeModelDispatch(ModelFactories().MakeShape, shape, &guide);
    }
    EndMember(e);
    return guide;
}

// Asking a page for its master, or the reverse, is no error: the answer is null with code 0. When
// the kind matches, the part is made from this object's own reference.
IDispatch* PageMasterObjectBase::GetContaining(WORD kind) {
    IDispatch* part = nullptr;
    WORD e = 0;
    if (reference_.kind == kind && (kind == kContainerPage || kind == kContainerMaster))
        e = MakePartDispatch(PartReference(reference_.document, reference_.kind, reference_.index), &part);
    EndMember(e);
    return part;
}

IDispatch* PageMasterObjectBase::GetLayers() {
    if (RefusedWithoutReference()) return nullptr;
    IDispatch* layers = nullptr;
    EndMember(MakeModelDispatch(ModelFactories().MakeLayers,
                                PartReference(reference_.document, reference_.kind, reference_.index), &layers));
    return layers;
}

IDispatch* PageMasterObjectBase::GetPageSheet() {
    if (RefusedWithoutReference()) return nullptr;
    ObjectReference sheet = PartReference(reference_.document, reference_.kind, reference_.index);
    // Shape id 0 selects the sheet of the page or master itself, so the ordinary shape factory can
    // answer it.
    sheet.shapeId = 0;
    IDispatch* shape = nullptr;
    EndMember(MakeModelDispatch(ModelFactories().MakeShape, sheet, &shape));
    return shape;
}

// Before publishing, looks for another live object standing for the same part; only when there is
// none are leftover event entries cleared. The walk must not meet the new object itself, which
// would match its own reference and prevent the clearing.
WORD PublishPartObject(PageMasterObjectBase* made, DWORD objectType, REFIID iid, void** out) {
    bool first = made != nullptr;
    AutomationObject* head = FirstLiveAutomationObject();
    for (AutomationObject* o = head ? head->FindObject(objectType, false, nullptr) : nullptr; o && first;
         o = o->FindNextObject(objectType, false, nullptr))
        if (static_cast<PageMasterObjectBase*>(o)->IsSameObject(*made->RefPtr())) first = false;
    if (first && made->GetSessionId() != kNoSession) {
        // Sink entries and entries that cannot outlive a run go, last to first.
        for (int position = CountEventEntries(made, 0) - 1; position >= 0; --position) {
            // Counting down, a deletion can only disturb positions already visited; counting up,
            // removing entry 0 of three could move the next one into its place unseen. Entries
            // that cannot be found or read are passed over.
            DWORD id = 0;
            EventEntryFields f;
            if (!FindEventEntry(made, 0xFFFFFFFFu, position, &id) || GetEventEntry(made, id, &f) != 0) continue;
            // The mask drops the top bit of the action, so kEventCallSink is recognised whether or
            // not 0x8000 is set with it.
            if ((f.action & 0x7FFF) == kEventCallSink || (f.id & kEventNotPersistent)) DeleteEventEntry(made, id);
        }
    }
    return PublishNewObject(made, iid, out);
}

WORD MakePartDispatch(const ObjectReference& reference, IDispatch** out) {
    const ModelObjectFactories& f = ModelFactories();
    // Any kind other than a page goes to the master factory, so callers must pass one of the two.
    // GetContaining checks this before calling.
    return MakeModelDispatch(reference.kind == kContainerPage ? f.MakePage : f.MakeMaster, reference, out);
}

namespace page_master_members {

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

// Members that act where the session is aimed act nowhere once the object no
// longer stands for its page or master: 1201, and no object answered.
static bool Refused(PageMasterObjectBase* o, VARIANT* result) {
    // Records the error and nulls the answer. The thunk then returns S_OK, so the failure shows in
    // the code given to EndMember, not in the HRESULT. Members without an answer pass a null
    // result.
    if (o->IsAlive()) return false;
    o->EndMember(kErrAutoException);
    if (result) ResultDispatch(result, nullptr);
    return true;
}
// Returns from the enclosing thunk and relies on its parameter being called object. It has to come
// before the forwarding call, or the action would already have run.
#define ALIVE_OR_REFUSED(result) \
    if (Refused(Self(object), result)) return S_OK

// Casts to DocumentContentObject only, because the Masters and Pages tables list this thunk too
// and their objects are not PageMasterObjectBase.
MEMBER(Document) {
    (void)args;
    return ResultDispatch(result, Content(object)->GetDocument(0));
}
MEMBER(Name) {
    (void)args;
    // The string passes to the caller inside the VARIANT. After a failure it is null, which COM
    // treats as an empty string.
    result->vt = VT_BSTR;
    result->bstrVal = Self(object)->GetName();
    return S_OK;
}
MEMBER(Index) {
    (void)args;
    return ResultI2(result, Self(object)->GetIndex());
}
MEMBER(Shapes) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetShapes());
}
MEMBER(Layers) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetLayers());
}
MEMBER(PageSheet) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetPageSheet());
}
// Arguments arrive in the order of the parameter tables below, so args[0] is xLeft and args[3]
// yBottom.
MEMBER(DrawLine) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result,
                          Self(object)->DrawLine(args[0].dblVal, args[1].dblVal, args[2].dblVal, args[3].dblVal));
}
MEMBER(DrawRectangle) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(
        result, Self(object)->DrawRectangle(args[0].dblVal, args[1].dblVal, args[2].dblVal, args[3].dblVal));
}
MEMBER(DrawOval) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result,
                          Self(object)->DrawOval(args[0].dblVal, args[1].dblVal, args[2].dblVal, args[3].dblVal));
}
// The point arrays are declared VT_BYREF, so the VARIANT holds a pointer to the SAFEARRAY pointer.
// A null outer pointer becomes a null array instead of being dereferenced.
static SAFEARRAY* ArrayOf(const VARIANT& v) { return v.pparray ? *v.pparray : nullptr; }
MEMBER(DrawSpline) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->DrawSpline(ArrayOf(args[0]), args[1].dblVal, args[2].iVal));
}
MEMBER(DrawBezier) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->DrawBezier(ArrayOf(args[0]), args[1].iVal, args[2].iVal));
}
MEMBER(DrawPolyline) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->DrawPolyline(ArrayOf(args[0]), args[1].iVal));
}
MEMBER(Drop) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->DropObject(args[0].pdispVal, args[1].dblVal, args[2].dblVal));
}
MEMBER(Import) { return ResultDispatch(result, Self(object)->ImportFile(args[0].bstrVal)); }
MEMBER(Export) {
    ALIVE_OR_REFUSED(nullptr);
    (void)result;
    Self(object)->ExportFile(args[0].bstrVal);
    return S_OK;
}
// Shares InsertContent with InsertObject: here the class id is null and the file name given, there
// the other way round.
MEMBER(InsertFromFile) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->InsertContent(nullptr, args[0].bstrVal, args[1].iVal));
}
MEMBER(InsertObject) {
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->InsertContent(args[0].bstrVal, nullptr, args[1].iVal));
}
MEMBER(OpenDrawWindow) {
    (void)args;
    ALIVE_OR_REFUSED(result);
    return ResultDispatch(result, Self(object)->OpenDrawWindow());
}
MEMBER(CenterDrawing) {
    (void)args, (void)result;
    ALIVE_OR_REFUSED(nullptr);
    PageMasterObjectBase* o = Self(object);
    o->DoEnabledRequest(kReqCenterDrawing);
    // Runs the queued actions before returning, so work the request put off is not left for later.
    RunDeferredActions();
    return S_OK;
}

#undef ALIVE_OR_REFUSED
#undef MEMBER

// VT_BYREF must stay in step with ArrayOf, which reads pparray; without it the array would be in
// parray.
constexpr VARTYPE kPointArray = VT_ARRAY | VT_R8 | VT_BYREF;
const MemberParam kBox[4] = {{"xLeft", VT_R8, PARAMFLAG_FIN},
                             {"yTop", VT_R8, PARAMFLAG_FIN},
                             {"xRight", VT_R8, PARAMFLAG_FIN},
                             {"yBottom", VT_R8, PARAMFLAG_FIN}};
// The second parameter is a double here but a SHORT in kBezier. Each thunk reads the VARIANT field
// of its declared type, dblVal or iVal, so a type changed here must be changed there as well.
const MemberParam kSpline[3] = {
    {"xyArray", kPointArray, PARAMFLAG_FIN}, {"Tolerance", VT_R8, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kBezier[3] = {
    {"xyArray", kPointArray, PARAMFLAG_FIN}, {"degree", VT_I2, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kPolyline[2] = {{"xyArray", kPointArray, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kDropParams[3] = {
    {"ObjectToDrop", VT_DISPATCH, PARAMFLAG_FIN}, {"xPos", VT_R8, PARAMFLAG_FIN}, {"yPos", VT_R8, PARAMFLAG_FIN}};
const MemberParam kFileName[1] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kFromFile[2] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kClassId[2] = {{"ClassID", VT_BSTR, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};

}  // namespace page_master_members
