// TIFF through the system's TIFF library, over the bytes in memory.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "addonhost/filters/kit/codecs.h"

namespace {

// The file the library reads or writes: bytes and a position.
struct Memory {
    // Reading sets read and size; writing sets write, and size then follows the vector's length.
    // The bytes belong to the caller, and this struct must outlive the TIFF handle that points to
    // it.
    const BYTE* read = nullptr;
    std::vector<BYTE>* write = nullptr;
    size_t size = 0;
    size_t at = 0;
};

// Gives fewer bytes than asked near the end and 0 at or past it, which the library sees as a short
// read. While writing it reads back from the output, as the library may revisit what it wrote.
tsize_t ReadProc(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (n < 0 || m->at >= m->size) return 0;
    const size_t count = std::min(static_cast<size_t>(n), m->size - m->at);
    const BYTE* from = m->write ? m->write->data() : m->read;
    std::memcpy(data, from + m->at, count);
    m->at += count;
    return static_cast<tsize_t>(count);
}

tsize_t WriteProc(thandle_t h, tdata_t data, tsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (!m->write || n < 0) return 0;
    // Grows the output only when the write passes its end; after a seek beyond the end, the gap is
    // filled with zeros. With 60 bytes held, 8 bytes written at 100 make it 108.
    if (m->at + n > m->write->size()) m->write->resize(m->at + n);
    std::memcpy(m->write->data() + m->at, data, static_cast<size_t>(n));
    m->at += static_cast<size_t>(n);
    m->size = m->write->size();
    return n;
}

// Backward offsets arrive wrapped in the unsigned toff_t, and the signed cast restores them. A
// position past the end is accepted: reads there give 0 and writes extend the output. One before
// the start fails and leaves the position alone.
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    long long base = whence == SEEK_CUR ? static_cast<long long>(m->at) : whence == SEEK_END ? static_cast<long long>(m->size) : 0;
    const long long to = base + static_cast<long long>(offset);
    if (to < 0) return static_cast<toff_t>(-1);
    m->at = static_cast<size_t>(to);
    return static_cast<toff_t>(to);
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<Memory*>(h)->size; }
// Returning 0 declines memory mapping, so the library goes through ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

void Quiet(const char*, const char*, va_list) {}

TIFF* Open(Memory* m, const char* mode) {
    // These handlers are global to the library, not to this handle, so they stay in force after
    // the file is closed.
    TIFFSetErrorHandler(Quiet);
    TIFFSetWarningHandler(Quiet);
    return TIFFClientOpen("memory", mode, m, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc, UnmapProc);
}

}  // namespace

int ReadTiff(const BYTE* bytes, size_t size, KitImage* out) {
    Memory m;
    m.read = bytes;
    m.size = size;
    TIFF* tif = Open(&m, "rm");
    if (!tif) return kFilterUnrecognised;
    // A missing tag leaves its zero, which SizeKitImage then refuses as 5301.
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (int e = SizeKitImage(out, width, height)) {
        TIFFClose(tif);
        return e;
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // Asks for the top row first, as KitImage keeps it; the plain call would give the bottom row
    // first. The final 0 lets decoding go on past damaged data rather than stop at the first
    // error.
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        TIFFClose(tif);
        return kFilterUnrecognised;
    }
    float resolution = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution) && resolution > 0 && resolution < 100000) {
        // 118.11 per centimetre becomes 300 per inch. A file with RESUNIT_NONE states only a
        // ratio, so the image's resolution stays as it was.
        const float ppi = unit == RESUNIT_CENTIMETER ? resolution * 2.54f : resolution;
        if (unit != RESUNIT_NONE && ppi >= 1) out->pixelsPerInch = static_cast<int>(ppi + 0.5f);
    }
    TIFFClose(tif);
    for (size_t i = 0; i < raster.size(); ++i) {
        // Transparent parts show on white.
        const uint32_t p = raster[i];
        const unsigned a = TIFFGetA(p);
        const unsigned c[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
        for (int k = 0; k < 3; ++k) out->rgb[3 * i + k] = static_cast<BYTE>((c[k] * a + 255 * (255 - a) + 127) / 255);
    }
    return kFilterOk;
}

int WriteTiff(const KitImage& image, std::vector<BYTE>* out) {
    // Memory starts at size and position 0, so the vector has to be empty to match.
    out->clear();
    Memory m;
    m.write = out;
    TIFF* tif = Open(&m, "w");
    if (!tif) return kFilterWriteFailed;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The default strip height is worked out from the bytes in a scan line, so the width, samples,
    // bits and planar layout are set before it.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(image.pixelsPerInch));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(image.pixelsPerInch));
    bool ok = true;
    for (int y = 0; y < image.height && ok; ++y)
        ok = TIFFWriteScanline(tif, const_cast<BYTE*>(image.rgb.data()) + size_t(y) * image.width * 3,
                               static_cast<uint32_t>(y), 0) == 1;
    // Closing flushes the last strip and the directory through WriteProc, so the output is
    // complete only afterwards; it also releases the handle when a row failed.
    TIFFClose(tif);
    return ok ? kFilterOk : kFilterWriteFailed;
}
