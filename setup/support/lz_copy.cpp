#include "setup/support/lz_copy.h"

#include <cstring>

#include "platform/kernel/files.h"

namespace {

// The signature that begins a compressed file of the expansion library.
constexpr unsigned char kCompressedSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

}  // namespace

bool IsCompressedFile(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    unsigned char head[sizeof kCompressedSignature] = {};
    DWORD read = 0;
    const BOOL ok = ReadFile(h, head, sizeof head, &read, nullptr);
    CloseHandle(h);
    return ok && read == sizeof head && std::memcmp(head, kCompressedSignature, sizeof head) == 0;
}

int LzCopyFile(const char* source, const char* target) {
    if (!source || !target || IsCompressedFile(source)) return 0;
    return CopyFileA(source, target, FALSE) ? 1 : 0;
}
