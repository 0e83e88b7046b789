// One input to the reader of messages between running copies, as the fuzz
// target and the regression test both run it: a record that reads must carry
// a protocol id, text within its length and no NUL, and must write back to
// the same bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/fuzz/fuzz_support.h"
#include "platform/ipc/ipc_message.h"

namespace ipc_input {

inline bool Run(const uint8_t* data, size_t size) {
    IpcMessage message;
    std::memset(&message, 0xA5, sizeof message);
    if (ReadIpcMessage(data, size, &message) != 0) return true;
    if (!IsIpcMessageId(message.id)) return FuzzCheckFailed("id outside the protocol");
    if (message.length > kIpcMaxText || std::strlen(message.text) != message.length)
        return FuzzCheckFailed("text length");
    BYTE again[kIpcMaxMessage];
    size_t written = WriteIpcMessage(message.id, message.wParam, message.text, again);
    if (written != size || std::memcmp(again, data, size) != 0) return FuzzCheckFailed("round trip");
    return true;
}

}  // namespace ipc_input
