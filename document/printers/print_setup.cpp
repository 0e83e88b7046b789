/*
 * Keeps a document's print settings, printer names and device mode as separate parts under its
 * root block, and fits pages to the chosen paper. OpenOrCreatePrintPart finds or makes a part; the
 * printer parts take over global memory handles, while the settings are a plain copied record.
 * StoreDefaultPrinter drives most of the rest: it asks the system for the default printer,
 * compares it with the stored one, carries over the paper choice, replaces both parts and finally
 * calls ApplyPageSetup. That call turns the device mode into inches and visits the pages, changing
 * those whose drawing size follows the printer.
 */
#include "document/printers/print_setup.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/memory.h"

namespace {

constexpr BYTE kPageUnitPlaceholder = 63;
constexpr BYTE kPlainNumber = 32;
// Covers the record up to the end of its second double: 7 bytes, then two of 8, make 23.
constexpr DWORD kUsageFixedBytes = 23;
// Inches in one millimetre, so 210 mm comes to about 8.268 inches.
constexpr double kMillimetre = 1.0 / 25.4;

ErrorCode Fail(ErrorCode code, SHORT line) { return ReportError(code, "print_setup.cpp", line); }

void ReleaseRef(BlockRef*& ref) {
    if (ref) ReleaseBlock(&ref, nullptr, 0);
    ref = nullptr;
}

// Doubles as the list of supported types: kNoId for any other type makes OpenOrCreatePrintPart
// refuse it.
WORD PreferredId(WORD type) {
    switch (type) {
        case kPrintSetupType: return kPrintSetupId;
        case kPrinterModeType: return kPrinterModeId;
        case kPrinterNamesType: return kPrinterNamesId;
        default: return kNoId;
    }
}

struct Paper {
    // Compared with dmPaperSize of a device mode.
    SHORT code;
    double width;  // inches, portrait
    double height;
};
// The period's paper codes; metric ones given in millimetres.
constexpr Paper kInchPapers[] = {
    {1, 8.5, 11},     {2, 8.5, 11},    {3, 11, 17},       {4, 17, 11},     {5, 8.5, 14},   {6, 5.5, 8.5},
    {7, 7.5, 10.5},  {14, 8.5, 13},   {16, 10, 14},      {17, 11, 17},    {18, 8.5, 11},  {19, 3.875, 8.875},
    {20, 4.125, 9.5}, {21, 4.5, 10.375}, {22, 4.75, 11},  {23, 5, 11.5},   {24, 17, 22},   {25, 22, 34},
    {26, 34, 44},     {37, 3.875, 7.5}, {38, 3.625, 6.5}, {39, 14.875, 11}, {40, 8.5, 12},  {41, 8.5, 13},
};
// Kept in millimetres and converted on lookup. Some rows are wider than high, such as code 35 at
// 176 by 125, so the landscape swap turns those upright.
constexpr Paper kMetricPapers[] = {
    {8, 297, 420},  {9, 210, 297},  {10, 210, 297}, {11, 148, 210}, {12, 250, 354}, {13, 182, 257},
    {15, 215, 275}, {27, 110, 220}, {28, 162, 229}, {29, 324, 458}, {30, 229, 324}, {31, 114, 162},
    {32, 114, 229}, {33, 250, 353}, {34, 176, 250}, {35, 176, 125}, {36, 110, 230},
};

// The names part holds no printer, or the default printer's flag.
bool NamesFollowDefault(BlockRef* names) {
    if (!names || !names->address || names->size < sizeof(DEVNAMES)) return true;
    DEVNAMES n;
    std::memcpy(&n, names->address, sizeof n);
    return (n.wDefault & DN_DEFAULTPRN) != 0;
}

// Driver, device and port names of a DEVNAMES image, compared as bytes.
bool SameNames(const BYTE* a, DWORD aSize, const BYTE* b, DWORD bSize) {
    if (aSize < sizeof(DEVNAMES) || bSize < sizeof(DEVNAMES)) return false;
    DEVNAMES na, nb;
    std::memcpy(&na, a, sizeof na);
    std::memcpy(&nb, b, sizeof nb);
    const WORD offsetsA[] = {na.wDriverOffset, na.wDeviceOffset, na.wOutputOffset};
    const WORD offsetsB[] = {nb.wDriverOffset, nb.wDeviceOffset, nb.wOutputOffset};
    for (int i = 0; i < 3; ++i) {
        // Offsets come from the data itself, so each is checked against its image before it is
        // used, and the terminator is searched for only within the bytes that remain.
        if (offsetsA[i] >= aSize || offsetsB[i] >= bSize) return false;
        const void* endA = std::memchr(a + offsetsA[i], 0, aSize - offsetsA[i]);
        const void* endB = std::memchr(b + offsetsB[i], 0, bSize - offsetsB[i]);
        if (!endA || !endB) return false;
        size_t la = static_cast<const BYTE*>(endA) - (a + offsetsA[i]);
        size_t lb = static_cast<const BYTE*>(endB) - (b + offsetsB[i]);
        if (la != lb || std::memcmp(a + offsetsA[i], b + offsetsB[i], la) != 0) return false;
    }
    return true;
}

// The new device mode keeps the orientation and paper the document chose.
void CarryPaperChoice(const DEVMODEA& old, DEVMODEA* mode) {
    if (old.dmFields & DM_ORIENTATION) {
        mode->dmOrientation = old.dmOrientation;
        mode->dmFields |= DM_ORIENTATION;
    }
    if (old.dmFields & DM_PAPERSIZE) {
        mode->dmPaperSize = old.dmPaperSize;
        mode->dmFields |= DM_PAPERSIZE;
        // A carried paper code replaces any custom size of the new mode, so that the two cannot
        // disagree.
        mode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        mode->dmPaperLength = mode->dmPaperWidth = 0;
    } else if ((old.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH)) {
        mode->dmPaperLength = old.dmPaperLength;
        mode->dmPaperWidth = old.dmPaperWidth;
        mode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
}

ErrorCode DialogErrorCode(DWORD error) {
    switch (error) {
        case PDERR_SETUPFAILURE:
        case PDERR_INITFAILURE:
        case CDERR_INITIALIZATION: return kErrOutOfMemory;
        case PDERR_NODEVICES: return kErrNoPrinters;
        case PDERR_NODEFAULTPRN: return kErrNoDefaultPrinter;
        case PDERR_LOADDRVFAILURE:
        case PDERR_GETDEVMODEFAIL:
        case PDERR_DNDMMISMATCH:
        case PDERR_CREATEICFAILURE:
        case PDERR_PRINTERNOTFOUND:
        case PDERR_DEFAULTDIFFERENT: return kErrPrinterUnusable;
        // Codes not listed, zero included, come out as 0, which StoreDefaultPrinter passes on as
        // success with nothing changed.
        default: return 0;
    }
}

// Replaces the part's bytes with the handle's (which the part then owns), or
// empties it when there is none.
ErrorCode ReplacePart(BlockRef* root, WORD type, HGLOBAL memory) {
    BlockRef* part = nullptr;
    ErrorCode err = OpenOrCreatePrintPart(root, &part, type, 0);
    if (err) {
        if (memory) GlobalFree(memory);
        return err;
    }
    err = memory ? AttachGlobalToBlock(part, memory, 1) : ResizeGlobalBlock(part, 0);
    if (err && memory) GlobalFree(memory);
    ReleaseRef(part);
    return err;
}

// A page's paper as its usage record saw it: true when the page keeps its
// size (its drawing size does not follow the printer, or the paper is
// already the new one).
bool UsageRecordKeepsPage(BlockRef* page, double width, double height) {
    BlockRef* list = nullptr;
    BlockRef* record = nullptr;
    bool keep = false;
    if (page->parent && OpenBlockByType(page->parent, &list, kUsageListType, 0) == 0 &&
        OpenBlockById(list, &record, page->id, 0) == 0 && record->address && record->size >= kUsageFixedBytes) {
        double w, h;
        // The doubles start at odd offsets, 7 and 15, so they are copied out rather than read
        // through a pointer.
        std::memcpy(&w, record->address + 7, 8);
        std::memcpy(&h, record->address + 15, 8);
        // Sizes are computed from tables and unit factors, hence the small tolerance instead of an
        // exact comparison. A recorded 8.5 by 11 keeps its page when the new paper is 8.5 by 11,
        // but not when it is 210 by 297 mm.
        keep = record->address[6] != 0 || (std::fabs(w - width) <= 1e-9 && std::fabs(h - height) <= 1e-9);
    }
    ReleaseRef(record);
    ReleaseRef(list);
    return keep;
}

// Tests only that a record exists; whether its bytes are usable is left to UsageRecordKeepsPage.
bool HasUsageRecord(BlockRef* page) {
    BlockRef* list = nullptr;
    BlockRef* record = nullptr;
    bool found = page->parent && OpenBlockByType(page->parent, &list, kUsageListType, 0) == 0 &&
                 OpenBlockById(list, &record, page->id, 0) == 0;
    ReleaseRef(record);
    ReleaseRef(list);
    return found;
}

// What ApplyPaperToPage needs for each page: the paper in inches after orientation, and the log
// handed on to WritePageSize.
struct PaperContext {
    double width;
    double height;
    void* undoLog;
};

ErrorCode ApplyPaperToPage(void* context, BlockRef* page, int undo) {
    if (undo || page->type != kPageType) return 0;
    auto* paper = static_cast<PaperContext*>(context);
    // Checked before anything is opened, so pages that would not change are never loaded.
    if (!page->address && HasUsageRecord(page) && UsageRecordKeepsPage(page, paper->width, paper->height)) return 0;
    const DocumentSheetServices* sheets = DocumentSheets();
    if (!sheets || !sheets->ReadPageSize || !sheets->WritePageSize) return Fail(kErrNoSuchOperation, __LINE__);
    BlockRef* loaded = nullptr;
    // Points at either the caller's page or the reference opened here. Only the latter is released
    // at the end.
    BlockRef* target = page;
    if (!page->address) {
        ErrorCode err = OpenBlockById(page->parent, &loaded, page->id, 0);
        if (err) return Fail(err, __LINE__);
        target = loaded;
    }
    PageSizeCells cells{};
    ErrorCode err = sheets->ReadPageSize(target, &cells);
    // Only drawing size type 0 takes its size from the paper; other pages are left alone.
    if (!err && cells.drawingSizeType == 0) {
        // The paper is scaled up to drawing units. A drawing scale of 48 over a page scale of 1
        // turns 8.5 by 11 into 408 by 528. A page scale of zero falls back to a ratio of 1 and
        // avoids the division.
        double ratio = cells.pageScale != 0 ? cells.drawingScale / cells.pageScale : 1.0;
        err = sheets->WritePageSize(target, paper->width * ratio, paper->height * ratio, cells.drawingScaleUnit,
                                    paper->undoLog);
        // Sent after a successful write, so listeners see the new size.
        if (!err && sheets->NotifyChange) sheets->NotifyChange(kNoticePageChanged, target, target->type, target->id, 0);
    }
    ReleaseRef(loaded);
    return err ? Fail(err, __LINE__) : 0;
}

}  // namespace

// On success the caller owns the reference in *out and must release it. An unsupported type or a
// null root gives kErrNoElement without being reported.
ErrorCode OpenOrCreatePrintPart(BlockRef* root, BlockRef** out, WORD type, BYTE access) {
    *out = nullptr;
    WORD id = PreferredId(type);
    if (id == kNoId || !root) return kErrNoElement;
    ErrorCode err = OpenBlockByType(root, out, type, access);
    // Any result but "not there" ends the call; only a missing part goes on to be created.
    if (err != kErrNoElement) return err ? Fail(err, __LINE__) : 0;
    BlockRef* taken = nullptr;
    // The preferred id may already belong to a block of another type; the part then takes any free
    // id and is still found later by its type.
    if (OpenBlockById(root, &taken, id, 0) == 0) {
        ReleaseRef(taken);
        id = kNoId;
    }
    err = CreateBlock(root, out, type, id, kNoIndex);
    return err ? Fail(err, __LINE__) : 0;
}

void DefaultPrintSetup(PrintSetupRecord* record) {
    // Clears padding as well, which matters because the record is stored and read back as raw
    // bytes.
    std::memset(record, 0, sizeof *record);
    for (UnitValue* margin : {&record->left, &record->right, &record->top, &record->bottom})
        *margin = {kPageUnitPlaceholder, 0.25};
    record->zoom = {kPlainNumber, 100};
    record->secondScale = {kPlainNumber, 100};
    record->pagesAcross = 1;
    record->pagesDown = 1;
}

ErrorCode GetPrintSetup(DocumentRecord* document, PrintSetupRecord* record) {
    // Defaults are filled in first, so a missing document, a missing part or a part that is too
    // short all leave a usable record and report success.
    DefaultPrintSetup(record);
    if (!document || !document->root) return 0;
    BlockRef* part = nullptr;
    ErrorCode err = OpenBlockByType(document->root, &part, kPrintSetupType, 0);
    if (err == kErrNoElement) return 0;
    if (err) return Fail(err, __LINE__);
    // A longer part is accepted, and only its leading bytes are read.
    if (part->address && part->size >= sizeof *record) std::memcpy(record, part->address, sizeof *record);
    ReleaseRef(part);
    return 0;
}

ErrorCode SetPrintSetup(DocumentRecord* document, const PrintSetupRecord* record) {
    if (!document || !document->root) return 0;
    BlockRef* part = nullptr;
    ErrorCode err = OpenOrCreatePrintPart(document->root, &part, kPrintSetupType, 0);
    // A newly created part, or one of another length, is brought to the record's size before the
    // copy.
    if (!err && part->size != sizeof *record) err = ResizeBlock(part, sizeof *record);
    if (!err) {
        std::memcpy(part->address, record, sizeof *record);
        MarkObjectDirty(part);
    }
    ReleaseRef(part);
    if (err) return Fail(err, __LINE__);
    const DocumentSheetServices* sheets = DocumentSheets();
    // Sent once the part is written and released, so a listener that calls GetPrintSetup reads the
    // new values.
    if (sheets && sheets->NotifyChange) sheets->NotifyChange(kNoticePrintSetup, document->root, 0, 0xFFFF, 0);
    return 0;
}

// Empties the parts but leaves their blocks in place. FollowsDefaultPrinter then answers true,
// because no names are left.
ErrorCode DropStoredPrinter(DocumentRecord* document) {
    if (!document || !document->root) return 0;
    ErrorCode first = 0;
    for (WORD type : {kPrinterNamesType, kPrinterModeType}) {
        BlockRef* part = nullptr;
        ErrorCode err = OpenBlockByType(document->root, &part, type, 0);
        if (err == kErrNoElement) continue;
        if (!err && part->size) err = ResizeGlobalBlock(part, 0);
        ReleaseRef(part);
        // An error does not stop the loop, so the other part is still emptied; the first error is
        // the one returned.
        if (err && !first) first = Fail(err, __LINE__);
    }
    return first;
}

bool FollowsDefaultPrinter(DocumentRecord* document) {
    if (!document || !document->root) return true;
    BlockRef* names = nullptr;
    if (OpenBlockByType(document->root, &names, kPrinterNamesType, 0) != 0) return true;
    bool follows = NamesFollowDefault(names);
    ReleaseRef(names);
    return follows;
}

ErrorCode StoreDefaultPrinter(DocumentRecord* document) {
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    // Both handles must be null when PD_RETURNDEFAULT is used, which the zeroed structure ensures.
    // The call then shows no dialog and returns handles that belong to this function.
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&pd)) {
        ErrorCode code = DialogErrorCode(CommDlgExtendedError());
        // With no usable default printer, the stored one is dropped too. Other errors leave the
        // stored parts as they are.
        if (code == kErrNoPrinters || code == kErrNoDefaultPrinter || code == kErrPrinterUnusable)
            DropStoredPrinter(document);
        return code ? Fail(code, __LINE__) : 0;
    }
    BlockRef* root = document->root;
    // The same printer stored already: nothing changes.
    BlockRef* names = nullptr;
    bool same = false;
    if (pd.hDevNames && OpenBlockByType(root, &names, kPrinterNamesType, 0) == 0 && names->address) {
        const BYTE* fresh = static_cast<const BYTE*>(GlobalLock(pd.hDevNames));
        // GlobalSize may exceed the size asked for at allocation, so SameNames relies on offsets
        // and terminators rather than on equal lengths.
        same = fresh && SameNames(names->address, names->size, fresh, static_cast<DWORD>(GlobalSize(pd.hDevNames)));
        if (fresh) GlobalUnlock(pd.hDevNames);
    }
    ReleaseRef(names);
    // A stored device mode that runs past its block is no printer's: replaced.
    BlockRef* stored = nullptr;
    if (same && OpenBlockByType(root, &stored, kPrinterModeType, 0) == 0 && stored->address && stored->size &&
        !IsWholeDevMode(stored->address, stored->size))
        same = false;
    ReleaseRef(stored);
    if (same) {
        // Nothing took over the handles on this path, so both are freed here.
        if (pd.hDevNames) GlobalFree(pd.hDevNames);
        if (pd.hDevMode) GlobalFree(pd.hDevMode);
        return 0;
    }
    // The new device mode keeps the stored orientation and paper.
    if (pd.hDevMode && GlobalSize(pd.hDevMode) >= sizeof(DEVMODEA)) {
        // Has to happen before the parts are replaced, as the old device mode is lost then. The
        // choice is written straight into the new handle's memory.
        BlockRef* old = nullptr;
        if (OpenBlockByType(root, &old, kPrinterModeType, 0) == 0 && old->address && old->size >= sizeof(DEVMODEA) &&
            IsWholeDevMode(old->address, old->size)) {
            DEVMODEA before;
            std::memcpy(&before, old->address, sizeof before);
            if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode))) {
                CarryPaperChoice(before, mode);
                GlobalUnlock(pd.hDevMode);
            }
        }
        ReleaseRef(old);
    }
    ErrorCode err = ReplacePart(root, kPrinterNamesType, pd.hDevNames);
    if (err) {
        // The names handle was already dealt with by ReplacePart, but the mode handle has not been
        // passed on yet.
        if (pd.hDevMode) GlobalFree(pd.hDevMode);
        return Fail(err, __LINE__);
    }
    err = ReplacePart(root, kPrinterModeType, pd.hDevMode);
    if (err) return Fail(err, __LINE__);
    BlockRef* mode = nullptr;
    // Reads back the part just stored. If the printer gave no device mode, the part is empty and
    // the pages keep their sizes.
    if (OpenBlockByType(root, &mode, kPrinterModeType, 0) == 0 && mode->address && mode->size >= sizeof(DEVMODEA)) {
        DEVMODEA stored;
        std::memcpy(&stored, mode->address, sizeof stored);
        // The local copy lets the part be released before the pages are changed. The reference is
        // null afterwards, so the release further down does nothing on this path.
        ReleaseRef(mode);
        err = ApplyPageSetup(&stored, root, nullptr);
    }
    ReleaseRef(mode);
    return err;
}

// Falls back to 8.5 by 11 inches for a null mode or an unknown paper without a complete custom
// size.
void PaperSizeFromDevmode(const DEVMODEA* mode, double* width, double* height) {
    *width = 8.5;
    *height = 11;
    if (!mode) return;
    bool found = false;
    for (const Paper& p : kInchPapers)
        if (p.code == mode->dmPaperSize) {
            *width = p.width;
            *height = p.height;
            found = true;
        }
    for (const Paper& p : kMetricPapers)
        if (p.code == mode->dmPaperSize) {
            *width = p.width * kMillimetre;
            *height = p.height * kMillimetre;
            found = true;
        }
    const DWORD custom = DM_PAPERLENGTH | DM_PAPERWIDTH;
    // A code found in the tables wins over custom lengths. Those are in tenths of a millimetre:
    // 2100 becomes 210 mm, or about 8.268 inches.
    if (!found && (mode->dmFields & custom) == custom && mode->dmPaperWidth > 0 && mode->dmPaperLength > 0) {
        *width = mode->dmPaperWidth / 10.0 * kMillimetre;
        *height = mode->dmPaperLength / 10.0 * kMillimetre;
    }
    // The swap comes last, so it applies to table and custom sizes alike: 210 by 297 mm in
    // landscape gives about 11.69 by 8.27 inches.
    if (mode->dmOrientation == DMORIENT_LANDSCAPE) {
        double w = *width;
        *width = *height;
        *height = w;
    }
}

ErrorCode ApplyPageSetup(const DEVMODEA* mode, BlockRef* anyRef, void* undoLog) {
    PaperContext paper{0, 0, undoLog};
    PaperSizeFromDevmode(mode, &paper.width, &paper.height);
    // kSheetsNoLoad means a page can arrive without its bytes, which ApplyPaperToPage allows for
    // by trying the usage record first.
    ErrorCode err = ForEachDocumentSheet(anyRef, kAllPages | kSheetsNoLoad, ApplyPaperToPage, &paper);
    return err ? Fail(err, __LINE__) : 0;
}
