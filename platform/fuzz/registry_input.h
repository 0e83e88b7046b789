// One input to the registry file's reader and writer, as the fuzz target and
// the regression test both run it: the bytes become the registry file of the
// settings folder; every key is opened and enumerated and every value read
// (by index and by name); then a value is written in every key, a key and a
// value are deleted, and the file those changes leave must read back as
// exactly the tree they made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fuzz/fuzz_support.h"
#include "platform/registry/registry.h"

namespace registry_input {

// Writes are bounded so that one input costs little however many keys it has.
constexpr size_t kMaxWrites = 32;

// One line per key (its path and write time) and per value (name, type, data).
using Digest = std::vector<std::string>;

struct Found {
    HKEY key;
    std::string path;  // for the digest
    FILETIME time;     // as its parent's enumeration gave it
    HKEY hive;
    std::string sub;  // the path below the hive
};

inline bool ReadValues(HKEY key, const std::string& path, Digest* out) {
    for (DWORD i = 0;; ++i) {
        char name[kRegMaxValueName + 1];
        DWORD cch = sizeof name, type = 0, cb = 0;
        LONG err = RegEnumValueA(key, i, name, &cch, nullptr, &type, nullptr, &cb);
        if (err == ERROR_NO_MORE_ITEMS) return true;
        if (err != ERROR_SUCCESS) return false;
        std::string data(cb, '\0');
        DWORD cb2 = cb, type2 = 0;
        cch = sizeof name;
        if (RegEnumValueA(key, i, name, &cch, nullptr, &type2, reinterpret_cast<BYTE*>(data.data()), &cb2) !=
                ERROR_SUCCESS ||
            cb2 != cb || type2 != type)
            return false;
        // By name, the same value; a buffer one byte short is refused with the size.
        std::string byName(cb, '\0');
        DWORD cb3 = cb, type3 = 0;
        if (RegQueryValueExA(key, name, nullptr, &type3, reinterpret_cast<BYTE*>(byName.data()), &cb3) !=
                ERROR_SUCCESS ||
            cb3 != cb || type3 != type || byName != data)
            return false;
        if (cb > 0) {
            DWORD shortBy1 = cb - 1;
            if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(byName.data()), &shortBy1) !=
                    ERROR_MORE_DATA ||
                shortBy1 != cb)
                return false;
        }
        out->push_back(path + " V " + std::to_string(type) + " " + std::string(name, cch) + "=" + data);
    }
}

// Every key under the hives with its values; keys opened are listed in
// found (the caller closes them). False when a check does not hold.
inline bool Walk(Digest* out, std::vector<Found>* found) {
    static const struct {
        HKEY key;
        const char* name;
    } kHives[] = {{HKEY_LOCAL_MACHINE, "HKLM"}, {HKEY_CURRENT_USER, "HKCU"}, {HKEY_USERS, "HKU"}};
    // Depth first without recursion: keys may nest as deep as a file's line is long.
    std::vector<Found> work;
    for (const auto& h : kHives) work.push_back({h.key, h.name, {}, h.key, {}});
    while (!work.empty()) {
        Found f = work.back();
        work.pop_back();
        out->push_back(f.path + " K " + std::to_string(f.time.dwHighDateTime) + "." +
                       std::to_string(f.time.dwLowDateTime));
        if (!ReadValues(f.key, f.path, out)) return false;
        // The default value as text: always there, NUL-terminated.
        LONG cbText = 0;
        if (RegQueryValueA(f.key, nullptr, nullptr, &cbText) != ERROR_SUCCESS || cbText < 1) return false;
        std::vector<Found> subs;
        for (DWORD i = 0;; ++i) {
            char name[kRegMaxKeyName + 1];
            DWORD cch = sizeof name;
            FILETIME time{};
            LONG err = RegEnumKeyExA(f.key, i, name, &cch, nullptr, nullptr, nullptr, &time);
            if (err == ERROR_NO_MORE_ITEMS) break;
            if (err != ERROR_SUCCESS) return false;
            char tooSmall[1];
            DWORD cchSmall = 1;
            if (RegEnumKeyExA(f.key, i, tooSmall, &cchSmall, nullptr, nullptr, nullptr, nullptr) != ERROR_MORE_DATA)
                return false;
            HKEY sub = 0;
            if (RegOpenKeyExA(f.key, name, 0, KEY_ALL_ACCESS, &sub) != ERROR_SUCCESS) return false;
            std::string subPath = (f.sub.empty() ? "" : f.sub + "\\") + std::string(name, cch);
            found->push_back({sub, f.path + "\\" + std::string(name, cch), time, f.hive, subPath});
            subs.push_back(found->back());
        }
        work.insert(work.end(), subs.rbegin(), subs.rend());
    }
    return true;
}

inline void CloseAll(std::vector<Found>& found) {
    for (const Found& f : found) RegCloseKey(f.key);
    found.clear();
}

// Runs the input as the registry file of the settings folder (which must
// exist); false when a check does not hold.
inline bool Run(const uint8_t* data, size_t size) {
    if (!WriteInputFile(RegistryFileHostPath(), data, size)) return true;  // nothing to read: not the reader's fault
    RegistryReloadForTest();
    Digest read, expected, reread;
    std::vector<Found> found;
    bool ok = Walk(&read, &found) || FuzzCheckFailed("every key and value read as listed");
    // A value written in every key (the hives first, then as found).
    static const BYTE kData[] = "written\0with a NUL\xFF";
    std::vector<HKEY> targets = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS};
    for (const Found& f : found) targets.push_back(f.key);
    for (size_t i = 0; ok && i < targets.size() && i < kMaxWrites; ++i)
        ok = RegSetValueExA(targets[i], "Fuzz write", 0, REG_BINARY, kData, sizeof kData) == ERROR_SUCCESS ||
             FuzzCheckFailed("a value written in a key found");
    // The last key without subkeys deleted, and the first value of the first key with values.
    for (auto it = found.rbegin(); ok && it != found.rend(); ++it) {
        char name[kRegMaxKeyName + 1];
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(it->key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS) continue;
        ok = RegDeleteKeyA(it->hive, it->sub.c_str()) == ERROR_SUCCESS || FuzzCheckFailed("a key found is deleted");
        break;
    }
    for (size_t i = 0; ok && i < targets.size() && i < kMaxWrites; ++i) {
        char name[kRegMaxValueName + 1];
        DWORD cch = sizeof name;
        if (RegEnumValueA(targets[i], 0, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
        if (std::string(name, cch) == "Fuzz write") continue;
        ok = RegDeleteValueA(targets[i], name) == ERROR_SUCCESS || FuzzCheckFailed("a value found is deleted");
        break;
    }
    CloseAll(found);
    // What is in memory now is what the file must give back.
    ok = ok && ((Walk(&expected, &found) && RegFlushKey(HKEY_CURRENT_USER) == ERROR_SUCCESS) ||
                FuzzCheckFailed("the keys read and written again"));
    CloseAll(found);
    if (ok) {
        RegistryReloadForTest();
        ok = (Walk(&reread, &found) && reread == expected) || FuzzCheckFailed("the file written reads back as written");
        CloseAll(found);
    }
    RegistryReloadForTest();
    return ok;
}

}  // namespace registry_input
