// Feeds one input to the formatter as markup text and opens the template it
// builds as a dialog (headless) with the program's dialog class and
// controls, placed and sized by the runner's own procedure, as a layout
// built from document data would be opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dialogs/engine/dialog_runner.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/markup_formatter.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

bool g_opened = false;

void Open(const BuiltDialog& built) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, built.size);
    void* bytes = block ? GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block) GlobalFree(block);
        return;
    }
    std::memcpy(bytes, built.bytes, built.size);
    DialogRunRecord run{};
    run.templateBlock = block;
    run.placementOffset = built.placementOffset;
    run.clientWidth = built.clientWidth;
    run.clientHeight = built.clientHeight;
    run.cacheIndex = -1;
    // Queued input: the runner's procedure keeps the dialog up headless.
    PostMessageA(0, WM_NULL, 0, 0);
    HWND dialog = CreateDialogFromTemplate(0, static_cast<const BYTE*>(bytes), built.placementOffset, 0,
                                           FormatterDialogProc, reinterpret_cast<LPARAM>(&run));
    if (dialog) {
        g_opened = true;
        DestroyWindow(dialog);
    }
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    }
    GlobalUnlock(block);
    GlobalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    static const bool ready = [] {
        setenv("PLEXA_BACKEND", "headless", 1);
        InstallStandardControls();
        InitDialogFormatterWith(GetModuleHandleA(nullptr), MeasureDialogFont());
        RegisterDialogClass();
        // A layout that builds must open: without the class and the
        // controls nothing past the formatter would be reached.
        static const char kProbe[] = "\\DProbe\\#1BOK\n\\sText\\#10e\n";
        BuiltDialog probe;
        if (BuildDialogTemplate(kProbe, sizeof kProbe - 1, &probe) == 0) {
            Open(probe);
            FreeBuiltDialog(&probe);
        }
        if (!g_opened) std::abort();
        return true;
    }();
    (void)ready;
    BuiltDialog built;
    if (BuildDialogTemplate(reinterpret_cast<const char*>(data), size, &built) == 0) {
        Open(built);
        FreeBuiltDialog(&built);
    }
    return 0;
}
