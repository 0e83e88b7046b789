/*
 * Checks when a connector has a master to drop, when that master is a single shape, and when it
 * brings walking glue. The fixture registers callbacks that answer from globals, so a test sets a
 * global, asks the source and, where caching matters, reads how many lookups were made. The
 * globals outlive a test, so SetUp puts back the ones that tests change.
 */
#include "model/masters/connector_master_source.h"

#include <gtest/gtest.h>

#include "model/services/shape_services.h"

namespace {

// Only the address matters: it poses as a DocumentRecord, and ConnectorMaster hands the pointer on
// without reading through it.
struct DocumentRecordStub {
    int unused;
};

CurrentMasterSelection g_current{0, 0};
int g_lookups = 0;
WORD g_lookupResult = 0;
WORD g_masterKind = 0;
DocumentRecordStub g_document{0};

CurrentMasterSelection Current() { return g_current; }
DocumentRecord* DocumentOf(BlockRef* object) {
    return object ? reinterpret_cast<DocumentRecord*>(&g_document) : nullptr;
}
WORD ConnectorMaster(DocumentRecord* document, WORD kind, DocumentRecord** masterDocument, WORD* id, WORD* kindWord) {
    // Counted before the failure check, so a failed lookup counts too. A failure also returns
    // before any output is written.
    ++g_lookups;
    if (g_lookupResult) return g_lookupResult;
    *masterDocument = document;
    *id = static_cast<WORD>(10 + kind);
    *kindWord = g_masterKind;
    return 0;
}

class ConnectorMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.GetCurrentMasterSelection = Current;
        services.DocumentOfObject = DocumentOf;
        services.GetConnectorMaster = ConnectorMaster;
        RegisterShapeEditingServices(&services);
        g_current = {0, 0};
        g_lookups = 0;
        g_lookupResult = 0;
        g_masterKind = 0;
    }
    // The registered table is a member of the fixture and dies with it, so it must not stay
    // registered.
    void TearDown() override { RegisterShapeEditingServices(nullptr); }
    ShapeEditingServices services{};
    BlockRef object{};
};

TEST_F(ConnectorMasterTest, AStencilSelectionOrTheConnectorKindSuppliesTheMaster) {
    const struct {
        WORD kind;
        CurrentMasterSelection current;
        DWORD drop, single;
    } cases[] = {
        {kNoConnectorMaster, {0, 0}, 0, 0},
        {kNoConnectorMaster, {0, 5}, 0, 0},       // a kind word without a window counts for nothing
        {kNoConnectorMaster, {77, 2}, 1, 0},      // a selection of several shapes
        {kNoConnectorMaster, {77, 0x0105}, 1, 1},
        {kBuiltInConnector, {0, 0}, 1, 1},
        {7, {77, 2}, 1, 1},
    };
    for (const auto& k : cases) {
        ConnectorMasterSource s;
        InitConnectorMasterSource(&s, &object, k.kind);
        g_current = k.current;
        EXPECT_EQ(HasMasterToDrop(&s), k.drop) << k.kind << " " << k.current.kindWord;
        EXPECT_EQ(HasSingleShapeMaster(&s), k.single) << k.kind << " " << k.current.kindWord;
    }
}

TEST_F(ConnectorMasterTest, WalkingGlueComesFromTheSelectionFirstThenTheCachedMaster) {
    ConnectorMasterSource s;
    InitConnectorMasterSource(&s, &object, kBuiltInConnector);
    g_current = {77, 0x0001};  // a single-shape selection without walking glue wins
    g_masterKind = kMasterSingleShape | kMasterWalkingGlue;
    EXPECT_EQ(UsesWalkingGlue(&s), 0u);
    EXPECT_EQ(g_lookups, 0);
    // 0x0005 adds bit 0x0004 to the single-shape bit 0x0001, and that bit turns the answer to 1.
    g_current = {77, 0x0005};
    EXPECT_EQ(UsesWalkingGlue(&s), 1u);
    g_current = {0, 0};
    // A failed lookup answers 0 and is tried again.
    g_lookupResult = 1;
    EXPECT_EQ(UsesWalkingGlue(&s), 0u);
    EXPECT_EQ(UsesWalkingGlue(&s), 0u);
    EXPECT_EQ(g_lookups, 2);
    g_lookupResult = 0;
    EXPECT_EQ(UsesWalkingGlue(&s), 1u);
    EXPECT_EQ(UsesWalkingGlue(&s), 1u);
    EXPECT_EQ(g_lookups, 3);  // found once, then kept
    EXPECT_EQ(s.masterId, 11);
    // Without a connector master of its own only a selection counts.
    InitConnectorMasterSource(&s, &object, kNoConnectorMaster);
    EXPECT_EQ(UsesWalkingGlue(&s), 0u);
    EXPECT_EQ(g_lookups, 3);
    // The source is set up afresh below, so the master found earlier cannot supply the answer.
    RegisterShapeEditingServices(nullptr);
    InitConnectorMasterSource(&s, &object, kBuiltInConnector);
    EXPECT_EQ(UsesWalkingGlue(&s), 0u);  // nothing registered: no master is found
}

}  // namespace
