// The version resource as a module file keeps it on disk: the compiled
// resource's bytes in the ELF section ".plexa_version", found by the file's
// section headers, so that a file's version is read without loading it (no
// initialiser of a file in a foreign folder runs to answer a look-up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

constexpr char kVersionSectionName[] = ".plexa_version";

// Reads size bytes at offset into buffer; false when they are not all there.
using ReadAtFn = bool (*)(void* context, uint64_t offset, void* buffer, size_t size);

// The resource's bytes out of a 64-bit little-endian ELF image read through
// readAt: the section's bytes cut to the root node's length. False when the
// image is not such a file, has no such section or the section's root does
// not fit inside it.
bool FindVersionSection(ReadAtFn readAt, void* context, uint64_t imageSize, std::vector<BYTE>& out);

// The same out of the file at the path; *fileFound says whether the file
// could be opened as a regular file.
bool ReadFileVersionSection(const char* path, std::vector<BYTE>& out, bool* fileFound);
