// What the drawing window's fuzz targets share: the page they work on (8.5
// by 11 inches at a drawing scale of 1:1, its sheet with the page
// properties row and no shapes, in a store of its own), alerts kept quiet,
// and one input run as the operand record of a command: the first byte
// picks the command, the rest fills a record of the command's size.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/tests/sheet_blocks.h"
#include "shell/commands/command_table.h"
#include "shell/commands/startup_alerts.h"

namespace fuzz_page {

constexpr WORD kPageStoreType = 21, kPagePropsRowType = 146;

inline BlockRef* MakePage() {
    StartObjectStore();
    static const TypeDescriptor kStore[] = {{kPageStoreType, 56, 4, kKindContainer, 0, nullptr, nullptr}};
    RegisterBlockTypes(kStore, 1);
    RegisterSheetBlockTypes();
    BlockRef* store = nullptr;
    CreateBlock(nullptr, &store, kPageStoreType, kNoId, kNoIndex);
    BlockRef* sheet = nullptr;
    sheet_builder::MakeSheet(store, 0, kSheetPage, &sheet);
    WORD position, entry;
    BlockRef* members = nullptr;
    CreateBlock(sheet, &members, GetSectionBlockType(kSectionMembers, &position, &entry), kNoId, position);
    ReleaseBlock(&members, nullptr, 0);
    ReleaseBlock(&sheet, nullptr, 0);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    SeekSheet(&c, 0);
    sheet_builder::CreateRowIn(&c, 1, 10, kPagePropsRowType);
    if (SeekSheetCell(&c, 0, 1, 10, kNoCell) == 0) {
        const double cells[6] = {8.5, 11, 0.125, -0.125, 1, 1};
        for (int i = 0; i < 6; ++i) {
            c.rowRef->address[9 * i] = 65;
            std::memcpy(c.rowRef->address + 9 * i + 1, &cells[i], 8);
        }
    }
    ReleaseSheetCursor(&c);
    return store;
}

struct CommandTarget {
    WORD command;
    WORD size;
    CommandHandler handler;
};

inline int QuietAlert(UINT, const char*) { return 1; }
inline int QuietStringAlert(UINT, UINT, va_list) { return 1; }
inline void QuietAlerts() { SetAlertBoxShower(QuietAlert, QuietStringAlert); }

// The command table, the screen and the executable's resources, quiet
// alerts, and a headless window of the program's class whose object (window
// long 4) is the record's document window part.
inline HWND MakeFuzzWindow(const char* className, DWORD style, int width, int height, void* object) {
    InitCommandTable();
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
    rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    QuietAlerts();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = className;
    wc.cbWndExtra = 8;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, className, "", style, 0, 0, width, height, 0, 0, 0, nullptr);
    SetWindowLongA(window, 4, static_cast<LONG>(AddressToHandle32(object)));
    return window;
}

// Runs the chosen command in the window with the rest of the input (after
// `skip` bytes) as its record, as an Automation request hands it over.
template <size_t N>
void RunOperand(const CommandTarget (&targets)[N], const uint8_t* data, size_t size, size_t skip, WORD phase,
                HWND window) {
    if (size < skip || size < 1) return;
    const CommandTarget& t = targets[data[0] % N];
    std::vector<BYTE> record(t.size, 0);
    std::memcpy(record.data(), data + skip, std::min<size_t>(size - skip, t.size));
    ActionContext c{};
    c.commandId = t.command;
    c.phase = phase;
    c.source = kSourceAutomation;
    c.commandWindow = window;
    t.handler(&c, record.data());
}

}  // namespace fuzz_page
