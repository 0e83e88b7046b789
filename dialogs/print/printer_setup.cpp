/*
 * Carries a document's printer choice from its stored blocks to the movable handles the common
 * dialogs work on, and back again. On the way out a block is copied when its bytes form a whole
 * record, so the dialog works on copies and not on the document's own bytes. On the way back the
 * handles are offered to the blocks, and what really changed decides the rest: a new mode may have
 * its paper measured on the printer before it is applied to the pages, then the document is marked
 * and its sheets are told. A handle stays the caller's until a block has accepted it.
 */
#include "dialogs/print/printer_setup.h"

#include <cstring>
#include <initializer_list>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/printers/print_setup.h"
#include "document/printers/reference_device.h"
#include "geometry/base/render_context.h"
#include "document/document_services.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"
#include "text/units.h"

namespace {

constexpr BYTE kMillimetres = 70;
constexpr SHORT kLastStandardPaper = 68;

// The length of a NUL-ended text at offset, or -1 when it does not both
// start and end inside the bytes.
long TextAt(const BYTE* bytes, DWORD size, WORD offset) {
    // The texts follow the header, so an offset below its 8 bytes cannot start one. The text
    // "winspool" at offset 8 gives length 8, with its NUL at byte 16.
    if (offset < sizeof(DEVNAMES) || offset >= size) return -1;
    const void* end = std::memchr(bytes + offset, 0, size - offset);
    return end ? static_cast<const BYTE*>(end) - (bytes + offset) : -1;
}

DEVNAMES NamesHeader(const BYTE* bytes) {
    DEVNAMES n;
    std::memcpy(&n, bytes, sizeof n);
    return n;
}

// The bytes must have passed IsWholePrinterMode. Both sizes stand before dmFields, so copying up
// to there is enough and reads nothing past a record shorter than DEVMODEA.
DWORD ModeBytes(const BYTE* bytes) {
    DEVMODEA m;
    std::memcpy(&m, bytes, offsetof(DEVMODEA, dmFields));
    return DWORD{m.dmSize} + m.dmDriverExtra;
}

// A new movable copy of the part of the given type when its bytes are a
// whole record.
HGLOBAL CopyWholePart(BlockRef* root, WORD type, bool (*whole)(const BYTE*, DWORD)) {
    BlockRef* part = nullptr;
    if (OpenBlockByType(root, &part, type, 0) != 0) return 0;
    HGLOBAL copy = 0;
    // A part without bytes, a record that is not whole and a failed copy all give 0; the opened
    // part is still released below.
    if (part->address && whole(part->address, part->size) && CopyBlockToGlobal(part, &copy) != 0) copy = 0;
    ReleaseBlock(&part, nullptr, 0);
    return copy;
}

// Offers the slot's handle to the document's part; the slot is cleared when
// the part took it (or freed it as the same).
ErrorCode StorePart(BlockRef* root, WORD type, HGLOBAL* slot, BlockBytesCompare compare, int* changed,
                    bool* opened) {
    *changed = 0;
    *opened = false;
    BlockRef* part = nullptr;
    if (OpenBlockByType(root, &part, type, 0) != 0) return 0;
    *opened = true;
    const ErrorCode err = ReplaceBlockFromGlobal(part, *slot, changed, compare);
    // On an error the slot keeps its handle, and it also does when the block could not be opened
    // above, so the caller must still free it in both cases.
    if (!err) *slot = 0;
    ReleaseBlock(&part, nullptr, 0);
    return err;
}

}  // namespace

bool IsWholePrinterNames(const BYTE* bytes, DWORD size) { return IsWholeDevNames(bytes, size); }

bool IsWholePrinterMode(const BYTE* bytes, DWORD size) { return IsWholeDevMode(bytes, size); }

int SamePrinterNames(const BYTE* a, DWORD aSize, const BYTE* b, DWORD bSize) {
    // This test has to come first: two broken texts would both have length -1, pass as equal
    // lengths and hand memcmp a huge count.
    if (!IsWholePrinterNames(a, aSize) || !IsWholePrinterNames(b, bSize)) return 1;
    const DEVNAMES na = NamesHeader(a), nb = NamesHeader(b);
    if (na.wDefault != nb.wDefault) return 1;
    const WORD offsetsA[] = {na.wDriverOffset, na.wDeviceOffset, na.wOutputOffset};
    const WORD offsetsB[] = {nb.wDriverOffset, nb.wDeviceOffset, nb.wOutputOffset};
    for (int i = 0; i < 3; ++i) {
        // The texts are compared and not the offsets, so two blocks that lay out the same three
        // texts differently still count as the same printer.
        const long la = TextAt(a, aSize, offsetsA[i]), lb = TextAt(b, bSize, offsetsB[i]);
        if (la != lb || std::memcmp(a + offsetsA[i], b + offsetsB[i], static_cast<size_t>(la)) != 0) return 1;
    }
    return 0;
}

int SamePrinterMode(const BYTE* a, DWORD aSize, const BYTE* b, DWORD bSize) {
    if (!IsWholePrinterMode(a, aSize) || !IsWholePrinterMode(b, bSize)) return 1;
    // Bytes behind the public and private parts are ignored, so a block with padding at its end
    // equals one without.
    const DWORD n = ModeBytes(a);
    return n == ModeBytes(b) && std::memcmp(a, b, n) == 0 ? 0 : 1;
}

// The slots are overwritten without freeing what they held, so pass them in empty and release them
// with FreePrinterSetupGlobals.
void GetPrinterSetupGlobals(HGLOBAL* names, HGLOBAL* mode, DocumentRecord* document) {
    if (!document || !document->root) return;
    const HGLOBAL n = CopyWholePart(document->root, kPrinterNamesType, IsWholePrinterNames);
    if (!n) return;
    *names = n;
    if (const HGLOBAL m = CopyWholePart(document->root, kPrinterModeType, IsWholePrinterMode)) *mode = m;
}

void FreePrinterSetupGlobals(HGLOBAL* names, HGLOBAL* mode) {
    for (HGLOBAL* slot : {names, mode})
        if (slot && *slot) {
            GlobalFree(*slot);
            *slot = 0;
        }
}

bool NamesNoStandardPaper(const DEVMODEA& mode) {
    if (mode.dmFields & DM_PAPERSIZE)
        return mode.dmPaperSize == DMPAPER_USER || mode.dmPaperSize < 1 || mode.dmPaperSize > kLastStandardPaper;
    // Without a paper number the mode must give both length and width; DM_PAPERWIDTH alone still
    // means the paper has to be measured.
    return (mode.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != (DM_PAPERLENGTH | DM_PAPERWIDTH);
}

bool MeasurePhysicalPaper(HDC printer, DEVMODEA* mode) {
    POINT page{};
    if (!printer || Escape(printer, GETPHYSPAGESIZE, 0, nullptr, &page) <= 0) return false;
    const double mm = ConvertToBaseUnits(1.0, kMillimetres);
    const int dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
    if (dpiX <= 0 || dpiY <= 0 || mm <= 0) return false;
    // Dots per inch times inches per millimetre gives dots per millimetre. At 600 dpi that is
    // 23.62, so a page 4960 dots across is 209.97 mm, rounded to 210 and stored as 2100.
    const int across = RoundToInt(page.x / (dpiX * mm)) * 10;
    const int down = RoundToInt(page.y / (dpiY * mm)) * 10;
    const bool landscape = mode->dmOrientation == DMORIENT_LANDSCAPE;
    // The device reports the page as it is turned, while the mode wants portrait sides. A4 in
    // landscape measures 2970 across and 2100 down, and gives length 2970 and width 2100.
    mode->dmPaperLength = static_cast<SHORT>(landscape ? across : down);
    mode->dmPaperWidth = static_cast<SHORT>(landscape ? down : across);
    mode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    return true;
}

ErrorCode ApplyPrinterSetup(HGLOBAL* names, HGLOBAL* mode, DocumentRecord* document) {
    if (!document || !document->root) return 0;
    BlockRef* root = document->root;
    int namesChanged = 0, modeChanged = 0;
    bool namesOpened = false, modeOpened = false;
    StorePart(root, kPrinterNamesType, names, SamePrinterNames, &namesChanged, &namesOpened);
    const ErrorCode modeErr = StorePart(root, kPrinterModeType, mode, SamePrinterMode, &modeChanged, &modeOpened);

    bool rebuilt = false;
    if (modeChanged) {
        BlockRef* part = nullptr;
        if (OpenBlockByType(root, &part, kPrinterModeType, 0) == 0) {
            if (IsWholePrinterMode(part->address, part->size)) {
                // The public part may be shorter than this program's record.
                DEVMODEA m{};
                std::memcpy(&m, part->address, offsetof(DEVMODEA, dmFields));
                // The smaller of the two sizes bounds both this copy and the one written back, so
                // the driver's private bytes behind dmSize are not touched. Fields the stored
                // record lacks stay zero.
                const size_t n = m.dmSize < sizeof m ? m.dmSize : sizeof m;
                std::memcpy(&m, part->address, n);
                if (NamesNoStandardPaper(m)) {
                    // Set even if the rebuild fails, so that it is not tried a second time below.
                    // The rebuild must come before the measuring, which asks the document's
                    // reference device for its page.
                    rebuilt = true;
                    if (SetupDocumentDeviceIC(document, true, false) == 0 &&
                        MeasurePhysicalPaper(document->referenceDevice, &m)) {
                        std::memcpy(part->address, &m, n);
                        MarkObjectDirty(part);
                    }
                }
                ApplyPageSetup(&m, root, nullptr);
            }
            ReleaseBlock(&part, nullptr, 0);
        }
    }
    if (modeOpened && !modeErr && (namesChanged || modeChanged)) {
        if (!rebuilt) SetupDocumentDeviceIC(document, true, false);
        MarkDocumentDirty(document);
        const DocumentSheetServices* sheets = DocumentSheets();
        if (sheets && sheets->NotifyChange) sheets->NotifyChange(kNoticePrintSetup, root, 0, 0xFFFF, 0);
    }
    return modeErr;
}
