/*
 * Builds lists of cached page renderings against a real object store, with fake render and page
 * services that log what they are asked to do. A build starts at one page, follows the background
 * named in its first word and adds an entry per page reached. Attaching copies an entry's cache
 * into a RenderContext and detaching copies it back, so a switch between entries is a detach
 * followed by an attach. The fakes share file-level globals, and the services must be registered
 * before the first build and stay so until the list is freed.
 */
#include "sheet/render_cache_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"

// Declared outside the unnamed namespace because the service signatures refer to this global type.
// held carries the bytes of the attached cache between attach and detach.
struct RenderContext {
    BYTE held[kRenderCacheRecordSize];
    BlockRef* page;
};

namespace {

constexpr WORD kDocRoot = 20;
constexpr WORD kPage = 21;
constexpr WORD kMaster = 30;

std::vector<std::string> g_log;
int g_caches = 0;
// Each flag makes one fake return 2: g_failTake the detach, g_failLock the lock.
bool g_failTake = false;
bool g_failLock = false;

std::string Name(const BYTE* cache) { return std::to_string(cache[0]); }

const RenderCacheServices kRender = {
    [](BYTE* cache) -> ErrorCode {
        // Byte 0 becomes a serial number, 1 for the first cache of a test. It travels with the
        // copied record, so a log line or context.held[0] tells which cache is meant.
        cache[0] = static_cast<BYTE>(++g_caches);
        return 0;
    },
    [](BYTE* cache) { g_log.push_back("clear " + Name(cache)); },
    [](BYTE* cache) { g_log.push_back("destroy " + Name(cache)); },
    [](const RECT* device, double scale) -> RenderContext* {
        EXPECT_EQ(device->right, 96);
        EXPECT_EQ(scale, 1.0);
        return new RenderContext{};
    },
    [](RenderContext* c) { delete c; },
    [](BYTE* cache) -> ErrorCode { return g_failLock ? 2 : 0; },
    [](BYTE* cache, RenderContext* c) {
        std::memcpy(c->held, cache, kRenderCacheRecordSize);
        g_log.push_back("attach " + Name(cache));
    },
    [](RenderContext* c, BYTE* cache) -> ErrorCode {
        // Leaves before the copy and the log line, so a failed detach shows up as a missing
        // "detach" entry.
        if (g_failTake) return 2;
        std::memcpy(cache, c->held, kRenderCacheRecordSize);
        g_log.push_back("detach " + Name(cache));
        return 0;
    },
    [](BYTE*) {},
    [](RenderContext* c, BlockRef* page) { c->page = page; },
    [](RenderContext* c, BlockRef* page, WORD tag) -> ErrorCode {
        // Logs the page's id, whereas the other log lines carry the cache's serial number; the two
        // need not agree.
        g_log.push_back("render " + std::to_string(page->id));
        return 0;
    },
};

// Current units, read and written by the last two page services. SetUp does not reset them, so
// they carry over from test to test. Pages report other values, 71 and 71 for page 1, which makes
// a missing restore visible.
BYTE g_units[2] = {65, 65};
const RenderPageServices kPages = {
    [](BlockRef* page) -> WORD {
        WORD id;
        std::memcpy(&id, page->address, 2);
        return id;
    },
    [](BlockRef* page) { return page->type == kMaster; },
    [](BlockRef* page, WORD id, BlockRef** out) -> ErrorCode { return OpenBlockById(page->parent, out, id, 0); },
    [](BlockRef* page, BYTE* d, BYTE* p) {
        *d = static_cast<BYTE>(70 + page->id);
        *p = 71;
    },
    [](BYTE* d, BYTE* p) {
        *d = g_units[0];
        *p = g_units[1];
    },
    [](BYTE d, BYTE p) {
        g_units[0] = d;
        g_units[1] = p;
    },
};

// Fixture with a started store, four registered block types and one root block that parents the
// pages and the list. A test creates list_ itself, after adding its pages.
class RenderCaches : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {
            {kDocRoot, 120, 0, kKindContainer, 0, nullptr, nullptr},
            {kPage, 56, 4, kKindContainer, 0, nullptr, nullptr},
            {kMaster, 44, 4, kKindContainer, 0, nullptr, nullptr},
            {kRenderCacheListType, 2, 48, kKindArray, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 4), 0);
        ASSERT_EQ(CreateBlock(nullptr, &root_, kDocRoot, kNoId, kNoIndex), 0);
        RegisterRenderCacheServices(&kRender, &kPages);
        g_log.clear();
        g_caches = 0;
        g_failTake = g_failLock = false;
    }
    void TearDown() override {
        // The list goes while the services are still registered, because freeing it calls the
        // clear and destroy fakes. A test that has already freed it left list_ null and skips
        // this.
        if (list_) FreeRenderCacheList(root_, &list_, true);
        RegisterRenderCacheServices(nullptr, nullptr);
        for (BlockRef*& p : pages_) if (p) ReleaseBlock(&p, nullptr, 0);
        ReleaseBlock(&root_, nullptr, 0);
    }
    // Pages with ids 1, 2, ... whose first word names their background.
    BlockRef* AddPage(WORD id, WORD background, WORD type = kPage) {
        // The background may name a page that is added later, since ids are looked up only during
        // a build. The creating reference is dropped at once; the page stays under the root and is
        // reached again by id.
        BlockRef* p = nullptr;
        EXPECT_EQ(CreateBlock(root_, &p, type, id, kNoIndex), 0);
        std::memcpy(p->address, &background, 2);
        ReleaseBlock(&p, nullptr, 0);
        return nullptr;
    }
    BlockRef* Open(WORD id) {
        BlockRef* p = nullptr;
        EXPECT_EQ(OpenBlockById(root_, &p, id, 0), 0);
        return p;
    }
    std::vector<WORD> Ids() {
        std::vector<WORD> ids;
        for (DWORD i = 0; i < GetElementCount(list_); ++i) {
            RenderCacheEntry e;
            ReadElements(list_, &e, static_cast<WORD>(i), 1);
            ids.push_back(e.pageId);
        }
        return ids;
    }
    // Entries start after the 2-byte header given for the list type in SetUp. The result points
    // into the block itself, not to a copy.
    RenderCacheEntry* At(DWORD i) { return reinterpret_cast<RenderCacheEntry*>(list_->address + 2) + i; }
    BlockRef* root_ = nullptr;
    BlockRef* list_ = nullptr;
    std::vector<BlockRef*> pages_;
};

TEST_F(RenderCaches, OnePageAndAChainOfThree) {
    AddPage(1, 0xFFFF);
    AddPage(2, 3);
    AddPage(3, 4);
    AddPage(4, 0xFFFF);
    ASSERT_EQ(CreateRenderCacheList(root_, &list_), 0);
    BlockRef* single = Open(1);
    ASSERT_EQ(BuildRenderCaches(list_, single, 0), 0);
    EXPECT_EQ(Ids(), (std::vector<WORD>{1}));
    // The order for one page: empty the cache, lend it to the context, render, take it back.
    EXPECT_EQ(g_log, (std::vector<std::string>{"clear 1", "attach 1", "render 1", "detach 1"}));
    EXPECT_EQ(g_units[0], 65);  // the units are put back
    ClearRenderCacheList(list_, true);

    g_log.clear();
    BlockRef* top = Open(2);
    ASSERT_EQ(BuildRenderCaches(list_, top, 0), 0);
    EXPECT_EQ(Ids(), (std::vector<WORD>{2, 3, 4}));
    // Three pages make four log lines each. Index 6 is 4 + 2, the third line of the second page,
    // so it is the render of page 3.
    EXPECT_EQ(g_log.size(), 12u);
    EXPECT_EQ(g_log[6], "render 3");

    // A tag other than 0 builds the page alone.
    ClearRenderCacheList(list_, false);
    ASSERT_EQ(BuildRenderCaches(list_, top, 5), 0);
    EXPECT_EQ(Ids(), (std::vector<WORD>{2}));
    EXPECT_EQ(At(0)->tag, 5);
}

TEST_F(RenderCaches, ABackgroundCycleEndsTheChain) {
    AddPage(1, 2);
    AddPage(2, 3);
    AddPage(3, 2);  // back to 2
    AddPage(4, 4);  // its own background
    ASSERT_EQ(CreateRenderCacheList(root_, &list_), 0);
    ASSERT_EQ(BuildRenderCaches(list_, Open(1), 0), 0);
    // Page 3 names 2, which is already listed, so the walk stops there and no page appears twice.
    // Page 4 below names itself and is listed once for the same reason.
    EXPECT_EQ(Ids(), (std::vector<WORD>{1, 2, 3}));
    ClearRenderCacheList(list_, true);
    ASSERT_EQ(BuildRenderCaches(list_, Open(4), 0), 0);
    EXPECT_EQ(Ids(), (std::vector<WORD>{4}));
    // A master ends the chain after itself.
    ClearRenderCacheList(list_, true);
    // Background 1 exists, so it is the master type that ends the chain here, not a failed lookup.
    AddPage(9, 1, kMaster);
    ASSERT_EQ(BuildRenderCaches(list_, Open(9), 0), 0);
    EXPECT_EQ(Ids(), (std::vector<WORD>{9}));
}

TEST_F(RenderCaches, SwitchingThroughTheEntries) {
    AddPage(1, 2);
    AddPage(2, 3);
    AddPage(3, 0xFFFF);
    ASSERT_EQ(CreateRenderCacheList(root_, &list_), 0);
    ASSERT_EQ(BuildRenderCaches(list_, Open(1), 0), 0);
    RenderContext context{};
    // First, last, attach and detach find an entry by its key, while next and previous take the
    // entry pointer.
    DWORD first = At(0)->key;
    EXPECT_EQ(AttachRenderCache(list_, 12345, &context), kErrNullRef);
    ASSERT_EQ(AttachRenderCache(list_, first, &context), 0);
    EXPECT_EQ(context.held[0], At(0)->cache[0]);
    g_log.clear();

    RenderCacheEntry* e = AttachNextRenderCache(list_, At(0), &context);
    EXPECT_EQ(e, At(1));
    EXPECT_EQ(context.page->id, 2);
    EXPECT_EQ(AttachNextRenderCache(list_, At(2), &context), nullptr);  // at the end: nothing
    e = AttachLastRenderCache(list_, At(1)->key, &context);
    EXPECT_EQ(e, At(2));
    EXPECT_EQ(AttachFirstRenderCache(list_, At(2)->key, &context), At(0));
    // From the first entry, previous wraps to the last and answers null.
    EXPECT_EQ(AttachPreviousRenderCache(list_, At(0), &context), nullptr);
    // A null answer from previous does not mean the context was left alone: it now shows page 3,
    // the last entry's page.
    EXPECT_EQ(context.page->id, 3);
    EXPECT_EQ(AttachPreviousRenderCache(list_, At(2), &context), At(1));

    // A failed detach attaches the current entry again and switches nothing.
    g_failTake = true;
    g_log.clear();
    EXPECT_EQ(AttachNextRenderCache(list_, At(1), &context), nullptr);
    // The failed detach logs nothing, so the single line is the second entry being attached again;
    // the third entry is never touched.
    EXPECT_EQ(g_log, (std::vector<std::string>{"attach 2"}));
    g_failTake = false;
    ASSERT_EQ(DetachRenderCache(list_, At(1)->key, &context), 0);
    EXPECT_EQ(context.page, nullptr);
}

TEST_F(RenderCaches, FirstOfOneEntryAttachesNothing) {
    AddPage(1, 0xFFFF);
    ASSERT_EQ(CreateRenderCacheList(root_, &list_), 0);
    ASSERT_EQ(BuildRenderCaches(list_, Open(1), 0), 0);
    RenderContext context{};
    g_log.clear();
    // With one entry the first and the last are the current one, so it is returned without a
    // detach or attach.
    EXPECT_EQ(AttachFirstRenderCache(list_, At(0)->key, &context), At(0));
    EXPECT_EQ(AttachLastRenderCache(list_, At(0)->key, &context), At(0));
    EXPECT_TRUE(g_log.empty());
    FreeRenderCacheList(root_, &list_, true);
    EXPECT_EQ(list_, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"clear 1", "destroy 1"}));
}

}  // namespace
