/*
 * Prints a document on a container's behalf and answers its questions about page numbers. The
 * number of the first page lives in one offset shared by these functions, set by
 * SetInitialPageNumber and replaced for the length of a PrintDocumentObject call. That call turns
 * the container's flags, page set and target device into a print request with zero-based pages,
 * runs the print command on it and reports the outcome in the container's own numbering.
 */
#include "ole/document_print.h"

#include <cstring>

#include "core/component/hresult_map.h"
#include "document/documents/document_record.h"
#include "document/printers/print_setup.h"
#include "ole/target_device.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/handles.h"
#include "render/print_commands.h"
#include "render/print_request.h"
#include "shell/commands/command_table.h"

namespace {

SHORT g_firstPageOffset = 0;
constexpr WORD kCmdPrintDialog = 1010;
constexpr LONG kOldToLastPage = 0xFFFF;

// Names in a DVTARGETDEVICE sit at byte offsets from its start, and offset 0 means the name is
// absent.
const char* NameAt(const DVTARGETDEVICE* d, WORD offset) {
    return offset ? reinterpret_cast<const char*>(d) + offset : "";
}

// Restores the first page's offset however the print ends.
struct OffsetKept {
    // Captured on construction, so the object must be declared before the offset is changed; the
    // destructor then covers the early returns too.
    SHORT kept = g_firstPageOffset;
    ~OffsetKept() { g_firstPageOffset = kept; }
};

}  // namespace

SHORT FirstPageOffset() { return g_firstPageOffset; }

HRESULT SetInitialPageNumber(LONG first) {
    // Stored as a distance from 1: a first page of 5 is kept as 4, and GetDocumentPageInfo adds
    // the 1 again.
    g_firstPageOffset = static_cast<SHORT>(first - 1);
    return S_OK;
}

HRESULT GetDocumentPageInfo(DocumentRecord* document, LONG* first, LONG* count) {
    if (first) *first = g_firstPageOffset + 1;
    if (count) *count = document ? static_cast<LONG>(CountForegroundPages(document)) : 0;
    return S_OK;
}

// With create false this only reads copies, collation and port out of the device and returns 0. A
// null device with create true gives a display DC. The outputs get their defaults first, so they
// are set on each path.
HDC CreateTargetDeviceDC(const DVTARGETDEVICE* device, char* port, int portSize, WORD* copies, bool* collate,
                         bool create) {
    if (copies) *copies = 1;
    if (collate) *collate = false;
    if (port && portSize > 0) port[0] = 0;
    if (!device) return create ? CreateDCA("DISPLAY", nullptr, nullptr, nullptr) : 0;
    const DEVMODEA* mode =
        device->tdExtDevmodeOffset
            ? reinterpret_cast<const DEVMODEA*>(reinterpret_cast<const BYTE*>(device) + device->tdExtDevmodeOffset)
            : nullptr;
    if (mode) {
        if (copies && mode->dmCopies > 0) *copies = static_cast<WORD>(mode->dmCopies);
        if (collate) *collate = mode->dmCollate == 1;
    }
    if (port && portSize > 0) {
        std::strncpy(port, NameAt(device, device->tdPortNameOffset), static_cast<size_t>(portSize) - 1);
        // strncpy adds no terminator when the port name fills the buffer.
        port[portSize - 1] = 0;
    }
    if (!create) return 0;
    return CreateDCA(NameAt(device, device->tdDriverNameOffset), NameAt(device, device->tdDeviceNameOffset),
                     NameAt(device, device->tdPortNameOffset), mode);
}

HRESULT PrintDocumentObject(DocumentRecord* document, DWORD flags, DVTARGETDEVICE** device, PAGESET** pages,
                            IContinueCallback* callback, LONG firstPage, LONG* printed, LONG* lastPage) {
    if (printed) *printed = 0;
    if (lastPage) *lastPage = 0;
    if ((flags & PRINTFLAG_DONTACTUALLYPRINT) && (flags & PRINTFLAG_RECOMPOSETODEVICE)) return S_OK;
    // The print dialog command takes over here, so printed and lastPage stay 0 for the container.
    if (flags & PRINTFLAG_PROMPTUSER) return ErrorToHresult(SelectCurrentCommand(kCmdPrintDialog));
    if (!document) return E_UNEXPECTED;

    OffsetKept kept;
    g_firstPageOffset = static_cast<SHORT>(firstPage - 1);
    PrintRequest r{};
    r.size = kPrintRequestSize;
    r.rangeKind = 1;
    r.copies = 1;
    // The document's own set-up, as Document.Print prints with.
    if (ErrorCode e = GetPrintSetup(document, &r.setup)) return ErrorToHresult(e);

    // Every page unless the page set says otherwise, as Document.Print asks.
    const LONG count = static_cast<LONG>(CountForegroundPages(document));
    r.firstPage = 0;
    r.lastPage = static_cast<WORD>(count ? count - 1 : 0);
    if (pages && *pages) {
        const PAGESET* set = *pages;
        if (set->cbStruct != sizeof(PAGESET) || set->cPageRange == 0) return E_UNEXPECTED;
        const PAGERANGE& range = set->rgPages[0];
        // In a 10-page document a range from 3 to 0xFFFF becomes first 2 and last 9. A document
        // without pages refuses any range, since no page number is both at least 1 and at most 0.
        if (range.nFromPage < 1 || range.nFromPage > count) return E_UNEXPECTED;
        const bool toEnd = range.nToPage == kOldToLastPage || range.nToPage == static_cast<LONG>(PAGESET_TOLASTPAGE) ||
                           range.nToPage > count;
        if (!toEnd && range.nToPage < 1) return E_UNEXPECTED;
        r.firstPage = static_cast<WORD>(range.nFromPage - 1);
        r.lastPage = static_cast<WORD>((toEnd ? count : range.nToPage) - 1);
    }

    DVTARGETDEVICE* ansi = nullptr;
    if (device && *device && FAILED(TargetDeviceToAnsi(*device, &ansi))) return DV_E_DVTARGETDEVICE;
    HDC dc = 0;
    if (ansi) {
        bool collate = false;
        dc = CreateTargetDeviceDC(ansi, r.outputName, sizeof r.outputName, &r.copies, &collate, true);
        r.collate = collate ? 1 : 0;
        if (!dc) {
            FreeTargetDevice(ansi);
            return E_UNEXPECTED;
        }
        r.printerDC = dc;  // the print command deletes it
    }
    // CreateTargetDeviceDC left the port name in outputName; it is kept as the output only when
    // printing to a file.
    if (flags & PRINTFLAG_PRINTTOFILE)
        r.printToFile = 1;
    else
        r.outputName[0] = 0;
    const DWORD callbackHandle = callback ? AddressToHandle32(callback) : 0;
    r.continueCallback = callbackHandle;
    r.pageNumberOffset = static_cast<WORD>(g_firstPageOffset);

    const WORD e = RunCommandWithText(document, kCmdPrint, &r);
    // The request carries the callback as a 32-bit handle, which must stay valid until the command
    // has returned.
    if (callbackHandle) ReleaseHandle32(callbackHandle);
    if (dc && GetObjectType(dc) == OBJ_DC) DeleteDC(dc);  // a command that never ran left it
    FreeTargetDevice(ansi);
    if (!e) {
        const WORD last = r.lastPage;
        // A range may run backwards: from 5 to 2 is first 4 and last 1, which counts 4 - 1 + 1 = 4
        // pages.
        const LONG n = last >= r.firstPage ? last - r.firstPage + 1 : r.firstPage - last + 1;
        if (printed) *printed = n;
        // With firstPage 5 the offset is 4, so a zero-based last page of 4 is reported as 9.
        if (lastPage) *lastPage = last + 1 + g_firstPageOffset;
    }
    return ErrorToHresult(e);
}
