// Feeds one input to the formatter as markup text and opens the template it
// builds as a dialog (headless), as a layout built from document data would
// be opened.
#include <cstddef>
#include <cstdint>

#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/markup_formatter.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    static const bool ready = [] {
        InitDialogFormatterWith(GetModuleHandleA(nullptr), MeasureDialogFont());
        return true;
    }();
    (void)ready;
    BuiltDialog built;
    if (BuildDialogTemplate(reinterpret_cast<const char*>(data), size, &built) == 0) {
        HWND dialog = CreateDialogFromTemplate(0, built.bytes, built.placementOffset, 0, nullptr, 0);
        if (dialog) DestroyWindow(dialog);
        FreeBuiltDialog(&built);
    }
    return 0;
}
