// The registry's keys in memory and their file, for the registry's own files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct RegValue {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct RegKeyNode {
    std::string name;              // as first created
    RegKeyNode* parent = nullptr;  // null for a hive and for a deleted key
    std::map<std::string, std::shared_ptr<RegKeyNode>> subkeys;  // by folded name
    std::vector<RegValue> values;  // in the order they were first set
    FILETIME lastWrite{};
    bool isVolatile = false;
    bool deleted = false;
};

// The hives in the order they are written.
constexpr int kRegHiveCount = 3;
extern const char* const kRegHiveNames[kRegHiveCount];  // HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS

struct RegHives {
    std::shared_ptr<RegKeyNode> hive[kRegHiveCount];
};

// Names compare after folding to upper case (ASCII and the letters of code
// page 1252), which also gives the order of enumeration.
std::string FoldRegName(std::string_view name);

RegKeyNode* FindRegSubkey(const RegKeyNode& key, std::string_view name);
std::shared_ptr<RegKeyNode> AddRegSubkey(RegKeyNode& key, std::string_view name);
RegValue* FindRegValue(RegKeyNode& key, std::string_view name);
// How many keys lie between the key and its hive, the key counted (0 for a hive).
size_t RegKeyDepth(const RegKeyNode& key);
FILETIME RegTimeNow();

// Empty hives.
RegHives MakeEmptyRegHives();
// Reads the file; a missing file gives empty hives. Lines that cannot be
// read are skipped. *readable is false when the file is there but cannot be
// opened (the hives are then empty and must not be written over it).
RegHives LoadRegHives(const std::string& path, bool* readable);
// Writes the hives to a new temporary file beside path and renames it over
// path. False (nothing replaced) on failure.
bool SaveRegHives(const std::string& path, const RegHives& hives, bool sync);
