/*
 * Runs a print job from the command down to the shapes on each sheet of paper. PrintCommand sets
 * up the device context, abort procedure and dialog; PrintDocumentPages opens the job and sends
 * one page or a range; PrintPage cuts a page into paper-sized tiles; and RenderSheetWithBackground
 * draws a tile or band. Documents are reached through the table in g_docs, whose entries are
 * tested before use. g_cancelled carries the user's cancel between the message pump, the abort
 * procedure and the page loops. An error stops the loops, and the job is then aborted instead of
 * ended.
 */
#include "render/printing.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "geometry/base/abort_pump.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "render/page_tiling.h"
#include "render/pens_brushes.h"
#include "render/printer_device.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "shell/actions/action_error.h"

namespace {

// The sum is cast to SHORT, so the file can grow to 1267 lines before a trace value passes 32767.
constexpr SHORT kLine = 31500;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const PrintDocumentServices* g_docs = nullptr;
bool g_cancelled = false;

constexpr UINT kJobNameString = 5000;  // "PLEXA"
constexpr WORD kPrintDateFlag = 8;
constexpr int RC_BANDING = 0x0002;
constexpr WORD kPageStoreType = 21;
constexpr WORD kMasterStoreType = 30;

// Handles waiting dialog messages as a side effect. The flag is sticky: once a cancel is seen,
// later calls keep reporting it until PrintCommand clears it for the next job.
bool Cancelled() {
    if (PumpAbortMessages()) g_cancelled = true;
    return g_cancelled;
}

// The code of a failed page or band.
ErrorCode SpoolerError(int result) {
    // The flag is tested first because a cancel taken in the abort procedure reaches the caller as
    // a spooler failure, whose code need not say that the user stopped the job.
    if (g_cancelled || result == SP_APPABORT || result == SP_USERABORT) return kErrCancel;
    if (result == SP_OUTOFMEMORY) return kErrOutOfMemory;
    if (result == SP_OUTOFDISK) return kErrPrintDisk;
    return kErrPrintJob;
}

std::string DocumentFileName(DocumentRecord* document) {
    char name[MAX_PATH] = {};
    if (g_docs && g_docs->GetDocumentFileName && g_docs->GetDocumentFileName(document, name, sizeof name) == 0) {
        // Ends the name even if the service filled the whole buffer.
        name[sizeof name - 1] = 0;
        return name;
    }
    return {};
}

// The part after the last folder separator.
std::string BaseName(const std::string& path) {
    // The colon covers drive-relative names: both "C:\plans\hall.drw" and "C:hall.drw" give
    // "hall.drw".
    size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

void ShowStatus(BlockRef* page) {
    if (!g_docs || !g_docs->GetPageName) return;
    char name[64] = {};
    if (g_docs->GetPageName(page, name, sizeof name) == 0) {
        name[sizeof name - 1] = 0;
        SetAbortPumpStatus(name);
    }
}

// Asks the container whether to go on; 13 when it says no.
ErrorCode AskToContinue(const PrintRequest* request, LONG printed, LONG index) {
    if (!request->continueCallback) return 0;
    auto* callback = static_cast<IContinueCallback*>(Handle32ToAddress(request->continueCallback));
    if (!callback) return 0;
    // Only S_FALSE stops the job; other results, errors among them, let it go on. With an offset
    // of 1, page index 4 is told to the container as 5.
    return callback->FContinuePrinting(printed, index + request->pageNumberOffset, nullptr) == S_FALSE ? kErrCancel : 0;
}

// True when the printout's name, taken exactly as written, is the drawing's
// file (or a link to it).
bool SameFile(const std::string& output, const std::string& drawing) {
    std::string ha, hb;
    // A name that cannot be turned into a host path counts as a different file.
    if (WinPathToHostExact(output.c_str(), &ha) || WinPathToHost(drawing.c_str(), &hb)) return false;
    if (ha == hb) return true;
    struct stat sa {}, sb {};
    // stat follows symbolic links, and hard links share device and inode, so both kinds count as
    // the drawing. A printout that does not exist yet fails stat and counts as different.
    return stat(ha.c_str(), &sa) == 0 && stat(hb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A file's name as the user knows it, for a message.
std::string HostName(const std::string& path) {
    std::string host;
    return WinPathToHost(path.c_str(), &host) == 0 ? host : path;
}

// The code of a job whose file could not be started, with its name in the
// message.
ErrorCode OutputFailure(const std::string& output) {
    // Read first, before another call can overwrite the last error.
    const DWORD why = GetLastError();
    const ErrorCode e = why == ERROR_ACCESS_DENIED || why == ERROR_WRITE_PROTECT ? kErrPrintFileReadOnly
                        : why == ERROR_BAD_FILE_TYPE                           ? kErrPrintFileNotFile
                        : why == ERROR_DISK_FULL || why == ERROR_HANDLE_DISK_FULL ? kErrPrintDisk
                                                                                 : kErrPrintJob;
    // Only the read-only and not-a-file codes name the file; the disk and general job errors go
    // out without a text of their own.
    if (e != kErrPrintJob && e != kErrPrintDisk) SetActionErrorText(e, HostName(output).c_str());
    return e;
}

// What stays fixed for one job, plus the count of page copies handled so far, which is reported to
// the container.
struct JobState {
    HDC dc;
    DocumentRecord* document;
    const PrintRequest* request;
    LONG printed = 0;
};

// The container is asked before the page is drawn, so a refusal leaves no half-printed sheet. Each
// copy counts as one, however many tiles it takes.
ErrorCode PrintOne(JobState& job, BlockRef* page, WORD sheet, LONG index) {
    ErrorCode e = AskToContinue(job.request, job.printed, index);
    if (!e) e = PrintPage(job.dc, page, sheet, job.document, job.request);
    ++job.printed;
    return e;
}

// Pages 0 to 2 in 2 copies come out as 0 1 2 0 1 2 when collated (two rounds, each page once) and
// as 0 0 1 1 2 2 when not (one round, each page twice). First 4 and last 2 print 4 3 2. If the
// driver took over the copies, request->copies is already 1 here.
ErrorCode PrintRange(JobState& job, const PrintRequest* request) {
    if (!g_docs || !g_docs->OpenPageByIndex) return Fail(kErrNoContext, __LINE__);
    int first = request->firstPage, last = request->lastPage;
    int step = first <= last ? 1 : -1;
    bool uncollated = request->copies >= 2 && !request->collate;
    int rounds = uncollated ? 1 : request->copies;
    int each = uncollated ? request->copies : 1;
    for (int round = 0; round < rounds; ++round) {
        for (int i = first;; i += step) {
            BlockRef* page = nullptr;
            ErrorCode e = g_docs->OpenPageByIndex(job.document, static_cast<WORD>(i), &page);
            if (e) return Fail(e, __LINE__);
            ShowStatus(page);
            for (int c = 0; c < each && !e; ++c) e = PrintOne(job, page, 0, i);
            // Released before the error is looked at, so a failed or cancelled page does not stay
            // open.
            if (g_docs->ReleasePage) g_docs->ReleasePage(&page);
            if (e) return e;
            // Tested after printing, so the last page is included, a range of one page runs once,
            // and the same test serves both directions.
            if (i == last) break;
        }
    }
    return 0;
}

}  // namespace

// Keeps the pointer, not a copy, so the table must live as long as printing may use it.
void RegisterPrintDocumentServices(const PrintDocumentServices* services) { g_docs = services; }
PLEXA_SERVICE_TABLE(PrintDocumentServices, g_docs);
const PrintDocumentServices* PrintDocuments() { return g_docs; }

// Bytes beyond the first 383 are ignored, and *out is written only after all checks have passed,
// so a refused request leaves it untouched.
ErrorCode ReadPrintRequest(const void* bytes, DWORD length, PrintRequest* out) {
    if (!bytes || length < sizeof(PrintRequest)) return Fail(kErrBadPrintRequest, __LINE__);
    PrintRequest r;
    // The checks run on a local copy, so the source may lie at any alignment.
    std::memcpy(&r, bytes, sizeof r);
    if (r.size != kPrintRequestSize) return Fail(kErrBadPrintRequest, __LINE__);
    if (!std::memchr(r.outputName, 0, sizeof r.outputName)) return Fail(kErrBadPrintRequest, __LINE__);
    if (r.printerDC) {
        DWORD kind = GetObjectType(r.printerDC);
        // GetObjectType has separate codes for memory, metafile and information contexts, so those
        // are refused as well as handles of no object.
        if (kind != OBJ_DC) return Fail(kErrBadPrintRequest, __LINE__);
    }
    if (r.continueCallback && !Handle32ToAddress(r.continueCallback)) return Fail(kErrBadPrintRequest, __LINE__);
    *out = r;
    return 0;
}

void GetDocumentPrintSetup(DocumentRecord* document, PrintSetupRecord* out) {
    if (!document || !g_docs || !g_docs->GetPrintSetup || g_docs->GetPrintSetup(document, out) != 0)
        DefaultPrintSetup(out);
}

void MakeQuickPrintRequest(DocumentRecord* document, PrintRequest* out) {
    // Zeros leave printerDC and the callback unset, so PrintCommand makes the DC itself and no
    // container is asked.
    std::memset(out, 0, sizeof *out);
    out->size = kPrintRequestSize;
    out->rangeKind = 0;
    out->copies = 1;
    GetDocumentPrintSetup(document, &out->setup);
}

// FALSE tells GDI to stop the job; the spooler's code is not looked at.
BOOL PrintAbortProc(HDC, int) { return Cancelled() ? FALSE : TRUE; }

// "C:\plans\hall.drw" gives "PLEXA-hall.drw" when the prefix resource is absent; a document
// without a file name gives the bare prefix and dash.
void MakePrintJobName(DocumentRecord* document, std::string* out) {
    char prefix[32] = {};
    HMODULE exe = GetModuleHandleA(nullptr);
    if (!exe || LoadStringA(exe, kJobNameString, prefix, sizeof prefix) <= 0) std::strcpy(prefix, "PLEXA");
    *out = std::string(prefix) + "-" + BaseName(DocumentFileName(document));
}

ErrorCode MakePrintJobTitle(DocumentRecord* document, std::string* out) {
    char container[kPrintOutputNameSize] = {};
    std::string name;
    if (g_docs && g_docs->GetContainerDocName && g_docs->GetContainerDocName(document, container, sizeof container) == 0) {
        container[sizeof container - 1] = 0;
        name = std::string("Plexa Drawing in ") + container;
    } else {
        name = BaseName(DocumentFileName(document));
    }
    StoredPrinter p;
    if (ReadStoredPrinter(document, &p)) {
        // Room for 827 characters; snprintf cuts anything longer and still ends the string.
        char text[3 * kPrintOutputNameSize + 32];
        std::snprintf(text, sizeof text, "Printing %s to %s on %s", name.c_str(), p.device.c_str(), p.port.c_str());
        *out = text;
    } else {
        *out = name;
    }
    return 0;
}

// "C:\jobs\plan.drw" becomes "C:\jobs\plan.pdf". In "C:\v1.2\plan" the last dot lies before the
// last separator, so it belongs to the folder and the result is "C:\v1.2\plan.pdf".
void PrintOutputPath(DocumentRecord* document, const PrintRequest* request, std::string* out) {
    out->clear();
    if (request->printToFile && request->outputName[0]) {
        out->assign(request->outputName, strnlen(request->outputName, sizeof request->outputName));
        return;
    }
    std::string path = DocumentFileName(document);
    if (path.empty()) return;
    size_t slash = path.find_last_of("\\/"), dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    *out = path + ".pdf";
}

// Takes over the DC in the request: after the job it is deleted even when the caller supplied it,
// and the request's handle is cleared so that it is not used again.
ErrorCode PrintCommand(DocumentRecord* document, const PrintTarget& target, PrintRequest* request) {
    HDC dc = static_cast<HDC>(request->printerDC);
    ErrorCode e = 0;
    if (!dc) e = CreatePrinterDC(document, target.window, request, &dc);
    if (e) return e;
    // A cancel left from an earlier job would otherwise end this one at its first check.
    g_cancelled = false;
    if (SetAbortProc(dc, PrintAbortProc) <= 0) {
        DeleteDC(dc);
        return Fail(kErrPrintJob, __LINE__);
    }
    std::string title;
    MakePrintJobTitle(document, &title);
    ShowAbortPump("Printing...", title.c_str());
    e = PrintDocumentPages(dc, document, request, target);
    CloseAbortPump();
    DeleteDC(dc);
    request->printerDC = 0;
    return e;
}

ErrorCode PrintDocumentPages(HDC dc, DocumentRecord* document, PrintRequest* request, const PrintTarget& target) {
    std::string jobName, output;
    MakePrintJobName(document, &jobName);
    PrintOutputPath(document, request, &output);
    DOCINFOA info{};
    info.cbSize = 20;
    info.lpszDocName = jobName.c_str();
    info.lpszOutput = output.empty() ? nullptr : output.c_str();
    // The printout never takes the place of the drawing it prints.
    const std::string drawing = DocumentFileName(document);
    // Checked before the date stamp and StartDocA, so a refused job changes neither the document
    // nor the file.
    if (!output.empty() && !drawing.empty() && SameFile(output, drawing)) {
        SetActionErrorText(kErrPrintOverDrawing, HostName(drawing).c_str());
        return Fail(kErrPrintOverDrawing, __LINE__);
    }
    if (g_docs && g_docs->StampDocumentDates) g_docs->StampDocumentDates(document, kPrintDateFlag);
    // A new printout is as private as the drawing it shows.
    struct stat drawn {};
    // The mask keeps only read and write bits, so a drawing with mode 0755 gives 0644 and one with
    // 0640 keeps 0640.
    if (!drawing.empty() && stat(HostName(drawing).c_str(), &drawn) == 0) SetPrintOutputMode(dc, drawn.st_mode & 0666);
    // OutputFailure has to run straight after the failed call, while the last error still belongs
    // to it.
    if (StartDocA(dc, &info) < 0) return Fail(OutputFailure(output), __LINE__);
    JobState job{dc, document, request};
    ErrorCode e = 0;
    if (request->rangeKind == 0) {
        // An unbound reference counts as kind 0, so its type is not read and the job ends below
        // without a page.
        WORD kind = target.page && IsBoundRef(target.page) ? target.page->type : 0;
        if (kind != kPageStoreType && kind != kMasterStoreType) {
            AbortDoc(dc);
            return 0;  // nothing to print: the job ends as cancelled
        }
        ShowStatus(target.page);
        for (WORD c = 0; c < request->copies && !e; ++c) e = PrintOne(job, target.page, target.sheet, 0);
    } else {
        e = PrintRange(job, request);
    }
    // EndDoc is called only when all pages succeeded; an error, its own included, leads to
    // AbortDoc.
    if (!e && EndDoc(dc) < 0) e = Fail(kErrPrintJob, __LINE__);
    if (e) {
        AbortDoc(dc);
        // A cancel is returned as it is, without a trace, because the user asked for it.
        return e == kErrCancel ? e : Fail(e, __LINE__);
    }
    return 0;
}

// Prints one page once, on as many sheets as the layout needs. Context, paper and tiling are
// worked out anew on each call, so nothing carries over from one copy to the next.
ErrorCode PrintPage(HDC dc, BlockRef* page, WORD sheet, DocumentRecord* document, const PrintRequest* request) {
    if (!page) return Fail(kErrNoContext, __LINE__);
    RenderContext* ctx = nullptr;
    ErrorCode e = CreateRenderContext(&ctx);
    if (e) return Fail(e, __LINE__);
    WORD flags = 0;
    GetPrinterDrawingFlags(dc, &flags);
    SetRenderDevice(ctx, dc, flags);
    StoredPrinter stored;
    bool landscape = ReadStoredPrinter(document, &stored) && stored.hasMode &&
                     stored.mode.dmOrientation == DMORIENT_LANDSCAPE;
    PaperMetrics paper;
    DevicePaper(dc, landscape, &paper);
    ctx->resolutionX = paper.dpiX;
    ctx->resolutionY = paper.dpiY;
    TilingInputs in{};
    double ps = 1, ds = 1;
    e = GetPageSize(page, sheet, &in.pageWidth, &in.pageHeight);
    if (!e) e = GetSheetDrawingScale(page, sheet, &ps, nullptr, &ds, nullptr);
    // A page scale of 1 against a drawing scale of 48 gives a ratio of 1/48.
    in.ratio = ps / ds;
    in.paperWidth = paper.paperWidth;
    in.paperHeight = paper.paperHeight;
    in.printableWidth = paper.printableWidth;
    in.printableHeight = paper.printableHeight;
    in.setup = request->setup;
    PageTiling t{};
    if (!e) e = ComputeTilingFrom(in, &t);
    if (!e)
        e = SetRenderViewport(ctx, page, -paper.offsetX, paper.paperPixelsY - paper.offsetY, paper.dpiX, paper.dpiY, 0, 0,
                              1.0 / t.zoom, 1.0 / t.zoom);
    ctx->blackAndWhite = request->blackAndWhite ? 1 : 0;
    // Device coordinates start at the printable area, so the sheet's corner lies at minus the
    // offset; without a banding device the whole sheet is the clip.
    RECT paperRect{-paper.offsetX, -paper.offsetY, paper.paperPixelsX - paper.offsetX,
                   paper.paperPixelsY - paper.offsetY};
    // The low edges of the first sheet's usable area, as the layout gives them.
    double originX = t.first[0] + t.margins[0];
    // Rows run from the top down while y grows upwards. With first[1] 30, paper[1] 11, step[1] 10
    // and 3 rows, the loop's y origins are 19, 9 and -1; the margin added here is taken off again
    // there.
    double originY = t.first[1] - t.paper[1] - (t.down - 1) * t.step[1] + t.margins[3];
    RenderRequest request2;
    InitRenderRequest(&request2, ctx, 1);
    bool banding = (GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING) != 0;
    for (INT row = 1; row <= t.down && !e; ++row) {
        for (INT column = 1; column <= t.across && !e; ++column) {
            int r = StartPage(dc);
            // No page was started, so the break also skips EndPage.
            if (r <= 0) {
                e = SpoolerError(r);
                break;
            }
            if (Cancelled()) e = kErrCancel;
            if (!e)
                e = SetRenderPageOrigin(ctx, originX - t.margins[0] + (column - 1) * t.step[0],
                                        originY - t.margins[3] + (t.down - row) * t.step[1]);
            if (!e && banding) {
                RECT band;
                // A banding device hands out one rectangle at a time, and an empty one means the
                // sheet is done. The shapes are drawn again for each band.
                while (!e && Escape(dc, NEXTBAND, 0, nullptr, &band) > 0 && band.right > band.left &&
                       band.bottom > band.top) {
                    // A RECT is laid out as two POINTs, so both corners are converted in one call.
                    DPtoLP(dc, reinterpret_cast<POINT*>(&band), 2);
                    e = PrintPageShapes(&request2, page, sheet, &band);
                }
            } else if (!e) {
                e = PrintPageShapes(&request2, page, sheet, &paperRect);
            }
            // A page once started is always ended.
            r = EndPage(dc);
            // An earlier error is kept, since the failure of EndPage may only follow from it.
            if (r <= 0 && !e) e = SpoolerError(r);
            if (!e && Cancelled()) e = kErrCancel;
        }
    }
    // Reached from errors inside the loops too, so the context is released before the result is
    // sorted out.
    DestroyRenderContext(ctx);
    if (e == kErrCancel) return e;
    return e ? Fail(e, __LINE__) : 0;
}

// Draws the background through a recursive call first, so the page's own shapes land on top of it.
// The band applies to both, and guides are left out of the background.
ErrorCode RenderSheetWithBackground(RenderRequest* request, BlockRef* page, WORD sheet, DWORD drawGuides,
                                    const RECT* band) {
    // Holds the background's error while the page is still drawn; it is returned at the end ahead
    // of the page's own.
    ErrorCode first = 0;
    // A selection's picture shows the selection alone.
    bool selection = request->walk.filter == FilterSelectedCallback;
    // Only sheet 0 brings a background, and a page that is itself a background does not ask for
    // another.
    if (!selection && sheet == 0 && g_docs && g_docs->OpenBackgroundPage &&
        !(g_docs->IsBackgroundPage && g_docs->IsBackgroundPage(page))) {
        BlockRef* background = nullptr;
        if (g_docs->OpenBackgroundPage(page, &background) == 0 && background) {
            first = RenderSheetWithBackground(request, background, 0, 0, band);
            if (g_docs->ReleasePage) g_docs->ReleasePage(&background);
        }
    }
    RenderContext* ctx = request->context;
    // The background may have left its own scale in the shared context, so that is removed before
    // this page's scale is applied.
    ErrorCode e = RemoveDrawingScale(ctx);
    if (!e) e = ApplyDrawingScale(ctx, page);
    if (e) return Fail(e, __LINE__);
    double clip[4];
    // The band becomes page coordinates only after the scale is in place, so background and page
    // each get a clip in their own scale.
    DeviceToPage(ctx, band->left, band->top, &clip[0], &clip[1]);
    DeviceToPage(ctx, band->right, band->bottom, &clip[2], &clip[3]);
    BYTE pageUnit = 0, drawingUnit = 0;
    if (GetSheetDrawingScale(page, sheet, nullptr, &pageUnit, nullptr, &drawingUnit) == 0)
        SetCurrentUnits(drawingUnit, pageUnit);
    e = OpenRenderCacheBlocks(ctx);
    if (e) return Fail(e, __LINE__);
    // The page is drawn even when this reports an error. The error is returned only if drawing
    // went well, and a result of 1 is not treated as one.
    ErrorCode u = UpdateRenderCache(ctx, page, sheet);
    e = RenderPage(request, page, sheet, drawGuides, clip);
    // The caches serve this one sheet and are released even when drawing failed, so the next page
    // or band starts with new ones.
    ReleaseRenderCaches(ctx);
    ReleaseRenderShapeCache(ctx);
    if (!e && u != 1) e = u;
    return first ? first : e;
}

ErrorCode PrintPageShapes(RenderRequest* request, BlockRef* page, WORD sheet, const RECT* band) {
    return RenderSheetWithBackground(request, page, sheet, 0, band);
}
