// Remote drives from a mount table: the drive's type and its UNC name.
#include "platform/kernel/network_drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"

namespace {

class NetworkDrives : public ::testing::Test {
protected:
    // Each table line gives source, mount point, file system type and options. The cifs and nfs4
    // lines should count as remote and the tmpfs line as local.
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("network_drives_" + std::to_string(getpid()));
        for (const char* d : {"share/sub dir", "nfs", "local"}) std::filesystem::create_directories(root / d);
        table = (root / "mounts").string();
        std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\n"
                             << "//server/share " << Escaped((root / "share").string()) << " cifs rw 0 0\n"
                             << "files:/export/home " << (root / "nfs").string() << " nfs4 rw 0 0\n"
                             << "tmpfs " << (root / "local").string() << " tmpfs rw 0 0\n";
        SetMountTableForTest(table.c_str());
    }
    void TearDown() override {
        // The mount table and the drive mappings are settings of the process, so they are undone
        // here to keep later tests from seeing them.
        SetMountTableForTest(nullptr);
        for (char d : {'M', 'N', 'O', 'P'}) SetDriveMapping(d, nullptr);
        std::filesystem::remove_all(root);
    }
    // Fields in a mount table are separated by spaces, so a space inside a path is written as
    // \040. A temporary folder named "my tmp" would otherwise split into two fields.
    static std::string Escaped(const std::string& path) {
        std::string out;
        for (char c : path) out += c == ' ' ? std::string("\\040") : std::string(1, c);
        return out;
    }
    std::filesystem::path root;
    std::string table;
};

// N: maps to a folder below the mount point, so the rest of its path is added to the share's name.
// For O: the source files:/export/home turns into \\files\export\home.
TEST_F(NetworkDrives, ADriveOnANetworkMountIsRemoteAndNamesItsSource) {
    struct Case {
        char drive;
        const char* folder;
        UINT type;
        DWORD error;
        const char* unc;
    } cases[] = {
        {'M', "share", DRIVE_REMOTE, ERROR_SUCCESS, "\\\\server\\share"},
        {'N', "share/sub dir", DRIVE_REMOTE, ERROR_SUCCESS, "\\\\server\\share\\sub dir"},
        {'O', "nfs", DRIVE_REMOTE, ERROR_SUCCESS, "\\\\files\\export\\home"},
        {'P', "local", DRIVE_FIXED, ERROR_NOT_CONNECTED, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDriveMapping(c.drive, (root / c.folder).string().c_str()));
        // The connection call takes the bare drive "M:", while the type call takes the root "M:\".
        const char name[] = {c.drive, ':', 0};
        const char rootName[] = {c.drive, ':', '\\', 0};
        EXPECT_EQ(GetDriveTypeA(rootName), c.type) << c.folder;
        // Zeroed so that the P: case, which fails, still compares equal to the empty string.
        char unc[64] = {};
        DWORD length = sizeof unc;
        EXPECT_EQ(WNetGetConnectionA(name, unc, &length), c.error) << c.folder;
        EXPECT_STREQ(unc, c.unc) << c.folder;
    }
    // A short buffer learns the size; an unmapped drive is no device.
    char small[4];
    DWORD length = sizeof small;
    EXPECT_EQ(WNetGetConnectionA("M:", small, &length), ERROR_MORE_DATA);
    // \\server\share has 14 characters, so 15 are asked for with the NUL.
    EXPECT_EQ(length, std::string("\\\\server\\share").size() + 1);
    // The call before left the needed size here, so the real size is set again.
    length = sizeof small;
    EXPECT_EQ(WNetGetConnectionA("Q:", small, &length), ERROR_BAD_DEVICE);
    EXPECT_EQ(WNetGetConnectionA("M", small, &length), ERROR_BAD_DEVICE);
}

}  // namespace
