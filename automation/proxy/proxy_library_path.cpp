// The main library's build of the proxy module: GetServerLibraryPath names
// the library file.
#include "automation/proxy/proxy_object.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/modules.h"

BSTR ProxyServerLibraryPath() {
    const HMODULE library = GetModuleHandleA("plxlib32");
    if (!library) return nullptr;
    char path[265];
    const DWORD length = GetModuleFileNameA(library, path, sizeof path);
    if (length == 0 || length >= sizeof path) return nullptr;
    OLECHAR wide[265];
    const int n = MultiByteToWideChar(CP_ACP, 0, path, static_cast<int>(length), wide, 265);
    return n > 0 ? SysAllocStringLen(wide, static_cast<UINT>(n)) : nullptr;
}
