// Formatted text in a rectangle: aligned, broken into lines at words or line
// ends, '&' marking the letter to underline, tabs expanded, or only
// measured. Lines are the font's height apart.
#pragma once

#include "platform/gdi/gdi_types.h"

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;

// count -1: the text runs to its terminator. The text's height; with
// DT_VCENTER or DT_BOTTOM (single line) the offset from the rectangle's top
// to the bottom of the text. DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to bound the lines (the width given is where
// DT_WORDBREAK breaks). 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
