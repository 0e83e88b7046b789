/*
 * Writes stencil records into a block store and compares the stored bytes, with fake objects
 * supplying the name bar and the window's placement. Each test starts with an empty window list.
 * ReadStencilWindowPlacement gathers the rectangle and docked size, WriteStencilRecord appends a
 * record and leaves ref_ on it, and Record copies the bytes back out. The last test takes another
 * path: it walks an array of windows and sees through g_shown whose floating stencils were shown.
 */
#include "sheet/stencil_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/handles.h"
#include "sheet/tests/window_list_store.h"

namespace {

using Bytes = std::vector<BYTE>;

// An empty path answers S_OK with a null string, which is not a failure; fails affects the path
// call alone.
struct FakeNameBar : IStencilNameBar {
    std::string path;
    bool fails = false;
    DWORD word1 = 0, word2 = 0;
    FakeNameBar(std::string p, DWORD a, DWORD b) : path(std::move(p)), word1(a), word2(b) {}
    HRESULT GetStencilPath(BSTR* out) override {
        if (fails) return E_OUTOFMEMORY;
        *out = path.empty() ? nullptr : AnsiToBstr(path.c_str());
        return S_OK;
    }
    HRESULT GetNameBarWord1(DWORD* out) override {
        *out = word1;
        return S_OK;
    }
    HRESULT GetNameBarWord2(DWORD* out) override {
        *out = word2;
        return S_OK;
    }
};

struct FakeStencilWindow : IStencilWindow {
    HRESULT GetStencilWindowLeft(DWORD* out) override { return *out = 10, S_OK; }
    HRESULT GetStencilWindowTop(DWORD* out) override { return *out = 20, S_OK; }
    HRESULT GetStencilWindowRight(DWORD* out) override { return *out = 0x10000 + 110, S_OK; }  // low 16 bits kept
    HRESULT GetStencilWindowBottom(DWORD* out) override { return *out = 320, S_OK; }
    HRESULT GetDockedWidth(DWORD* out) override { return *out = 150, S_OK; }
    HRESULT GetDockedHeight(DWORD* out) override { return *out = 400, S_OK; }
};

struct FakeWindowRecord {
    HWND window;
};
std::vector<std::pair<HWND, WORD>> g_shown;
// Filled by position. The error mapping gives 2 for E_OUTOFMEMORY and 3400 for the rest, so a test
// that sees 2 knows the HRESULT went through it.
const StencilRecordServices kServices = {
    [](void* record) { return static_cast<FakeWindowRecord*>(record)->window; },
    [](HWND window, WORD flag) { g_shown.emplace_back(window, flag); },
    [](HRESULT hr) -> ErrorCode { return hr == E_OUTOFMEMORY ? 2 : 3400; },
};

class StencilRecords : public ::testing::Test {
protected:
    void SetUp() override {
        StartWindowListStore(&root_, &list_);
        // An ASSERT in the helper returns from the helper alone, so its failure has to be asked
        // about before list_ is used.
        if (HasFatalFailure()) return;
        ASSERT_EQ(NewBlockRef(list_, &ref_, 0), 0);
        RegisterStencilRecordServices(&kServices);
        g_shown.clear();
    }
    void TearDown() override {
        RegisterStencilRecordServices(nullptr);
        // References go in the reverse of the order they were taken: record, list, root.
        ReleaseBlock(&ref_, nullptr, 0);
        ReleaseBlock(&list_, nullptr, 0);
        ReleaseBlock(&root_, nullptr, 0);
    }
    // Returns a copy, so the bytes stay valid after the reference is released. A block that does
    // not open gives an empty vector.
    Bytes Record(WORD index) {
        BlockRef* r = nullptr;
        EXPECT_EQ(OpenBlockByIndex(list_, &r, index, 0), 0);
        if (!r) return {};
        Bytes b(r->address, r->address + r->size);
        ReleaseBlock(&r, nullptr, 0);
        return b;
    }
    // Reads a stored word, low byte first.
    WORD At(const Bytes& b, size_t offset) { return static_cast<WORD>(b[offset] | (b[offset + 1] << 8)); }
    BlockRef* root_ = nullptr;
    BlockRef* list_ = nullptr;
    BlockRef* ref_ = nullptr;
};

TEST_F(StencilRecords, ThreeStencilsDockedAtBorderTwo) {
    FakeStencilWindow window;
    WORD rect[4], size[2];
    ASSERT_EQ(ReadStencilWindowPlacement(&window, list_, rect, size), 0);
    FakeNameBar bars[] = {{"C:\\S\\Basic.pxs", 0x11, 0x12}, {"C:\\S\\Flow.pxs", 0x21, 0x22}, {"C:\\S\\Net.pxs", 0x31, 0x32}};
    // Just the second stencil is the active one, seen at offset 110. The 0x10003 ends up as 3 at
    // offset 108, which has room for its low 16 bits only.
    for (WORD i = 0; i < 3; ++i)
        ASSERT_EQ(WriteStencilRecord(&bars[i], 0, kStencilRecordDocked, 2, i == 1, 0x10003, 0, rect, size, ref_), 0);
    EXPECT_EQ(ref_->index, 2);
    EXPECT_EQ(CountBlockElements(list_), 3u);

    // Bytes not named in fields must be zero, so the comparison also catches stray values in the
    // gaps. After the 122 fixed bytes come the 14 characters of the path and its NUL, 137 bytes in
    // all.
    Bytes golden(122, 0);
    const WORD fields[][2] = {{0, 2},  {2, 29},   {4, 8},   {8, 10},  {10, 20},  {12, 110}, {14, 320},
                              {16, 2}, {18, 0},   {20, 1},  {78, 0x11}, {80, 0x12}, {102, 2}, {104, 0},
                              {106, 2}, {108, 3}, {110, 0}, {112, 150}, {114, 400}};
    for (auto& f : fields) {
        golden[f[0]] = static_cast<BYTE>(f[1]);
        golden[f[0] + 1] = static_cast<BYTE>(f[1] >> 8);
    }
    const char path[] = "C:\\S\\Basic.pxs";
    golden.insert(golden.end(), path, path + sizeof path);
    EXPECT_EQ(Record(0), golden);
    for (WORD i = 0; i < 3; ++i) {
        Bytes b = Record(i);
        EXPECT_EQ(At(b, 110), i == 1 ? 1 : 0);
        EXPECT_EQ(At(b, 18), i);
        EXPECT_EQ(At(b, 78), 0x11 + 0x10 * i);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data() + 122)), bars[i].path);
        EXPECT_EQ(b.size(), 122 + bars[i].path.size() + 1);
    }
}

TEST_F(StencilRecords, FloatingMinimisedAndWithoutPath) {
    const WORD rect[4] = {1, 2, 3, 4}, size[2] = {5, 6};
    FakeNameBar floating("C:\\F.pxs", 0, 0), none("", 0, 0);
    // The 1 just before the rectangle marks a minimised window: it becomes 3 at offset 16, where
    // the other record has 2. The 4 at offset 104 is the second argument, while the 4 at 106 is
    // the floating border.
    ASSERT_EQ(WriteStencilRecord(&floating, 4, kStencilRecordFloating, kStencilBorderFloating, 1, 0, 1, rect, size, ref_), 0);
    ASSERT_EQ(WriteStencilRecord(&none, 4, kStencilRecordDocked, 0, 0, 0, 0, rect, size, ref_), 0);
    Bytes f = Record(0), n = Record(1);
    EXPECT_EQ(At(f, 102), 3);
    EXPECT_EQ(At(f, 106), 4);
    EXPECT_EQ(At(f, 16), 3);
    EXPECT_EQ(At(f, 104), 4);
    EXPECT_EQ(At(n, 16), 2);
    // A record without a path still stores one character, the NUL: 122 + 1 bytes.
    ASSERT_EQ(n.size(), 123u);
    EXPECT_EQ(n[122], 0);
}

TEST_F(StencilRecords, PathsThatDoNotFitAndFailingNameBars) {
    const WORD rect[4] = {}, size[2] = {};
    // The limit of 264 includes the NUL, so 263 characters make the longest path that fits.
    FakeNameBar fits(std::string(263, 'p'), 0, 0), tooLong(std::string(264, 'p'), 0, 0), failing("x", 0, 0);
    failing.fails = true;
    ASSERT_EQ(WriteStencilRecord(&fits, 0, 2, 0, 0, 0, 0, rect, size, ref_), 0);
    EXPECT_EQ(Record(0).size(), 122u + 264u);
    EXPECT_EQ(WriteStencilRecord(&tooLong, 0, 2, 0, 0, 0, 0, rect, size, ref_), kErrBadArgument);
    EXPECT_EQ(WriteStencilRecord(&failing, 0, 2, 0, 0, 0, 0, rect, size, ref_), 2);
    EXPECT_EQ(CountBlockElements(list_), 1u);  // nothing made for either
}

TEST_F(StencilRecords, FloatingStencilsShownForReopenedWindows) {
    BlockRef* windows = nullptr;
    ASSERT_EQ(CreateBlock(root_, &windows, kWindowArrayType, kNoId, kNoIndex), 0);
    FakeWindowRecord withWindow{7}, withoutWindow{0};
    // Slots hold 32-bit handles in place of addresses; the two made here are released at the end
    // of the test.
    DWORD slots[4] = {0, AddressToHandle32(&withWindow), AddressToHandle32(&withoutWindow), 0};
    ASSERT_EQ(InsertElements(windows, slots, 0, 1), 0);
    ShowFloatingStencilsOfWindows(windows, 1);
    EXPECT_TRUE(g_shown.empty());  // all null
    // The array becomes null, window 7, window 0, null. The walk must go on past a null slot to
    // reach 7, and a record whose window is 0 is passed over too.
    ASSERT_EQ(InsertElements(windows, slots + 1, 1, 3), 0);
    ShowFloatingStencilsOfWindows(windows, 1);
    EXPECT_EQ(g_shown, (std::vector<std::pair<HWND, WORD>>{{7, 1}}));
    ReleaseHandle32(slots[1]);
    ReleaseHandle32(slots[2]);
    ReleaseBlock(&windows, nullptr, 0);
}

}  // namespace
