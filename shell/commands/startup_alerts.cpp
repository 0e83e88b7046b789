/*
 * Shows alerts by text or by string id, using hooks when they are set and falling back to a plain
 * message box, or to standard error when headless. AlertByStringId formats its text and hands it
 * to ShowAlertText unless the string hook takes it over.
 */
#include "shell/commands/startup_alerts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kernel/strings.h"
#include "platform/user/windows/backend.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/application_state.h"
#include "shell/windows/frame_window.h"
#include "shell/shell_services.h"

namespace {
// Each hook may stay null; callers test it before use.
void (*g_removeSplash)() = nullptr;
int (*g_showBox)(UINT style, const char* text) = nullptr;
int (*g_showString)(UINT style, UINT stringId, va_list args) = nullptr;
}

void SetSplashRemover(void (*remove)()) { g_removeSplash = remove; }
void RemoveSplashNow() {
    if (g_removeSplash) g_removeSplash();
}
void SetAlertBoxShower(int (*showText)(UINT style, const char* text),
                       int (*showString)(UINT style, UINT stringId, va_list args)) {
    g_showBox = showText;
    g_showString = showString;
}

void ShowAlertText(const char* text) {
    // Done first, before any box is put up.
    if (g_removeSplash) g_removeSplash();
    // Headless, nobody could answer a box: the text goes to standard error.
    if (CurrentBackend() != Backend::Headless && g_showBox) {
        g_showBox(MB_OK | MB_ICONEXCLAMATION, text ? text : "");
        return;
    }
    if (CurrentBackend() != Backend::Headless) {
        char title[64];
        // A caption that cannot be loaded is replaced, so the box still has a title.
        if (LoadShellString(kFrameCaptionString, title, sizeof title) <= 0) std::strcpy(title, "PLEXA");
        MessageBoxA(App().frameWindow, text ? text : "", title, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::fprintf(stderr, "PLEXA: %s\n", text ? text : "");
}

int AlertByStringId(UINT id, ...) {
    va_list args;
    va_start(args, id);
    // The hook consumes args, so this branch must return and not format with them again.
    if (g_showString) {
        const int answer = g_showString(MB_OK | MB_ICONEXCLAMATION, id, args);
        va_end(args);
        return answer;
    }
    char format[256];
    // With no string for id 4023 the text becomes "Message 4023." and the extra arguments go
    // unused.
    if (LoadShellString(id, format, sizeof format) <= 0) std::snprintf(format, sizeof format, "Message %u.", id);
    char text[1024];
    // Longer text is cut to 1023 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ShowAlertText(text);
    return IDOK;
}
