/*
 * Lets automation clients work with one page of a drawing: a table ties member names to callbacks,
 * and those unpack the arguments and mostly pass them to an AutomationPage method. The page's own
 * methods ask CheckAlive first, then fill a zeroed record and send it through the object's
 * session, which already aims at the page, so most records need not name it. Failures are left on
 * the object through EndMember or RaiseError, while callbacks without a result still return S_OK.
 * Objects come from GetPageObject, which prefers a live object of the same page to a new one.
 */
#include "automation/documents/page_object.h"

#include <cstring>
#include <iterator>
#include <new>

#include "automation/base/request_codes.h"
#include "automation/documents/document_object.h"
#include "automation/base/member_results.h"
#include "automation/base/object_types.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "document/printers/print_setup.h"
#include "platform/kernel/typed_handles.h"
#include "platform/oleaut/bstr.h"
#include "render/print_request.h"
#include "shell/actions/action_queue.h"

namespace {


// The Page Properties record as the members use it.
constexpr WORD kPagePropertiesSize = 154;
// Offsets in the properties record: a DWORD that marks the name as changed, and the name field,
// whose 32 bytes end at 42, well inside the 154.
constexpr size_t kPageRename = 6, kPageNameAt = 10;

constexpr WORD kPasteSpecialSize = 24;
constexpr size_t kPasteFormat = 2;
constexpr WORD kClearTargetSize = 8;
constexpr WORD kDeletePagesSize = 12;
// The count fills bytes 2 to 5, the page index 6 and 7, and the renumber DWORD 8 to 11, which ends
// the 12-byte record.
constexpr size_t kDeleteCount = 2, kDeletePage = 6, kDeleteRenumber = 8;
// The name lookup: the name's handle, the container's reference form, the answer.
constexpr WORD kFindByNameSize = 28;
constexpr size_t kFindName = 6, kFindRef = 10, kFindAnswer = 22;

// The callbacks receive an AutomationObject pointer as void*. Casting back through that same type
// lets the compiler adjust the address to the derived class; a direct cast from void* could not.
AutomationPage* Self(void* object) { return static_cast<AutomationPage*>(static_cast<AutomationObject*>(object)); }

// The argument count is left unnamed, so a callback may index args only as far as the parameter
// list in its table row goes.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

MEMBER(ObjectType) {
    (void)object, (void)args;
    return ResultI2(result, kObjectTypePage);
}
MEMBER(PutName) {
    (void)result;
    Self(object)->SetPageName(args[0].bstrVal);
    return S_OK;
}
MEMBER(Paste) {
    (void)args, (void)result;
    AutomationPage* o = Self(object);
    // When CheckAlive fails it has already raised the error, so nothing more is reported here.
    if (o->CheckAlive()) o->DoRequest(kReqPaste);
    return S_OK;
}
MEMBER(GetBackground) {
    (void)args;
    AutomationPage* o = Self(object);
    // Starts at 0, so an object that is no longer alive answers False beside the raised error.
    DWORD value = 0;
    if (o->CheckAlive()) o->GetPropertyField(kFieldPageBackground, &value, sizeof value);
    return ResultBool(result, value != 0);
}
MEMBER(PutBackground) {
    (void)result;
    AutomationPage* o = Self(object);
    // Automation's True is -1 in a SHORT; it and any other nonzero value are stored as 1.
    const DWORD value = args[0].iVal != 0 ? 1 : 0;
    if (o->CheckAlive()) o->SetPropertyField(kFieldPageBackground, &value, sizeof value);
    return S_OK;
}
MEMBER(AddGuide) {
    return ResultDispatch(result, Self(object)->AddGuide(args[0].iVal, args[1].dblVal, args[2].dblVal));
}
MEMBER(GetBackPage) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetBackPage());
}
MEMBER(PutBackPage) {
    (void)result;
    Self(object)->SetBackPage(args[0].bstrVal);
    return S_OK;
}
MEMBER(Print) {
    (void)args, (void)result;
    Self(object)->Print();
    return S_OK;
}
MEMBER(PasteSpecial) {
    (void)result;
    Self(object)->PasteSpecial(args[0].iVal);
    return S_OK;
}
MEMBER(Delete) {
    (void)result;
    Self(object)->Delete(args[0].iVal);
    return S_OK;
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;  // read as a property or called
constexpr WORD kPut = INVOKE_PROPERTYPUT;

const MemberParam kPageName[] = {{"PageName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kTrueOrFalse[] = {{"TrueOrFalse", VT_I2, PARAMFLAG_FIN}};
const MemberParam kGuide[] = {
    {"Type", VT_I2, PARAMFLAG_FIN}, {"xPos", VT_R8, PARAMFLAG_FIN}, {"yPos", VT_R8, PARAMFLAG_FIN}};
const MemberParam kFormat[] = {{"Format", VT_I2, PARAMFLAG_FIN}};
const MemberParam kRenumber[] = {{"fRenumberPages", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define WITH(p) p, static_cast<WORD>(std::size(p))
namespace m = page_master_members;

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Stat", 2, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 3, kGet, NONE, VT_I2, &ObjectType},
    {"Name", 0, kGet, NONE, VT_BSTR, &m::Name},
    {"Name", 0, kPut, WITH(kPageName), VT_VOID, &PutName},
    {"Index", 4, kGet, NONE, VT_I2, &m::Index},
    {"Shapes", 5, kGet, NONE, VT_DISPATCH, &m::Shapes},
    {"DrawLine", 6, kGet, WITH(m::kBox), VT_DISPATCH, &m::DrawLine},
    {"DrawRectangle", 7, kGet, WITH(m::kBox), VT_DISPATCH, &m::DrawRectangle},
    {"DrawOval", 8, kGet, WITH(m::kBox), VT_DISPATCH, &m::DrawOval},
    {"Drop", 9, kGet, WITH(m::kDropParams), VT_DISPATCH, &m::Drop},
    {"Paste", 10, kGet, NONE, VT_VOID, &Paste},
    {"Background", 11, kGet, NONE, VT_BOOL, &GetBackground},
    {"Background", 11, kPut, WITH(kTrueOrFalse), VT_VOID, &PutBackground},
    {"AddGuide", 12, kGet, WITH(kGuide), VT_DISPATCH, &AddGuide},
    {"Document", 13, kGet, NONE, VT_DISPATCH, &m::Document},
    {"BackPage", 14, kGet, NONE, VT_DISPATCH, &GetBackPage},
    {"BackPage", 14, kPut, WITH(kPageName), VT_VOID, &PutBackPage},
    {"Print", 15, kGet, NONE, VT_VOID, &Print},
    {"PasteSpecial", 16, kGet, WITH(kFormat), VT_VOID, &PasteSpecial},
    {"Import", 17, kGet, WITH(m::kFileName), VT_DISPATCH, &m::Import},
    {"Export", 18, kGet, WITH(m::kFileName), VT_VOID, &m::Export},
    {"Layers", 19, kGet, NONE, VT_DISPATCH, &m::Layers},
    {"PageSheet", 20, kGet, NONE, VT_DISPATCH, &m::PageSheet},
    {"Delete", 21, kGet, WITH(kRenumber), VT_VOID, &Delete},
    {"CenterDrawing", 22, kGet, NONE, VT_VOID, &m::CenterDrawing},
    {"EventList", 23, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 24, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"DrawSpline", 25, kGet, WITH(m::kSpline), VT_DISPATCH, &m::DrawSpline},
    {"DrawBezier", 26, kGet, WITH(m::kBezier), VT_DISPATCH, &m::DrawBezier},
    {"DrawPolyline", 27, kGet, WITH(m::kPolyline), VT_DISPATCH, &m::DrawPolyline},
    {"InsertFromFile", 28, kGet, WITH(m::kFromFile), VT_DISPATCH, &m::InsertFromFile},
    {"InsertObject", 29, kGet, WITH(m::kClassId), VT_DISPATCH, &m::InsertObject},
    {"OpenDrawWindow", 30, kGet, NONE, VT_DISPATCH, &m::OpenDrawWindow},
};
// The rows fill slots 7 to 40, so a row put in or taken out moves the slots of those after it. The
// count catches a lost or added row, but not two rows that changed places.
static_assert(std::size(kMembers) == 34);

#undef NONE
#undef WITH

// The match test GetPageObject gives to ReuseLiveObject. Both casts are unchecked: the object must
// be a page and the key an ObjectReference.
bool SamePage(AutomationObject* object, const void* key) {
    return static_cast<AutomationPage*>(object)->IsSameObject(*static_cast<const ObjectReference*>(key));
}

}  // namespace

const InterfaceTable kPageTable = MemberTable(&IID_PlexaPage, "IPlexaPage", kMembers);

AutomationPage::AutomationPage(const ObjectReference& reference, IUnknown* outer)
    : PageMasterObjectBase(reference, outer, &kPageTable, &IID_PlexaPage, kObjectTypePage) {}

AutomationPage::~AutomationPage() = default;

// Apart from 0x0385, a code needs one of the high bits and one of the low bits of the same pair of
// masks. 0x8040 passes, since 0x8000 lies in 0xA000 and 0x0040 is set; 0x4040 fails, since 0x4000
// is not in 0xA000 and no other pair takes 0x0040. 0x0385 has none of the high bits and so needs
// its own test.
bool AutomationPage::AcceptsEventCode(WORD code) {
    return ((code & 0xE000) && (code & 0x0620)) || ((code & 0xC000) && (code & 0x0100)) ||
           ((code & 0xA000) && (code & 0x0040)) || ((code & 0x2000) && (code & 0x0010)) ||
           ((code & 0x2000) && (code & 0x0880)) || code == 0x0385;
}

bool AutomationPage::CheckAlive() {
    if (IsAlive()) return true;
    EndMember(kErrAutoException);
    return false;
}

// Reads the whole properties record, changes the name in it and sends it back, so the page's other
// properties return with the values just read. When the read fails nothing is written. A name of
// 40 characters is kept as its first 31.
void AutomationPage::SetPageName(BSTR name) {
    if (!CheckAlive()) return;
    BYTE record[kPagePropertiesSize] = {};
    WORD e = SendRequest(kReqPageProperties, kKindRead, record, sizeof record);
    if (!e) {
        AnsiFieldCut(name, reinterpret_cast<char*>(record + kPageNameAt), kPartNameField);
        // Set after the read, because the reply is written into this same record.
        PutRecordDword(record + kPageRename, 1);
        e = SendRequest(kReqPageProperties, kKindRun, record, sizeof record);
    }
    EndMember(e);
}

IDispatch* AutomationPage::GetBackPage() {
    if (!CheckAlive()) return nullptr;
    WORD id = 0xFFFF;
    GetPropertyField(kFieldPageBackPage, &id, sizeof id);
    // 0xFFFF is both the starting value and the mark of a page without background. The pending
    // error is tested too, because the field read reports its failure only through the object.
    if (GetPendingError() || id == 0xFFFF) return nullptr;
    // The copy keeps this page's document and kind, and GetPageObject refuses any kind but a page;
    // only the index is exchanged for that of the background page.
    ObjectReference back = *RefPtr();
    back.index = id;
    back.subIndex = back.shapeId = 0xFFFF;
    IDispatch* page = nullptr;
    RaiseError(GetPageObject(back, IID_IDispatch, nullptr, reinterpret_cast<void**>(&page)));
    return page;
}

void AutomationPage::SetBackPage(BSTR name) {
    if (!CheckAlive()) return;
    WORD id = 0xFFFF;
    // A null BSTR has length 0 as well, so it acts like "": the lookup is skipped and 0xFFFF is
    // written as the background page.
    if (SysStringLen(name) != 0) {
        // No page has a longer name; cut, it could name another page.
        char text[kPartNameField] = {};
        if (!AnsiFieldFits(name, text, sizeof text)) {
            EndMember(kErrAutoNameNotFound);
            return;
        }
        const DWORD handle = AddressToTypedHandle32(text, AddressKind::CallerText);
        if (!handle) {
            EndMember(kErrAutoNoMemory);
            return;
        }
        BYTE record[kFindByNameSize] = {};
        PutRecordDword(record + kFindName, handle);
        PutRecordDword(record + kFindRef + kRefDocument, RefPtr()->document);
        PutRecordWord(record + kFindRef + kRefKind, RefPtr()->kind);
        // The index goes out as 0xFFFF because it is what the lookup has to find; document and
        // kind limit the search to the pages of this document.
        PutRecordWord(record + kFindRef + kRefIndex, 0xFFFF);
        const WORD e = SendRequest(kReqItemByName, kKindRun, record, sizeof record);
        // Released before the error is looked at, so both outcomes give the handle back while the
        // text it refers to still exists.
        ReleaseHandle32(handle);
        if (e) {
            EndMember(e);
            return;
        }
        id = RecordWord(record + kFindAnswer);
    }
    SetPropertyField(kFieldPageBackPage, &id, sizeof id);
}

void AutomationPage::Print() {
    if (!CheckAlive()) return;
    PrintRequest record{};
    record.copies = 1;  // the range stays 0: the target's page, this one
    GetPrintSetup(DocumentOfRef(RefPtr()->document), &record.setup);
    // The deferred actions run before the print request is sent, so the page is printed after they
    // have had their effect.
    RunDeferredActions();
    RaiseError(SendRequest(kReqPrint, kKindRun, &record, sizeof record));
}

void AutomationPage::PasteSpecial(SHORT format) {
    if (!CheckAlive()) return;
    BYTE record[kPasteSpecialSize] = {};
    PutRecordWord(record + kPasteFormat, static_cast<WORD>(format));
    RunDeferredActions();
    RaiseError(SendRequest(kReqPasteSpecial, kKindRun, record, sizeof record));
}

void AutomationPage::Delete(SHORT renumber) {
    if (!CheckAlive()) return;
    // The page may not stay the session's target while it goes.
    BYTE clear[kClearTargetSize] = {};
    // Three steps in a fixed order: clear the session's target, mark the object as lost, delete
    // the page. If the target cannot be cleared, the page is left alone and the object stays
    // usable.
    WORD e = SendRequest(kReqClearTarget, kKindRun, clear, sizeof clear);
    if (!e) {
        // Marked before the delete is sent, because the session has no target from here on; later
        // members must be refused even if the delete itself fails.
        LoseTarget();
        BYTE record[kDeletePagesSize] = {};
        PutRecordDword(record + kDeleteCount, 1);
        // With the target cleared, the record has to name the page itself, by the index kept in
        // the reference.
        PutRecordWord(record + kDeletePage, RefPtr()->index);
        // Widened with its sign: a True of -1 arrives as 0xFFFFFFFF, a 1 as 1.
        PutRecordDword(record + kDeleteRenumber, static_cast<DWORD>(static_cast<LONG>(renumber)));
        e = SendRequest(kReqDeletePages, kKindRun, record, sizeof record);
    }
    EndMember(e);
}

// Clears the result before the first test that can fail, so a caller that passed a pointer finds
// null after a refused kind. ReuseLiveObject returning true settles the call, with its outcome in
// error; otherwise a new object is published, and a failed allocation reaches PublishPartObject as
// null.
WORD GetPageObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    if (!out) return kErrAutoCannotCreate;
    *out = nullptr;
    WORD error = kErrAutoCannotCreate;
    if (reference.kind != kContainerPage) return error;
    if (ReuseLiveObject(kObjectTypePage, outer, &SamePage, &reference, iid, out, &error)) return error;
    return PublishPartObject(new (std::nothrow) AutomationPage(reference, outer), kObjectTypePage, iid, out);
}
