/*
 * Holds the one service table, built on first use.
 */
#include "platform/user/desktop.h"

DesktopServices& Desktop() {
    static DesktopServices services;
    return services;
}
