// The layouts of the file, print and page dialogs lay out, and carry the
// controls their hooks and the common dialogs work with.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/tests/scripted_owner.h"
#include "platform/kernel/memory.h"

namespace {

// Fetches each listed layout as a template block, creates a dialog from it and looks up the
// expected control ids. The block comes with a placement offset, needed to create the dialog, and
// a cache index, needed to release the template afterwards.
class FileLayouts : public scripted_owner::DialogTest {};

TEST_F(FileLayouts, EveryLayoutLaysOutWithItsControls) {
    struct {
        WORD layout;
        // An empty list checks only that the layout opens.
        std::vector<int> ids;
    } cases[] = {
        {1001, {10, 11, 12, 13, 14, 3}},          {1442, {10, 11, 12, 13, 14, 3}},
        {1002, {0x480, 0x460, 0x470, 10, 5, 20, 0x408, 0x409, 0x410}},
        {1005, {0x480, 0x470, 0x409, 0x410}},     {1006, {0x480, 0x470}},
        {1007, {0x480, 0x470}},                   {1008, {0x480, 0x470}},
        {1009, {10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {1010, {0x420, 0x421, 0x422, 0x480, 0x481, 0x482, 0x410, 0x411, 10}},
        {1011, {0x471, 0x420, 0x421, 1155, 1156, 1157, 1158, 14, 15, 19, 20, 21, 22, 23}},
        {3050, {10, 5, 20, 0x408}},               {3051, {0x409, 0x410}},
        {3052, {}},                               {3053, {}},
        {3054, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        DialogTemplateInfo info{};
        ASSERT_EQ(GetDialogTemplate(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(c.layout), &info), 0);
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(info.block));
        HWND dialog = CreateDialogFromTemplate(0, bytes, info.placementOffset, 0, nullptr, 0);
        // Unlocked before the assertion, so a dialog that fails to open does not leave the block
        // locked.
        GlobalUnlock(info.block);
        ASSERT_NE(dialog, 0u);
        // The ids are printed in hexadecimal, so 1155 appears as 483 in a failure.
        for (int id : c.ids) EXPECT_NE(GetDlgItem(dialog, id), 0u) << std::hex << id;
        DestroyWindow(dialog);
        ReleaseDialogTemplate(info.cacheIndex);
    }
}

}  // namespace
