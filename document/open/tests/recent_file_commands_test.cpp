// The recent files' item texts: an entry inside the drawings folder is
// shown relative to it, any other entry whole, lower-cased.
#include "document/open/recent_file_commands.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"

namespace {

TEST(RecentFileItemText, EntriesInsideTheDrawingsFolderLoseItAndAllAreLowerCased) {
    rsvd_appcb.PlatformKind = 'n';
    struct {
        const char* entry;
        const char* folder;
        const char* shown;
    } cases[] = {
        {"C:\\Drawings\\Plan.PXD", "c:\\drawings", "plan.pxd"},
        {"C:\\Drawings\\Sub\\Plan.pxd", "C:\\Drawings\\", "sub\\plan.pxd"},
        {"D:\\Other\\Plan.pxd", "C:\\Drawings", "d:\\other\\plan.pxd"},
        {"C:\\Drawings Old\\A.pxd", "C:\\Drawings", "c:\\drawings old\\a.pxd"},  // another folder
        {"C:\\Draw", "C:\\Drawings", "c:\\draw"},
        {"C:\\Drawings\\A.pxd", "", "c:\\drawings\\a.pxd"},
        {"", "C:\\Drawings", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(RecentFileItemText(c.entry, c.folder), c.shown);
    }
}

}  // namespace
