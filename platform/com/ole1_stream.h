// OLE 1 object streams: the caller's stream of an older object's bytes
// (OLESTREAM, read and written through its Get and Put), and the conversion
// of such an object into a storage of the current protocol.
//
// An OLE 1 object is, in order: its header (version u32, format u32: 1 a
// link, 2 embedded, 3 static; then for 1 and 2 three length-prefixed ANSI
// texts: class, topic, item), for an embedded object its native data (u32
// size and the bytes), for a link the network name, a reserved u32 and the
// update option; then a presentation (version, format 0 none or 5, a class
// "METAFILEPICT", "BITMAP" or "DIB", width and height in HIMETRIC, u32 size
// and the bytes; a metafile's start with the 8-byte 16-bit picture header).
#pragma once

#include "platform/com/format_etc.h"
#include "platform/com/storage_interfaces.h"

struct OLESTREAM;
struct OLESTREAMVTBL {
    // The bytes transferred, count on success; anything less is a failure.
    DWORD (*Get)(OLESTREAM* stream, void* buffer, DWORD count);
    DWORD (*Put)(OLESTREAM* stream, const void* buffer, DWORD count);
};
struct OLESTREAM {
    const OLESTREAMVTBL* lpstbl;
};

constexpr HRESULT CONVERT10_E_OLESTREAM_GET = PLEXA_HR(0x800401C0u);
constexpr HRESULT CONVERT10_E_OLESTREAM_PUT = PLEXA_HR(0x800401C1u);
constexpr HRESULT CONVERT10_E_OLESTREAM_FMT = PLEXA_HR(0x800401C2u);
constexpr HRESULT CONVERT10_E_STG_NO_STD_STREAM = PLEXA_HR(0x800401C5u);

// Longest class, topic or item text taken from a stream, with its NUL.
constexpr DWORD kOle1MaxName = 4096;
// Largest native or presentation data taken from a stream.
constexpr DWORD kOle1MaxData = 0x10000000;

// The storage of the object the stream holds: its class (the class
// registered for the OLE 1 class name, else REGDB_E_CLASSNOTREG), the
// native data as the stream "\1Ole10Native" (u32 size, then the bytes), a
// link's source as "\1Ole10Link" (the topic, "!" and the item), and a
// metafile presentation as the content picture of the presentation cache
// ("\2OlePres000", see presentation_cache.h). A damaged or truncated stream
// gives CONVERT10_E_OLESTREAM_GET or _FMT and writes nothing. ptd is unused.
HRESULT OleConvertOLESTREAMToIStorage(OLESTREAM* stream, IStorage* storage, const DVTARGETDEVICE* ptd);

// The class registered under a name (HKEY_CLASSES_ROOT\name\CLSID); an OLE 1
// class name is such a name. CO_E_CLASSSTRING when none.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out);
