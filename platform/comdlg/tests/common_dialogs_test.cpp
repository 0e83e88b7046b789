// The records' size check, told by the one extended error the common
// dialogs share with the print dialog.
#include "platform/comdlg/common_dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonDialogs, ASizeOtherThanTheRecordsFails) {
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open - 4;
    EXPECT_FALSE(GetOpenFileNameA(&open));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    CHOOSECOLORA colour{};
    EXPECT_FALSE(ChooseColorA(&colour));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    PAGESETUPDLGA page{};
    page.lStructSize = sizeof page - 4;
    EXPECT_FALSE(PageSetupDlgA(&page));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    EXPECT_FALSE(ChooseColorA(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
