// The four date fields of a document root: creation, last edit, print and
// the current date that date fields show, each a packed date value (unit
// byte 40, then the serial day as an f64).
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;

constexpr DWORD kRootCreationDate = 65;
constexpr DWORD kRootLastEditDate = 74;
constexpr DWORD kRootPrintDate = 83;
constexpr DWORD kRootCurrentDate = 92;

// StampDocumentDates' bits; the current date is always stamped.
constexpr WORD kStampReadOnlyCheck = 1;  // alone: a read-only stencil is left as it is
constexpr WORD kStampLastEdit = 2;
constexpr WORD kStampCreation = 4;
constexpr WORD kStampPrint = 8;

// The serial of the date field that a Date/Time field code names (0 and 1
// creation, 2 and 3 current, 4 and 5 last edit, 6 and 7 print) in the
// document that owns the reference; 0 for another code or no document.
double GetDocumentDate(BlockRef* ref, BYTE code);

// Stamps now into the root's current date and the fields the bits name;
// with notify the shapes are refreshed (unless only the print date was
// asked), change 2126 is queued and delivered. The document's event cells of
// code 2 run; their error is returned. Printing stamps the print date with
// StampDocumentDates(root, notify, kStampPrint).
ErrorCode StampDocumentDates(BlockRef* root, bool notify, WORD which);
