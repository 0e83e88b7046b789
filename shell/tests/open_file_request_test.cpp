// A request's path: in its field when it fits, else in a block the record
// names; a block that names nothing readable gives no path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "shell/commands/file_commands.h"
#include "shell/documents/open_file_request.h"

namespace {

TEST(OpenFileRequest, APathTravelsInItsFieldOrInABlockBesideIt) {
    const struct Case {
        size_t length;
        size_t room;
        bool inField;
    } cases[] = {
        {20, sizeof(FileCommandParams::path), true},
        {sizeof(FileCommandParams::path) - 1, sizeof(FileCommandParams::path), true},
        {sizeof(FileCommandParams::path), sizeof(FileCommandParams::path), false},
        {kSavePathChars - 1, kSavePathChars, true},  // the save's field keeps its last bytes
        {kSavePathChars, kSavePathChars, false},
        {4000, sizeof(FileCommandParams::path), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        FileCommandParams r{};
        r.size = sizeof r;
        const std::string path = "/" + std::string(c.length - 1, 'p');
        {
            RequestPathRelease release{&r};
            ASSERT_TRUE(SetRequestPath(&r, path.c_str(), c.room));
            EXPECT_EQ(r.longPath == 0, c.inField);
            EXPECT_EQ(std::string(r.path), c.inField ? path : std::string());
            EXPECT_EQ(RequestPath(r), path);
            // Set again shorter, the block goes.
            ASSERT_TRUE(SetRequestPath(&r, "/a.pxd", c.room));
            EXPECT_EQ(r.longPath, 0u);
            EXPECT_EQ(RequestPath(r), "/a.pxd");
            ASSERT_TRUE(SetRequestPath(&r, path.c_str(), c.room));
        }
        EXPECT_EQ(r.longPath, 0u) << "released at the end of the maker's scope";
    }
}

TEST(OpenFileRequest, ABlockThatNamesNothingReadableGivesNoPath) {
    FileCommandParams r{};
    r.size = sizeof r;
    std::strcpy(r.path, "/field.pxd");
    r.longPath = 0x7FFF1234;  // no block of the heap
    EXPECT_EQ(RequestPath(r), "");
    // A block without its NUL.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(block, 0u);
    std::memset(GlobalLock(block), 'x', 8);
    GlobalUnlock(block);
    r.longPath = static_cast<DWORD>(block);
    EXPECT_EQ(RequestPath(r), "");
    GlobalFree(block);
    // A field without its NUL reads its whole width.
    FileCommandParams full{};
    std::memset(full.path, 'f', sizeof full.path);
    EXPECT_EQ(RequestPath(full), std::string(sizeof full.path, 'f'));
}

}  // namespace
