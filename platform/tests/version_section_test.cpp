// A module file's version read from its section, without loading the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fuzz/version_block.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/version_info.h"
#include "platform/kernel/version_section.h"

namespace {

using version_block::Bytes;

// Builds the smallest version resource the tests need: a root node with the fixed file information
// as its value and no children. Each DWORD packs two parts of the version, high word first, so the
// two values stand for 5.1.2.3.
Bytes Block() {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = kVersionSignature;
    fixed.dwFileVersionMS = 0x00050001;
    fixed.dwFileVersionLS = 0x00020003;
    Bytes bytes(sizeof fixed);
    std::memcpy(bytes.data(), &fixed, sizeof fixed);
    return version_block::Node("VS_VERSION_INFO", bytes, {});
}

struct Memory {
    const Bytes* image;
};
// The reader callback FindVersionSection gets, served from memory instead of a file. It reads the
// full size or nothing and reports which.
bool ReadAt(void* context, uint64_t offset, void* buffer, size_t size) {
    const Bytes& b = *static_cast<Memory*>(context)->image;
    // The offset is checked first, so the subtraction cannot wrap below zero. Adding offset and
    // size instead could overflow for huge values taken from a damaged header.
    if (offset > b.size() || size > b.size() - offset) return false;
    std::memcpy(buffer, b.data() + offset, size);
    return true;
}

std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = ::testing::TempDir() + name;
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(VersionSection, FoundOnlyWhereTheImageHoldsItWhole) {
    const Bytes block = Block();
    const Bytes image = version_block::ElfImage(".plexa_version", block);
    // The image ends with three section headers of 64 bytes each; this is where they begin.
    const size_t headers = image.size() - 3 * 64;
    // Returns a copy with one byte replaced, so each case damages one thing. In the ELF header,
    // byte 1 belongs to the magic, 4 is the class, 5 the byte order and 0x3E the index of the
    // section name table, where 3 is one past the last header. In a section header, the size
    // starts at 32; a 1 in its byte 5 makes it at least 2^40.
    auto changed = [&](size_t at, uint8_t value) {
        Bytes b = image;
        b[at] = value;
        return b;
    };
    Bytes padded = block;  // a section longer than the resource: cut to the root's length
    padded.resize(block.size() + 16, 0xCC);
    Bytes shortRoot = block;  // a root longer than its section
    // The root's length starts with its low byte, so this claims 4 bytes more than the section
    // has. It works as long as the new length stays below 256.
    shortRoot[0] = static_cast<uint8_t>(block.size() + 4);
    struct Case {
        const char* what;
        Bytes image;
        bool found;
    } cases[] = {
        {"whole", image, true},
        {"padded section", version_block::ElfImage(".plexa_version", padded), true},
        {"other name", version_block::ElfImage(".plexa_versions", block), false},
        {"name a prefix", version_block::ElfImage(".plexa_versio", block), false},
        {"not ELF", changed(1, 'X'), false},
        {"32-bit", changed(4, 1), false},
        {"big-endian", changed(5, 2), false},
        {"names index out of the table", changed(0x3E, 3), false},
        {"section past the end", changed(headers + 2 * 64 + 32 + 5, 1), false},
        {"table past the end", Bytes(image.begin(), image.end() - 1), false},
        {"root past its section", version_block::ElfImage(".plexa_version", shortRoot), false},
        {"header only", Bytes(image.begin(), image.begin() + 64), false},
    };
    for (const Case& c : cases) {
        Memory m{&c.image};
        std::vector<BYTE> out;
        // The result must be the bare block, also for the padded section, and must stay empty on
        // every refusal.
        EXPECT_EQ(FindVersionSection(ReadAt, &m, c.image.size(), out), c.found) << c.what;
        if (c.found)
            EXPECT_EQ(out, std::vector<BYTE>(block.begin(), block.end())) << c.what;
        else
            EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(VersionSection, FileVersionOfAFileNotLoaded) {
    const std::string path = Write("versioned_module", version_block::ElfImage(".plexa_version", Block()));
    // Not zero at the start, so the check below proves that the call sets it.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_EQ(size, Block().size());
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
    void* value = nullptr;
    UINT length = 0;
    // The path "\\" names the root, whose value is the fixed file information. The pointer leads
    // into data, so that buffer must stay alive while value is used.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", &value, &length));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00050001u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00020003u);

    // A file without the section, a folder and a missing file.
    const std::string plain = Write("plain_file", Bytes(200, 1));
    // The file can be read but has no ELF magic, which gives a different error than a path that is
    // no readable file. The folder counts as the latter, like the missing file.
    EXPECT_EQ(GetFileVersionInfoSizeA(plain.c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(GetFileVersionInfoSizeA(::testing::TempDir().c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileVersionInfoSizeA((path + ".gone").c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    unlink(path.c_str());
    unlink(plain.c_str());
}

}  // namespace
