/*
 * Fills in and validates the fixed header at the start of a document file or memory image, and
 * decides from version, layout kind, block type and size how a block's data is stored. Files and
 * images share the signature, version and layout fields but have separate checks, because they
 * accept different layout kinds and judge the total length differently. StoredFormFor makes the
 * storage choice and StoredFormFlags turns it into directory entry flags.
 */
#include "document/file_header.h"

#include <cstring>

namespace {

constexpr SHORT kLine = 10100;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// All 24 bytes are compared, so the 4 bytes after the 20 characters must be zero too.
bool SignatureMatches(const char* field) {
    char expected[kSignatureBytes] = {};
    std::memcpy(expected, kFileSignature, sizeof kFileSignature - 1);
    return std::memcmp(field, expected, kSignatureBytes) == 0;
}

bool IsFileLayout(WORD kind) {
    return kind == kLayoutOld || kind == kLayoutAll || kind == kLayoutCurrent || kind == kLayoutSheets ||
           kind == kLayoutFile;
}
bool IsImageLayout(WORD kind) {
    return kind == kLayoutImage || kind == kLayoutAll || kind == kLayoutCurrent || kind == kLayoutSheets;
}

// 73 and 76 are not in the set, so a range test from 70 to 77 would not do.
bool IsSheetType(WORD type) { return type == 70 || type == 71 || type == 72 || type == 74 || type == 75 || type == 77; }

}  // namespace

bool IsKnownFileVersion(DWORD version) {
    return version == kFileVersion4 || version == kFileVersion3 || version == kFileVersion2 ||
           version == kFileVersion1;
}

DWORD FileHeaderBytes(DWORD version) { return version == kFileVersion4 ? kFileHeaderBytes : kShortFileHeaderBytes; }

void InitFileHeader(FileHeader* header, DWORD version, bool image) {
    std::memset(header, 0, sizeof *header);
    std::memcpy(header->signature, kFileSignature, sizeof kFileSignature - 1);
    header->version = version;
    bool compressed = version > kFileVersion2;
    header->compressed = compressed ? 1 : 0;
    header->layoutKind = image ? kLayoutImage : (compressed ? kLayoutCurrent : kLayoutOld);
    // The length of a target that has no body yet: 36 for an image, 56 for a file even when its
    // version has a 52-byte header.
    header->totalLength = image ? kImageHeaderBytes : kFirstBlockOffset;
}

ErrorCode CheckFileHeader(const FileHeader* header, DWORD bytesRead, DWORD targetSize) {
    if (bytesRead < kShortFileHeaderBytes) return Fail(kErrBadFileLength, __LINE__);
    // The version lies within the first 52 bytes, so it can be read by now. With 54 bytes read,
    // version 0x30003 passes and 0x40000 fails.
    if (header->version > kFileVersion3 && bytesRead < kFileHeaderBytes) return Fail(kErrBadFileLength, __LINE__);
    if (!SignatureMatches(header->signature)) return Fail(kErrNotPlexaFile, __LINE__);
    if (!IsKnownFileVersion(header->version)) return Fail(kErrNewerVersion, __LINE__);
    if (!IsFileLayout(header->layoutKind) || header->compressed > 1) return Fail(kErrNewerVersion, __LINE__);
    if (header->totalLength != targetSize) return Fail(kErrBadFileLength, __LINE__);
    return 0;
}

ErrorCode CheckImageHeader(const BYTE* image, DWORD available) {
    // Nothing can be checked of an image too short for its header: it ends
    // before its first frame.
    if (!image || available < kSignatureBytes) return Fail(kErrNotPlexaFile, __LINE__);
    if (!SignatureMatches(reinterpret_cast<const char*>(image))) return Fail(kErrNotPlexaFile, __LINE__);
    if (available < kImageHeaderBytes) return Fail(kErrFrameShort, __LINE__);
    FileHeader h;
    // Only the first 36 bytes of h are filled; rootEntry and largeBlockCount stay unset and must
    // not be read here.
    std::memcpy(&h, image, kImageHeaderBytes);
    if (!IsKnownFileVersion(h.version)) return Fail(kErrNewerVersion, __LINE__);
    // Unlike a file, an image may be shorter than the bytes available, since a global block can be
    // larger than its contents.
    if (h.totalLength < kImageHeaderBytes || h.totalLength > available) return Fail(kErrFrameShort, __LINE__);
    if (!IsImageLayout(h.layoutKind) || h.compressed > 1) return Fail(kErrImageLayout, __LINE__);
    return 0;
}

bool IsStreamFormLayoutType(DWORD version, WORD layoutKind, WORD type) {
    if (version <= kFileVersion2) return false;
    switch (layoutKind) {
        case kLayoutAll: return true;
        case kLayoutCurrent: return type == 21 || type == 24 || type == 26 || IsSheetType(type);
        case kLayoutSheets: return IsSheetType(type);
        default: return false;
    }
}

// Stream form is tested before size. In version 0x30003 with layout 0x8400, a 5-byte block of type
// 21 is Stream, while one of type 30 is Raw at 17 bytes and Compressed at 18.
StoredForm StoredFormFor(DWORD version, WORD layoutKind, WORD type, DWORD blockSize) {
    if (version <= kFileVersion2) return StoredForm::Raw;
    if (IsStreamFormLayoutType(version, layoutKind, type)) return StoredForm::Stream;
    return blockSize >= kMinCompressedBlock ? StoredForm::Compressed : StoredForm::Raw;
}

BYTE StoredFormFlags(StoredForm form) {
    switch (form) {
        case StoredForm::Stream: return kEntryStoredMark | kEntryFileMark;
        case StoredForm::Compressed: return kEntryFileMark;
        default: return 0;
    }
}
