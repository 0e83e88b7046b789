/*
 * Carries out the properties and methods a caller uses on the application object, and creates that
 * object and enters it as the active one. A call arrives through a row of kMembers at a handler,
 * which answers from program state or packs a byte record, sends it as a request and unpacks the
 * reply. Errors are raised on the object instead of being returned as the HRESULT. Folder lists,
 * user name and summary prompt share one settings record that is read whole and written back
 * whole. Custom menus and toolbars share one set of helpers picked by a flag, and a few switches
 * live in g_settings, which outlives any single object.
 */
#include "automation/application/application_object.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <new>

#include "automation/application/addon_objects.h"
#include "automation/application/automation_session.h"
#include "automation/base/member_results.h"
#include "automation/base/model_objects.h"
#include "automation/base/object_types.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_records.h"
#include "automation/application/window_objects.h"
#include "core/base/app_control_block.h"
#include "core/component/class_table.h"
#include "core/component/hresult_map.h"
#include "core/files/control_text_fields.h"
#include "core/settings/settings.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "dialogs/engine/dialog_runner.h"
#include "model/structure/change_notices.h"
#include "ole/objects/application_object.h"
#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/version_info.h"
#include "platform/oleaut/active_object.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/shell_services.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_sources.h"

void FireSessionApplicationEvent(WORD code, DWORD value);
void BroadcastActiveObject();

namespace {

// Program-wide settings the members keep.
struct ApplicationSettings {
    // The stored value swaps 0 and -1 against what callers pass, so that a zeroed struct means "no
    // override". PutOnDataChangeDelay does the swap and both readers undo it.
    LONG dataChangeDelay = 0;  // 0 the setting's delay, -1 none
    bool showProgress = true;
    // This flag and the next have no row in kMembers; they are reached only through the plain
    // functions at the end.
    bool noPromptOnClose = false;
    bool dateUpdatesSuspended = false;
};
// One copy for the whole program, not one per application object: a value put through one object
// is seen through another and stays after the object is gone.
ApplicationSettings g_settings;

// Both codes are in class 0x1000 with a non-zero low byte, which is what AcceptsEventCode wants of
// that class. A new code such as 0x1100 would be refused there.
constexpr WORD kEventRegistered = 0x1004;
constexpr WORD kEventRevoked = 0x1008;
constexpr WORD kErrEventInfo = 1218;
constexpr WORD kErrNullText = 1203;
constexpr WORD kStatusCancelled = 13;

// Requests.
constexpr WORD kCommandBit = 0x8000;

// The settings record (465) and the workspace record (406).
constexpr WORD kSettingsSize = 98;
// Byte offsets into the settings record. The seven folder ids of two bytes fill 16 to 29, so the
// user name begins at 30 and its 64 bytes end at 93, inside the 98 of the record.
constexpr size_t kSettingsPrompt = 8;
constexpr size_t kSettingsUserName = 30;
constexpr size_t kUserNameMax = 64;
constexpr WORD kWorkspaceSize = 588;
// The path field starts at byte 2 and may take 265 bytes, so it ends at 266, well before the flag
// at 544.
constexpr size_t kWorkspacePath = 2;
constexpr size_t kWorkspaceFlag = 544;
constexpr size_t kPathMax = 265;

// The pointer handed to a member is an AutomationObject, so it is first cast to that type and only
// then down to the derived one. Casting the void pointer straight to the derived type would skip
// any adjustment between the two.
AutomationApplication* Self(void* o) { return static_cast<AutomationApplication*>(static_cast<AutomationObject*>(o)); }

// Record fields are little-endian and are read byte by byte, so an offset needs no alignment: the
// bytes 34 12 give 0x1234. Put32 writes in the same order.
WORD Get16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Get32(const BYTE* p) { return Get16(p) | (static_cast<DWORD>(Get16(p + 2)) << 16); }
void Put32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// The loop stops at the shorter text, and the last comparison then demands that both have ended:
// "menu" against "MENUS" leaves a terminator against 'S' and is false. The casts to unsigned char
// keep characters above 127 in the range tolower accepts.
bool SameNameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Raises the error and ends the member.
HRESULT Fail(AutomationObject* o, WORD code) {
    // The HRESULT stays S_OK, so the caller learns of the error only through RaiseError.
    o->RaiseError(code);
    return S_OK;
}
// A request, the deferred actions after it, its failure raised.
WORD Request(AutomationObject* o, WORD code, WORD kind, BYTE* record, WORD size) {
    // The order matters: the reply is kept first, the deferred actions run whether or not the
    // request failed, and the error is raised last. RaiseError is called for 0 as well, so callers
    // need only test the returned code to decide whether the record may be read.
    const WORD e = o->SendRequest(code, kind, record, size);
    RunDeferredActions();
    o->RaiseError(e);
    return e;
}

// Handlers ignore the argument count and read args[0] through the union field that fits the type
// declared in kMembers: iVal for VT_I2, lVal for VT_I4, bstrVal for VT_BSTR, pdispVal for
// VT_DISPATCH. They do not check the type themselves, so a change of parameter type has to be made
// in both places.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)
#define UNUSED_ARGS (void)args, (void)result

// ---- The active objects ----

// An object a factory made (its error raised) as the result.
HRESULT Made(AutomationObject* o, VARIANT* r, WORD error, IDispatch* made) {
    // Does for factories what Request does for requests: the actions first, then the error. With
    // an error the result is null, whatever the factory left in the pointer.
    RunDeferredActions();
    o->RaiseError(error);
    return ResultDispatch(r, error ? nullptr : made);
}

// Request 750: what the session's target names (document, kind, index).
bool ReadTarget(AutomationObject* o, DWORD* document, WORD* kind, WORD* index) {
    // On failure the error has already been raised and the three outputs are left alone, so a
    // caller just returns. Success does not mean there is a document: a document of 0 stands for
    // none, and each caller tests for it.
    BYTE record[32] = {};
    if (Request(o, kReqTarget, kKindRead, record, sizeof record)) return false;
    *document = Get32(record + 16);
    *kind = Get16(record + 20);
    *index = Get16(record + 22);
    return true;
}

MEMBER(GetActiveDocument) {
    (void)args;
    IDispatch* made = nullptr;
    DWORD document = 0;
    WORD kind = 0, index = 0;
    // The result is set to null before anything can fail, so each early return below hands back an
    // empty object without further work. The other object and text getters that can leave early do
    // the same.
    ResultDispatch(result, nullptr);
    if (!ReadTarget(Self(object), &document, &kind, &index) || !document) return S_OK;
    const WORD e = MakeModelDispatch(ModelFactories().MakeDocument, DocumentReference(document), &made);
    return Made(Self(object), result, e, made);
}

MEMBER(GetActivePage) {
    (void)args;
    IDispatch* made = nullptr;
    DWORD document = 0;
    WORD kind = 0, index = 0;
    ResultDispatch(result, nullptr);
    if (!ReadTarget(Self(object), &document, &kind, &index) || !document) return S_OK;
    if (kind != kContainerPage || index == 0xFFFF) return S_OK;  // a master, the document sheet
    const WORD e = MakeModelDispatch(ModelFactories().MakePage, PartReference(document, kind, index), &made);
    return Made(Self(object), result, e, made);
}

MEMBER(GetActiveWindow) {
    (void)args;
    BYTE record[16] = {};
    ResultDispatch(result, nullptr);
    // Two cases end here with a null result: a failed request, whose error is raised, and a handle
    // of 0, which is no error at all.
    if (Request(Self(object), kReqTargetWindow, kKindRead, record, sizeof record) || !Get32(record + 12)) return S_OK;
    IDispatch* made = nullptr;
    const WORD e = MakeWindowDispatch(static_cast<HWND>(Get32(record + 12)), &made);
    return Made(Self(object), result, e, made);
}

MEMBER(GetDocuments) {
    (void)args;
    IDispatch* made = nullptr;
    const WORD e = MakeDocumentsDispatch(&made);
    return Made(Self(object), result, e, made);
}

MEMBER(GetWindows) {
    (void)args;
    IDispatch* made = nullptr;
    const WORD e = GetWindowsObject(IID_IDispatch, nullptr, reinterpret_cast<void**>(&made));
    return Made(Self(object), result, e, made);
}
MEMBER(GetAddons) {
    (void)args;
    IDispatch* made = nullptr;
    const WORD e = GetAddonsObject(IID_IDispatch, nullptr, reinterpret_cast<void**>(&made));
    return Made(Self(object), result, e, made);
}

MEMBER(GetObjectType) {
    (void)args;
    return ResultI2(result, kObjectTypeApplication);
}

// ---- Commands ----

MEMBER(Redo) {
    UNUSED_ARGS;
    Self(object)->DoRequest(kReqRedo);
    return S_OK;
}
MEMBER(Undo) {
    UNUSED_ARGS;
    Self(object)->DoRequest(kReqUndo);
    return S_OK;
}
MEMBER(Quit) {
    UNUSED_ARGS;
    AutomationObject* o = Self(object);
    BYTE record[8] = {};
    // Sent by hand and not through Request, because Request would raise every non-zero answer and
    // a cancelled quit must pass without an error.
    const WORD e = o->SendRequest(kReqQuit, kKindRun, record, sizeof record);
    RunDeferredActions();
    if (e != kStatusCancelled) o->RaiseError(e);  // the user kept the program open
    return S_OK;
}
MEMBER(DoCmd) {
    (void)result;
    // The top bit turns a command number into a request code: 1010 is 0x03F2 and is sent as
    // 0x83F2. A number that already has the bit is sent unchanged.
    Self(object)->DoRequest(static_cast<WORD>(args[0].iVal | kCommandBit));
    return S_OK;
}

MEMBER(SaveWorkspaceAs) {
    (void)result;
    AutomationObject* o = Self(object);
    char name[kPathMax + 1] = {};
    AnsiFieldCut(args[0].bstrVal, name, sizeof name);
    BYTE record[kWorkspaceSize] = {};
    char* path = reinterpret_cast<char*>(record + kWorkspacePath);
    // The full path is written straight into the record. GetFullPathNameA returns 0 on failure and
    // the needed size when the buffer is too small, so any result of 265 or more means the path
    // did not fit; the longest accepted path has 264 characters plus its terminator.
    const DWORD n = GetFullPathNameA(name, kPathMax, path, nullptr);
    if (n == 0 || n >= kPathMax) {
        // No request has been sent on this path, so the deferred actions that Request would have
        // run are run here.
        RunDeferredActions();
        return Fail(o, kErrAutoBadParameter);
    }
    Put32(record + kWorkspaceFlag, 1);
    Request(o, kReqWorkspace, kKindRun, record, sizeof record);
    return S_OK;
}

// ---- The program and its version ----

HWND Frame() {
    // The window services may not be registered, or may lack this entry; the handle kept in the
    // application state is used then.
    const WindowRecordServices* w = WindowRecords();
    return w && w->GetFrameWindow ? w->GetFrameWindow() : App().frameWindow;
}

MEMBER(GetWindowHandle) {
    (void)args;
    // Only the low 16 bits survive, so 0x00012345 is returned as 0x2345. Callers that need the
    // full handle use GetWindowHandle32; the two instance handle members are paired the same way.
    return ResultI2(result, static_cast<LONG>(Frame() & 0xFFFF));
}
MEMBER(GetWindowHandle32) {
    (void)args;
    return ResultI4(result, static_cast<LONG>(Frame()));
}
MEMBER(GetInstanceHandle) {
    (void)args;
    return ResultI2(result, static_cast<LONG>(rsvd_appcb.ProgramInstance & 0xFFFF));
}
MEMBER(GetInstanceHandle32) {
    (void)args;
    return ResultI4(result, static_cast<LONG>(rsvd_appcb.ProgramInstance));
}
MEMBER(GetProcessId) {
    (void)args;
    // This is COM's own identifier for the process, which is not the number GetCurrentProcessId
    // returns.
    return ResultI4(result, static_cast<LONG>(CoGetCurrentProcess()));
}
MEMBER(GetIsPlexa16) {
    (void)args;
    return ResultBool(result, false);
}
MEMBER(GetIsPlexa32) {
    (void)args;
    return ResultBool(result, true);
}

// The program file's version resource (the executable is the program's
// resource module), copied as GetFileVersionInfoA copies it.
struct ProgramVersion {
    // VerQueryValueA returns pointers into this buffer, so the ProgramVersion object has to live
    // as long as any value taken from it is in use.
    BYTE data[1024] = {};
    bool present = false;
    ProgramVersion() {
        // Each step runs only if the one before gave something, and any failure ends in a size of
        // 0. Name 1 and type 16 are the standard version resource.
        const HMODULE program = rsvd_appcb.ResourceModule;
        HRSRC r = program ? FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16)) : 0;
        HGLOBAL g = r ? LoadResource(program, r) : 0;
        const void* bytes = g ? LockResource(g) : nullptr;
        const DWORD size = bytes ? SizeofResource(program, r) : 0;
        // A resource larger than the buffer counts as absent and is not cut, since a cut block
        // could not be parsed reliably. If the version resource grows beyond 1024 bytes,
        // GetVersion fails and GetLanguage returns 0.
        present = size >= 4 && size <= sizeof data;
        if (present) std::memcpy(data, bytes, size);
    }
};

MEMBER(GetVersion) {
    (void)args;
    AutomationObject* o = Self(object);
    ProgramVersion v;
    void* value = nullptr;
    UINT length = 0;
    if (!v.present || !VerQueryValueA(v.data, "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return Fail(o, kErrAutoNoMemory);
    VS_FIXEDFILEINFO fixed;
    // Copied out rather than read through a cast pointer, so the alignment of the block does not
    // matter.
    std::memcpy(&fixed, value, sizeof fixed);
    const char separator = rsvd_appcb.IntlDecimalSep ? rsvd_appcb.IntlDecimalSep : '.';
    char text[48];
    const unsigned major = fixed.dwProductVersionMS >> 16, minor = fixed.dwProductVersionMS & 0xFFFF;
    const unsigned third = fixed.dwProductVersionLS >> 16;
    // The third number follows the minor one with no separator, and is left out when it is 0. With
    // '.' as separator, 4, 1 and 2 give "4.12", while 4, 1 and 0 give "4.1". The separator follows
    // the user's decimal setting, so the text may also read "4,1".
    if (third)
        std::snprintf(text, sizeof text, "%u%c%u%u", major, separator, minor, third);
    else
        std::snprintf(text, sizeof text, "%u%c%u", major, separator, minor);
    return ResultText(o, result, text);
}

MEMBER(GetLanguage) {
    (void)args;
    ProgramVersion v;
    void* value = nullptr;
    UINT length = 0;
    DWORD translation = 0;
    // Takes the first language and code page pair, language in the low word: US English with code
    // page 1252 gives 0x04E40409. Without a translation entry the result is 0 and no error is
    // raised.
    if (v.present && VerQueryValueA(v.data, "\\VarFileInfo\\Translation", &value, &length) && length >= 4)
        std::memcpy(&translation, value, 4);
    return ResultI4(result, static_cast<LONG>(translation));
}

MEMBER(GetProfileName) {
    (void)args;
    char path[kPathMax + 1] = {};
    if (GetIniFilePath(path, sizeof path)) return Fail(Self(object), kErrAutoNoMemory);
    return ResultText(Self(object), result, path);
}

MEMBER(GetActive) {
    (void)args;
    return ResultBool(result, App().applicationActive);
}

// ---- Settings of the program ----

MEMBER(GetScreenUpdating) {
    (void)args;
    return ResultBool(result, !IsScreenUpdatingSwitchedOff());
}
MEMBER(PutScreenUpdating) {
    (void)result;
    (void)object;
    // Any non-zero value switches on, so both 1 and the automation True, which is -1, work. The
    // other on-or-off members test the same way.
    SwitchScreenUpdating(args[0].iVal != 0);
    return S_OK;
}

MEMBER(GetOnDataChangeDelay) {
    (void)args;
    (void)object;
    const LONG stored = g_settings.dataChangeDelay;
    // Resolves the stored form to real milliseconds: 0 becomes the configured delay, -1 becomes 0,
    // and anything else is returned as it is.
    return ResultI4(result, stored == 0 ? static_cast<LONG>(rsvd_appcb.OLEUpdateDelay) : stored == -1 ? 0 : stored);
}
MEMBER(PutOnDataChangeDelay) {
    (void)result;
    (void)object;
    const LONG v = args[0].lVal;
    // Swaps the two special values: a caller's 0 (no delay) is stored as -1, and a caller's -1
    // (back to the configured delay) is stored as 0. 500 is stored as 500.
    g_settings.dataChangeDelay = v == 0 ? -1 : v == -1 ? 0 : v;
    return S_OK;
}

const RecalcServices* RecalcTable() { return Recalc(); }

MEMBER(GetDeferRecalc) {
    (void)args;
    (void)object;
    const RecalcServices* r = RecalcTable();
    // Without recalculation services the answer is false, and the put below does nothing and
    // raises nothing.
    return ResultBool(result, r && r->IsRecalcOff && r->IsRecalcOff());
}
MEMBER(PutDeferRecalc) {
    (void)result;
    (void)object;
    const RecalcServices* r = RecalcTable();
    if (r && r->SetRecalcOff) r->SetRecalcOff(args[0].iVal != 0);
    return S_OK;
}

MEMBER(GetAlertResponse) {
    (void)args;
    (void)object;
    // The leading colons are needed: inside this namespace the bare name would find this member
    // and not the global function.
    return ResultI2(result, ::GetAlertResponse());
}
MEMBER(PutAlertResponse) {
    (void)result;
    (void)object;
    SetAlertResponse(args[0].iVal);
    return S_OK;
}

MEMBER(GetShowProgress) {
    (void)args;
    (void)object;
    return ResultBool(result, g_settings.showProgress);
}
MEMBER(PutShowProgress) {
    (void)result;
    (void)object;
    g_settings.showProgress = args[0].iVal != 0;
    return S_OK;
}

// The options command's record: read whole (kind 1), one field changed,
// written whole (kind 4). A read record names seven text blocks of the
// application's store, the folder lists, which belong to the reader: a
// write hands them to the command, which takes them in; otherwise the
// reader lets them go.
constexpr size_t kSettingsFolders = 16;
constexpr int kSettingsFolderCount = 7;
constexpr WORD kNoTextBlock = 0xFFFF;

// Owns the text blocks between Read and Write, so a member that returns early after a successful
// Read still has them deleted. Do not copy a held record: both copies would delete the same
// blocks.
struct SettingsRecord {
    BYTE bytes[kSettingsSize] = {};
    bool held = false;  // its text blocks are still the reader's
    ~SettingsRecord() {
        if (!held) return;
        for (int i = 0; i < kSettingsFolderCount; ++i) {
            const WORD id = Get16(bytes + kSettingsFolders + 2 * i);
            if (id != kNoTextBlock) DeleteStringById(GetApplicationStoreRoot(), id);
        }
        ClearErrorTrace();
    }
    bool Read(AutomationObject* o) {
        // Fills bytes 0 to 29 with 0xFF and then clears 0 to 15 again, which leaves just the seven
        // folder ids at 0xFFFF, the value for no block. An id the command does not fill in is then
        // skipped by the destructor instead of being taken for block 0.
        std::memset(bytes, 0xFF, kSettingsFolders + 2 * kSettingsFolderCount);  // no text blocks until read
        std::memset(bytes, 0, kSettingsFolders);
        // Only a successful read passes the blocks to this record; after a failed one the
        // destructor deletes nothing.
        held = Request(o, kReqSettings, kKindRead, bytes, sizeof bytes) == 0;
        return held;
    }
    void Write(AutomationObject* o) {
        held = false;  // the command takes the text blocks in, whatever it answers
        Request(o, kReqSettings, kKindRun, bytes, sizeof bytes);
    }
};

// The folder lists by their place in the record: drawings, templates,
// stencils, filters, help, add-ons, start-up.
enum FolderList { kDrawingFolders, kTemplateFolders, kStencilFolders, kFilterFolders, kHelpFolders, kAddonFolders,
                  // The enumerators are used as indexes into the record, so their order is fixed
                  // by its layout: kStencilFolders is 2 and lies at 16 + 2 * 2 = 20,
                  // kStartupFolders is 6 and lies at 28.
                  kStartupFolders };

// One instance for each folder list. The text is copied into a string while the record still holds
// its blocks, because the record's destructor deletes them when the member returns.
template <FolderList List>
MEMBER(GetPaths) {
    (void)args;
    AutomationObject* o = Self(object);
    ResultText(o, result, nullptr);
    SettingsRecord record;
    if (!record.Read(o)) return S_OK;
    const WORD id = Get16(record.bytes + kSettingsFolders + 2 * List);
    bool found = false;
    const std::string text = id == kNoTextBlock ? std::string() : StringBlockText(GetApplicationStoreRoot(), id, &found);
    ClearErrorTrace();
    if (!found || text.empty()) return Fail(o, kErrAutoQueueFailed);  // an empty list
    return ResultText(o, result, text.c_str());
}
// Replaces the text of one folder list and writes the whole record back, so the other six lists
// and the remaining fields go back as they were read. The given text is converted before the
// record is read, and from then on every path frees it exactly once.
template <FolderList List>
MEMBER(PutPaths) {
    (void)result;
    AutomationObject* o = Self(object);
    if (!args[0].bstrVal) return Fail(o, kErrNullText);
    char* text = WideToAnsiAlloc(args[0].bstrVal);
    if (!text) return Fail(o, kErrAutoNoMemory);
    SettingsRecord record;
    if (!record.Read(o)) {
        FreeAnsiText(text);
        return S_OK;
    }
    BYTE* field = record.bytes + kSettingsFolders + 2 * List;
    const WORD id = Get16(field);
    BlockRef* block = nullptr;
    // A list that had no block gets a new one; a list that had one keeps its block and id, and
    // only the text is replaced.
    const char* stored = id == kNoTextBlock ? NewString(&block, GetApplicationStoreRoot(), text)
                                            : OpenStringBlock(&block, GetApplicationStoreRoot(), id);
    if (stored && id != kNoTextBlock) stored = SetStringText(&block, text);
    FreeAnsiText(text);
    // The id goes into the record before any failure check, so the block has an owner from here
    // on: the destructor deletes it if the member fails, and the command takes it on a write.
    if (stored && block) {
        const WORD made = block->id;
        field[0] = static_cast<BYTE>(made);
        field[1] = static_cast<BYTE>(made >> 8);
    }
    // Gives back only the reference to the open block; the block itself stays in the store under
    // the id now in the record. This has to come before Write, which hands the blocks over.
    if (block) ReleaseBlock(&block, nullptr, 0);
    ClearErrorTrace();
    if (!stored) return Fail(o, kErrAutoNoMemory);
    record.Write(o);
    return S_OK;
}

MEMBER(GetUserName) {
    (void)args;
    AutomationObject* o = Self(object);
    ResultText(o, result, nullptr);
    SettingsRecord record;
    if (!record.Read(o)) return S_OK;
    // One byte longer than the field, so a name that fills all 64 bytes still ends in a
    // terminator.
    char name[kUserNameMax + 1] = {};
    std::memcpy(name, record.bytes + kSettingsUserName, kUserNameMax);
    return ResultText(o, result, name);
}
MEMBER(PutUserName) {
    (void)result;
    AutomationObject* o = Self(object);
    if (!args[0].bstrVal) return Fail(o, kErrNullText);
    SettingsRecord record;
    if (!record.Read(o)) return S_OK;
    // Zero-filled and copied at full width, so nothing of a longer earlier name remains behind a
    // shorter new one.
    char name[kUserNameMax] = {};
    AnsiFieldCut(args[0].bstrVal, name, sizeof name);
    std::memcpy(record.bytes + kSettingsUserName, name, kUserNameMax);
    record.Write(o);
    return S_OK;
}

MEMBER(GetPromptForSummary) {
    (void)args;
    AutomationObject* o = Self(object);
    ResultBool(result, false);
    SettingsRecord record;
    if (record.Read(o)) ResultBool(result, Get32(record.bytes + kSettingsPrompt) != 0);
    return S_OK;
}
MEMBER(PutPromptForSummary) {
    (void)result;
    AutomationObject* o = Self(object);
    SettingsRecord record;
    if (!record.Read(o)) return S_OK;
    Put32(record.bytes + kSettingsPrompt, args[0].iVal != 0 ? 1 : 0);
    record.Write(o);
    return S_OK;
}

// ---- Menus and toolbars ----

IDispatch* AsDispatch(IUnknown* unknown) {
    IDispatch* d = nullptr;
    if (unknown) unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
    return d;
}

MEMBER(GetBuiltInMenus) {
    (void)args;
    AutomationObject* o = Self(object);
    ResultDispatch(result, nullptr);
    DocumentList* list = ApplicationObject();
    IUnknown* copy = nullptr;
    const HRESULT hr = list ? list->CopyBuiltInUIObject(0, &copy) : E_UNEXPECTED;
    if (FAILED(hr)) return Fail(o, HresultToError(hr));
    // The result gets the reference AsDispatch obtained, and the one from the copy is released
    // separately. Leaving out that release would leak the copy.
    ResultDispatch(result, AsDispatch(copy));
    copy->Release();
    return S_OK;
}

MEMBER(GetBuiltInToolbars) {
    AutomationObject* o = Self(object);
    ResultDispatch(result, nullptr);
    const SHORT which = args[0].iVal;
    IUnknown* set = nullptr;
    HRESULT hr = E_FAIL;
    DocumentList* list = ApplicationObject();
    // The argument counts from 0 and the style from 1, so an argument of 1 matches style 2. If the
    // wanted set is the one in use and is loaded, it is copied; otherwise a fresh object is filled
    // from the resources.
    if (rsvd_appcb.ToolbarStyle == which + 1 && ProgramUIRoots().builtInToolbars && list) {
        hr = list->CopyBuiltInUIObject(1, &set);
    } else {
        // Any argument other than 1 or 2, negative ones included, selects the default toolbar
        // resource.
        const WORD id = which == 1 ? 2025 : which == 2 ? 2026 : kBuiltInToolbarsResource;
        hr = CreateRegisteredObject(CLSID_CVUIObject, nullptr, IID_IUnknown, reinterpret_cast<void**>(&set));
        IVUIRoot* root = nullptr;
        if (SUCCEEDED(hr)) hr = set->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&root));
        if (SUCCEEDED(hr)) {
            const HMODULE edition = rsvd_appcb.EditionLibrary;
            // The edition library's resource is preferred, and the program's own module is tried
            // if loading from it fails. With no edition library the first call already uses the
            // program's module, so there is no second attempt.
            hr = root->LoadFromResource(edition ? edition : rsvd_appcb.ResourceModule, id, kUIResourceType);
            if (FAILED(hr) && edition) hr = root->LoadFromResource(rsvd_appcb.ResourceModule, id, kUIResourceType);
            root->Release();
        }
    }
    if (FAILED(hr)) {
        // The object may exist even though filling it failed, so it is released here before the
        // error is raised.
        if (set) set->Release();
        return Fail(o, HresultToError(hr));
    }
    ResultDispatch(result, AsDispatch(set));
    set->Release();
    return S_OK;
}

// Menus (true) or toolbars: the root in use, its file name and the change.
IUnknown*& CustomRoot(bool menus) { return menus ? ProgramUIRoots().customMenus : ProgramUIRoots().customToolbars; }
WORD CustomFileOffset(bool menus) { return menus ? APPCB_OFFSET(CustomMenusFile) : APPCB_OFFSET(CustomToolbarsFile); }
void SetCustomRoot(bool menus, IUnknown* root) { menus ? SetCustomMenusRoot(root) : SetCustomToolbarsRoot(root); }
// Drops root and file name together, so a name never outlives the root it was loaded from. The
// screen is not updated here: callers make their whole change first and then call ApplyMenuChanges
// once.
void ForgetCustom(bool menus) {
    SetCustomRoot(menus, nullptr);
    SetAppString(CustomFileOffset(menus), "");
}

HRESULT GetCustom(void* object, VARIANT* result, bool menus) {
    (void)object;
    return ResultDispatch(result, AsDispatch(CustomRoot(menus)));
}
HRESULT SetCustom(void* object, VARIANT* args, bool menus) {
    AutomationObject* o = Self(object);
    // The old root goes first, so a null argument simply clears the custom set, and an object that
    // turns out not to be a UI root leaves none in place. The file name stays empty afterwards,
    // since an object passed in comes from no file.
    ForgetCustom(menus);
    IDispatch* given = args[0].pdispVal;
    if (given) {
        IVUIRoot* root = nullptr;
        if (FAILED(given->QueryInterface(IID_IVUIRoot, reinterpret_cast<void**>(&root))) || !root) {
            ApplyMenuChanges();
            RunDeferredActions();
            return Fail(o, kErrAutoQueueFailed);
        }
        // Set before the root is put to use, so that later changes to the object can bring the
        // menus up to date.
        root->SetChangeCallback(&ApplyMenuChanges);
        SetCustomRoot(menus, root);
        root->Release();
    }
    ApplyMenuChanges();
    RunDeferredActions();
    return S_OK;
}
HRESULT GetCustomFile(void* object, VARIANT* result, bool menus) {
    const char* name = AppTextAt(CustomFileOffset(menus));
    return ResultText(Self(object), result, name && *name ? name : nullptr);
}
HRESULT PutCustomFile(void* object, VARIANT* args, bool menus) {
    AutomationObject* o = Self(object);
    char name[kPathMax + 1] = {};
    AnsiFieldCut(args[0].bstrVal, name, sizeof name);
    const bool inUse = CustomRoot(menus) != nullptr;
    if (!*name) {
        // Clearing when no custom set is in use is silent for menus but an error for toolbars.
        if (!inUse) return menus ? S_OK : Fail(o, kErrAutoQueueFailed);
        ForgetCustom(menus);
        ApplyMenuChanges();
        return S_OK;
    }
    ForgetCustom(menus);
    SetAppString(CustomFileOffset(menus), name);
    const char* other = AppTextAt(CustomFileOffset(!menus));
    IUnknown* root = nullptr;
    // If the other kind already uses the same file, its root is shared instead of loading the file
    // twice. The name alone is not enough: the other root must also exist.
    if (other && *other && SameNameNoCase(other, name) && CustomRoot(!menus)) {
        root = CustomRoot(!menus);
        // Gives the shared root the same standing as a loaded one, so the single Release below
        // fits both cases.
        root->AddRef();
    } else if (const HRESULT hr = LoadUIObjectFromFile(name, &root); FAILED(hr) || !root) {
        SetAppString(CustomFileOffset(menus), "");
        return Fail(o, FAILED(hr) ? HresultToError(hr) : kErrAutoQueueFailed);
    }
    SetCustomRoot(menus, root);
    root->Release();
    ApplyMenuChanges();
    return S_OK;
}
HRESULT ClearCustom(bool menus) {
    ForgetCustom(menus);
    ApplyMenuChanges();
    RunDeferredActions();
    return S_OK;
}

MEMBER(GetCustomMenus) { (void)args; return GetCustom(object, result, true); }
MEMBER(SetCustomMenus) { (void)result; return SetCustom(object, args, true); }
MEMBER(GetCustomMenusFile) { (void)args; return GetCustomFile(object, result, true); }
MEMBER(PutCustomMenusFile) { (void)result; return PutCustomFile(object, args, true); }
MEMBER(ClearCustomMenus) { UNUSED_ARGS; (void)object; return ClearCustom(true); }
MEMBER(GetCustomToolbars) { (void)args; return GetCustom(object, result, false); }
MEMBER(SetCustomToolbars) { (void)result; return SetCustom(object, args, false); }
MEMBER(GetCustomToolbarsFile) { (void)args; return GetCustomFile(object, result, false); }
MEMBER(PutCustomToolbarsFile) { (void)result; return PutCustomFile(object, args, false); }
MEMBER(ClearCustomToolbars) { UNUSED_ARGS; (void)object; return ClearCustom(false); }

// ---- Events ----

MEMBER(GetEventInfo) {
    AutomationObject* o = Self(object);
    const LONG sequence = args[0].lVal;
    ResultText(o, result, nullptr);
    const DWORD* current = GetEventSequenceNumber();
    // Sequence 0 asks for the current event, whichever it is. Any other number must equal the
    // current one: asking for 41 while event 42 is being handled raises 1218, so a caller never
    // gets the text of a different event.
    if (sequence != 0 && (!current || *current != static_cast<DWORD>(sequence))) return Fail(o, kErrEventInfo);
    const std::string* info = GetEventInfoText();
    return ResultText(o, result, info && !info->empty() ? info->c_str() : nullptr);
}
#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;  // read as a property or called
constexpr WORD kPut = INVOKE_PROPERTYPUT;
// The same flags as kGet, so a command can also be invoked with property syntax. The separate name
// marks the rows that return nothing.
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;

const MemberParam kOnOrOff[] = {{"OnOrOff", VT_I2, PARAMFLAG_FIN}};
const MemberParam kDelay[] = {{"Delay", VT_I4, PARAMFLAG_FIN}};
const MemberParam kWhichToolbars[] = {{"fWhichToolbars", VT_I2, PARAMFLAG_FIN}};
const MemberParam kMenusObject[] = {{"MenusObject", VT_DISPATCH, PARAMFLAG_FIN}};
const MemberParam kToolbarsObject[] = {{"ToolbarsObject", VT_DISPATCH, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kPathsString[] = {{"PathsString", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kUserNameParam[] = {{"UserName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kCommandId[] = {{"CommandID", VT_I2, PARAMFLAG_FIN}};
const MemberParam kSequence[] = {{"EventSeqNum", VT_I4, PARAMFLAG_FIN}};
const MemberParam kResponse[] = {{"Response", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define ONE(p) p, 1

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 3, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"ActiveDocument", 0, kGet, NONE, VT_DISPATCH, &GetActiveDocument},
    {"ActivePage", 1, kGet, NONE, VT_DISPATCH, &GetActivePage},
    {"ActiveWindow", 2, kGet, NONE, VT_DISPATCH, &GetActiveWindow},
    {"Documents", 4, kGet, NONE, VT_DISPATCH, &GetDocuments},
    {"Windows", 16, kGet, NONE, VT_DISPATCH, &GetWindows},
    {"Stat", 12, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 5, kGet, NONE, VT_I2, &GetObjectType},
    {"Redo", 10, kCall, NONE, VT_VOID, &Redo},
    {"Undo", 13, kCall, NONE, VT_VOID, &Undo},
    {"Quit", 9, kCall, NONE, VT_VOID, &Quit},
    {"WindowHandle", 15, kGet, NONE, VT_I2, &GetWindowHandle},
    {"Version", 14, kGet, NONE, VT_BSTR, &GetVersion},
    {"ProcessID", 7, kGet, NONE, VT_I4, &GetProcessId},
    {"Language", 8, kGet, NONE, VT_I4, &GetLanguage},
    {"ScreenUpdating", 11, kGet, NONE, VT_BOOL, &GetScreenUpdating},
    {"ScreenUpdating", 11, kPut, ONE(kOnOrOff), VT_VOID, &PutScreenUpdating},
    {"OnDataChangeDelay", 6, kGet, NONE, VT_I4, &GetOnDataChangeDelay},
    {"OnDataChangeDelay", 6, kPut, ONE(kDelay), VT_VOID, &PutOnDataChangeDelay},
    {"IsPlexa16", 17, kGet, NONE, VT_BOOL, &GetIsPlexa16},
    {"IsPlexa32", 18, kGet, NONE, VT_BOOL, &GetIsPlexa32},
    {"WindowHandle32", 19, kGet, NONE, VT_I4, &GetWindowHandle32},
    {"InstanceHandle", 20, kGet, NONE, VT_I2, &GetInstanceHandle},
    {"InstanceHandle32", 21, kGet, NONE, VT_I4, &GetInstanceHandle32},
    {"BuiltInMenus", 22, kGet, NONE, VT_DISPATCH, &GetBuiltInMenus},
    {"BuiltInToolbars", 23, kGet, ONE(kWhichToolbars), VT_DISPATCH, &GetBuiltInToolbars},
    {"CustomMenus", 24, kGet, NONE, VT_DISPATCH, &GetCustomMenus},
    {"SetCustomMenus", 25, kCall, ONE(kMenusObject), VT_VOID, &SetCustomMenus},
    {"CustomMenusFile", 26, kGet, NONE, VT_BSTR, &GetCustomMenusFile},
    {"CustomMenusFile", 26, kPut, ONE(kFileName), VT_VOID, &PutCustomMenusFile},
    {"ClearCustomMenus", 27, kCall, NONE, VT_VOID, &ClearCustomMenus},
    {"CustomToolbars", 28, kGet, NONE, VT_DISPATCH, &GetCustomToolbars},
    {"SetCustomToolbars", 29, kCall, ONE(kToolbarsObject), VT_VOID, &SetCustomToolbars},
    {"CustomToolbarsFile", 30, kGet, NONE, VT_BSTR, &GetCustomToolbarsFile},
    {"CustomToolbarsFile", 30, kPut, ONE(kFileName), VT_VOID, &PutCustomToolbarsFile},
    {"ClearCustomToolbars", 31, kCall, NONE, VT_VOID, &ClearCustomToolbars},
    {"AddonPaths", 32, kGet, NONE, VT_BSTR, &GetPaths<kAddonFolders>},
    {"AddonPaths", 32, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kAddonFolders>},
    {"DrawingPaths", 33, kGet, NONE, VT_BSTR, &GetPaths<kDrawingFolders>},
    {"DrawingPaths", 33, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kDrawingFolders>},
    {"FilterPaths", 34, kGet, NONE, VT_BSTR, &GetPaths<kFilterFolders>},
    {"FilterPaths", 34, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kFilterFolders>},
    {"HelpPaths", 35, kGet, NONE, VT_BSTR, &GetPaths<kHelpFolders>},
    {"HelpPaths", 35, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kHelpFolders>},
    {"StartupPaths", 36, kGet, NONE, VT_BSTR, &GetPaths<kStartupFolders>},
    {"StartupPaths", 36, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kStartupFolders>},
    {"StencilPaths", 37, kGet, NONE, VT_BSTR, &GetPaths<kStencilFolders>},
    {"StencilPaths", 37, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kStencilFolders>},
    {"TemplatePaths", 38, kGet, NONE, VT_BSTR, &GetPaths<kTemplateFolders>},
    {"TemplatePaths", 38, kPut, ONE(kPathsString), VT_VOID, &PutPaths<kTemplateFolders>},
    {"UserName", 39, kGet, NONE, VT_BSTR, &GetUserName},
    {"UserName", 39, kPut, ONE(kUserNameParam), VT_VOID, &PutUserName},
    {"PromptForSummary", 40, kGet, NONE, VT_BOOL, &GetPromptForSummary},
    {"PromptForSummary", 40, kPut, ONE(kOnOrOff), VT_VOID, &PutPromptForSummary},
    {"Addons", 41, kGet, NONE, VT_DISPATCH, &GetAddons},
    {"SaveWorkspaceAs", 42, kCall, ONE(kFileName), VT_VOID, &SaveWorkspaceAs},
    {"DoCmd", 43, kCall, ONE(kCommandId), VT_VOID, &DoCmd},
    {"ProfileName", 44, kGet, NONE, VT_BSTR, &GetProfileName},
    {"EventInfo", 45, kGet, ONE(kSequence), VT_BSTR, &GetEventInfo},
    {"EventList", 46, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 47, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"Active", 48, kGet, NONE, VT_BOOL, &GetActive},
    {"DeferRecalc", 49, kGet, NONE, VT_BOOL, &GetDeferRecalc},
    {"DeferRecalc", 49, kPut, ONE(kOnOrOff), VT_VOID, &PutDeferRecalc},
    {"AlertResponse", 50, kGet, NONE, VT_I2, &GetAlertResponse},
    {"AlertResponse", 50, kPut, ONE(kResponse), VT_VOID, &PutAlertResponse},
    {"ShowProgress", 51, kGet, NONE, VT_BOOL, &GetShowProgress},
    {"ShowProgress", 51, kPut, ONE(kOnOrOff), VT_VOID, &PutShowProgress},
};
// The rows cover 52 members numbered 0 to 51, and 16 of these have a second row for writing: 52 +
// 16 = 68, or slots 7 to 74. The order of rows decides the slots, so a row inserted in the middle
// would move all later ones and break callers bound to the interface.
static_assert(std::size(kMembers) == 68);

#undef NONE
#undef ONE

}  // namespace

const InterfaceTable kApplicationTable = MemberTable(&IID_PlexaApplicationModel, "IPlexaApplication", kMembers);

AutomationApplication::AutomationApplication(IUnknown* outer)
    : AutomationObject(outer, &kApplicationTable, &IID_PlexaApplicationModel, kObjectTypeApplication) {}

AutomationApplication::~AutomationApplication() {
    // A strong registration holds a reference of its own, so the object normally gets here only
    // after RegisterApplicationActive has revoked it; a cookie that is still set is revoked
    // without firing an event.
    if (activeCookie_) RevokeActiveObject(activeCookie_, nullptr);
}

bool AutomationApplication::AcceptsEventCode(WORD code) {
    // Splits the code into a class in the top four bits and flag bits in the lower twelve. The
    // first test takes every class from 0x2000 up, the next ones only the exact classes they name.
    // So 0x4100 passes the second test, while 0x2100 passes none and is refused.
    const WORD eventClass = code & 0xF000, bits = code & 0x0FFF;
    if (code >= 0x2000 && (bits & (0x002 | 0x004 | 0x008 | 0x010 | 0x020 | 0x200 | 0x400))) return true;
    if ((eventClass == 0x4000 || eventClass == 0x8000) && (bits & (0x001 | 0x100))) return true;
    if ((eventClass == 0x2000 || eventClass == 0x8000) && (bits & 0x040)) return true;
    if (eventClass == 0x2000 && (bits & (0x080 | 0x800))) return true;
    // The class 0x1000 looks only at the low byte, so 0x1004 is accepted and 0x1100 is not.
    if (eventClass == 0x1000 && (code & 0xFF)) return true;
    return (code >= 1 && code <= 4) || code == 701 || code == 702 || code == 901;
}

void AutomationApplication::RegisterApplicationActive(WORD mode) {
    // The cookie also serves as the state: registering twice or revoking when not registered does
    // nothing. The cookie is stored and the event fired only if the registration succeeded, so
    // each revoke event follows a register event.
    if (mode == kActiveRegister && !activeCookie_) {
        BroadcastActiveObject();
        DWORD cookie = 0;
        if (SUCCEEDED(RegisterActiveObject(this, CLSID_PlexaApplication, ACTIVEOBJECT_STRONG, &cookie)) && cookie) {
            activeCookie_ = cookie;
            FireSessionApplicationEvent(kEventRegistered, 1);
        }
    } else if (mode == kActiveRevoke && activeCookie_) {
        const DWORD cookie = activeCookie_;
        // Cleared before the revoke, because that call drops the strong reference and may destroy
        // this object; a cookie still set would make the destructor revoke it again. For the same
        // reason nothing after the revoke touches a field.
        activeCookie_ = 0;
        RevokeActiveObject(cookie, nullptr);
        FireSessionApplicationEvent(kEventRevoked, 1);
    }
}

WORD CreateApplicationObject(IUnknown* outer, REFIID iid, void** out) {
    *out = nullptr;
    // Without a current session nothing is created, and the output is already null by then.
    if (!CurrentAutomationSession()) return kErrAutoCannotCreate;
    AutomationObject* head = FirstLiveAutomationObject();
    for (AutomationObject* o = head ? head->FindObject(kObjectTypeApplication, false, nullptr) : nullptr; o;
         o = o->FindNextObject(kObjectTypeApplication, false, nullptr)) {
        // One application object is kept for each controlling unknown. An object that is not
        // aggregated is its own controlling unknown, so with no outer the search finds just such
        // an object and returns it instead of making a second one.
        if (o->GetControllingUnknown() != (outer ? outer : static_cast<IUnknown*>(o))) continue;
        // COM's aggregation rule: a caller that passes an outer object may ask only for IUnknown.
        if (outer && !IsEqualIID(iid, IID_IUnknown)) return kErrAutoCannotCreate;
        return SUCCEEDED(o->QueryInterface(iid, out)) ? 0 : kErrAutoCannotCreate;
    }
    auto* application = new (std::nothrow) AutomationApplication(outer);
    if (!application) return kErrAutoCannotCreate;
    if (application->Publish(iid, out) != 0) {
        application->AddRef();
        application->Release();
        return kErrAutoCannotCreate;
    }
    return 0;
}

bool IsScreenUpdatingSwitchedOff() { return !App().screenUpdating; }

void SwitchScreenUpdating(bool on) {
    // The old state is read before it is overwritten, and the new one is set before the flush, so
    // code run by the flush already sees updating switched on. Only a change from off to on
    // flushes; switching on twice does no extra work.
    const bool wasOff = !App().screenUpdating;
    App().screenUpdating = on;
    if (on && wasOff) {
        FlushAllChanges();
        const ShellUiServices* ui = ShellUi();
        if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
    }
}

bool GetDataChangeDelayOverride(DWORD* milliseconds) {
    const LONG stored = g_settings.dataChangeDelay;
    // False means there is no override, and the output is left untouched, so the caller has to use
    // the configured delay. True with 0 milliseconds is a real answer: the caller asked for no
    // delay.
    if (stored == 0) return false;
    *milliseconds = stored == -1 ? 0 : static_cast<DWORD>(stored);
    return true;
}

bool IsNoPromptOnClose() { return g_settings.noPromptOnClose; }
void SetNoPromptOnClose(bool on) { g_settings.noPromptOnClose = on; }
bool AreDateUpdatesSuspended() { return g_settings.dateUpdatesSuspended; }
void SuspendDateUpdates(bool on) { g_settings.dateUpdatesSuspended = on; }
// Puts back the defaults of the struct, progress display on and the rest off or 0. Screen updating
// and the alert response are kept elsewhere and are not reset here.
void ResetApplicationSettings() { g_settings = ApplicationSettings{}; }
