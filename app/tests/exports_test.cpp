// The main library answers LoadLibraryA by its period name and gives its
// exports by ordinal.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"

TEST(MainLibrary, ExportsByOrdinal) {
    PlexaSetProgramFolder(PLEXA_PROGRAM_DIR);
    HMODULE lib = LoadLibraryA("PLXLIB32.DLL");
    ASSERT_NE(lib, 0u) << GetLastError();
    using FileNamePartFn = char* (*)(const char*);
    auto fileNamePart =
        reinterpret_cast<FileNamePartFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(19))));
    ASSERT_NE(fileNamePart, nullptr);
    EXPECT_STREQ(fileNamePart("C:\\drawings\\plan.pxd"), "plan.pxd");
    using RoundToIntFn = INT (*)(double);
    auto roundToInt =
        reinterpret_cast<RoundToIntFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(27))));
    ASSERT_NE(roundToInt, nullptr);
    EXPECT_EQ(roundToInt(-2.5), -2);
    EXPECT_EQ(roundToInt(40000.0), 32760);
    // RaiseProgramError hands its code back for the caller to stop with.
    using RaiseFn = WORD (*)(WORD);
    auto raise = reinterpret_cast<RaiseFn>(reinterpret_cast<void (*)()>(GetProcAddress(lib, MAKEINTRESOURCEA(14))));
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(raise(6), 6);
    for (WORD ordinal : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 20, 21, 22, 25, 26, 27, 28}) EXPECT_NE(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    EXPECT_NE(GetProcAddress(lib, "DSPCleanDocument"), nullptr) << "exported by name";
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(lib);
}
