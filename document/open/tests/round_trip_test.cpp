// A drawing made through the program's own services (New from the built-in
// drawing, a second page, shapes on both from the shape model) saved as
// version 4, closed, reopened and saved in place twice: the saves after the
// reopen are byte for byte the same, and the first differs from them only in
// its root block (loaded-from-file 0 while new) and the header fields that
// follow from it. The date stamps read a clock held still.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "document/documents/document_block_types.h"
#include "document/documents/pages.h"
#include "document/file_header.h"
#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "document/store_target.h"
#include "platform/com/storage.h"
#include "document/document_sheet_services.h"
#include "sheet/sheet_cursor.h"
#include "document/tests/document_fixture.h"
#include "document/tests/document_stream.h"
#include "tests/support/test_env.h"
#include "fields/document_dates.h"
#include "text/serial_dates.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"

namespace {

using namespace doc_test;

constexpr WORD kPageSheetId = 0;
constexpr BYTE kLightGrey = 16;

// Two boxes and a connector between them on the page.
void DrawOn(BlockRef* page, double x) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    WORD a = AddLabelledBox(&c, kPageSheetId, x, 8.0, 2.0, 1.0, "Start", 14.0 / 72, kLightGrey);
    WORD b = AddLabelledBox(&c, kPageSheetId, x, 5.0, 2.0, 1.0, "End", 14.0 / 72, kLightGrey);
    AddConnector(&c, kPageSheetId, a, b, kBottomToTop);
    ReleaseSheetCursor(&c);
}

DWORD ReadDword(const Bytes& b, size_t at) {
    DWORD v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The names of pages live under the root of the document being worked on.
struct OpenDrawing : DocumentRecord {};
OpenDrawing g_drawing;
BlockRef* RootOf(DocumentRecord* d) { return d ? d->root : nullptr; }
DocumentRecord* DrawingOf(BlockRef*) { return g_drawing.root ? &g_drawing : nullptr; }
const NameDocumentServices kNames = {RootOf, DrawingOf, nullptr};

class RoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartToolEngine();
        InstallDocumentSheetServices();
        RegisterNameDocumentServices(&kNames);
    }
    void SetUp() override {
        const DateValue held = {19, 12, 2026, 6, 21, 30, 0, 0};
        HoldClockForTests(&held);
        dir = TestRootDir() + "/RoundTrip";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        g_drawing.root = nullptr;
        HoldClockForTests(nullptr);
    }
    std::string dir;
};

TEST_F(RoundTrip, ANewDrawingOfTwoPagesWithShapesKeepsItsBytes) {
    const std::string path = dir + "/two_pages.pxd";
    BlockRef* root = nullptr;
    ASSERT_EQ(NewDocumentRoot(nullptr, 1, &root), 0);
    g_drawing.root = root;
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
    BlockRef* first = nullptr;
    ASSERT_EQ(OpenBlockByIndex(list, &first, 0, 0), 0);
    BlockRef* second = nullptr;
    ASSERT_EQ(CreatePage(list, kAppendPage, nullptr, &second), 0);
    DrawOn(first, 3.0);
    DrawOn(second, 5.0);
    ReleaseBlock(&second, nullptr, 0);
    ReleaseBlock(&first, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    ASSERT_EQ(StampDocumentDates(root, false, kStampLastEdit), 0);
    ASSERT_EQ(SetSaveVersion(root->root, kFileVersion4), 0);
    ASSERT_EQ(WriteDocumentFile(nullptr, path.c_str(), root->root, kSaveAs, false), 0);
    CloseFileRoot(&root);
    g_drawing.root = nullptr;
    const Bytes made = DocumentStreamBytes(path);

    Bytes saved[2];
    for (Bytes& b : saved) {
        ASSERT_EQ(OpenFileRoot(path.c_str(), 0, &root), 0);
        g_drawing.root = root;
        // Both pages and their shapes come back.
        ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
        for (WORD i = 0; i < 2; ++i) {
            BlockRef* page = nullptr;
            ASSERT_EQ(OpenBlockByIndex(list, &page, i, 0), 0) << "page " << i;
            ReleaseBlock(&page, nullptr, 0);
        }
        ReleaseBlock(&list, nullptr, 0);
        ASSERT_EQ(StampDocumentDates(root, false, kStampLastEdit), 0);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, root->root, kSaveInPlace, false), 0);
        CloseFileRoot(&root);
        g_drawing.root = nullptr;
        b = DocumentStreamBytes(path);
    }
    ASSERT_GT(saved[0].size(), kFirstBlockOffset);
    EXPECT_EQ(saved[0], saved[1]);

    // The root, written last, starts at the same place in both and every
    // block before it is the same. Of the header only what follows from the
    // root differs: the total length, the root entry's token (the checksum of
    // the bytes after the header) and its stored length.
    constexpr size_t kTotalLength = 28, kRootEntry = 36;  // entry: type, slack, flags, token, offset, length
    const DWORD rootAt = ReadDword(made, kRootEntry + 8);
    ASSERT_EQ(rootAt, ReadDword(saved[0], kRootEntry + 8));
    ASSERT_LT(rootAt, made.size());
    ASSERT_LT(rootAt, saved[0].size());
    EXPECT_TRUE(std::equal(made.begin() + kFirstBlockOffset, made.begin() + rootAt, saved[0].begin() + kFirstBlockOffset));
    EXPECT_EQ(ReadDword(made, kTotalLength), made.size());
    EXPECT_EQ(ReadDword(saved[0], kTotalLength), saved[0].size());
    EXPECT_TRUE(std::equal(made.begin(), made.begin() + kTotalLength, saved[0].begin()));
    EXPECT_TRUE(std::equal(made.begin() + kTotalLength + 4, made.begin() + kRootEntry + 4, saved[0].begin() + kTotalLength + 4));
    EXPECT_TRUE(std::equal(made.begin() + kRootEntry + 8, made.begin() + kRootEntry + 12, saved[0].begin() + kRootEntry + 8));
    EXPECT_TRUE(std::equal(made.begin() + kRootEntry + 16, made.begin() + kFirstBlockOffset, saved[0].begin() + kRootEntry + 16));
    EXPECT_NE(made, saved[0]) << "the new drawing's root says it was not loaded from a file";
}

}  // namespace
