/*
 * Answers by opening the class's marker key; any failure to open it, not just its absence, gives
 * FALSE.
 */
#include "platform/com/ole1_class.h"

#include <cstring>

#include "platform/com/guid.h"
#include "platform/registry/registry.h"

BOOL CoIsOle1Class(REFCLSID clsid) {
    // Prefix 6, braced GUID 38, suffix 10 and the NUL take 55 of the 64 bytes.
    char key[64] = "CLSID\\";
    GuidToStringA(clsid, key + 6, sizeof(key) - 6);
    std::strcat(key, "\\Ole1Class");
    HKEY hkey = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &hkey) != ERROR_SUCCESS) return FALSE;
    RegCloseKey(hkey);
    return TRUE;
}
