/*
 * Keeps the list of what an install put in place and converts it to and from a text with one entry
 * per line. ManifestAdd fills the shared list, which ManifestText and WriteManifest put out;
 * ResetManifest empties it for a new run. ParseManifest and ReadManifest fill the caller's vector
 * and leave the shared list alone.
 */
#include "setup/setupmain/manifest.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "setup/support/setup_paths.h"

namespace {

constexpr char kHeader[] = "# plexa setup manifest 1";

std::vector<ManifestEntry> g_entries;
// Maps an entry's identity to its position in g_entries. Entries are never removed singly, so the
// positions stay valid.
std::map<std::string, size_t> g_index;

}  // namespace

void ResetManifest() {
    g_entries.clear();
    g_index.clear();
}

void ManifestAdd(const ManifestEntry& entry) {
    // There is one "install" entry whatever its text; others are told apart by kind and what.
    // Adding an entry again replaces it in its old position.
    const std::string id = entry.kind == "install" ? entry.kind : entry.kind + '\t' + entry.what;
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
    std::string out = std::string(kHeader) + "\n";
    for (const ManifestEntry& e : g_entries) {
        out += e.kind + '\t' + e.what;
        if (e.kind == "file") out += '\t' + std::to_string(e.size) + '\t' + e.sha256;
        out += '\n';
    }
    return out;
}

bool WriteManifest(const std::string& hostPath) { return ReplaceFileContents(hostPath, ManifestText(), 0644); }

namespace {

bool ParseLine(const std::string& line, ManifestEntry* e) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) return false;
    e->kind = line.substr(0, tab);
    e->what = line.substr(tab + 1);
    if (e->kind != "file") return !e->what.empty();
    // what, tab, size, tab, hash: the last two fields.
    const size_t hashTab = e->what.rfind('\t');
    if (hashTab == std::string::npos) return false;
    // Searching from the right lets a path contain tabs. In "a.txt", tab, "12", tab, hash, the
    // tabs are at 8 and 5, which gives the size "12".
    const size_t sizeTab = e->what.rfind('\t', hashTab - (hashTab > 0 ? 1 : 0));
    if (sizeTab == std::string::npos || hashTab == 0 || sizeTab == 0) return false;
    const std::string size = e->what.substr(sizeTab + 1, hashTab - sizeTab - 1);
    e->sha256 = e->what.substr(hashTab + 1);
    e->what.resize(sizeTab);
    // Eighteen digits fit in 64 bits, so stoll below cannot throw.
    if (size.empty() || size.size() > 18 || size.find_first_not_of("0123456789") != std::string::npos) return false;
    if (e->sha256.size() != 64 || e->sha256.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    e->size = std::stoll(size);
    return true;
}

}  // namespace

// Either the whole text is accepted or out stays empty. A zero byte, a different first line or one
// bad entry rejects it all; blank lines after the header are allowed.
bool ParseManifest(const char* data, size_t size, std::vector<ManifestEntry>* out) {
    out->clear();
    if (!data || std::memchr(data, 0, size)) return false;
    const std::string text(data, size);
    std::vector<ManifestEntry> entries;
    size_t at = 0;
    bool header = false;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!header) {
            if (line != kHeader) return false;
            header = true;
            continue;
        }
        if (line.empty()) continue;
        ManifestEntry e;
        if (!ParseLine(line, &e)) return false;
        entries.push_back(std::move(e));
    }
    if (!header) return false;
    *out = std::move(entries);
    return true;
}

// A file that cannot be opened and a malformed one both give false and an empty list.
bool ReadManifest(const std::string& hostPath, std::vector<ManifestEntry>* out) {
    out->clear();
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseManifest(bytes.data(), bytes.size(), out);
}
