/*
 * Answers questions about the desktop's sizes and settings from constants and three process-wide
 * values: the screen's width, its height and the double-click time. GetSystemMetrics computes the
 * metrics that follow the screen and looks the others up in a table. SystemParametersInfoA writes
 * through param in the type the action implies, and it repeats some of the table's numbers, so the
 * two have to be changed together.
 */
#include "platform/user/system/metrics.h"

#include <atomic>
#include <cstring>

#include "platform/kernel/last_error.h"

namespace {

// Atomic, so one thread can read a value while another sets it; width and height are two separate
// stores.
std::atomic<int> g_screenWidth{1024};
std::atomic<int> g_screenHeight{768};
std::atomic<UINT> g_doubleClickTime{500};

// Metrics that do not follow the screen, as a 96-dpi desktop has them.
struct FixedMetric {
    int index;
    int value;
};
// Searched from the top; an index found neither here nor in the switch of GetSystemMetrics gives
// 0.
constexpr FixedMetric kFixed[] = {
    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},    {SM_CYCAPTION, 19},     {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},    {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},    {SM_CXICON, 32},       {SM_CYICON, 32},        {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},    {SM_CYMENU, 19},       {SM_MOUSEPRESENT, 1},   {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},   {SM_SWAPBUTTON, 0},    {SM_CXMIN, 112},        {SM_CYMIN, 27},
    {SM_CXSIZE, 18},      {SM_CYSIZE, 18},       {SM_CXFRAME, 4},        {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},   {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75}, {SM_CMOUSEBUTTONS, 3}, {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},       {SM_CXMINSPACING, 160}, {SM_CYMINSPACING, 24}, {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},    {SM_CYSMCAPTION, 15},  {SM_CXSMSIZE, 12},      {SM_CYSMSIZE, 14},
    {SM_CXMENUSIZE, 18},  {SM_CYMENUSIZE, 18},   {SM_ARRANGE, 8},        {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24}, {SM_CXDRAG, 4},        {SM_CYDRAG, 4},         {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13}, {SM_MOUSEWHEELPRESENT, 1},
};

// The non-client fonts: the period's sans-serif face at 8 points.
LOGFONTA UiFont(LONG weight) {
    LOGFONTA f{};
    // A negative height asks for the character height without internal leading: 8 points at 96 dpi
    // are 8 * 96 / 72 = 10.67, rounded to 11.
    f.lfHeight = -11;
    f.lfWeight = weight;
    f.lfCharSet = 0;  // ANSI
    std::strcpy(f.lfFaceName, "MS Sans Serif");
    return f;
}

bool Fail() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

}  // namespace

void SetScreenSize(int width, int height) {
    // A size that is not positive leaves both values as they were.
    if (width <= 0 || height <= 0) return;
    g_screenWidth = width;
    g_screenHeight = height;
}

int GetSystemMetrics(int index) {
    const int w = g_screenWidth, h = g_screenHeight;
    const int frame = 4;
    switch (index) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    // The work area is the whole screen: there is no task bar.
    case SM_CXFULLSCREEN: return w;
    // The height less one caption (SM_CYCAPTION, 19): 768 gives 749.
    case SM_CYFULLSCREEN: return h - 19;
    // The frame of a maximised window hangs over both edges: 1024 + 2 * 4 = 1032.
    case SM_CXMAXIMIZED: return w + 2 * frame;
    case SM_CYMAXIMIZED: return h + 2 * frame;
    case SM_CXMAXTRACK: return w + 3 * frame;
    case SM_CYMAXTRACK: return h + 3 * frame;
    }
    for (const FixedMetric& m : kFixed)
        if (m.index == index) return m.value;
    return 0;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* param, UINT) {
    // Refused before the action is looked at, as the actions handled here all write to param.
    if (!param) return Fail();
    switch (action) {
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(param) = RECT{0, 0, g_screenWidth, g_screenHeight};
        return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSA*>(param);
        // The caller fills in cbSize before the call; it is set again below because clearing the
        // record wipes it.
        if (m->cbSize != sizeof(NONCLIENTMETRICSA)) return Fail();
        *m = NONCLIENTMETRICSA{};
        m->cbSize = sizeof(NONCLIENTMETRICSA);
        m->iBorderWidth = 1;
        // The scroll, caption and menu sizes match SM_CXVSCROLL, SM_CXSIZE and SM_CXMENUSIZE in
        // kFixed.
        m->iScrollWidth = 16;
        m->iScrollHeight = 16;
        m->iCaptionWidth = 18;
        m->iCaptionHeight = 18;
        m->lfCaptionFont = UiFont(700);
        m->iSmCaptionWidth = 12;
        m->iSmCaptionHeight = 14;
        m->lfSmCaptionFont = UiFont(400);
        m->iMenuWidth = 18;
        m->iMenuHeight = 18;
        m->lfMenuFont = UiFont(400);
        m->lfStatusFont = UiFont(400);
        m->lfMessageFont = UiFont(400);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: *static_cast<LOGFONTA*>(param) = UiFont(400); return TRUE;
    case SPI_GETKEYBOARDDELAY: *static_cast<UINT*>(param) = 1; return TRUE;
    case SPI_GETKEYBOARDSPEED: *static_cast<UINT*>(param) = 31; return TRUE;
    case SPI_GETBORDER: *static_cast<int*>(param) = 1; return TRUE;
    case SPI_GETDRAGFULLWINDOWS: *static_cast<BOOL*>(param) = FALSE; return TRUE;
    // Both only report the spacing through param; the unnamed arguments are ignored.
    case SPI_ICONHORIZONTALSPACING:
    case SPI_ICONVERTICALSPACING: *static_cast<int*>(param) = 75; return TRUE;
    case SPI_GETICONTITLEWRAP: *static_cast<BOOL*>(param) = TRUE; return TRUE;
    case SPI_GETMENUDROPALIGNMENT: *static_cast<BOOL*>(param) = FALSE; return TRUE;
    case SPI_GETSHOWSOUNDS: *static_cast<BOOL*>(param) = FALSE; return TRUE;
    case SPI_GETSCREENSAVETIMEOUT: *static_cast<int*>(param) = 0; return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(param) = 3; return TRUE;
    }
    return Fail();
}

UINT GetDoubleClickTime() { return g_doubleClickTime; }

BOOL SetDoubleClickTime(UINT milliseconds) {
    g_doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}
