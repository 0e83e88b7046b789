#include "setup/setupmain/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace {

std::vector<ManifestEntry> g_entries;
std::map<std::string, size_t> g_index;

}  // namespace

void ResetManifest() {
    g_entries.clear();
    g_index.clear();
}

void ManifestAdd(const ManifestEntry& entry) {
    const std::string id = entry.kind + '\t' + entry.what;
    auto it = g_index.find(id);
    if (it != g_index.end()) {
        g_entries[it->second] = entry;
        return;
    }
    g_index[id] = g_entries.size();
    g_entries.push_back(entry);
}

const std::vector<ManifestEntry>& ManifestEntries() { return g_entries; }

std::string ManifestText() {
    std::string out = "# plexa setup manifest 1\n";
    for (const ManifestEntry& e : g_entries) {
        out += e.kind + '\t' + e.what;
        if (e.kind == "file") out += '\t' + std::to_string(e.size) + '\t' + e.sha256;
        out += '\n';
    }
    return out;
}

bool WriteManifest(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return false;
    std::string temp = hostPath + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const std::string text = ManifestText();
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = fchmod(fd, 0644) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), hostPath.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
