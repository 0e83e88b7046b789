/*
 * Builds the two contexts of a document, one that its text is measured on and one that printing
 * draws on, from the printer names and device mode stored under its root. Both paths read those
 * blocks, check the driver and create a context, and when that fails they store the system's
 * default printer and read the blocks again. The measuring path then settles for the display,
 * while the printing path drops the stored printer and returns an error. The measuring context
 * belongs to the document and is replaced at every setup, so a handle copied from it earlier is
 * dead afterwards.
 */
#include "document/printers/reference_device.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <strings.h>

#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "document/printers/print_setup.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/files.h"
#include "platform/kernel/settings_folder.h"

namespace {

constexpr BYTE kStencilKind = 2;
// The same number as kNoticePrintSetup, so receivers cannot tell a changed default printer from a
// changed print setup.
constexpr WORD kNoticePrinter = 2124;

ErrorCode Fail(ErrorCode code, SHORT line) { return ReportError(code, "reference_device.cpp", line); }

void ReleaseRef(BlockRef*& ref) {
    if (ref) ReleaseBlock(&ref, nullptr, 0);
    ref = nullptr;
}

// Temporary copies and stencils served to another program measure on the display.
bool MeasuresOnDisplay(DocumentRecord* document) {
    if (document->temporaryCopy) return true;
    // The size test has to come before the byte is read: a root block too short to hold the kind
    // byte counts as no stencil.
    return document->oleServer && document->root && document->root->address &&
           document->root->size > kRootFileKind && document->root->address[kRootFileKind] == kStencilKind;
}

struct StoredPrinter {
    char driver[MAX_PATH] = {};
    char device[MAX_PATH] = {};
    char port[MAX_PATH] = {};
    DEVMODEA mode{};
    // Stays false for names without a device mode; the context is then created with a null mode.
    bool hasMode = false;
};

// The printer stored in the document; false when it has none.
bool ReadStoredPrinter(DocumentRecord* document, StoredPrinter* out) {
    BlockRef* names = nullptr;
    if (OpenBlockByType(document->root, &names, kPrinterNamesType, 0) != 0) return false;
    bool ok = false;
    if (names->address && names->size >= sizeof(DEVNAMES)) {
        DEVNAMES n;
        // Copied into a local, so the block's bytes need no particular alignment.
        std::memcpy(&n, names->address, sizeof n);
        auto text = [&](WORD offset, char* s) {
            if (offset >= names->size) return false;
            const char* p = reinterpret_cast<const char*>(names->address + offset);
            // The search for the NUL stops at the block's end. In a block of 60 bytes with offset
            // 50, nine characters and a NUL pass (59 < 60), but ten characters without one give 60
            // and are refused.
            size_t length = strnlen(p, names->size - offset);
            if (offset + length >= names->size || length >= MAX_PATH) return false;  // no NUL inside the block
            std::memcpy(s, p, length);
            s[length] = 0;
            return true;
        };
        ok = text(n.wDriverOffset, out->driver) && text(n.wDeviceOffset, out->device) &&
             text(n.wOutputOffset, out->port);
    }
    ReleaseRef(names);
    BlockRef* mode = nullptr;
    if (ok && OpenBlockByType(document->root, &mode, kPrinterModeType, 0) == 0 && mode->address && mode->size) {
        // A device mode whose parts run past its block: no printer was chosen.
        if (!IsWholeDevMode(mode->address, mode->size)) {
            ok = false;
        } else {
            out->mode = DEVMODEA{};
            // A shorter stored mode leaves the remaining fields zero, and a longer one is cut to
            // the size of DEVMODEA.
            std::memcpy(&out->mode, mode->address, std::min<size_t>(mode->size, sizeof out->mode));
            out->hasMode = true;
        }
    }
    ReleaseRef(mode);
    return ok;
}

// A driver the layer can load: its own printer driver, the display, or a
// driver file in the settings folder (which stands in for the Windows and
// system folders). A name with a path in it is no driver.
bool UsableDriver(const char* driver) {
    if (strcasecmp(driver, "winspool") == 0 || strcasecmp(driver, "DISPLAY") == 0) return true;
    if (!*driver || std::strpbrk(driver, "/\\:") || std::strstr(driver, "..")) return false;
    char path[MAX_PATH];
    UINT n = GetWindowsDirectoryA(path, MAX_PATH);
    // The 6 covers the backslash, the four characters of ".DRV" and the NUL. GetWindowsDirectoryA
    // returns the size it needs when its buffer is too small, and that value fails this test too.
    if (!n || n + std::strlen(driver) + 6 >= MAX_PATH) return false;
    std::snprintf(path + n, MAX_PATH - n, "\\%s.DRV", driver);
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Reads the stored blocks afresh on every call, so a call after StoreDefaultPrinter sees the new
// printer. It gives 0 without reporting, because the callers still have a fallback to try.
HDC MakePrinterContext(DocumentRecord* document, bool deviceContext) {
    StoredPrinter printer;
    if (!ReadStoredPrinter(document, &printer) || !UsableDriver(printer.driver)) return 0;
    const DEVMODEA* mode = printer.hasMode ? &printer.mode : nullptr;
    return deviceContext ? CreateDCA(printer.driver, printer.device, printer.port, mode)
                         : CreateICA(printer.driver, printer.device, printer.port, mode);
}

}  // namespace

void ReleaseDocumentDevice(DocumentRecord* document) {
    if (!document) return;
    const DocumentShellServices* shell = DocumentShell();
    if (shell && shell->ReleaseRenderState) shell->ReleaseRenderState(document);
    if (document->referenceDevice) DeleteDC(document->referenceDevice);
    // Cleared so that a second release does not delete the same context again.
    document->referenceDevice = 0;
}

ErrorCode SetupDocumentDeviceIC(DocumentRecord* document, bool usePrinter, bool full) {
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    ReleaseDocumentDevice(document);
    const bool displayOnly = MeasuresOnDisplay(document);
    ErrorCode err = 0;
    if (usePrinter && !displayOnly) {
        // Remembers that the default printer was stored a moment ago, so that the retry below does
        // not store the same one again.
        bool justStored = false;
        if (FollowsDefaultPrinter(document)) {
            err = StoreDefaultPrinter(document);
            justStored = true;
        }
        if (!err) document->referenceDevice = MakePrinterContext(document, false);
        if (!err && !document->referenceDevice) {
            err = kErrNoPrinterContext;
            // The document's own printer could not be used: the default printer replaces it in the
            // document, not just for this context.
            if (!justStored && StoreDefaultPrinter(document) == 0) {
                document->referenceDevice = MakePrinterContext(document, false);
                if (document->referenceDevice) err = 0;
            }
        }
    }
    // A page that cannot be read is damaged data, not a missing printer: the
    // display does not stand in for it.
    if (err == kErrBadDisk) return Fail(err, __LINE__);
    if (!document->referenceDevice) {
        // The printer's error is reported here but cleared once the display context exists, so the
        // caller gets 0 for a document that measures on the display. If the display fails too, the
        // printer's error is the one returned.
        if (err && !displayOnly) Fail(err, __LINE__);
        document->referenceDevice = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        if (document->referenceDevice) err = 0;
        else if (!err) err = Fail(kErrNoPrinterContext, __LINE__);
    }
    if (!err && !displayOnly) err = MatchDocumentFonts(document, full);
    // The bars show the active window's document: one with no window (being
    // opened, or a transfer drawing) changes nothing they show.
    const DocumentShellServices* shell = DocumentShell();
    if (document->firstWindow && shell && shell->RefreshControlBars) shell->RefreshControlBars();
    // Counted even when font matching failed, since the device itself has changed by then.
    ++document->deviceChanges;
    return err;
}

// The context is handed over without being kept in the document, so ReleaseDocumentDevice will not
// delete it. out is written before the other arguments are checked and must not be null.
ErrorCode GetDocumentPrinterDC(DocumentRecord* document, HDC* out) {
    *out = 0;
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    if (!FollowsDefaultPrinter(document)) *out = MakePrinterContext(document, true);
    if (*out) return 0;
    ErrorCode err = StoreDefaultPrinter(document);
    if (!err) *out = MakePrinterContext(document, true);
    if (*out) return 0;
    // Neither the stored nor the default printer gave a context. With the names dropped, the
    // document follows whatever default printer is set later.
    DropStoredPrinter(document);
    return Fail(err ? err : kErrNoPrinterContext, __LINE__);
}

ErrorCode RefreshDefaultPrinterDocuments() {
    ErrorCode first = 0;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) {
        if (!FollowsDefaultPrinter(d)) continue;
        // A failure does not end the loop: the remaining documents still get their device, and the
        // first error is returned at the end.
        ErrorCode err = SetupDocumentDeviceIC(d, true, true);
        if (err && !first) first = err;
        const DocumentSheetServices* sheets = DocumentSheets();
        if (sheets && sheets->NotifyChange) sheets->NotifyChange(kNoticePrinter, d->root, 0, 0xFFFF, 0);
    }
    const DocumentSheetServices* sheets = DocumentSheets();
    // Delivered once after the loop, when the devices of the other documents have been remade as
    // well.
    if (sheets && sheets->DeliverChangeNotices) sheets->DeliverChangeNotices();
    return first;
}
