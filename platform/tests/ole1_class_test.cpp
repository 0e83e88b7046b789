/*
 * Checks that CoIsOle1Class goes by an Ole1Class key below the class's CLSID key in the registry;
 * a ProgID alone does not count.
 */
#include <gtest/gtest.h>

#include "platform/com/guid.h"
#include "platform/com/ole1_class.h"
#include "platform/registry/registry.h"

namespace {

constexpr CLSID kOle1Class = {0x00030021, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kCurrentClass = {0x00021A11, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kUnknownClass = {0x00030099, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void SetClassKey(const CLSID& clsid, const char* below, const char* value) {
    char key[128] = "CLSID\\";
    // "CLSID\" is 6 characters, so the GUID text starts at offset 6. The part passed as below
    // brings its own leading backslash.
    GuidToStringA(clsid, key + 6, sizeof(key) - 6);
    std::strcat(key, below);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, 0), ERROR_SUCCESS);
}

TEST(Ole1Class, TheRegistrysMarkDecides) {
    // The mark must be written before the query, which is expected to find it in the registry.
    SetClassKey(kOle1Class, "\\Ole1Class", "TarnwightPLEXA10");
    SetClassKey(kOle1Class, "\\ProgID", "TarnwightPLEXA10");
    SetClassKey(kCurrentClass, "\\ProgID", "Plexa.Drawing.4");
    EXPECT_TRUE(CoIsOle1Class(kOle1Class));
    EXPECT_FALSE(CoIsOle1Class(kCurrentClass));  // registered, but no mark
    EXPECT_FALSE(CoIsOle1Class(kUnknownClass));  // not registered at all
    EXPECT_FALSE(CoIsOle1Class(GUID_NULL));
}

}  // namespace
