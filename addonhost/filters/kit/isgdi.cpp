/*
 * Connects the format readers and writers to files, to metafile pictures and to the converter's
 * element callbacks. An import reads the whole file into memory, decodes it to a KitImage and
 * records that as one bitmap in a metafile. An export goes the other way: it plays the metafile
 * into a bitmap at screen resolution, encodes the pixels and writes the file. The element import
 * shares the file reading but passes the bytes to a decoder that drives an ElementWriter. The
 * first nonzero status ends each chain and is returned.
 */
#include "addonhost/filters/kit/isgdi.h"
#include "addonhost/filters/kit/element_writer.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/replacing_file.h"
#include "platform/kernel/strings.h"

namespace {

constexpr int kScreenPixelsPerInch = 96;
constexpr DWORD kMaxFileBytes = 256u * 1024 * 1024;

BITMAPINFO Info24(int width, int height, int pixelsPerInch) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Pixels per inch to pixels per metre, rounded to nearest by the 127: 96 gives 960127 / 254 =
    // 3780.
    const LONG perMetre = static_cast<LONG>((pixelsPerInch * 10000LL + 127) / 254);
    info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = perMetre;
    return info;
}

// Bitmap rows are padded to four bytes: a width of 5 takes 15 bytes, so 16.
size_t Stride24(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

}  // namespace

// On success the caller owns the metafile in picture; on failure picture is left as it was.
int KitImageToPicture(const KitImage& image, FilterPicture* picture) {
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() < size_t(image.width) * image.height * 3)
        return kFilterUnrecognised;
    const int ppi = image.pixelsPerInch > 0 ? image.pixelsPerInch : kScreenPixelsPerInch;
    const BITMAPINFO info = Info24(image.width, image.height, ppi);
    const size_t stride = Stride24(image.width);
    // Every byte is written below (a row's padding zero): no fill first.
    std::unique_ptr<BYTE[]> bits(new (std::nothrow) BYTE[stride * image.height]);
    if (!bits) return kFilterNoMemory;
    const size_t rowBytes = size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        const BYTE* from = &image.rgb[size_t(y) * rowBytes];
        // The bitmap is bottom-up, so the image's top row goes last, and red and blue change
        // places because 24-bit bitmaps store blue first.
        BYTE* to = &bits[size_t(image.height - 1 - y) * stride];
        for (int x = 0; x < image.width; ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
        std::memset(to + rowBytes, 0, stride - rowBytes);
    }
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return kFilterNoMemory;
    StretchDIBits(dc, 0, 0, image.width, image.height, 0, 0, image.width, image.height, bits.get(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    HMETAFILE mf = CloseMetaFile(dc);
    if (!mf) return kFilterNoMemory;
    *picture = {};
    picture->metafile = static_cast<DWORD>(mf);
    // One unit is one pixel, and unitsPerInch carries the physical size: 192 pixels at 96 are two
    // inches.
    picture->right = image.width;
    picture->bottom = image.height;
    picture->unitsPerInch = static_cast<DWORD>(ppi);
    return kFilterOk;
}

// Leaves the metafile to the caller. The extents may be negative, for a picture whose axes run the
// other way.
int KitPictureToImage(const FilterPicture& picture, KitImage* image) {
    const long long dx = static_cast<long long>(picture.right) - picture.left;
    const long long dy = static_cast<long long>(picture.bottom) - picture.top;
    if (!picture.metafile || picture.unitsPerInch == 0 || dx == 0 || dy == 0) return kFilterWriteFailed;
    // The size at 96 pixels per inch, rounded down: 2880 units at 1440 per inch give 192 pixels. A
    // side of less than one pixel comes out as 0 and is refused below.
    const long long w = (dx < 0 ? -dx : dx) * kScreenPixelsPerInch / picture.unitsPerInch;
    const long long h = (dy < 0 ? -dy : dy) * kScreenPixelsPerInch / picture.unitsPerInch;
    if (w == 0 || h == 0) return kFilterWriteFailed;
    if (int e = SizeKitImage(image, w, h)) return e;
    image->pixelsPerInch = kScreenPixelsPerInch;

    // Drawn into a 32-bit section, the form the layer's sections take.
    BITMAPINFO info = Info24(image->width, image->height, kScreenPixelsPerInch);
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(0);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
    if (!dc || !bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        return kFilterNoMemory;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all = {0, 0, image->width, image->height};
    // Metafiles need not paint their background, hence the white. The fill comes before the
    // mapping mode is set because its rectangle is in pixels.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The mode must be set before the extents, which GDI ignores in fixed modes such as MM_TEXT.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, picture.left, picture.top, nullptr);
    // The sign is kept so that the picture lands upright: with top 1000 and bottom 0, y = 1000
    // maps to pixel row 0 and y = 0 to the lower edge.
    SetWindowExtEx(dc, static_cast<int>(dx), static_cast<int>(dy), nullptr);
    SetViewportExtEx(dc, image->width, image->height, nullptr);
    PlayMetaFile(dc, static_cast<HMETAFILE>(picture.metafile));
    // Rows of 32-bit pixels need no padding.
    const size_t stride = size_t(image->width) * 4;
    const BYTE* src = static_cast<const BYTE*>(bits);
    for (int y = 0; y < image->height; ++y) {
        const BYTE* from = src + size_t(image->height - 1 - y) * stride;
        BYTE* to = &image->rgb[size_t(y) * image->width * 3];
        for (int x = 0; x < image->width; ++x) {
            to[3 * x] = from[4 * x + 2];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x];
        }
    }
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return kFilterOk;
}

int KitFilterInfo(int kind, HGLOBAL* preferences, HGLOBAL* fileTypes) {
    // The kit's filters have no options of their own.
    if (preferences) *preferences = 0;
    if (fileTypes) *fileTypes = 0;
    return kind;
}

// Reads all of the file or fails; a short read counts as a failure.
int ReadKitFile(const char* path, std::vector<BYTE>* bytes) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0);
    if (h == INVALID_HANDLE_VALUE) return kFilterReadFailed;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    // A nonzero high part means 4 GB or more. A failed size query returns 0xFFFFFFFF and so also
    // ends here.
    if (high || size > kMaxFileBytes) {
        CloseHandle(h);
        return kFilterTooBig;
    }
    bytes->assign(size, 0);
    DWORD read = 0;
    // An empty file succeeds with no bytes, and it is left to the decoder to reject it.
    const BOOL ok = size == 0 || ReadFile(h, bytes->data(), size, &read, nullptr);
    CloseHandle(h);
    return ok && read == size ? kFilterOk : kFilterReadFailed;
}

int KitImport(const FilterFileSpec* file, FilterPicture* picture, KitReader reader) {
    if (!file || !picture) return kFilterReadFailed;
    // The path field may be filled to its last byte without a terminator; the extra zero byte
    // provides one.
    char path[sizeof file->path + 1] = {};
    std::memcpy(path, file->path, sizeof file->path);
    std::vector<BYTE> bytes;
    if (int e = ReadKitFile(path, &bytes)) return e;
    KitImage image;
    if (int e = reader(bytes.data(), bytes.size(), &image)) return e;
    return KitImageToPicture(image, picture);
}

int KitExport(const FilterFileSpec* file, FilterPicture* picture, KitWriter writer) {
    if (!file || !picture) return kFilterWriteFailed;
    KitImage image;
    if (int e = KitPictureToImage(*picture, &image)) return e;
    std::vector<BYTE> bytes;
    // Encoding finishes before the file is opened, so a picture that cannot be encoded leaves an
    // existing file untouched.
    if (int e = writer(image, &bytes)) return e;
    char path[sizeof file->path + 1] = {};
    std::memcpy(path, file->path, sizeof file->path);
    ReplacingFile out;
    if (!out.Open(path) || !out.Write(bytes.data(), bytes.size()) || !out.Commit()) return kFilterWriteFailed;
    return kFilterOk;
}

namespace {
// Cuts at the last separator of either kind: "a\b/c.cgm" gives "c.cgm". A null path gives an empty
// name.
std::string BaseName(const char* path) {
    std::string s = path ? path : "";
    const size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}
}  // namespace

int ReadElementFilterFile(const char* fileName, std::vector<BYTE>* bytes) {
    if (!fileName || !*fileName) return kElementFilterCannotOpen;
    return ElementStatusOfKitResult(ReadKitFile(fileName, bytes));
}

// The callbacks are checked before the file is read. The decoder's result is returned unmapped, so
// it must already be an element status.
int KitImportElements(const char* fileName, ElementImportSetup* setup, ElementDecoder decode) {
    if (!setup || !setup->callbacks || !setup->callbacks->element) return 1;
    std::vector<BYTE> bytes;
    if (int e = ReadElementFilterFile(fileName, &bytes)) return e;
    ElementWriter writer(setup->callbacks);
    return decode(bytes.data(), bytes.size(), BaseName(fileName), &writer);
}

// Returns 0 when the allocation fails, which KitDestroySetup accepts.
DWORD KitCreateSetup() {
    // The kit keeps no settings of its own: the handle only marks a setup.
    return static_cast<DWORD>(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16));
}

void KitDestroySetup(DWORD setup) {
    if (setup) GlobalFree(static_cast<HGLOBAL>(setup));
}
