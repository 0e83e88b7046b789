/*
 * Checks how window list entries are encoded, read and turned into their portable form. The first
 * tests work on plain values: coordinates, byte vectors built by Entry and records filled in
 * place, with tables of cases at the edges of the ranges. StoredWindowList then puts a drawing and
 * a stencil into a block store, converts the whole list and reads the result back through
 * ReadWindowListEntry. ShortOf and MapOf play the services that supply short file names.
 */
#include "sheet/window_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "sheet/tests/window_list_store.h"

namespace {

TEST(WindowListCoords, EdgesNearTheStencilColumnFollowIt) {
    struct Case {
        int x, column;
        SHORT stored;
    };
    // 201 against 200 gives 1 - 32763 = -32762. A distance of 2 is still coded and one of 3 is
    // not, so 203 and 197 are stored as they are.
    const Case cases[] = {
        {201, 200, -32762}, {198, 200, -32765}, {202, 200, -32761},  // within 2 pixels
        {203, 200, 203},    {197, 200, 197},    {0, 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeWorkspaceX(c.x, c.column), c.stored) << c.x;
        // Back against a column of another width: the same distance to its edge.
        if (c.stored < -32000) EXPECT_EQ(DecodeWorkspaceCoord(c.stored, 800, 800, true, 150), 150 + c.x - c.column);
    }
    // Codes of the column are x codes only; -1 stays; the old extent + 1
    // follows the new extent; the rest scales.
    EXPECT_EQ(DecodeWorkspaceCoord(-32762, 600, 300, false, 150), -65524);
    // By proportion -1 would become -2, so this shows that it is kept and not scaled.
    EXPECT_EQ(DecodeWorkspaceCoord(-1, 1000, 500, true, 150), -1);
    EXPECT_EQ(DecodeWorkspaceCoord(501, 1000, 500, true, 150), 1001);
    EXPECT_EQ(DecodeWorkspaceCoord(250, 1000, 500, true, 150), 500);
    // An old extent of 0 gives nothing to scale from, and the answer is -1.
    EXPECT_EQ(DecodeWorkspaceCoord(250, 1000, 0, true, 150), -1);
}

TEST(WindowListCoords, PlacementIsAtLeastTwentyWide) {
    WorkspaceWindowRecord e{};
    const SHORT rect[4] = {100, 10, 105, 50};
    std::memcpy(e.rect, rect, sizeof rect);
    // Both extents double, so 100 to 105 becomes 200 to 210. That is less than 20 wide, and the
    // right edge moves to 220.
    const RECT r = DecodeEntryRect(e, WindowListHeader{400, 300}, 800, 600, 0);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.right, 220);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 100);
}

// Builds the bytes of an entry: the fixed part, then pathElements characters. The filler is 'x'
// and not zero, so a path cut short of its NUL stays unterminated, as "C:\a.pxd" does with 8
// elements.
std::vector<BYTE> Entry(WORD documentIndex, WORD border, WORD owner, const char* path, size_t pathElements) {
    WorkspaceWindowRecord f{};
    f.fileRecord = documentIndex;
    f.recordKind = border;
    f.ownerRecord = owner;
    std::vector<BYTE> bytes(sizeof f + pathElements, 'x');
    std::memcpy(bytes.data(), &f, sizeof f);
    if (path) std::memcpy(bytes.data() + sizeof f, path, std::min(pathElements, std::strlen(path) + 1));
    return bytes;
}

TEST(WindowListEntries, AreReadWithinTheirBlocks) {
    // Each case is read as entry 2 of 3, so indexes 0 to 2 are in range and 3 is the first past
    // the end. 65535 is accepted all the same, as a mark and not an index.
    struct Case {
        std::vector<BYTE> bytes;
        ErrorCode result;
    };
    // Puts the NUL at the 265th character: inside the 300 elements, but past the limit on a path.
    const std::string longPath(264, 'a');
    const Case cases[] = {
        {Entry(0, 0, 0, "C:\\a.pxd", 9), kErrNone},
        {Entry(65535, 0, 0, nullptr, 0), kErrNone},
        {Entry(2, 0x8002, 1, "s.pxs", 6), kErrNone},
        {Entry(0, 0, 0, "C:\\a.pxd", 8), kErrWindowListEntry},           // no NUL in its elements
        {Entry(0, 0, 0, longPath.c_str(), 300), kErrWindowListEntry},    // no NUL in 264 characters
        {Entry(3, 0, 0, nullptr, 0), kErrWindowListEntry},               // document index past the entries
        {Entry(0, 2, 3, "s.pxs", 6), kErrWindowListEntry},               // drawing entry past the entries
        {Entry(0, 4, 0, nullptr, 0), kErrWindowListEntry},               // no such border kind
        {std::vector<BYTE>(121, 0), kErrWindowListEntry},                // short of its fixed part
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        WindowListEntryView v{};
        EXPECT_EQ(ReadWindowListEntry(cases[i].bytes.data(), cases[i].bytes.size(), 2, 3, &v), cases[i].result) << i;
    }
    WindowListEntryView v{};
    // 0x8002 splits into kind 2 and the top bit, which marks the end of a group.
    auto bytes = Entry(2, 0x8002, 1, "s.pxs", 6);
    ASSERT_EQ(ReadWindowListEntry(bytes.data(), bytes.size(), 2, 3, &v), kErrNone);
    EXPECT_EQ(v.path, "s.pxs");
    EXPECT_EQ(v.borderKind, 2);
    EXPECT_TRUE(v.groupEnd);
}

// What a border stencil entry gives back to its set: a docked one needs a
// side, a floating one always floats, the rectangle's words are signed.
TEST(WindowListEntries, BorderStencilsGiveTheirSetsWhatTheyHad) {
    struct Case {
        WORD kind, side;
        ErrorCode result;
        WORD sideOut;
    };
    // The top bit makes no difference to the result. A docked stencil may have sides 0 to 3, and
    // 4, the floating border, is refused; a floating one gives 4 whatever side is stored. sideOut
    // counts only where the result is kErrNone.
    const Case cases[] = {
        {2, 0, kErrNone, 0},           {0x8002, 3, kErrNone, 3}, {2, 4, kErrNoBorderItem, 0},
        {3, 4, kErrNone, 4},           {0x8003, 1, kErrNone, 4}, {1, 0, kErrNoBorderItem, 0},
        {0, 0, kErrNoBorderItem, 0},
    };
    for (const Case& c : cases) {
        WorkspaceWindowRecord f{};
        f.recordKind = c.kind;
        f.border = c.side;
        BorderStencilPlacement p{};
        ASSERT_EQ(ReadBorderStencilEntry(f, &p), c.result) << c.kind << " " << c.side;
        if (c.result == kErrNone) EXPECT_EQ(p.side, c.sideOut) << c.kind << " " << c.side;
    }
    WorkspaceWindowRecord f{};
    f.recordKind = 0x8002;
    f.border = 2;
    const WORD rect[4] = {static_cast<WORD>(-12), 20, 300, 65535};
    std::memcpy(f.rect, rect, sizeof rect);
    f.showState = 3;
    f.viewMode = 2;
    f.active = 1;
    f.dockedWidth = 150;
    f.dockedHeight = 40;
    f.nameBarWord1 = 7;
    f.nameBarWord2 = 8;
    BorderStencilPlacement p{};
    ASSERT_EQ(ReadBorderStencilEntry(f, &p), kErrNone);
    EXPECT_EQ(p.rect.left, -12);
    EXPECT_EQ(p.rect.bottom, -1);
    EXPECT_TRUE(p.collapsed);
    EXPECT_TRUE(p.current);
    EXPECT_EQ(p.viewMode, 2);
    EXPECT_EQ(p.dockedSize[0], 150);
    EXPECT_EQ(p.dockedSize[1], 40);
    EXPECT_EQ(p.values[0], 7);
    EXPECT_EQ(p.values[1], 8);
    // p still holds true in both flags from the call before, so the reader must write them and not
    // merely set them.
    f.showState = 2;
    f.active = 2;  // only 1 makes it the current one
    ASSERT_EQ(ReadBorderStencilEntry(f, &p), kErrNone);
    EXPECT_FALSE(p.collapsed);
    EXPECT_FALSE(p.current);
}

// Refuses paths that contain "nos" and gives one fixed short path for the others, so a case picks
// the outcome by its spelling.
bool ShortOf(const std::string& path, std::string* out) {
    if (path.find("nos") != std::string::npos) return false;
    *out = "C:\\PROGRA~1\\LONGNA~1.PXS";
    return true;
}
// Knows names that begin with "Mapped"; rfind limited to position 0 tests the prefix.
bool MapOf(const std::string& name, std::string* out) {
    if (name.rfind("Mapped", 0) != 0) return false;
    *out = "MAPPED.PXS";
    return true;
}

TEST(WindowListEntries, PortableFormHasNoBorderStencilsAndShortNames) {
    const PortableNameServices names{ShortOf, MapOf};
    struct Case {
        WORD border;
        const char* path;
        WORD border2;
        bool inColumn;
        const char* path2;
    };
    // In order: a drawing loses its kind and keeps its place; a stencil goes to the column, with
    // its name untouched as it is short already; a long name takes the short path; a mapped name
    // goes into the short path's folder; without a short path it stands with no folder; with
    // neither answer the path stays.
    const Case cases[] = {
        {1, "", 0, false, ""},
        {0x8003, "C:\\S\\BASIC.PXS", 0, true, "C:\\S\\BASIC.PXS"},
        {2, "C:\\Program Files\\Long name.pxs", 0, true, "C:\\PROGRA~1\\LONGNA~1.PXS"},
        {0, "C:\\Program Files\\Mapped long.pxs", 0, false, "C:\\PROGRA~1\\MAPPED.PXS"},
        {0, "C:\\nos\\Mapped long.pxs", 0, false, "MAPPED.PXS"},
        {0, "C:\\nos\\Long name.pxs", 0, false, "C:\\nos\\Long name.pxs"},
    };
    for (const Case& c : cases) {
        WorkspaceWindowRecord e{};
        e.recordKind = c.border;
        // Marks that show whether the rectangle was replaced: the 5 survives in entries that keep
        // their place.
        e.rect[0] = 5;
        e.rect[2] = 50;
        std::string path = c.path;
        MakeEntryPortable(&e, &path, 480, names);
        EXPECT_EQ(e.recordKind, c.border2) << c.path;
        EXPECT_EQ(path, c.path2);
        if (c.inColumn) {
            EXPECT_EQ(e.rect[0], 0);
            EXPECT_EQ(static_cast<SHORT>(e.rect[2]), kStencilColumnEdgeCode);
            EXPECT_EQ(e.rect[3], 480);
        } else {
            EXPECT_EQ(e.rect[0], 5);
        }
    }
}

}  // namespace

namespace {

// A list in a store: a drawing with one docked stencil of a long name.
class StoredWindowList : public ::testing::Test {
protected:
    void SetUp() override {
        StartWindowListStore(&root_, &list_);
        if (HasFatalFailure()) return;
        const WindowListHeader header{640, 480};
        std::memcpy(list_->address, &header, sizeof header);
        Add(1, 0, "C:\\drawings\\plan.pxd");
        Add(0x8002, 0, "C:\\Program Files\\Long name.pxs");
    }
    void TearDown() override {
        ReleaseBlock(&list_, nullptr, 0);
        ReleaseBlock(&root_, nullptr, 0);
    }
    // Appends an entry that names itself as its document. The path goes in as elements, its NUL
    // included.
    void Add(WORD border, WORD owner, const char* path) {
        BlockRef* e = nullptr;
        ASSERT_EQ(CreateBlock(list_, &e, kWindowRecordType, kNoId, kNoIndex), 0);
        ASSERT_EQ(InsertElements(e, path, 0, static_cast<WORD>(std::strlen(path) + 1)), 0);
        // The address is read after the insert, so the pointer holds even if growing the block
        // moved it.
        auto* f = reinterpret_cast<WorkspaceWindowRecord*>(e->address);
        f->recordKind = border;
        f->ownerRecord = owner;
        f->fileRecord = e->index;
        f->rect[2] = 300;
        ReleaseBlock(&e, nullptr, 0);
    }
    // Inside the fixture this hides the free function Entry. The size is the fixed part plus one
    // byte for each element.
    std::vector<BYTE> Entry(WORD index) {
        BlockRef* e = nullptr;
        EXPECT_EQ(OpenBlockByIndex(list_, &e, index, 0), 0);
        if (!e) return {};
        std::vector<BYTE> b(e->address, e->address + sizeof(WorkspaceWindowRecord) + GetElementCount(e));
        ReleaseBlock(&e, nullptr, 0);
        return b;
    }
    BlockRef* root_ = nullptr;
    BlockRef* list_ = nullptr;
};

bool NoShortForm(const std::string&, std::string*) { return false; }

TEST_F(StoredWindowList, PreviousVersionEntriesArePlainWithShortNames) {
    // Two passes over one list. The first finds no short name for the stencil but makes it plain
    // and gives it the column's place. The second shortens the path and must leave that place
    // alone, the kind being 0 by then.
    ASSERT_EQ(MakeWindowListPortable(list_, PortableNameServices{NoShortForm, MapOf}), 0);
    ASSERT_EQ(MakeWindowListPortable(list_, PortableNameServices{ShortOf, nullptr}), 0);
    const auto drawing = Entry(0), stencil = Entry(1);
    WindowListEntryView v{};
    ASSERT_EQ(ReadWindowListEntry(drawing.data(), drawing.size(), 0, 2, &v), 0);
    EXPECT_EQ(v.fixed.recordKind, 0);
    EXPECT_EQ(v.fixed.rect[2], 300);
    EXPECT_EQ(v.path, "C:\\drawings\\plan.pxd");
    ASSERT_EQ(ReadWindowListEntry(stencil.data(), stencil.size(), 1, 2, &v), 0);
    EXPECT_EQ(v.fixed.recordKind, 0);
    EXPECT_EQ(static_cast<SHORT>(v.fixed.rect[2]), kStencilColumnEdgeCode);
    EXPECT_EQ(v.fixed.rect[3], 480);  // the header's height
    EXPECT_EQ(v.path, "C:\\PROGRA~1\\LONGNA~1.PXS");
    // The new path takes 25 bytes with its NUL where the old one took 31, so the block must have
    // shrunk and kept nothing of the old tail.
    EXPECT_EQ(stencil.size(), sizeof(WorkspaceWindowRecord) + v.path.size() + 1);
}

}  // namespace
