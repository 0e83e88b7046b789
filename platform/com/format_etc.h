// Data transfer formats: the standard clipboard format numbers and the
// FORMATETC record that data objects and the paste lists describe a format
// with.
#pragma once

#include "platform/types.h"

constexpr WORD CF_TEXT = 1;
constexpr WORD CF_BITMAP = 2;
constexpr WORD CF_METAFILEPICT = 3;
constexpr WORD CF_OEMTEXT = 7;
constexpr WORD CF_DIB = 8;
constexpr WORD CF_ENHMETAFILE = 14;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

struct FORMATETC {
    WORD cfFormat;
    DWORD ptd;  // target device: none
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
