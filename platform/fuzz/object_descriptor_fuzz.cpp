// Feeds an object descriptor (as another program's data object hands it
// over) to its reader: it is read only when its size lies inside the block
// and each string it names starts behind the head and ends inside the size;
// then the strings read back are the ones at their offsets, and a descriptor
// written from what was read reads back the same.
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/data_object.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/memory.h"

namespace {

bool Check(const uint8_t* data, size_t size) {
    // The bytes in a block of exactly their size, so that a read past them is seen.
    std::vector<uint8_t> bytes(data, data + size);
    OBJECTDESCRIPTOR d;
    std::u16string type, source;
    if (!ReadObjectDescriptor(bytes.data(), bytes.size(), &d, &type, &source)) {
        if (!type.empty() || !source.empty()) return FuzzCheckFailed("a refused descriptor gives no strings");
        return true;
    }
    if (d.cbSize < sizeof d || d.cbSize > size) return FuzzCheckFailed("a read descriptor's size lies in its block");
    auto inside = [&](DWORD offset, const std::u16string& s) {
        if (offset == 0) return s.empty();
        return offset >= sizeof d && offset + (s.size() + 1) * 2 <= d.cbSize;
    };
    if (!inside(d.dwFullUserTypeName, type) || !inside(d.dwSrcOfCopy, source))
        return FuzzCheckFailed("each string read lies inside the descriptor");
    const HGLOBAL h = MakeObjectDescriptor(d, d.dwFullUserTypeName ? type.c_str() : nullptr,
                                           d.dwSrcOfCopy ? source.c_str() : nullptr);
    if (!h) return true;
    const void* p = GlobalLock(h);
    OBJECTDESCRIPTOR again;
    std::u16string type2, source2;
    const bool read = ReadObjectDescriptor(p, GlobalSize(h), &again, &type2, &source2);
    GlobalUnlock(h);
    GlobalFree(h);
    if (!read || type2 != type || source2 != source || again.dwStatus != d.dwStatus || again.clsid != d.clsid)
        return FuzzCheckFailed("a descriptor written from what was read reads back the same");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
