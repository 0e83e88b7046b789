// Row layout over arbitrary description bytes, as customised toolbars in
// files hand them over.
#include <cstddef>
#include <cstdint>

#include "controlbars/bar_row.h"
#include "platform/kernel/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    RowLayoutInputs in;
    in.right = data[0] * 4;
    in.buttonWidth = data[1] % 48;
    in.measureText = [](void*, SHORT, WORD id, char* text, int room) {
        for (int i = 0; i < room - 1 && i < id % 40; ++i) text[i] = 'a';
        return (id % 40) * 5;
    };
    HGLOBAL chain = LayOutBarRow(data + 2, size - 2, in);
    if (chain) {
        for (BarItem* i = FirstChainItem(GlobalLock(chain)); i && i->kind; i = NextInChain(i))
            if (i->textRoom) {
                const volatile char* text = i->text;  // the room runs on past the record's own bytes
                (void)text[i->textRoom - 1];
            }
        GlobalUnlock(chain);
        FreeBarChain(chain, nullptr, nullptr);
    }
    return 0;
}
