/*
 * Reads the "Contents" stream of a compound file whole into memory and builds a drawing from those
 * bytes. RunCflConversion leads: it asks for the options unless quiet, puts up the progress
 * window, and calls ReadCflContents and then SetupCflDrawing. The setup takes page size and
 * margins from the header, lets the reader pre-process the objects, and then runs the master,
 * arrow and object steps in that order. The reader gets contents_ by address, so the buffer must
 * stay unchanged during a run. Failures in reading and setup leave their text in failure_.
 */
#include "addons/flowconv/corel/cfl_converter.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/progress/progress_window.h"
#include "platform/com/storage.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/files.h"

namespace {

// The compound file's name as the storage functions take it.
std::vector<OLECHAR> WideName(const char* path) {
    // The length -1 makes both calls count the closing zero, so "a.cfl" gives 6 characters. A name
    // that cannot be converted becomes an empty one.
    std::vector<OLECHAR> wide;
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0) return {0};
    wide.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
    return wide;
}

std::string OleError(HRESULT hr) {
    // The code is printed as two 16-bit halves of four digits: 0x80030002 gives "OLE error
    // 80030002".
    char text[32];
    const DWORD v = static_cast<DWORD>(hr);
    std::snprintf(text, sizeof text, "OLE error %04X%04X", static_cast<unsigned>(v >> 16), static_cast<unsigned>(v & 0xFFFF));
    return text;
}

// The size of the file on disk, the most its stream can hold; 0 unknown.
DWORD FileBytes(const char* path) {
    // Sharing is allowed for reading and writing because the storage still has the file open at
    // this point. If the file cannot be opened the answer is 0, and the caller then refuses a
    // stream that is not empty.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    CloseHandle(file);
    // A file of 4 GB or more reports the largest DWORD, so it sets no limit on a 32-bit stream
    // size.
    return high ? 0xFFFFFFFFu : low;
}

// A value truncated toward zero that fits a LONG; false when it does not.
bool TruncatedLong(double v, LONG* out) {
    // Converting a double outside the range of LONG is undefined, so the range is tested first and
    // *out stays untouched on false. 1234.9 gives 1234 and -0.7 gives 0.
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0) return false;
    *out = static_cast<LONG>(std::trunc(v));
    return true;
}

}  // namespace

bool CflConverter::Cancelled(long position, long maximum, int low, int high) {
    // Without a progress window nothing can be cancelled; with one, a nonzero answer from Report
    // is the cancel.
    return progress_ && progress_->Report(position, maximum, low, high) != 0;
}

int CflConverter::ReadCflContents(const char* path) {
    contents_.clear();
    const std::vector<OLECHAR> name = WideName(path ? path : "");
    IStorage* storage = nullptr;
    IStream* stream = nullptr;
    HRESULT hr = StgOpenStorage(name.data(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage);
    static const OLECHAR kContents[] = {'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0};
    // Streams of a storage have to be opened with exclusive sharing. Each step runs only if the
    // one before succeeded, so hr keeps the first failure, and the pointers are tested before
    // their release.
    if (SUCCEEDED(hr)) hr = storage->OpenStream(kContents, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    STATSTG stat{};
    // STATFLAG_NONAME keeps the call from allocating a name that would have to be freed.
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    int result = kFlowOk;
    if (FAILED(hr)) {
        failure_ = OleError(hr);
        result = kFlowFailed;
    } else {
        const DWORD size = static_cast<DWORD>(stat.cbSize.QuadPart & 0xFFFFFFFFu);
        // A stream cannot hold more than its file: a size past it is
        // damage, read as a short stream rather than allocated.
        const DWORD fileBytes = FileBytes(path);
        ULONG read = 0;
        if (size > fileBytes) {
            failure_ = "Read stream failed";
            result = kFlowFailed;
        } else {
            contents_.resize(size);
            // Fewer bytes than asked for count as a failure too. An empty stream passes here and
            // is left to the header check in SetupCflDrawing.
            if (size > 0 && (FAILED(stream->Read(contents_.data(), size, &read)) || read < size)) {
                failure_ = "Read stream failed";
                result = kFlowFailed;
            }
        }
        if (result != kFlowOk) contents_.clear();
    }
    if (stream) stream->Release();
    if (storage) storage->Release();
    return result;
}

int CflConverter::SetupCflDrawing() {
    CflHeader h;
    const bool haveHeader = ReadCflHeader(contents_.data(), contents_.size(), &h);
    // The header gives margins in hundredths of an inch: 50 becomes half of kCflUnitsPerInch.
    const LONG left = h.marginLeft * kCflUnitsPerInch / 100, top = h.marginTop * kCflUnitsPerInch / 100;
    const LONG right = h.marginRight * kCflUnitsPerInch / 100, bottom = h.marginBottom * kCflUnitsPerInch / 100;
    reader_.SetStream(contents_.data(), contents_.size());
    reader_.SetPictureMode(pictureMode_);
    reader_.SetProgress(progress_);
    if (!haveHeader || !reader_.PreprocessCflData()) {
        failure_ = "PreProcessing not completed";
        return kFlowFailed;
    }
    // Page sizes from the file are checked before they become integers.
    LONG w = 0, hgt = 0, paperW = 0, paperH = 0;
    // The drawing area is the page without its margins, times the number of pages. A page 8.5
    // inches wide with margins of 50 on both sides and two pages across gives (8.5 - 1) * 2 = 15
    // inches. The paper size stays that of one page.
    const bool sized = TruncatedLong((h.pageWidth * kCflUnitsPerInch - left - right) * h.pagesAcross, &w) &&
                       TruncatedLong((h.pageHeight * kCflUnitsPerInch - top - bottom) * h.pagesDown, &hgt) &&
                       TruncatedLong(h.pageWidth * kCflUnitsPerInch, &paperW) &&
                       TruncatedLong(h.pageHeight * kCflUnitsPerInch, &paperH);
    // The chain stops at the first failure, and its order matters: units are set before the
    // rectangle that is measured in them.
    if (!sized || drawing_->OpenDocument(templatePath_.c_str()) != kFlowOk || drawing_->GetPage() != kFlowOk ||
        drawing_->SetUnitsPerInch(kCflUnitsPerInch) != kFlowOk || drawing_->SetSourceRect({0, 0, w, hgt}) != kFlowOk ||
        drawing_->SetupPage() != kFlowOk) {
        failure_ = "Unable to setup Plexa drawing";
        return kFlowFailed;
    }
    if (drawing_->MatchPaperSize(paperW, paperH) != kFlowOk) {
        failure_ = "Could not set paper size";
        return kFlowFailed;
    }
    if (drawing_->SetSourceMargins(left, top, right, bottom) != kFlowOk) {
        failure_ = "Could not set paper margin";
        return kFlowFailed;
    }
    if (drawing_->ApplyPrintLayout() != kFlowOk) {
        failure_ = "Could not set up printer information";
        return kFlowFailed;
    }
    // The object step drops the masters made by these two, so they run first. Only a cancel ends
    // the run here: a group whose master was not copied is drawn from its own geometry.
    if (CopyCflMasters() == kFlowCancelled || CreateCflArrows() == kFlowCancelled) return kFlowCancelled;
    const int converted = ConvertCflObjects();
    if (converted != kFlowOk) return converted;
    drawing_->ClosePage();
    if (progress_) progress_->Report(100, 100, 0, 100);
    return kFlowOk;
}

int CflConverter::RunCflConversion(const char* path, bool quiet, bool withProgress) {
    if (!quiet) {
        int choice = 0;
        if (!RunCflOptions(drawing_->OwnerWindow(), &choice)) return kFlowCancelled;
        // Other choices leave the mode as SetPictureMode set it, as does a quiet run, which shows
        // no dialog.
        if (choice == 1) pictureMode_ = true;
    }
    std::unique_ptr<ProgressWindow> progress;
    if (withProgress) {
        progress = std::make_unique<ProgressWindow>();
        if (!progress->Create(drawing_->OwnerWindow())) return kFlowOutOfMemory;
        progress_ = progress.get();
        progress_->SetFile(path);
        progress_->Report(0, 100, 0, 100);
    }
    int result = ReadCflContents(path) != kFlowOk ? kFlowFailed : SetupCflDrawing();
    // The converter and the reader both hold a plain pointer to the window, which is destroyed
    // when this method returns, so both are cleared first.
    progress_ = nullptr;
    reader_.SetProgress(nullptr);
    return result;
}

