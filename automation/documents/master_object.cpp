/*
 * Carries a client's calls on a master from the member table to the document's store. Reads find
 * the master's block anew each time and copy from its record. Changes first select the master by a
 * request and then run a request that works on the selection; property writes and the icon window
 * afterwards aim the object at its own reference again. Open makes an editing copy of the master
 * in the same list and returns an object for it, and Close on that object updates the source,
 * deletes the copy and marks the object deleted.
 */
#include "automation/documents/master_object.h"

#include <cstring>
#include <iterator>
#include <new>

#include "automation/base/member_results.h"
#include "automation/base/object_types.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/master_record.h"
#include "document/documents/masters.h"
#include "document/documents/object_guid.h"
#include "platform/com/guid.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"
#include "stencil/masters/master_commit.h"
#include "stencil/masters/master_copies.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_window.h"

namespace {


constexpr WORD kSelectRecordSize = 18;
// These two values travel in the last two words of the select record.
constexpr WORD kSelectClearFirst = 1, kSelectAlone = 2;
constexpr WORD kClearTargetSize = 8;

// Also the size of the buffer in PutTextField, so a field size passed there must not be larger.
constexpr int kPromptField = 256;
// The text form of a GUID takes 38 characters and a terminator, so this leaves ample room.
constexpr int kGuidTextBuffer = 80;

AutomationMaster* Self(void* object) {
    return static_cast<AutomationMaster*>(static_cast<AutomationObject*>(object));
}

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

MEMBER(ObjectType) {
    (void)object, (void)args;
    return ResultI2(result, kObjectTypeMaster);
}
// A text property of the Master Properties record, cut to its field.
HRESULT PutTextField(void* object, VARIANT* args, int field, int size) {
    // The buffer starts as zeros because the whole field is sent, not just the text: what follows
    // a short text goes out as zero bytes.
    char text[kPromptField] = {};
    AnsiFieldCut(args[0].bstrVal, text, size);
    Self(object)->SetPropertyField(field, text, static_cast<DWORD>(size));
    // Failures do not show in this return value; SetPropertyField leaves them with the object as
    // its error.
    return S_OK;
}
MEMBER(PutName) {
    (void)result;
    return PutTextField(object, args, kFieldMasterName, kPartNameField);
}
MEMBER(GetPrompt) {
    (void)args;
    result->vt = VT_BSTR;
    // The string passes to the caller with the result. It is null when the prompt could not be
    // read or allocated.
    result->bstrVal = Self(object)->GetPrompt();
    return S_OK;
}
MEMBER(PutPrompt) {
    (void)result;
    return PutTextField(object, args, kFieldMasterPrompt, kPromptField);
}
MEMBER(GetAlignName) {
    (void)args;
    return ResultI2(result, Self(object)->GetAlignName());
}
MEMBER(PutAlignName) {
    (void)result;
    const WORD value = static_cast<WORD>(args[0].iVal);
    Self(object)->SetPropertyField(kFieldMasterAlignName, &value, sizeof value);
    return S_OK;
}
MEMBER(GetIconSize) {
    (void)args;
    return ResultI2(result, Self(object)->GetIconSize());
}
MEMBER(PutIconSize) {
    (void)result;
    const WORD value = static_cast<WORD>(args[0].iVal);
    Self(object)->SetPropertyField(kFieldMasterIconSize, &value, sizeof value);
    return S_OK;
}
MEMBER(GetIconUpdate) {
    (void)args;
    return ResultI2(result, Self(object)->GetIconUpdate());
}
MEMBER(PutIconUpdate) {
    (void)result;
    // Any nonzero value is stored as 1. This field is sent as a DWORD, while the alignment and
    // icon size go as a WORD.
    const DWORD value = args[0].iVal != 0 ? 1 : 0;
    Self(object)->SetPropertyField(kFieldMasterIconUpdate, &value, sizeof value);
    return S_OK;
}
MEMBER(GetOneD) {
    (void)args;
    // True is -1, the Automation form of a true value, though the member's type is a plain short.
    return ResultI2(result, Self(object)->GetMasterOneD() ? -1 : 0);
}
MEMBER(Delete) {
    (void)args, (void)result;
    Self(object)->Delete();
    return S_OK;
}
MEMBER(GetUniqueID) {
    (void)args;
    result->vt = VT_BSTR;
    result->bstrVal = Self(object)->GetUniqueID();
    return S_OK;
}
MEMBER(OpenIconWindow) {
    (void)args;
    return ResultDispatch(result, Self(object)->OpenIconWindow());
}
MEMBER(Open) {
    (void)args;
    return ResultDispatch(result, Self(object)->Open());
}
MEMBER(Close) {
    (void)args, (void)result;
    Self(object)->Close();
    return S_OK;
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;  // read as a property or called
constexpr WORD kPut = INVOKE_PROPERTYPUT;

const MemberParam kMasterName[] = {{"MasterName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kPromptString[] = {{"PromptString", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kAlign[] = {{"fMasAlignName", VT_I2, PARAMFLAG_FIN}};
const MemberParam kIconSize[] = {{"fMasIconSize", VT_I2, PARAMFLAG_FIN}};
const MemberParam kIconUpdate[] = {{"fMasIconUpdate", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define WITH(p) p, static_cast<WORD>(std::size(p))
namespace m = page_master_members;

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &m::Document},
    {"Shapes", 3, kGet, NONE, VT_DISPATCH, &m::Shapes},
    {"Stat", 4, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 5, kGet, NONE, VT_I2, &ObjectType},
    {"Name", 0, kGet, NONE, VT_BSTR, &m::Name},
    {"Name", 0, kPut, WITH(kMasterName), VT_VOID, &PutName},
    {"Prompt", 6, kGet, NONE, VT_BSTR, &GetPrompt},
    {"Prompt", 6, kPut, WITH(kPromptString), VT_VOID, &PutPrompt},
    {"AlignName", 7, kGet, NONE, VT_I2, &GetAlignName},
    {"AlignName", 7, kPut, WITH(kAlign), VT_VOID, &PutAlignName},
    {"IconSize", 8, kGet, NONE, VT_I2, &GetIconSize},
    {"IconSize", 8, kPut, WITH(kIconSize), VT_VOID, &PutIconSize},
    {"IconUpdate", 9, kGet, NONE, VT_I2, &GetIconUpdate},
    {"IconUpdate", 9, kPut, WITH(kIconUpdate), VT_VOID, &PutIconUpdate},
    {"Index", 10, kGet, NONE, VT_I2, &m::Index},
    {"OneD", 11, kGet, NONE, VT_I2, &GetOneD},
    {"Delete", 12, kGet, NONE, VT_VOID, &Delete},
    {"UniqueID", 13, kGet, NONE, VT_BSTR, &GetUniqueID},
    {"Layers", 14, kGet, NONE, VT_DISPATCH, &m::Layers},
    {"PageSheet", 15, kGet, NONE, VT_DISPATCH, &m::PageSheet},
    {"Drop", 16, kGet, WITH(m::kDropParams), VT_DISPATCH, &m::Drop},
    {"CenterDrawing", 17, kGet, NONE, VT_VOID, &m::CenterDrawing},
    {"EventList", 18, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 19, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"DrawLine", 20, kGet, WITH(m::kBox), VT_DISPATCH, &m::DrawLine},
    {"DrawRectangle", 21, kGet, WITH(m::kBox), VT_DISPATCH, &m::DrawRectangle},
    {"DrawOval", 22, kGet, WITH(m::kBox), VT_DISPATCH, &m::DrawOval},
    {"DrawSpline", 23, kGet, WITH(m::kSpline), VT_DISPATCH, &m::DrawSpline},
    {"DrawBezier", 24, kGet, WITH(m::kBezier), VT_DISPATCH, &m::DrawBezier},
    {"DrawPolyline", 25, kGet, WITH(m::kPolyline), VT_DISPATCH, &m::DrawPolyline},
    {"Import", 26, kGet, WITH(m::kFileName), VT_DISPATCH, &m::Import},
    {"Export", 27, kGet, WITH(m::kFileName), VT_VOID, &m::Export},
    {"InsertFromFile", 28, kGet, WITH(m::kFromFile), VT_DISPATCH, &m::InsertFromFile},
    {"InsertObject", 29, kGet, WITH(m::kClassId), VT_DISPATCH, &m::InsertObject},
    {"OpenDrawWindow", 30, kGet, NONE, VT_DISPATCH, &m::OpenDrawWindow},
    {"OpenIconWindow", 31, kGet, NONE, VT_DISPATCH, &OpenIconWindow},
    {"Open", 32, kGet, NONE, VT_DISPATCH, &Open},
    {"Close", 33, kGet, NONE, VT_VOID, &Close},
};
// The 39 rows take slots 7 to 45, after the seven of IDispatch. A row put in the middle would move
// each later member to another slot, under clients that call by slot.
static_assert(std::size(kMembers) == 39);

#undef NONE
#undef WITH

bool SameMaster(AutomationObject* object, const void* key) {
    return static_cast<AutomationMaster*>(object)->IsSameObject(*static_cast<const ObjectReference*>(key));
}

// A master whose sourceId names another master is an editing copy. Open refuses such a master and
// Close accepts nothing else.
bool IsEditCopy(BlockRef* master) {
    const MasterRecord* r = MasterRecordOf(master);
    return r && r->sourceId != kNoSourceMaster;
}

}  // namespace

const InterfaceTable kMasterTable = MemberTable(&IID_PlexaMaster, "IPlexaMaster", kMembers);

AutomationMaster::AutomationMaster(const ObjectReference& reference, IUnknown* outer)
    : PageMasterObjectBase(reference, outer, &kMasterTable, &IID_PlexaMaster, kObjectTypeMaster) {}

AutomationMaster::~AutomationMaster() = default;

bool AutomationMaster::AcceptsEventCode(WORD code) {
    // Each clause wants a bit from the high group together with one from the low group: 0x8200
    // passes the first clause, while 0x0200 alone has no high bit and is refused. 0x0385 has no
    // high bit either and is let in by name.
    return ((code & 0xE000) && (code & 0x0620)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0008)) ||
           ((code & 0x2000) && (code & 0x0880)) || code == 0x0385;
}

HRESULT AutomationMaster::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // Only a request for the data object needs the master selected; any other interface goes
    // straight to the base.
    if (!IsEqualIID(riid, IID_IDataObject)) return PageMasterObjectBase::QueryInterface(riid, out);
    // A retired master selects nothing: aiming it again would revive it.
    if (!IsAlive() || SelectForTransfer() != 0) return E_NOINTERFACE;
    // The base is asked while the master is still the selection; aiming back comes after it,
    // whatever it answered.
    const HRESULT hr = PageMasterObjectBase::QueryInterface(riid, out);
    if (AimAtReference() != 0) {
        // The base may already have handed out a counted reference. It must be released before the
        // call is turned into a failure, or it would leak.
        if (*out) static_cast<IUnknown*>(*out)->Release();
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return hr;
}

WORD AutomationMaster::SelectForTransfer() {
    // The record names the sheet by document, kind and index, copied from the object's reference;
    // bytes not set below stay zero.
    BYTE record[kSelectRecordSize] = {};
    PutRecordDword(record + kRefDocument, RefPtr()->document);
    PutRecordWord(record + kRefKind, RefPtr()->kind);
    PutRecordWord(record + kRefIndex, RefPtr()->index);
    // For this request the reference's last two words are the selection's.
    PutRecordWord(record + kRefSubIndex, kSelectClearFirst);
    PutRecordWord(record + kRefShape, kSelectAlone);
    return SendRequest(kReqSelectSheet, kKindRun, record, sizeof record);
}

void AutomationMaster::SetPropertyField(int index, const void* value, DWORD size) {
    if (!IsAlive()) {
        EndMember(kErrAutoException);
        return;
    }
    // If the select fails, the write must not go on, since it would land on whatever is selected
    // at the time.
    if (WORD e = SelectForTransfer()) {
        EndMember(e);
        return;
    }
    PageMasterObjectBase::SetPropertyField(index, value, size);
    // The write's own error is noted before aiming back, so a failure to aim is raised only when
    // the write itself raised none.
    const WORD earlier = GetPendingError();
    if (AimAtReference() != 0 && !earlier) RaiseError(kErrAutoRoad);
}

BlockRef* AutomationMaster::MasterBlock() {
    BlockRef* block = GetTargetStore(0);
    // A target of another block type counts as no master. The block is borrowed: the callers here
    // do not release it.
    return block && block->type == kMasterType ? block : nullptr;
}

BSTR AutomationMaster::GetPrompt() {
    BlockRef* master = MasterBlock();
    BSTR text = nullptr;
    // The error starts as the one for a missing master and is replaced only once a master is
    // found; from then on a null string means that memory ran out.
    WORD e = kErrAutoException;
    if (master) {
        char prompt[kPromptField] = {};
        GetMasterPrompt(master, prompt, sizeof prompt);
        text = AnsiToBstrCopy(prompt);
        e = text ? 0 : kErrAutoNoMemory;
    }
    EndMember(e);
    return text;
}

SHORT AutomationMaster::GetAlignName() {
    const MasterRecord* r = MasterRecordOf(MasterBlock());
    EndMember(r ? 0 : kErrAutoException);
    // Without a record the answer is 2, along with the error.
    return r ? static_cast<SHORT>(r->nameAlign) : SHORT{2};
}

SHORT AutomationMaster::GetIconSize() {
    const MasterRecord* r = MasterRecordOf(MasterBlock());
    EndMember(r ? 0 : kErrAutoException);
    if (!r) return 1;
    // A stored size of 0 is reported as 1, the same value a missing record gives, but without an
    // error.
    return r->iconSize == 0 ? SHORT{1} : static_cast<SHORT>(r->iconSize);
}

SHORT AutomationMaster::GetIconUpdate() {
    const MasterRecord* r = MasterRecordOf(MasterBlock());
    EndMember(r ? 0 : kErrAutoException);
    return r ? static_cast<SHORT>(r->iconUpdate) : SHORT{0};
}

bool AutomationMaster::GetMasterOneD() {
    BlockRef* master = MasterBlock();
    BlockRef* list = master ? master->parent : nullptr;
    // The kind is looked up by the master's id in its parent list, so a master without a list
    // cannot be answered. Bit 0 of the kind marks it as one-dimensional.
    const bool oneD = list && (GetMasterShapeKind(list, master->id) & 1) != 0;
    EndMember(list ? 0 : kErrAutoException);
    return oneD;
}

BSTR AutomationMaster::GetUniqueID() {
    BlockRef* master = MasterBlock();
    BSTR text = nullptr;
    WORD e = kErrAutoException;
    BYTE bytes[16] = {};
    // A GUID that cannot be had leaves the error at kErrAutoException and the text null.
    if (master && GetObjectGuid(master, false, bytes) == 0) {
        GUID guid;
        std::memcpy(&guid, bytes, sizeof guid);
        OLECHAR wide[kGuidTextBuffer] = {};
        if (StringFromGUID2(guid, wide, kGuidTextBuffer) > 0) {
            text = SysAllocString(wide);
            e = text ? 0 : kErrAutoNoMemory;
        }
    }
    ClearErrorTrace();
    EndMember(e);
    return text;
}

void AutomationMaster::Delete() {
    if (!IsAlive()) {
        EndMember(kErrAutoException);
        return;
    }
    // The clear request names no master and works on the selection, so it runs only if the select
    // succeeded.
    if (WORD e = SelectForTransfer())
        RaiseError(e);
    else
        DoRequest(kReqClear);
    RunDeferredActions();
}

IDispatch* AutomationMaster::OpenIconWindow() {
    if (!IsAlive()) {
        EndMember(kErrAutoException);
        return nullptr;
    }
    IDispatch* window = nullptr;
    WORD e = SelectForTransfer();
    if (!e) {
        window = OpenWindowByRequest(kReqEditIcon);
        e = GetPendingError();
        // Aiming back is tried even after the window failed to open, but its failure counts only
        // when there is no earlier error.
        if (AimAtReference() != 0 && !e) e = kErrAutoRoad;
    }
    // A window may have opened before a later step failed. The caller gets null then, so the
    // reference is given up here.
    if (e && window) {
        window->Release();
        window = nullptr;
    }
    EndMember(e);
    return window;
}

// Whether a window or another live Master object edits the master already.
bool AutomationMaster::AnotherEditOpen(BlockRef* master) {
    DocumentRecord* document = DocumentOfRef(RefPtr()->document);
    // The first pass looks at the document's windows. For a master with id 5, a window counts if
    // its sheet is 5 or a copy whose sourceId is 5; views with a negative or even kind are passed
    // over.
    for (DocWindowRecord* w = document ? FirstWindowOfDocument(document) : nullptr; w; w = NextWindowOfDocument(w)) {
        const SHORT kind = GetDrawingViewKind(w->window);
        if (kind < 0 || !(kind & 1) || !w->sheet) continue;
        const MasterRecord* shown = MasterRecordOf(w->sheet);
        if (w->sheet->id == master->id || (shown && shown->sourceId == master->id)) return true;
    }
    // The second pass finds editing copies held by a Master object with no window open on them.
    AutomationObject* head = FirstLiveAutomationObject();
    for (AutomationObject* o = head ? head->FindObject(kObjectTypeMaster, false, nullptr) : nullptr; o;
         o = o->FindNextObject(kObjectTypeMaster, false, nullptr)) {
        auto* other = static_cast<AutomationMaster*>(o);
        // Only a master of the same list can be an editing copy of this one.
        if (other == this || !other->IsAlive() || other->RefPtr()->document != RefPtr()->document) continue;
        BlockRef* block = other->MasterBlock();
        const MasterRecord* r = MasterRecordOf(block);
        // A live Master of this document whose record cannot be read also counts as an edit, so
        // that doubt leads to a refusal.
        if (!r || r->sourceId == master->id) return true;
    }
    return false;
}

IDispatch* AutomationMaster::Open() {
    BlockRef* master = IsAlive() ? MasterBlock() : nullptr;
    // Refused are a missing master, an editing copy (no copy is made of a copy), a master outside
    // a list and one already being edited.
    if (!master || IsEditCopy(master) || !master->parent || AnotherEditOpen(master)) {
        EndMember(kErrAutoException);
        return nullptr;
    }
    BlockRef* copy = nullptr;
    WORD e = CopyMaster(master->parent, &copy, master);
    IDispatch* opened = nullptr;
    if (!e && copy) {
        e = GetMasterObject(PartReference(RefPtr()->document, kContainerMaster, copy->id), IID_IDispatch, nullptr,
                            reinterpret_cast<void**>(&opened));
        // Without an object nothing could close the copy later, so it is taken out of the list
        // again. This must come before the release below, which gives up the reference used to
        // delete it.
        if (e) DeleteBlock(copy);
        ReleaseBlock(&copy, nullptr, 0);
    }
    ClearErrorTrace();
    EndMember(e);
    return opened;
}

void AutomationMaster::Close() {
    BlockRef* copy = IsAlive() ? MasterBlock() : nullptr;
    // Only an object for an editing copy can be closed; on an ordinary master the call ends with
    // kErrAutoException.
    if (!copy || !IsEditCopy(copy)) {
        EndMember(kErrAutoException);
        return;
    }
    // The copy goes only once its master holds what it holds.
    if (WORD e = UpdateMasterFromCopy(copy)) {
        // The update failed, so the copy and this object stay as they are and the client can still
        // reach its edits.
        ClearErrorTrace();
        EndMember(e);
        return;
    }
    // A reference of its own: clearing the target releases the target's.
    BlockRef* own = nullptr;
    WORD e = DuplicateBlockRef(copy, &own);
    if (!e) {
        BYTE clear[kClearTargetSize] = {};
        e = SendRequest(kReqClearTarget, kKindRun, clear, sizeof clear);
        // The copy is deleted only after the target was cleared. The duplicate is released in
        // either case.
        if (!e) e = DeleteBlock(own);
        ReleaseBlock(&own, nullptr, 0);
        ClearErrorTrace();
    }
    // The object is finished even if clearing or deleting failed: the source already holds the
    // edits, and e still reports the failure. The index stops naming the copy before the target is
    // dropped.
    reference_.index = 0xFFFF;
    LoseTarget();
    SetStateFlags(GetStateFlags() | kObjectDeleted);
    EndMember(e);
}

WORD GetMasterObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    if (!out) return kErrAutoCannotCreate;
    *out = nullptr;
    WORD error = kErrAutoCannotCreate;
    // A reference to another kind of part is refused with kErrAutoCannotCreate, and out stays
    // null.
    if (reference.kind != kContainerMaster) return error;
    // An object that already stands for this master is shared, and error then carries the outcome
    // of the interface request.
    if (ReuseLiveObject(kObjectTypeMaster, outer, &SameMaster, &reference, iid, out, &error)) return error;
    return PublishPartObject(new (std::nothrow) AutomationMaster(reference, outer), kObjectTypeMaster, iid, out);
}
