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
    for (WORD ordinal : {17, 18, 20, 21, 26, 28}) EXPECT_NE(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(lib);
}
