// The built-in documents as the executable carries them: each decodes, its
// frames account for every decoded byte, re-encoding gives the stored bytes,
// and each holds the parts a new document, a workspace or the connector tool
// relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/store/object_store.h"
#include "document/block_frames.h"
#include "document/documents/document_block_types.h"
#include "document/file_header.h"
#include "document/lzss.h"
#include "document/memory_image.h"
#include "document/open/document_roots.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "sheet/sheet_block_types.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

using namespace doc_test;

WORD WordIn(const BlockRef* r, DWORD offset) {
    WORD w = 0xFFFF;
    if (r->address && r->size >= offset + 2) std::memcpy(&w, r->address + offset, 2);
    return w;
}

struct Expected {
    WORD id;
    WORD kind;
    DWORD styles, masters, pages;
    std::vector<std::string> texts;  // names the image carries
};

const Expected kDocuments[] = {
    {kNewDrawingDocument, 1, 4, 0, 1, {"Page-1"}},
    {kReallyEmptyDocument, 1, 1, 0, 1, {"Page-1"}},
    {kConnectorMastersDocument, 2, 1, 2, 0, {"Built-in connector", "Universal connector"}},
};

class BuiltinDocuments : public DocumentTest, public testing::WithParamInterface<Expected> {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        RegisterSheetBlockTypes();
        ClearErrorTrace();
    }
    // The resource's bytes (its stated size, which may run past the image).
    Bytes Resource(WORD id) {
        HGLOBAL h = 0;
        EXPECT_EQ(FindDocumentResource(&h, id), 0);
        const BYTE* p = static_cast<const BYTE*>(LockResource(h));
        HRSRC found = FindResourceA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kBuiltinDocumentType));
        DWORD n = SizeofResource(rsvd_appcb.ResourceModule, found);
        return Bytes(p, p + n);
    }
    // Children of one type in the root's part of another.
    static DWORD Count(BlockRef* root, WORD type, WORD childType) {
        BlockRef* part = nullptr;
        if (OpenBlockByType(root, &part, type, 0)) {
            ClearErrorTrace();
            return 0;
        }
        DWORD n = 0;
        BlockRef* child = nullptr;
        for (WORD e = OpenBlockStep(part, &child, 0, kStepFirst); !e; e = StepBlockRef(child, kStepNext))
            if (child->type == childType) ++n;
        Release(child);
        Release(part);
        ClearErrorTrace();
        return n;
    }
};

TEST_P(BuiltinDocuments, DecodesWholeAndReencodesToTheStoredBytes) {
    const Expected& x = GetParam();
    Bytes image = Resource(x.id);
    ASSERT_GE(image.size(), 36u);
    DWORD version, total;
    WORD layout, compressed;
    std::memcpy(&version, image.data() + 24, 4);
    std::memcpy(&total, image.data() + 28, 4);
    std::memcpy(&layout, image.data() + 32, 2);
    std::memcpy(&compressed, image.data() + 34, 2);
    EXPECT_EQ(version, kFileVersion4);
    EXPECT_EQ(layout, 2);
    EXPECT_EQ(compressed, 1);
    ASSERT_LE(total, image.size());
    ASSERT_GT(total, 36u);

    Bytes decoded(1 << 20);
    DWORD produced = 0;
    EXPECT_EQ(LzssExpand(image.data() + 36, total - 36, decoded.data(), static_cast<DWORD>(decoded.size()), &produced), 1);
    decoded.resize(produced);
    // Frames: the root first, each frame's data then the next frame, to the last byte.
    DWORD at = 0, frames = 0;
    while (at + sizeof(BlockFrame) <= decoded.size()) {
        BlockFrame f;
        std::memcpy(&f, decoded.data() + at, sizeof f);
        if (frames == 0) {
            EXPECT_EQ(f.type, kDocumentRootType);
            // The top frame's slot is the root's slot in the store it was made in; readers ignore it.
            EXPECT_EQ(f.depth, 0);
        }
        at += sizeof f + f.dataLength;
        ++frames;
    }
    EXPECT_EQ(at, decoded.size());
    EXPECT_GT(frames, 3u);

    LzssBuffer again{};
    ASSERT_EQ(LzssCompress(decoded.data(), static_cast<DWORD>(decoded.size()), &again), 0);
    EXPECT_EQ(Bytes(again.data, again.data + again.size), Bytes(image.begin() + 36, image.begin() + total));
    LzssFreeBuffer(&again);

    // A page's initial cells: 8.5 by 11 inches.
    for (double v : {8.5, 11.0}) {
        if (!x.pages) break;
        BYTE bytes[8];
        std::memcpy(bytes, &v, 8);
        EXPECT_NE(std::search(decoded.begin(), decoded.end(), bytes, bytes + 8), decoded.end()) << v;
    }
    for (const std::string& text : x.texts)
        EXPECT_NE(std::search(decoded.begin(), decoded.end(), text.begin(), text.end()), decoded.end()) << text;

    // Bytes after the total length are never read: junk there changes nothing.
    HGLOBAL padded = GlobalAlloc(GMEM_MOVEABLE, total + 3);
    BYTE* p = static_cast<BYTE*>(GlobalLock(padded));
    std::memcpy(p, image.data(), total);
    std::memset(p + total, 0xEE, 3);
    GlobalUnlock(padded);
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    BlockRef* root = nullptr;
    EXPECT_EQ(OpenMemoryAsStore(store, &root, padded, kNoId, kNoIndex), 0);
    ReleaseAll(root, store);
    GlobalFree(padded);
}

TEST_P(BuiltinDocuments, HoldsTheParts) {
    const Expected& x = GetParam();
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    HGLOBAL h = 0;
    ASSERT_EQ(FindDocumentResource(&h, x.id), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenMemoryAsStore(store, &root, h, kNoId, kNoIndex), 0);
    EXPECT_EQ(WordIn(root, kRootFileKind), x.kind);
    EXPECT_EQ(WordIn(root, kRootLoadedFromFile), 0);

    BlockRef* colours = nullptr;
    ASSERT_EQ(OpenBlockById(root, &colours, 0, 0), 0);
    EXPECT_EQ(colours->type, kColourTableType);
    EXPECT_EQ(WordIn(colours, 0), 0x0300);
    EXPECT_EQ(WordIn(colours, 2), 24);
    EXPECT_EQ(colours->size, 4u + 24 * 4);
    BlockRef* setup = nullptr;
    ASSERT_EQ(OpenBlockById(root, &setup, 4, 0), 0);
    ASSERT_EQ(setup->size, 84u);
    double margin;
    std::memcpy(&margin, setup->address + 1, 8);
    EXPECT_EQ(setup->address[0], 63);
    EXPECT_EQ(margin, 0.25);
    EXPECT_EQ(setup->address[40], 32);
    EXPECT_EQ(WordIn(setup, 58), 0);
    EXPECT_EQ(WordIn(setup, 60), 1);
    EXPECT_EQ(WordIn(setup, 62), 1);
    ReleaseAll(colours, setup);

    EXPECT_EQ(Count(root, kStyleListType, kSheetStyle), x.styles);
    EXPECT_EQ(Count(root, kMasterListType, kMasterType), x.masters);
    EXPECT_EQ(Count(root, kPageListType, kPageType), x.pages);
    // The one page goes by its default name, the first of the counter: Page-1.
    EXPECT_EQ(WordIn(root, kRootForegroundCounter), x.pages);
    if (x.pages) {
        // The page shown first is the one page, and it has its page sheet.
        BlockRef* list = nullptr;
        ASSERT_EQ(OpenBlockByType(root, &list, kPageListType, 0), 0);
        BlockRef* page = nullptr;
        ASSERT_EQ(OpenBlockById(list, &page, WordIn(root, kRootShownPage), 0), 0);
        BlockRef* sheet = nullptr;
        ASSERT_EQ(OpenBlockStep(page, &sheet, 0, kStepFirst), 0);
        EXPECT_EQ(sheet->type, kSheetPage);
        ReleaseAll(sheet, page, list);
    }
    ReleaseAll(root, store);
    FreeResource(h);
}

// The number a cell's formula stands for (a constant with its unit), or -1
// when the sheet lacks the row or the cell has no such formula.
double CellConstant(SheetCursor* c, WORD sheet, BYTE section, WORD row, BYTE cell) {
    constexpr BYTE kFormulaPart = 2;
    const BYTE* data = nullptr;
    DWORD length = 0;
    if (SeekSheetCell(c, sheet, section, row, 0) || !c->rowRef ||
        !FindCellPartInBytes(c->rowRef->address, c->rowRef->size, c->rowRef->type, cell, kFormulaPart, &data, &length) ||
        !data || length < 9) {
        ClearErrorTrace();
        return -1;
    }
    double v;
    std::memcpy(&v, data + 1, 8);
    return v;
}

constexpr BYTE kSingle = 1;
constexpr WORD kLineRow = 2, kFillRow = 3, kTextBlockRow = 11, kGlueRow = 17;
constexpr BYTE kWeight = 0, kPattern = 2, kMargin = 0, kCharSize = 7, kDynFeedback = 8, kGlueType = 9;

// The new drawing's styles carry the rows shapes inherit, "Text Only" and
// "None" without line or fill; the connector masters carry the glue row the
// connector tools read.
TEST_F(BuiltinDocuments, StylesAndConnectorMastersHoldTheirCells) {
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    HGLOBAL h = 0;
    ASSERT_EQ(FindDocumentResource(&h, kNewDrawingDocument), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenMemoryAsStore(store, &root, h, kNoId, kNoIndex), 0);
    BlockRef* styles = nullptr;
    ASSERT_EQ(OpenBlockByType(root, &styles, kStyleListType, 0), 0);
    SheetCursor c;
    InitSheetCursor(&c, styles, 0);
    struct Style {
        WORD id;
        double linePattern, fillPattern;
        bool text;
    } kStyles[] = {{0, 1, 1, true}, {1, 0, 0, true}, {2, 0, 0, false}, {3, 1, 1, true}};
    for (const Style& x : kStyles) {
        EXPECT_EQ(CellConstant(&c, x.id, kSingle, kLineRow, kWeight), 1) << "style " << x.id;  // 1 pt
        EXPECT_EQ(CellConstant(&c, x.id, kSingle, kLineRow, kPattern), x.linePattern) << "style " << x.id;
        EXPECT_EQ(CellConstant(&c, x.id, kSingle, kFillRow, kPattern), x.fillPattern) << "style " << x.id;
        EXPECT_EQ(CellConstant(&c, x.id, kSingle, kTextBlockRow, kMargin), x.text ? 4 : -1) << "style " << x.id;
        EXPECT_EQ(CellConstant(&c, x.id, kSectionChar, 0, kCharSize), x.text ? 12 : -1) << "style " << x.id;
        EXPECT_EQ(SeekSheetCell(&c, x.id, kSectionPara, 0, 0) == 0, x.text) << "style " << x.id;
        ClearErrorTrace();
    }
    ReleaseSheetCursor(&c);
    ReleaseAll(styles, root, store);
    FreeResource(h);

    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    ASSERT_EQ(FindDocumentResource(&h, kConnectorMastersDocument), 0);
    ASSERT_EQ(OpenMemoryAsStore(store, &root, h, kNoId, kNoIndex), 0);
    BlockRef* masters = nullptr;
    ASSERT_EQ(OpenBlockByType(root, &masters, kMasterListType, 0), 0);
    const double kLegs[] = {1, 2};  // three legs, five legs
    for (WORD i = 0; i < 2; ++i) {
        BlockRef* master = nullptr;
        ASSERT_EQ(OpenBlockByIndex(masters, &master, i, 0), 0);
        InitSheetCursor(&c, master, 0);
        WORD shape = 0xFFFF;
        for (WORD id = 0; id < 4 && shape == 0xFFFF; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) shape = id;
        ClearErrorTrace();
        ASSERT_NE(shape, 0xFFFF) << "master " << i;
        EXPECT_EQ(CellConstant(&c, shape, kSingle, kGlueRow, kDynFeedback), kLegs[i]) << "master " << i;
        EXPECT_EQ(CellConstant(&c, shape, kSingle, kGlueRow, kGlueType), 2) << "master " << i;
        EXPECT_EQ(CellConstant(&c, shape, kSingle, kLineRow, kPattern), 1) << "master " << i;
        EXPECT_EQ(SeekSheetCell(&c, shape, kSingle, 4, 0), 0) << "master " << i << " is one-dimensional";
        ReleaseSheetCursor(&c);
        Release(master);
    }
    ReleaseAll(masters, root, store);
    FreeResource(h);
    ClearErrorTrace();
}

INSTANTIATE_TEST_SUITE_P(All, BuiltinDocuments, testing::ValuesIn(kDocuments));

}  // namespace
