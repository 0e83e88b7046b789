/*
 * Keeps a single options block, g_options, that holds the fixed option words and one text element
 * per user dictionary. LoadSpellOptions builds it and turns the numbered initialisation keys into
 * elements, the list functions walk these through ForEachDictionary, and SaveSpellOptions writes
 * them back, numbered from 1, and drops the block. Engines are given a dictionary's element id,
 * not its path; PathOfIndex, registered while the block exists, turns an id back into a path. A
 * copy made by CopySpellOptions ends either in ReplaceSpellOptions, which takes it over, or in
 * DeleteSpellOptionsCopy.
 */
#include "find/spell_options.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "core/store/block_walk.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "find/search_settings.h"
#include "find/spelling_files.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"

namespace {

// Set by LoadSpellOptions and ReplaceSpellOptions, null again after SaveSpellOptions.
// CurrentSpellOptions hands out this very pointer, so one kept across a replace or a save is
// stale.
BlockRef* g_options = nullptr;

constexpr WORD kSpellOptionsType = 300;
constexpr UINT kApplicationSection = 8002;
constexpr UINT kUserDictionaryKey = 9905;
// Start values of the option words. Entry 9, kUserDictionaryListed, starts at 0 and is set by
// AddUserDictionaryPath.
constexpr DWORD kDefaultWords[11] = {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1};

std::string Text(UINT id) {
    char buffer[64] = {};
    LoadStringA(0, id, buffer, sizeof buffer);
    return buffer;
}

// Positions count from 1 and are places in the file, not element ids: ids 0 and 2 are saved under
// keys 1 and 2.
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

// The list's elements in order: each one's id and text, until the visitor
// answers false.
template <typename Visit>
void ForEachDictionary(BlockRef* options, Visit visit) {
    if (!options) return;
    BlockRef* element = nullptr;
    // The step moves the same reference on to the next element, so one release after the loop is
    // enough, also when the visitor stops early.
    for (WORD e = OpenBlockStep(options, &element, 0, kStepFirst); e == 0; e = StepBlockRef(element, kStepNext)) {
        DWORD length = 0;
        const char* text = TextElementChars(element, &length);
        if (!visit(element->id, std::string(text, length))) break;
    }
    if (element) ReleaseBlock(&element, nullptr, 0);
}

// Looks up by element id, not by place, and in g_options, never in a dialog's copy. A path of size
// characters or more is refused, as the terminating NUL needs room too.
bool PathOfIndex(WORD index, char* path, DWORD size) {
    bool found = false;
    ForEachDictionary(g_options, [&](WORD id, const std::string& p) {
        if (id != index) return true;
        found = p.size() < size;
        if (found) std::memcpy(path, p.c_str(), p.size() + 1);
        return false;
    });
    return found;
}

}  // namespace

BlockRef* CurrentSpellOptions() { return g_options; }

// Points straight into the block's memory, so writes change the block itself. A block too small
// for the fixed part gives null.
SpellOptionWords* SpellOptionWordsOf(BlockRef* options) {
    if (!options || !options->address || options->size < sizeof(SpellOptionWords)) return nullptr;
    return reinterpret_cast<SpellOptionWords*>(options->address);
}

DWORD CountUserDictionaries(BlockRef* options) {
    DWORD n = 0;
    ForEachDictionary(options, [&](WORD, const std::string&) {
        ++n;
        return true;
    });
    return n;
}

// Position counts from 0 and differs from the index once something was removed: with ids 0 and 2
// left, position 1 gives index 2. When the path does not fit, neither output is written.
bool UserDictionaryAt(BlockRef* options, DWORD position, WORD* index, char* path, DWORD size) {
    bool found = false;
    DWORD at = 0;
    ForEachDictionary(options, [&](WORD id, const std::string& p) {
        if (at++ != position) return true;
        found = p.size() < size;
        if (found) {
            *index = id;
            std::memcpy(path, p.c_str(), p.size() + 1);
        }
        return false;
    });
    return found;
}

ErrorCode LoadSpellOptions() {
    ErrorCode result = 0;
    // Later calls skip the making and only read the keys again; paths already listed are turned
    // down by AddUserDictionaryPath, so nothing is doubled.
    if (!g_options) {
        BlockRef* block = nullptr;
        ErrorCode e = EnsureTextElementType();
        if (!e) e = CreateBlock(GetApplicationStoreRoot(), &block, kSpellOptionsType, kNoId, kNoIndex);
        if (e) return e;
        g_options = block;
        SpellOptionWords* words = SpellOptionWordsOf(block);
        *words = SpellOptionWords{};
        words->engineKind = rsvd_appcb.SpellAPI;
        words->language = 1033;
        std::memcpy(words->words, kDefaultWords, sizeof kDefaultWords);
        SetUserDictionaryPaths(&PathOfIndex);
        char custom[MAX_PATH] = {};
        // LocateSpellingFiles may switch engineKind, so the local copy it worked on is written
        // back to the block afterwards. A missing file does not stop the loading: its code is kept
        // in result and returned after the list is read.
        SpellOptionWords located = *words;
        result = LocateSpellingFiles(0, &located, custom, sizeof custom);
        *SpellOptionWordsOf(g_options) = located;
        // Added before the keys are read, so the shared custom dictionary gets index 0.
        if (custom[0]) AddUserDictionaryPath(g_options, custom, nullptr, nullptr);
    }
    const std::string section = Text(kApplicationSection), ini = IniPath();
    for (DWORD n = 1;; ++n) {
        char path[MAX_PATH] = {};
        GetPrivateProfileStringA(section.c_str(), KeyOf(n).c_str(), "", path, sizeof path, ini.c_str());
        // The first empty key ends the list: with keys 1, 2 and 4, the fourth is not read. A path
        // whose folder is missing is passed over, but the numbers after it are still read.
        if (!path[0]) break;
        if (FolderExists(path)) AddUserDictionaryPath(g_options, path, nullptr, nullptr);
    }
    return result;
}

ErrorCode CopySpellOptions(BlockRef** copy) {
    *copy = nullptr;
    if (!g_options) return kErrNullRef;
    return CopyBlock(GetApplicationStoreRoot(), copy, g_options, kNoId, kNoIndex, nullptr);
}

void DeleteSpellOptionsCopy(BlockRef** copy) {
    if (!*copy) return;
    DeleteBlock(*copy);
    ReleaseBlock(copy, nullptr, 0);
    *copy = nullptr;
}

ErrorCode ReplaceSpellOptions(BlockRef** copy) {
    // Were the copy the options block itself, the lines below would delete the block they are
    // about to install. In the cases that return here, *copy stays with the caller.
    if (!g_options || !*copy || *copy == g_options) return 0;
    DeleteBlock(g_options);
    ReleaseBlock(&g_options, nullptr, 0);
    g_options = *copy;
    *copy = nullptr;
    return 0;
}

ErrorCode SaveSpellOptions() {
    if (!g_options) return 0;
    const std::string section = Text(kApplicationSection), ini = IniPath();
    DWORD n = 1;
    ForEachDictionary(g_options, [&](WORD, const std::string& path) {
        WritePrivateProfileStringA(section.c_str(), KeyOf(n++).c_str(), path.c_str(), ini.c_str());
        return true;
    });
    // n goes on where the writing stopped. With two dictionaries listed and keys 1 to 4 in the
    // file, keys 3 and 4 are removed here; a null value deletes a key.
    for (;; ++n) {
        char value[MAX_PATH] = {};
        GetPrivateProfileStringA(section.c_str(), KeyOf(n).c_str(), "", value, sizeof value, ini.c_str());
        if (!value[0]) break;
        WritePrivateProfileStringA(section.c_str(), KeyOf(n).c_str(), nullptr, ini.c_str());
    }
    // The path lookup is withdrawn before the block it reads is deleted.
    SetUserDictionaryPaths(nullptr);
    DeleteBlock(g_options);
    ReleaseBlock(&g_options, nullptr, 0);
    g_options = nullptr;
    return 0;
}

ErrorCode AddUserDictionaryPath(BlockRef* options, const char* path, ISpell* engine, WORD* index) {
    if (!options || !path || !*path) return kErrNullPointer;
    bool listed = false;
    WORD last = 0;
    bool any = false;
    // The visitor always goes on, because the walk must reach the end to find the last id as well
    // as a duplicate.
    ForEachDictionary(options, [&](WORD id, const std::string& p) {
        listed = listed || !strcasecmp(p.c_str(), path);
        last = id;
        any = true;
        return true;
    });
    if (listed) return 1;
    // One above the last id, not the count, so a new index does not clash with those still listed:
    // after removing 1 from 0, 1, 2 the next is 3.
    const WORD next = any ? static_cast<WORD>(last + 1) : 0;
    if (ErrorCode e = NewTextElement(options, next, kNoIndex, path)) return e;
    SpellOptionWordsOf(options)->words[kUserDictionaryListed] = 1;
    if (index) *index = next;
    WORD status = 0;
    // The status is not looked at: the path stays listed whether or not the engine could open it.
    if (engine) engine->OpenUserDictionary(next, &status);
    return 0;
}

// The other elements keep their ids, so indexes already known to an engine stay valid. An index
// that is not listed gives kErrNullPointer, after the engine was told to close it.
ErrorCode RemoveUserDictionaryPath(BlockRef* options, WORD index, ISpell* engine) {
    if (!options) return kErrNullPointer;
    if (engine) engine->CloseUserDictionary(index);
    BlockRef* element = nullptr;
    if (OpenBlockById(options, &element, index, 0)) return kErrNullPointer;
    DeleteBlock(element);
    ReleaseBlock(&element, nullptr, 0);
    return 0;
}

ErrorCode OpenUserDictionaries(ISpell* engine) {
    if (!engine) return 0;
    ForEachDictionary(g_options, [&](WORD id, const std::string&) {
        WORD status = 0;
        engine->OpenUserDictionary(id, &status);
        return true;
    });
    return 0;
}

ErrorCode CloseUserDictionaries(ISpell* engine) {
    if (!engine) return 0;
    ForEachDictionary(g_options, [&](WORD id, const std::string&) {
        engine->CloseUserDictionary(id);
        return true;
    });
    return 0;
}

// Order counts, ids do not, and a null block is an empty list. Two paths that differ only in
// letter case make the lists differ here, though AddUserDictionaryPath takes them for the same.
int UserDictionaryListsDiffer(BlockRef* a, BlockRef* b) {
    std::vector<std::string> first, second;
    ForEachDictionary(a, [&](WORD, const std::string& p) {
        first.push_back(p);
        return true;
    });
    ForEachDictionary(b, [&](WORD, const std::string& p) {
        second.push_back(p);
        return true;
    });
    return first != second ? 1 : 0;
}
