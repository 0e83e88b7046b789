#include "automation/documents/documents_collection.h"

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/base/document_content_object.h"
#include "automation/base/member_results.h"
#include "automation/base/model_objects.h"
#include "automation/base/object_types.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "shell/actions/action_queue.h"
#include "shell/documents/open_file_request.h"

namespace {

constexpr DWORD kObjectTypeDocuments = 11;
constexpr WORD kNewDrawing = 1;
constexpr int kPathField = 265;  // with the terminator, as the dialogs take paths

AutomationDocuments* Self(void* o) { return static_cast<AutomationDocuments*>(static_cast<AutomationObject*>(o)); }

// The document a command answered as a handle of its record (released here).
DWORD DocumentOfAnswer(DWORD handle) {
    if (!handle) return 0;
    auto* document = static_cast<DocumentRecord*>(Handle32ToAddress(handle));
    ReleaseHandle32(handle);
    return document ? DocumentRefOf(document) : 0;
}

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

MEMBER(Item) { return ResultDispatch(result, Self(object)->Item(&args[0])); }
MEMBER(Count) {
    (void)args;
    return ResultI2(result, Self(object)->Count());
}
MEMBER(GetObjectType) {
    (void)args;
    (void)object;
    return ResultI2(result, kObjectTypeDocuments);
}
MEMBER(Add) { return ResultDispatch(result, Self(object)->Add(args[0].bstrVal)); }
MEMBER(Open) { return ResultDispatch(result, Self(object)->OpenEx(args[0].bstrVal, 0)); }
MEMBER(OpenEx) { return ResultDispatch(result, Self(object)->OpenEx(args[0].bstrVal, args[1].iVal)); }
#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
const MemberParam kNameOrIndex[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kOpenEx[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};

const MemberEntry kMembers[] = {
    {"Item", 0, kGet, kNameOrIndex, 1, VT_DISPATCH, &Item},
    {"Count", 1, kGet, nullptr, 0, VT_I2, &Count},
    {"ObjectType", 2, kGet, nullptr, 0, VT_I2, &GetObjectType},
    {"Application", 3, kGet, nullptr, 0, VT_DISPATCH, &MemberApplication},
    {"Add", 4, kGet, kFileName, 1, VT_DISPATCH, &Add},
    {"Open", 5, kGet, kFileName, 1, VT_DISPATCH, &Open},
    {"OpenEx", 6, kGet, kOpenEx, 2, VT_DISPATCH, &OpenEx},
    {"EventList", 7, kGet, nullptr, 0, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 8, kGet, nullptr, 0, VT_BOOL, &MemberPersistsEvents},
};
static_assert(std::size(kMembers) == 9);

}  // namespace

const InterfaceTable kDocumentsTable = MemberTable(&IID_PlexaDocuments, "IPlexaDocuments", kMembers);

AutomationDocuments::AutomationDocuments(IUnknown* outer)
    : AutomationObject(outer, &kDocumentsTable, &IID_PlexaDocuments, kObjectTypeDocuments) {}

bool AutomationDocuments::AcceptsEventCode(WORD code) {
    if ((code & 0xE000) && (code & 0x063E)) return true;
    if ((code & 0xC000) && (code & 0x0100)) return true;
    if ((code & 0xA000) && (code & 0x0040)) return true;
    if ((code & 0x2000) && (code & 0x0880)) return true;
    return (code >= 1 && code <= 4) || code == 0x0385;
}

// Its Document object, raised and null on failure.
static IDispatch* DocumentObjectOf(AutomationObject* o, DWORD document, WORD error) {
    IDispatch* made = nullptr;
    if (!error) error = MakeModelDispatch(ModelFactories().MakeDocument, DocumentReference(document), &made);
    RunDeferredActions();
    o->RaiseError(error);
    return made;
}

IDispatch* AutomationDocuments::Item(const VARIANT* nameOrIndex) {
    const VARIANT* v = nameOrIndex;
    const bool text = v->vt == VT_BSTR || v->vt == (VT_BSTR | VT_BYREF);
    DWORD document = 0;
    WORD e = 0;
    if (!text) {
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(VariantCopy(&copy, v)) || FAILED(VariantChangeType(&copy, &copy, 0, VT_I2)) || copy.iVal <= 0) {
            e = kErrAutoBadDocumentIndex;
        } else {
            BYTE record[10] = {};
            PutRecordWord(record + 2, static_cast<WORD>(copy.iVal - 1));
            e = SendRequest(kReqDocumentPosition, kKindRun, record, sizeof record);
            document = RecordDword(record + 6);
            if (!e && !document) e = kErrAutoBadDocumentIndex;
        }
        VariantClear(&copy);
    } else {
        BSTR name = v->vt == VT_BSTR ? v->bstrVal : (v->pbstrVal ? *v->pbstrVal : nullptr);
        const int length = name ? WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr) : 0;
        if (!name || !name[0] || length <= 0) {
            e = kErrAutoBadDocumentIndex;
        } else {
            std::vector<char> ansi(static_cast<size_t>(length) + 1, 0);
            WideToAnsiBuf(name, ansi.data(), length + 1);
            BYTE record[12] = {};
            const DWORD handle = AddressToTypedHandle32(ansi.data(), AddressKind::CallerText);
            PutRecordDword(record + 2, handle);
            e = handle ? SendRequest(kReqDocumentByName, kKindRun, record, sizeof record) : WORD{kErrAutoNoMemory};
            if (handle) ReleaseHandle32(handle);
            document = RecordDword(record + 8);
            if (!e && !document) e = kErrAutoBadDocumentIndex;
        }
    }
    return DocumentObjectOf(this, document, e);
}

SHORT AutomationDocuments::Count() {
    BYTE record[10] = {};
    const WORD e = SendRequest(kReqDocumentPosition, kKindRead, record, sizeof record);
    RunDeferredActions();
    RaiseError(e);
    return e ? 0 : static_cast<SHORT>(RecordWord(record + 2));
}

IDispatch* AutomationDocuments::Add(BSTR fileName) {
    NewDocumentParams record{};
    AnsiFieldCut(fileName, record.templateName, sizeof record.templateName);
    record.fileKind = kNewDrawing;
    const WORD e = SendRequest(kReqNew, kKindRun, &record, sizeof record);
    return DocumentObjectOf(this, e ? 0 : DocumentOfAnswer(record.document), e);
}

IDispatch* AutomationDocuments::OpenEx(BSTR fileName, SHORT flags) {
    FileCommandParams record{};
    WORD e = AnsiFieldFits(fileName, record.path, kPathField) ? WORD{0} : kErrAutoTextTooLong;
    if (flags & kOpenCopy) record.asCopy = 1;
    if (flags & kOpenReadOnlyFlag) record.readOnly = 1;
    if (flags & kOpenIntoWindow) record.readOnly = record.dock = 1;
    if (flags & kOpenNoRecent) record.noRecent = 1;
    const DWORD docked = rsvd_appcb.OpenStencilsDocked;
    if (flags & kOpenIntoWindow) rsvd_appcb.OpenStencilsDocked = 1;
    if (!e) {
        e = SendRequest(kReqOpen, kKindRun, &record, sizeof record);
        if (e && !record.readOnly) {  // a file that cannot be written opens read-only
            record.readOnly = 1;
            record.document = 0;
            e = SendRequest(kReqOpen, kKindRun, &record, sizeof record);
        }
    }
    rsvd_appcb.OpenStencilsDocked = docked;
    DWORD document = e ? 0 : DocumentOfAnswer(record.document);
    if (!e && !document) {
        TargetRecord target;
        e = SendRequest(kReqTarget, kKindRead, &target, sizeof target);
        document = e ? 0 : target.target.document;
        if (!e && !document) e = kErrAutoRoad;
    }
    return DocumentObjectOf(this, document, e);
}

WORD GetDocumentsObject(REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    if (!GetLiveObjectList()) return kErrAutoCannotCreate;
    WORD error = 0;
    if (ReuseLiveObject(kObjectTypeDocuments, outer, nullptr, nullptr, iid, out, &error)) return error;
    return PublishNewObject(new (std::nothrow) AutomationDocuments(outer), iid, out);
}
