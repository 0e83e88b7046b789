/*
 * Turns messages into their wire bytes and back, handling numbers byte by byte so that the host's
 * byte order and alignment do not matter. Both directions take the same ids and the same longest
 * text.
 */
#include "platform/ipc/ipc_message.h"

#include <cstring>

namespace {

DWORD ReadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
void PutU32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

bool IsIpcMessageId(DWORD id) {
    switch (id) {
    case kIpcFileQuery:
    case kIpcFileQueryAnswer:
    case kIpcFileHandOff:
    case kIpcActiveWindow:
    case kIpcCloseMenuless:
    case kIpcActiveObject: return true;
    default: return false;
    }
}

WORD ReadIpcMessage(const BYTE* data, size_t size, IpcMessage* out) {
    if (!data || !out || size < kIpcHeaderSize || size > kIpcMaxMessage) return kErrIpcDamaged;
    const DWORD id = ReadU32(data);
    const WORD length = static_cast<WORD>(data[8] | (data[9] << 8));
    // The length must account for the record exactly: a length field of 5 passes only with a size
    // of 15, which keeps the copy below inside both buffers.
    if (!IsIpcMessageId(id) || length > kIpcMaxText || size != kIpcHeaderSize + length) return kErrIpcDamaged;
    if (std::memchr(data + kIpcHeaderSize, 0, length)) return kErrIpcDamaged;
    // out is written only after all checks, so a refused record leaves it as it was.
    out->id = id;
    out->wParam = ReadU32(data + 4);
    out->length = length;
    std::memcpy(out->text, data + kIpcHeaderSize, length);
    out->text[length] = 0;
    return 0;
}

size_t WriteIpcMessage(DWORD id, DWORD wParam, const char* text, BYTE (&out)[kIpcMaxMessage]) {
    const size_t length = text ? std::strlen(text) : 0;
    if (!IsIpcMessageId(id) || length > kIpcMaxText) return 0;
    PutU32(out, id);
    PutU32(out + 4, wParam);
    out[8] = static_cast<BYTE>(length);
    out[9] = static_cast<BYTE>(length >> 8);
    if (length) std::memcpy(out + kIpcHeaderSize, text, length);
    return kIpcHeaderSize + length;
}
