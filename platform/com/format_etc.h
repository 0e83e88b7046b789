// Data transfer formats: the standard clipboard format numbers, the target
// device a rendering is meant for, and the FORMATETC record that data
// objects and the paste lists describe a format with.
#pragma once

#include "platform/com/hresult.h"
#include "platform/types.h"

constexpr WORD CF_TEXT = 1;
constexpr WORD CF_BITMAP = 2;
constexpr WORD CF_METAFILEPICT = 3;
constexpr WORD CF_OEMTEXT = 7;
constexpr WORD CF_DIB = 8;
constexpr WORD CF_ENHMETAFILE = 14;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

constexpr HRESULT DV_E_FORMATETC = PLEXA_HR(0x80040064u);
constexpr HRESULT DV_E_DVTARGETDEVICE = PLEXA_HR(0x80040065u);
constexpr HRESULT DV_E_STGMEDIUM = PLEXA_HR(0x80040066u);
constexpr HRESULT DV_E_STATDATA = PLEXA_HR(0x80040067u);
constexpr HRESULT DV_E_LINDEX = PLEXA_HR(0x80040068u);
constexpr HRESULT DV_E_TYMED = PLEXA_HR(0x80040069u);
constexpr HRESULT DV_E_CLIPFORMAT = PLEXA_HR(0x8004006Au);
constexpr HRESULT DV_E_DVASPECT = PLEXA_HR(0x8004006Bu);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = PLEXA_HR(0x80040003u);
constexpr HRESULT OLE_E_NOCONNECTION = PLEXA_HR(0x80040004u);
constexpr HRESULT OLE_E_BLANK = PLEXA_HR(0x80040007u);
constexpr HRESULT DATA_S_SAMEFORMATETC = PLEXA_HR(0x00040130u);

// A target device: the sizes and offsets (from the record's start) of the
// driver, device and port names and of the device mode in tdData.
struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
};

struct FORMATETC {
    WORD cfFormat;
    DVTARGETDEVICE* ptd;  // null: the screen
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
