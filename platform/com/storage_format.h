// What a storage says of the object saved in it beyond its class: the
// clipboard format and user type name of its data ("\1CompObj"), and the
// flag that asks the object's server to convert it on its next load
// ("\1Ole").
#pragma once

#include "platform/com/storage_interfaces.h"

// A format of 0 writes none. A registered format is kept by its name, so
// that it reads back as that name's number in any process.
HRESULT WriteFmtUserTypeStg(IStorage* storage, WORD format, LPCOLESTR userType);
// The format (0 when none or its name cannot be registered here) and the
// user type in task memory (null when none), each when asked. A storage
// without the stream gives STG_E_FILENOTFOUND; damaged contents (a length
// beyond the stream or beyond the caps) STG_E_DOCFILECORRUPT, and nothing is
// handed out.
HRESULT ReadFmtUserTypeStg(IStorage* storage, WORD* format, LPOLESTR* userType);
// S_OK when the flag is set, S_FALSE when it is not (also without the
// stream).
HRESULT GetConvertStg(IStorage* storage);
HRESULT SetConvertStg(IStorage* storage, BOOL convert);

// The longest user type and format name read back, in characters.
constexpr ULONG kStgMaxUserTypeChars = 1024;
constexpr ULONG kStgMaxFormatNameChars = 256;
