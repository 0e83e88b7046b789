// The built-in documents as the executable carries them: each decodes, its
// frames account for every decoded byte, re-encoding gives the stored bytes,
// and each holds the parts a new document, a workspace or the connector tool
// relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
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
#include "formula/recalc/cell_values_read.h"
#include "formula/values/value_record.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "sheet/sheet_block_types.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"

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
    // The new drawing's shapes and text are drawn in "Normal".
    const WORD defaults = x.id == kNewDrawingDocument ? 3 : 0;
    for (DWORD word = 7; word <= 9; ++word) EXPECT_EQ(WordIn(root, 2 * word), defaults) << "default style word " << word;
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

// A cell's value and the unit it is shown in, NaN when the sheet lacks the row.
struct Stored {
    double value;
    BYTE unit;
};
Stored StoredCell(SheetCursor* c, WORD sheet, BYTE section, WORD row, BYTE cell) {
    ValueRecord v;
    InitValue(&v);
    Stored s{std::nan(""), 0};
    if (SeekSheet(c, sheet) == 0 && ReadCellValue(c, section, row, cell, &v) == 0) {
        const BYTE unit = v.tag >= kUnitNone && v.tag <= kUnitSeconds ? v.tag : kUnitNone;  // 98 on is no unit
        if (ValueToNumber(&v, false)) s = {v.number, unit};
    }
    FreeValue(&v);
    ClearErrorTrace();
    return s;
}

constexpr BYTE kSingle = 1;
constexpr WORD kLineRow = 2, kFillRow = 3, kTextBlockRow = 11, kGlueRow = 17;
constexpr BYTE kDynFeedback = 8, kGlueType = 9;

// A cell of a style as the row type's defaults give it: the value in the
// program's internal unit (inches for lengths) and the unit it is shown in
// (a text or page unit for lengths, as "1[pt,tu]" and "4[pt,pu]" say).
struct DefaultCell {
    const char* name;
    BYTE section;
    WORD row;
    BYTE cell;
    double value;
    BYTE unit;
};
const DefaultCell kLineDefaults[] = {
    {"LineWeight 1 pt", kSingle, kLineRow, 0, 1.0 / 72, kUnitDefaultText},
    {"LineColor", kSingle, kLineRow, 1, 0, kUnitNone},
};
const DefaultCell kFillDefaults[] = {
    {"FillForegnd", kSingle, kFillRow, 0, 1, kUnitNone},
    {"FillBkgnd", kSingle, kFillRow, 1, 0, kUnitNone},
};
const DefaultCell kTextDefaults[] = {
    {"LeftMargin 4 pt", kSingle, kTextBlockRow, 0, 4.0 / 72, kUnitDefaultPage},
    {"RightMargin 4 pt", kSingle, kTextBlockRow, 1, 4.0 / 72, kUnitDefaultPage},
    {"TopMargin 4 pt", kSingle, kTextBlockRow, 2, 4.0 / 72, kUnitDefaultPage},
    {"BottomMargin 4 pt", kSingle, kTextBlockRow, 3, 4.0 / 72, kUnitDefaultPage},
    {"VerticalAlign middle", kSingle, kTextBlockRow, 4, 1, kUnitNone},
    {"Char.Size 12 pt", kSectionChar, 0, 7, 1.0 / 6, kUnitDefaultText},
    {"Char.Font", kSectionChar, 0, 0, 0, kUnitNone},
    {"Para.HorzAlign centred", kSectionPara, 0, 6, 1, kUnitNone},
};

struct StyleLook {
    WORD document, style;
    double linePattern, fillPattern;  // 0: draws none
    bool text;                        // has its own text rows
};
const StyleLook kStyleLooks[] = {
    {kNewDrawingDocument, 0, 1, 1, true},    // No Style
    {kNewDrawingDocument, 1, 0, 0, true},    // Text Only
    {kNewDrawingDocument, 2, 0, 0, false},   // None
    {kNewDrawingDocument, 3, 1, 1, true},    // Normal
    {kReallyEmptyDocument, 0, 1, 1, true},   // No Style
    {kConnectorMastersDocument, 0, 1, 1, true},
};

// The built-in document's root in a store of its own.
struct OpenedBuiltin {
    explicit OpenedBuiltin(WORD id) {
        EXPECT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        EXPECT_EQ(FindDocumentResource(&resource, id), 0);
        EXPECT_EQ(OpenMemoryAsStore(store, &root, resource, kNoId, kNoIndex), 0);
    }
    ~OpenedBuiltin() {
        ReleaseAll(root, store);
        FreeResource(resource);
        ClearErrorTrace();
    }
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    HGLOBAL resource = 0;
};

void ExpectDefaults(SheetCursor* c, WORD sheet, const DefaultCell* cells, size_t n, const std::string& what) {
    for (size_t i = 0; i < n; ++i) {
        const Stored s = StoredCell(c, sheet, cells[i].section, cells[i].row, cells[i].cell);
        EXPECT_NEAR(s.value, cells[i].value, 1e-12) << what << ": " << cells[i].name;
        EXPECT_EQ(s.unit, cells[i].unit) << what << ": " << cells[i].name;
    }
}

// Every style of every built-in document holds the row types' defaults in
// their own units (a line of 1 pt, margins of 4 pt, characters of 12 pt, not
// 1, 4 and 12 inches); "Text Only" and "None" draw no line and no fill, and
// "None" leaves the text to its base style.
TEST_F(BuiltinDocuments, EveryStyleHoldsTheDefaultsInTheirUnits) {
    for (const StyleLook& x : kStyleLooks) {
        OpenedBuiltin doc(x.document);
        BlockRef* styles = nullptr;
        ASSERT_EQ(OpenBlockByType(doc.root, &styles, kStyleListType, 0), 0);
        SheetCursor c;
        InitSheetCursor(&c, styles, 0);
        const std::string what = "document " + std::to_string(x.document) + " style " + std::to_string(x.style);
        ExpectDefaults(&c, x.style, kLineDefaults, std::size(kLineDefaults), what);
        ExpectDefaults(&c, x.style, kFillDefaults, std::size(kFillDefaults), what);
        EXPECT_EQ(StoredCell(&c, x.style, kSingle, kLineRow, 2).value, x.linePattern) << what;
        EXPECT_EQ(StoredCell(&c, x.style, kSingle, kFillRow, 2).value, x.fillPattern) << what;
        if (x.text) {
            ExpectDefaults(&c, x.style, kTextDefaults, std::size(kTextDefaults), what);
        } else {
            EXPECT_NE(SeekSheetCell(&c, x.style, kSingle, kTextBlockRow, 0), 0) << what;
            EXPECT_NE(SeekSheetCell(&c, x.style, kSectionChar, 0, 0), 0) << what;
        }
        ClearErrorTrace();
        ReleaseSheetCursor(&c);
        Release(styles);
    }
}

// The connector masters carry the glue row the connector tools read, a line
// of 1 pt, and run one inch along x.
TEST_F(BuiltinDocuments, ConnectorMastersHoldTheirCells) {
    OpenedBuiltin doc(kConnectorMastersDocument);
    BlockRef* masters = nullptr;
    ASSERT_EQ(OpenBlockByType(doc.root, &masters, kMasterListType, 0), 0);
    const double kLegs[] = {1, 2};  // three legs, five legs
    for (WORD i = 0; i < 2; ++i) {
        BlockRef* master = nullptr;
        ASSERT_EQ(OpenBlockByIndex(masters, &master, i, 0), 0);
        SheetCursor c;
        InitSheetCursor(&c, master, 0);
        WORD shape = 0xFFFF;
        for (WORD id = 0; id < 4 && shape == 0xFFFF; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) shape = id;
        ClearErrorTrace();
        ASSERT_NE(shape, 0xFFFF) << "master " << i;
        EXPECT_EQ(StoredCell(&c, shape, kSingle, kGlueRow, kDynFeedback).value, kLegs[i]) << "master " << i;
        EXPECT_EQ(StoredCell(&c, shape, kSingle, kGlueRow, kGlueType).value, 2) << "master " << i;
        EXPECT_EQ(StoredCell(&c, shape, kSingle, kLineRow, 2).value, 1) << "master " << i;
        EXPECT_NEAR(StoredCell(&c, shape, kSingle, kLineRow, 0).value, 1.0 / 72, 1e-12) << "master " << i;
        EXPECT_EQ(StoredCell(&c, shape, kSingle, 4, 2).value, 1) << "master " << i << " ends one inch along";
        ReleaseSheetCursor(&c);
        Release(master);
    }
    Release(masters);
}

INSTANTIATE_TEST_SUITE_P(All, BuiltinDocuments, testing::ValuesIn(kDocuments));

}  // namespace
