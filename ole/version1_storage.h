// A storage converted from a version-1 object: the drawing's file image in
// "\1Ole10Native" (a 32-bit length, then that many bytes) and the item it
// showed in "\1Ole10ItemName" (a 32-bit length, then the item name's
// text). Both are read within their streams: a length beyond the stream or
// beyond the cap is damaged data, and nothing is handed out.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/com/storage_interfaces.h"

constexpr OLECHAR kVersion1NativeStream[] = u"\1Ole10Native";
constexpr OLECHAR kVersion1ItemStream[] = u"\1Ole10ItemName";
// The format name a converted storage carries.
constexpr char kVersion1FormatName[] = "TarnwightPLEXA10";
constexpr DWORD kVersion1ImageCap = 64u << 20;
constexpr DWORD kVersion1ItemNameCap = 1024;
constexpr ErrorCode kErrVersion1Damaged = 3413;

struct Version1Contents {
    HGLOBAL image = 0;         // the file image, movable global memory the caller frees
    bool hasItemName = false;  // false: the item stream is not there
    std::u16string itemName;   // the text up to its first zero, widened from the system code page
};

// 0 and the contents; a missing native stream or a failed read, the
// storage's error turned into the program's; damaged data
// kErrVersion1Damaged; memory 2. The storage is only read.
ErrorCode ReadVersion1Storage(IStorage* storage, Version1Contents* out);
