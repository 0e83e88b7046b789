/*
 * Turns the stencil shown by a name bar into a window record of a document's list, and shows or
 * hides the floating stencils of reopened windows. Both functions that store a path first read it
 * into a stack buffer, then pass it to the helper that puts it behind the record's fixed part; the
 * full writer fills the fixed fields after that. Placement is read separately, into arrays of the
 * shape the writer takes. Calls into the shell go through the one registered table, whose entries
 * are tested before use.
 */
#include "sheet/stencil_records.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/text/bstr_holder.h"
#include "platform/kernel/handles.h"

namespace {

constexpr SHORT kLine = 6400;
// The reported number is 6400 plus the step, so step 21 gives 6421. ReadStencilPath uses both the
// step it is given and the next one, so its callers number their own steps from two further on (31
// and 32 there, then 33).
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

const StencilRecordServices* g_services = nullptr;

constexpr ErrorCode kErrUnknownHresult = 3400;

ErrorCode ErrorOf(HRESULT hr) {
    if (SUCCEEDED(hr)) return kErrNone;
    return g_services && g_services->HresultToError ? g_services->HresultToError(hr) : kErrUnknownHresult;
}

// The name bar's path as ANSI text (empty without one); 2101 for a path that
// does not fit a record.
ErrorCode ReadStencilPath(IStencilNameBar* nameBar, char* text, int size, int line) {
    BstrHolder path;
    ErrorCode err = ErrorOf(nameBar->GetStencilPath(&path.text));
    if (err) return Fail(err, line);
    CopyBstrHolderToAnsi(&path, text, size);
    // 263 characters plus the NUL make 264 and pass; 264 characters fail. The callers' buffer is
    // twice the limit, so a path cut to fit it still measures too long here and is not stored
    // shortened.
    if (std::strlen(text) + 1 > kStencilPathLimit) return Fail(kErrBadArgument, line + 1);
    return kErrNone;
}

ErrorCode StorePath(const char* text, BlockRef* record) {
    // Room for the longest path is made first and the count then cut to the text: 20 characters
    // leave 21 elements.
    ErrorCode err = InsertElementSlots(record, 0, kStencilPathLimit);
    if (err) return Fail(err, 10);
    std::memcpy(record->address + sizeof(WorkspaceWindowRecord), text, std::strlen(text) + 1);
    err = SetElementCount(record, std::strlen(text) + 1);
    if (err) return Fail(err, 11);
    return kErrNone;
}

// Paths longer than this are refused whatever their length.
constexpr int kPathReadChars = 2 * kStencilPathLimit;

}  // namespace

// Keeps the pointer, not a copy, so the table must outlive its use here.
void RegisterStencilRecordServices(const StencilRecordServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(StencilRecordServices, g_services);

ErrorCode CopyStencilPathToRecord(IStencilNameBar* nameBar, BlockRef* record) {
    if (!nameBar || !record) return Fail(kErrNullRef, 20);
    char text[kPathReadChars];
    ErrorCode err = ReadStencilPath(nameBar, text, sizeof text, 21);
    if (err) return err;
    return StorePath(text, record);
}

ErrorCode WriteStencilRecord(IStencilNameBar* nameBar, WORD ownerRecord, WORD recordKind, WORD border, WORD active,
                             DWORD viewMode, SHORT minimised, const WORD rect[4], const WORD dockedSize[2],
                             BlockRef* listRef) {
    if (!nameBar || !listRef || !rect || !dockedSize) return Fail(kErrNullRef, 30);
    char text[kPathReadChars];
    // Runs before the reference is touched: on failure listRef still designates its earlier
    // record.
    ErrorCode err = ReadStencilPath(nameBar, text, sizeof text, 31);
    if (err) return err;
    // The reference leaves the record it designated (which stays in the list)
    // for a new one at the list's end.
    if (IsBoundRef(listRef)) CloseBlockRef(listRef);
    err = RecreateBlock(listRef, kWindowRecordType, kNoId, kFollowIndex);
    if (err) return Fail(err, 33);
    err = StorePath(text, listRef);
    if (err) return err;

    // Taken only after StorePath, which resizes the record and may move it.
    auto* r = reinterpret_cast<WorkspaceWindowRecord*>(listRef->address);
    r->ownerRecord = ownerRecord;
    r->recordKind = recordKind;
    r->border = border;
    r->active = active;
    r->dockedWidth = dockedSize[0];
    r->dockedHeight = dockedSize[1];
    r->viewMode = static_cast<WORD>(viewMode);
    std::memcpy(r->rect, rect, sizeof r->rect);
    r->viewKind = 2;
    r->shownType = 29;
    r->shownId = 8;
    r->windowWord = 0;
    r->showState = minimised ? 3 : 2;
    r->fileRecord = listRef->index;
    r->openMode = 1;
    // These two words are optional: a failing getter leaves its field as it was and the record
    // still succeeds.
    DWORD word = 0;
    if (SUCCEEDED(nameBar->GetNameBarWord1(&word))) r->nameBarWord1 = static_cast<WORD>(word);
    word = 0;
    if (SUCCEEDED(nameBar->GetNameBarWord2(&word))) r->nameBarWord2 = static_cast<WORD>(word);
    return kErrNone;
}

ErrorCode ReadStencilWindowPlacement(IStencilWindow* window, BlockRef*, WORD rect[4], WORD dockedSize[2]) {
    // With no window all six results are 0; the getters' failures are not reported.
    DWORD v[6] = {};
    if (window) {
        window->GetStencilWindowLeft(&v[0]);
        window->GetStencilWindowTop(&v[1]);
        window->GetStencilWindowRight(&v[2]);
        window->GetStencilWindowBottom(&v[3]);
        window->GetDockedWidth(&v[4]);
        window->GetDockedHeight(&v[5]);
    }
    // Keeps the low 16 bits: a left edge of -8 is stored as 65528, the same bits as a signed word.
    for (int i = 0; i < 4; ++i) rect[i] = static_cast<WORD>(v[i]);
    dockedSize[0] = static_cast<WORD>(v[4]);
    dockedSize[1] = static_cast<WORD>(v[5]);
    return kErrNone;
}

void ShowFloatingStencilsOfWindows(BlockRef* windows, WORD flag) {
    if (!windows || !g_services || !g_services->WindowOfRecord || !g_services->ShowFloatingStencils) return;
    DWORD n = GetElementCount(windows);
    for (DWORD i = 0; i < n; ++i) {
        DWORD slot = 0;
        // An element that can't be read, a zero address or a record without a window is passed
        // over, and the loop goes on with the next.
        if (ReadElements(windows, &slot, static_cast<WORD>(i), 1)) continue;
        void* record = Handle32ToAddress(slot);
        if (!record) continue;
        HWND window = g_services->WindowOfRecord(record);
        if (window) g_services->ShowFloatingStencils(window, flag);
    }
}
