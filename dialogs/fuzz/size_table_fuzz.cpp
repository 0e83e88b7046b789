// Feeds one input to the reader of the page dialogs' paper and scale tables
// (raw data that an edition library may bring in place of the program's):
// the first byte picks the default unit, the rest is the table. Every entry
// read has a NUL-ended name and finite lengths.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dialogs/print/size_tables.h"
#include "formula/recalc/fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formula_fuzz::FuzzEngine();
    ClearErrorTrace();
    if (size < 1 || size > 4096) return 0;
    constexpr BYTE kUnits[] = {kUnitInches, kUnitMillimeters, kUnitFeet, kUnitNone};
    std::vector<BYTE> bytes(data + 1, data + size);  // its own length, so a read past it is seen
    std::vector<SizeTableEntry> table;
    ParseSizeTable(bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()), kUnits[data[0] & 3],
                   &table);
    for (const SizeTableEntry& e : table) {
        if (e.name[sizeof e.name - 1] != 0) std::abort();
        const double a = e.first.value, b = e.second.value;
        if (!std::isfinite(a) || !std::isfinite(b)) std::abort();
    }
    return 0;
}
