// A document's styles reach every sheet that uses them through the tables
// start-up fills: the style ids of a page's shapes and of a master's name
// sheets of the document's own sheet store, an instance takes its master's
// style, a style passes on what its base style gives, and a change of the
// style is what each of them reads next. The built-in documents' styles say
// what they include.
#include <gtest/gtest.h>

#include <vector>

#include "app/startup/tests/drawing_engine.h"
#include "core/store/array_block.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/open/document_roots.h"
#include "document/store/file_store.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/model_frame_setters.h"
#include "formula/recalc/store_formula.h"
#include "platform/kernel/resources.h"
#include "model/masters/master_instances.h"
#include "model/masters/sheet_styles.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"

namespace {

constexpr WORD kTopSheet = 0;
constexpr WORD kLineRow = 2, kIncludesRow = 8;
constexpr WORD kLineRowType = 133;
constexpr BYTE kLineWeight = 0;

using drawing_engine::Trace;

class StyleUsers : public ::testing::Test {
protected:
    void SetUp() override {
        drawing_engine::StartEngineOnce();
        InstallDocumentLinks();
        InstallGeometryLinks();
        ASSERT_EQ(drawing.Make(), 0) << Trace();
        styles = drawing.doc->styleList;
        ASSERT_NE(styles, nullptr);
    }
    void TearDown() override {
        if (master) ReleaseBlock(&master, nullptr, 0);
        ClearErrorTrace();
    }
    // A style of the document's that includes line formatting only, taking
    // its line from base (0: no line style of its own).
    WORD Style(const char* name, WORD base) {
        SheetCursor c;
        InitSheetCursor(&c, styles, 0);
        EXPECT_EQ(CreateSheet(&c, kSheetStyle, nullptr), 0) << Trace();
        const WORD id = c.sheet;
        for (BYTE cell : {0, 1, 2})
            EXPECT_EQ(SetCellValue(&c, kSectionSingleRows, kIncludesRow, cell, kUnitNone, cell == 0, nullptr), 0)
                << Trace();
        if (base) EXPECT_EQ(SetSheetStyles(&c, base, 0xFFFE, 0xFFFE, 0, nullptr), 0) << Trace();
        ReleaseSheetCursor(&c);
        EXPECT_EQ(SetSheetName(styles, id, name, nullptr), 0) << Trace();
        return id;
    }
    // The style's own LineWeight, in points.
    void SetWeight(WORD style, double points) {
        SheetCursor c;
        InitSheetCursor(&c, styles, 0);
        ASSERT_EQ(SeekSheet(&c, style), 0);
        if (SeekSheetCell(&c, style, kSectionSingleRows, kLineRow, kNoCell) == kErrNoElement)
            ASSERT_EQ(InsertRows(&c, kSectionSingleRows, kLineRowType, kLineRow, kNoId, nullptr, nullptr), 0) << Trace();
        ASSERT_EQ(SetCellValue(&c, kSectionSingleRows, kLineRow, kLineWeight, kUnitPoints, points, nullptr), 0)
            << Trace();
        ReleaseSheetCursor(&c);
    }
    // What the sheet reads for its LineWeight, in its points (-1: nothing).
    static double Weight(BlockRef* store, WORD sheet) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        double v = -1;
        if (SeekSheet(&c, sheet) || ReadCellNumber(&c, kSectionSingleRows, kLineRow, kLineWeight, &v)) v = -1;
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
        return v;
    }
    // The line style of the cursor's store's sheet.
    static void UseLineStyle(BlockRef* store, WORD sheet, WORD style) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        ASSERT_EQ(SetSheetStyles(&c, style, 0xFFFE, 0xFFFE, 0, nullptr), 0) << Trace();
        ReleaseSheetCursor(&c);
    }
    WORD Box(BlockRef* store, double x, double y) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(CreateShape(&c, kTopSheet, x, y, 1, 1, nullptr), 0) << Trace();
        const WORD id = c.sheet;
        ReleaseSheetCursor(&c);
        return id;
    }
    // A master of one box in the document's list; its box's id.
    WORD MasterBox() {
        EXPECT_EQ(drawing_engine::NewMaster(drawing.doc, &master), 0) << Trace();
        if (!master) return kNoSheetId;
        SheetCursor c;
        InitSheetCursor(&c, master, 0);
        EXPECT_EQ(CreateSheet(&c, kSheetPage, nullptr), 0);
        ReleaseSheetCursor(&c);
        return Box(master, 0.5, 0.5);
    }
    // The master dropped on the page; the instance of its box.
    WORD Drop() {
        SheetCursor from, to;
        InitSheetCursor(&from, master, 0);
        InitSheetCursor(&to, drawing.page, 0);
        EXPECT_EQ(SeekSheet(&from, kTopSheet), 0);
        EXPECT_EQ(SeekSheet(&to, kTopSheet), 0);
        EXPECT_EQ(InstantiateMaster(&from, &to, kAtEnd, false, nullptr), 0) << Trace();
        const WORD id = to.sheet;
        ReleaseSheetCursor(&to);
        ReleaseSheetCursor(&from);
        return id;
    }

    drawing_engine::NewDrawing drawing;
    BlockRef* styles = nullptr;
    BlockRef* master = nullptr;
};

// A page's box, a master's box and the master's instance on the page, each
// with the style directly or through the master, or through a style based
// on it: every one reads the style's weight, and its new weight after a
// change.
TEST_F(StyleUsers, AStylesLineReachesEveryShapeMasterAndInstanceThatUsesIt) {
    const WORD thick = Style("Thick", 0);
    SetWeight(thick, 3);
    const WORD heavy = Style("Heavy", thick);  // a line of its own base's
    // Shapes of the page come first, so that each style id names a page
    // shape too: the walk must not look there.
    const WORD box = Box(drawing.page, 1, 1);
    const WORD based = Box(drawing.page, 3, 1);
    for (int i = 0; i < 4; ++i) Box(drawing.page, 5, 1 + i);
    const WORD masterBox = MasterBox();
    UseLineStyle(drawing.page, box, thick);
    UseLineStyle(drawing.page, based, heavy);
    UseLineStyle(master, masterBox, thick);
    const WORD instance = Drop();
    ASSERT_NE(instance, kNoSheetId);

    const struct {
        const char* what;
        BlockRef* store;
        WORD sheet;
    } kUsers[] = {
        {"page box", drawing.page, box},
        {"box through a based-on style", drawing.page, based},
        {"master box", master, masterBox},
        {"instance", drawing.page, instance},
    };
    for (const auto& u : kUsers) EXPECT_NEAR(Weight(u.store, u.sheet), 3, 1e-9) << u.what;
    SetWeight(thick, 6);
    for (const auto& u : kUsers) EXPECT_NEAR(Weight(u.store, u.sheet), 6, 1e-9) << u.what << " after the change";
    // A style of its own wins over the base's.
    SetWeight(heavy, 9);
    EXPECT_NEAR(Weight(drawing.page, based), 9, 1e-9);
    EXPECT_NEAR(Weight(drawing.page, box), 6, 1e-9);
}

// A box in the new drawing's "Normal" takes its line formula from that
// style, which includes lines.
TEST_F(StyleUsers, ABoxTakesItsLineFormulaFromItsStyle) {
    constexpr WORD kNormal = 3;
    const WORD box = Box(drawing.page, 1, 1);
    UseLineStyle(drawing.page, box, kNormal);
    SheetCursor c;
    InitSheetCursor(&c, drawing.page, 0);
    ASSERT_EQ(SeekSheet(&c, box), 0);
    BYTE formula[64];
    DWORD sources = 0;
    WORD rowType = 0;
    EXPECT_EQ(GetCellFormula(&c, kSectionSingleRows, kLineRow, kLineWeight, formula, sizeof formula, &sources, &rowType),
              0);
    EXPECT_EQ(sources, kInheritLineStyle);
    ReleaseSheetCursor(&c);
}

// The built-in connector masters, as the connector tools will read them.
ErrorCode OpenConnectorMasters(BlockRef** root) {
    BlockRef* store = nullptr;
    HGLOBAL image = 0;
    ErrorCode e = CreateFileStore(nullptr, nullptr, &store);
    if (!e) e = FindDocumentResource(&image, kConnectorMastersDocument);
    if (!e) e = OpenMemoryAsStore(store, root, image, kNoId, kNoIndex);
    if (image) FreeResource(image);
    if (e && store) ReleaseBlock(&store, nullptr, 0);
    return e;
}

// The built-in documents' styles include what they define: "None" no text,
// the others line, fill and text alike.
TEST(BuiltinStyles, IncludeWhatTheyDefine) {
    drawing_engine::StartEngineOnce();
    const struct {
        const char* what;
        ErrorCode (*open)(BlockRef** root);
        std::vector<DWORD> includes;  // by style id
    } kDocuments[] = {
        {"new drawing", [](BlockRef** r) { return NewDocumentRoot(nullptr, 1, r); },
         {0x07000007, 0x07000007, 0x03000003, 0x07000007}},
        {"workspace", [](BlockRef** r) { return NewEmptyDocumentOfKind(4, r); }, {0x07000007}},
        {"connector masters", OpenConnectorMasters, {0x07000007}},
    };
    for (const auto& d : kDocuments) {
        BlockRef* root = nullptr;
        ASSERT_EQ(d.open(&root), 0) << d.what << Trace();
        BlockRef* list = nullptr;
        ASSERT_EQ(OpenBlockByType(root, &list, kStyleListType, 0), 0) << d.what;
        for (WORD id = 0; id < d.includes.size(); ++id)
            EXPECT_EQ(GetSheetStyleIncludes(list, id), d.includes[id]) << d.what << ", style " << id;
        ReleaseBlock(&list, nullptr, 0);
        CloseFileRoot(&root);
    }
}

}  // namespace
