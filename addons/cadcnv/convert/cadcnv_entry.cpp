// The converter's entry point: its add-ons, the answers to the host, and
// the program's Application object through the proxies' entry object.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/addonsupport/app_server.h"
#include "addons/cadcnv/convert/converter.h"
#include "addons/cadcnv/convert/dialogs.h"
#include "addons/cadcnv/export/export.h"
#include "automation/proxy/proxy_object.h"
#include "automation/proxy/proxy_server.h"
#include "platform/com/class_objects.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"

namespace {

// The entry object from the proxy module of the program that loaded us (the
// add-on runs in its process); through the registry only when it has none.
LONG CreateEntry(void** entry) {
    IClassFactory* factory = nullptr;
    if (SUCCEEDED(ProxyGetClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory))) && factory) {
        HRESULT hr = factory->CreateInstance(nullptr, IID_ProxyEntryInterface, entry);
        factory->Release();
        // A factory that can't make the object isn't final: control falls through to the
        // registered class.
        if (SUCCEEDED(hr)) return hr;
    }
    return CoCreateInstance(CLSID_ProxyObject, nullptr, CLSCTX_INPROC_SERVER, IID_ProxyEntryInterface, entry);
}
LONG AcceptVersion(void* entry, DWORD version) {
    return static_cast<ProxyEntryInterface*>(entry)->IsProxyVersionSupported(version) ? S_OK : E_FAIL;
}
LONG GetApplicationOf(void* entry, DWORD attach, void** application) {
    TypedProxyInterface* app = nullptr;
    // Any nonzero attach becomes 1. The pointer is stored even on failure, so the caller has to
    // look at the result too.
    HRESULT hr = static_cast<ProxyEntryInterface*>(entry)->GetApplicationProxy(attach ? 1 : 0, &app);
    *application = app;
    return hr;
}
void ReleaseEntry(void* entry) { static_cast<IUnknown*>(entry)->Release(); }
void ReleaseApplication(void* application) { static_cast<IUnknown*>(application)->Release(); }

// The functions are matched by position, so their order must follow the members of
// AppEntryServices.
const AppEntryServices kEntry = {CreateEntry, AcceptVersion, GetApplicationOf, ReleaseEntry, ReleaseApplication};

// "%s" of a coordinate: 15 significant digits, up to six after the separator.
std::string ExtentText(double v, char separator) {
    // Numbers that can't be shown, infinite or of more than 14 integer digits, become asterisks.
    if (!std::isfinite(v)) return "***";
    std::string out = v < 0 ? "-" : "";
    v = std::fabs(v);
    if (v == 0) return out + "0" + separator + "00000";
    // d is the number of digits before the separator: 3 for 123.456, 0 for 0.5 and -1 for 0.0123.
    int d = static_cast<int>(std::floor(std::log10(v))) + 1;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.14e", v);
    std::string m;
    // Collects the 15 digits of the mantissa, passing over the point and stopping at the exponent:
    // 123.456 gives 123456000000000.
    for (char ch : std::string(digits))
        if (ch >= '0' && ch <= '9') m += ch;
        else if (ch == 'e') break;
    m.resize(15, '0');
    if (d <= 0) {
        // Below 1, -d zeros come before five digits: 0.0123 gives 0.012300. With seven or more
        // such zeros nothing visible would be left, so a plain zero is written.
        if (-d >= 7) return out + "0" + separator + "000000";
        return out + "0" + separator + std::string(static_cast<size_t>(-d), '0') + m.substr(0, 5);
    }
    // For 123.456 this gives 123 and then 456000. With 14 integer digits only one of the 15 is
    // left for the fraction. Digits past the sixth are cut off, not rounded.
    if (d <= 14) return out + m.substr(0, static_cast<size_t>(d)) + separator + m.substr(static_cast<size_t>(d), std::min(15 - d, 6));
    return "***";
}

int ShowDrawingExtents(short session) {
    void* app = nullptr;
    // The application only has to be there; its reference is given back at once, and without one
    // the command ends quietly.
    if (GetApplicationObject(true, false, &app) != 2 || !app) return kCadOk;
    static_cast<IUnknown*>(app)->Release();
    ConverterContext c;
    c.session = session;
    c.addon = kAddonExtents;
    char file[128] = {};
    std::string title = CadString(908);
    int r = ChooseDrawingFile(&c, title.c_str(), false, file, sizeof file);
    // Cancelling the file dialog is a normal end, so no message follows.
    if (r) return r == kCadCancel ? kCadOk : r;
    DXEGRIP d = DXE_OpenDrawing(file);
    DXE_GetError(1);
    if (!d) return kCadCannotOpen;
    std::string pattern = CadString(909);
    if (pattern.empty()) {
        DXE_ReleaseGrip(d);
        return kCadNoString;
    }
    const char* name = file;
    // Either kind of slash ends a folder name, and what follows the last one is the file name.
    for (const char* p = file; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    std::string shortName(name);
    if (shortName.size() > 31) shortName.resize(31);
    char sep[4] = ".";
    GetProfileStringA("intl", "sDecimal", ".", sep, sizeof sep);
    // Without a header table the extents stay at zero and are shown so.
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (DXEGRIP header = DXE_GetTable(d, kDxfHeaderTable)) {
        DXE_GetExtentsMin(header, lo);
        DXE_GetExtentsMax(header, hi);
        DXE_ReleaseGrip(header);
    }
    char text[400];
    // The pattern from the string table has to take its arguments in this order: name, version
    // number, lower x and y, upper x and y. The version is read from the drawing, so the grip is
    // released only afterwards.
    std::snprintf(text, sizeof text, pattern.c_str(), shortName.c_str(), DXE_GetVersionNumber(d),
                  ExtentText(lo[0], sep[0]).c_str(), ExtentText(lo[1], sep[0]).c_str(), ExtentText(hi[0], sep[0]).c_str(),
                  ExtentText(hi[1], sep[0]).c_str());
    DXE_ReleaseGrip(d);
    HostMessageBox(static_cast<WORD>(session), AddonModule(), title.c_str(), 64, 0, text);
    return kCadOk;
}

WORD Query(WORD number) {
    // Showing extents needs no document, so it is answered before the application is looked for.
    if (number == kAddonExtents) return ADDON_ANS_YES;
    // This relies on the numbers from kAddonOpen to kAddonBatch being one unbroken range.
    if (number < kAddonOpen || number > kAddonBatch) return 0;
    void* app = nullptr;
    if (GetApplicationObject(true, false, &app) != 2 || !app) return 0;
    auto* application = static_cast<IApplicationProxy*>(app);
    IDocumentProxy* document = nullptr;
    WORD answer = ADDON_ANS_YES;
    if (SUCCEEDED(application->ActiveDocument(&document)) && document) {
        short inPlace = 0;
        // A document open in place in another program refuses the add-on, as does a failed query.
        // With no document at all the answer stays yes.
        answer = SUCCEEDED(document->InPlace(&inPlace)) && inPlace == 0 ? ADDON_ANS_YES : 0;
        document->Release();
    }
    application->Release();
    return answer;
}

}  // namespace

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    // The services are set before AddonDllMain runs, on every call whatever the reason; kEntry is
    // static, so the pointer stays valid.
    SetAppEntryServices(&kEntry);
    return AddonDllMain(module, reason, reserved);
}

PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD wParam, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    // Queries are answered without opening a session; only a run request goes past the next line.
    if (message == ADDON_MSG_QUERY) return Query(wParam);
    if (message != ADDON_MSG_RUN || !request) return DispatchLibMessage(message, wParam, request, AddonModule());
    const bool opened = OpenLibSession(request) == 0;
    const WORD session = request->sessionId;
    int code;
    if (!opened) {
        code = kCadFailed;
    } else {
        bool silent = false;
        const char* file = FileOfArguments(request->arguments, &silent);
        switch (wParam) {
        case kAddonExtents: code = ShowDrawingExtents(static_cast<short>(session)); break;
        case kAddonOpen:
        case kAddonInsert:
        case kAddonLibrary:
        case kAddonBatch: code = RunImportAddon(wParam, static_cast<short>(session), file, silent); break;
        case kAddonExport:
        case kAddonAppend: code = RunExportAddon(wParam, static_cast<short>(session), file, silent); break;
        default: code = kCadFailed; break;
        }
    }
    // The result code is also the number of its message in the string table, so a new code needs a
    // string of its own.
    if (code != kCadOk && code != kCadCancel) {
        std::string text = CadString(code);
        HostMessageBox(session, AddonModule(), nullptr, 64, 0, text.c_str());
    }
    // A session that never opened isn't closed. After one that did, the return is 0 even if the
    // add-on failed, since the user has already been shown the message.
    if (!opened) return ADDON_ERR_FAILED;
    CloseLibSession(session);
    return 0;
}
