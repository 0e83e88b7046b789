/*
 * Runs the loaders on linked resources and compares what they find with the edition library in
 * place and with its handle set to 0. Several tests zero that shared handle to force the fallback,
 * so the fixture calls LoadEditionLibrary both before and after each test.
 */
#include "core/text/resource_loaders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/system.h"

namespace {

// This test links the executable's resources and a stand-in edition library
// (module plxtk32) that replaces strings 5177, 8001 and 25002 and the raw
// data 160, and holds string 8000 empty.
class ResourceLoaders : public ::testing::Test {
protected:
    void SetUp() override { LoadEditionLibrary(); }
    // Loads the library again if the test left its handle at 0; a handle that is still set is
    // kept.
    void TearDown() override { LoadEditionLibrary(); }
};

TEST_F(ResourceLoaders, StartUpFindsTheProgramModuleAndTheEdition) {
    EXPECT_NE(rsvd_appcb.ResourceModule, 0u);
    EXPECT_NE(rsvd_appcb.EditionLibrary, 0u);
    EXPECT_NE(rsvd_appcb.ProgramInstance, 0u);
    EXPECT_EQ(rsvd_appcb.PlatformKind, 'n');
}

TEST_F(ResourceLoaders, StringsComeFromTheEditionFirst) {
    struct Case {
        bool edition;
        UINT id;
        const char* text;
    } cases[] = {
        {true, 8001, "edition colors"},  // in both: the edition's
        {true, 8002, "application"},     // only in the executable
        {true, 8000, "PLEXA.INI"},       // empty in the edition: falls through
        {true, 5177, "Edition System"},
        {false, 8001, "colors"},         // no edition: the executable's
        {false, 5177, "System"},
        {true, 4, ""},                   // nowhere
    };
    HMODULE edition = rsvd_appcb.EditionLibrary;
    for (const Case& c : cases) {
        // Only the handle in the control block changes; the library itself stays loaded, and the
        // saved handle goes back after the loop.
        rsvd_appcb.EditionLibrary = c.edition ? edition : 0;
        char buffer[64];
        int n = LoadResString(0, c.id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.id;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.id;
        WCHAR wide[64];
        // The texts are plain ASCII, so the wide count equals the byte count.
        EXPECT_EQ(LoadResStringW(0, c.id, wide, 64), n) << c.id;
    }
    rsvd_appcb.EditionLibrary = edition;
}

TEST_F(ResourceLoaders, StringIsCutToTheBuffer) {
    char buffer[4];
    // Four bytes hold three characters and the end, so "application" becomes "app".
    EXPECT_EQ(LoadResString(0, 8002, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "app");
    EXPECT_EQ(LoadResString(0, 8002, buffer, 0), 0);
}

TEST_F(ResourceLoaders, RawDataFromTheEditionThenTheExecutable) {
    DWORD size = 0;
    HGLOBAL data = FindResData(0, 160, &size);
    ASSERT_NE(data, 0u);
    ASSERT_EQ(size, 2u);
    // Both modules hold data 160, and its first byte tells them apart: 7 in the edition, 0 in the
    // executable.
    EXPECT_EQ(LockResData(data)[0], 7);
    rsvd_appcb.EditionLibrary = 0;
    data = FindResData(0, 160, &size);
    ASSERT_NE(data, 0u);
    EXPECT_EQ(LockResData(data)[0], 0);
    EXPECT_EQ(FindResData(0, 9999, &size), 0u);
    // The call before had left a count here, so 0 shows that a miss resets it.
    EXPECT_EQ(size, 0u);
}

TEST_F(ResourceLoaders, ErrorMessagesAreStringsAboveTwentyFiveThousand) {
    char text[128];
    LoadErrorMessage(1502, text, sizeof text);
    EXPECT_STREQ(text, "File not found.");
    // Error 2 is string 25002, one of those the edition replaces.
    LoadErrorMessage(2, text, sizeof text);
    EXPECT_STREQ(text, "Edition out of memory.");
    rsvd_appcb.EditionLibrary = 0;
    LoadErrorMessage(110, text, sizeof text);
    EXPECT_STREQ(text, "PLEXA cannot write to file. File has been opened read-only.");
}

TEST(AddErrorMode, AddsFlagsAndReturnsThePreviousMode) {
    UINT saved = SetErrorMode(1);
    EXPECT_EQ(AddErrorMode(0x8000), 1u);
    // Restoring the saved mode also returns the one AddErrorMode had set, 1 with 0x8000 added.
    EXPECT_EQ(SetErrorMode(saved), 0x8001u);
}

}  // namespace
