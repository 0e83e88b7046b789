/*
 * Shows an alert through the registered user interface, or writes it to standard error when there
 * is no display or no alert function. AlertByStringId loads and formats a string and hands the
 * result to ShowAlertText.
 */
#include "shell/startup_alerts.h"

#include <cstdarg>
#include <cstdio>

#include "platform/kernel/strings.h"
#include "platform/user/backend.h"
#include "shell/shell_services.h"

namespace {
void (*g_removeSplash)() = nullptr;
}

void SetSplashRemover(void (*remove)()) { g_removeSplash = remove; }

void ShowAlertText(const char* text) {
    // Runs before every alert, so the remover must bear repeated calls.
    if (g_removeSplash) g_removeSplash();
    // Headless, nobody could answer a box: the text goes to standard error.
    const ShellUiServices* ui = ShellUi();
    if (CurrentBackend() != Backend::Headless && ui && ui->ShowAlert) {
        ui->ShowAlert(text ? text : "");
        return;
    }
    std::fprintf(stderr, "PLEXA: %s\n", text ? text : "");
}

void AlertByStringId(UINT id, ...) {
    char format[256];
    // An id without a text still alerts, as "Message 77.", and the arguments go unused.
    if (LoadShellString(id, format, sizeof format) <= 0) std::snprintf(format, sizeof format, "Message %u.", id);
    char text[1024];
    va_list args;
    va_start(args, id);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowAlertText(text);
}
