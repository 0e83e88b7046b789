// The graphic filter kit as the built program folder and the edition's
// folder hold it: in the filters folder of the default settings, every kit
// filter is listed, with the program's own formats, and the vector formats
// that have no filter drop out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addonhost/filters/filter_lists.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "core/settings/settings.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "exchange/exchange_module.h"

namespace {

std::vector<std::string> Names(bool importing) {
    FilterList* list = nullptr;
    EXPECT_EQ((importing ? BuildImportFilterList : BuildExportFilterList)(&list), kErrNone);
    std::vector<std::string> names;
    for (int i = 0; list && i < list->Count(); ++i) names.push_back(list->Entry(i).name);
    FreeFilterList(&list);
    return names;
}

TEST(BuiltFilterKit, TheProgramFolderFiltersAreListedAndTheVectorFormatsDropOut) {
    // The lists are blocks under the application's store root.
    ASSERT_EQ(StartObjectStore(), 0);
    static const TypeDescriptor kRoot[] = {{21, 8, 4, kKindContainer, 0, nullptr, nullptr}};
    ASSERT_EQ(RegisterBlockTypes(kRoot, 1), 0);
    ASSERT_EQ(RegisterExchangeBlockTypes(), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(CreateBlock(nullptr, &root, 21, kNoId, kNoIndex), 0);
    SetApplicationStoreRoot(root);
    char* savedPath = rsvd_appcb.FiltersPath32;
    const WORD savedMode = rsvd_appcb.INIFileForFilters;
    rsvd_appcb.INIFileForFilters = 0;
    char ini[MAX_PATH] = {};
    GetIniFilePath(ini, sizeof ini);
    WritePrivateProfileStringA("PlexaImports", nullptr, nullptr, ini);
    WritePrivateProfileStringA("PlexaExports", nullptr, nullptr, ini);

    for (const char* programFolder : {PLEXA_PROGRAM_DIR, PLEXA_EDITION_DIR}) {
        SCOPED_TRACE(programFolder);
        std::string folder;
        HostPathToWin((std::string(programFolder) + "/system/filter32").c_str(), &folder);
        rsvd_appcb.FiltersPath32 = folder.data();
        EXPECT_EQ(Names(true), (std::vector<std::string>{"JPEG Format", "PNG Format", "Tag Image File Format",
                                                         "Windows Bitmap", "Windows Metafile",
                                                         "Zsoft PC Paintbrush Bitmap"}));
        EXPECT_EQ(Names(false), (std::vector<std::string>{"JPEG Format", "Microsoft Windows DIB", "PNG Format",
                                                          "Tag Image File Format", "Windows Metafile",
                                                          "Zsoft PC Paintbrush Bitmap"}));
    }
    rsvd_appcb.FiltersPath32 = savedPath;
    rsvd_appcb.INIFileForFilters = savedMode;
    SetApplicationStoreRoot(nullptr);
    ReleaseBlock(&root, nullptr, 0);
    StopObjectStore();
}

}  // namespace
