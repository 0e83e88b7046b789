// A target device handed in with a rendering request (wide names, a wide
// device mode) turned into the ANSI form that the graphics functions take.
// The record comes from the caller: its size, offsets, names and device
// mode are checked against the size it gives before anything is read.
#pragma once

#include <cstddef>

#include "platform/com/format_etc.h"

// The sizes of the device-mode bases (the two 32-character names make the
// difference).
constexpr WORD kDevModeWideBase = 212;
constexpr WORD kDevModeAnsiBase = 148;

// Null gives null and S_OK. A record whose size, offsets, names or device
// mode do not lie within it gives DV_E_DVTARGETDEVICE; no memory
// E_OUTOFMEMORY; a name that does not convert E_UNEXPECTED. The result is
// freed with FreeTargetDevice; on failure *out is null.
HRESULT TargetDeviceToAnsi(const DVTARGETDEVICE* wide, DVTARGETDEVICE** out);
// The same over bytes of a known length (the record's own size must fit).
HRESULT TargetDeviceBytesToAnsi(const void* bytes, size_t size, DVTARGETDEVICE** out);
void FreeTargetDevice(DVTARGETDEVICE* device);
// A zeroed block of the program heap; E_OUTOFMEMORY when there is none.
HRESULT ConvertAlloc(size_t size, void** out);
