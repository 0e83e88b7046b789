// The toolkit's copy list: the files a copy step will write, each from the
// source folder to its destination folder under the name the information
// file gives, with the cost of the list per file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CopyListEntry {
    std::string section, key;
    std::string source;       // host path of the file in the source folder
    std::string destination;  // host path of the file at its destination
    int64_t size = 0;         // field 15, else the source's size
    bool system = false;      // field 16 is "SYSTEM"
};

void ResetCopyList();
const std::vector<CopyListEntry>& CopyList();
// Adds the file of the section's line with that key; false when the line is
// missing, its name is empty or leaves its folder (absolute, "..", a drive),
// or a folder cannot be resolved. Folders are in the layer's path grammar.
bool FAddSectionKeyFileToCopyList(const std::string& section, const std::string& key, const std::string& sourceFolder,
                                  const std::string& destinationFolder);
// Adds every file line of the section; false when the section is missing or
// a line is refused (the others are still added).
bool FAddSectionFilesToCopyList(const std::string& section, const std::string& sourceFolder,
                                const std::string& destinationFolder);

// A relative name with '\' or '/' separators as a host-relative path ('/'
// between parts); empty when it is empty, absolute, names a drive or has a
// part "." or "..".
std::string NormaliseRelativeName(const std::string& name);

struct FileSystemCost {
    uint64_t device = 0;
    std::string folder;      // the nearest existing folder of the first file on it
    int64_t needed = 0;      // bytes the list adds there, in whole blocks
    int64_t available = 0;   // free bytes for this user
};
// The cost of the copy list per file system; the bytes missing in all (0
// when everything fits).
int64_t LcbGetCopyListCost(std::vector<FileSystemCost>* costs);
