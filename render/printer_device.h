// The document's printer: its device context, the paper it reports, and the
// copies its driver can make itself. A document names its printer by stored
// printer names; they are used only when they name a printer the layer has,
// otherwise the default printer prints. No module a document names is loaded.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/printer.h"
#include "render/print_request.h"

struct DocumentRecord;

struct PaperMetrics {
    INT dpiX, dpiY;
    INT paperPixelsX, paperPixelsY;  // the physical page
    INT printablePixelsX, printablePixelsY;
    INT offsetX, offsetY;            // of the printable area
    double paperWidth, paperHeight;  // inches
    double printableWidth, printableHeight;
};

// The stored printer of a document, checked: names inside their block, a
// device mode of full size.
struct StoredPrinter {
    std::string driver, device, port;
    DEVMODEA mode;
    bool hasNames = false;
    bool hasMode = false;
};
// False when the document stores no printer names that can be read.
bool ReadStoredPrinter(DocumentRecord* document, StoredPrinter* out);
// Whether the layer has the printer: its driver module is present and the
// driver knows the device.
bool IsKnownPrinter(const char* driver, const char* device, const char* port);

// The paper of a printer DC: GETPHYSPAGESIZE (else HORZRES x VERTRES), swapped
// for a landscape device mode when the height exceeds the width.
void DevicePaper(HDC dc, bool landscape, PaperMetrics* out);
// The paper of the document's reference device (its printer, else the
// default printer); a display reference gives HORZRES x VERTRES.
ErrorCode ReferenceDevicePaper(DocumentRecord* document, PaperMetrics* out);

// An information context of the default printer; 0 when there is none.
HDC CreateDefaultPrinterIC();

// For two or more copies without collation, asks the driver to make the
// copies: when it can make that many, the device mode's copy count is set
// and the request's copies become 1.
void ApplyCopiesToDevMode(const char* driver, const char* device, const char* port, DEVMODEA* mode, HWND window,
                          PrintRequest* request);
ErrorCode CreatePrinterDC(DocumentRecord* document, HWND window, PrintRequest* request, HDC* out);
