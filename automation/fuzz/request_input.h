// One input of the request fuzz target, as an add-on hands it in: the 6-byte
// head and the record after it, run through one of the host's request
// callbacks (the first byte's low two bits) on a context of its own. The
// regression tests run the inputs it found the same way.
//
// Addresses are not outside bytes (an add-on shares the process): the buffer
// pointer of mode 1 is made to name the input's own copy. The text handles of
// requests 1000, 1050 and 1001 (record offsets 2, 13 and 6) are made to name
// the input's text, unless the first byte's bit 2 is set: then they stay as the
// input gives them, forged handles that must be refused unless they name a
// live caller's text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "automation/road/request_context.h"
#include "automation/road/requests.h"
#include "platform/kernel/typed_handles.h"

inline void RunRequestInput(const uint8_t* data, size_t size) {
    if (size < 1 + kRequestHeadSize || size > 1024) return;
    const BYTE which = data[0] % 4;
    const bool rawHandles = (data[0] & 4) != 0;
    std::vector<BYTE> bytes(data + 1, data + size);
    const size_t room = bytes.size() - kRequestHeadSize;
    WORD claimed;
    std::memcpy(&claimed, bytes.data() + 4, 2);
    if (claimed > room) claimed = static_cast<WORD>(room);  // the caller's size holds what it hands in
    std::memcpy(bytes.data() + 4, &claimed, 2);

    std::vector<BYTE> header(sizeof(RequestHeader) + room);
    std::memcpy(header.data(), bytes.data(), bytes.size());
    std::vector<BYTE> record(bytes.begin() + kRequestHeadSize, bytes.end());
    char text[64] = {};
    if (!record.empty()) std::memcpy(text, record.data(), std::min(record.size(), sizeof text - 1));
    const DWORD textHandle = AddressToTypedHandle32(text, AddressKind::CallerText);
    WORD code;
    std::memcpy(&code, bytes.data(), 2);
    for (size_t at : {size_t{2}, size_t{13}, size_t{6}})
        if (!rawHandles && record.size() >= at + 4 && (at != 6 || code == 1001)) {
            std::memcpy(record.data() + at, &textHandle, 4);
            std::memcpy(header.data() + kRequestHeadSize + at, &textHandle, 4);  // the inline record
        }
    if (header[3] == kBufferPointer) {
        BYTE* p = record.data();
        std::memcpy(header.data() + kRequestHeadSize, &p, sizeof p);
    }

    const DWORD context = MakeRequestContext(1);
    switch (which) {
    case 0: ExecuteRequest(context, header.data()); break;
    case 1: CheckRequest(context, header.data()); break;
    case 2: RequestSize(context, header.data()); break;
    case 3: ExecutePropertyRequest(context, record.data(), static_cast<WORD>(record.size())); break;
    }
    ReleaseRequestContext(context);
    ReleaseHandle32(textHandle);
}
