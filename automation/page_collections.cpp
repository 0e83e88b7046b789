/*
 * Serves a document's masters and pages to automation callers through two member tables and one
 * shared base class. A call enters through a table callback, which casts the object and runs its
 * method; the method fills a fixed-size byte record, sends it as a request, and reads the answer
 * from the same record. Items are first resolved to a part id and then turned into an object. The
 * session's target must rest on the part list between calls, so the constructor sets it and adding
 * a page restores it. The factories at the end reuse a live collection where one matches.
 */
#include "automation/page_collections.h"

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "automation/master_object.h"
#include "automation/object_types.h"
#include "automation/page_object.h"
#include "automation/request_context.h"
#include "automation/request_records.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "document/documents/object_guid.h"
#include "platform/com/guid.h"
#include "platform/kernel/typed_handles.h"
#include "platform/oleaut/bstr.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/program_windows.h"
#include "stencil/grid_layout.h"

namespace {

constexpr DWORD kObjectTypeMasters = 13;
constexpr DWORD kObjectTypePages = 15;

constexpr WORD kReqPosition = 713;
constexpr WORD kPositionRecordSize = 26;
// The value word has two uses: GetCount reads the number of parts from it, and ResolveItemIndex
// puts a zero-based position in it. In the second case the part's id comes back at
// kPositionAnswer.
constexpr size_t kPositionValue = 6, kPositionRef = 8, kPositionAnswer = 20;

constexpr WORD kReqFindByName = 1001;
constexpr WORD kFindByNameSize = 28;
constexpr size_t kFindName = 6, kFindDocument = 16, kFindKind = 20, kFindAnswer = 22;

constexpr WORD kReqNewMaster = 481;
constexpr WORD kNewMasterSize = 316;
// Offsets of the words that AutomationMasters::Add marks with kFieldGiven between reading the
// record and running it.
constexpr size_t kNewMasterGiven[] = {2, 36, 42, 48, 52, 56};
constexpr WORD kFieldGiven = 0x0200;
constexpr size_t kNewMasterAnswer = 314;

constexpr WORD kReqNewPage = 463;
constexpr WORD kNewPageSize = 258;
constexpr size_t kNewPageAnswer = 66;

// Writes a reference to the list as a whole: the index 0xFFFF stands where a single part would
// have its id.
void PutListForm(BYTE* at, DWORD document, WORD kind) {
    PutRecordDword(at + kRefDocument, document);
    PutRecordWord(at + kRefKind, kind);
    PutRecordWord(at + kRefIndex, 0xFFFF);
}

// The cast goes through AutomationObject because that is the type the untyped pointer is taken to
// hold; casting straight to the derived class would skip any pointer adjustment between the two.
AutomationPartCollection* Self(void* object) {
    return static_cast<AutomationPartCollection*>(static_cast<AutomationObject*>(object));
}

// The parameter count and the exception record stay unnamed, so a body can use only object, args
// and result.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

HRESULT Dispatch(VARIANT* result, IDispatch* value) {
    result->vt = VT_DISPATCH;
    result->pdispVal = value;
    return S_OK;
}
HRESULT I2(VARIANT* result, LONG value) {
    result->vt = VT_I2;
    result->iVal = static_cast<SHORT>(value);
    return S_OK;
}

MEMBER(Item) { return Dispatch(result, Self(object)->Item(&args[0])); }
MEMBER(Count) {
    (void)args;
    return I2(result, Self(object)->GetCount());
}
MEMBER(MastersType) {
    (void)object, (void)args;
    return I2(result, kObjectTypeMasters);
}
MEMBER(PagesType) {
    (void)object, (void)args;
    return I2(result, kObjectTypePages);
}
MEMBER(Application) {
    (void)args;
    return Dispatch(result, Self(object)->GetApplicationMember());
}
MEMBER(Document) {
    (void)args;
    return Dispatch(result, Self(object)->GetDocument(0));
}
MEMBER(Stat) {
    (void)args;
    return I2(result, Self(object)->GetStateFlags());
}
MEMBER(EventList) {
    (void)args;
    return Dispatch(result, Self(object)->GetEventListMember());
}
MEMBER(PersistsEvents) {
    (void)args;
    result->vt = VT_BOOL;
    result->boolVal = Self(object)->CanPersistEvents() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
// The downcast holds because only kMastersMembers lists this callback; AddPage has the same tie to
// kPagesMembers.
MEMBER(AddMaster) {
    (void)args;
    return Dispatch(result, static_cast<AutomationMasters*>(Self(object))->Add());
}
MEMBER(AddPage) {
    (void)args;
    return Dispatch(result, static_cast<AutomationPages*>(Self(object))->Add());
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
const MemberParam kNameUidOrIndex[] = {{"NameUIDOrIndex", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kNameOrIndex[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};

#define NONE nullptr, 0

// In interface-slot order from slot 7.
const MemberEntry kMastersMembers[] = {
    {"Item", 0, kGet, kNameUidOrIndex, 1, VT_DISPATCH, &Item},
    {"Count", 1, kGet, NONE, VT_I2, &Count},
    {"ObjectType", 2, kGet, NONE, VT_I2, &MastersType},
    {"Application", 3, kGet, NONE, VT_DISPATCH, &Application},
    {"Document", 4, kGet, NONE, VT_DISPATCH, &Document},
    {"Stat", 5, kGet, NONE, VT_I2, &Stat},
    {"EventList", 6, kGet, NONE, VT_DISPATCH, &EventList},
    {"PersistsEvents", 7, kGet, NONE, VT_BOOL, &PersistsEvents},
    {"Add", 8, kGet, NONE, VT_DISPATCH, &AddMaster},
};
// Add has id 4 here but 8 among the masters, so Document through PersistsEvents each stand one id
// higher than in the other table.
const MemberEntry kPagesMembers[] = {
    {"Item", 0, kGet, kNameOrIndex, 1, VT_DISPATCH, &Item},
    {"Count", 1, kGet, NONE, VT_I2, &Count},
    {"ObjectType", 2, kGet, NONE, VT_I2, &PagesType},
    {"Application", 3, kGet, NONE, VT_DISPATCH, &Application},
    {"Add", 4, kGet, NONE, VT_DISPATCH, &AddPage},
    {"Document", 5, kGet, NONE, VT_DISPATCH, &Document},
    {"Stat", 6, kGet, NONE, VT_I2, &Stat},
    {"EventList", 7, kGet, NONE, VT_DISPATCH, &EventList},
    {"PersistsEvents", 8, kGet, NONE, VT_BOOL, &PersistsEvents},
};
static_assert(std::size(kMastersMembers) == 9 && std::size(kPagesMembers) == 9);

#undef NONE

struct CollectionKey {
    DWORD document;
    WORD kind;
};
// Callback for ReuseLiveObject. The cast relies on the search being limited by object type to
// masters or pages, both of which derive from AutomationPartCollection.
bool SameCollection(AutomationObject* object, const void* key) {
    const auto* k = static_cast<const CollectionKey*>(key);
    return static_cast<AutomationPartCollection*>(object)->IsSameCollection(k->document, k->kind);
}

// The text of a string item (by value or by reference); false for another type.
bool ItemText(const VARIANT* item, BSTR* text) {
    // True means the item is of a string type, not that there is a text: the pointer may still be
    // null. ResolveItemIndex refuses that case instead of trying the item as a number.
    if (item->vt == VT_BSTR) return *text = item->bstrVal, true;
    if (item->vt == (VT_BSTR | VT_BYREF)) return *text = item->pbstrVal ? *item->pbstrVal : nullptr, true;
    return false;
}

// The window's page when it is a drawing view of the document showing one.
bool ShowsPageOf(DocWindowRecord* w, DocumentRecord* document) {
    if (!w || w->document != document || !w->sheet) return false;
    const SHORT kind = GetDrawingViewKind(w->window);
    // Negative and odd kinds are refused: 0 and 2 pass, -1 and 1 do not.
    return kind >= 0 && !(kind & 1);
}

}  // namespace

const InterfaceTable kMastersTable = {&IID_PlexaMasters, "IPlexaMasters", kMastersMembers,
                                      static_cast<UINT>(std::size(kMastersMembers)), 1, 0};
const InterfaceTable kPagesTable = {&IID_PlexaPages, "IPlexaPages", kPagesMembers,
                                    static_cast<UINT>(std::size(kPagesMembers)), 1, 0};

AutomationPartCollection::AutomationPartCollection(DWORD document, WORD partKind, IUnknown* outer,
                                                   const InterfaceTable* table, const IID* iid, DWORD objectType)
    : DocumentContentObject(outer, table, iid, objectType), document_(document), partKind_(partKind) {
    // A constructor cannot return an error, so a missing session, a zero document, a kind outside
    // 1 to 3 or a failed aim closes the session instead. The target is tried only when the other
    // conditions hold.
    const bool usable = GetSessionId() != kNoSession && document && partKind >= 1 && partKind <= 3;
    if (!usable || AimAtList() != 0) CloseSession();
}

AutomationPartCollection::~AutomationPartCollection() = default;

WORD AutomationPartCollection::AimAtList() {
    TargetRecord t;
    t.target = PartReference(document_, partKind_, 0xFFFF);
    return SetTarget(t);
}

bool AutomationPartCollection::IsSameCollection(DWORD document, WORD partKind) const {
    return document == document_ && partKind == partKind_;
}

// A retired collection sends no request. Every failure returns 0, so a caller tells an empty list
// from an error by what EndMember was given.
SHORT AutomationPartCollection::GetCount() {
    WORD e = IsRetired() ? kErrAutoException : 0;
    BYTE record[kPositionRecordSize] = {};
    if (!e) {
        PutListForm(record + kPositionRef, document_, partKind_);
        e = SendRequest(kReqPosition, kKindRead, record, sizeof record);
    }
    EndMember(e);
    return e ? SHORT{0} : static_cast<SHORT>(RecordWord(record + kPositionValue));
}

// Turns an item into a part id without ending the member; Item does that with the returned error.
// A string is looked up as a name even if it holds digits, so "3" is never the third part, while a
// number is a position.
WORD AutomationPartCollection::ResolveItemIndex(const VARIANT* item, WORD* id) {
    *id = 0xFFFF;
    if (IsRetired()) return kErrAutoException;
    BSTR text = nullptr;
    if (ItemText(item, &text)) {
        if (!text) return kErrAutoBadIndex;
        const UINT length = SysStringLen(text);
        // Room for two ANSI bytes per wide character and the terminator: a text of 5 characters
        // gets 11 bytes.
        std::vector<char> name(static_cast<size_t>(length) * 2 + 1, 0);
        WideToAnsiBuf(text, name.data(), static_cast<int>(name.size()));
        // A text with length but no converted bytes is taken as a failed conversion. An empty text
        // passes and is looked up as an empty name.
        if (length && !name[0]) return kErrAutoNoMemory;
        // An unsuccessful search by unique id is not final: any error from it falls through to the
        // name search, so a master whose name merely begins with a brace can still be found.
        if (partKind_ == kContainerMaster && name[0] == '{' && FindByUniqueId(name.data(), id) == 0) return 0;
        *id = 0xFFFF;
        // The request carries a 32-bit handle in place of the pointer. The name buffer has to live
        // until the request returns, and the handle is released before the error is looked at, so
        // both outcomes free it.
        const DWORD handle = AddressToTypedHandle32(name.data(), AddressKind::CallerText);
        if (!handle) return kErrAutoNoMemory;
        BYTE record[kFindByNameSize] = {};
        PutRecordDword(record + kFindName, handle);
        PutRecordDword(record + kFindDocument, document_);
        PutRecordWord(record + kFindKind, partKind_);
        PutRecordWord(record + kFindAnswer, 0xFFFF);
        const WORD e = SendRequest(kReqFindByName, kKindRun, record, sizeof record);
        ReleaseHandle32(handle);
        if (!e) *id = RecordWord(record + kFindAnswer);
        return e;
    }
    VARIANT position;
    VariantInit(&position);
    // Callers count from 1 and the request from 0, so item 1 is sent as 0. Zero, negative numbers
    // and values that do not convert to a 16-bit integer are refused before a request is made.
    if (FAILED(VariantChangeType(&position, item, 0, VT_I2)) || position.iVal < 1) return kErrAutoBadIndex;
    BYTE record[kPositionRecordSize] = {};
    PutRecordWord(record + kPositionValue, static_cast<WORD>(position.iVal - 1));
    PutListForm(record + kPositionRef, document_, partKind_);
    const WORD e = SendRequest(kReqPosition, kKindRun, record, sizeof record);
    if (!e) *id = RecordWord(record + kPositionAnswer);
    return e;
}

// Compares the GUID with each master in list order and takes the first match. It reads the
// document's blocks directly and sends no request.
WORD AutomationPartCollection::FindByUniqueId(const char* text, WORD* id) {
    *id = 0xFFFF;
    GUID wanted;
    if (!GuidFromStringA(text, &wanted)) return kErrAutoBadIndex;
    DocumentRecord* document = DocumentOfRef(document_);
    BlockRef* list = document ? document->masterList : nullptr;
    if (!list) return kErrAutoException;
    BYTE bytes[16];
    std::memcpy(bytes, &wanted, sizeof bytes);
    BlockRef* master = nullptr;
    // The id doubles as the loop's flag: the walk stops once it is set, or when no further master
    // opens. Each opened master is released before the next, after its id has been copied.
    for (int i = 0; *id == 0xFFFF && OpenMasterAt(list, i, &master) == 0 && master; ++i) {
        if (GuidEquals(master, bytes)) *id = master->id;
        ReleaseBlock(&master, nullptr, 0);
    }
    // Running off the end of the list can leave an error in the trace; here that is just the end
    // of the search, so it is cleared.
    ClearErrorTrace();
    return *id == 0xFFFF ? kErrAutoNameNotFound : 0;
}

// Null is returned on failure, with the error passed to EndMember. A request can succeed and still
// answer 0xFFFF, and that is turned into kErrAutoBadIndex so that the list's own index is never
// used as a part id.
IDispatch* AutomationPartCollection::Item(const VARIANT* item) {
    WORD id = 0xFFFF;
    WORD e = ResolveItemIndex(item, &id);
    IDispatch* part = nullptr;
    if (!e && id == 0xFFFF) e = kErrAutoBadIndex;
    if (!e) {
        const ObjectReference r = PartReference(document_, partKind_, id);
        e = partKind_ == kContainerMaster ? GetMasterObject(r, IID_IDispatch, nullptr, reinterpret_cast<void**>(&part))
                                          : GetPageObject(r, IID_IDispatch, nullptr, reinterpret_cast<void**>(&part));
    }
    EndMember(e);
    return part;
}

AutomationMasters::AutomationMasters(DWORD document, IUnknown* outer)
    : AutomationPartCollection(document, kContainerMaster, outer, &kMastersTable, &IID_PlexaMasters,
                               kObjectTypeMasters) {}

// A code passes when a high bit and a low bit from the same pair of masks are both set, or when it
// is exactly 0x0385. So 0x8040 passes through the 0xA000 and 0x0040 pair, but 0x4040 does not,
// because 0x4000 is missing from 0xA000.
bool AutomationMasters::AcceptsEventCode(WORD code) {
    return ((code & 0xE000) && (code & 0x0628)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0880)) || code == 0x0385;
}

IDispatch* AutomationMasters::Add() {
    if (IsRetired()) {
        EndMember(kErrAutoException);
        return nullptr;
    }
    // One record serves both requests: what the read fills in is what the run sends back, with
    // only the given flags added. A failed read therefore skips the run.
    BYTE record[kNewMasterSize] = {};
    WORD e = SendRequest(kReqNewMaster, kKindRead, record, sizeof record);
    IDispatch* master = nullptr;
    if (!e) {
        // Every value given: the command runs without its dialog.
        for (size_t at : kNewMasterGiven) PutRecordWord(record + at, RecordWord(record + at) | kFieldGiven);
        e = SendRequest(kReqNewMaster, kKindRun, record, sizeof record);
    }
    // The new master's id is the last word of the 316-byte record, and is read only after the run
    // succeeded.
    if (!e)
        e = GetMasterObject(PartReference(GetDocumentRef(), kContainerMaster, RecordWord(record + kNewMasterAnswer)),
                            IID_IDispatch, nullptr, reinterpret_cast<void**>(&master));
    EndMember(e);
    return master;
}

AutomationPages::AutomationPages(DWORD document, IUnknown* outer)
    : AutomationPartCollection(document, kContainerPage, outer, &kPagesTable, &IID_PlexaPages, kObjectTypePages) {}

// Differs from the masters' rule in one low bit: the first mask has 0x0010 where theirs has
// 0x0008. So 0x8010 passes here and 0x8008 does not, the reverse of the masters.
bool AutomationPages::AcceptsEventCode(WORD code) {
    return ((code & 0xE000) && (code & 0x0630)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0880)) || code == 0x0385;
}

// Needs a window showing a page of this document, because the request is aimed at that page. The
// steps are: find the window, aim at its page, read and run the request, fetch the new page's
// object, and aim back at the list.
IDispatch* AutomationPages::Add() {
    DocumentRecord* document = DocumentOfRef(GetDocumentRef());
    DocWindowRecord* window = nullptr;
    if (!IsRetired() && document && !IsInPlaceMode()) {
        // The search below starts only if the active view has a window record. Without one, window
        // stays null and the call fails, even if the document has other windows.
        window = GetDocWindowRecord(ActiveView());
        // Another window of the document when the active one shows no page of it.
        if (window && !ShowsPageOf(window, document)) {
            DocWindowRecord* found = FirstWindowOfDocument(document);
            while (found && !ShowsPageOf(found, document)) found = NextWindowOfDocument(found);
            window = found;
            if (window) ActivateViewWindow(window->window);
        }
    }
    // One exit for every case without a usable window: a retired object, an unknown document,
    // in-place mode, or no window showing a page.
    if (!window) {
        EndMember(kErrAutoException);
        return nullptr;
    }
    TargetRecord t;
    // The sheet pointer can be followed here because ShowsPageOf has accepted this window, and it
    // refuses one without a sheet.
    t.target = PartReference(GetDocumentRef(), kContainerPage, window->sheet->id);
    WORD e = SetTarget(t);
    BYTE record[kNewPageSize] = {};
    if (!e) e = SendRequest(kReqNewPage, kKindRead, record, sizeof record);
    if (!e) e = SendRequest(kReqNewPage, kKindRun, record, sizeof record);
    IDispatch* page = nullptr;
    if (!e)
        e = GetPageObject(PartReference(GetDocumentRef(), kContainerPage, RecordWord(record + kNewPageAnswer)),
                          IID_IDispatch, nullptr, reinterpret_cast<void**>(&page));
    // Back on the list: a position request with no page of its own would
    // otherwise take the target's page for it, and Count answer a position.
    const WORD aimed = AimAtList();
    // The aim is restored even after a failure, but its own error counts only when nothing failed
    // earlier, so the first cause is the one reported.
    if (!e) e = aimed;
    EndMember(e);
    return page;
}

// The result pointer is cleared first, so failures after that point start from null. The object
// type and the key together decide which live collection matches.
WORD GetMastersObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    if (!out) return kErrAutoCannotCreate;
    *out = nullptr;
    WORD error = kErrAutoCannotCreate;
    const CollectionKey key{reference.document, kContainerMaster};
    // True means the search has settled the call, and error then holds its outcome; only on false
    // is a new collection made.
    if (ReuseLiveObject(kObjectTypeMasters, outer, &SameCollection, &key, iid, out, &error)) return error;
    // With nothrow, failed memory gives a null pointer instead of an exception, and
    // PublishNewObject is handed that null.
    return PublishNewObject(new (std::nothrow) AutomationMasters(reference.document, outer), iid, out);
}

WORD GetPagesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    if (!out) return kErrAutoCannotCreate;
    *out = nullptr;
    WORD error = kErrAutoCannotCreate;
    const CollectionKey key{reference.document, kContainerPage};
    // Same course as for the masters, but with the pages' type number and kind, so a Masters
    // collection of the same document is not taken for this one.
    if (ReuseLiveObject(kObjectTypePages, outer, &SameCollection, &key, iid, out, &error)) return error;
    return PublishNewObject(new (std::nothrow) AutomationPages(reference.document, outer), iid, out);
}

// Writes into the shared table that ModelFactories returns by reference, so the four functions can
// be called through it without including their headers.
void InstallPageObjectFactories() {
    ModelObjectFactories& f = ModelFactories();
    f.MakePage = &GetPageObject;
    f.MakeMaster = &GetMasterObject;
    f.MakePages = &GetPagesObject;
    f.MakeMasters = &GetMastersObject;
}
