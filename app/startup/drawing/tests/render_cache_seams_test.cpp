// The rendering module's start-up gives the sheet layer's render cache lists
// their caches: without it no entry can be made.
#include <gtest/gtest.h>

#include "app/startup/program_modules.h"
#include "document/tests/document_store_setup.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "core/store/array_block.h"
#include "core/store/string_block.h"
#include "sheet/render_cache_list.h"

namespace {

// Tries to add an entry to a page's render cache list before and after the render module handles
// its start-up message, and expects the first try to fail and the second to succeed.
constexpr int kRenderModule = 6;

TEST(RenderCacheSeams, TheRenderModuleGivesTheListsTheirCaches) {
    StartDocumentStore();
    BlockRef* store = nullptr;
    // The store the caches keep their blocks in, the application's own.
    ASSERT_EQ(CreateBlock(nullptr, &store, kPageType, kNoId, kNoIndex), 0);
    SetApplicationStoreRoot(store);
    BlockRef* page = nullptr;
    ASSERT_EQ(CreateBlock(store, &page, kPageType, kNoId, kNoIndex), 0);
    BlockRef* list = nullptr;
    ASSERT_EQ(CreateRenderCacheList(page, &list), 0);
    // Takes away services an earlier test may have registered, so that the first try meets none.
    RegisterRenderCacheServices(nullptr, nullptr);
    // The expected failure may write to the error stream; capturing it keeps the test's output
    // quiet.
    testing::internal::CaptureStderr();
    EXPECT_EQ(AddRenderCacheEntry(list, page, 0, kAtEnd), kErrOutOfMemory);
    testing::internal::GetCapturedStderr();

    RegisterProgramModules();
    HandlerNode* node = GetModuleCreator(kRenderModule)(0);
    ASSERT_NE(node, nullptr);
    MessageRecord types{0, kMsgStartupRegister, nullptr};
    EXPECT_EQ(WalkHandlerChain(node, &types, nullptr), 0);
    ASSERT_EQ(AddRenderCacheEntry(list, page, 0, kAtEnd), 0);
    EXPECT_EQ(CountBlockElements(list), 1u);
    // Freed while the services are still registered, since the list holds an entry made with their
    // help.
    EXPECT_EQ(FreeRenderCacheList(page, &list, false), 0);
    RegisterRenderCacheServices(nullptr, nullptr);
    FreeHandlerChain(node);
    ReleaseBlock(&page, nullptr, 0);
    // The application's pointer is cleared before the store it names is deleted.
    SetApplicationStoreRoot(nullptr);
    DeleteBlock(store);
    ReleaseBlock(&store, nullptr, 0);
}

}  // namespace
