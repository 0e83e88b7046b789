// One input to the profile (.ini) reader and writer, as the fuzz target and
// the regression test both run it: the bytes become the file; every section
// and key it lists is read in every form (with buffers large and cut short);
// then every key found is written and must read back as written, a section
// is replaced, and a key and a section are deleted.
#pragma once

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/profile.h"

namespace profile_input {

// Reads and writes are bounded so that one input costs little however many
// sections and keys it has.
constexpr size_t kMaxSections = 64;
constexpr size_t kMaxKeys = 256;
constexpr size_t kMaxWrites = 48;

// The items of a list as callers read it: up to the first empty one.
inline std::vector<std::string> Split(const char* buf, size_t length) {
    std::vector<std::string> items;
    for (size_t at = 0; at < length && buf[at];) {
        size_t n = strnlen(buf + at, length - at);
        items.emplace_back(buf + at, n);
        at += n + 1;
    }
    return items;
}

// The list ends in two NULs: after its last item's own NUL when it is
// whole, after the cut item when it was cut to fit.
inline bool ListEnds(const char* buf, DWORD n, size_t size) {
    if (n >= size || buf[n] != '\0') return false;
    if (n == 0) return size < 2 || buf[1] == '\0';
    return buf[n - 1] == '\0' || (n + 1 < size && buf[n + 1] == '\0');
}

// A list form called with a buffer large enough (room at least the list's
// length): the list and its count must agree.
template <typename Call>
bool ReadList(size_t room, Call call, std::vector<std::string>* out) {
    std::vector<char> buf(room + 3, 'x');
    DWORD n = call(buf.data(), static_cast<DWORD>(buf.size()));
    if (n + 2 >= buf.size()) return false;  // as if cut: a whole list fits with room to spare
    if (!ListEnds(buf.data(), n, buf.size())) return false;
    *out = Split(buf.data(), n);
    return true;
}

// The same list form with buffers cut short: always two NULs at the end, and
// the count of what was copied.
template <typename Call>
bool ReadListCut(Call call) {
    for (DWORD size : {1u, 2u, 3u, 9u}) {
        std::vector<char> buf(size + 1, 'x');
        DWORD n = call(buf.data(), size);
        if (buf[size] != 'x' || n >= size) return false;  // nothing past the buffer
        if (size >= 2 && !ListEnds(buf.data(), n, size)) return false;
    }
    return true;
}

// A value, whole (room at least its length) and cut short.
inline bool ReadValue(const char* section, const char* key, const std::string& path, size_t room, std::string* value) {
    std::vector<char> buf(room + 1);
    DWORD n =
        GetPrivateProfileStringA(section, key, "?default", buf.data(), static_cast<DWORD>(buf.size()), path.c_str());
    if (n >= buf.size() || buf[n] != '\0') return false;
    char small[4] = {'x', 'x', 'x', 'x'};
    DWORD cut = GetPrivateProfileStringA(section, key, "?default", small, 3, path.c_str());
    if (cut > 2 || small[cut] != '\0' || small[3] != 'x') return false;
    value->assign(buf.data(), n);
    return true;
}

// Runs the input with the file at path (its folder must exist); false when
// a check does not hold.
inline bool Run(const uint8_t* data, size_t size, const std::string& path) {
    if (!WriteInputFile(path, data, size)) return true;  // nothing to read: not the reader's fault
    const char* file = path.c_str();
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);  // nothing cached from an earlier input
    // Room for any value or list of the file (no longer than the file), and
    // for what the writes below make.
    const size_t room = size + 1024;

    std::vector<std::string> sections;
    auto names = [&](char* b, DWORD n) { return GetPrivateProfileSectionNamesA(b, n, file); };
    if (!ReadList(room, names, &sections) || !ReadListCut(names)) return FuzzCheckFailed("section names");

    struct Key {
        std::string section, name;
    };
    std::vector<Key> keys;
    if (sections.size() > kMaxSections) sections.resize(kMaxSections);
    for (const std::string& s : sections) {
        std::vector<std::string> list, lines;
        auto keyList = [&](char* b, DWORD n) { return GetPrivateProfileStringA(s.c_str(), nullptr, "", b, n, file); };
        auto section = [&](char* b, DWORD n) { return GetPrivateProfileSectionA(s.c_str(), b, n, file); };
        if (!ReadList(room, keyList, &list) || !ReadListCut(keyList)) return FuzzCheckFailed("key names");
        if (!ReadList(room, section, &lines) || !ReadListCut(section)) return FuzzCheckFailed("section lines");
        for (const std::string& k : list) {
            if (keys.size() == kMaxKeys) break;
            std::string value;
            if (!ReadValue(s.c_str(), k.c_str(), path, room, &value)) return FuzzCheckFailed("value");
            GetPrivateProfileIntA(s.c_str(), k.c_str(), -7, file);
            keys.push_back({s, k});
        }
    }

    // Every key found, written: it reads back as written, or the write is refused.
    size_t writes = 0;
    for (const Key& k : keys) {
        if (writes++ == kMaxWrites) break;
        std::string value = "written " + std::to_string(writes);
        if (!WritePrivateProfileStringA(k.section.c_str(), k.name.c_str(), value.c_str(), file)) continue;
        std::string back;
        if (!ReadValue(k.section.c_str(), k.name.c_str(), path, room, &back) || back != value)
            return FuzzCheckFailed("a key written reads back as written");
    }
    // Every section found, replaced by two keys: it then holds exactly those.
    for (const std::string& s : sections) {
        if (writes++ >= kMaxWrites) break;
        if (!WritePrivateProfileSectionA(s.c_str(), "one=1\0two = 2 \0", file)) continue;
        std::vector<std::string> lines;
        auto section = [&](char* b, DWORD n) { return GetPrivateProfileSectionA(s.c_str(), b, n, file); };
        if (!ReadList(room, section, &lines) || lines != std::vector<std::string>{"one=1", "two=2"})
            return FuzzCheckFailed("a section written holds what was written");
    }
    // A key deleted reads as absent; a section deleted is no longer listed.
    if (!keys.empty() && WritePrivateProfileStringA(keys[0].section.c_str(), keys[0].name.c_str(), nullptr, file)) {
        std::string back;
        if (!ReadValue(keys[0].section.c_str(), keys[0].name.c_str(), path, room, &back) || back != "?default")
            return FuzzCheckFailed("a key deleted reads as absent");
    }
    if (!sections.empty() && WritePrivateProfileStringA(sections[0].c_str(), nullptr, nullptr, file)) {
        std::vector<std::string> left;
        if (!ReadList(room, names, &left)) return FuzzCheckFailed("section names after a delete");
        for (const std::string& s : left)
            if (strcasecmp(s.c_str(), sections[0].c_str()) == 0)
                return FuzzCheckFailed("a section deleted is not listed");
    }
    return true;
}

}  // namespace profile_input
