// The transfer document of a selection, built from real documents through
// the tables start-up fills: a new drawing holding two boxes glued by a
// connector (one box in a style of the document's own) and an instance of a
// master of the document. The transfer drawing is sized to the selection,
// takes the shapes from its origin with the source's scale and frame cells,
// brings the master and the style along, keeps the glue between the copies,
// and the source document is left as it was; a page made for a guide keeps
// the source page's ruler and grid settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup/drawing/drawing_seams.h"
#include "app/startup/documents/merge_seams.h"
#include "app/startup/tests/drawing_engine.h"
#include "dialogs/view/ruler_grid_settings.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/open/document_roots.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "document/merge/merge_module.h"
#include "document/merge/merge_services.h"
#include "document/merge/sheet_copy.h"
#include "document/file_header.h"
#include "platform/kernel/memory.h"
#include "model/commands/distribute_shapes.h"
#include "model/glue/glue_records.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/cell_text.h"
#include "model/glue/shape_ends.h"
#include "model/masters/master_instances.h"
#include "model/masters/sheet_styles.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"

namespace {

using drawing_engine::NewDrawing;

constexpr WORD kPageSheet = 0;
constexpr WORD kPageRow = 10;
constexpr WORD kEventRow = 5;
constexpr int kModuleRenderCaches = 6, kModuleTextEngine = 8;

// The modules whose start-up steps the merge needs beside the documents':
// render caches (extents), the text engine and the merge's own types.
void StartMergeModules() {
    static bool started = false;
    if (started) return;
    started = true;
    drawing_engine::StartEngineOnce();
    for (int module : {kModuleRenderCaches, kModuleTextEngine, kModuleMerge}) drawing_engine::StartModule(module);
}

using drawing_engine::Trace;

std::vector<BYTE> ImageOf(BlockRef* root) {
    HGLOBAL image = 0;
    std::vector<BYTE> bytes;
    if (SaveBlockToMemory(root, &image, kFileVersion4) != 0) return bytes;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(image));
    bytes.assign(p, p + GlobalSize(image));
    GlobalUnlock(image);
    GlobalFree(image);
    return bytes;
}

double Cell(BlockRef* store, WORD sheet, BYTE section, WORD row, BYTE cell) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    double v = -999;
    if (SeekSheet(&c, sheet) == 0) v = ReadCellNumber(&c, section, row, cell);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return v;
}

SheetRecord RecordOf(BlockRef* store, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    SheetRecord r{};
    if (SeekSheet(&c, sheet) == 0) std::memcpy(&r, c.sheetRef->address, sizeof r);
    ReleaseSheetCursor(&c);
    return r;
}

std::vector<WORD> MembersOf(BlockRef* store, WORD sheet) {
    std::vector<WORD> ids(16);
    DWORD n = 0;
    EXPECT_EQ(ProgramDocumentSheets()->GetMemberIds(store, sheet, ids.data(), 16, &n), 0);
    ids.resize(std::min<DWORD>(n, 16));
    return ids;
}

std::string SheetNameOf(BlockRef* store, WORD sheet) {
    char name[64] = {};
    StoredSheetName(store, sheet, name, sizeof name);
    return name;
}

struct MasterEntry {
    WORD id;
    std::string name;
};
std::vector<MasterEntry> MastersOf(DocumentRecord* d) {
    std::vector<MasterEntry> out;
    BlockRef* m = nullptr;
    for (WORD e = d->masterList ? OpenBlockStep(d->masterList, &m, 0, kStepFirst) : 1; !e; e = StepBlockRef(m, kStepNext)) {
        if (m->type == kMasterType) {
            char name[64] = {};
            ProgramDocumentSheets()->GetMasterName(m, name, sizeof name);
            out.push_back({m->id, name});
        }
    }
    if (m) ReleaseBlock(&m, nullptr, 0);
    ClearErrorTrace();
    return out;
}

// The single row of section 1 as the shape's own.
void OwnRow(SheetCursor* c, WORD row) {
    WORD position, entry;
    const WORD type = LocateRowBlock(nullptr, kSectionSingleRows, row, &position, &entry);
    EXPECT_EQ(EnsureSingleRow(c, row, type, nullptr), 0);
}

class TransferDocument : public ::testing::Test {
protected:
    void SetUp() override {
        StartMergeModules();
        ASSERT_EQ(source.Make(), 0);
        page = source.page;
    }
    void TearDown() override {
        if (selection) DeleteSelection(&selection);
        if (transfer) {
            transfer->LastWindowClosed();
            transfer->Release();
        }
        ClearErrorTrace();
    }

    WORD Box(double x, double y, double w, double h) {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        EXPECT_EQ(CreateShape(&c, kPageSheet, x, y, w, h, nullptr), 0);
        const WORD id = c.sheet;
        OwnRow(&c, kEventRow);  // what glued ends follow
        WORD row = 0xFFFE;
        EXPECT_EQ(AddConnectionPointAt(&c, id, &row, 0.5, 0.5, nullptr), 0);
        ReleaseSheetCursor(&c);
        return id;
    }
    // A connector from the centre point of one box to that of the other.
    WORD Connector(WORD from, WORD to) {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        WORD id = 0xFFFF;
        EXPECT_EQ(CreateOneDShape(&c, 0, kPageSheet, &id, nullptr), 0);
        OwnRow(&c, kEventRow);
        OwnRow(&c, kGlueInfoRow);
        EXPECT_EQ(SetCellValue(&c, kSectionSingleRows, kGlueInfoRow, kCellGlueType, 0, kGlueTypeOwnTriggers, nullptr), 0);
        for (int end = 0; end < 2; ++end) {
            const WORD target = end == 0 ? from : to;
            SnapResult snap{};
            for (int k = 0; k < 2; ++k)
                snap.part[k] = SnapPart{0, kSnapConnection, target, 0, kSectionConnections, BYTE(k), 0, 0};
            EXPECT_EQ(SeekSheet(&c, id), 0);
            EXPECT_EQ(MoveShapeEnd(&c, end == 0, snap, nullptr), 0) << Trace();
            ClearErrorTrace();
        }
        ReleaseSheetCursor(&c);
        return id;
    }
    // A master "Valve" of one 1 x 0.5 in shape in the document's list.
    WORD Master() {
        BlockRef* master = nullptr;
        EXPECT_EQ(drawing_engine::NewMaster(source.doc, &master), 0);
        if (!master) return 0xFFFF;
        SheetCursor c;
        InitSheetCursor(&c, master, 0);
        EXPECT_EQ(CreateSheet(&c, kSheetPage, nullptr), 0);
        EXPECT_EQ(CreateShape(&c, kPageSheet, 0.5, 0.25, 1, 0.5, nullptr), 0);
        ReleaseSheetCursor(&c);
        EXPECT_EQ(SetSheetName(source.doc->masterList, master->id, "Valve", nullptr), 0);
        const WORD id = master->id;
        ReleaseBlock(&master, nullptr, 0);
        return id;
    }
    // Dropped through the table start-up fills for the merge.
    WORD Drop(WORD masterId, double x, double y) {
        WORD id = 0xFFFF;
        EXPECT_EQ(ProgramMergeServices()->CreateMasterInstance(page, masterId, x, y, nullptr, &id), 0) << Trace();
        return id;
    }
    WORD Style(const char* name) {
        SheetCursor c;
        InitSheetCursor(&c, source.doc->styleList, 0);
        EXPECT_EQ(CreateSheet(&c, kSheetStyle, nullptr), 0);
        const WORD id = c.sheet;
        ReleaseSheetCursor(&c);
        EXPECT_EQ(SetSheetName(source.doc->styleList, id, name, nullptr), 0);
        return id;
    }

    NewDrawing source;
    BlockRef* page = nullptr;
    BlockRef* selection = nullptr;
    DocumentRecord* transfer = nullptr;
};

TEST_F(TransferDocument, ASelectionGoesIntoADrawingOfItsOwnWithItsMastersStylesAndGlue) {
    const WORD a = Box(2, 6, 2, 1);
    const WORD b = Box(5, 3, 1, 2);
    const WORD connector = Connector(a, b);
    const WORD master = Master();
    const WORD instance = Drop(master, 7, 5);
    const WORD accent = Style("Accent");
    {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        ASSERT_EQ(SeekSheet(&c, a), 0);
        ASSERT_EQ(SetSheetStyles(&c, accent, 0xFFFE, 0xFFFE, 0, nullptr), 0);
        ReleaseSheetCursor(&c);
    }
    GlueList sourceGlue{};
    ASSERT_EQ(GetSheetGlueFlags(page, connector, &sourceGlue), 0);
    ASSERT_EQ(sourceGlue.count, 2);
    Box(9, 1, 1, 1);  // not selected: stays behind
    {
        SheetCursor c;  // drawn at 1:2
        InitSheetCursor(&c, page, 0);
        ASSERT_EQ(SeekSheet(&c, kPageSheet), 0);
        ASSERT_EQ(SetCellValue(&c, kSectionSingleRows, kPageRow, 5, 65, 2.0, nullptr), 0);
        ReleaseSheetCursor(&c);
    }
    ClearErrorTrace();
    const std::vector<BYTE> before = ImageOf(source.doc->root);
    ASSERT_FALSE(before.empty());

    ASSERT_EQ(CreateSelection(nullptr, &selection, page, kPageSheet), 0);
    for (WORD s : {a, b, connector, instance}) ASSERT_EQ(SelectShapeById(selection, s, nullptr), 0);
    MergeEndpoint from;
    from.document = source.doc;
    from.formatSet = kSetShapes;
    from.objectKind = kPageType;
    from.objectIndex = page->id;
    from.selection = selection;
    WORD kind = 0, index = 0;
    ASSERT_EQ(BuildTransferDocument(from, &transfer, &kind, &index), 0) << Trace();
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(kind, kPageType);

    BlockRef* list = nullptr;
    BlockRef* target = nullptr;
    ASSERT_EQ(OpenBlockByType(transfer->root, &list, kPageListType, 0), 0);
    ASSERT_EQ(OpenBlockById(list, &target, index, 0), 0);
    EXPECT_EQ(SheetNameOf(list, target->id), "Page-1");

    // The selection spans x 1 to 7.5 and y 2 to 6.5: the page is that big
    // and the shapes start at its origin.
    EXPECT_NEAR(Cell(target, kPageSheet, kSectionSingleRows, kPageRow, 0), 6.5, 1e-9);
    EXPECT_NEAR(Cell(target, kPageSheet, kSectionSingleRows, kPageRow, 1), 4.5, 1e-9);
    // The source's shadow offsets, page and drawing scales and scale type.
    for (BYTE cell : {2, 3, 4, 5, 7})
        EXPECT_EQ(Cell(target, kPageSheet, kSectionSingleRows, kPageRow, cell),
                  Cell(page, kPageSheet, kSectionSingleRows, kPageRow, cell))
            << int{cell};
    EXPECT_EQ(Cell(target, kPageSheet, kSectionSingleRows, kPageRow, 5), 2);

    const std::vector<WORD> copies = MembersOf(target, kPageSheet);
    ASSERT_EQ(copies.size(), 4u);
    const WORD ca = copies[0], cb = copies[1], cc = copies[2], ci = copies[3];
    EXPECT_NEAR(Cell(target, ca, kSectionSingleRows, kTransformRow, kCellPinX), 1, 1e-9);
    EXPECT_NEAR(Cell(target, ca, kSectionSingleRows, kTransformRow, kCellPinY), 4, 1e-9);
    EXPECT_NEAR(Cell(target, cb, kSectionSingleRows, kTransformRow, kCellPinX), 4, 1e-9);
    EXPECT_NEAR(Cell(target, cb, kSectionSingleRows, kTransformRow, kCellPinY), 1, 1e-9);
    EXPECT_NEAR(Cell(target, ci, kSectionSingleRows, kTransformRow, kCellPinX), 6, 1e-9);
    EXPECT_NEAR(Cell(target, ci, kSectionSingleRows, kTransformRow, kCellWidth), 1, 1e-9);

    // The connector's ends are glued to the copies, where they stand.
    GlueList glue{};
    ASSERT_EQ(GetSheetGlueFlags(target, cc, &glue), 0);
    ASSERT_EQ(glue.count, 2);
    std::vector<WORD> glued;
    for (WORD i = 0; i < glue.count; ++i) glued.push_back(glue.records[i].target.sheet);
    EXPECT_EQ(glued, (std::vector<WORD>{ca, cb}));
    FlushAllChanges();  // the moved copies' events: the glued ends follow them
    bool changed = false;
    ASSERT_EQ(Recalculate(&changed, 0), 0);
    EXPECT_NEAR(Cell(target, cc, kSectionSingleRows, kEndpointsRow, 0), 1, 1e-9);
    EXPECT_NEAR(Cell(target, cc, kSectionSingleRows, kEndpointsRow, 3), 1, 1e-9);

    // The master came along under its name and the instance is of it; the
    // style too, and the box wears it.
    const std::vector<MasterEntry> masters = MastersOf(transfer);
    ASSERT_EQ(masters.size(), 1u);
    EXPECT_EQ(masters[0].name, "Valve");
    EXPECT_EQ(RecordOf(target, ci).masterId, masters[0].id);
    const WORD style = RecordOf(target, ca).lineStyle;
    EXPECT_EQ(SheetNameOf(transfer->styleList, style), "Accent");

    ReleaseBlock(&target, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    EXPECT_EQ(ImageOf(source.doc->root), before);
}


// Guides have no extent of their own: a transfer of a guide alone gets a
// page of 1 x 1 in (what a width or height of 0 becomes), never an endless
// or empty one.
TEST_F(TransferDocument, AGuideAloneGetsAPageOfOneByOneInchWithTheSourcesRulerAndGrid) {
    RulerGridParams settings{};
    ASSERT_EQ(ReadRulerGridSettings(page, &settings), 0);
    settings.yGridDensity = {kFieldTouched, kGridFixed};
    settings.yGridSpacing = {kFieldTouched, kUnitInches, 0.75};
    settings.xRulerDensity = {kFieldTouched, kRulerCoarse};
    ASSERT_EQ(WriteRulerGridSettings(page, &settings, nullptr), 0);
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    WORD guide = 0xFFFF;
    ASSERT_EQ(CreateGuide(&c, kPageSheet, kGuideVertical, 3, 0, nullptr, &guide), 0);
    ReleaseSheetCursor(&c);
    ASSERT_EQ(CreateSelection(nullptr, &selection, page, kPageSheet), 0);
    ASSERT_EQ(SelectShapeById(selection, guide, nullptr), 0);
    MergeEndpoint from;
    from.document = source.doc;
    from.objectKind = kPageType;
    from.objectIndex = page->id;
    from.selection = selection;
    WORD kind = 0, id = 0;
    ASSERT_EQ(BuildTransferDocument(from, &transfer, &kind, &id), 0) << Trace();
    BlockRef* list = nullptr;
    BlockRef* target = nullptr;
    ASSERT_EQ(OpenBlockByType(transfer->root, &list, kPageListType, 0), 0);
    ASSERT_EQ(OpenBlockById(list, &target, id, 0), 0);
    EXPECT_EQ(Cell(target, kPageSheet, kSectionSingleRows, kPageRow, 0), 1);
    EXPECT_EQ(Cell(target, kPageSheet, kSectionSingleRows, kPageRow, 1), 1);
    EXPECT_EQ(MembersOf(target, kPageSheet).size(), 1u);
    RulerGridParams copied{};
    ASSERT_EQ(ReadRulerGridSettings(target, &copied), 0);
    EXPECT_EQ(copied.yGridDensity.value, kGridFixed);
    EXPECT_DOUBLE_EQ(copied.yGridSpacing.number, 0.75);
    EXPECT_EQ(copied.xRulerDensity.value, kRulerCoarse);
    EXPECT_EQ(copied.yRulerDensity.value, settings.yRulerDensity.value);
    ReleaseBlock(&target, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
}

}  // namespace
