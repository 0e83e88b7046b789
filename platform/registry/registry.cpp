/*
 * Answers the Win32 ANSI registry calls from trees of RegKeyNode kept in memory and saved to a
 * file as a whole. A call locks the one recursive mutex, turns its HKEY into a node through
 * Resolve, which loads the file on first need, and then reads or changes that node. Changes go on
 * to Persist, which writes at once, or later while writes are held or deferred. Handles share
 * ownership of their nodes, so a handle outlives the deletion of its key and can still report it.
 * The helpers in the unnamed namespace take no lock themselves, apart from SameKey, and count on
 * the caller holding it.
 */
#include "platform/registry/registry.h"

#include <cstring>
#include <mutex>

#include "platform/kernel/handles.h"
#include "platform/kernel/settings_folder.h"
#include "platform/kernel/system.h"
#include "platform/registry/registry_hive.h"

namespace {

// What an open HKEY stands for. The shared node keeps a deleted key's memory alive, so that
// Resolve can still read its deleted flag through an old handle.
struct KeyHandle {
    std::shared_ptr<RegKeyNode> node;
    REGSAM access = 0;
};

constexpr REGSAM GENERIC_READ_RIGHT = 0x80000000u;
constexpr REGSAM GENERIC_WRITE_RIGHT = 0x40000000u;
constexpr REGSAM GENERIC_EXECUTE_RIGHT = 0x20000000u;
constexpr REGSAM GENERIC_ALL_RIGHT = 0x10000000u;

// Made on first use and never destroyed, so that static initialisers and
// exit code of other files may use the registry.
struct RegistryState {
    // Recursive because some calls are built on others while holding it: RegSetValueA locks, then
    // calls RegCreateKeyExA and RegSetValueExA, which lock again.
    std::recursive_mutex mutex;
    // Resolve fixes the order of the trees: 0 is HKEY_LOCAL_MACHINE, 1 is HKEY_CURRENT_USER and 2
    // is HKEY_USERS.
    RegHives hives;
    bool loaded = false;
    bool writable = true;  // false when the file could not be read
    bool holdWrites = false;  // inside a call made of several changes: written once at its end
    int deferWrites = 0;      // RegDeferWrites depth: changes wait for a flush or its end
    bool pending = false;     // changes not written yet
    LONG lastSaveError = ERROR_SUCCESS;
    HandleTable<KeyHandle> handles{HandleKind::RegistryKey};
};

RegistryState& State() {
    static RegistryState* state = new RegistryState;
    return *state;
}

// Loads once: loaded becomes true even when the file could not be read, and writable then tells
// the two cases apart. Until this has run, writable still has its initial true and says nothing
// about the file.
void EnsureLoaded() {
    if (State().loaded) return;
    State().hives = LoadRegHives(RegistryFileHostPath(), &State().writable);
    State().loaded = true;
}

// Saves all hives, or puts the save off. A deferred change leaves pending set and answers
// ERROR_SUCCESS; sync goes past the deferral but not past holdWrites. A held write is not noted in
// pending, so whoever sets holdWrites must see to the save afterwards.
LONG Persist(bool sync) {
    if (State().holdWrites) return ERROR_SUCCESS;
    if (State().deferWrites && !sync) {
        State().pending = true;
        return ERROR_SUCCESS;
    }
    // Cleared before the attempt, so a flush in the middle of a deferral leaves nothing for its
    // end to write unless more changes follow. The trees are saved whole, so a later save also
    // carries what a failed one missed.
    State().pending = false;
    // A file that could not be read is never replaced by what little is in memory.
    bool ok = State().writable && EnsureSettingsFolder() &&
              SaveRegHives(RegistryFileHostPath(), State().hives, sync);
    State().lastSaveError = ok ? ERROR_SUCCESS : ERROR_CANTWRITE;
    return State().lastSaveError;
}

// A change is kept in memory at once and written to the file; a failed write
// is retried with the next change and reported by RegFlushKey.
void Changed(RegKeyNode& key) {
    key.lastWrite = RegTimeNow();
    Persist(false);
}

// Turns the generic rights into KEY_* rights, which are the only bits a handle keeps.
// GENERIC_WRITE alone gives KEY_WRITE, while GENERIC_EXECUTE gives the same as GENERIC_READ,
// KEY_READ. MAXIMUM_ALLOWED gives KEY_ALL_ACCESS here, and GrantedAccess may then reduce it.
REGSAM EffectiveAccess(REGSAM desired) {
    REGSAM a = desired & KEY_ALL_ACCESS;
    if (desired & (MAXIMUM_ALLOWED | GENERIC_ALL_RIGHT)) a |= KEY_ALL_ACCESS;
    if (desired & (GENERIC_READ_RIGHT | GENERIC_EXECUTE_RIGHT)) a |= KEY_READ;
    if (desired & GENERIC_WRITE_RIGHT) a |= KEY_WRITE;
    return a;
}

// The rights a new handle gets. A registry whose file could not be read
// cannot be saved: write rights are refused (MAXIMUM_ALLOWED gets reading).
LONG GrantedAccess(REGSAM desired, REGSAM* granted) {
    *granted = EffectiveAccess(desired);
    constexpr REGSAM kWriting = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;
    // Relies on the registry being loaded already, which the callers ensure by resolving the
    // handle first. With an unreadable file, KEY_READ passes here unchanged, KEY_WRITE is refused
    // below, and MAXIMUM_ALLOWED loses just the three writing bits.
    if (State().writable || !(*granted & kWriting)) return ERROR_SUCCESS;
    if (!(desired & MAXIMUM_ALLOWED)) return ERROR_ACCESS_DENIED;
    *granted &= ~kWriting;
    return ERROR_SUCCESS;
}

// The four predefined handles are consecutive numbers, so a range check is enough. They are not in
// the handle table.
bool IsPredefined(HKEY h) { return h >= HKEY_CLASSES_ROOT && h <= HKEY_USERS; }

// The key of a handle and the rights it was opened with (access may be
// null). Predefined keys have every right.
LONG Resolve(HKEY h, std::shared_ptr<RegKeyNode>* node, REGSAM* access = nullptr) {
    // Loading happens here, so code that looks at the hives or at writable has to come after a
    // Resolve.
    EnsureLoaded();
    REGSAM unused;
    if (!access) access = &unused;
    *access = KEY_ALL_ACCESS;
    switch (h) {
    case HKEY_LOCAL_MACHINE: *node = State().hives.hive[0]; return ERROR_SUCCESS;
    case HKEY_CURRENT_USER: *node = State().hives.hive[1]; return ERROR_SUCCESS;
    case HKEY_USERS: *node = State().hives.hive[2]; return ERROR_SUCCESS;
    // Not a hive of its own but SOFTWARE\Classes in the HKEY_LOCAL_MACHINE tree, so both names
    // reach the same nodes. The path is ensured each time the handle is resolved, not just after
    // loading.
    case HKEY_CLASSES_ROOT: {
        auto software = AddRegSubkey(*State().hives.hive[0], "SOFTWARE");
        *node = AddRegSubkey(*software, "Classes");
        return ERROR_SUCCESS;
    }
    default: break;
    }
    KeyHandle* k = State().handles.Find(h);
    if (!k) return ERROR_INVALID_HANDLE;
    // The handle itself is still in the table and can be closed, but no work is done on a key that
    // has left the tree.
    if (k->node->deleted) return ERROR_KEY_DELETED;
    *node = k->node;
    *access = k->access;
    return ERROR_SUCCESS;
}

// Splits a key path into names.
LONG SplitPath(LPCSTR subKey, std::vector<std::string_view>* names) {
    names->clear();
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    std::string_view rest = subKey;
    if (rest.front() == '\\') return ERROR_BAD_PATHNAME;
    if (rest.back() == '\\') rest.remove_suffix(1);
    while (true) {
        size_t slash = rest.find('\\');
        std::string_view name = rest.substr(0, slash);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (name.size() > kRegMaxKeyName) return ERROR_INVALID_PARAMETER;
        names->push_back(name);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return ERROR_SUCCESS;
}

// The key of a handle opened with a right (one KEY_* bit); ERROR_ACCESS_DENIED without it.
LONG ResolveWith(HKEY h, REGSAM right, std::shared_ptr<RegKeyNode>* node) {
    REGSAM access;
    LONG err = Resolve(h, node, &access);
    // Any shared bit passes this test, which is why right must be a single bit. Predefined keys
    // pass it with every right and never went through GrantedAccess, so the writable check below
    // is what stops changes through them.
    if (err == ERROR_SUCCESS && !(access & right)) err = ERROR_ACCESS_DENIED;
    // Nothing is changed in a registry whose file could not be read.
    if (err == ERROR_SUCCESS && !State().writable && (right & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)))
        err = ERROR_ACCESS_DENIED;
    return err;
}

// A key path below a handle's key, followed as far as its keys exist.
struct KeyWalk {
    std::shared_ptr<RegKeyNode> node;  // the last key found
    REGSAM access = 0;                 // the handle's rights
    std::vector<std::string_view> names;
    size_t found = 0;  // how many of names exist
};

// Stops at the first missing name without calling that an error; callers compare found with
// names.size(). For "A\B\C" where only A exists, node is A, found is 1 and names has 3 entries, so
// B and C are missing. walk must be freshly made, since found is not reset here.
LONG WalkPath(HKEY h, LPCSTR subKey, KeyWalk* walk) {
    LONG err = Resolve(h, &walk->node, &walk->access);
    if (err != ERROR_SUCCESS) return err;
    err = SplitPath(subKey, &walk->names);
    if (err != ERROR_SUCCESS) return err;
    for (; walk->found < walk->names.size(); ++walk->found) {
        auto it = walk->node->subkeys.find(FoldRegName(walk->names[walk->found]));
        if (it == walk->node->subkeys.end()) break;
        walk->node = it->second;
    }
    return ERROR_SUCCESS;
}

// The key at subKey below a handle's key; ERROR_FILE_NOT_FOUND when it is not there.
LONG FindKey(HKEY h, LPCSTR subKey, std::shared_ptr<RegKeyNode>* node) {
    KeyWalk walk;
    LONG err = WalkPath(h, subKey, &walk);
    if (err != ERROR_SUCCESS) return err;
    if (walk.found < walk.names.size()) return ERROR_FILE_NOT_FOUND;
    *node = std::move(walk.node);
    return ERROR_SUCCESS;
}

// RegOpenKey and RegCreateKey without a subkey: the handle itself, when it is valid.
LONG SameKey(HKEY h, PHKEY result) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = Resolve(h, &node);
    *result = err == ERROR_SUCCESS ? h : 0;
    return err;
}

// Writes result only on success; the callers have set it to 0 before.
LONG NewHandle(const std::shared_ptr<RegKeyNode>& node, REGSAM access, PHKEY result) {
    HKEY h = State().handles.Add(KeyHandle{node, access});
    if (!h) return ERROR_NOT_ENOUGH_MEMORY;
    *result = h;
    return ERROR_SUCCESS;
}

// A null name stands for the default value, which is stored under the empty name. The limit does
// not count the terminator.
bool ValueNameOk(LPCSTR name) { return !name || std::strlen(name) <= kRegMaxValueName; }

// Copies a name into a buffer of *cch characters; ERROR_MORE_DATA when it does not fit.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD cch) {
    if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Copies value data under the RegQueryValueEx rules.
LONG CopyData(const std::string& data, LPBYTE out, LPDWORD cbData) {
    if (!cbData) return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD size = static_cast<DWORD>(data.size());
    if (!out) {
        *cbData = size;
        return ERROR_SUCCESS;
    }
    if (*cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    if (size) std::memcpy(out, data.data(), size);
    *cbData = size;
    return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryFileHostPath() { return SettingsFolderHostPath() + "/registry.txt"; }

void RegistryReloadForTest() {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // Nodes held by open handles survive the reset below. Marking them deleted first makes those
    // handles answer ERROR_KEY_DELETED instead of working on trees that are no longer saved. The
    // file is read again at the next Resolve.
    std::vector<RegKeyNode*> stack;
    for (auto& h : State().hives.hive)
        if (h) stack.push_back(h.get());
    while (!stack.empty()) {
        RegKeyNode* n = stack.back();
        stack.pop_back();
        n->deleted = true;
        for (auto& [folded, sub] : n->subkeys) stack.push_back(sub.get());
    }
    State().hives = RegHives{};
    State().loaded = false;
    State().lastSaveError = ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                     void* securityAttributes, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    if (options & ~REG_OPTION_VOLATILE) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    // Open what exists; then check that the rest may be made before making any of it.
    KeyWalk walk;
    LONG err = WalkPath(hKey, subKey, &walk);
    if (err != ERROR_SUCCESS) return err;
    REGSAM granted = 0;
    if ((err = GrantedAccess(desired, &granted)) != ERROR_SUCCESS) return err;
    std::shared_ptr<RegKeyNode> node = std::move(walk.node);
    bool created = walk.found < walk.names.size();
    if (created) {
        // The handle's right counts only when the first new key goes directly below it. Once the
        // walk has moved on to an existing subkey, the handle's own key is not the one being
        // changed.
        if (walk.found == 0 && !(walk.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        if (!State().writable) return ERROR_ACCESS_DENIED;
        bool makeVolatile = (options & REG_OPTION_VOLATILE) != 0;
        if (node->isVolatile && !makeVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
        // Checked for the whole missing path at once, so a path that is too deep leaves no keys
        // half made. With B and C missing, 2 is added to the depth of the last key found.
        if (RegKeyDepth(*node) + (walk.names.size() - walk.found) > kRegMaxKeyDepth) return ERROR_INVALID_PARAMETER;
        // node moves down to the last new key in the loop, so the existing key that gains a child
        // is remembered here for its time stamp.
        RegKeyNode* changedParent = node.get();
        for (size_t i = walk.found; i < walk.names.size(); ++i) {
            node = AddRegSubkey(*node, walk.names[i]);
            node->isVolatile = makeVolatile;
        }
        changedParent->lastWrite = RegTimeNow();
    }
    err = NewHandle(node, granted, result);
    if (err != ERROR_SUCCESS) return err;
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (created) Persist(false);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR subKey, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!subKey || !*subKey) return SameKey(hKey, result);
    return RegCreateKeyExA(hKey, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr, result,
                           nullptr);
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = FindKey(hKey, subKey, &node);
    if (err != ERROR_SUCCESS) return err;
    REGSAM granted = 0;
    if ((err = GrantedAccess(desired, &granted)) != ERROR_SUCCESS) return err;
    return NewHandle(node, granted, result);
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR subKey, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!subKey || !*subKey) return SameKey(hKey, result);
    return RegOpenKeyExA(hKey, subKey, 0, MAXIMUM_ALLOWED, result);
}

LONG RegCloseKey(HKEY hKey) {
    // Closing a predefined key succeeds and does nothing, so callers need not tell them from
    // opened ones.
    if (IsPredefined(hKey)) return ERROR_SUCCESS;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    return State().handles.Remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData) {
    // Null data is accepted only with a size of 0, which stores an empty value.
    if (!data && cbData) return ERROR_NOACCESS;
    if (!ValueNameOk(valueName)) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = ResolveWith(hKey, KEY_SET_VALUE, &node);
    if (err != ERROR_SUCCESS) return err;
    std::string name = valueName ? valueName : "";
    std::string bytes(reinterpret_cast<const char*>(data), data ? cbData : 0);
    // An existing value keeps its place and the spelling of its name; only type and data change.
    // The bytes are stored as given, with no terminator added to strings.
    if (RegValue* v = FindRegValue(*node, name)) {
        v->type = type;
        v->data = std::move(bytes);
    } else {
        node->values.push_back(RegValue{std::move(name), type, std::move(bytes)});
    }
    Changed(*node);
    return ERROR_SUCCESS;
}

LONG RegSetValueA(HKEY hKey, LPCSTR subKey, DWORD type, LPCSTR data, DWORD cbData) {
    if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    HKEY key = hKey;
    bool opened = subKey && *subKey;
    if (opened) {
        // The key and its value go to the file in one write, with the value.
        State().holdWrites = true;
        LONG err = RegCreateKeyExA(hKey, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                                   nullptr);
        State().holdWrites = false;
        if (err != ERROR_SUCCESS) return err;
    }
    // The length comes from the string itself and cbData is not used: "abc" is stored as 4 bytes
    // with its terminator.
    LONG err = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                              static_cast<DWORD>(std::strlen(data) + 1));
    // On success RegSetValueExA has already saved the new key along with the value. On failure
    // nothing has, because the save was held, so it is made up for here.
    if (err != ERROR_SUCCESS && opened) Persist(false);  // the key made above
    if (opened) RegCloseKey(key);
    return err;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData) {
    if (reserved) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = ResolveWith(hKey, KEY_QUERY_VALUE, &node);
    if (err != ERROR_SUCCESS) return err;
    RegValue* v = FindRegValue(*node, valueName ? valueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // Checked after the lookup, so a missing value answers ERROR_FILE_NOT_FOUND even with this
    // wrong pair of pointers. Passing neither pointer is a valid way to ask whether the value
    // exists.
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    // Set before the copy, so the caller learns the type even when the answer is ERROR_MORE_DATA.
    if (type) *type = v->type;
    return CopyData(v->data, data, cbData);
}

LONG RegQueryValueA(HKEY hKey, LPCSTR subKey, LPSTR data, PLONG cbData) {
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    HKEY key = hKey;
    bool opened = subKey && *subKey;
    if (opened) {
        LONG err = RegOpenKeyExA(hKey, subKey, 0, KEY_QUERY_VALUE, &key);
        if (err != ERROR_SUCCESS) return err;
    }
    std::shared_ptr<RegKeyNode> node;
    LONG err = ResolveWith(key, KEY_QUERY_VALUE, &node);
    std::string text;
    if (err == ERROR_SUCCESS) {
        // A key without a default value reads as an empty string, not as an error. The terminator
        // is added to the copy when the stored data lacks one, so 3 bytes "abc" are reported as 4.
        if (RegValue* v = FindRegValue(*node, "")) text = v->data;
        if (text.empty() || text.back() != '\0') text.push_back('\0');
        if (cbData) {
            // A negative size counts as 0, since the cast would otherwise turn it into a huge
            // buffer size.
            DWORD cb = *cbData < 0 ? 0 : static_cast<DWORD>(*cbData);
            err = CopyData(text, reinterpret_cast<LPBYTE>(data), &cb);
            *cbData = static_cast<LONG>(cb);
        }
    }
    // Reached on failure as well, so the key opened above does not stay in the handle table.
    if (opened) RegCloseKey(key);
    return err;
}

LONG RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD cchClass, FILETIME* lastWriteTime) {
    if (!name || !cchName || reserved) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = ResolveWith(hKey, KEY_ENUMERATE_SUB_KEYS, &node);
    if (err != ERROR_SUCCESS) return err;
    if (index >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    // The index is a position in the current subkeys, not a lasting name: deleting a key while
    // enumerating moves the later ones down by one.
    auto it = node->subkeys.begin();
    std::advance(it, index);
    const RegKeyNode& sub = *it->second;
    err = CopyName(sub.name, name, cchName);
    if (err != ERROR_SUCCESS) return err;
    // No class is kept for keys, so an empty string is returned, which still needs room for its
    // terminator.
    if (keyClass && cchClass) {
        if (*cchClass == 0) return ERROR_MORE_DATA;
        keyClass[0] = 0;
        *cchClass = 0;
    }
    if (lastWriteTime) *lastWriteTime = sub.lastWrite;
    return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY hKey, DWORD index, LPSTR name, DWORD cchName) {
    // cchName is this function's own copy, so the length written back is lost and the caller
    // relies on the terminator.
    return RegEnumKeyExA(hKey, index, name, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD cbData) {
    if (!name || !cchName || reserved) return ERROR_INVALID_PARAMETER;
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = ResolveWith(hKey, KEY_QUERY_VALUE, &node);
    if (err != ERROR_SUCCESS) return err;
    if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    // Values come in the order they were first set, and the default value shows up with an empty
    // name.
    const RegValue& v = node->values[index];
    err = CopyName(v.name, name, cchName);
    if (err != ERROR_SUCCESS) return err;
    if (type) *type = v.type;
    return CopyData(v.data, data, cbData);
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    // The local node reference also keeps the key alive after the erase below, when the tree no
    // longer owns it. An empty subKey means the handle's own key.
    LONG err = FindKey(hKey, subKey, &node);
    if (err != ERROR_SUCCESS) return err;
    if (!State().writable) return ERROR_ACCESS_DENIED;
    // A hive cannot be deleted; on Windows NT neither can a key that still
    // has subkeys, while Windows 95 removes them with it.
    if (!node->parent) return ERROR_ACCESS_DENIED;
    // GetVersion sets its top bit on the Windows 95 family and leaves it clear on Windows NT.
    const bool windows95 = (GetVersion() & 0x80000000u) != 0;
    if (!node->subkeys.empty() && !windows95) return ERROR_ACCESS_DENIED;
    RegKeyNode* parent = node->parent;
    std::vector<RegKeyNode*> stack{node.get()};
    while (!stack.empty()) {  // open handles below it answer ERROR_KEY_DELETED
        RegKeyNode* n = stack.back();
        stack.pop_back();
        n->deleted = true;
        for (auto& [folded, sub] : n->subkeys) stack.push_back(sub.get());
    }
    // A handle may keep this node longer than its parent lives, so the plain pointer to the parent
    // is dropped.
    node->parent = nullptr;
    parent->subkeys.erase(FoldRegName(node->name));
    Changed(*parent);
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR valueName) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = ResolveWith(hKey, KEY_SET_VALUE, &node);
    if (err != ERROR_SUCCESS) return err;
    std::string folded = FoldRegName(valueName ? valueName : "");
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
        if (FoldRegName(it->name) != folded) continue;
        // Erasing invalidates the iterator, so the function returns without going on with the
        // loop.
        node->values.erase(it);
        Changed(*node);
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

void RegDeferWrites(bool defer) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    if (defer) {
        ++State().deferWrites;
        return;
    }
    // Deferrals nest: after two starts, the first end only lowers the depth to 1, and the second
    // writes if something is pending. An end without a start is ignored.
    if (State().deferWrites > 0 && --State().deferWrites == 0 && State().pending) Persist(false);
}

LONG RegFlushKey(HKEY hKey) {
    std::lock_guard<std::recursive_mutex> lock(State().mutex);
    std::shared_ptr<RegKeyNode> node;
    LONG err = Resolve(hKey, &node);
    if (err != ERROR_SUCCESS) return err;
    // The handle only has to be valid; the whole registry is written, even during a deferral, and
    // the result of that save is returned.
    return Persist(true);
}
