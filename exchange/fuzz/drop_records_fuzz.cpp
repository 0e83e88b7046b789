// The drop commands' records, whatever bytes and length they come with:
// read within the length held, and a record that does not fit refused.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exchange/drop_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DropParams drop;
    if (ReadDropParams(data, size, &drop) == 0) {
        const DropResultFields r = DropResultsOf(drop);
        SetDropResults(&drop, r);
    }
    TextDropParams text;
    ReadTextDropParams(data, size, &text);
    ClearErrorTrace();
    return 0;
}
