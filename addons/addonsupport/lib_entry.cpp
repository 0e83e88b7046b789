/*
 * Answers the host's messages to an add-on library and calls the host back. The load message
 * stores the host's callback, which registration and message boxes need later. DispatchLibMessage
 * handles enumeration, about boxes and closing itself and leaves other messages to
 * DefaultLibAnswer. Add-on descriptions, about box ids and texts given by id come from the
 * module's resources, and the last function builds a path beside the module.
 */
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/window.h"

namespace {
HMODULE g_module = 0;
HostCallbackFn g_callback = nullptr;

// A custom resource of the module: its bytes and size, null when missing.
const BYTE* Resource(HMODULE module, WORD type, WORD id, DWORD* size) {
    HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
    if (!r) return nullptr;
    HGLOBAL g = LoadResource(module, r);
    *size = SizeofResource(module, r);
    return g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
}

WORD Word(const BYTE* p) {
    WORD v;
    // Copied bytewise, so p need not be aligned for a WORD.
    std::memcpy(&v, p, 2);
    return v;
}

// Text given by pointer, or by id below 0x10000 from the module's strings.
const char* TextOrString(LPCSTR value, HMODULE module, char* buffer, int size, bool emptyWhenMissing) {
    // A null pointer also lands in the id branch, as id 0. When no string loads, the caller gets
    // null or an empty string, as its flag asks.
    if (!IS_INTRESOURCE(value)) return value;
    buffer[0] = 0;
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(value));
    if (module && LoadStringA(module, id, buffer, size) > 0) return buffer;
    return emptyWhenMissing ? buffer : nullptr;
}
}  // namespace

BOOL AddonDllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}

HMODULE AddonModule() { return g_module; }

void SetHostCallback(HostCallbackFn callback) { g_callback = callback; }
HostCallbackFn GetHostCallback() { return g_callback; }

WORD DefaultLibAnswer(WORD message, WORD wParam, void* lParam, HMODULE module) {
    switch (message) {
        case ADDON_MSG_LOAD: {
            auto callback = reinterpret_cast<HostCallbackFn>(lParam);
            // The first load fixes the callback unless one is already set. A later load with the
            // same callback is accepted again; with a different one it is refused and the stored
            // one stays.
            if (!g_callback) g_callback = callback;
            return g_callback == callback ? kAddonHostVersion : ADDON_ANS_REFUSE_LOAD;
        }
        case ADDON_MSG_UNLOAD:
        case ADDON_MSG_ENUMERATE:
            return 0;
        case ADDON_MSG_QUERY:
            return ADDON_ANS_YES;
        case ADDON_MSG_RUN:
        case ADDON_MSG_ABOUT:
        case ADDON_MSG_OPTIONS:
        case ADDON_MSG_CLOSE:
            return 0;
        default:
            return ADDON_ERR_NOT_HANDLED;
    }
}

WORD DispatchLibMessage(WORD message, WORD wParam, AddonRequest* request, HMODULE module) {
    switch (message) {
        case ADDON_MSG_ENUMERATE:
            return request ? RegisterResourceAddons(request->sessionId, module) : ADDON_ERR_FAILED;
        case ADDON_MSG_ABOUT:
            if (OpenLibSession(request)) return ADDON_ERR_FAILED;
            ShowAddonAbout(request->sessionId, wParam, module);
            CloseLibSession(request->sessionId);
            return 0;
        case ADDON_MSG_CLOSE:
            if (request) CloseSessionWindows(request->sessionId);
            return 0;
        default:
            return DefaultLibAnswer(message, wParam, request, module);
    }
}

WORD RegisterAddons(WORD sessionId, const AddonRecord* records, int count) {
    if (!records || !g_callback) return ADDON_ERR_FAILED;
    for (int i = 0; i < count; ++i) {
        // The host gets the address of a copy, so a field it changes does not alter the caller's
        // const records.
        AddonRecord r = records[i];
        if (WORD answer = g_callback(HOSTCB_REGISTER_ADDON, sessionId, &r)) return answer;
    }
    return 0;
}

WORD RegisterResourceAddons(WORD sessionId, HMODULE module) {
    DWORD size = 0;
    const BYTE* count = Resource(module, kAddonCountType, 1, &size);
    WORD n = count && size >= 2 ? Word(count) : 0;
    if (n == 0) return ADDON_ERR_FAILED;
    // Runs from the highest id down to 1: with 3 add-ons the order is 3, 2, 1. A bad description
    // ends the run, and the add-ons registered before it are not withdrawn here.
    for (WORD id = n; id >= 1; --id) {
        const BYTE* p = Resource(module, kAddonRecordType, id, &size);
        AddonRecord r{};
        if (!p || !ReadAddonDescription(p, size, &r)) return ADDON_ERR_FAILED;
        if (WORD answer = RegisterAddons(sessionId, &r, 1)) return answer;
    }
    return 0;
}

bool ReadAddonDescription(const BYTE* bytes, DWORD size, AddonRecord* record) {
    // Ten fixed bytes and at least the name's zero make 11. A name of two characters needs 13
    // bytes; with 12 the zero is missing from the last two and the description is refused.
    if (!bytes || size < 11 || !std::memchr(bytes + 10, 0, size - 10)) return false;
    record->number = Word(bytes);
    record->actionFlags = Word(bytes + 2);
    record->contextMask = Word(bytes + 4);
    std::memcpy(&record->optionBits, bytes + 6, 4);
    record->name = reinterpret_cast<const char*>(bytes + 10);
    return true;
}

WORD ShowAddonAbout(WORD sessionId, WORD number, HMODULE module) {
    DWORD size = 0;
    const BYTE* about = Resource(module, kAddonAboutType, number, &size);
    if (!about || size < 2) about = Resource(module, kAddonAboutType, 9999, &size);
    // size belongs to the resource looked up last, so this tests the add-on's own entry or, after
    // the fallback, the default one.
    if (about && size >= 2)
        RunResourceDialog(sessionId, module, Word(about), GetActiveWindow(), &DefaultAboutDlgProc, 0);
    else
        HostMessageBox(sessionId, 0, nullptr, 0x40, 0x5002, nullptr);
    return 0;
}

int HostMessageBox(WORD sessionId, HMODULE module, LPCSTR caption, WORD style, WORD textCode, LPCSTR text) {
    // These buffers must last until the callback returns, because box may point into them. A
    // longer resource string is cut to 49 or 199 characters.
    char captionBuffer[50], textBuffer[200];
    MessageBoxRequest box{};
    box.style = style;
    box.caption = TextOrString(caption, module, captionBuffer, sizeof captionBuffer, false);
    box.textCode = textCode;
    box.text = textCode ? nullptr : TextOrString(text, module, textBuffer, sizeof textBuffer, true);
    if (!g_callback || g_callback(HOSTCB_MESSAGE_BOX, sessionId, &box) != 0) return 3;
    return static_cast<int>(box.result);
}

// The module's folder in lower case with fileName added as given: a module at C:\Tools\A.DLL and
// the name Data.txt give c:\tools\Data.txt. Without a slash in the path the folder part is empty.
std::string AddonFolderFile(HMODULE module, const char* fileName) {
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(module, path, sizeof path);
    std::string folder = path;
    for (char& c : folder)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const size_t slash = folder.find_last_of("\\/");
    folder.erase(slash == std::string::npos ? 0 : slash + 1);
    return folder + (fileName ? fileName : "");
}
