/*
 * Extracts the version resource from an ELF file by walking its section headers.
 * ReadFileVersionSection opens the path and gives FindVersionSection a callback that reads from
 * the descriptor; the search itself knows only that callback and the image size. Offsets and sizes
 * found in the image are checked against its bounds before they are followed, and out holds bytes
 * only on success.
 */
#include "platform/kernel/version_section.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 64, kSectionHeaderSize = 64;
constexpr uint32_t kProgramBits = 1;  // SHT_PROGBITS

// Builds the number from the last byte down, whatever the host's byte order: bytes 34 12 give
// 0x1234.
uint64_t Le(const BYTE* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

struct Section {
    // name is an offset into the section-name table, not a text.
    uint32_t name, type;
    uint64_t offset, size;
};

bool ReadSection(ReadAtFn readAt, void* context, uint64_t table, uint64_t index, Section& s) {
    BYTE h[kSectionHeaderSize];
    if (!readAt(context, table + index * kSectionHeaderSize, h, sizeof h)) return false;
    s = {static_cast<uint32_t>(Le(h, 4)), static_cast<uint32_t>(Le(h + 4, 4)), Le(h + 24, 8), Le(h + 32, 8)};
    return true;
}

// Subtracts instead of adding, so that huge values cannot wrap around: in an image of 100 bytes,
// offset 90 with size 20 fails because only 10 bytes remain.
bool Inside(uint64_t offset, uint64_t size, uint64_t imageSize) {
    return offset <= imageSize && size <= imageSize - offset;
}

}  // namespace

bool FindVersionSection(ReadAtFn readAt, void* context, uint64_t imageSize, std::vector<BYTE>& out) {
    out.clear();
    BYTE h[kHeaderSize];
    if (imageSize < kHeaderSize || !readAt(context, 0, h, sizeof h)) return false;
    // Byte 4 is the ELF class (2 for 64-bit) and byte 5 the byte order (1 for little-endian); the
    // field offsets used below hold only for that form.
    if (std::memcmp(h, "\x7f" "ELF", 4) != 0 || h[4] != 2 || h[5] != 1) return false;
    const uint64_t table = Le(h + 0x28, 8);
    const uint64_t entrySize = Le(h + 0x3A, 2), count = Le(h + 0x3C, 2), namesIndex = Le(h + 0x3E, 2);
    if (entrySize != kSectionHeaderSize || count == 0 || namesIndex >= count) return false;
    if (!Inside(table, count * kSectionHeaderSize, imageSize)) return false;
    Section names;
    if (!ReadSection(readAt, context, table, namesIndex, names) || !Inside(names.offset, names.size, imageSize))
        return false;
    // Comparing the NUL as well keeps a longer name with the same beginning from matching.
    constexpr size_t kNameSize = sizeof kVersionSectionName;  // with its NUL
    for (uint64_t i = 0; i < count; ++i) {
        Section s;
        if (!ReadSection(readAt, context, table, i, s)) return false;
        // A name with too few bytes left in the table cannot be the one sought, and skipping it
        // keeps the read below inside the table.
        if (s.type != kProgramBits || s.name >= names.size || names.size - s.name < kNameSize) continue;
        char name[kNameSize];
        if (!readAt(context, names.offset + s.name, name, kNameSize)) return false;
        if (std::memcmp(name, kVersionSectionName, kNameSize) != 0) continue;
        // A resource's lengths are 16-bit: the root node is at most 64 KB.
        if (s.size < 4 || !Inside(s.offset, s.size, imageSize)) return false;
        BYTE root[2];
        if (!readAt(context, s.offset, root, sizeof root)) return false;
        const uint64_t length = Le(root, 2);
        if (length < 4 || length > s.size) return false;
        // The section may be longer than the resource: one of 100 bytes whose root says 90 yields
        // 90.
        out.resize(length);
        if (!readAt(context, s.offset, out.data(), length)) {
            out.clear();
            return false;
        }
        return true;
    }
    return false;
}

bool ReadFileVersionSection(const char* path, std::vector<BYTE>& out, bool* fileFound) {
    out.clear();
    if (fileFound) *fileFound = false;
    if (!path || !*path) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOCTTY keeps a terminal from
    // becoming the controlling one; fstat then turns away whatever is not a regular file.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    if (fileFound) *fileFound = true;
    // Captures nothing, so that it converts to the plain function pointer ReadAtFn; the descriptor
    // travels through context.
    auto readAt = [](void* context, uint64_t offset, void* buffer, size_t size) {
        const int file = *static_cast<int*>(context);
        size_t done = 0;
        // pread may deliver fewer bytes than asked, so the loop goes on until all are there; end
        // of file before that is a failure.
        while (done < size) {
            const ssize_t n = pread(file, static_cast<BYTE*>(buffer) + done, size - done,
                                    static_cast<off_t>(offset + done));
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    };
    int file = fd;
    const bool found = FindVersionSection(readAt, &file, static_cast<uint64_t>(st.st_size), out);
    close(fd);
    return found;
}
