/*
 * Exercises the registry calls through their public functions and checks the error codes, the
 * sizes handed back and what the text file on disk ends up holding. The fixture removes that file
 * and reloads before each test, so a test starts from hives without earlier keys. A reload drops
 * the keys in memory and reads the file again; what a test finds afterwards was therefore written,
 * not merely remembered. Handles to keys opened before a reload are dead after it, so tests open
 * such keys anew. Several tests write the file by hand, or put a folder in its place, and then
 * reload to see how reading copes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/system.h"
#include "platform/registry/registry.h"

namespace {

// Keeps the handles a test collects in open_, so that a test ending early at a failed ASSERT still
// has them closed.
class Registry : public ::testing::Test {
protected:
    // The file has to go before the reload: the other way round, the reload would bring back the
    // keys of the test before.
    void SetUp() override {
        std::filesystem::remove(RegistryFileHostPath());
        RegistryReloadForTest();
    }
    // The results are not checked, because some of these handles name keys that a reload or a
    // deletion has already ended.
    void TearDown() override {
        for (HKEY k : open_) RegCloseKey(k);
    }
    // Opens the key if it exists and makes it otherwise, with all missing parents on the path. The
    // handle belongs to the fixture from here on, so a caller must not close it. A failure is
    // reported but does not end the test, and the caller then gets whatever the call left in k.
    HKEY Create(HKEY parent, const char* path) {
        HKEY k = 0;
        EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        open_.push_back(k);
        return k;
    }
    static std::string QueryString(HKEY key, const char* name) {
        char buf[256] = {};
        DWORD cb = sizeof(buf), type = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS) return "<none>";
        return std::string(buf, cb);
    }
    std::vector<HKEY> open_;
};

// Saves values with awkward names, types and bytes under an awkward key name, then reads them back
// from the file by handles opened after the reload.
TEST_F(Registry, ValuesOfEveryTypeSurviveAReload) {
    // Holds each byte value from 0 to 255 once, so any byte the file format fails to escape shows
    // up as a difference.
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    const char multi[] = "one\0two\0\0";
    const DWORD dword = 0xDEADBEEF;
    // The data strings are built with explicit lengths, since a string made from a plain literal
    // would end at its first NUL. The list is 9 bytes: "one" and "two" with a NUL each, and the
    // closing NUL; sizeof counts the literal's own NUL too, hence the minus 1. The empty name is
    // the key's default value.
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    } cases[] = {
        {"Text", REG_SZ, std::string("hello world\0", 12)},
        {"Expand", REG_EXPAND_SZ, std::string("%TEMP%\\x \"q\"\0", 13)},
        {"Count", REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)},
        {"Blob", REG_BINARY, allBytes},
        {"List", REG_MULTI_SZ, std::string(multi, sizeof(multi) - 1)},
        {"", REG_SZ, std::string("default\0", 8)},
        {"sp ace \"%\xE9", 77, std::string("\r\n\x7F", 3)},
        {"Empty", REG_BINARY, std::string()},
    };
    // The quote, the percent sign and the byte above 0x7F all have to be escaped or kept apart in
    // the file. The "%41" is part of the name and must not come back as "A".
    HKEY k = Create(HKEY_CURRENT_USER, "Software\\Plexa\\Odd \"name\" %41\xC9");
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExA(k, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);

    // From here the values can only come from the file. The old handle k stays known but answers
    // that its key is deleted, even though a key of the same path exists again.
    RegistryReloadForTest();
    EXPECT_EQ(RegQueryValueExA(k, "Text", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    HKEY r = 0;
    // Looked up in another case throughout: 0xE9 is the small form of the letter 0xC9 in the
    // Windows Latin code page, so the comparison has to fold more than ASCII.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\PLEXA\\odd \"NAME\" %41\xE9", 0, KEY_READ, &r), ERROR_SUCCESS);
    open_.push_back(r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Larger than the longest value, 256 bytes, so no case can fail for lack of room. cb goes
        // in as the room and comes out as the length, which is why it is set again for each case.
        std::vector<BYTE> buf(300);
        DWORD type = 0, cb = static_cast<DWORD>(buf.size());
        ASSERT_EQ(RegQueryValueExA(r, c.name, nullptr, &type, buf.data(), &cb), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), cb), c.data);
    }
    // The name keeps the case it was made with.
    HKEY plexa = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "SOFTWARE\\plexa", &plexa), ERROR_SUCCESS);
    open_.push_back(plexa);
    char name[64];
    // The odd key is the only one below "Plexa", so it has index 0.
    ASSERT_EQ(RegEnumKeyA(plexa, 0, name, sizeof(name)), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Odd \"name\" %41\xC9");
}

// Covers the size rules callers rely on to ask first and fetch second, for both the Ex query and
// the older one that returns text.
TEST_F(Registry, QueriesFollowTheBufferRules) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test");
    const char text[] = "abcdef";
    ASSERT_EQ(RegSetValueExA(k, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 7), ERROR_SUCCESS);

    // Without a data buffer the call only reports type and size: 7 is the six letters and their
    // NUL.
    DWORD type = 0, cb = 0;
    EXPECT_EQ(RegQueryValueExA(k, "VALUE", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, 7u);
    EXPECT_EQ(type, REG_SZ);
    // Three bytes cannot hold seven. The call fails but still sets cb to the full size, so the
    // caller knows how much to allocate.
    char small[3];
    cb = sizeof(small);
    EXPECT_EQ(RegQueryValueExA(k, "value", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 7u);
    EXPECT_EQ(RegQueryValueExA(k, "Missing", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    // A null name asks for the default value. This query reports an unset one as not found, unlike
    // RegQueryValueA below.
    EXPECT_EQ(RegQueryValueExA(k, nullptr, nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    // Data without a count is refused, since the call could not tell how much room there is.
    EXPECT_EQ(RegQueryValueExA(k, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(small), nullptr),
              ERROR_INVALID_PARAMETER);

    // RegQueryValueA: the default value as text; none set is the empty text.
    char buf[32];
    // The size is a signed LONG here, not a DWORD. For an unset default value it comes back as 1,
    // the NUL alone.
    LONG lcb = sizeof(buf);
    EXPECT_EQ(RegQueryValueA(HKEY_LOCAL_MACHINE, "software\\test", buf, &lcb), ERROR_SUCCESS);
    EXPECT_EQ(lcb, 1);
    EXPECT_STREQ(buf, "");
    // Makes the subkey on the way and sets its default value. The length passed is 0, yet the text
    // is stored whole: the query below reports 9, eight characters and the NUL.
    ASSERT_EQ(RegSetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test\\Sub", REG_SZ, "sub text", 0), ERROR_SUCCESS);
    lcb = sizeof(buf);
    EXPECT_EQ(RegQueryValueA(k, "SUB", buf, &lcb), ERROR_SUCCESS);
    EXPECT_EQ(lcb, 9);
    EXPECT_STREQ(buf, "sub text");
    // Room for 4 of the 9 bytes: the call fails and replaces the 4 with the size needed.
    lcb = 4;
    EXPECT_EQ(RegQueryValueA(k, "Sub", buf, &lcb), ERROR_MORE_DATA);
    EXPECT_EQ(lcb, 9);
    // A default value stored without its NUL still comes back terminated.
    HKEY sub = Create(k, "Sub");
    // Stores exactly three bytes with no terminator. The text query adds one and counts it, so the
    // size below is 4, not 3.
    ASSERT_EQ(RegSetValueExA(sub, "", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 3), ERROR_SUCCESS);
    lcb = sizeof(buf);
    EXPECT_EQ(RegQueryValueA(sub, nullptr, buf, &lcb), ERROR_SUCCESS);
    EXPECT_EQ(lcb, 4);
    EXPECT_STREQ(buf, "xyz");
    // This older call takes REG_SZ only, whatever the text.
    EXPECT_EQ(RegSetValueA(k, "Sub", REG_DWORD, "x", 0), ERROR_INVALID_PARAMETER);
    // A missing subkey is an error, whereas an existing one without a default value gives the
    // empty text.
    EXPECT_EQ(RegQueryValueA(k, "Nothing", buf, &lcb), ERROR_FILE_NOT_FOUND);
}

// Writes through the classes root and reads through the machine hive, in another case, to show
// that both paths reach the same key.
TEST_F(Registry, ClassesRootIsTheMachinesClasses) {
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".pxd", REG_SZ, "Plexa.Drawing", 0), ERROR_SUCCESS);
    char buf[32];
    LONG cb = sizeof(buf);
    EXPECT_EQ(RegQueryValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.PXD", buf, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "Plexa.Drawing");
}

// Subkeys come back sorted without regard to case, values in the order in which they were first
// set.
TEST_F(Registry, EnumeratesKeysByNameAndValuesInOrder) {
    HKEY k = Create(HKEY_CURRENT_USER, "Enum");
    for (const char* name : {"beta", "Alpha", "_under", "gamma"}) Create(k, name);
    // '_' is 0x5F, between 'Z' (0x5A) and 'a' (0x61), so folding to lower case instead would put
    // "_under" first.
    const char* expected[] = {"Alpha", "beta", "gamma", "_under"};  // upper-case order: '_' after letters
    for (DWORD i = 0; i < 4; ++i) {
        char name[16];
        // Goes in as the room including the NUL and comes out as the length without it, so it must
        // be reset before each call.
        DWORD cch = sizeof(name);
        FILETIME t{};
        ASSERT_EQ(RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, &t), ERROR_SUCCESS);
        EXPECT_STREQ(name, expected[i]);
        EXPECT_EQ(cch, std::strlen(expected[i]));
        EXPECT_NE(t.dwHighDateTime, 0u);
    }
    char name[16];
    DWORD cch = sizeof(name);
    // Four keys have the indexes 0 to 3; the first index past them ends an enumeration.
    EXPECT_EQ(RegEnumKeyExA(k, 4, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    cch = 5;  // "Alpha" needs 6 with its NUL
    EXPECT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(RegEnumKeyA(k, 0, name, 5), ERROR_MORE_DATA);

    // "zed" matches the existing "Zed", so it replaces that value's data. No third value appears,
    // and the first spelling and its place at index 0 stay.
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(k, "Zed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Abc", 0, REG_SZ, reinterpret_cast<const BYTE*>("hi"), 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "zed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);  // same value
    const char* values[] = {"Zed", "Abc"};
    for (DWORD i = 0; i < 2; ++i) {
        char vname[8];
        DWORD vcch = sizeof(vname), type = 0, cb = 0;
        ASSERT_EQ(RegEnumValueA(k, i, vname, &vcch, nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
        EXPECT_STREQ(vname, values[i]);
        // The sizes follow the same order: 4 bytes for the DWORD of "Zed", then 3 for "hi" with
        // its NUL.
        EXPECT_EQ(cb, i == 0 ? 4u : 3u);
    }
    char vname[8];
    // The name fits but the data does not: one byte of room for three. The call fails and reports
    // the 3 bytes needed.
    DWORD vcch = sizeof(vname), cb = 1;
    BYTE data[1];
    EXPECT_EQ(RegEnumValueA(k, 1, vname, &vcch, nullptr, nullptr, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 3u);
    vcch = sizeof(vname);
    EXPECT_EQ(RegEnumValueA(k, 2, vname, &vcch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// With the platform reported by default, a key that still has subkeys cannot be deleted; they have
// to go first.
TEST_F(Registry, DeletesKeysWithoutSubkeysAndValues) {
    HKEY parent = Create(HKEY_CURRENT_USER, "Del\\Parent");
    HKEY child = Create(parent, "Child");
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Del\\Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(parent, "CHILD"), ERROR_SUCCESS);
    // The handle outlives its key: it is still recognised, but every use shown here answers that
    // the key is deleted rather than that the handle is invalid.
    EXPECT_EQ(RegSetValueExA(child, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_ACCESS_DENIED);  // a hive stays

    // Value names are matched without case when deleting too, so "V" removes "v" and a second
    // attempt finds nothing.
    ASSERT_EQ(RegSetValueExA(parent, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(parent, "V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(parent, "v"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Del\\Parent"), ERROR_SUCCESS);

    // Repeats the check against the file: the deleted key must not return, while its parent "Del",
    // which was made only on the way to it, stays.
    RegistryReloadForTest();
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Del\\Parent", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, 0u);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Del", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

// Windows 95 deletes a key with everything below it.
TEST_F(Registry, OnWindows95AKeyGoesWithItsSubkeys) {
    HKEY parent = Create(HKEY_CURRENT_USER, "Del95\\Parent");
    // Both levels are made by one path, so the deletion has to reach down two levels, to a key the
    // test still holds open.
    HKEY grandchild = Create(parent, "Child\\Grandchild");
    SetReportedPlatform(VER_PLATFORM_WIN32_WINDOWS);
    const LONG deleted = RegDeleteKeyA(HKEY_CURRENT_USER, "Del95\\Parent");
    // Set back before the ASSERT below, which leaves the test on failure and would otherwise let
    // the tests that follow run as Windows 95.
    SetReportedPlatform(VER_PLATFORM_WIN32_NT);
    ASSERT_EQ(deleted, ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(grandchild, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_KEY_DELETED);
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Del95\\Parent\\Child", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    RegistryReloadForTest();
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Del95\\Parent", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

// A file that cannot be read is never replaced: the keys open for reading
// only and nothing is changed.
TEST_F(Registry, AnUnreadableFileRefusesEveryChange) {
    // Reading a folder as a file fails, but differently from a missing file, which simply gives
    // empty hives that can be written.
    std::filesystem::create_directories(RegistryFileHostPath());  // a folder where the file belongs
    RegistryReloadForTest();
    HKEY k = 0;
    // Full access includes writing, so the open itself is refused. The open further down asks only
    // for what is allowed and succeeds, and the refusal then comes at the write.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_ALL_ACCESS, &k), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "New", &k), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".pxd", REG_SZ, "x", 0), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, nullptr, &k), ERROR_SUCCESS);  // MAXIMUM_ALLOWED: reading
    EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_ACCESS_DENIED);
    RegCloseKey(k);
    // The refused changes must not have replaced what stands at the path.
    EXPECT_TRUE(std::filesystem::is_directory(RegistryFileHostPath()));
    // The folder goes and the registry is reloaded, so the state that refuses changes ends with
    // this test.
    std::filesystem::remove_all(RegistryFileHostPath());
    RegistryReloadForTest();
}

// Deferred changes reach the file once: at a flush or at the end.
TEST_F(Registry, DeferredChangesAreWrittenAtTheFlushOrTheEnd) {
    // Reads the file itself, not the registry, so it tells apart what has been saved and what is
    // only in memory.
    auto fileHas = [](const char* text) {
        std::ifstream in(RegistryFileHostPath());
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find(text) != std::string::npos;
    };
    // The deferrals are counted. This one makes 1, and the flush writes without ending it. The
    // nested one makes 2, the first release leaves 1 and writes nothing, and the second reaches 0
    // and writes "Second".
    RegDeferWrites(true);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "First", REG_SZ, "one", 0), ERROR_SUCCESS);
    EXPECT_FALSE(fileHas("First"));
    ASSERT_EQ(RegFlushKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
    EXPECT_TRUE(fileHas("First"));
    RegDeferWrites(true);  // nested
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Second", REG_SZ, "two", 0), ERROR_SUCCESS);
    RegDeferWrites(false);
    EXPECT_FALSE(fileHas("Second"));
    RegDeferWrites(false);
    EXPECT_TRUE(fileHas("Second"));
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Third", REG_SZ, "three", 0), ERROR_SUCCESS);
    EXPECT_TRUE(fileHas("Third"));  // at once again
}

TEST_F(Registry, HandlesPathsAndRights) {
    HKEY k = 0;
    DWORD disposition = 0;
    // One backslash at the end of a path is accepted and adds no level, so "a\\b" below opens this
    // same key.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "A\\B\\", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(k);
    // Creating a key that exists opens it, with just the rights asked for; only the disposition
    // tells the two outcomes apart.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "a\\b", 0, nullptr, 0, KEY_READ, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    // A read-only handle may not write.
    EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_ACCESS_DENIED);
    HKEY sub = 0;
    // What counts is the right of the parent handle, not the full access asked for the new key.
    EXPECT_EQ(RegCreateKeyExA(k, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // A closed handle is no longer known, so closing it twice is an error. A predefined root can
    // be closed at will and still works, as the calls below show.
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

    // A leading backslash and an empty part in the middle are both bad paths, for opening as well
    // as creating.
    struct Case {
        const char* path;
        LONG err;
    } bad[] = {{"\\A", ERROR_BAD_PATHNAME}, {"A\\\\B", ERROR_BAD_PATHNAME}};
    for (const Case& c : bad) {
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &k), c.err);
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, c.path, &k), c.err);
    }
    // One part of 256 characters is too long for a key name, which is a different error from a
    // badly formed path.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, std::string(256, 'n').c_str(), &k), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(0x12345678u, "A", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    // An empty path gives the same handle back.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "", &k), ERROR_SUCCESS);
    EXPECT_EQ(k, HKEY_CURRENT_USER);
}

// A volatile key lives only in memory and is gone after a reload.
TEST_F(Registry, VolatileKeysAreNotWritten) {
    HKEY vol = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Session", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &vol, nullptr),
              ERROR_SUCCESS);
    open_.push_back(vol);
    HKEY k = 0;
    // A lasting key below a volatile one could not be saved under its parent, so it is refused
    // when it is made.
    EXPECT_EQ(RegCreateKeyExA(vol, "Lasting", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE);
    // The counterpart: finding "Kept" after the reload proves that the file was written, and so
    // that "Session" was left out on purpose.
    Create(HKEY_CURRENT_USER, "Kept");
    RegistryReloadForTest();
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Session", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Kept", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST_F(Registry, SkipsDamagedLinesOfTheFile) {
    {
        // A "K" line holds a time of 16 hex digits and a quoted path starting at a hive; the "V"
        // lines after it hold a type, a name and the data of that key's values. "%" and two hex
        // digits stand for one byte. Written in binary mode so that the mixed line ends reach the
        // reader unchanged.
        std::ofstream out(RegistryFileHostPath(), std::ios::binary);
        out << "PLEXAREG 1\n"
               "K 01D2000000000000 \"HKEY_CURRENT_USER\\Good\"\n"
               "V 1 \"A\" \"first%00\"\n"
               "V 1 \"B\" \"bad escape %G0\"\n"              // damaged: skipped
               "V 1 \"C\" \"unterminated\n"                  // damaged
               "V x \"D\" \"bad type\"\n"                    // damaged
               "garbage line\n"
               "K 01D2000000000000 \"HKEY_NOWHERE\\Lost\"\n"  // unknown hive
               "V 1 \"E\" \"belongs to the lost key\"\n"     // skipped with it
               "K 01D2 \"HKEY_CURRENT_USER\\Short\"\n"         // bad time
               "K 01D2000000000000 \"HKEY_CURRENT_USER\\Two\\\\Slashes\"\n"
               "K 01D2000000000000 \"HKEY_CURRENT_USER\\Good\\Inner\"\r\n"
               "V 4 \"F\" \"%2A%00%00%00\"\r\n"
               "V 1 \"G\" \"trailing\" x\n";                 // damaged
    }
    RegistryReloadForTest();
    HKEY good = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Good", 0, KEY_READ, &good), ERROR_SUCCESS);
    open_.push_back(good);
    EXPECT_EQ(QueryString(good, "A"), std::string("first\0", 6));
    // "E" must be missing here as well: a value after a refused key line may not fall to the last
    // key that was accepted.
    for (const char* name : {"B", "C", "D", "E", "G"}) EXPECT_EQ(QueryString(good, name), "<none>") << name;
    HKEY inner = 0;
    ASSERT_EQ(RegOpenKeyExA(good, "Inner", 0, KEY_READ, &inner), ERROR_SUCCESS);
    open_.push_back(inner);
    // The four bytes 2A 00 00 00 are 42 with the low byte first. This key and value end in "\r\n",
    // so such lines count as whole.
    DWORD v = 0, cb = 4;
    EXPECT_EQ(RegQueryValueExA(inner, "F", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb), ERROR_SUCCESS);
    EXPECT_EQ(v, 42u);
    HKEY k = 0;
    // "Two" is the parent in a path with a doubled backslash; not even that part is made from a
    // refused line.
    for (const char* path : {"Short", "Two", "Lost"})
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND) << path;

    // The next write keeps what was read and drops the damage.
    ASSERT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "Top", 0, REG_SZ, reinterpret_cast<const BYTE*>("t"), 2),
              ERROR_SUCCESS);
    // The value set on the root caused the file to be written anew, so finding the key now shows
    // that it was carried over from the damaged file.
    RegistryReloadForTest();
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Good\\Inner", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

// Repeats one name with backslashes between: depth 3 gives "k\\k\\k", and depth 0 the empty path.
std::string NestedPath(size_t depth, const char* name = "k") {
    std::string path;
    for (size_t i = 0; i < depth; ++i) path += (i ? "\\" : "") + std::string(name);
    return path;
}

// A key nested 20000 deep in the file once overflowed the stack when the
// hives were written; keys nest at most kRegMaxKeyDepth deep, made or read.
TEST_F(Registry, KeysNestAtMostTheDepthLimit) {
    HKEY k = 0;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, NestedPath(kRegMaxKeyDepth).c_str(), &k), ERROR_SUCCESS);
    open_.push_back(k);
    HKEY deeper = 0;
    // The depth counts from the hive, not from the handle: a path of one part is refused here
    // because k already sits at the limit.
    EXPECT_EQ(RegCreateKeyA(k, "One more", &deeper), ERROR_INVALID_PARAMETER);
    // Uses the name "n" so that it shares no parent with the "k" chain; the open below can then
    // show that the whole path is checked before its first key is made.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, NestedPath(kRegMaxKeyDepth + 1, "n").c_str(), &deeper),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "n", 0, KEY_READ, &deeper), ERROR_FILE_NOT_FOUND);  // none of it made

    {
        std::ofstream out(RegistryFileHostPath(), std::ios::binary);
        out << "PLEXAREG 1\n";
        // One chain exactly at the limit, one a single level over it and one far beyond, each with
        // a value to recognise it by.
        for (auto [depth, name] : {std::pair<size_t, const char*>{kRegMaxKeyDepth, "Kept"},
                                   {kRegMaxKeyDepth + 1, "Lost"}, {20000, "Deep"}})
            out << "K 01D2000000000000 \"HKEY_USERS\\" << NestedPath(depth, name) << "\"\nV 1 \"v\" \"x\"\n";
    }
    RegistryReloadForTest();
    // Changing a value makes the hives be written with the deep chain in them, and the second
    // reload reads that result, so both directions are covered at the limit.
    ASSERT_EQ(RegSetValueExA(HKEY_USERS, "mark", 0, REG_SZ, reinterpret_cast<const BYTE*>("m"), 2), ERROR_SUCCESS);
    RegistryReloadForTest();
    ASSERT_EQ(RegOpenKeyExA(HKEY_USERS, NestedPath(kRegMaxKeyDepth, "Kept").c_str(), 0, KEY_READ, &k),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(k, "v"), "x");
    RegCloseKey(k);
    // The parents of a skipped key line are not made from it either.
    for (const char* name : {"Lost", "Deep"})
        EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, name, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND) << name;
}

TEST_F(Registry, WritesThePrivateFileWholeAndFlushes) {
    Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Flush");
    EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    struct stat st;
    ASSERT_EQ(stat(RegistryFileHostPath().c_str(), &st), 0);
    // Reading and writing for the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    int files = 0;
    // Counts each name that begins with the file's own, so a leftover with something added to the
    // name is found too.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(RegistryFileHostPath()).parent_path()))
        if (e.path().filename().string().rfind("registry.txt", 0) == 0) ++files;
    EXPECT_EQ(files, 1);
    std::ifstream in(RegistryFileHostPath());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "PLEXAREG 1");
}

// Walks every key and value below key, reading each value whole.
int WalkTree(HKEY key, int depth) {
    // Counts keys, not values, starting with this one: a key without subkeys gives 1.
    int seen = 1;
    char name[300];
    for (DWORD i = 0;; ++i) {
        // The first call asks for the size only and the second fetches the data. A failure of the
        // first, the end of the list included, ends the loop.
        DWORD cch = sizeof(name), cb = 0;
        if (RegEnumValueA(key, i, name, &cch, nullptr, nullptr, nullptr, &cb) != ERROR_SUCCESS) break;
        // One byte more than needed, so that an empty value still has a buffer and the call does
        // not turn into a size query.
        std::vector<BYTE> data(cb + 1);
        // The first call replaced the room with the name's length, which would leave no place for
        // the NUL.
        cch = sizeof(name);
        EXPECT_EQ(RegEnumValueA(key, i, name, &cch, nullptr, nullptr, data.data(), &cb), ERROR_SUCCESS);
    }
    // Descends at most 40 levels, which bounds the recursion whatever the file contained; keys
    // further down are not counted.
    for (DWORD i = 0; depth < 40; ++i) {
        if (RegEnumKeyA(key, i, name, sizeof(name)) != ERROR_SUCCESS) break;
        HKEY sub = 0;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        seen += WalkTree(sub, depth + 1);
        RegCloseKey(sub);
    }
    return seen;
}

// Feeds the reader files that are nearly right and checks that the walk ends without errors and
// that a save and reload keeps the number of keys.
TEST_F(Registry, ReadsMangledFilesWithoutHarm) {
    // Parts of the format, whole and broken, among them an escape cut short and 4294967296, one
    // more than 32 bits can hold.
    const std::string pieces[] = {"K ", "V ", "01D2000000000000", " ", "\"", "HKEY_CURRENT_USER", "HKEY_USERS",
                                  "\\", "%", "%4", "%41", "%00", "1", "4294967296", "\n", "\r\n", "Key", "\x01",
                                  "\xFF", "PLEXAREG 1\n"};
    // A fixed seed gives the same files on every run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 30; ++round) {
        std::string text;
        for (int i = 0; i < 400; ++i) {
            // About one step in eight adds a random byte; the others add a piece, so that lines
            // often get far enough to be parsed in part.
            if (rng() % 8 == 0)
                text.push_back(static_cast<char>(rng() % 256));
            else
                text += pieces[rng() % std::size(pieces)];
        }
        // The temporary stream is closed at the end of this statement, so the reload sees the
        // complete text.
        std::ofstream(RegistryFileHostPath(), std::ios::binary) << text;
        RegistryReloadForTest();
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_USERS, HKEY_LOCAL_MACHINE}) EXPECT_GE(WalkTree(root, 0), 1);
        // What was read writes back and reads again the same.
        ASSERT_EQ(RegSetValueExA(HKEY_USERS, "mark", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round), 4),
                  ERROR_SUCCESS);
        // Counted after the write, but "mark" is a value and WalkTree counts keys, so it cannot
        // shift the number compared after the reload.
        int before = WalkTree(HKEY_CURRENT_USER, 0);
        RegistryReloadForTest();
        EXPECT_EQ(WalkTree(HKEY_CURRENT_USER, 0), before);
    }
}

}  // namespace
