// The pictures of document information: a metafile picture (the summary
// thumbnail) kept with its clipboard-format property value, and an icon file
// image (the document icon) from which icons of a requested size are made.
#pragma once

#include <vector>

#include "core/docinfo/picture_services.h"
#include "platform/com/storage_interfaces.h"

// Clipboard-format value of a metafile picture: u32 71, u32 length (the bits
// + 16, rounded up to 4), u32 clipboard tag -1, u32 format 3, u16 mapping
// mode, u16 x extent, u16 y extent, u16 0, the metafile bits.
constexpr DWORD kClipboardTagWindows = 0xFFFFFFFFu;
constexpr DWORD kClipboardMetafilePict = 3;
constexpr DWORD kMetafileValueHeader = 24;

class CMetafilePicture {
public:
    CMetafilePicture() = default;
    virtual ~CMetafilePicture();
    CMetafilePicture(const CMetafilePicture&) = delete;
    CMetafilePicture& operator=(const CMetafilePicture&) = delete;

    // Makes the metafile from a value's bits and extents; false for a value
    // that is not a metafile picture or whose bits do not make a metafile.
    virtual bool LoadFromValue(const BYTE* value);
    // Takes over a metafile picture handle (its record and metafile).
    virtual bool TakePicture(HGLOBAL picture);
    // Keeps a copy of the picture a handle holds; the handle stays the caller's.
    bool CopyFrom(HGLOBAL picture);
    // A new metafile picture handle holding a copy of the metafile; 0 when none.
    virtual HGLOBAL CopyOut();
    // The clipboard-format value of the picture (kept until dropped); null when none.
    virtual const BYTE* Serialize();
    // Shrinks the rectangle to the picture's aspect ratio, centred.
    virtual void FitRect(RECT* rect) const;
    virtual void DrawMetafilePicture(HDC dc, const RECT* rect, bool fit, HBRUSH background);
    virtual void DropSerialized();

    HMETAFILE Metafile() const { return metafile_; }
    LONG MappingMode() const { return mm_; }
    LONG XExtent() const { return xExt_; }
    LONG YExtent() const { return yExt_; }

private:
    void Empty();

    HGLOBAL picture_ = 0;
    LONG mm_ = 0;
    LONG xExt_ = 0;
    LONG yExt_ = 0;
    HMETAFILE metafile_ = 0;
    BYTE* serialized_ = nullptr;
};

// The parts of the icon of one size found in an icon file image, read only
// within the image: the entry's bitmap header (a copy, its height set to the
// width) and colour table, its colour bits and its mask rows turned top-down
// and packed to 16-bit words.
struct IconImageParts {
    std::vector<BYTE> header;  // 40-byte header and the colour table
    const BYTE* colourBits = nullptr;
    std::vector<BYTE> mask;
    int size = 0;
};
// False when the image is damaged (a count, offset or size that does not
// fit) or holds no icon of the size (0: the first one).
bool FindIconInImage(const BYTE* image, size_t length, int size, IconImageParts* out);

class CIconImage {
public:
    CIconImage() = default;
    virtual ~CIconImage();
    CIconImage(const CIconImage&) = delete;
    CIconImage& operator=(const CIconImage&) = delete;

    virtual bool Load(const char* path) { return LoadIconImageFromFile(path); }
    // Copies the bytes into a movable global block held by a stream.
    virtual bool LoadIconImageFromMemory(const BYTE* bytes, DWORD length);
    // Size 0 (any), 16 or 32; the icon, or 0.
    virtual HICON MakeIconFromImage(int size);
    // Holds the stream, only when none is held.
    virtual bool AttachStream(IStream* stream);
    virtual HRESULT CopyImageTo(IStream* target);
    virtual bool FindCachedIcon(int size, HICON* out) { return false; }
    // Files above 65535 bytes are refused.
    virtual bool LoadIconImageFromFile(const char* path);

private:
    bool ReadImage(std::vector<BYTE>* bytes);

    IStream* stream_ = nullptr;
};
