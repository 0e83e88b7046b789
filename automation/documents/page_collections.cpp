/*
 * Answers the Masters and Pages collections of a document, looks parts up in them and runs the
 * commands that add one. An automation call reaches a thunk through a member table; the thunk
 * casts the object and forwards to a method, which settles on a part index and has GetMasterObject
 * or GetPageObject turn a reference with that index into a dispatch pointer. Adding takes two
 * requests on one record, a read that fills it and then a run that makes the part. A WORD error
 * code is carried through the steps, nonzero skipping the later requests, and is handed to
 * EndMember. The Get functions at the end look for a live collection before making one.
 */
#include "automation/documents/page_collections.h"

#include <iterator>
#include <new>

#include "automation/base/request_codes.h"
#include "automation/documents/master_object.h"
#include "automation/base/member_results.h"
#include "automation/base/object_types.h"
#include "automation/documents/page_master_object.h"
#include "automation/documents/page_object.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr DWORD kObjectTypeMasters = 13;
constexpr DWORD kObjectTypePages = 15;

// Add sets kFieldGiven in the word at each of the given offsets, and reads the index of the new
// master from the word at 314, the last two of the record's 316 bytes.
constexpr WORD kNewMasterSize = 316;
constexpr size_t kNewMasterGiven[] = {2, 36, 42, 48, 52, 56};
constexpr WORD kFieldGiven = 0x0200;
constexpr size_t kNewMasterAnswer = 314;

constexpr WORD kNewPageSize = 258;
constexpr size_t kNewPageAnswer = 66;

// The tables pass objects as void*, which must first be turned back into the AutomationObject
// pointer it came from; a direct cast to the derived class would skip any base offset adjustment.
AutomationPartList* Self(void* object) {
    return static_cast<AutomationPartList*>(static_cast<AutomationObject*>(object));
}

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)


MEMBER(Item) { return ResultDispatch(result, Self(object)->Item(&args[0])); }
MEMBER(Count) {
    (void)args;
    return ResultI2(result, Self(object)->GetCount());
}
MEMBER(MastersType) {
    (void)object, (void)args;
    return ResultI2(result, kObjectTypeMasters);
}
MEMBER(PagesType) {
    (void)object, (void)args;
    return ResultI2(result, kObjectTypePages);
}
// The downcast to AutomationMasters holds because only kMastersMembers lists this thunk; AddPage
// is likewise listed by the Pages table alone.
MEMBER(AddMaster) {
    (void)args;
    return ResultDispatch(result, static_cast<AutomationMasters*>(Self(object))->Add());
}
MEMBER(AddPage) {
    (void)args;
    return ResultDispatch(result, static_cast<AutomationPages*>(Self(object))->Add());
}

#undef MEMBER

// Both flags are set, so a caller may invoke a member as a method or read it as a property.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
const MemberParam kNameUidOrIndex[] = {{"NameUIDOrIndex", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kNameOrIndex[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};

#define NONE nullptr, 0
namespace m = page_master_members;

// In interface-slot order from slot 7.
const MemberEntry kMastersMembers[] = {
    {"Item", 0, kGet, kNameUidOrIndex, 1, VT_DISPATCH, &Item},
    {"Count", 1, kGet, NONE, VT_I2, &Count},
    {"ObjectType", 2, kGet, NONE, VT_I2, &MastersType},
    {"Application", 3, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Document", 4, kGet, NONE, VT_DISPATCH, &m::Document},
    {"Stat", 5, kGet, NONE, VT_I2, &MemberStat},
    {"EventList", 6, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 7, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"Add", 8, kGet, NONE, VT_DISPATCH, &AddMaster},
};
// The order differs from the Masters table: Add has id 4 here and 8 there, so an id from one table
// must not be used with the other. The assertion below checks the number of entries, not their
// order.
const MemberEntry kPagesMembers[] = {
    {"Item", 0, kGet, kNameOrIndex, 1, VT_DISPATCH, &Item},
    {"Count", 1, kGet, NONE, VT_I2, &Count},
    {"ObjectType", 2, kGet, NONE, VT_I2, &PagesType},
    {"Application", 3, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Add", 4, kGet, NONE, VT_DISPATCH, &AddPage},
    {"Document", 5, kGet, NONE, VT_DISPATCH, &m::Document},
    {"Stat", 6, kGet, NONE, VT_I2, &MemberStat},
    {"EventList", 7, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 8, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
};
static_assert(std::size(kMastersMembers) == 9 && std::size(kPagesMembers) == 9);

#undef NONE

// What makes two collections the same. The kind is part of the key, so Masters and Pages of one
// document do not match each other.
struct CollectionKey {
    DWORD document;
    WORD kind;
};
bool SameCollection(AutomationObject* object, const void* key) {
    const auto* k = static_cast<const CollectionKey*>(key);
    return static_cast<AutomationPartList*>(object)->IsSameCollection(k->document, k->kind);
}

// The window's page when it is a drawing view of the document showing one.
bool ShowsPageOf(DocWindowRecord* w, DocumentRecord* document) {
    if (!w || w->document != document || !w->sheet) return false;
    // The sign is tested before parity because -2 also has a clear low bit. Kinds 0 and 2 pass; 1
    // and -1 do not.
    const SHORT kind = GetDrawingViewKind(w->window);
    return kind >= 0 && !(kind & 1);
}

}  // namespace

const InterfaceTable kMastersTable = MemberTable(&IID_PlexaMasters, "IPlexaMasters", kMastersMembers);
const InterfaceTable kPagesTable = MemberTable(&IID_PlexaPages, "IPlexaPages", kPagesMembers);

AutomationPartList::AutomationPartList(IUnknown* outer, DWORD document, WORD partKind, DWORD objectType,
                                       const InterfaceTable* table, const IID* iid)
    : DocumentPartCollection(outer, document, partKind, objectType, table, iid) {
    // A collection whose document cannot be found gives up its session. AutomationMasters tests
    // IsUsable again, since this body has run before its own.
    if (IsUsable() && !Document()) CloseSession();
}

IDispatch* AutomationPartList::Item(const VARIANT* item) {
    // 0xFFFF means no item. If the lookup reports success but leaves it there, the call ends with
    // kErrAutoBadContainerIndex and a null part.
    WORD id = 0xFFFF;
    WORD e = ResolveItemIndex(item, &id);
    IDispatch* part = nullptr;
    if (!e && id == 0xFFFF) e = kErrAutoBadContainerIndex;
    if (!e) {
        const ObjectReference r = PartReference(DocumentRef(), GetPartKind(), id);
        void** out = reinterpret_cast<void**>(&part);
        e = GetPartKind() == kContainerMaster ? GetMasterObject(r, IID_IDispatch, nullptr, out)
                                              : GetPageObject(r, IID_IDispatch, nullptr, out);
    }
    EndMember(e);
    return part;
}

AutomationMasters::AutomationMasters(IUnknown* outer, DWORD document)
    : AutomationPartList(outer, document, kContainerMaster, kObjectTypeMasters, &kMastersTable, &IID_PlexaMasters) {
    TargetRecord t;
    // The index 0xFFFF names no single master, so the target is the kind as a whole. A session
    // that cannot be aimed there is closed.
    t.target = PartReference(DocumentRef(), kContainerMaster, 0xFFFF);
    if (IsUsable() && SetTarget(t) != 0) CloseSession();
}

bool AutomationMasters::AcceptsEventCode(WORD code) {
    // A code passes when it has a high bit and a low bit from the same pair of masks. 0x2080
    // passes through the fourth pair, while 0x8080 fails because that pair accepts only 0x2000 as
    // its high bit. 0x0385 has no high bit of these and is matched whole.
    return ((code & 0xE000) && (code & 0x0628)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0880)) || code == 0x0385;
}

IDispatch* AutomationMasters::Add() {
    if (!CheckAlive()) return nullptr;
    BYTE record[kNewMasterSize] = {};
    WORD e = SendRequest(kReqNewMaster, kKindRead, record, sizeof record);
    IDispatch* master = nullptr;
    if (!e) {
        // Every value given: the command runs without its dialog.
        for (size_t at : kNewMasterGiven) PutRecordWord(record + at, RecordWord(record + at) | kFieldGiven);
        e = SendRequest(kReqNewMaster, kKindRun, record, sizeof record);
    }
    // After a failed read the record may still hold zeros and give id 0, which the 0xFFFF test
    // would let through; e is therefore tested first.
    const WORD id = RecordWord(record + kNewMasterAnswer);
    if (!e && id == 0xFFFF) e = kErrAutoNoObjectReturned;  // the command made none
    if (!e)
        e = GetMasterObject(PartReference(DocumentRef(), kContainerMaster, id), IID_IDispatch, nullptr,
                            reinterpret_cast<void**>(&master));
    EndMember(e);
    return master;
}

AutomationPages::AutomationPages(IUnknown* outer, DWORD document)
    : AutomationPartList(outer, document, kContainerPage, kObjectTypePages, &kPagesTable, &IID_PlexaPages) {}

bool AutomationPages::AcceptsEventCode(WORD code) {
    // Differs from the Masters test in one bit of the first pair: 0x8010 passes here and 0x8008
    // does not, the reverse of Masters.
    return ((code & 0xE000) && (code & 0x0630)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0880)) || code == 0x0385;
}

IDispatch* AutomationPages::Add() {
    if (!CheckAlive()) return nullptr;
    DocumentRecord* document = Document();
    DocWindowRecord* window = nullptr;
    // In in-place mode no window is looked up, so the call ends with kErrAutoException below. The
    // same happens without a record for the active view, as other windows are searched only when
    // there is one.
    if (!IsInPlaceMode()) {
        window = GetDocWindowRecord(ActiveView());
        // Another window of the document when the active one shows no page of it.
        if (window && !ShowsPageOf(window, document)) {
            DocWindowRecord* found = FirstWindowOfDocument(document);
            while (found && !ShowsPageOf(found, document)) found = NextWindowOfDocument(found);
            window = found;
            if (window) ActivateViewWindow(window->window);
        }
    }
    if (!window) {
        EndMember(kErrAutoException);
        return nullptr;
    }
    TargetRecord t;
    // The sheet is not null here, because a window that gets this far has passed ShowsPageOf.
    t.target = PartReference(DocumentRef(), kContainerPage, window->sheet->id);
    WORD e = SetTarget(t);
    BYTE record[kNewPageSize] = {};
    if (!e) e = SendRequest(kReqNewPage, kKindRead, record, sizeof record);
    // Set after the read, which could overwrite it, and before the run. A command that makes no
    // page and leaves the word alone is then recognised by 0xFFFF instead of passing for some
    // index.
    PutRecordWord(record + kNewPageAnswer, 0xFFFF);
    if (!e) e = SendRequest(kReqNewPage, kKindRun, record, sizeof record);
    const WORD id = RecordWord(record + kNewPageAnswer);
    if (!e && id == 0xFFFF) e = kErrAutoNoObjectReturned;  // the command made none
    IDispatch* page = nullptr;
    if (!e)
        e = GetPageObject(PartReference(DocumentRef(), kContainerPage, id), IID_IDispatch, nullptr,
                          reinterpret_cast<void**>(&page));
    EndMember(e);
    return page;
}

// Only the document of the reference counts, so a reference to a single master leads to the
// collection holding it. The live object is tried first, and its outcome is returned through
// error.
WORD GetMastersObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    if (!out) return kErrAutoCannotCreate;
    *out = nullptr;
    WORD error = kErrAutoCannotCreate;
    const CollectionKey key{reference.document, kContainerMaster};
    if (ReuseLiveObject(kObjectTypeMasters, outer, &SameCollection, &key, iid, out, &error)) return error;
    return PublishNewObject(new (std::nothrow) AutomationMasters(outer, reference.document), iid, out);
}

WORD GetPagesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    if (!out) return kErrAutoCannotCreate;
    *out = nullptr;
    WORD error = kErrAutoCannotCreate;
    const CollectionKey key{reference.document, kContainerPage};
    if (ReuseLiveObject(kObjectTypePages, outer, &SameCollection, &key, iid, out, &error)) return error;
    return PublishNewObject(new (std::nothrow) AutomationPages(outer, reference.document), iid, out);
}

// Must run before the model factories are asked for a page or master, as MakePartDispatch does
// through this table. The slots for shapes and layers are left as they are.
void InstallPageObjectFactories() {
    ModelObjectFactories& f = ModelFactories();
    f.MakePage = &GetPageObject;
    f.MakeMaster = &GetMasterObject;
    f.MakePages = &GetPagesObject;
    f.MakeMasters = &GetMastersObject;
}
