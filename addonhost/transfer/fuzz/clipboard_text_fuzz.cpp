// CF_TEXT as another program leaves it on the clipboard: a global of any
// size and bytes, with or without a zero. It is read within the global: the
// string got holds no carriage return and is no longer than the global.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "addonhost/transfer/plain_text.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "platform/kernel/memory.h"

namespace {

BlockRef* Root() {
    static BlockRef* root = [] {
        CreateErrorTrace();
        StartObjectStore();
        static const TypeDescriptor kTypes[] = {
            {21, 8, 4, kKindContainer, 0, nullptr, nullptr},  // a container for the root, as a page
            {kStringPoolType, 0, 0, 3, 1, nullptr, nullptr},
            {kStringType, 0, 1, 9, 1, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kTypes, 10);
        BlockRef* r = nullptr;
        CreateBlock(nullptr, &r, 21, kNoId, kNoIndex);
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BlockRef* root = Root();
    // An exact-size global: nothing past the fuzzer's bytes can be read (an
    // empty input: one zero byte, as no global is empty).
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
    if (!h) return 0;
    if (size) std::memcpy(GlobalLock(h), data, size), GlobalUnlock(h);
    BlockRef* s = nullptr;
    if (ReadClipboardText(root, h, &s) == 0 && s) {
        const char* text = reinterpret_cast<const char*>(GetBlockPayload(s));
        const size_t n = std::strlen(text);
        if (n > size || std::memchr(text, '\r', n)) __builtin_trap();
        DeleteStringBlock(&s);
    }
    GlobalFree(h);
    ClearErrorTrace();
    return 0;
}
