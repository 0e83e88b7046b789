// Resources: the data that the resource compiler (tools/rc) links into a
// module, found by type and name, and the string loader.
//
// The compiler writes a PlexaResourceDirectory per script. In an executable
// or a static library it registers the directory at static initialisation
// under the module name it was given; in a shared object it exports it as the
// C function PlexaModuleResources, which LoadLibraryA asks for.
//
// Layouts of the data, as the period's system keeps them:
// - RT_STRING: string id n lives in block (n >> 4) + 1 at index n & 15; a
//   block is 16 counted strings, each a little-endian WORD count of
//   characters followed by that many characters of code page 1252 (no NUL);
//   an absent string has count 0.
// - RT_BITMAP: the .bmp file without its 14-byte file header.
// - RT_GROUP_ICON / RT_GROUP_CURSOR: a GRPICONDIR followed by one
//   GRPICONDIRENTRY / GRPCURSORDIRENTRY per image; each image is an RT_ICON
//   (the image bytes) or RT_CURSOR (WORD hot spot x, WORD hot spot y, then
//   the image bytes) under the id that the entry names.
#pragma once

#include "platform/kernel/language_ids.h"
#include "platform/types.h"

// Integer resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

constexpr WORD kResourceTypeCursor = 1;
constexpr WORD kResourceTypeBitmap = 2;
constexpr WORD kResourceTypeIcon = 3;
constexpr WORD kResourceTypeMenu = 4;
constexpr WORD kResourceTypeDialog = 5;
constexpr WORD kResourceTypeString = 6;
constexpr WORD kResourceTypeAccelerator = 9;
constexpr WORD kResourceTypeRcData = 10;
constexpr WORD kResourceTypeGroupCursor = 12;
constexpr WORD kResourceTypeGroupIcon = 14;

// Languages: every compiled resource is United States English.
constexpr WORD kResourceLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// One resource as compiled. A type or name given by string is kept in upper
// case in typeName / name (null for an integer id).
struct PlexaResource {
    const char* typeName;
    WORD typeId;
    const char* name;
    WORD nameId;
    WORD language;
    const BYTE* data;
    DWORD size;
};

struct PlexaResourceDirectory {
    const char* module;  // the module's name without extension; null: the executable
    const PlexaResource* entries;
    DWORD count;
};

// Made by the compiler's output in executables and static libraries.
struct PlexaResourceRegistration {
    explicit PlexaResourceRegistration(const PlexaResourceDirectory* directory);
};

// Stored icon and cursor directories.
#pragma pack(push, 2)
struct GRPICONDIR {
    WORD idReserved;  // 0
    WORD idType;      // 1 icon, 2 cursor
    WORD idCount;
};
struct GRPICONDIRENTRY {
    BYTE bWidth;
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;
    WORD nId;
};
struct GRPCURSORDIRENTRY {
    WORD wWidth;
    WORD wHeight;  // twice the image height: the image and its mask
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;  // the image and its 4-byte hot spot
    WORD nId;
};
#pragma pack(pop)
static_assert(sizeof(GRPICONDIR) == 6);
static_assert(sizeof(GRPICONDIRENTRY) == 14);
static_assert(offsetof(GRPICONDIRENTRY, dwBytesInRes) == 8);
static_assert(sizeof(GRPCURSORDIRENTRY) == 14);
static_assert(offsetof(GRPCURSORDIRENTRY, dwBytesInRes) == 8);

// type and name are each an integer id (MAKEINTRESOURCEA), "#number", or a
// name compared without case. module null is the executable. Errors:
// ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources),
// ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_RESOURCE_LANG_NOT_FOUND, ERROR_MOD_NOT_FOUND (no such module).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// language LANG_NEUTRAL (or the user or system default) takes any language.
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);  // the data; read-only
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resource);  // nothing to free: FALSE, as the period's system
// Copies string id into buffer, cut to size - 1 characters and a NUL; returns
// the count copied without the NUL, 0 when the string is absent or empty
// (buffer then holds ""). A size of 0 or a null buffer copies nothing and
// returns 0.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// For the module loader: forgets the resource handles of a module being unloaded.
void ReleaseModuleResourceHandles(HMODULE module);
