// The records of printing: the print set-up a document keeps, the parameter
// record of the print command, and what printing takes from the documents
// and from the abort dialog.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "document/printers/print_setup.h"
#include "platform/com/ole_document.h"  // the container's continue callback
#include "platform/gdi/gdi_types.h"
#include "sheet/transform_row.h"

struct DocumentRecord;

constexpr WORD kPrintRequestSize = 383;
constexpr WORD kPrintOutputNameSize = 265;
constexpr ErrorCode kErrBadPrintRequest = 200;
constexpr ErrorCode kErrPrintJob = 607;   // "There has been an error queuing your print job."
constexpr ErrorCode kErrPrintDisk = 608;  // "There is not enough disk space to queue your print job."
constexpr ErrorCode kErrPrintOverDrawing = 612;   // the printout's file would be the drawing itself
constexpr ErrorCode kErrPrintFileReadOnly = 613;  // the printout's file may not be written
constexpr ErrorCode kErrPrintFileNotFile = 614;   // the printout's name is a folder, a FIFO, a device

#pragma pack(push, 1)
struct PrintRequest {
    WORD size;       // 383
    WORD rangeKind;  // 0: the page the command's window shows; else first to last
    WORD unused;
    WORD firstPage;  // page indexes; first above last prints backwards
    WORD lastPage;
    WORD copies;
    DWORD blackAndWhite;
    DWORD printToFile;
    DWORD collate;
    char outputName[kPrintOutputNameSize];
    DWORD printerDC;         // a DC handle, or 0: made from the document's printer
    PrintSetupRecord setup;
    DWORD continueCallback;  // 32-bit handle of an IContinueCallback, or 0
    WORD pageNumberOffset;   // added to page indexes told to the callback
};
#pragma pack(pop)
static_assert(sizeof(PrintRequest) == kPrintRequestSize);
static_assert(offsetof(PrintRequest, firstPage) == 6);
static_assert(offsetof(PrintRequest, outputName) == 24);
static_assert(offsetof(PrintRequest, printerDC) == 289);
static_assert(offsetof(PrintRequest, setup) == 293);
static_assert(offsetof(PrintRequest, continueCallback) == 377);

// Copies a print request that came from outside (an add-on, Automation) into
// *out after checking it: the whole 383 bytes are there and say so, the
// output name ends inside its field, the DC is 0 or a device context and the
// callback 0 or a live handle. Anything else is 200.
ErrorCode ReadPrintRequest(const void* bytes, DWORD length, PrintRequest* out);

// What printing takes from the documents, registered by them. With nothing
// registered no store belongs to a document: there is no page to print
// (65535), no stored printer (the default printer is used) and the set-up is
// the default one.
struct PrintDocumentServices {
    DocumentRecord* (*DocumentOfStore)(BlockRef* store);
    ErrorCode (*GetPrintSetup)(DocumentRecord* document, PrintSetupRecord* out);
    // Copies of the stored printer names (DEVNAMES) and device mode in new
    // movable global memory; 1 when the document stores none.
    ErrorCode (*GetPrinterBlocks)(DocumentRecord* document, HGLOBAL* names, HGLOBAL* mode);
    ErrorCode (*GetDocumentFileName)(DocumentRecord* document, char* buffer, DWORD size);
    // The name of the container document when the drawing is embedded; 1 when not.
    ErrorCode (*GetContainerDocName)(DocumentRecord* document, char* buffer, DWORD size);
    ErrorCode (*OpenPageByIndex)(DocumentRecord* document, WORD index, BlockRef** page);
    void (*ReleasePage)(BlockRef** page);
    ErrorCode (*GetPageName)(BlockRef* page, char* buffer, DWORD size);
    // The page's background page; 1 when it has none.
    ErrorCode (*OpenBackgroundPage)(BlockRef* page, BlockRef** background);
    bool (*IsBackgroundPage)(BlockRef* page);
    ErrorCode (*StampDocumentDates)(DocumentRecord* document, WORD flags);
};
void RegisterPrintDocumentServices(const PrintDocumentServices* services);
const PrintDocumentServices* PrintDocuments();

// The abort dialog while printing: geometry/base/abort_pump.h.

// The document's set-up (the default without a document or service).
void GetDocumentPrintSetup(DocumentRecord* document, PrintSetupRecord* out);
