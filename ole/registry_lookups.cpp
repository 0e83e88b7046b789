#include "ole/registry_lookups.h"

#include <string>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/component/hresult_map.h"
#include "core/files/control_text_fields.h"
#include "ole/registration.h"
#include "platform/com/hresult.h"
#include "platform/registry/registry.h"

namespace {

constexpr char kSource[] = "OLEREG";

const Ole1ClassServices* g_ole1 = nullptr;
PLEXA_SERVICE_TABLE(Ole1ClassServices, g_ole1);

constexpr size_t kPathBuffer = 265;

// The default value of a key below the classes root; false when it has none.
bool ClassesValue(const std::string& key, std::string* value) {
    HKEY k = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    char text[kPathBuffer] = {};
    DWORD size = sizeof text - 1, type = 0;
    const LONG r = RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS || !text[0]) return false;
    *value = text;
    return true;
}

char g_unknownType[2][9] = {"DontKnow", "DontKnow"};

}  // namespace

void RegisterOle1ClassServices(const Ole1ClassServices* services) { g_ole1 = services; }

ErrorCode FindOle1Server(REFCLSID clsid) {
    if (!g_ole1 || !g_ole1->IsOle1Class || !g_ole1->IsOle1Class(clsid)) return 0;
    char key[64] = "CLSID\\";
    GuidToString(key, sizeof key, clsid);
    std::string server, progId;
    const bool found = ClassesValue(std::string(key) + "\\LocalServer", &server) ||
                       (ClassesValue(std::string(key) + "\\ProgID", &progId) &&
                        ClassesValue(progId + "\\Protocol\\StdFileEditing\\server", &server));
    const WORD field = APPCB_OFFSET(Ole1ServerPath);
    if (!found) {
        SetAppString(field, "");
        return ReportError(HresultToError(CO_E_APPNOTFOUND), kSource, __LINE__);
    }
    return SetAppString(field, server.c_str());
}

char* UnknownTypeText(int which) { return g_unknownType[which ? 1 : 0]; }
