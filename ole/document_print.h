// A drawing printed by a document object's container (IPrint): the number
// the first page is printed as, the document's pages, and the print run
// with the container's printer, pages and continue callback.
#pragma once

#include "platform/com/ole_document.h"

struct DocumentRecord;

// The printed number of a page is its 1-based index plus this offset
// (program-wide; 0 by default).
SHORT FirstPageOffset();
HRESULT SetInitialPageNumber(LONG first);
// first := offset + 1, count := the pages that print (background pages do
// not), each when asked.
HRESULT GetDocumentPageInfo(DocumentRecord* document, LONG* first, LONG* count);
// Prints the document with its print set-up (the command 1290); with
// PRINTFLAG_PROMPTUSER the Print command is made current so the user sees
// its dialog. The first range of the page set decides the pages (a set
// whose size is not 24, or whose first page lies beyond the last, is
// E_UNEXPECTED); a target device prints to that printer. The pages printed
// and the last page's printed number are written when asked. The first
// page's offset is what it was after the call.
HRESULT PrintDocumentObject(DocumentRecord* document, DWORD flags, DVTARGETDEVICE** device, PAGESET** pages,
                            IContinueCallback* callback, LONG firstPage, LONG* printed, LONG* lastPage);
// A device context for the container's target device (ANSI form; none: the
// display when create is asked), with its copies, collate and port.
HDC CreateTargetDeviceDC(const DVTARGETDEVICE* device, char* port, int portSize, WORD* copies, bool* collate,
                         bool create);
