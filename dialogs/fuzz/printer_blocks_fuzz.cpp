// Feeds one input to the checks of a document's stored printer, as a file
// brings them: the first byte splits the rest into the device names block
// and the device mode block, each checked and compared with itself and the
// other, and a whole mode's paper read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dialogs/print/printer_setup.h"
#include "platform/gdi/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    // Copies of their own length, so that a read past a block is seen.
    std::vector<BYTE> names(data + 1, data + 1 + split), mode(data + 1 + split, data + size);
    const BYTE* n = names.empty() ? nullptr : names.data();
    const BYTE* m = mode.empty() ? nullptr : mode.data();
    const DWORD ns = static_cast<DWORD>(names.size()), ms = static_cast<DWORD>(mode.size());
    IsWholePrinterNames(n, ns);
    SamePrinterNames(n, ns, n, ns);
    SamePrinterNames(n, ns, m, ms);
    SamePrinterMode(m, ms, m, ms);
    SamePrinterMode(m, ms, n, ns);
    if (IsWholePrinterMode(m, ms)) {
        DEVMODEA copy{};
        std::memcpy(&copy, m, std::min<size_t>(ms, sizeof copy));
        NamesNoStandardPaper(copy);
    }
    return 0;
}
