// The messages that running copies of the program send each other over the
// per-user channel: {u32 id, u32 wParam, u16 length, length bytes of text},
// little-endian, the text at most a path the layer takes (MAX_PATH - 1
// bytes), answered by one u32. Only the ids of the
// copy protocol are taken; the text (a path, when one travels) is data and
// carries no NUL.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr size_t kIpcHeaderSize = 10;
constexpr size_t kIpcMaxText = MAX_PATH - 1;  // any path the host takes, in its Windows form
constexpr size_t kIpcMaxMessage = kIpcHeaderSize + kIpcMaxText;

// The ids a copy takes from another.
constexpr DWORD kIpcFileQuery = 2218;        // is this path open with you?
constexpr DWORD kIpcFileQueryAnswer = 2204;  // yes, with this read-only flag
constexpr DWORD kIpcFileHandOff = 2223;      // open this path for me
constexpr DWORD kIpcActiveWindow = 2207;     // the copy-wide active window changed
constexpr DWORD kIpcCloseMenuless = 2205;    // close a stencil-only copy
constexpr DWORD kIpcActiveObject = 2208;     // my Application is now the active object

struct IpcMessage {
    DWORD id;
    DWORD wParam;
    WORD length;                 // of text, without the NUL
    char text[kIpcMaxText + 1];  // NUL-terminated
};

// Errors of the channel.
constexpr WORD kErrIpcDamaged = 106;  // bytes that are not a message of the protocol
constexpr WORD kErrIpcChannel = 2223;  // the channel could not be used

bool IsIpcMessageId(DWORD id);
// Reads exactly size bytes as one message; kErrIpcDamaged for a short or
// long record, a length that disagrees with the size, text over kIpcMaxText bytes or
// holding a NUL, or an id the protocol does not take.
WORD ReadIpcMessage(const BYTE* data, size_t size, IpcMessage* out);
// The wire form of a message (text cut at kIpcMaxText); its size, 0 when the
// id is not one of the protocol's or the text is too long.
size_t WriteIpcMessage(DWORD id, DWORD wParam, const char* text, BYTE (&out)[kIpcMaxMessage]);
