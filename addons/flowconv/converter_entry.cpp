// The converter library plxcnv32.pxl: its entry point of the add-on
// protocol, its two add-ons, its start-up and end, and FileOpen exported by
// name.
#include "addons/addonsupport/addon_support.h"
#include "addons/flowconv/abc/abc_driver.h"
#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/converter_entry.h"
#include "addons/flowconv/picture_import.h"
#include "addons/flowconv/corel/cfl_converter.h"
#include "platform/com/com_init.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

namespace {

// The add-on table: the name field holds the number of the string that names it.
struct ConverterAddon {
    // RegisterConverterAddons hands number, flags, mask and reserved to the host unchanged, and
    // the host sends number back in wParam when the add-on is run. A new row therefore also needs
    // its number in the ADDON_MSG_RUN case and a larger count in the ADDON_MSG_ENUMERATE case.
    WORD number, flags, mask;
    DWORD reserved;
    UINT nameString;
};
const ConverterAddon kConverterAddons[] = {
    {128, 0x0011, 0xFFFF, 0, 128},  // "Plexa File Converter"
    {129, 0x0011, 0xFFFF, 0, 129},  // "Plexa Flowchart Converter"
};

}  // namespace

WORD RegisterConverterAddons(WORD sessionId, const ConverterAddon* table, int count);

// Offers the rows to the host one by one and stops at the first nonzero answer, which becomes the
// result; 0 means that the host took them all. Without a host callback the first row already ends
// it with ADDON_ERR_FAILED.
WORD RegisterConverterAddons(WORD sessionId, const ConverterAddon* table, int count) {
    if (!table) return ADDON_ERR_FAILED;
    HostCallbackFn callback = GetHostCallback();
    WORD answer = 0;
    for (int i = 0; i < count && answer == 0; ++i) {
        // The record holds just a pointer to the characters, so the string has to live in a local
        // until the callback has returned.
        const std::string name = table[i].nameString ? ConverterString(table[i].nameString) : std::string();
        AddonRecord record{table[i].number, table[i].flags, table[i].mask, table[i].reserved, name.c_str()};
        answer = callback ? callback(HOSTCB_REGISTER_ADDON, sessionId, &record) : ADDON_ERR_FAILED;
    }
    return answer;
}

WORD ConverterLibMain(WORD message, WORD wParam, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    switch (message) {
        case ADDON_MSG_LOAD: {
            auto callback = reinterpret_cast<HostCallbackFn>(lParam);
            // The first callback is kept. A later load message with a different one does not
            // replace it and is refused by the comparison below.
            if (!GetHostCallback()) SetHostCallback(callback);
            return GetHostCallback() == callback ? kConverterProtocolVersion : ADDON_ANS_REFUSE_LOAD;
        }
        case ADDON_MSG_UNLOAD:
            return 0;
        case ADDON_MSG_ENUMERATE:
            return request ? RegisterConverterAddons(request->sessionId, kConverterAddons, 2) : ADDON_ERR_FAILED;
        case ADDON_MSG_QUERY:
            return ADDON_ANS_YES;
        case ADDON_MSG_RUN:
            // Both add-ons start the same conversion. The result of FileOpen is dropped, so the
            // host is answered 0 whatever the outcome.
            if (wParam == 128 || wParam == 129) FileOpen(request ? request->arguments : nullptr);
            return 0;
        case ADDON_MSG_ABOUT:
        case ADDON_MSG_OPTIONS:
        case ADDON_MSG_CLOSE:
            return 0;
        default:
            return ADDON_ERR_NOT_HANDLED;
    }
}

BOOL ConverterAttach(HINSTANCE module) {
    AddonDllMain(module, DLL_PROCESS_ATTACH, nullptr);
    ConverterApplication& app = ConverterApp();
    // Set before OLE is started, because the warning for a failed start is itself a string of this
    // module.
    app.module = module;
    InstallConverterAppEntry();
    // FAILED lets S_FALSE through, the answer when OLE was already started on this thread; that
    // start also has to be balanced by OleUninitialize.
    if (FAILED(OleInitialize(nullptr))) {
        ShowConverterWarning(ConverterString(257).c_str());
        return FALSE;
    }
    app.importTypes = ImportTypeTable{};
    // The converters the driver dispatches to by the file's type.
    static const FlowConverterServices converters = {ConvertAbcFile, nullptr, nullptr};
    // The two null slots leave the CorelFLOW and picture entries as they are.
    RegisterFlowConverters(&converters);
    RegisterCorelFlowConverter();
    RegisterPictureImport();
    return TRUE;
}

void ConverterDetach() {
    ReleaseConverterApp();
    ConverterApp().importTypes = ImportTypeTable{};
    // Comes last, after the application's own release, as the counterpart of OleInitialize in
    // ConverterAttach.
    OleUninitialize();
}
