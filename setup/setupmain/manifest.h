// The record of what a setup run made: each file (with its size and SHA-256),
// folder, registry value, settings key, desktop entry, MIME package and
// default line, one per line as kind, tab, what, and for files the size and
// hash. It lives in the setup folder and is rewritten whole after each step,
// through a temporary renamed over it; removal goes by it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ManifestEntry {
    // "install" (D), "file", "folder", "registry", "ini", "desktop", "mime",
    // "default", "made" (a user file setup's tools created), "toolbar",
    // "moved", "backup"
    std::string kind;
    std::string what;
    int64_t size = 0;
    std::string sha256;
};

void ResetManifest();
// Adds the entry, replacing an earlier one of the same kind and what.
void ManifestAdd(const ManifestEntry& entry);
const std::vector<ManifestEntry>& ManifestEntries();
// The manifest's bytes.
std::string ManifestText();
// Writes the manifest to the host path through a temporary beside it; false
// when it cannot be written (the old manifest then stays).
bool WriteManifest(const std::string& hostPath);

// Reads manifest bytes: the header line, then one entry a line; a file
// line ends with its size and a 64-digit hash. False (and nothing kept) for
// damaged bytes: a missing header, a zero byte, an empty kind or what, or a
// file line without a valid size and hash.
bool ParseManifest(const char* data, size_t size, std::vector<ManifestEntry>* out);
// Reads the manifest at the host path; false when missing or damaged.
bool ReadManifest(const std::string& hostPath, std::vector<ManifestEntry>* out);
