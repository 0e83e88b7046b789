/*
 * Holds the one service table, created on the first call.
 */
#include "platform/user/windows/desktop.h"

DesktopServices& Desktop() {
    static DesktopServices services;
    return services;
}
