// The PDF printer: its device modes and papers, the driver module, printer
// DCs, and jobs whose pages go through a Cairo PDF surface.
#include "platform/gdi/printer.h"

#include "platform/gdi/drawing_libraries.h"

#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_cache.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/replacing_file.h"

namespace {

constexpr const char* kDriver = "winspool";
constexpr const char* kDevice = "PDF";
constexpr const char* kPort = "FILE:";
// The DC draws in units of 1/300 inch, while a PDF surface is measured in points of 1/72 inch, so
// sizes and pages are scaled by 72/300 = 0.24.
constexpr int kDpi = 300;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;

// The order of the table matters: entry 0 is the default paper, and DeviceCapabilitiesA returns
// codes, sizes and names as parallel lists in this order.
struct Paper {
    SHORT code;
    const char* name;
    SHORT width, length;  // tenths of a millimetre, portrait
};
// The period's papers, Letter first.
const Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", 2159, 2794},       {DMPAPER_LEGAL, "Legal", 2159, 3556},
    {DMPAPER_EXECUTIVE, "Executive", 1842, 2667}, {DMPAPER_TABLOID, "Tabloid", 2794, 4318},
    {DMPAPER_LEDGER, "Ledger", 4318, 2794},       {DMPAPER_A3, "A3", 2970, 4200},
    {DMPAPER_A4, "A4", 2100, 2970},               {DMPAPER_A5, "A5", 1480, 2100},
    {DMPAPER_B4, "B4", 2500, 3540},               {DMPAPER_B5, "B5", 1820, 2570},
    {DMPAPER_ENV_10, "Envelope #10", 1048, 2413}, {DMPAPER_ENV_DL, "Envelope DL", 1100, 2200},
};
// Limits for either side of a custom paper, so 10 mm to 431.8 mm. DC_MINEXTENT and DC_MAXEXTENT
// report the same values that Merge enforces.
constexpr SHORT kMinExtent = 100, kMaxExtent = 4318;  // tenths of a millimetre
// The fields that DefaultMode fills in and DC_FIELDS reports. Being listed does not make a field
// settable: Merge ignores print quality, resolution and form name even when the caller marks them.
constexpr DWORD kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                          DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;

// Gives null for a code that the table lacks, DMPAPER_USER among them; Merge relies on that to
// keep the old paper.
const Paper* FindPaper(SHORT code) {
    for (const Paper& p : kPapers)
        if (p.code == code) return &p;
    return nullptr;
}

bool IsOurDevice(LPCSTR device) { return device && strcasecmp(device, kDevice) == 0; }

DEVMODEA DefaultMode() {
    DEVMODEA dm{};
    // The structure starts zeroed and the copy stops one character short of the field, so the name
    // stays terminated.
    std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), kDevice, CCHDEVICENAME - 1);
    dm.dmSpecVersion = 0x0401;
    dm.dmDriverVersion = 0x0100;
    dm.dmSize = sizeof(DEVMODEA);
    dm.dmFields = kFields;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmPaperWidth = kPapers[0].width;
    dm.dmPaperLength = kPapers[0].length;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = kDpi;
    dm.dmYResolution = kDpi;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmCollate = 1;
    std::strncpy(reinterpret_cast<char*>(dm.dmFormName), kPapers[0].name, CCHFORMNAME - 1);
    return dm;
}

// The printer's settings as ExtDeviceMode's DM_UPDATE leaves them.
DEVMODEA& CurrentMode() {
    // One instance for the whole process. It is the base onto which ModeFrom merges, so a
    // DM_UPDATE made through ExtDeviceMode shows up in printer DCs created later and in what
    // PrintDlgA returns.
    static DEVMODEA dm = DefaultMode();
    return dm;
}

// Takes the fields the caller marked that make sense for this printer.
void Merge(DEVMODEA& dm, const DEVMODEA& in) {
    // A marked field with an unsupported value is skipped without an error and dm keeps what it
    // had: dmCopies = 1000 leaves the earlier count.
    DWORD f = in.dmFields;
    if ((f & DM_ORIENTATION) && (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
        dm.dmOrientation = in.dmOrientation;
    if (f & DM_PAPERSIZE) {
        // Code, width, length and form name change together, so a listed paper cannot end up with
        // the size of another.
        if (const Paper* p = FindPaper(in.dmPaperSize)) {
            dm.dmPaperSize = p->code;
            dm.dmPaperWidth = p->width;
            dm.dmPaperLength = p->length;
            std::memset(dm.dmFormName, 0, CCHFORMNAME);
            std::strncpy(reinterpret_cast<char*>(dm.dmFormName), p->name, CCHFORMNAME - 1);
        }
    }
    // A named paper wins over explicit measurements. With DM_PAPERSIZE set to A4, a width and
    // length sent along are ignored; they count only when no paper size is marked or it is
    // DMPAPER_USER, and then both must be marked and in range.
    bool customSize = !(f & DM_PAPERSIZE) || in.dmPaperSize == DMPAPER_USER;
    if (customSize && (f & DM_PAPERWIDTH) && (f & DM_PAPERLENGTH) && in.dmPaperWidth >= kMinExtent &&
        in.dmPaperWidth <= kMaxExtent && in.dmPaperLength >= kMinExtent && in.dmPaperLength <= kMaxExtent) {
        dm.dmPaperSize = DMPAPER_USER;
        dm.dmPaperWidth = in.dmPaperWidth;
        dm.dmPaperLength = in.dmPaperLength;
    }
    if ((f & DM_SCALE) && in.dmScale >= 1 && in.dmScale <= 400) dm.dmScale = in.dmScale;
    if ((f & DM_COPIES) && in.dmCopies >= 1 && in.dmCopies <= 999) dm.dmCopies = in.dmCopies;
    if ((f & DM_COLOR) && (in.dmColor == DMCOLOR_COLOR || in.dmColor == DMCOLOR_MONOCHROME)) dm.dmColor = in.dmColor;
    if (f & DM_COLLATE) dm.dmCollate = in.dmCollate ? 1 : 0;
}

// A device mode from outside: only its public part, only as long as it says.
DEVMODEA ModeFrom(const DEVMODEA* in) {
    DEVMODEA dm = CurrentMode();
    // A null mode, or one too short to hold the fields that Merge reads, yields the current
    // settings unchanged.
    if (!in || in->dmSize < offsetof(DEVMODEA, dmFormName)) return dm;
    DEVMODEA copy{};
    // Copies at most the size that the caller declares and at most our own structure. What a
    // shorter caller leaves out stays zero in the copy, and driver data after the public part is
    // not read.
    std::memcpy(&copy, in, std::min<size_t>(in->dmSize, sizeof copy));
    Merge(dm, copy);
    return dm;
}

// The paper in device units, in the mode's orientation.
SIZE PaperPixels(const DEVMODEA& dm) {
    // 254 tenths of a millimetre make one inch. Letter gives 2159 / 254 * 300 = 2550 by 3300
    // units; A4 gives 2480.3 by 3507.9, rounded to 2480 by 3508. Landscape swaps the two.
    LONG w = static_cast<LONG>(std::lround(dm.dmPaperWidth / 254.0 * kDpi));
    LONG h = static_cast<LONG>(std::lround(dm.dmPaperLength / 254.0 * kDpi));
    return dm.dmOrientation == DMORIENT_LANDSCAPE ? SIZE{h, w} : SIZE{w, h};
}

// The error belongs to the calling thread, whereas the dialog runner below is shared by all
// threads.
thread_local DWORD tDialogError = 0;
PrintDialogRunner tRunner = nullptr;

}  // namespace

// State of one printer DC across its documents. A non-null surface means that a document is open,
// a non-null cr that a page is open; the job functions test these two to refuse calls made out of
// order.
struct PrintJob {
    DEVMODEA mode;
    std::string port;
    ABORTPROC abortProc = nullptr;
    ReplacingFile file;
    bool writeFailed = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;  // the page being drawn
    int pages = 0;

    // Runs before the members are destroyed, so the file still exists when cairo writes the end of
    // the document through WriteToFile.
    ~PrintJob() { Close(); }
    void Close() {
        // The page context goes before its surface. Both pointers are cleared, so a second Close
        // does nothing; the file is left for the caller to commit or abandon.
        if (cr) cairo_destroy(cr), cr = nullptr;
        if (surface) {
            // Finishing the surface writes out the fonts that the pages used, which reads the
            // FreeType faces, so it happens under the font lock.
            std::lock_guard<std::recursive_mutex> lock(FontMutex());
            cairo_surface_finish(surface);
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
    }
};

namespace {

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* job = static_cast<PrintJob*>(closure);
    if (!job->file.IsOpen()) return CAIRO_STATUS_SUCCESS;  // an aborted job's last words go nowhere
    if (!job->file.Write(data, length)) {
        // The flag outlives the cairo callback, so EndPage and EndDoc can report a full disk
        // later. StartDocA clears it for the next document.
        job->writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

GdiDc* PrinterDc(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    // Information DCs are refused as well. They carry no job, so callers may use dc->job without a
    // test once this returns a DC.
    if (!dc || dc->kind != DcKind::Printer) return SetLastError(ERROR_INVALID_HANDLE), nullptr;
    return dc;
}

}  // namespace

HDC CreatePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devMode, bool info) {
    // The device name must match, without regard to case. The driver may be left out, or given as
    // either the driver's or the device's name.
    if (!IsOurDevice(device) || (driver && strcasecmp(driver, kDriver) != 0 && strcasecmp(driver, kDevice) != 0))
        return SetLastError(ERROR_INVALID_PRINTER_NAME), 0;
    GdiDc dc;
    dc.kind = info ? DcKind::Info : DcKind::Printer;
    dc.technology = DT_RASPRINTER;
    dc.logPixelsX = dc.logPixelsY = kDpi;
    dc.bitsPixel = 24;
    DEVMODEA mode = ModeFrom(devMode);
    // The whole sheet is the drawing area: there is no margin to subtract, and Escape reports the
    // same size as the physical page.
    SIZE paper = PaperPixels(mode);
    dc.horzRes = paper.cx;
    dc.vertRes = paper.cy;
    if (!info) {
        // The job lives on the heap because cairo keeps its address as the stream closure; the DC
        // itself is moved into the table below.
        dc.job = std::make_shared<PrintJob>();
        dc.job->mode = mode;
        dc.job->port = output ? output : kPort;
    }
    SelectDefaultObjects(dc);
    return AddDc(std::move(dc));
}

void AbortPrintJob(GdiDc& dc) {
    // Does nothing when no document is open, so it can be called again after an abort.
    if (!dc.job || !dc.job->surface) return;
    // The file is abandoned before Close, since finishing the surface still sends data to
    // WriteToFile, which drops it once the file is no longer open.
    dc.job->file.Abandon();
    dc.job->Close();
    dc.job->pages = 0;
}

// Jobs.

BOOL SetPrintOutputMode(HDC hdc, unsigned mode) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return FALSE;
    dc->job->file.SetNewFileMode(mode);
    return TRUE;
}

int StartDocA(HDC hdc, const DOCINFOA* info) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return SP_ERROR;
    PrintJob& job = *dc->job;
    // An open surface means that the previous document has not ended, and one DC prints one
    // document at a time.
    if (!info || info->cbSize < 20 || job.surface) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    // The output file: the job's own name, else a port that names a file.
    std::string output;
    if (info->lpszOutput && *info->lpszOutput) output = info->lpszOutput;
    else if (!job.port.empty() && strcasecmp(job.port.c_str(), kPort) != 0) output = job.port;
    // The name "FILE:" stands for asking the user, which is not done here. A job with that port
    // and no output name is therefore refused rather than written to a file called "FILE:".
    if (output.empty() || strcasecmp(output.c_str(), kPort) == 0) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    // The job's file is the name as given: no other file is taken for it.
    if (!job.file.Open(output.c_str(), ReplacingFile::Name::Exact)) return SP_ERROR;
    job.writeFailed = false;
    job.pages = 0;
    // The page size in points: Letter's 2550 by 3300 units become 612 by 792.
    double w = dc->horzRes * 72.0 / kDpi, h = dc->vertRes * 72.0 / kDpi;
    job.surface = cairo_pdf_surface_create_for_stream(WriteToFile, &job, w, h);
    // Cairo reports failure through an error surface rather than null, so the status is tested,
    // and AbortPrintJob still finds a surface to close and a file to abandon.
    if (cairo_surface_status(job.surface) != CAIRO_STATUS_SUCCESS) {
        AbortPrintJob(*dc);
        return SetLastError(ERROR_NOT_ENOUGH_MEMORY), SP_ERROR;
    }
    if (info->lpszDocName) {
        // The job's name holds a file name, which is UTF-8 already; a name
        // that is not is the program's own text, in the code page.
        std::string title = info->lpszDocName;
        // An empty title skips the conversion test, because MultiByteToWideChar also returns 0 for
        // a length of zero.
        const int n = static_cast<int>(title.size());
        if (n && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, title.data(), n, nullptr, 0) <= 0)
            AnsiToUtf8(info->lpszDocName, &title);
        cairo_pdf_surface_set_metadata(job.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    }
    // Job numbers start at 1, as callers take a result of zero or less for failure.
    static int nextJob = 1;
    return nextJob++;
}

int StartPage(HDC hdc) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return SP_ERROR;
    PrintJob& job = *dc->job;
    // Needs an open document and no open page, so StartPage cannot be nested.
    if (!job.surface || job.cr) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    job.cr = cairo_create(job.surface);
    // Each page gets a new context, so the scale starts from identity. From here on the drawing
    // functions pass device units directly: 300 units come out as 72 points, one inch.
    cairo_scale(job.cr, 72.0 / kDpi, 72.0 / kDpi);
    return 1;
}

int EndPage(HDC hdc) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return SP_ERROR;
    PrintJob& job = *dc->job;
    if (!job.cr) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    {
        // Emitting the page can touch the fonts used on it. The lock covers only this call and is
        // released before the abort procedure runs.
        std::lock_guard<std::recursive_mutex> lock(FontMutex());
        cairo_show_page(job.cr);
    }
    cairo_destroy(job.cr);
    job.cr = nullptr;
    ++job.pages;
    // The document stays open after a write failure; EndDoc or AbortDoc still has to close it.
    if (job.writeFailed) return SP_OUTOFDISK;
    // The abort procedure is asked once after each page. A zero answer cancels the whole document,
    // including the pages already finished.
    if (job.abortProc && !job.abortProc(hdc, 0)) {
        AbortPrintJob(*dc);
        return SP_APPABORT;
    }
    return 1;
}

int EndDoc(HDC hdc) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return SP_ERROR;
    PrintJob& job = *dc->job;
    if (!job.surface) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    // A page left open is finished first. Its abort procedure may cancel the job, which closes the
    // surface; the next test catches that before the file could be committed.
    if (job.cr) EndPage(hdc);
    if (!job.surface) return SP_APPABORT;
    // A job without pages still makes a valid file of one empty page.
    job.Close();
    // Tested only after Close, because the last part of the PDF is written there and may be what
    // fails. The file is committed only when every write succeeded.
    if (job.writeFailed) {
        job.file.Abandon();
        return SP_OUTOFDISK;
    }
    return job.file.Commit() ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return SP_ERROR;
    if (!dc->job->surface) return SetLastError(ERROR_INVALID_PARAMETER), SP_ERROR;
    AbortPrintJob(*dc);
    return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
    GdiDc* dc = PrinterDc(hdc);
    if (!dc) return SP_ERROR;
    dc->job->abortProc = proc;
    return 1;
}

int Escape(HDC hdc, int escape, int inputSize, LPCSTR input, LPVOID output) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), SP_ERROR;
    // True for information DCs too: they can answer questions about the page, but only a real
    // printer DC takes the job escapes further down.
    bool printer = dc->technology == DT_RASPRINTER;
    auto answersPoint = [&](POINT p) {
        if (!output) return SP_ERROR;
        std::memcpy(output, &p, sizeof p);
        return 1;
    };
    switch (escape) {
        case QUERYESCSUPPORT: {
            // The input is the 16-bit number of the escape being asked about. It is copied out, so
            // the pointer need not be aligned.
            if (!input || inputSize < 2) return 0;
            SHORT which;
            std::memcpy(&which, input, 2);
            switch (which) {
                case QUERYESCSUPPORT: case GETPHYSPAGESIZE: case GETPRINTINGOFFSET: case GETSCALINGFACTOR:
                    return printer ? 1 : 0;
                case NEWFRAME: case ABORTDOC: case STARTDOC: case ENDDOC: case SETABORTPROC:
                    return dc->kind == DcKind::Printer ? 1 : 0;
            }
            return 0;
        }
        case GETPHYSPAGESIZE:
            if (!printer) return 0;
            return answersPoint(POINT{dc->horzRes, dc->vertRes});
        case GETPRINTINGOFFSET:
            // A PDF page has no unprintable margin.
            if (!printer) return 0;
            return answersPoint(POINT{0, 0});
        case GETSCALINGFACTOR:
            if (!printer) return 0;
            // The factors are exponents of two, so 0 and 0 mean a scale of 1 in both directions.
            return answersPoint(POINT{0, 0});
    }
    if (dc->kind != DcKind::Printer) return 0;
    switch (escape) {
        case NEWFRAME: {
            // Through escapes a page is opened implicitly: STARTDOC opens the first and NEWFRAME
            // the next. If the page could not be ended, or the job was cancelled, that code is
            // returned and no new page starts.
            int r = EndPage(hdc);
            return r > 0 ? StartPage(hdc) : r;
        }
        case ABORTDOC: return AbortDoc(hdc);
        case ENDDOC: return EndDoc(hdc);
        case STARTDOC: {
            // The name is bounded by inputSize and need not be terminated. No output file is
            // passed on, so the DC's port has to name one or StartDocA fails.
            std::string name(input ? input : "", input ? strnlen(input, static_cast<size_t>(std::max(inputSize, 0))) : 0);
            DOCINFOA info{sizeof(DOCINFOA), name.c_str(), nullptr, nullptr, 0};
            int r = StartDocA(hdc, &info);
            return r > 0 ? StartPage(hdc) : r;
        }
        // Here the input pointer is itself the procedure's address, not a pointer to data.
        case SETABORTPROC: return SetAbortProc(hdc, reinterpret_cast<ABORTPROC>(const_cast<char*>(input)));
    }
    return 0;
}

// Drawing on a page.

namespace {

// Null when no page is open and for a DC without a job; the drawing functions then return without
// drawing.
cairo_t* Page(GdiDc& dc) { return dc.job ? dc.job->cr : nullptr; }

void SetColor(cairo_t* cr, uint32_t p) {
    // Takes 0xRRGGBB: 0xFF8000 becomes 1.0, about 0.502 and 0.
    cairo_set_source_rgb(cr, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0);
}

// The DC's clip, and the ROP2 as far as a page can show it: those that leave
// the paper alone draw nothing, the inverting ones draw as a copy.
bool Prepare(GdiDc& dc, cairo_t* cr, uint32_t* color) {
    // Changes the clip and uses up the current path, so callers save the context first, restore it
    // afterwards, and build their own path only after this call.
    cairo_reset_clip(cr);
    if (dc.st.clip) {
        // The rectangles are in device units and together form one clip. A clip region with no
        // rectangles leaves an empty path, and clipping to that hides everything.
        for (const RECT& r : *dc.st.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
    }
    switch (dc.st.rop2) {
        case R2_NOP: return false;
        case R2_BLACK: *color = 0; break;
        case R2_WHITE: *color = 0xFFFFFF; break;
        // Inverts the three colour bytes only: 0x00FF00 becomes 0xFF00FF.
        case R2_NOTCOPYPEN: *color = ~*color & 0xFFFFFF; break;
    }
    return true;
}

// Pixels with an alpha byte: 0xFF000000 set where there is a pixel, 0 where
// the paper shows through.
cairo_surface_t* ImageOf(const Surface& s) {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
    // Cairo requires a flush before its pixels are written directly and a dirty mark afterwards;
    // otherwise it may work from stale contents. Rows are copied one by one because its stride can
    // differ from 4 * width.
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < s.height; ++y) std::memcpy(data + static_cast<ptrdiff_t>(y) * stride, s.Row(y), 4 * s.width);
    cairo_surface_mark_dirty(img);
    return img;
}

// The brush as a source: a colour, or a repeating pattern from the brush origin.
bool SetBrush(GdiDc& dc, cairo_t* cr, HBRUSH brush) {
    // Returns false when there is nothing to draw, for an empty brush or a ROP2 that leaves the
    // paper alone; the caller then skips the fill.
    PixelSource src = BrushSource(dc, brush);
    if (src.none) return false;
    uint32_t color = src.color;
    if (!Prepare(dc, cr, &color)) return false;
    if (src.hatch < 0 && !src.pattern) {
        SetColor(cr, color);
        return true;
    }
    // Hatches repeat every 8 pixels, so one 8 by 8 tile is enough; a pattern brush uses its
    // bitmap's own size.
    int w = src.pattern ? src.pattern->width : 8, h = src.pattern ? src.pattern->height : 8;
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    PixelSource at = src;
    // The tile is rendered from origin 0 and the pattern matrix applies the real origin. Keeping
    // the origin here as well would shift the pattern twice.
    at.orgX = at.orgY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            // Where the brush has no pixel, the tile stays fully transparent and the paper shows
            // through. Alpha is either 0 or full, so cairo's premultiplied format needs no change
            // to the colours.
            uint32_t v = at.At(x, y, &p) ? (0xFF000000u | p) : 0;
            std::memcpy(data + y * stride + 4 * x, &v, 4);
        }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // The matrix maps page positions to tile positions, hence the minus signs: with the origin at
    // (3, 5), page point (3, 5) reads tile pixel (0, 0).
    cairo_matrix_init_translate(&m, -src.orgX, -src.orgY);
    cairo_pattern_set_matrix(pat, &m);
    cairo_set_source(cr, pat);
    // The context holds its own reference to the pattern, and the pattern one to the tile, so both
    // can be released here.
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(tile);
    return true;
}

}  // namespace

void PrinterFill(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, HBRUSH brush) {
    cairo_t* cr = Page(dc);
    if (!cr) return;
    cairo_save(cr);
    if (SetBrush(dc, cr, brush)) {
        cairo_new_path(cr);
        // All polygons go into one path and are filled once, so the fill mode also applies between
        // them: with even-odd filling, a square inside another leaves a hole, which separate fills
        // would not.
        for (const DPolygon& p : polygons) {
            if (p.empty()) continue;
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
            cairo_close_path(cr);
        }
        cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void PrinterStroke(GdiDc& dc, const std::vector<DPoint>& points, bool closed) {
    cairo_t* cr = Page(dc);
    const GdiPen* pen = FindPen(dc.st.pen);
    if (!cr || !pen || (pen->style & PS_STYLE_MASK) == PS_NULL || points.empty()) return;
    uint32_t color = ResolveColor(dc, pen->color);
    cairo_save(cr);
    if (Prepare(dc, cr, &color)) {
        SetColor(cr, color);
        // Width 0, or one that scales to less than a unit, still draws one device unit, 1/300
        // inch.
        int width = std::max(1, DeviceWidth(dc.st, pen->width));
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        // Alternating drawn and skipped lengths in device units: a dash of 18 units is 0.06 inch
        // on paper.
        static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
        switch (pen->style & PS_STYLE_MASK) {
            case PS_DASH: cairo_set_dash(cr, dash, 2, 0); break;
            case PS_DOT: cairo_set_dash(cr, dot, 2, 0); break;
            case PS_DASHDOT: cairo_set_dash(cr, dashDot, 4, 0); break;
            case PS_DASHDOTDOT: cairo_set_dash(cr, dashDotDot, 6, 0); break;
        }
        // Device pixels are centred half a unit in from their coordinates.
        cairo_new_path(cr);
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        if (closed) cairo_close_path(cr);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void PrinterImage(GdiDc& dc, const Surface& image, RECT dest) {
    cairo_t* cr = Page(dc);
    // An empty or mirrored destination draws nothing.
    if (!cr || dest.right <= dest.left || dest.bottom <= dest.top) return;
    uint32_t unused = 0;
    cairo_save(cr);
    if (Prepare(dc, cr, &unused)) {
        cairo_surface_t* img = ImageOf(image);
        // Moves first and scales second, so the offset stays in device units. A 100-pixel image in
        // a 400-unit rectangle is then scaled by 4, with nearest filtering keeping the pixel edges
        // hard.
        cairo_translate(cr, dest.left, dest.top);
        cairo_scale(cr, static_cast<double>(dest.right - dest.left) / image.width,
                    static_cast<double>(dest.bottom - dest.top) / image.height);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_surface_destroy(img);
    }
    cairo_restore(cr);
}

void PrinterText(GdiDc& dc, const RealFont& font, const std::vector<DPoint>& origins, const BYTE* text, UINT count,
                 uint32_t color) {
    cairo_t* cr = Page(dc);
    if (!cr || count == 0) return;
    // One cairo face is kept for each FreeType face and reused by later calls. Cairo does not take
    // ownership of the FreeType face, which must stay open as long as the entry is used.
    static std::map<FT_Face, cairo_font_face_t*> faces;
    cairo_font_face_t*& face = faces[font.face];
    if (!face) face = cairo_ft_font_face_create_for_ft_face(font.face, 0);
    cairo_save(cr);
    if (Prepare(dc, cr, &color)) {
        SetColor(cr, color);
        cairo_set_font_face(cr, face);
        cairo_matrix_t m;
        // The font size is in device units, as the page is already scaled. Cairo's y axis points
        // down, so the negated angle turns text anticlockwise for positive values.
        cairo_matrix_init_scale(&m, font.ppem * font.xScale, font.ppem);
        cairo_matrix_rotate(&m, -font.angle);
        cairo_set_font_matrix(cr, &m);
        // Text as text: each character one cluster of one glyph.
        std::vector<cairo_glyph_t> glyphs(count);
        std::vector<cairo_text_cluster_t> clusters(count);
        std::string utf8;
        for (UINT i = 0; i < count; ++i) {
            // The glyph index comes from the font's table by character code, and each glyph has
            // its own origin, so origins must hold at least count points.
            glyphs[i] = cairo_glyph_t{font.glyph[text[i]], origins[i].x, origins[i].y};
            std::string one;
            AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(text + i), 1), &one);
            // A cluster ties UTF-8 bytes to glyphs so that text in the PDF can be searched and
            // copied. An ASCII letter gives {1, 1}, a character of two UTF-8 bytes {2, 1}; the
            // byte counts must add up to the length of utf8.
            clusters[i] = cairo_text_cluster_t{static_cast<int>(one.size()), 1};
            utf8 += one;
        }
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(), static_cast<int>(count),
                               clusters.data(), static_cast<int>(count), cairo_text_cluster_flags_t(0));
    }
    cairo_restore(cr);
}

// The driver.

int DeviceCapabilitiesA(LPCSTR device, LPCSTR, WORD capability, LPSTR output, const DEVMODEA* devMode) {
    if (!IsOurDevice(device)) return SetLastError(ERROR_INVALID_PRINTER_NAME), -1;
    const int n = static_cast<int>(std::size(kPapers));
    DEVMODEA dm = ModeFrom(devMode);
    switch (capability) {
        case DC_FIELDS: return static_cast<int>(kFields);
        case DC_PAPERS:
            // For the list queries a null output only asks for the number of entries, so a caller
            // can size its buffer first: 2 bytes for each code, a POINT for each size and 64 bytes
            // for each name.
            if (output)
                for (int i = 0; i < n; ++i) std::memcpy(output + 2 * i, &kPapers[i].code, 2);
            return n;
        case DC_PAPERSIZE:
            if (output)
                for (int i = 0; i < n; ++i) {
                    POINT p{kPapers[i].width, kPapers[i].length};
                    std::memcpy(output + sizeof(POINT) * i, &p, sizeof p);
                }
            return n;
        case DC_PAPERNAMES:
            if (output)
                for (int i = 0; i < n; ++i) {
                    std::memset(output + 64 * i, 0, 64);
                    std::strncpy(output + 64 * i, kPapers[i].name, 63);
                }
            return n;
        case DC_MINEXTENT:
        case DC_MAXEXTENT: {
            SHORT e = capability == DC_MINEXTENT ? kMinExtent : kMaxExtent;
            // One value carries both limits, width in the low word and length in the high word;
            // the minimum is 100 in each.
            return static_cast<int>(MAKELONG(static_cast<WORD>(e), static_cast<WORD>(e)));
        }
        case DC_BINS: return 0;
        case DC_DUPLEX: return 0;
        case DC_SIZE: return sizeof(DEVMODEA);
        case DC_EXTRA: return 0;
        case DC_VERSION: return dm.dmSpecVersion;
        case DC_DRIVER: return dm.dmDriverVersion;
        case DC_ENUMRESOLUTIONS:
            if (output) {
                LONG r[2] = {kDpi, kDpi};
                std::memcpy(output, r, sizeof r);
            }
            return 1;
        case DC_TRUETYPE: return 1;  // TrueType fonts as text
        case DC_ORIENTATION: return 90;
        // The same upper limit that Merge accepts for dmCopies.
        case DC_COPIES: return 999;
    }
    return -1;
}

int ExtDeviceMode(HWND, HMODULE, DEVMODEA* out, LPSTR device, LPSTR, DEVMODEA* in, LPSTR, DWORD mode) {
    if (!IsOurDevice(device)) return SetLastError(ERROR_INVALID_PRINTER_NAME), -1;
    // Mode 0 asks for the buffer size, with no driver data beyond the public structure.
    if (mode == 0) return sizeof(DEVMODEA);
    DEVMODEA dm = CurrentMode();
    // The caller's fields are merged into a local copy of the current settings, so in and out may
    // be the same buffer and nothing is stored unless DM_UPDATE is given.
    if ((mode & DM_IN_BUFFER) && in) dm = ModeFrom(in);
    // No settings dialog here: asking for one changes nothing.
    if (mode & DM_IN_PROMPT) return 2;  // IDCANCEL
    if ((mode & DM_OUT_BUFFER) && out) std::memcpy(out, &dm, sizeof dm);
    if (mode & DM_UPDATE) CurrentMode() = dm;
    return 1;  // IDOK
}

namespace {

const PlexaExport kDriverExports[] = {
    {1, "DeviceCapabilities", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DeviceCapabilitiesA))},
    {2, "ExtDeviceMode", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&ExtDeviceMode))},
};
// The last number is the count of entries in kDriverExports and has to change with that table.
const PlexaModuleRecord kDriverModule{kDriver, kDriverExports, 2};
const PlexaModuleRegistration kDriverRegistration(&kDriverModule);

// The default printer: WIN.INI [windows] device=name,driver,port.
bool DefaultPrinter(std::string* device, std::string* driver, std::string* port) {
    std::string entry;
    if (!ProfileLookup(nullptr, "windows", "device", entry)) entry = std::string(kDevice) + "," + kDriver + "," + kPort;
    // Splits at the first two commas only, so a port keeps any commas of its own.
    // "PDF,winspool,FILE:" has them at 3 and 12; an entry with fewer than two is rejected.
    size_t a = entry.find(','), b = a == std::string::npos ? a : entry.find(',', a + 1);
    if (b == std::string::npos) return false;
    auto trim = [](std::string s) {
        size_t i = s.find_first_not_of(' '), j = s.find_last_not_of(' ');
        return i == std::string::npos ? std::string() : s.substr(i, j - i + 1);
    };
    *device = trim(entry.substr(0, a));
    *driver = trim(entry.substr(a + 1, b - a - 1));
    *port = trim(entry.substr(b + 1));
    // An entry naming another printer or driver counts as no default printer, which PrintDlgA
    // reports as PDERR_NODEFAULTPRN.
    return IsOurDevice(device->c_str()) && strcasecmp(driver->c_str(), kDriver) == 0 && !port->empty();
}

HGLOBAL GlobalCopy(const void* data, size_t size) {
    // The caller owns the returned block; 0 means that the allocation failed.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return 0;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
}

}  // namespace

BOOL PrintDlgA(PRINTDLGA* pd) {
    // Cleared at the start of each call, so CommDlgExtendedError does not report the failure of an
    // earlier dialog.
    tDialogError = 0;
    if (!pd) return tDialogError = CDERR_INITIALIZATION, FALSE;
    if (pd->lStructSize != sizeof(PRINTDLGA)) return tDialogError = CDERR_STRUCTSIZE, FALSE;
    // Without PD_RETURNDEFAULT the installed runner handles the request and its result is passed
    // on; with none installed the dialog fails.
    if (!(pd->Flags & PD_RETURNDEFAULT)) return tRunner ? tRunner(pd) : (tDialogError = CDERR_DIALOGFAILURE, FALSE);
    // With PD_RETURNDEFAULT both handles are outputs, so a caller that already filled one in is
    // refused instead of having it overwritten.
    if (pd->hDevMode || pd->hDevNames) return tDialogError = PDERR_RETDEFFAILURE, FALSE;
    std::string device, driver, port;
    if (!DefaultPrinter(&device, &driver, &port)) return tDialogError = PDERR_NODEFAULTPRN, FALSE;
    // Room for the header comes first, because the offsets count from the start of the block.
    std::vector<BYTE> names(sizeof(DEVNAMES));
    auto add = [&](const std::string& s) {
        WORD at = static_cast<WORD>(names.size());
        names.insert(names.end(), s.begin(), s.end());
        names.push_back(0);
        return at;
    };
    // Braced initialisers run left to right, so the strings land in this order. With the defaults
    // the offsets are 8 for "winspool", 17 for "PDF" and 21 for "FILE:". The header is copied in
    // last, once the vector has stopped growing.
    DEVNAMES dn{add(driver), add(device), add(port), DN_DEFAULTPRN};
    std::memcpy(names.data(), &dn, sizeof dn);
    DEVMODEA dm = CurrentMode();
    pd->hDevNames = GlobalCopy(names.data(), names.size());
    pd->hDevMode = GlobalCopy(&dm, sizeof dm);
    // Both blocks are returned or neither: if one allocation fails, the other is released and the
    // handles are reset.
    if (!pd->hDevNames || !pd->hDevMode) {
        GlobalFree(pd->hDevNames), GlobalFree(pd->hDevMode);
        pd->hDevNames = pd->hDevMode = 0;
        return tDialogError = CDERR_INITIALIZATION, FALSE;
    }
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // PD_RETURNDC takes precedence when both flags are set.
        pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDCA(driver.c_str(), device.c_str(), port.c_str(), &dm)
                                            : CreateICA(driver.c_str(), device.c_str(), port.c_str(), &dm);
        if (!pd->hDC) return tDialogError = PDERR_CREATEICFAILURE, FALSE;
    }
    return TRUE;
}

bool IsWholeDevMode(const BYTE* bytes, size_t size) {
    // Checks that the block reaches dmFields before reading anything, since both size members lie
    // ahead of it.
    if (!bytes || size < offsetof(DEVMODEA, dmFields)) return false;
    DEVMODEA m;
    std::memcpy(&m, bytes, offsetof(DEVMODEA, dmFields));
    // The declared public part must reach the form name, the same minimum as in ModeFrom, and
    // together with the driver data it must fit the block: 156 bytes plus 10 extra fail in a block
    // of 156.
    return m.dmSize >= offsetof(DEVMODEA, dmFormName) && size_t{m.dmSize} + m.dmDriverExtra <= size;
}

bool IsWholeDevNames(const BYTE* bytes, size_t size) {
    if (!bytes || size < sizeof(DEVNAMES)) return false;
    DEVNAMES n;
    std::memcpy(&n, bytes, sizeof n);
    // Each string must start after the header and end with a null inside the block. In a 27-byte
    // block offsets 8 and 21 can pass, while 4 and 27 fail.
    for (WORD offset : {n.wDriverOffset, n.wDeviceOffset, n.wOutputOffset})
        if (offset < sizeof(DEVNAMES) || offset >= size || !std::memchr(bytes + offset, 0, size - offset)) return false;
    return true;
}

DWORD CommDlgExtendedError() { return tDialogError; }
void SetPrintDialogRunner(PrintDialogRunner runner) { tRunner = runner; }
// Lets a dialog runner leave its reason for failure: PrintDlgA clears the error before calling the
// runner and does not touch it afterwards.
void SetCommDlgExtendedError(DWORD error) { tDialogError = error; }
