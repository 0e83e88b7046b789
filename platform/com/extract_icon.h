// IExtractIconA: what a shell asks of an icon handler: where a file's icon
// is, and the icons themselves.
#pragma once

#include "platform/com/unknown.h"
#include "platform/types.h"

constexpr IID IID_IExtractIconA = {0x000214EB, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// GetIconLocation out flags.
constexpr UINT GIL_SIMULATEDOC = 0x0001;
constexpr UINT GIL_PERINSTANCE = 0x0002;  // the icon is this file's: not cached by class
constexpr UINT GIL_PERCLASS = 0x0004;
constexpr UINT GIL_NOTFILENAME = 0x0008;  // the location is no file: Extract gives the icons
constexpr UINT GIL_DONTCACHE = 0x0010;

struct IExtractIconA : IUnknown {
    STDMETHOD(GetIconLocation)(UINT flags, LPSTR iconFile, UINT size, int* index, UINT* outFlags) PURE;
    // sizes: the large icon's size in the low word, the small one's in the high word.
    STDMETHOD(Extract)(LPCSTR file, UINT index, HICON* large, HICON* small, UINT sizes) PURE;

protected:
    ~IExtractIconA() = default;
};
