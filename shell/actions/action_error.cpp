#include "shell/actions/action_error.h"

#include <cstdarg>
#include <cstring>

#include "core/base/errors.h"
#include "platform/kernel/strings.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"

namespace {

// The detail text prepared for the next report of its code.
char g_pendingText[kActionErrorTextSize];
WORD g_pendingCode = 0;

}  // namespace

void ActionName(void* customCommand, WORD id, char* name) {
    name[0] = 0;
    const CustomCommandServices* cs = CustomCommands();
    if (customCommand && cs && cs->GetItemText) cs->GetItemText(customCommand, name, kActionNameSize);
    name[kActionNameSize - 1] = 0;
    if (!name[0]) LoadShellString(kActionNameBase + NormalizeCommandId(id), name, kActionNameSize);
    if (!name[0]) lstrcpynA(name, "???", kActionNameSize);
}

int FormatActionError(void* customCommand, WORD id, WORD code, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    char name[kActionNameSize];
    ActionName(customCommand, id, name);
    char format[kWsprintfMax];
    char text[kWsprintfMax];
    text[0] = 0;
    if (code >= 1 && code <= 1999) {
        char detail[kActionErrorTextSize];
        if (g_pendingCode == code && g_pendingText[0]) {
            lstrcpynA(detail, g_pendingText, sizeof(detail));
        } else if (LoadShellString(ErrorMessageId(code), detail, sizeof(detail)) == 0) {
            lstrcpynA(detail, "???", sizeof(detail));
        }
        if (LoadShellString(kStrActionError, format, sizeof(format)) > 0) wsprintfA(text, format, static_cast<int>(code), name, detail);
    } else {
        if (LoadShellString(kStrInternalError, format, sizeof(format)) > 0)
            wsprintfA(text, format, static_cast<int>(code), static_cast<int>(NormalizeCommandId(id)), name);
    }
    lstrcpynA(buffer, text, size);
    return lstrlenA(buffer);
}

void ReportActionError(void* customCommand, WORD id, WORD code) {
    char text[kWsprintfMax];
    FormatActionError(customCommand, id, code, text, sizeof(text));
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ShowAlert) ui->ShowAlert(text);
    g_pendingCode = 0;
    std::memset(g_pendingText, 0, sizeof(g_pendingText));
}

void SetActionErrorText(UINT code, ...) {
    if (code == 0) return;
    std::memset(g_pendingText, 0, sizeof(g_pendingText));
    g_pendingCode = static_cast<WORD>(code);
    char format[kActionErrorTextSize];
    if (LoadShellString(ErrorMessageId(g_pendingCode), format, sizeof(format)) == 0) {
        lstrcpynA(g_pendingText, "???", sizeof(g_pendingText));
        return;
    }
    // The formatter may write up to its own limit; the pending text keeps
    // what fits its 256 bytes.
    char formatted[kWsprintfMax];
    va_list args;
    va_start(args, code);
    wvsprintfA(formatted, format, args);
    va_end(args);
    lstrcpynA(g_pendingText, formatted, sizeof(g_pendingText));
}

void ClearActionErrorText() {
    g_pendingCode = 0;
    std::memset(g_pendingText, 0, sizeof(g_pendingText));
}

const char* PendingActionErrorText(WORD* code) {
    if (code) *code = g_pendingCode;
    return g_pendingText;
}
