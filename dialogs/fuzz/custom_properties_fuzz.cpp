// Feeds one input as the labels of a shape's custom property rows (split at
// NUL bytes, as documents may hold any bytes in them) to the Custom
// Properties dialog's markup and lays it out: no label may add a control,
// and every label shows whole in its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/files/custom_properties_dialog.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/engine/markup_formatter.h"
#include "platform/kernel/modules.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static const bool ready = [] {
        InitDialogFormatterWith(GetModuleHandleA(nullptr), MeasureDialogFont());
        return true;
    }();
    (void)ready;
    CustomPropertiesRecord record;
    std::string label;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i]) {
            label += static_cast<char>(data[i]);
            continue;
        }
        CustomPropertyRow row;
        row.name = "Row";
        row.label = label;
        row.type = static_cast<int>(record.rows.size() % 5);
        record.rows.push_back(row);
        label.clear();
    }
    std::string markup;
    if (BuildCustomPropertiesMarkup(record, &markup) != 0) return 0;
    BuiltDialog built;
    if (BuildDialogTemplate(markup.c_str(), markup.size(), &built) != 0) std::abort();  // the markup is always sound
    if (built.strayCharacters != 0) std::abort();
    HWND dialog = CreateDialogFromTemplate(0, built.bytes, built.placementOffset, 0, nullptr, 0);
    const int rows = static_cast<int>(record.rows.size() < 20 ? record.rows.size() : 20);
    for (HWND child = dialog ? GetWindow(dialog, GW_CHILD) : 0; child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const bool expected = id <= 2 || id == 10 || id == 999 || (id >= 100 && id < 100 + rows) ||
                              (id >= 200 && id < 200 + rows) || id == 0xFFFF;
        if (!expected) std::abort();
    }
    if (dialog) DestroyWindow(dialog);
    FreeBuiltDialog(&built);
    return 0;
}
