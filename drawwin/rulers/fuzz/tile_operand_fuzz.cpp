// Feeds one input as the operand of a tile command's undo (1513 to 1516), as
// a recorded action or an Automation request hands it over: the first byte
// picks the command, the rest fills the 14-byte record.
#include <cstddef>
#include <cstdint>

#include "drawwin/fuzz/fuzz_page.h"
#include "drawwin/rulers/print_preview.h"

namespace {

const fuzz_page::CommandTarget kTargets[] = {
    {kCmdPreviousTile, sizeof(TileParams), &TileCommand},
    {kCmdNextTile, sizeof(TileParams), &TileCommand},
    {kCmdFirstTile, sizeof(TileParams), &TileCommand},
    {kCmdLastTile, sizeof(TileParams), &TileCommand},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IsTileParamsSound(data, size);
    fuzz_page::RunOperand(kTargets, data, size, 1, kPhaseUndo, 0);
    return 0;
}
