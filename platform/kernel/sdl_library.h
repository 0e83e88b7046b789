// The desktop library (SDL2), loaded when the desktop backend or a sound
// first wants it rather than with the program's main library, so that a
// process that never shows a window or plays a sound (headless work,
// printing, a shell's icon handler) does not load it and what it pulls in.
//
// Its users include this header in place of SDL's: each function they call
// is then a slot of the loaded library's table. LoadSdlLibrary must have
// answered true before any of them is called.
#pragma once

#include <SDL.h>

#define PLEXA_SDL_FUNCTIONS(X) \
    X(SDL_CaptureMouse) \
    X(SDL_ClearQueuedAudio) \
    X(SDL_CloseAudioDevice) \
    X(SDL_ConvertPixels) \
    X(SDL_CreateWindow) \
    X(SDL_Delay) \
    X(SDL_DestroyWindow) \
    X(SDL_FlashWindow) \
    X(SDL_FreeWAV) \
    X(SDL_GetClipboardText) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDesktopDisplayMode) \
    X(SDL_GetGlobalMouseState) \
    X(SDL_GetKeyboardFocus) \
    X(SDL_GetQueuedAudioSize) \
    X(SDL_GetTicks) \
    X(SDL_GetWindowFlags) \
    X(SDL_GetWindowID) \
    X(SDL_GetWindowPosition) \
    X(SDL_GetWindowSize) \
    X(SDL_GetWindowSurface) \
    X(SDL_HasClipboardText) \
    X(SDL_HideWindow) \
    X(SDL_InitSubSystem) \
    X(SDL_LoadWAV_RW) \
    X(SDL_LockSurface) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_PushEvent) \
    X(SDL_QueueAudio) \
    X(SDL_QuitSubSystem) \
    X(SDL_RWFromConstMem) \
    X(SDL_RaiseWindow) \
    X(SDL_RegisterEvents) \
    X(SDL_SetClipboardText) \
    X(SDL_SetHint) \
    X(SDL_SetWindowAlwaysOnTop) \
    X(SDL_SetWindowInputFocus) \
    X(SDL_SetWindowPosition) \
    X(SDL_SetWindowSize) \
    X(SDL_SetWindowTitle) \
    X(SDL_ShowWindow) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_UnlockSurface) \
    X(SDL_UpdateWindowSurface) \
    X(SDL_UpdateWindowSurfaceRects) \
    X(SDL_WaitEvent) \
    X(SDL_WaitEventTimeout) \
    X(SDL_WarpMouseGlobal) \
    X(SDL_free)

struct SdlLibrary {
#define PLEXA_SDL_SLOT(name) decltype(&::name) name;
    PLEXA_SDL_FUNCTIONS(PLEXA_SDL_SLOT)
#undef PLEXA_SDL_SLOT
};

// Loads the library and finds every function of the table, once; false when
// the library or one of its functions is not there (no desktop, no sound).
// Safe from any thread.
bool LoadSdlLibrary();
// The table, once LoadSdlLibrary answered true.
const SdlLibrary& SdlLib();

#ifndef PLEXA_SDL_LIBRARY_TABLE
#define SDL_CaptureMouse SdlLib().SDL_CaptureMouse
#define SDL_ClearQueuedAudio SdlLib().SDL_ClearQueuedAudio
#define SDL_CloseAudioDevice SdlLib().SDL_CloseAudioDevice
#define SDL_ConvertPixels SdlLib().SDL_ConvertPixels
#define SDL_CreateWindow SdlLib().SDL_CreateWindow
#define SDL_Delay SdlLib().SDL_Delay
#define SDL_DestroyWindow SdlLib().SDL_DestroyWindow
#define SDL_FlashWindow SdlLib().SDL_FlashWindow
#define SDL_FreeWAV SdlLib().SDL_FreeWAV
#define SDL_GetClipboardText SdlLib().SDL_GetClipboardText
#define SDL_GetCurrentVideoDriver SdlLib().SDL_GetCurrentVideoDriver
#define SDL_GetDesktopDisplayMode SdlLib().SDL_GetDesktopDisplayMode
#define SDL_GetGlobalMouseState SdlLib().SDL_GetGlobalMouseState
#define SDL_GetKeyboardFocus SdlLib().SDL_GetKeyboardFocus
#define SDL_GetQueuedAudioSize SdlLib().SDL_GetQueuedAudioSize
#define SDL_GetTicks SdlLib().SDL_GetTicks
#define SDL_GetWindowFlags SdlLib().SDL_GetWindowFlags
#define SDL_GetWindowID SdlLib().SDL_GetWindowID
#define SDL_GetWindowPosition SdlLib().SDL_GetWindowPosition
#define SDL_GetWindowSize SdlLib().SDL_GetWindowSize
#define SDL_GetWindowSurface SdlLib().SDL_GetWindowSurface
#define SDL_HasClipboardText SdlLib().SDL_HasClipboardText
#define SDL_HideWindow SdlLib().SDL_HideWindow
#define SDL_InitSubSystem SdlLib().SDL_InitSubSystem
#define SDL_LoadWAV_RW SdlLib().SDL_LoadWAV_RW
#define SDL_LockSurface SdlLib().SDL_LockSurface
#define SDL_OpenAudioDevice SdlLib().SDL_OpenAudioDevice
#define SDL_PauseAudioDevice SdlLib().SDL_PauseAudioDevice
#define SDL_PollEvent SdlLib().SDL_PollEvent
#define SDL_PushEvent SdlLib().SDL_PushEvent
#define SDL_QueueAudio SdlLib().SDL_QueueAudio
#define SDL_QuitSubSystem SdlLib().SDL_QuitSubSystem
#define SDL_RWFromConstMem SdlLib().SDL_RWFromConstMem
#define SDL_RaiseWindow SdlLib().SDL_RaiseWindow
#define SDL_RegisterEvents SdlLib().SDL_RegisterEvents
#define SDL_SetClipboardText SdlLib().SDL_SetClipboardText
#define SDL_SetHint SdlLib().SDL_SetHint
#define SDL_SetWindowAlwaysOnTop SdlLib().SDL_SetWindowAlwaysOnTop
#define SDL_SetWindowInputFocus SdlLib().SDL_SetWindowInputFocus
#define SDL_SetWindowPosition SdlLib().SDL_SetWindowPosition
#define SDL_SetWindowSize SdlLib().SDL_SetWindowSize
#define SDL_SetWindowTitle SdlLib().SDL_SetWindowTitle
#define SDL_ShowWindow SdlLib().SDL_ShowWindow
#define SDL_StartTextInput SdlLib().SDL_StartTextInput
#define SDL_StopTextInput SdlLib().SDL_StopTextInput
#define SDL_UnlockSurface SdlLib().SDL_UnlockSurface
#define SDL_UpdateWindowSurface SdlLib().SDL_UpdateWindowSurface
#define SDL_UpdateWindowSurfaceRects SdlLib().SDL_UpdateWindowSurfaceRects
#define SDL_WaitEvent SdlLib().SDL_WaitEvent
#define SDL_WaitEventTimeout SdlLib().SDL_WaitEventTimeout
#define SDL_WarpMouseGlobal SdlLib().SDL_WarpMouseGlobal
#define SDL_free SdlLib().SDL_free
#endif
