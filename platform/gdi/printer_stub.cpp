/*
 * Printer entry points that print nothing: asking for a printer DC fails, and the drawing and
 * abort calls leave the DC untouched.
 */
#include "platform/gdi/font_cache.h"
#include "platform/kernel/last_error.h"
// Ignores its arguments, so even a valid device mode yields a null DC, with the reason in the last
// error.
HDC CreatePrinterDc(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA*, bool) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
void AbortPrintJob(GdiDc&) {}
void PrinterFill(GdiDc&, const std::vector<DPolygon>&, int, HBRUSH) {}
void PrinterStroke(GdiDc&, const std::vector<DPoint>&, bool) {}
void PrinterImage(GdiDc&, const Surface&, RECT) {}
void PrinterText(GdiDc&, const RealFont&, const std::vector<DPoint>&, const BYTE*, UINT, uint32_t) {}
