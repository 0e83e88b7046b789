// PCX: run-length coded planes after a 128-byte header. Read: 1-bit
// (one plane, or four planes of the header's 16 colours), 8-bit with the
// 256-colour table at the end, and 8-bit in three planes; written as 8-bit in
// three planes.
#include <cstring>

#include "addonhost/filters/kit/codecs.h"

namespace {

constexpr size_t kHeader = 128;
constexpr int kUnsupported = 5342;

// PCX words are little-endian: the bytes 0x80 0x02 give 0x0280, or 640.
WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

void PutWord(BYTE* p, int v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Unpacks one scan line of every plane; false when the data ends first.
bool UnpackLine(const BYTE* bytes, size_t size, size_t* at, BYTE* line, size_t lineBytes) {
    size_t filled = 0;
    while (filled < lineBytes) {
        if (*at >= size) return false;
        BYTE b = bytes[(*at)++];
        size_t count = 1;
        // Two set top bits mark a run, with its length in the low six: 0xC5 0x10 gives five bytes
        // of 0x10. A count of zero adds nothing and the loop goes on; any other byte stands for
        // itself.
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (*at >= size) return false;
            b = bytes[(*at)++];
        }
        // A run may cross into the next line's padding: what passes the line is dropped.
        for (; count && filled < lineBytes; --count) line[filled++] = b;
    }
    return true;
}

}  // namespace

int ReadPcx(const BYTE* bytes, size_t size, KitImage* out) {
    // Byte 2 is the encoding, and only run-length coding (1) is read.
    if (size < kHeader || bytes[0] != 0x0A || bytes[2] != 1) return kFilterUnrecognised;
    const int bits = bytes[3];
    const int planes = bytes[65];
    // The header gives an inclusive window, hence the + 1: columns 0 to 639 are 640 pixels. A
    // window whose end lies before its start comes out as zero or less and is refused below.
    const long long width = static_cast<long long>(Word(bytes + 8)) - Word(bytes + 4) + 1;
    const long long height = static_cast<long long>(Word(bytes + 10)) - Word(bytes + 6) + 1;
    const size_t bytesPerLine = Word(bytes + 66);
    const bool mono = bits == 1 && planes == 1, ega = bits == 1 && planes == 4;
    const bool indexed = bits == 8 && planes == 1, rgb = bits == 8 && planes == 3;
    if (!mono && !ega && !indexed && !rgb) return kUnsupported;
    if (width <= 0 || height <= 0) return kFilterUnrecognised;
    // Each plane's line holds the picture's width.
    if (bytesPerLine == 0 || bytesPerLine * 8 < static_cast<size_t>(width) * bits) return kFilterUnrecognised;
    if (int e = SizeKitImage(out, width, height)) return e;
    // A zero or implausibly large value leaves the image's resolution as it was.
    const int hdpi = Word(bytes + 12);
    if (hdpi > 0 && hdpi <= 10000) out->pixelsPerInch = hdpi;

    BYTE palette[256][3] = {};
    size_t dataEnd = size;
    if (indexed) {
        // The table is the file's last 769 bytes, after its 0x0C mark.
        if (size < kHeader + 769 || bytes[size - 769] != 0x0C) return kFilterUnrecognised;
        std::memcpy(palette, bytes + size - 768, 768);
        // Decoding stops before the table, so a short picture fails instead of taking colours for
        // pixel data.
        dataEnd = size - 769;
    } else if (ega) {
        std::memcpy(palette, bytes + 16, 48);
    } else if (mono) {
        // Entry 0 stays black from the zeroed palette and entry 1 becomes white.
        std::memset(palette[1], 255, 3);
    }

    // Holds the planes of one scan line back to back, plane p starting at p * bytesPerLine; a run
    // may therefore continue from one plane into the next.
    std::vector<BYTE> line(bytesPerLine * planes);
    size_t at = kHeader;
    for (long long y = 0; y < height; ++y) {
        if (!UnpackLine(bytes, dataEnd, &at, line.data(), line.size())) return kFilterUnrecognised;
        BYTE* row = &out->rgb[static_cast<size_t>(y * width * 3)];
        for (long long x = 0; x < width; ++x) {
            BYTE* px = row + 3 * x;
            if (rgb) {
                for (int p = 0; p < 3; ++p) px[p] = line[p * bytesPerLine + x];
                continue;
            }
            int index = 0;
            if (indexed) {
                index = line[x];
            } else {
                // Plane p supplies bit p of the colour index, and the leftmost pixel is the
                // highest bit of its byte: x = 10 reads byte 1, shifted right by 5.
                for (int p = 0; p < planes; ++p) index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
            }
            std::memcpy(px, palette[index], 3);
        }
    }
    return kFilterOk;
}

// The window's start stays at 0,0 from the zeroed header, so its end is stored as width - 1 and
// height - 1, which ReadPcx turns back into the full size.
std::vector<BYTE> PcxHeader(int width, int height, int bits, int planes, int bytesPerLine, int pixelsPerInch) {
    std::vector<BYTE> header(kHeader, 0);
    BYTE* h = header.data();
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<BYTE>(bits);
    PutWord(h + 8, width - 1);
    PutWord(h + 10, height - 1);
    PutWord(h + 12, pixelsPerInch);
    PutWord(h + 14, pixelsPerInch);
    h[65] = static_cast<BYTE>(planes);
    PutWord(h + 66, bytesPerLine);
    PutWord(h + 68, 1);
    return header;
}

int WritePcx(const KitImage& image, std::vector<BYTE>* out) {
    if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535) return kFilterWriteFailed;
    // Rounds the line up to an even length, 5 to 6 while 6 stays 6; the extra byte is written as
    // zero and skipped on reading.
    const size_t bytesPerLine = (static_cast<size_t>(image.width) + 1) & ~size_t{1};
    *out = PcxHeader(image.width, image.height, 8, 3, static_cast<int>(bytesPerLine), image.pixelsPerInch);
    std::vector<BYTE> plane(bytesPerLine);
    for (int y = 0; y < image.height; ++y) {
        const BYTE* row = &image.rgb[size_t(y) * image.width * 3];
        for (int p = 0; p < 3; ++p) {
            for (size_t x = 0; x < bytesPerLine; ++x) plane[x] = x < size_t(image.width) ? row[3 * x + p] : 0;
            // Runs start afresh for each plane and stop at 63, the most that six bits can count.
            for (size_t x = 0; x < bytesPerLine;) {
                size_t run = 1;
                while (x + run < bytesPerLine && run < 63 && plane[x + run] == plane[x]) ++run;
                // A lone byte of 0xC0 or more also needs a count, or the reader would take it for
                // one: 0xFF becomes 0xC1 0xFF, a lone 0x20 stays bare, and three of them become
                // 0xC3 0x20.
                if (run > 1 || (plane[x] & 0xC0) == 0xC0) out->push_back(static_cast<BYTE>(0xC0 | run));
                out->push_back(plane[x]);
                x += run;
            }
        }
    }
    return kFilterOk;
}
