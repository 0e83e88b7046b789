// The header of a native document file or memory image, the versions and
// layout kinds, and the rule that picks how a block is stored.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/directory_entry.h"
#include "platform/types.h"

// File-format versions, written as u32 (the major version in the high word).
constexpr DWORD kFileVersion4 = 0x40000;
constexpr DWORD kFileVersion3 = 0x30003;
constexpr DWORD kFileVersion2 = 0x20000;
constexpr DWORD kFileVersion1 = 0x10023;

// Layout kinds (header byte 32).
constexpr WORD kLayoutOld = 1;          // versions 0x10023 and 0x20000
constexpr WORD kLayoutImage = 2;        // memory image: one stream
constexpr WORD kLayoutFile = 0x8100;    // no block in stream form
constexpr WORD kLayoutSheets = 0x8200;  // sheet blocks in stream form
constexpr WORD kLayoutCurrent = 0x8400; // what the program writes for versions 3 and 4
constexpr WORD kLayoutAll = 0x8800;     // every block in stream form

constexpr char kFileSignature[] = "Plexa (TM) Drawing\r\n";  // 20 characters, then 4 zero bytes
constexpr DWORD kSignatureBytes = 24;
constexpr DWORD kFileHeaderBytes = 56;       // version 0x40000
constexpr DWORD kShortFileHeaderBytes = 52;  // the other versions
constexpr DWORD kImageHeaderBytes = 36;      // memory images
constexpr DWORD kFirstBlockOffset = 56;      // the body of a file starts here in every version

// Blocks shorter than this are stored raw even where compression is allowed.
constexpr DWORD kMinCompressedBlock = 18;

// Error codes of the format.
constexpr ErrorCode kErrNotPlexaFile = 100;     // "PLEXA cannot open the file because it's not a PLEXA file."
constexpr ErrorCode kErrNewerVersion = 114;     // "This file cannot be opened because it was created with a newer version ..."
constexpr ErrorCode kErrMemoryLock = 2115;      // a memory image or global block cannot be locked
constexpr ErrorCode kErrBadFileLength = 2120;   // a header short, or its total length not the file's
constexpr ErrorCode kErrFrameShort = 2131;      // a frame or block cut short, or an image shorter than it says
constexpr ErrorCode kErrFrameSlot = 2133;       // a frame's slot beyond its parent's directory
constexpr ErrorCode kErrFrameSlotUsed = 2134;   // two frames for one slot
constexpr ErrorCode kErrFrameDepth = 2135;      // a frame more than one level deeper than its parent
constexpr ErrorCode kErrImageLayout = 2136;     // a memory image's layout kind or flag is unknown

#pragma pack(push, 1)
struct FileHeader {
    char signature[24];
    DWORD version;
    DWORD totalLength;
    WORD layoutKind;
    WORD compressed;         // 1 when the version is above 0x20000
    DirectoryEntry rootEntry;  // file form only
    DWORD largeBlockCount;   // file form, version 0x40000 only: blocks above 65,535 bytes
};
#pragma pack(pop)
static_assert(sizeof(FileHeader) == 56);
static_assert(offsetof(FileHeader, version) == 24);
static_assert(offsetof(FileHeader, totalLength) == 28);
static_assert(offsetof(FileHeader, layoutKind) == 32);
static_assert(offsetof(FileHeader, compressed) == 34);
static_assert(offsetof(FileHeader, rootEntry) == 36);
static_assert(offsetof(FileHeader, largeBlockCount) == 52);

bool IsKnownFileVersion(DWORD version);
// 56 for version 0x40000, 52 for the others.
DWORD FileHeaderBytes(DWORD version);
// Clears the header and sets the signature, the version, the layout kind and
// the compressed flag the program writes for it (a file, or an image).
void InitFileHeader(FileHeader* header, DWORD version, bool image);

// The acceptance checks of a file's header in their order: the header read in
// full (bytesRead of the 52 or 56 it needs, else 2120), the signature (100),
// the version (114), the layout kind and flag (114), the total length equal to
// the target's size (2120). Reports the failure.
ErrorCode CheckFileHeader(const FileHeader* header, DWORD bytesRead, DWORD targetSize);
// The checks of a memory image's header against the bytes there are:
// signature (100), version (114), total length within them (2131), layout kind
// 2, 0x8800, 0x8400 or 0x8200 and flag 0 or 1 (2136). Reports the failure.
ErrorCode CheckImageHeader(const BYTE* image, DWORD available);

// True when a block of the type is kept in stream form in a target of this
// version and layout kind.
bool IsStreamFormLayoutType(DWORD version, WORD layoutKind, WORD type);

// How a block's data is stored in the file form.
enum class StoredForm { Raw, Compressed, Stream };
StoredForm StoredFormFor(DWORD version, WORD layoutKind, WORD type, DWORD blockSize);
// The entry flags (0x80 and 0x02) for the form.
BYTE StoredFormFlags(StoredForm form);
