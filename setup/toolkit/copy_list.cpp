/*
 * Builds the list of files to copy from the lines of the current INF and works out whether the
 * disks have room for them. Section and key lookups give lines, which become entries with host
 * paths in one list kept for the process. The cost is worked out from the entries present at the
 * time of the call, so files must be added first. The list grows with each add until it is reset.
 */
#include "setup/toolkit/copy_list.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <map>

#include "platform/kernel/paths.h"
#include "setup/toolkit/inf_reader.h"

namespace {

// Shared by all functions here without a lock.
std::vector<CopyListEntry> g_list;

bool HostFolder(const std::string& folder, std::string* host) {
    // The few folders of a list are looked up once each.
    static std::map<std::string, std::string> known;
    auto it = known.find(folder);
    if (it != known.end()) {
        *host = it->second;
        return true;
    }
    // A failed lookup is not remembered, so the same folder can succeed later. Trailing slashes
    // are dropped for HostJoin, which adds its own; the root keeps its only one.
    if (folder.empty() || WinPathToHost(folder.c_str(), host) != 0) return false;
    while (host->size() > 1 && host->back() == '/') host->pop_back();
    // Clearing the map once it has passed 256 entries bounds it; dropped folders are simply looked
    // up again.
    if (known.size() > 256) known.clear();
    known[folder] = *host;
    return true;
}

// The root already ends with a slash, so /a does not become //a.
std::string HostJoin(const std::string& folder, const std::string& relative) {
    return folder == "/" ? "/" + relative : folder + "/" + relative;
}

bool AddLine(const std::string& section, const InfLine& line, const std::string& sourceHost,
             const std::string& destinationHost) {
    // Both names pass through NormaliseRelativeName, so neither can climb out of its folder by a
    // dot-dot part. Without a destination name the source name is used.
    const std::string name = NormaliseRelativeName(InfLineField(line, INF_FIELD_NAME));
    std::string destName = InfLineField(line, INF_FIELD_DEST_NAME);
    destName = destName.empty() ? name : NormaliseRelativeName(destName);
    // Empty stands for a missing name as well as a refused one; in both cases nothing is added.
    if (name.empty() || destName.empty()) return false;
    CopyListEntry entry;
    entry.section = section;
    entry.key = line.key;
    entry.source = HostJoin(sourceHost, name);
    entry.destination = HostJoin(destinationHost, destName);
    const std::string size = InfLineField(line, INF_FIELD_SIZE);
    char* end = nullptr;
    const long long n = size.empty() ? -1 : std::strtoll(size.c_str(), &end, 10);
    // The number counts only if it fills the whole field: 1200 is taken, while 12k, a negative
    // value or an empty field falls back to the size of the source on disk. A source that cannot
    // be read counts as 0.
    if (n >= 0 && end && *end == '\0') {
        entry.size = n;
    } else {
        struct stat st {};
        entry.size = stat(entry.source.c_str(), &st) == 0 ? st.st_size : 0;
    }
    std::string cls = InfLineField(line, INF_FIELD_CLASS);
    for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    entry.system = cls == "SYSTEM";
    g_list.push_back(std::move(entry));
    return true;
}

}  // namespace

void ResetCopyList() { g_list.clear(); }

// Returns the list itself, not a copy; adding or resetting can invalidate references to its
// entries.
const std::vector<CopyListEntry>& CopyList() { return g_list; }

// Gives a relative path with single forward slashes, or an empty string for a refused name. For
// example, a\b//c becomes a/b/c, while \a, C:a and a\..\b are refused.
std::string NormaliseRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return {};
    std::string out;
    size_t at = 0;
    // The position may equal the size, as after a trailing separator; the part is then empty and
    // adds nothing. The next step passes the size and ends the loop.
    while (at <= name.size()) {
        size_t end = name.find_first_of("\\/", at);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(at, end - at);
        if (part == "." || part == "..") return {};
        if (!part.empty()) out += (out.empty() ? "" : "/") + part;
        at = end + 1;
    }
    return out;
}

bool FAddSectionKeyFileToCopyList(const std::string& section, const std::string& key, const std::string& sourceFolder,
                                  const std::string& destinationFolder) {
    const InfSection* s = nullptr;
    const InfLine* line = FindCurrentInfLine(section, key, &s);
    std::string src, dst;
    if (!line || !HostFolder(sourceFolder, &src) || !HostFolder(destinationFolder, &dst)) return false;
    // The entry takes the section name from the section that was found, not from the argument.
    return AddLine(s->name, *line, src, dst);
}

bool FAddSectionFilesToCopyList(const std::string& section, const std::string& sourceFolder,
                                const std::string& destinationFolder) {
    const InfSection* s = FindInfSection(CurrentInf(), section);
    std::string src, dst;
    if (!s || !HostFolder(sourceFolder, &src) || !HostFolder(destinationFolder, &dst)) return false;
    bool all = true;
    // AddLine stands before the && so that it runs for every line. One bad line makes the result
    // false, but the good ones stay on the list.
    for (const InfLine& l : s->lines) all = AddLine(s->name, l, src, dst) && all;
    return all;
}

// Returns the bytes missing over all file systems, not the size of the copy; 0 means that
// everything fits. Entries are summed per device, since destinations may lie on different disks.
int64_t LcbGetCopyListCost(std::vector<FileSystemCost>* costs) {
    std::map<uint64_t, FileSystemCost> byDevice;
    std::map<uint64_t, int64_t> blockSize;
    std::map<std::string, std::pair<uint64_t, std::string>> folders;  // destination folder: device, existing folder
    for (const CopyListEntry& e : g_list) {
        // The nearest existing folder of the destination tells the file system.
        const std::string parent = e.destination.substr(0, e.destination.rfind('/'));
        auto known = folders.find(parent);
        if (known == folders.end()) {
            // Walks up until a folder exists: with only /opt present, /opt/x/y is measured at
            // /opt, where the missing folders would be made.
            std::string folder = parent;
            struct stat st {};
            while (!folder.empty() && stat(folder.c_str(), &st) != 0) folder = folder.substr(0, folder.rfind('/'));
            if (folder.empty() && stat("/", &st) != 0) continue;
            if (folder.empty()) folder = "/";
            known = folders.emplace(parent, std::make_pair(static_cast<uint64_t>(st.st_dev), folder)).first;
        }
        const uint64_t dev = known->second.first;
        const std::string& folder = known->second.second;
        if (!byDevice.count(dev)) {
            struct statvfs vfs {};
            FileSystemCost c;
            c.device = dev;
            c.folder = folder;
            // Used when statvfs fails or reports a block size of 0, which could not be divided by.
            int64_t block = 4096;
            if (statvfs(folder.c_str(), &vfs) == 0) {
                c.available = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
                if (vfs.f_frsize) block = static_cast<int64_t>(vfs.f_frsize);
            }
            byDevice[dev] = c;
            blockSize[dev] = block;
        }
        const int64_t block = blockSize[dev];
        // Files take whole blocks: with 4096-byte blocks, 5000 bytes count as 8192 and 0 bytes as
        // 0.
        int64_t need = (e.size + block - 1) / block * block;
        struct stat old {};
        // A regular file that will be replaced gives its blocks back, so need can be negative.
        // With lstat a symbolic link is not credited with the size of the file it points to.
        if (lstat(e.destination.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            need -= (old.st_size + block - 1) / block * block;
        byDevice[dev].needed += need;
    }
    int64_t missing = 0;
    if (costs) costs->clear();
    for (auto& [dev, c] : byDevice) {
        // Each device is compared by itself, so spare room on one does not make up for a lack on
        // another. Needing 100 with 60 available adds 40.
        if (c.needed > c.available) missing += c.needed - c.available;
        if (costs) costs->push_back(c);
    }
    return missing;
}
