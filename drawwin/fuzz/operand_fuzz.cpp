// Feeds one input as the operand record of one of the view's commands (the
// zooms, scrolling, Paste Format and the selection commands), as
// a recorded action or an Automation request hands it over: the first byte
// picks the command, the rest fills a record of the command's declared size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/select/area_selection.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/paste_format.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_scrolling.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "shell/commands/command_table.h"
#include "core/store/block_types.h"
#include "model/shapes/selection_blocks.h"
#include "sheet/sheet_block_types.h"
#include "sheet/tests/sheet_blocks.h"
#include "shell/commands/startup_alerts.h"

namespace {

constexpr WORD kPageStoreType = 21, kPagePropsRowType = 146;

struct Target {
    WORD command;
    WORD size;
    CommandHandler handler;
};
const Target kTargets[] = {
    {kCmdSetZoom, sizeof(SetZoomRecord), &ZoomCommand},
    {kCmdCustomZoom, sizeof(CustomZoomRecord), &ZoomCommand},
    {kCmdChangeZoom, sizeof(ChangeZoomRecord), &ChangeZoomCommand},
    {kCmdAreaZoom, sizeof(AreaZoomRecord), &AreaZoomCommand},
    {kCmdScrollView, sizeof(ScrollRecord), &ScrollCommand},
    {kCmdPasteFormat, kPasteFormatSize, &PasteFormatCommand},
    {kCmdAreaSelect, kSelectRequestSize, &AreaPointSelectCommand},
    {kCmdPointSelect, kSelectRequestSize, &AreaPointSelectCommand},
    {kCmdObjectSelect, sizeof(ObjectPath), &ObjectSelectCommand},
};

int Quiet(UINT, const char*) { return 1; }
int QuietString(UINT, UINT, va_list) { return 1; }

// A page of 8.5 by 11 inches at a drawing scale of 1:1, with no shapes.
BlockRef* MakePage() {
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

HWND MakeView() {
    InitCommandTable();
    rsvd_appcb.ScreenLogPixelsX = rsvd_appcb.ScreenLogPixelsY = 96;
    rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
    SetAlertBoxShower(Quiet, QuietString);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PLEXAG";
    wc.cbWndExtra = 8;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "PLEXAG", "", WS_HSCROLL | WS_VSCROLL, 0, 0, 400, 300, 0, 0, 0, nullptr);
    static DrawingViewRecord view;
    InitRenderContext(&view.render);
    view.viewWindow = window;
    view.shownSheetRef = MakePage();
    // The view's own store with its selection and outline cache.
    RegisterSelectionBlockTypes();
    DWORD n = 0;
    const TypeDescriptor* types = DrawingBlockTypes(&n);
    RegisterBlockTypes(types, n);
    CreateBlock(nullptr, &view.viewStore, kViewStoreType, kNoId, kNoIndex);
    CreateSelection(view.viewStore, &view.selectionRef, view.shownSheetRef, 0);
    CreateBlock(view.viewStore, &view.outlineCacheRef, kOutlineCacheType, kNoId, kNoIndex);
    SetWindowLongA(window, 4, static_cast<LONG>(AddressToHandle32(&view.doc)));
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HWND window = MakeView();
    if (size < 1) return 0;
    const Target& t = kTargets[data[0] % (sizeof kTargets / sizeof kTargets[0])];
    std::vector<BYTE> record(t.size, 0);
    std::memcpy(record.data(), data + 1, std::min<size_t>(size - 1, t.size));
    ActionContext c{};
    c.commandId = t.command;
    c.phase = kPhaseDo;
    c.source = kSourceAutomation;
    c.commandWindow = window;
    t.handler(&c, record.data());
    return 0;
}
