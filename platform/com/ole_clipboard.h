// The OLE clipboard: a data object put on the clipboard offers its formats
// there (global memory ones), rendered when a reader asks for them, while
// the object stays held; text is rendered at once, for the desktop takes it
// when the clipboard closes and cannot ask later. A reader gets the object
// itself while it is on the clipboard, else a data object over what the
// clipboard holds (another program's text).
#pragma once

#include "platform/com/data_object.h"

constexpr HRESULT CLIPBRD_E_CANT_OPEN = PLEXA_HR(0x800401D0u);
constexpr HRESULT CLIPBRD_E_CANT_EMPTY = PLEXA_HR(0x800401D1u);
constexpr HRESULT CLIPBRD_E_CANT_SET = PLEXA_HR(0x800401D2u);
constexpr HRESULT CLIPBRD_E_BAD_DATA = PLEXA_HR(0x800401D3u);
constexpr HRESULT CLIPBRD_E_CANT_CLOSE = PLEXA_HR(0x800401D4u);

// Empties the clipboard and, with an object, offers its formats (as its
// EnumFormatEtc lists them) and holds it; null only empties it. The object
// put there before is released.
HRESULT OleSetClipboard(IDataObject* data);
// The held object with a reference, else an object over the clipboard's
// data (GetData copies a global block of a format it holds).
HRESULT OleGetClipboard(IDataObject** out);
// Renders every offered format into the clipboard and releases the held
// object: the data stays for other readers. S_OK with nothing held too.
HRESULT OleFlushClipboard();
// S_OK when the object is the one on the clipboard, else S_FALSE.
HRESULT OleIsCurrentClipboard(IDataObject* data);
