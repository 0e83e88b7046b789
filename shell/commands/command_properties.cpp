// The static property table: the shared property records and the commands
// that use them. Rows for the commands of other modules are added with the
// modules that serve them.
#include "shell/commands/command_table.h"

namespace {

// (level, parameter size, flags): Undo, Redo and Repeat neither record nor
// touch the undo stack themselves.
constexpr CommandProperties kEditReplay = {kLevelNone, kParamNone, {0, 0, 0, 0, 0}, kPropRecorded | kPropNoUndo};

constexpr CommandPropertyEntry kPropertyTable[] = {
    {kCmdUndo, &kEditReplay},
    {kCmdRedo, &kEditReplay},
    {kCmdRepeat, &kEditReplay},
};

}  // namespace

const CommandProperties kDefaultCommandProperties = {kLevelOperand, kParamNone, {0, 0, 0, 0, 0},
                                                     kPropRecorded | kPropRepeatable};

const CommandPropertyEntry* GetPropertyTable(WORD* count) {
    if (count) *count = static_cast<WORD>(sizeof(kPropertyTable) / sizeof(kPropertyTable[0]));
    return kPropertyTable;
}
