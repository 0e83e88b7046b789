#include "platform/registry/registry_hive.h"

#include <chrono>

const char* const kRegHiveNames[kRegHiveCount] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS"};

namespace {

unsigned char FoldByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // Code page 1252: the Latin-1 lower-case letters, and the pairs at 0x9A, 0x9C, 0x9E, 0xFF.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
    if (c == 0xFF) return 0x9F;
    return c;
}

}  // namespace

std::string FoldRegName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return out;
}

RegKeyNode* FindRegSubkey(const RegKeyNode& key, std::string_view name) {
    auto it = key.subkeys.find(FoldRegName(name));
    return it == key.subkeys.end() ? nullptr : it->second.get();
}

std::shared_ptr<RegKeyNode> AddRegSubkey(RegKeyNode& key, std::string_view name) {
    std::string folded = FoldRegName(name);
    auto it = key.subkeys.find(folded);
    if (it != key.subkeys.end()) return it->second;
    auto node = std::make_shared<RegKeyNode>();
    node->name = std::string(name);
    node->parent = &key;
    node->lastWrite = RegTimeNow();
    key.subkeys.emplace(std::move(folded), node);
    return node;
}

RegValue* FindRegValue(RegKeyNode& key, std::string_view name) {
    std::string folded = FoldRegName(name);
    for (RegValue& v : key.values)
        if (v.name.size() == name.size() && FoldRegName(v.name) == folded) return &v;
    return nullptr;
}

size_t RegKeyDepth(const RegKeyNode& key) {
    size_t depth = 0;
    for (const RegKeyNode* k = key.parent; k; k = k->parent) ++depth;
    return depth;
}

FILETIME RegTimeNow() {
    // 100-nanosecond intervals since 1 January 1601.
    using namespace std::chrono;
    int64_t since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    uint64_t t = static_cast<uint64_t>(since1970 + 116444736000000000LL);
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

RegHives MakeEmptyRegHives() {
    RegHives h;
    for (int i = 0; i < kRegHiveCount; ++i) {
        h.hive[i] = std::make_shared<RegKeyNode>();
        h.hive[i]->name = kRegHiveNames[i];
    }
    return h;
}
