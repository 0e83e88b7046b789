/*
 * Turns a decoded picture into a stream of element records handed one at a time to the converter's
 * callback. WriteImageElements sets the order: Start opens the stream, metafile and picture
 * elements frame the cell arrays, and End closes it and gives the status. Until Start has
 * succeeded, Element sends nothing. Refusals and cancel are remembered in the writer, so the
 * caller learns the outcome from End.
 */
#include "addonhost/filters/kit/element_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace {
constexpr size_t kCellArrayHeader = 20;  // corners P, Q, R, columns, rows, precision, two spare bytes
constexpr uint32_t kReplyCapacity = 4096;
constexpr uint32_t kWorkSize = 65536;
constexpr int kMaxVdc = 32767;

}  // namespace

// The stream counts as started only when both requests were answered as expected; after a failure
// here End makes no end request. Only the version's high word is compared, 0x0109 being 1.9.
int ElementWriter::Start(uint32_t replyCapacity, uint32_t workSize) {
    if (!callbacks_ || !callbacks_->element) return kElementFilterNotFormat;
    DWORD version = 0;
    if (callbacks_->element(kElementRequestVersion, &version, sizeof version) != 4 || (version >> 16) < 0x0109)
        return kElementFilterBadVersion;
    ElementStartRecord start{replyCapacity, workSize};
    if (callbacks_->element(kElementRequestStart, &start, sizeof start) != 0) return kElementFilterNoMemory;
    started_ = true;
    return kElementFilterOk;
}

// The record is the code and the data size, two bytes each with the low byte first, then the data:
// 300 bytes of data store 2C 01 as the size. True says that the record was sent, not that the
// converter accepted it.
bool ElementWriter::Element(WORD code, const void* data, size_t size) {
    if (!started_ || size > kElementMaxData) return false;
    record_.assign(kElementRecordHeader + size, 0);
    record_[0] = static_cast<BYTE>(code);
    record_[1] = static_cast<BYTE>(code >> 8);
    record_[2] = static_cast<BYTE>(size);
    record_[3] = static_cast<BYTE>(size >> 8);
    if (size) std::memcpy(&record_[kElementRecordHeader], data, size);
    const LONG answer =
        callbacks_->element(kElementRequestElement, record_.data(), static_cast<WORD>(record_.size()));
    if (answer < 0 && status_ == kElementFilterOk) status_ = answer;
    return true;
}

// Cancel is sticky: the callback is not asked again after it. Without a progress callback the work
// simply goes on.
bool ElementWriter::Progress(int percent) {
    if (cancelled_) return false;
    if (callbacks_ && callbacks_->progress &&
        callbacks_->progress(0, 0, std::clamp(percent, 0, 100), 0) == kElementProgressCancelled)
        cancelled_ = true;
    return !cancelled_;
}

// Cancel outranks a refused element. The started_ test also guards callbacks_, which may be null
// when Start failed.
int ElementWriter::End() {
    if (started_) callbacks_->element(kElementRequestEnd, nullptr, 0);
    started_ = false;
    return cancelled_ ? kElementFilterCancelled : status_;
}

// Keeps the low 16 bits: -2 is stored as FE FF.
void PutI16(std::vector<BYTE>* d, int v) {
    d->push_back(static_cast<BYTE>(v));
    d->push_back(static_cast<BYTE>(v >> 8));
}

void PutI32(std::vector<BYTE>* d, LONG v) {
    PutI16(d, static_cast<int>(v & 0xFFFF));
    PutI16(d, static_cast<int>((static_cast<DWORD>(v) >> 16) & 0xFFFF));
}

void PutDouble(std::vector<BYTE>* d, double v) {
    BYTE b[8];
    std::memcpy(b, &v, 8);
    d->insert(d->end(), b, b + 8);
}

// A name over 255 bytes is cut, and the stored length is that of the cut text.
void PutName(std::vector<BYTE>* d, const std::string& text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    PutI16(d, static_cast<int>(n));
    d->insert(d->end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

bool WriteCellArray(ElementWriter* writer, int px, int py, int qx, int qy, int nx, int ny, int bits,
                    const BYTE* rows, size_t stride, bool grouped, int progressFrom, int progressTo) {
    if (nx <= 0 || ny <= 0) return true;
    const size_t rowBytes = (static_cast<size_t>(bits) * nx + 7) / 8;
    // Rows in the record are padded to four bytes: five 24-bit cells take 15 bytes, stored as 16.
    const size_t padded = (rowBytes + 3) / 4 * 4;
    const size_t fit = (kElementMaxData - kCellArrayHeader) / padded;
    if (fit == 0) return false;
    const int strips = static_cast<int>((static_cast<size_t>(ny) + fit - 1) / fit);
    // Rounding up both times keeps perStrip within fit: 10 rows with 4 fitting make 3 strips, sent
    // as 4, 4 and 2 rows.
    const int perStrip = (ny + strips - 1) / strips;
    // Each edge is worked out from the whole array, so a strip ends exactly where the next begins:
    // from 10 down to 0 over 4 rows the edges are 10, 8, 5, 3 and 0.
    auto rowY = [&](int row) { return py + static_cast<int>(static_cast<long long>(qy - py) * row / ny); };
    if (grouped && !writer->Element(kElBeginSegment, nullptr, 0)) return false;
    std::vector<BYTE> d;
    for (int first = 0, k = 0; first < ny; first += perStrip, ++k) {
        const int count = std::min(perStrip, ny - first);
        const int y0 = rowY(first), y1 = rowY(first + count);
        d.clear();
        // The third corner has Q's x and P's y. These ten 16-bit values must fill exactly
        // kCellArrayHeader bytes, which fit was computed with.
        for (int v : {px, y0, qx, y1, qx, y0, nx, count, bits, 0}) PutI16(&d, v);
        const size_t at = d.size();
        d.resize(at + padded * count, 0);
        for (int r = 0; r < count; ++r)
            std::memcpy(&d[at + padded * r], rows + stride * static_cast<size_t>(first + r), rowBytes);
        if (grouped) writer->Element(kElBeginSegment, nullptr, 0);
        const bool sent = writer->Element(kElCellArray, d);
        if (grouped) writer->Element(kElEndSegment, nullptr, 0);
        if (!sent) return false;
        // Cancel leaves the loop but not the function, so the outer segment is still closed and
        // the result is true; End reports the cancel.
        if (!writer->Progress(progressFrom + (progressTo - progressFrom) * (k + 1) / strips)) break;
    }
    if (grouped) writer->Element(kElEndSegment, nullptr, 0);
    return true;
}

int WriteImageElements(const KitImage& image, const std::string& name, ElementWriter* writer) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() < static_cast<size_t>(image.width) * image.height * 3)
        return kElementFilterDamaged;
    // One pixel one VDC unit, y up; a picture larger than the VDC range is
    // given fewer units, its cells unchanged.
    const double scale = std::min(1.0, double(kMaxVdc) / std::max(image.width, image.height));
    // A picture of 65534 by 100 pixels has scale 0.5 and becomes 32767 by 50 units. The lower
    // bound of 1 keeps a very thin picture from losing a side.
    const int w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    const int ppi = image.pixelsPerInch > 0 ? image.pixelsPerInch : 96;
    if (int e = writer->Start(kReplyCapacity, kWorkSize)) return e;
    std::vector<BYTE> d;
    PutName(&d, name);
    writer->Element(kElBeginMetafile, d);
    writer->Element(kElBeginPicture, d);
    d.clear();
    for (int v : {0, 0, w, h}) PutI16(&d, v);
    writer->Element(kElVdcExtent, d);
    const BYTE white[3] = {255, 255, 255};
    writer->Element(kElBackgroundColour, white, 3);
    // Metric scaling: millimetres per VDC unit, so that the converter's
    // units per inch (the integer part of 25.4 over it) are the resolution.
    d.clear();
    PutI16(&d, 1);
    d.resize(8, 0);
    // The factor just under 1 puts 25.4 over this value slightly above the resolution; without it,
    // rounding could leave 95.99 for 96 and the integer part would be 95.
    PutDouble(&d, 25.4 / (ppi * scale) * (1 - 1e-9));
    writer->Element(kElScaling, d);
    writer->Element(kElPictureMapping, nullptr, 0);
    writer->Element(kElBeginPictureBody, nullptr, 0);
    // P is at the top (y = h) because row 0 is the picture's top row and y points up.
    const bool ok = WriteCellArray(writer, 0, h, w, 0, image.width, image.height, 24, image.rgb.data(),
                                   static_cast<size_t>(image.width) * 3, true, 0, 100);
    writer->Element(kElEndPicture, nullptr, 0);
    writer->Element(kElEndMetafile, nullptr, 0);
    const int status = writer->End();
    // A status from End wins; the memory status is used only when the cell array failed and End
    // had nothing to report.
    return ok || status ? status : kElementFilterNoMemory;
}

int ElementStatusOfKitResult(int kitResult) {
    switch (kitResult) {
        case kFilterOk: return kElementFilterOk;
        case kFilterReadFailed: return kElementFilterCannotOpen;
        case kFilterTooBig:
        case kFilterNoMemory: return kElementFilterNoMemory;
        case kFilterUnsupported: return kElementFilterBadVersion;
        default: return kElementFilterDamaged;
    }
}

// The picture is decoded completely before the writer starts, so a file the reader rejects sends
// the converter nothing.
int KitImageElements(const BYTE* bytes, size_t size, const std::string& name, ElementWriter* writer,
                     KitReader reader) {
    KitImage image;
    if (int e = reader(bytes, size, &image)) return ElementStatusOfKitResult(e);
    return WriteImageElements(image, name, writer);
}
