// Feeds one input to the reader of dialog templates, as a dialog made from
// it, and works every control the template gave: a click (check boxes and
// option groups by the template's styles), the focus and a typed character.
#include <cstddef>
#include <cstdint>

#include "platform/controls/standard_controls.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    InstallStandardControls();
    HWND dialog = CreateDialogFromTemplate(0, data, static_cast<DWORD>(size), 0, nullptr, 0);
    if (!dialog) return 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        SendMessageA(c, BM_CLICK, 0, 0);
        SetFocus(c);
        SendMessageA(c, WM_CHAR, 'a', 0);
        IsDlgButtonChecked(dialog, GetDlgCtrlID(c));
    }
    DestroyWindow(dialog);
    return 0;
}
