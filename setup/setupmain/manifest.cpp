#include "setup/setupmain/manifest.h"

#include <map>

#include "setup/support/setup_paths.h"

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

bool WriteManifest(const std::string& hostPath) { return ReplaceFileContents(hostPath, ManifestText(), 0644); }
