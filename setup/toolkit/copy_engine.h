// The toolkit's copy engine: each file of the copy list is written to a
// temporary created exclusively beside its target, given the source's mode
// bits and times, and renamed over the target when complete, so a stopped
// or failed copy leaves the old file whole. What it writes is hashed
// (SHA-256) for the setup manifest. A file in use is replaced as any other,
// so no file is ever left for a restart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int GRC_OKAY = 0;
constexpr int GRC_FAILED = 1;
constexpr int GRC_USER_QUIT = 48;

struct CopiedFile {
    std::string path;    // host path of the target
    int64_t size = 0;
    std::string sha256;  // lower-case hexadecimal
};

// Called before each file; false stops the copy (GRC_USER_QUIT).
using CopyProgressFn = bool (*)(size_t done, size_t total, const std::string& target, void* user);

// Copies one regular file between host paths, making the target's missing
// folders (mode 0755). GRC_OKAY, or GRC_FAILED for a missing or compressed
// source, a source that is not a regular file, or a failed write.
int CopyOneFile(const std::string& source, const std::string& target, CopiedFile* copied);
// Copies every entry of the copy list in order; the first failure stops the
// copy (its target in *failedPath).
int GrcCopyFilesInCopyList(CopyProgressFn progress, void* user, std::vector<CopiedFile>* copied,
                           std::string* failedPath = nullptr);

// Whether a file is held open so that it cannot be replaced: never here.
bool FFileInUse(const char* path);
// Decompression while copying: kept for callers; nothing is decompressed
// (compressed sources are refused).
void SetDecompMode(int mode);
int GetDecompMode();

// SHA-256 of a host file in lower-case hexadecimal; empty when unreadable.
std::string FileSha256(const std::string& hostPath);
