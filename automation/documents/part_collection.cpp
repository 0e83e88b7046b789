/*
 * Counts the parts of a document's master or page list and turns an item argument into a part id.
 * Counting and lookup by position or name go through the collection's session, in zeroed records
 * that carry the document and part kind and bring the answer back in place. Only a master's braced
 * unique id is resolved without a request, by walking the document's master list. GetCount raises
 * its request's error, whereas ResolveItemIndex and FindByUniqueId return theirs to the caller.
 */
#include "automation/documents/part_collection.h"

#include <cstring>
#include <vector>

#include "automation/base/member_results.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/object_guid.h"
#include "platform/com/guid.h"
#include "platform/kernel/typed_handles.h"
#include "shell/actions/action_queue.h"

namespace {

// In the position record the document, kind and index lie at 14, 18 and 20. In the by-name record
// they lie two bytes later, at 16, 20 and 22, because a DWORD handle stands at 6 instead of a WORD
// position.
constexpr WORD kPositionSize = 26;
constexpr WORD kByNameSize = 28;

// "{" 8-4-4-4-12 hexadecimal digits "}".
bool IsRegistryGuid(const char* text) {
    static const char kForm[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    // The exact length of 38 also ensures that the text and its terminator fit the 40 wide
    // characters in FindByUniqueId.
    if (std::strlen(text) != sizeof kForm - 1) return false;
    for (size_t i = 0; kForm[i]; ++i) {
        const char c = text[i];
        if (kForm[i] == 'x' ? !std::isxdigit(static_cast<unsigned char>(c)) : c != kForm[i]) return false;
    }
    return true;
}

}  // namespace

DocumentPartCollection::DocumentPartCollection(IUnknown* outer, DWORD document, WORD partKind, DWORD objectType,
                                               const InterfaceTable* table, const IID* iid)
    : AutomationDocument(outer, document, objectType == 1 ? 7 : objectType, table, iid), partKind_(partKind) {
    // A constructor cannot return an error, so a bad kind is shown by the closed session, which
    // IsUsable tests.
    if (partKind < 1 || partKind > 3) {
        RaiseError(kErrAutoRoad);
        CloseSession();
    }
}

SHORT DocumentPartCollection::GetCount() {
    if (!CheckAlive()) return 0;
    BYTE record[kPositionSize] = {};
    PutRecordDword(record + 14, DocumentRef());
    PutRecordWord(record + 18, partKind_);
    PutRecordWord(record + 20, 0xFFFF);
    const WORD e = SendRequest(kReqItemPosition, kKindRead, record, sizeof record);
    RunDeferredActions();
    RaiseError(e);
    // Sent as a read, the request answers with the count at 6; ResolveItemIndex runs the same
    // request with a position there and gets an id at 20.
    return e ? 0 : static_cast<SHORT>(RecordWord(record + 6));
}

WORD DocumentPartCollection::FindByUniqueId(const char* text, WORD* partId) {
    *partId = 0xFFFF;
    if (!text || !IsRegistryGuid(text)) return kErrAutoBadContainerIndex;
    DocumentRecord* d = Document();
    if (!d || !d->root || IsRetired()) return kErrAutoException;
    OLECHAR wide[40] = {};
    for (size_t i = 0; text[i] && i < 39; ++i) wide[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
    GUID guid;
    if (FAILED(CLSIDFromString(wide, &guid))) return kErrAutoBadContainerIndex;
    BYTE bytes[16];
    std::memcpy(bytes, &guid, sizeof bytes);
    // The document's masters in their order: a master's index need not be
    // its position (a copied master keeps the index it had).
    if (!d->masterList) return kErrAutoNameNotFound;
    WORD found = 0xFFFF;
    BlockRef* master = nullptr;
    // The step runs once more after a match, before the condition ends the loop, so the id is
    // copied out at the match itself. The block reference is released once, after the loop.
    for (WORD e = OpenBlockStep(d->masterList, &master, 0, kStepFirst); e == 0 && found == 0xFFFF;
         e = StepBlockRef(master, kStepNext))
        if (master->type == kMasterType && GuidEquals(master, bytes)) found = master->id;
    if (master) ReleaseBlock(&master, nullptr, 0);
    ClearErrorTrace();  // the walk ends past the last
    if (found == 0xFFFF) return kErrAutoNameNotFound;
    *partId = found;
    return 0;
}

WORD DocumentPartCollection::ResolveItemIndex(const VARIANT* item, WORD* partId) {
    *partId = 0xFFFF;
    WORD e = 0;
    if (!CheckAlive()) return kErrAutoException;
    const bool text = item->vt == VT_BSTR || item->vt == (VT_BSTR | VT_BYREF);
    if (text) {
        BSTR name = item->vt == VT_BSTR ? item->bstrVal : (item->pbstrVal ? *item->pbstrVal : nullptr);
        if (!name) {
            e = kErrAutoBadContainerIndex;
        } else {
            const int length = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
            std::vector<char> ansi(static_cast<size_t>(length > 0 ? length : 1) + 1, 0);
            if (length > 0) WideToAnsiBuf(name, ansi.data(), length + 1);
            // A failed unique id is no error yet, since a master's name may also start with a
            // brace: "{Draft}" does not have the form and is looked up as a name.
            if (partKind_ == kContainerMaster && ansi[0] == '{' && FindByUniqueId(ansi.data(), partId) == 0) {
                RunDeferredActions();
                return 0;
            }
            BYTE record[kByNameSize] = {};
            const DWORD handle = AddressToTypedHandle32(ansi.data(), AddressKind::CallerText);
            PutRecordDword(record + 6, handle);
            PutRecordDword(record + 16, DocumentRef());
            PutRecordWord(record + 20, partKind_);
            PutRecordWord(record + 22, 0xFFFF);
            e = handle ? SendRequest(kReqItemByName, kKindRun, record, sizeof record) : WORD{kErrAutoNoMemory};
            if (handle) ReleaseHandle32(handle);
            if (!e) *partId = RecordWord(record + 22);
        }
    } else {
        // Converted in a copy, because the caller's item must stay as it is. Text aside, whatever
        // converts to a SHORT of at least 1 counts as a position; 40000 overflows and is refused.
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(VariantCopy(&copy, item)) || FAILED(VariantChangeType(&copy, &copy, 0, VT_I2)) || copy.iVal < 1) {
            e = kErrAutoBadContainerIndex;
        } else {
            BYTE record[kPositionSize] = {};
            // Callers count from 1, the request from 0: item 1 is sent as 0.
            PutRecordWord(record + 6, static_cast<WORD>(copy.iVal - 1));
            PutRecordDword(record + 14, DocumentRef());
            PutRecordWord(record + 18, partKind_);
            PutRecordWord(record + 20, 0xFFFF);
            e = SendRequest(kReqItemPosition, kKindRun, record, sizeof record);
            if (!e) *partId = RecordWord(record + 20);
        }
        VariantClear(&copy);
    }
    RunDeferredActions();
    return e;
}
