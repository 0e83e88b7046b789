/*
 * Picks the printer for a document and turns that choice into a device or information context,
 * paper measures and, where the driver can make them, copies. ReadStoredPrinter unpacks the
 * document's stored names and device mode, IsKnownPrinter tests them against a driver module
 * already in memory, and ChoosePrinter falls back to the default printer when they fail.
 * CreatePrinterDC and ReferenceDevicePaper both start from that choice. Global memory received
 * along the way is freed here.
 */
#include "render/printer_device.h"

#include <cstring>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"

namespace {

constexpr SHORT kLine = 31900;  // trace lines of this file: kLine + n

using DeviceCapabilitiesFn = int (*)(LPCSTR, LPCSTR, WORD, LPSTR, const DEVMODEA*);
using ExtDeviceModeFn = int (*)(HWND, HMODULE, DEVMODEA*, LPSTR, LPSTR, DEVMODEA*, LPSTR, DWORD);
constexpr int kIdOk = 1;

// Gives null when the module does not export the name, so callers test the result before calling
// through it.
template <typename Fn>
Fn DriverEntry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A string of a DEVNAMES block at a character offset, ending inside the block.
bool NameAt(const BYTE* block, SIZE_T size, WORD offset, std::string* out) {
    // Offsets inside the 8-byte header or past the block are refused: in a 40-byte block a name
    // can start at 8 to 39.
    if (offset < sizeof(DEVNAMES) || offset >= size) return false;
    // Without a terminator inside the block, the assign below would read on past its end.
    const void* end = std::memchr(block + offset, 0, size - offset);
    if (!end) return false;
    out->assign(reinterpret_cast<const char*>(block + offset));
    return true;
}

// The default printer's names and mode.
bool DefaultPrinter(StoredPrinter* out) {
    // PD_RETURNDEFAULT shows no dialog. Both handles must be null going in, and the two blocks
    // that come back are the caller's to free.
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&pd)) return false;
    const BYTE* names = static_cast<const BYTE*>(GlobalLock(pd.hDevNames));
    SIZE_T size = GlobalSize(pd.hDevNames);
    DEVNAMES dn;
    std::memcpy(&dn, names, sizeof dn);
    bool ok = NameAt(names, size, dn.wDriverOffset, &out->driver) && NameAt(names, size, dn.wDeviceOffset, &out->device) &&
              NameAt(names, size, dn.wOutputOffset, &out->port);
    GlobalUnlock(pd.hDevNames);
    if (const void* m = GlobalLock(pd.hDevMode)) {
        std::memcpy(&out->mode, m, sizeof out->mode);
        out->hasMode = true;
        GlobalUnlock(pd.hDevMode);
    }
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
    out->hasNames = ok;
    return ok;
}

// The printer to use: the stored one when the layer has it, else the default.
bool ChoosePrinter(DocumentRecord* document, StoredPrinter* out) {
    // Kept apart from *out because its device mode may still be wanted after its printer has been
    // turned down.
    StoredPrinter stored;
    if (ReadStoredPrinter(document, &stored) &&
        IsKnownPrinter(stored.driver.c_str(), stored.device.c_str(), stored.port.c_str())) {
        *out = stored;
        return true;
    }
    StoredPrinter fallback;
    if (!DefaultPrinter(&fallback)) return false;
    // A stored device mode still applies to the default printer only when it is for it.
    if (stored.hasMode && stored.hasNames && stored.device == fallback.device) fallback.mode = stored.mode;
    *out = fallback;
    return true;
}

}  // namespace

HDC CreateDefaultPrinterIC() {
    StoredPrinter printer;
    if (!DefaultPrinter(&printer)) return 0;
    return CreateICA(printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(),
                     printer.hasMode ? &printer.mode : nullptr);
}

// Expects a fresh StoredPrinter, since the flags are not cleared at the start. A false result can
// still leave hasMode true, when the mode was readable and the names were not.
bool ReadStoredPrinter(DocumentRecord* document, StoredPrinter* out) {
    const PrintDocumentServices* docs = PrintDocuments();
    if (!document || !docs || !docs->GetPrinterBlocks) return false;
    HGLOBAL names = 0, mode = 0;
    if (docs->GetPrinterBlocks(document, &names, &mode) != 0) return false;
    if (names) {
        SIZE_T size = GlobalSize(names);
        const BYTE* block = static_cast<const BYTE*>(GlobalLock(names));
        if (block && size >= sizeof(DEVNAMES)) {
            DEVNAMES dn;
            std::memcpy(&dn, block, sizeof dn);
            // All three names must be readable; one bad offset makes the whole set unusable.
            out->hasNames = NameAt(block, size, dn.wDriverOffset, &out->driver) &&
                            NameAt(block, size, dn.wDeviceOffset, &out->device) &&
                            NameAt(block, size, dn.wOutputOffset, &out->port);
        }
        GlobalUnlock(names);
        GlobalFree(names);
    }
    if (mode) {
        SIZE_T size = GlobalSize(mode);
        const BYTE* block = static_cast<const BYTE*>(GlobalLock(mode));
        // A device mode whose parts run past its block: no printer was chosen.
        if (block && size && !IsWholeDevMode(block, size)) {
            out->hasNames = false;
        } else if (block && size >= sizeof(DEVMODEA)) {
            // Only the fixed DEVMODEA part is copied, so dmSize is set to what the copy holds,
            // whatever the block claimed. A whole but shorter mode is ignored, and the names stay
            // usable.
            std::memcpy(&out->mode, block, sizeof out->mode);
            out->mode.dmSize = sizeof(DEVMODEA);
            out->hasMode = true;
        }
        GlobalUnlock(mode);
        GlobalFree(mode);
    }
    return out->hasNames;
}

bool IsKnownPrinter(const char* driver, const char* device, const char* port) {
    if (!driver || !device || !*driver || !*device) return false;
    // This finds a module only when it is already loaded, so a name stored in a document brings no
    // code into the process.
    HMODULE module = GetModuleHandleA(driver);
    if (!module) return false;
    auto caps = DriverEntry<DeviceCapabilitiesFn>(module, "DeviceCapabilities");
    // DeviceCapabilities answers -1 on failure, so a version of 0 or more means the driver accepts
    // the device.
    return caps && caps(device, port, DC_VERSION, nullptr, nullptr) >= 0;
}

// For example, 5100 x 6600 pixels at 600 dpi make 8.5 x 11 inches; with landscape set they become
// 6600 x 5100, or 11 x 8.5. A size already wider than high is not swapped again.
void DevicePaper(HDC dc, bool landscape, PaperMetrics* out) {
    std::memset(out, 0, sizeof *out);
    out->dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    out->dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    out->printablePixelsX = GetDeviceCaps(dc, HORZRES);
    out->printablePixelsY = GetDeviceCaps(dc, VERTRES);
    POINT size{0, 0};
    bool display = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
    // A display has no physical page to ask for, and a driver may not answer the escape; in both
    // cases the printable pixels serve as the paper.
    if (display || Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size) <= 0 || size.x <= 0 || size.y <= 0)
        size = POINT{out->printablePixelsX, out->printablePixelsY};
    if (landscape && size.y > size.x) std::swap(size.x, size.y);
    out->paperPixelsX = size.x;
    out->paperPixelsY = size.y;
    POINT offset{0, 0};
    if (display || Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset) <= 0) offset = POINT{0, 0};
    out->offsetX = offset.x;
    out->offsetY = offset.y;
    // 96 replaces a resolution of zero or less to keep the divisions valid; out->dpiX and
    // out->dpiY keep the reported values.
    double dx = out->dpiX > 0 ? out->dpiX : 96, dy = out->dpiY > 0 ? out->dpiY : 96;
    out->paperWidth = size.x / dx;
    out->paperHeight = size.y / dy;
    out->printableWidth = out->printablePixelsX / dx;
    out->printableHeight = out->printablePixelsY / dy;
}

ErrorCode ReferenceDevicePaper(DocumentRecord* document, PaperMetrics* out) {
    StoredPrinter p;
    if (!ChoosePrinter(document, &p)) return ReportError(kErrPrintJob, nullptr, kLine + __LINE__);
    HDC ic = CreateICA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), p.hasMode ? &p.mode : nullptr);
    if (!ic) return ReportError(kErrPrintJob, nullptr, kLine + __LINE__);
    DevicePaper(ic, p.hasMode && p.mode.dmOrientation == DMORIENT_LANDSCAPE, out);
    DeleteDC(ic);
    return 0;
}

// With 5 copies and a driver limit of 99, the mode asks for 5 and the request drops to 1, so the
// page loop sends each page once. With a limit of 3, or -1 for a failed query, the request keeps 5
// and the loop repeats the pages itself.
void ApplyCopiesToDevMode(const char* driver, const char* device, const char* port, DEVMODEA* mode, HWND window,
                          PrintRequest* request) {
    if (request->copies < 2 || request->collate || !mode) return;
    HMODULE module = GetModuleHandleA(driver);  // the driver is already loaded; nothing is loaded here
    if (!module) return;
    auto caps = DriverEntry<DeviceCapabilitiesFn>(module, "DeviceCapabilities");
    if (!caps || caps(device, port, DC_COPIES, nullptr, nullptr) < request->copies) return;
    auto extMode = DriverEntry<ExtDeviceModeFn>(module, "ExtDeviceMode");
    if (!extMode) return;
    mode->dmFields |= DM_COPIES;
    mode->dmCopies = static_cast<SHORT>(request->copies);
    // ExtDeviceMode takes writable strings, so it is given copies of the names.
    std::string d = device, p = port;
    if (extMode(window, module, nullptr, d.data(), p.data(), mode, nullptr, DM_IN_BUFFER) == kIdOk) request->copies = 1;
}

ErrorCode CreatePrinterDC(DocumentRecord* document, HWND window, PrintRequest* request, HDC* out) {
    *out = 0;
    StoredPrinter p;
    if (ChoosePrinter(document, &p)) {
        DEVMODEA* mode = p.hasMode ? &p.mode : nullptr;
        // Has to come before CreateDCA, which takes the copy count from the mode.
        ApplyCopiesToDevMode(p.driver.c_str(), p.device.c_str(), p.port.c_str(), mode, window, request);
        // SetErrorMode replaces the whole mode and returns the previous one, so the first call
        // learns the old mode and the second adds the flag to it.
        UINT old = SetErrorMode(SEM_NOOPENFILEERRORBOX);
        SetErrorMode(old | SEM_NOOPENFILEERRORBOX);
        *out = CreateDCA(p.driver.c_str(), p.device.c_str(), p.port.c_str(), mode);
        SetErrorMode(old);
    }
    if (!*out) {
        // Reached also when the chosen printer gave no DC: PrintDlgA then hands over a DC of the
        // default printer without showing a dialog.
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        if (PrintDlgA(&pd)) *out = pd.hDC;
        GlobalFree(pd.hDevNames);
        GlobalFree(pd.hDevMode);
    }
    return *out ? 0 : ReportError(kErrPrintJob, nullptr, kLine + __LINE__);
}
