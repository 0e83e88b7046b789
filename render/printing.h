// Printing a document: the print job with its page range, copies and
// collation, each page in paper-sized tiles (and in bands on a banding
// device), with the abort dialog's cancel checked between sheets.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "render/print_request.h"
#include "render/render_request.h"

struct DocumentRecord;

// What the command prints when its range kind is 0: the page (or master)
// shown in the command's window, by its store and sheet id.
struct PrintTarget {
    BlockRef* page;  // null: nothing to print
    WORD sheet;
    HWND window;
};

// The command's work (phase 1 of 1290): makes or takes the printer DC,
// installs the abort procedure (a failure is 607 and nothing is printed),
// shows the abort dialog, prints and deletes the DC.
ErrorCode PrintCommand(DocumentRecord* document, const PrintTarget& target, PrintRequest* request);
// The request of quick print (1443): range kind 0, one copy, the document's
// set-up.
void MakeQuickPrintRequest(DocumentRecord* document, PrintRequest* out);

ErrorCode PrintDocumentPages(HDC dc, DocumentRecord* document, PrintRequest* request, const PrintTarget& target);
ErrorCode PrintPage(HDC dc, BlockRef* page, WORD sheet, DocumentRecord* document, const PrintRequest* request);
// Draws a page's shapes (its background first) into one band, given in
// device units.
ErrorCode PrintPageShapes(RenderRequest* request, BlockRef* page, WORD sheet, const RECT* band);
// The same for any picture: the page's background first (not for a
// selection or a shape), its shapes walked into a temporary render cache.
ErrorCode RenderSheetWithBackground(RenderRequest* request, BlockRef* page, WORD sheet, DWORD drawGuides,
                                    const RECT* band);
// "Printing %s to %s on %s" with the document's name, device and port, or the
// name alone when the document stores no printer.
ErrorCode MakePrintJobTitle(DocumentRecord* document, std::string* out);
// The job's name: "PLEXA-" and the document's file name.
void MakePrintJobName(DocumentRecord* document, std::string* out);
// The file a job writes: the request's name when printing to a file, else
// the document's path with the extension .pdf; empty when there is none.
void PrintOutputPath(DocumentRecord* document, const PrintRequest* request, std::string* out);
BOOL PrintAbortProc(HDC dc, int code);
