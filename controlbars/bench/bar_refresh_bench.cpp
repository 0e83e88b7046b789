// The top bar of look 1 with two rows of 40 items each (buttons, swatches,
// the style, font, zoom and size boxes) over a fake drawing view whose
// document has 200 styles made by the shape model and 20 fonts: a refresh
// flushed with nothing changed, and a forced one that fills the boxes again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controlbars/bar_refresh.h"
#include "controlbars/bar_services.h"
#include "controlbars/control_bar.h"
#include "controlbars/tests/style_document.h"
#include "core/base/app_control_block.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"
#include "ui/style_lists.h"

namespace {

// Filled once by Prepare before the bar is shown; Describe hands out the same two handles at each
// call.
HGLOBAL g_rows[2];

// The command comes from the last two digits of the id, so id 204 gets 1104 and id 61 gets 1161.
// All stay below 0x2000, so the row layout needs no custom command object for them.
BarItemDescription Item(SHORT kind, WORD id, WORD glyph, WORD sizes) {
    BarItemDescription d{};
    d.kind = kind;
    d.itemId = id;
    d.glyph = glyph;
    d.sizes = sizes;
    d.command = static_cast<WORD>(1100 + id % 100);
    return d;
}

HGLOBAL Row(int row) {
    std::vector<BarItemDescription> items;
    if (row == 0) {
        items.push_back(Item(kBarCombo, 204, 0, 0x0606));
        items.push_back(Item(kBarCombo, 206, 0, 0x0505));
        items.push_back(Item(kBarDropList, 200, 0, 0x0909));
        items.push_back(Item(kBarDropList, 205, 0, 0x0909));
        // Every fourth item, from k = 0, is a latch button and the rest are push buttons. With the
        // four boxes above, these 36 make the row's 40 items.
        for (WORD k = 0; k < 36; ++k) items.push_back(Item(k % 4 ? kBarPushButton : kBarLatchButton, 20 + k, k % 54, 1));
    } else {
        items.push_back(Item(kBarCombo, 224, 0, 0x0606));
        // A k divisible by 3 gives a swatch, 13 of them with ids 300 to 336; the other 26 are push
        // buttons with ids 61 to 98.
        for (WORD k = 0; k < 39; ++k)
            items.push_back(k % 3 ? Item(kBarPushButton, 60 + k, k % 54, 0) : Item(kBarSwatch, 300 + k, k % 24, 0x0202));
    }
    // The zeroed record ends the descriptions, so the layout stops here and not at the size of the
    // block, which GlobalAlloc may round up.
    items.push_back(BarItemDescription{});
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, items.size() * sizeof(BarItemDescription));
    std::memcpy(GlobalLock(h), items.data(), items.size() * sizeof(BarItemDescription));
    GlobalUnlock(h);
    return h;
}

int Count(WORD) { return 2; }
// The stamp is 1 at each call, so the descriptions never look changed; a row past the second has
// no block.
HGLOBAL Describe(WORD, int row, WORD* stamp) {
    *stamp = 1;
    return row < 2 ? g_rows[row] : 0;
}
const BarSetServices kSets = {&Count, &Describe, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

DWORD StateWord(HWND) { return 0x2A5; }
double Zoom(HWND) { return 0.75; }
bool No(HWND) { return false; }
bar_test::StyleDocument g_document;
constexpr WORD kShownStyle = 57;

// The document's styles: 200 named ones, each including one to three parts.
bool MakeStyles() {
    std::vector<bar_test::StyleSpec> styles;
    for (int k = 0; k < 200; ++k) {
        char name[24];
        // 37 has no factor in common with 200, so each number from 0 to 199 comes up once but out
        // of order: 000, 037, 074, 111, 148, 185, 022.
        std::snprintf(name, sizeof name, "Style %03d", (k * 37) % 200);
        // The value runs from 1 to 7, so at least one of its three low bits is set.
        styles.push_back({name, static_cast<DWORD>(k % 7 + 1)});
    }
    return bar_test::MakeStyleDocument(&g_document, styles) == 0;
}

// The document's font table: 20 faces.
bool MakeFonts() {
    if (CreateBlock(g_document.root, &g_document.fontTable, kFontTableType, kNoId, kNoIndex)) return false;
    for (WORD id = 0; id < 20; ++id) {
        char face[16];
        std::snprintf(face, sizeof face, "Face %02u", id);
        BlockRef* e = nullptr;
        // The count includes the closing null: "Face 07" takes 8 bytes after the fixed part.
        const DWORD n = static_cast<DWORD>(std::strlen(face)) + 1;
        if (CreateBlock(g_document.fontTable, &e, kFontEntryType, id, kNoIndex) ||
            SetElementCount(e, kFontEntryFixedBytes + n))
            return false;
        std::memset(e->address, 0, kFontEntryFixedBytes);
        std::memcpy(e->address + kFontEntryFixedBytes, face, n);
        ReleaseBlock(&e, nullptr, 0);
    }
    return true;
}

// The answer is the same at each call, so nothing changes between flushes: font 7, which MakeFonts
// names "Face 07", 12 points as 12/72 inch, and style 57 for text, line and fill.
bool Format(HWND, BarFormatState* out) {
    *out = {&g_document, 7, 12.0 / 72, kShownStyle, kShownStyle, kShownStyle};
    return true;
}
const BarViewServices kViews = {&StateWord, &Zoom, &No, &No, nullptr, nullptr, nullptr, nullptr, &Format};

bool Prepare() {
    // The static runs the set-up once for both benchmarks and keeps its answer, so a failed set-up
    // is not tried again and each benchmark reports it.
    static const bool ready = [] {
        setenv("PLEXA_BACKEND", "headless", 1);
        InstallStandardControls();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        rsvd_appcb.PlatformKind = 'n';
        rsvd_appcb.ToolbarStyle = 1;
        rsvd_appcb.ToolbarColorButtons = 1;
        rsvd_appcb.FrameState = 2;
        const DWORD place[4] = {0, 0, 1280, 900};
        std::memcpy(rsvd_appcb.FramePosition, place, sizeof place);
        InitCommandTable();
        InstallProgramWindowServices();
        RegisterFrameClasses(0);
        RegisterProgramWindowClasses();
        HWND frame = CreateFrameWindow(0);
        if (!frame) return false;
        ShowWindow(frame, SW_SHOWNA);
        CreateActionQueue();
        // The document must be complete before the first flush, which fills the boxes from it.
        if (!MakeStyles() || !MakeFonts()) return false;
        g_rows[0] = Row(0);
        g_rows[1] = Row(1);
        RegisterBarSetServices(&kSets);
        RegisterBarViewServices(&kViews);
        // The fake drawing view: a program window of the drawing kind.
        App().activeView = CreateProgramChildWindow(frame, 0, 80, 600, 400, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0,
                                                    kWindowKindDrawingView, "PLEXAG");
        EnableBarRefresh(true);
        if (ShowControlBar(1) != 0) return false;
        FlushBarRefresh(1);
        // The style box holds the styles of the document, the view's selected.
        ControlBar* bar = ControlBarOf(TopBarWindow());
        BarItem* styles = bar ? FindBarItemById(bar, kMaskControls, 200, nullptr) : nullptr;
        // Ready only when the style list holds the 200 styles and its selected entry carries style
        // 57; otherwise the benchmarks would time a bar with unfilled boxes.
        return styles && styles->control && SendMessageA(styles->control, CB_GETCOUNT, 0, 0) >= 200 &&
               SendMessageA(styles->control, CB_GETITEMDATA,
                            static_cast<WPARAM>(SendMessageA(styles->control, CB_GETCURSEL, 0, 0)), 0) == kShownStyle;
    }();
    return ready;
}

void BM_FlushUnforcedNothingChanged(benchmark::State& state) {
    // The set-up runs here, outside the timed loop.
    if (!Prepare()) return state.SkipWithError("no bar");
    for (auto _ : state) FlushBarRefresh(0);
}
BENCHMARK(BM_FlushUnforcedNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_FlushForced(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no bar");
    for (auto _ : state) FlushBarRefresh(1);
}
BENCHMARK(BM_FlushForced)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
