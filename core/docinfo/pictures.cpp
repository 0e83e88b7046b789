#include "core/docinfo/pictures.h"

#include <cstring>

#include "core/base/heap.h"
#include "core/base/service_tables.h"
#include "core/base/small_helpers.h"
#include "core/files/file_services.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"

namespace {

const PictureGdiServices* g_gdi = nullptr;


HMETAFILE CopyMetafile(HMETAFILE metafile) {
    if (!g_gdi || !metafile) return 0;
    UINT size = g_gdi->GetMetaFileBitsEx(metafile, 0, nullptr);
    if (!size) return 0;
    std::vector<BYTE> bits(size);
    if (g_gdi->GetMetaFileBitsEx(metafile, size, bits.data()) != size) return 0;
    return g_gdi->SetMetaFileBitsEx(size, bits.data());
}

// The record a metafile picture handle holds.
bool ReadPictRecord(HGLOBAL picture, MetafilePictRecord* out) {
    if (!picture || GlobalSize(picture) < sizeof(MetafilePictRecord)) return false;
    auto* record = static_cast<MetafilePictRecord*>(GlobalLock(picture));
    if (!record) return false;
    *out = *record;
    GlobalUnlock(picture);
    return true;
}

constexpr DWORD kIconDirSize = 6;
constexpr DWORD kIconEntrySize = 16;
constexpr DWORD kBitmapHeaderSize = 40;

}  // namespace

void RegisterPictureGdiServices(const PictureGdiServices* services) { g_gdi = services; }
PLEXA_SERVICE_TABLE(PictureGdiServices, g_gdi);
const PictureGdiServices* PictureGdi() { return g_gdi; }

// --- metafile pictures ------------------------------------------------------

CMetafilePicture::~CMetafilePicture() { Empty(); }

void CMetafilePicture::Empty() {
    DropSerialized();
    if (metafile_ && g_gdi) g_gdi->DeleteMetaFile(metafile_);
    metafile_ = 0;
    if (picture_) GlobalFree(picture_);
    picture_ = 0;
    mm_ = xExt_ = yExt_ = 0;
}

void CMetafilePicture::DropSerialized() {
    MemFreeCounted(serialized_);
    serialized_ = nullptr;
}

bool CMetafilePicture::LoadFromValue(const BYTE* value) {
    if (!value || ReadU32(value) != 71) return false;
    DWORD length = ReadU32(value + 4);
    if (length < kMetafileValueHeader - 8) return false;
    if (ReadU32(value + 8) != kClipboardTagWindows || ReadU32(value + 12) != kClipboardMetafilePict) return false;
    if (!g_gdi) return false;
    HMETAFILE metafile = g_gdi->SetMetaFileBitsEx(length - 16, value + kMetafileValueHeader);
    if (!metafile) return false;
    Empty();
    metafile_ = metafile;
    mm_ = static_cast<SHORT>(ReadU16(value + 16));
    xExt_ = static_cast<SHORT>(ReadU16(value + 18));
    yExt_ = static_cast<SHORT>(ReadU16(value + 20));
    return true;
}

bool CMetafilePicture::TakePicture(HGLOBAL picture) {
    MetafilePictRecord copy{};
    if (!ReadPictRecord(picture, &copy)) return false;
    Empty();
    picture_ = picture;
    mm_ = copy.mm;
    xExt_ = copy.xExt;
    yExt_ = copy.yExt;
    metafile_ = copy.hMF;
    return true;
}

bool CMetafilePicture::CopyFrom(HGLOBAL picture) {
    MetafilePictRecord copy{};
    if (!ReadPictRecord(picture, &copy)) return false;
    HMETAFILE metafile = CopyMetafile(copy.hMF);
    if (!metafile) return false;
    Empty();
    mm_ = copy.mm;
    xExt_ = copy.xExt;
    yExt_ = copy.yExt;
    metafile_ = metafile;
    return true;
}

HGLOBAL CMetafilePicture::CopyOut() {
    HMETAFILE copy = CopyMetafile(metafile_);
    if (!copy) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(MetafilePictRecord));
    if (!h) {
        g_gdi->DeleteMetaFile(copy);
        return 0;
    }
    auto* record = static_cast<MetafilePictRecord*>(GlobalLock(h));
    *record = MetafilePictRecord{mm_, xExt_, yExt_, copy};
    GlobalUnlock(h);
    return h;
}

const BYTE* CMetafilePicture::Serialize() {
    if (serialized_) return serialized_;
    if (!g_gdi || !metafile_) return nullptr;
    UINT bits = g_gdi->GetMetaFileBitsEx(metafile_, 0, nullptr);
    if (!bits || bits > 0x7FFF0000u) return nullptr;
    DWORD length = (bits + 16 + 3) & ~3u;
    auto* value = static_cast<BYTE*>(MemAllocCounted(8 + length, nullptr));
    if (!value) return nullptr;
    std::memset(value, 0, 8 + length);
    WriteU32(value, 71);
    WriteU32(value + 4, length);
    WriteU32(value + 8, kClipboardTagWindows);
    WriteU32(value + 12, kClipboardMetafilePict);
    WriteU16(value + 16, static_cast<WORD>(mm_));
    WriteU16(value + 18, static_cast<WORD>(xExt_));
    WriteU16(value + 20, static_cast<WORD>(yExt_));
    if (g_gdi->GetMetaFileBitsEx(metafile_, bits, value + kMetafileValueHeader) != bits) {
        MemFreeCounted(value);
        return nullptr;
    }
    serialized_ = value;
    return serialized_;
}

void CMetafilePicture::FitRect(RECT* rect) const {
    LONG w = rect->right - rect->left;
    LONG h = rect->bottom - rect->top;
    LONG xe = xExt_ < 0 ? -xExt_ : xExt_;
    LONG ye = yExt_ < 0 ? -yExt_ : yExt_;
    if (w <= 0 || h <= 0 || xe == 0 || ye == 0) return;
    // The larger of the two scales that keep the picture inside.
    if (static_cast<LONGLONG>(w) * ye > static_cast<LONGLONG>(h) * xe) {
        LONG fitted = static_cast<LONG>(static_cast<LONGLONG>(h) * xe / ye);
        rect->left += (w - fitted) / 2;
        rect->right = rect->left + fitted;
    } else {
        LONG fitted = static_cast<LONG>(static_cast<LONGLONG>(w) * ye / xe);
        rect->top += (h - fitted) / 2;
        rect->bottom = rect->top + fitted;
    }
}

void CMetafilePicture::DrawMetafilePicture(HDC dc, const RECT* rect, bool fit, HBRUSH background) {
    if (!g_gdi || !g_gdi->PlayMetafileInRect || !metafile_ || !rect) return;
    RECT r = *rect;
    if (fit) FitRect(&r);
    MetafilePictRecord record{mm_, xExt_, yExt_, metafile_};
    g_gdi->PlayMetafileInRect(dc, &r, &record, background);
}

// --- icon images --------------------------------------------------------------

bool FindIconInImage(const BYTE* image, size_t length, int size, IconImageParts* out) {
    if (!image || length < kIconDirSize) return false;
    DWORD count = ReadU16(image + 4);
    if (kIconDirSize + static_cast<size_t>(count) * kIconEntrySize > length) return false;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = image + kIconDirSize + i * kIconEntrySize;
        size_t bytes = ReadU32(entry + 8);
        size_t offset = ReadU32(entry + 12);
        if (offset > length || bytes > length - offset || bytes < kBitmapHeaderSize) return false;
        const BYTE* h = image + offset;
        if (ReadU32(h) != kBitmapHeaderSize) return false;
        LONG width = static_cast<LONG>(ReadU32(h + 4));
        WORD bitCount = ReadU16(h + 14);
        DWORD used = ReadU32(h + 32);
        if (width < 1 || width > 256) return false;
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return false;
        size_t colours = used ? used : (bitCount <= 8 ? (1u << bitCount) : 0);
        if (colours > 256) return false;
        size_t table = 4 * colours;
        size_t rows = static_cast<size_t>(width);  // the icon is square
        size_t colourRow = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
        size_t maskRow = (static_cast<size_t>(width) + 31) / 32 * 4;
        size_t need = kBitmapHeaderSize + table + colourRow * rows + maskRow * rows;
        if (need > bytes) return false;
        if (size != 0 && width != size) continue;

        out->size = width;
        out->header.assign(h, h + kBitmapHeaderSize + table);
        WriteU32(out->header.data() + 8, static_cast<DWORD>(width));  // height = width
        out->colourBits = h + kBitmapHeaderSize + table;
        const BYTE* mask = out->colourBits + colourRow * rows;
        size_t packedRow = (static_cast<size_t>(width) + 15) / 16 * 2;
        out->mask.assign(packedRow * rows, 0);
        for (size_t r = 0; r < rows; ++r)
            std::memcpy(out->mask.data() + r * packedRow, mask + (rows - 1 - r) * maskRow, packedRow);
        return true;
    }
    return false;
}

CIconImage::~CIconImage() {
    if (stream_) stream_->Release();
}

bool CIconImage::AttachStream(IStream* stream) {
    if (stream_ || !stream) return false;
    stream->AddRef();
    stream_ = stream;
    return true;
}

bool CIconImage::LoadIconImageFromMemory(const BYTE* bytes, DWORD length) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, length ? length : 1);
    if (!h) return false;
    if (length) {
        std::memcpy(GlobalLock(h), bytes, length);
        GlobalUnlock(h);
    }
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(h, TRUE, &stream))) {
        GlobalFree(h);
        return false;
    }
    ULARGE_INTEGER size{};
    size.QuadPart = length;
    stream->SetSize(size);
    bool ok = AttachStream(stream);
    stream->Release();
    return ok;
}

bool CIconImage::LoadIconImageFromFile(const char* path) {
    HANDLE file = kNoFile;
    if (OpenExistingFile(&file, path, kFileRead) != 0) return false;
    DWORD size = GetOpenFileSize(file);
    bool ok = false;
    if (size <= 65535) {
        std::vector<BYTE> bytes(size);
        if (ReadFileExact(file, bytes.data(), size) == 0) ok = LoadIconImageFromMemory(bytes.data(), size);
    }
    CloseFile(&file);
    return ok;
}

bool CIconImage::ReadImage(std::vector<BYTE>* bytes) {
    if (!stream_) return false;
    STATSTG stat{};
    if (FAILED(stream_->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > 0x7FFF0000u) return false;
    LARGE_INTEGER zero{};
    if (FAILED(stream_->Seek(zero, STREAM_SEEK_SET, nullptr))) return false;
    bytes->resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    if (FAILED(stream_->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &got))) return false;
    bytes->resize(got);
    return true;
}

HICON CIconImage::MakeIconFromImage(int size) {
    if (size != 0 && size != 16 && size != 32) return 0;
    std::vector<BYTE> image;
    IconImageParts parts;
    if (!ReadImage(&image) || !FindIconInImage(image.data(), image.size(), size, &parts)) return 0;
    if (!g_gdi || !g_gdi->CreateIconFromDib) return 0;
    return g_gdi->CreateIconFromDib(parts.header.data(), parts.colourBits, parts.mask.data(), parts.size);
}

HRESULT CIconImage::CopyImageTo(IStream* target) {
    if (!stream_ || !target) return E_UNEXPECTED;
    LARGE_INTEGER zero{};
    HRESULT hr = stream_->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER all{};
    all.QuadPart = ~0ull;
    return stream_->CopyTo(target, all, nullptr, nullptr);
}
