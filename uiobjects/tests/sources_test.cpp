// Where the sets come from: a document's own root for the sets it holds,
// the custom file named by the settings, the built-in root otherwise, and
// nothing while the program's roots are released.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/app_control_block.h"
#include "platform/kernel/modules.h"
#include "shell/application_state.h"
#include "tests/support/test_env.h"
#include "uiobjects/tests/ui_test_tree.h"
#include "uiobjects/ui_builds.h"
#include "uiobjects/ui_sources.h"

namespace {

IUnknown* g_documentRoot = nullptr;
IUnknown* DocumentMenus(HWND) {
    if (g_documentRoot) g_documentRoot->AddRef();
    return g_documentRoot;
}
const UIRootServices kDocuments = {&DocumentMenus, nullptr};

class Sources : public ::testing::Test {
protected:
    void SetUp() override {
        rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        rsvd_appcb.CustomMenusFile = nullptr;
    }
    void TearDown() override {
        RegisterUIRootServices(nullptr);
        rsvd_appcb.CustomMenusFile = nullptr;
        ReleaseAllUIObjects();
    }
};

}  // namespace

TEST_F(Sources, ADocumentRootSuppliesOnlyTheSetsItHolds) {
    TestTree document;
    VMenuSet* set = document.AddSet(3);
    TestTree::AddMenu(set, "&Stencil")->Release();
    set->Release();
    g_documentRoot = static_cast<VUIObject*>(document.root);
    RegisterUIRootServices(&kDocuments);
    IUnknown* three = GetMenuSource(3, 0);
    IUnknown* two = GetMenuSource(2, 0);
    EXPECT_EQ(three, g_documentRoot);
    EXPECT_EQ(two, ProgramUIRoots().builtInMenus);
    EXPECT_NE(two, nullptr);
    three->Release();
    two->Release();
    EXPECT_EQ(GetMenuCount(3, 0), 1);
    g_documentRoot = nullptr;
}

TEST_F(Sources, AMissingCustomFileLeavesTheBuiltInRoot) {
    char missing[] = "Z:\\nowhere\\custom.uis";
    rsvd_appcb.CustomMenusFile = missing;
    IUnknown* two = GetMenuSource(2, 0);
    EXPECT_EQ(two, ProgramUIRoots().builtInMenus);
    EXPECT_EQ(ProgramUIRoots().customMenus, nullptr);
    if (two) two->Release();
    // A custom file that holds set 2 only supplies set 2.
    TestTree custom;
    VMenuSet* set = custom.AddSet(2);
    TestTree::AddMenu(set, "&Mine")->Release();
    set->Release();
    const std::string path = TestRootDir() + "/custom.uis";
    ASSERT_EQ(custom.root->SaveToFileA(path.c_str()), S_OK);
    EXPECT_EQ(std::filesystem::file_size(path), kUIStreamStep);  // a small tree is one step
    std::string setting = path;
    rsvd_appcb.CustomMenusFile = setting.data();
    IUnknown* mine = GetMenuSource(2, 0);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine, ProgramUIRoots().customMenus);
    IUnknown* other = GetMenuSource(3, 0);
    EXPECT_EQ(other, ProgramUIRoots().builtInMenus);
    mine->Release();
    other->Release();
}

TEST_F(Sources, ABareFileNameIsLookedForInTheAddonFolders) {
    const std::string first = TestRootDir() + "/addons1", second = TestRootDir() + "/addons2";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    TestTree custom;
    custom.AddSet(7)->Release();
    ASSERT_EQ(custom.root->SaveToFileA((second + "/found.uis").c_str()), S_OK);
    std::string list = first + ";" + second;
    char* saved = rsvd_appcb.AddonsPath;
    rsvd_appcb.AddonsPath = list.data();
    CVUIObject* root = NewUIObject();
    EXPECT_EQ(root->LoadFromFileA("found.uis"), S_OK);
    EXPECT_EQ(root->HasMenuSet(7), 0);
    EXPECT_EQ(root->LoadFromFileA("absent.uis"), STG_E_FILENOTFOUND);
    root->OwnUnknown()->Release();
    rsvd_appcb.AddonsPath = saved;
}

TEST_F(Sources, NothingAnswersWhileTheRootsAreReleased) {
    ASSERT_EQ(LoadBuiltInMenus(), S_OK);
    ProgramUIRoots().releasing = true;
    EXPECT_EQ(GetMenuSource(2, 0), nullptr);
    EXPECT_EQ(BuildMenuFromUIObject(2, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetMenuSetStamp(2, 0), -1);
    ProgramUIRoots().releasing = false;
    // Set 17 is in no stream: no menu, stamp -1.
    EXPECT_EQ(BuildMenuFromUIObject(17, 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetMenuSetStamp(17, 0), -1);
}
