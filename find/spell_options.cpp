#include "find/spell_options.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "find/spelling_files.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"

namespace {

SpellOptions* g_options = nullptr;

constexpr UINT kApplicationSection = 8002;
constexpr UINT kUserDictionaryKey = 9905;
constexpr DWORD kDefaultWords[11] = {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1};

std::string Text(UINT id) {
    char buffer[64] = {};
    LoadStringA(0, id, buffer, sizeof buffer);
    return buffer;
}

std::string KeyOf(DWORD position) {
    char key[64];
    std::snprintf(key, sizeof key, "%s%u", Text(kUserDictionaryKey).c_str(), static_cast<unsigned>(position));
    return key;
}

std::string IniPath() {
    char path[MAX_PATH] = {};
    GetIniFilePath(path, sizeof path);
    return path;
}

// The folder of a path, a trailing backslash removed unless it is a drive root.
bool FolderExists(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return false;
    std::string folder = path.substr(0, cut + 1);
    if (folder.size() > 3) folder.pop_back();
    DWORD a = GetFileAttributesA(folder.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathOfIndex(WORD index, char* path, DWORD size) {
    if (!g_options) return false;
    for (const UserDictionaryEntry& e : g_options->dictionaries) {
        if (e.index != index) continue;
        if (e.path.size() >= size) return false;
        std::memcpy(path, e.path.c_str(), e.path.size() + 1);
        return true;
    }
    return false;
}

}  // namespace

SpellOptions* CurrentSpellOptions() { return g_options; }

ErrorCode LoadSpellOptions() {
    ErrorCode result = 0;
    if (!g_options) {
        g_options = new (std::nothrow) SpellOptions{};
        if (!g_options) return kErrOutOfMemory;
        g_options->words.engineKind = rsvd_appcb.SpellAPI;
        g_options->words.language = 1033;
        std::memcpy(g_options->words.words, kDefaultWords, sizeof kDefaultWords);
        SetUserDictionaryPaths(&PathOfIndex);
        char custom[MAX_PATH] = {};
        result = LocateSpellingFiles(0, &g_options->words, custom, sizeof custom);
        if (custom[0]) AddUserDictionaryPath(g_options, custom, nullptr, nullptr);
    }
    const std::string section = Text(kApplicationSection), ini = IniPath();
    for (DWORD n = 1;; ++n) {
        char path[MAX_PATH] = {};
        GetPrivateProfileStringA(section.c_str(), KeyOf(n).c_str(), "", path, sizeof path, ini.c_str());
        if (!path[0]) break;
        if (FolderExists(path)) AddUserDictionaryPath(g_options, path, nullptr, nullptr);
    }
    return result;
}

void ReplaceSpellOptions(const SpellOptions& copy) {
    if (g_options && g_options != &copy) *g_options = copy;
}

ErrorCode SaveSpellOptions() {
    if (!g_options) return 0;
    const std::string section = Text(kApplicationSection), ini = IniPath();
    DWORD n = 1;
    for (const UserDictionaryEntry& e : g_options->dictionaries)
        WritePrivateProfileStringA(section.c_str(), KeyOf(n++).c_str(), e.path.c_str(), ini.c_str());
    for (;; ++n) {
        char value[MAX_PATH] = {};
        GetPrivateProfileStringA(section.c_str(), KeyOf(n).c_str(), "", value, sizeof value, ini.c_str());
        if (!value[0]) break;
        WritePrivateProfileStringA(section.c_str(), KeyOf(n).c_str(), nullptr, ini.c_str());
    }
    SetUserDictionaryPaths(nullptr);
    delete g_options;
    g_options = nullptr;
    return 0;
}

ErrorCode AddUserDictionaryPath(SpellOptions* options, const char* path, ISpell* engine, WORD* index) {
    if (!options || !path || !*path) return kErrNullPointer;
    for (const UserDictionaryEntry& e : options->dictionaries)
        if (!strcasecmp(e.path.c_str(), path)) return 1;
    const WORD next = options->dictionaries.empty() ? 0 : static_cast<WORD>(options->dictionaries.back().index + 1);
    options->dictionaries.push_back({next, path});
    options->words.words[kUserDictionaryListed] = 1;
    if (index) *index = next;
    WORD status = 0;
    if (engine) engine->OpenUserDictionary(next, &status);
    return 0;
}

ErrorCode RemoveUserDictionaryPath(SpellOptions* options, WORD index, ISpell* engine) {
    if (!options) return kErrNullPointer;
    if (engine) engine->CloseUserDictionary(index);
    for (auto it = options->dictionaries.begin(); it != options->dictionaries.end(); ++it) {
        if (it->index == index) {
            options->dictionaries.erase(it);
            return 0;
        }
    }
    return kErrNullPointer;
}

ErrorCode OpenUserDictionaries(ISpell* engine) {
    if (!engine || !g_options) return 0;
    for (const UserDictionaryEntry& e : g_options->dictionaries) {
        WORD status = 0;
        engine->OpenUserDictionary(e.index, &status);
    }
    return 0;
}

ErrorCode CloseUserDictionaries(ISpell* engine) {
    if (!engine || !g_options) return 0;
    for (const UserDictionaryEntry& e : g_options->dictionaries) engine->CloseUserDictionary(e.index);
    return 0;
}

int UserDictionaryListsDiffer(const SpellOptions* a, const SpellOptions* b) {
    if (a->dictionaries.size() != b->dictionaries.size()) return 1;
    for (size_t i = 0; i < a->dictionaries.size(); ++i)
        if (a->dictionaries[i].path != b->dictionaries[i].path) return 1;
    return 0;
}
