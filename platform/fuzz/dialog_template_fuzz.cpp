// Feeds one input to the reader of dialog templates, as a dialog made from it.
#include <cstddef>
#include <cstdint>

#include "platform/user/dialogs.h"
#include "platform/user/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    HWND dialog = CreateDialogFromTemplate(0, data, static_cast<DWORD>(size), 0, nullptr, 0);
    if (dialog) DestroyWindow(dialog);
    return 0;
}
