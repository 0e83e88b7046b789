/*
 * Defines the program's single control block, the table of offsets that reaches its text fields by
 * index, and the start-up code for its module and platform fields. The offsets are computed at
 * compile time from the first text field, which works only while these fields stay adjacent
 * pointers in index order; the assertions check the total span and two positions inside it.
 */
#include "core/base/app_control_block.h"

#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"

// Static storage starts zeroed, which the null tests in InitAppControlBlock rely on.
AppControlBlock rsvd_appcb;

// The text fields are declared one after another in packing order.
static_assert(offsetof(AppControlBlock, AppStringsEnd) - offsetof(AppControlBlock, EffFaceDialogLabel) ==
              kAppTextFieldCount * sizeof(char*));
// Pins DrawingsFolder to index 63; a field inserted before it and another removed after it would
// keep the total span but fail here.
static_assert(offsetof(AppControlBlock, DrawingsFolder) - offsetof(AppControlBlock, EffFaceDialogLabel) ==
              63 * sizeof(char*));
static_assert(offsetof(AppControlBlock, StencilServerFile) - offsetof(AppControlBlock, EffFaceDialogLabel) ==
              70 * sizeof(char*));
static_assert(sizeof(AppControlBlock) < 0x10000, "field offsets are kept in 16 bits");

namespace {
struct OffsetTable {
    WORD offsets[kAppTextFieldCount + 1];
};
constexpr OffsetTable MakeOffsets() {
    OffsetTable t{};
    // The bound is inclusive so that index 87, the end marker, gets an offset too. With 4-byte
    // pointers, field 3 lies 12 bytes after field 0.
    for (int i = 0; i <= kAppTextFieldCount; ++i)
        t.offsets[i] = static_cast<WORD>(offsetof(AppControlBlock, EffFaceDialogLabel) + i * sizeof(char*));
    return t;
}
constexpr OffsetTable kOffsets = MakeOffsets();
}  // namespace

// The list is written out by hand: if kAppTextFieldCount grows and no O(i) is added, the last
// entries silently become 0, the offset of the block's first member.
const WORD kAppTextFieldOffsets[kAppTextFieldCount + 1] = {
#define O(i) kOffsets.offsets[i]
    O(0),  O(1),  O(2),  O(3),  O(4),  O(5),  O(6),  O(7),  O(8),  O(9),  O(10), O(11), O(12), O(13), O(14),
    O(15), O(16), O(17), O(18), O(19), O(20), O(21), O(22), O(23), O(24), O(25), O(26), O(27), O(28), O(29),
    O(30), O(31), O(32), O(33), O(34), O(35), O(36), O(37), O(38), O(39), O(40), O(41), O(42), O(43), O(44),
    O(45), O(46), O(47), O(48), O(49), O(50), O(51), O(52), O(53), O(54), O(55), O(56), O(57), O(58), O(59),
    O(60), O(61), O(62), O(63), O(64), O(65), O(66), O(67), O(68), O(69), O(70), O(71), O(72), O(73), O(74),
    O(75), O(76), O(77), O(78), O(79), O(80), O(81), O(82), O(83), O(84), O(85), O(86), O(87),
#undef O
};

// Module handles already set are kept, while PlatformKind is written on each call.
void InitAppControlBlock() {
    if (!rsvd_appcb.ProgramInstance) rsvd_appcb.ProgramInstance = GetModuleHandleA(nullptr);
    // The executable's resources are registered under its own name, so this
    // finds the executable in the program and the linked resources in tests.
    if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    // Relies on ProgramInstance having been filled above.
    if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = rsvd_appcb.ProgramInstance;
    OSVERSIONINFOA info{};
    // GetVersionExA fails unless the structure's size is set beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
    // 'n' also stands when the version query fails.
    char kind = 'n';
    if (GetVersionExA(&info)) {
        if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) kind = 'x';
        else if (info.dwPlatformId == VER_PLATFORM_WIN32s) kind = 'd';
    }
    rsvd_appcb.PlatformKind = kind;
}
