// The frames of the Automation channel (automation_channel.md): their
// reading from untrusted bytes, every count, length and text checked, and
// their writing. Nothing here knows objects: a value that is an object
// carries its handle and whose table it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/types.h"

constexpr uint32_t kChannelVersion = 1;
constexpr size_t kChannelMaxFrame = 1u << 20;  // the body after the length field
constexpr size_t kChannelMaxArguments = 32;
constexpr int kChannelMaxNesting = 16;

enum ChannelFrameType : BYTE {
    kFrameHello = 1,
    kFrameActiveObject = 2,
    kFrameCreateInstance = 3,
    kFrameNames = 4,
    kFrameInvoke = 5,
    kFrameRelease = 6,
    kFrameValue = 7,
    kFrameIds = 8,
    kFrameException = 9,
    kFrameResult = 10,
    kFrameRetryLater = 11,
    kFrameBad = 12,
};

// Value tags: the VARTYPE of the value.
constexpr WORD kChannelObject = 9;          // VT_DISPATCH
constexpr WORD kChannelR8Array = 0x2005;    // VT_ARRAY | VT_R8

// Whose table an object's handle names.
constexpr BYTE kHandleOfSender = 0;
constexpr BYTE kHandleOfReceiver = 1;

struct ChannelValue {
    WORD vt = 0;
    int32_t integer = 0;  // I2, I4, BOOL (0 or -1), ERROR
    double real = 0;      // R4, R8
    std::string text;     // BSTR, UTF-8
    std::vector<double> array;
    uint32_t handle = 0;  // 0: no object
    BYTE side = kHandleOfSender;
};

struct ChannelFrame {
    BYTE type = 0;
    uint32_t version = 0, pid = 0;            // hello
    CLSID clsid{};                             // active object, create instance
    uint32_t handle = 0;                       // names, invoke, release
    uint32_t count = 0;                        // release
    int32_t dispid = 0;                        // invoke
    WORD flags = 0;                            // invoke
    std::vector<std::string> names;            // names
    std::vector<ChannelValue> arguments;       // invoke, in the dispatch order (last argument first)
    std::vector<int32_t> named;                // invoke: the dispids of the first arguments
    std::vector<int32_t> ids;                  // ids
    ChannelValue value;                        // value
    WORD wCode = 0;                            // exception
    int32_t scode = 0;                         // exception; result: the HRESULT
    uint32_t helpContext = 0;                  // exception; result: the argument in error
    std::string source, description, helpFile; // exception; bad: the description
};

// Why a frame is refused.
constexpr WORD kChannelBadLength = 1;   // its length is 0 or over kChannelMaxFrame, or the bytes end early
constexpr WORD kChannelBadType = 2;
constexpr WORD kChannelBadCount = 3;    // too many names, arguments or named arguments
constexpr WORD kChannelBadText = 4;     // a text that is no UTF-8, or holds a NUL
constexpr WORD kChannelBadValue = 5;    // a tag the channel does not carry, a BOOL other than 0 or -1
constexpr WORD kChannelBadTrailer = 6;  // bytes after the frame's last field

// Reads one frame's body (the bytes after its length field); 0, or why not.
WORD ReadChannelFrame(const BYTE* data, size_t size, ChannelFrame* out);
// The whole frame with its length field; empty when a field cannot be
// carried (too many arguments, a text that is no UTF-8, a body over the cap).
std::vector<BYTE> WriteChannelFrame(const ChannelFrame& frame);
// The body length of a frame whose 4 length bytes are given; 0 when it is
// refused (0 or over the cap).
size_t ChannelFrameLength(const BYTE (&length)[4]);

bool IsValidUtf8(const std::string& text);
// UTF-8 to and from the wide form; false for bytes that are no UTF-8 or a
// wide text that is no UTF-16.
bool Utf8ToWide(const std::string& text, std::u16string* out);
bool WideToUtf8(const char16_t* text, size_t length, std::string* out);
