/*
 * Finds the spelling engine and its main dictionary and keeps their paths in the application
 * settings. LocateSpellingFiles first tests the configured paths, then tries the program folder
 * through GetDefaultSpellerPath and the registry through ReadProofingToolsPaths; the engine is
 * settled before the dictionary, because the engine kind decides where the dictionary is looked
 * for. FullSpellingPath turns stored paths into full ones for it and for FillSpellSetupPaths. The
 * settings are saved only when nothing is missing.
 */
#include "find/spelling_files.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/files/folder_lists.h"
#include "core/settings/settings.h"
#include "find/language_table.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/registry/registry.h"

namespace {

constexpr UINT kLibraryFileName = 9910;
constexpr UINT kProofingToolsKey = 9920;
constexpr UINT kUsEnglishKey = 9921;
constexpr UINT kUkEnglishKey = 9922;
constexpr UINT kEngineValue = 9923;
constexpr UINT kDictionaryValue = 9924;
constexpr UINT kCustomDictionariesKey = 9925;
constexpr char kSpellingFolder[] = "System\\Spelling\\";

// A folder of that name does not count as the file, and a null or empty path is simply not there.
bool Exists(const char* path) {
    DWORD a = path && *path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A library is tested as LoadLibraryA names its file.
bool LibraryExists(const char* path) { return path && *path && ModuleFileExists(path); }

bool Join(char* out, DWORD size, const char* a, const char* b, const char* c = "") {
    const size_t na = std::strlen(a), nb = std::strlen(b), nc = std::strlen(c);
    // The sum must stay below size to leave room for the NUL: 259 characters fit a buffer of 260,
    // 260 do not. On false, out is untouched.
    if (na + nb + nc >= size) return false;
    std::memcpy(out, a, na);
    std::memcpy(out + na, b, nb);
    std::memcpy(out + na + nb, c, nc + 1);
    return true;
}

std::string Text(UINT id) {
    char buffer[128] = {};
    LoadStringA(0, id, buffer, sizeof buffer);
    return buffer;
}

// A null buffer or a size of 0 means the caller does not want this value.
void ReadValue(HKEY key, UINT nameId, char* buffer, DWORD size) {
    if (!buffer || !size) return;
    DWORD type = 0, cb = size;
    // Registry strings may be stored without their NUL, so one is set behind the data: 20 bytes
    // read into 260 put it at buffer[20], a full 260 at buffer[259], over the last byte.
    if (RegQueryValueExA(key, Text(nameId).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb) ==
        ERROR_SUCCESS)
        buffer[cb < size ? cb : size - 1] = 0;
}

// A path with a drive letter or a leading slash is left alone. The empty path counts as relative
// here, which is why FullSpellingPath tests for it first.
bool IsRelative(const char* path) {
    if (path[0] == '\\' || path[0] == '/') return false;
    return !(path[0] && path[1] == ':');
}

}  // namespace

// The parts are joined without a separator, so the program folder has to end in a backslash. On
// failure the buffer may still hold the last path tried; LocateSpellingFiles empties it.
ErrorCode GetDefaultSpellerPath(char* buffer, DWORD size) {
    char folder[MAX_PATH];
    GetProgramFolder(folder, sizeof folder);
    const std::string name = Text(kLibraryFileName);
    if (Join(buffer, size, folder, kSpellingFolder, name.c_str()) && LibraryExists(buffer)) return 0;
    if (Join(buffer, size, folder, name.c_str()) && LibraryExists(buffer)) return 0;
    return kErrSpellingFilesMissing;
}

// The answer is 1 as soon as the SOFTWARE key opens, even if no value was read, so callers must
// test the buffers and should pass them in emptied.
int ReadProofingToolsPaths(char* engine, DWORD engineSize, char* dictionary, DWORD dictionarySize, char* custom,
                           DWORD customSize) {
    HKEY software = 0, tools = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software) != ERROR_SUCCESS) return 0;
    if (RegOpenKeyExA(software, Text(kProofingToolsKey).c_str(), 0, KEY_READ, &tools) == ERROR_SUCCESS) {
        HKEY speller = 0;
        // The second language key is tried only when the first cannot be opened, not when the
        // first merely lacks a value.
        if ((engine || dictionary) &&
            (RegOpenKeyExA(tools, Text(kUsEnglishKey).c_str(), 0, KEY_READ, &speller) == ERROR_SUCCESS ||
             RegOpenKeyExA(tools, Text(kUkEnglishKey).c_str(), 0, KEY_READ, &speller) == ERROR_SUCCESS)) {
            ReadValue(speller, kEngineValue, engine, engineSize);
            ReadValue(speller, kDictionaryValue, dictionary, dictionarySize);
            RegCloseKey(speller);
        }
        HKEY customKey = 0;
        if (custom && RegOpenKeyExA(tools, Text(kCustomDictionariesKey).c_str(), 0, KEY_READ, &customKey) ==
                          ERROR_SUCCESS) {
            DWORD type = 0, cb = customSize;
            if (RegQueryValueExA(customKey, "1", nullptr, &type, reinterpret_cast<BYTE*>(custom), &cb) ==
                ERROR_SUCCESS)
                custom[cb < customSize ? cb : customSize - 1] = 0;
            RegCloseKey(customKey);
        }
        RegCloseKey(tools);
    }
    RegCloseKey(software);
    return 1;
}

bool FullSpellingPath(const char* stored, char* out, DWORD size) {
    if (!stored) stored = "";
    // An empty path stays empty instead of becoming the program folder, so an unset path later
    // fails the existence tests.
    if (!*stored || !IsRelative(stored)) return Join(out, size, stored, "");
    char folder[MAX_PATH];
    GetProgramFolder(folder, sizeof folder);
    return Join(out, size, folder, stored);
}

ErrorCode LocateSpellingFiles(WORD clear, SpellOptionWords* options, char* custom, DWORD customSize) {
    if (custom && customSize) custom[0] = 0;
    // With the path emptied, the test of the configured engine below fails and the search is made.
    if (clear) SetAppString(APPCB_OFFSET(SpellLibraryPath), "");
    char engine[MAX_PATH] = {}, dictionary[MAX_PATH] = {};
    bool stored = false, engineFound = false;
    ErrorCode result = 0;
    if (!FullSpellingPath(rsvd_appcb.SpellLibraryPath, engine, sizeof engine) || !LibraryExists(engine)) {
        engine[0] = 0;
        // The program folder is searched only for the spelling library kind; the shared tools are
        // the fallback for that kind and the sole source for the other.
        if (options->engineKind == kEngineSpellingLibrary && GetDefaultSpellerPath(engine, sizeof engine)) engine[0] = 0;
        if (!engine[0]) {
            ReadProofingToolsPaths(engine, sizeof engine, nullptr, 0, nullptr, 0);
            if (LibraryExists(engine)) {
                // Changed before the dictionary search, which branches on it.
                options->engineKind = kEngineSpellerApi;
            } else {
                engine[0] = 0;
            }
        }
        if (engine[0]) {
            SetAppString(APPCB_OFFSET(SpellLibraryPath), engine);
            stored = engineFound = true;
        } else {
            result = kErrSpellingFilesMissing;
        }
    }
    // A newly found engine forces a new dictionary search, even if the configured dictionary
    // exists, since that one belonged to the former engine setting.
    if (engineFound || !FullSpellingPath(rsvd_appcb.MainDictionaryPath, dictionary, sizeof dictionary) ||
        !Exists(dictionary)) {
        dictionary[0] = 0;
        if (options->engineKind == kEngineSpellingLibrary) {
            char folder[MAX_PATH] = {}, name[64] = {};
            const char* file = nullptr;
            LoadStringA(0, kDefaultDictionaryId, name, sizeof name);
            // The library's dictionary is expected beside it: the folder is split off the engine
            // path and the default dictionary name put behind it.
            if (FullSpellingPath(rsvd_appcb.SpellLibraryPath, engine, sizeof engine) &&
                SplitDictionaryPath(engine, folder, sizeof folder, &file))
                Join(dictionary, sizeof dictionary, folder, name);
        } else {
            ReadProofingToolsPaths(nullptr, 0, dictionary, sizeof dictionary, nullptr, 0);
        }
        if (Exists(dictionary)) {
            SetAppString(APPCB_OFFSET(MainDictionaryPath), dictionary);
            stored = true;
            if (options->engineKind == kEngineSpellerApi && custom)
                ReadProofingToolsPaths(nullptr, 0, nullptr, 0, custom, customSize);
        } else {
            result = kErrSpellingFilesMissing;
        }
    }
    // An engine found without a dictionary changes the settings in memory, but result is 14 and
    // nothing is written to the file. A missing engine likewise keeps the 14 when the dictionary
    // is found.
    if (stored && !result) {
        rsvd_appcb.SpellAPI = options->engineKind;
        SaveIniSettings();
    }
    return result;
}

// A path too long for its field is handed on as empty, not cut short.
void FillSpellSetupPaths(SpellSetup* setup) {
    if (!FullSpellingPath(rsvd_appcb.SpellLibraryPath, setup->enginePath, sizeof setup->enginePath))
        setup->enginePath[0] = 0;
    if (!FullSpellingPath(rsvd_appcb.MainDictionaryPath, setup->dictionaryPath, sizeof setup->dictionaryPath))
        setup->dictionaryPath[0] = 0;
}
