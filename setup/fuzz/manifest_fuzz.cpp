// Arbitrary bytes read as a setup manifest: damaged bytes are refused
// whole, and what is read writes back to bytes that read as the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "setup/setupmain/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ManifestEntry> entries;
    if (!ParseManifest(reinterpret_cast<const char*>(data), size, &entries)) {
        if (!entries.empty()) std::abort();
        return 0;
    }
    ResetManifest();
    for (const ManifestEntry& e : entries) ManifestAdd(e);
    const std::string text = ManifestText();
    std::vector<ManifestEntry> again;
    if (!ParseManifest(text.data(), text.size(), &again)) std::abort();
    if (again.size() != ManifestEntries().size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i].kind != ManifestEntries()[i].kind || again[i].what != ManifestEntries()[i].what ||
            again[i].size != ManifestEntries()[i].size || again[i].sha256 != ManifestEntries()[i].sha256)
            std::abort();
    return 0;
}
