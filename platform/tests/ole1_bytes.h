// OLE 1 object streams made for tests: an embedded object of a class with
// its native data and, when asked, a metafile presentation; and a stream
// over bytes in memory.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ole1_stream.h"

namespace ole1_test {

using Bytes = std::vector<BYTE>;

inline void U32(Bytes& b, DWORD v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
inline void Text(Bytes& b, const std::string& s) {
    U32(b, static_cast<DWORD>(s.size() + 1));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// version, format 2, class, topic, item, native data, presentation.
inline Bytes Embedded(const std::string& cls, const Bytes& native, const Bytes& metafile = {}, LONG cx = 0,
                      LONG cy = 0) {
    Bytes b;
    U32(b, 0x0501);
    U32(b, 2);
    Text(b, cls);
    Text(b, "");
    Text(b, "");
    U32(b, static_cast<DWORD>(native.size()));
    b.insert(b.end(), native.begin(), native.end());
    U32(b, 0x0501);
    if (metafile.empty()) {
        U32(b, 0);
        return b;
    }
    U32(b, 5);
    Text(b, "METAFILEPICT");
    U32(b, static_cast<DWORD>(cx));
    U32(b, static_cast<DWORD>(-cy));
    U32(b, static_cast<DWORD>(metafile.size() + 8));
    for (int i = 0; i < 8; ++i) b.push_back(0);
    b.insert(b.end(), metafile.begin(), metafile.end());
    return b;
}

// An OLESTREAM over bytes held by the caller.
struct MemoryStream {
    OLESTREAM stream{&kMethods};
    const Bytes* bytes;
    size_t at = 0;

    explicit MemoryStream(const Bytes& b) : bytes(&b) {}
    static DWORD Get(OLESTREAM* s, void* to, DWORD n) {
        auto* m = reinterpret_cast<MemoryStream*>(s);
        if (n > m->bytes->size() - m->at) return 0;
        std::memcpy(to, m->bytes->data() + m->at, n);
        m->at += n;
        return n;
    }
    static DWORD Put(OLESTREAM*, const void*, DWORD) { return 0; }
    static constexpr OLESTREAMVTBL kMethods = {Get, Put};
};

}  // namespace ole1_test
