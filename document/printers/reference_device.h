// A document's reference device: an information context of its printer, or
// of the display when it has no usable printer, on which its text is
// measured and against which its font table is matched; and the printer
// device context that printing draws on.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;

constexpr ErrorCode kErrNoPrinterContext = 2515;

// Makes the document's reference device again: with usePrinter from its
// stored printer (the default printer stored first when it follows it), else
// or on failure from the display; then matches the font table (full) and
// counts the change. Temporary copies and served stencils measure on the
// display and keep their table.
ErrorCode SetupDocumentDeviceIC(DocumentRecord* document, bool usePrinter, bool full);
// A device context of the document's printer; the default printer is stored
// and tried when the stored one cannot be used, and dropped when that fails.
ErrorCode GetDocumentPrinterDC(DocumentRecord* document, HDC* out);
// Releases the render state and deletes the information context.
void ReleaseDocumentDevice(DocumentRecord* document);
// Makes the reference device again for every open document that follows the
// default printer, with notice 2124 each; then delivers the notices.
ErrorCode RefreshDefaultPrinterDocuments();
