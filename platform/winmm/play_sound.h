// PlaySoundA of the sound library: plays a WAV file, or a sound named in the
// [sounds] section of WIN.INI ("name=file,description"), through SDL2 audio.
// FALSE when the sound cannot be found or read, or no audio device opens.
// The library is a built-in module named "winmm", found by
// LoadLibraryA("WINMM.DLL") and GetProcAddress(module, "PlaySoundA").
#pragma once

#include "platform/types.h"

constexpr DWORD SND_SYNC = 0x00000000;
constexpr DWORD SND_ASYNC = 0x00000001;
constexpr DWORD SND_NODEFAULT = 0x00000002;
constexpr DWORD SND_NOSTOP = 0x00000010;
constexpr DWORD SND_NOWAIT = 0x00002000;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;

// A null or empty sound stops the sound playing and gives TRUE. With
// SND_NOSTOP a sound still playing is left and the call gives FALSE;
// without SND_ASYNC the call returns when the sound has played.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
