/*
 * Stores a path in a command record, inline when it fits and otherwise in a global memory block
 * whose handle sits in longPath. A non-zero longPath decides where RequestPath reads and what
 * ReleaseRequestPath frees.
 */
#include "shell/documents/open_file_request.h"

#include <cstring>

#include "platform/kernel/memory.h"

bool SetRequestPath(FileCommandParams* request, const char* path, size_t room) {
    if (!request) return false;
    // On entry longPath must be 0 or a live handle, and path must not point into that block, which
    // is freed before path is read.
    ReleaseRequestPath(request);
    const size_t n = path ? std::strlen(path) : 0;
    // The strict test keeps a byte for the NUL: 533 characters fit the 534-byte field, 534 go to a
    // block.
    if (n < room && n < sizeof request->path) {
        std::memcpy(request->path, path ? path : "", n + 1);
        return true;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
    char* text = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!text) {
        if (block) GlobalFree(block);
        return false;
    }
    std::memcpy(text, path, n + 1);
    GlobalUnlock(block);
    request->path[0] = 0;
    request->longPath = static_cast<DWORD>(block);
    return true;
}

std::string RequestPath(const FileCommandParams& request) {
    if (!request.longPath) return std::string(request.path, strnlen(request.path, sizeof request.path));
    const HGLOBAL block = static_cast<HGLOBAL>(request.longPath);
    const SIZE_T size = GlobalSize(block);
    const char* text = size ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!text) return {};
    const size_t n = strnlen(text, size);
    std::string path = n < size ? std::string(text, n) : std::string();
    GlobalUnlock(block);
    return path;
}

void ReleaseRequestPath(FileCommandParams* request) {
    if (!request || !request->longPath) return;
    GlobalFree(static_cast<HGLOBAL>(request->longPath));
    // Zeroed so that a second release does nothing.
    request->longPath = 0;
}
