// The Layer and Layers objects on a page's real layer rows: rows in use
// counted past deleted ones, layers found by name on every call (case
// ignored) and reused by their exact name, the membership lists that Add
// and Remove send to the Layer command, and the records of the layer
// commands (golden bytes from a fake host).
#include "automation/shapes/layer_objects.h"

#include <string>
#include <vector>

#include "automation/shapes/cell_object.h"
#include "automation/tests/page_shapes_fixture.h"
#include "core/store/string_block.h"
#include "dialogs/layers/layer_commands.h"
#include "dialogs/layers/layer_dialogs.h"
#include "model/shapes/layers.h"

namespace {

using namespace page_objects;

std::string PoolText(WORD id) {
    BlockRef* b = nullptr;
    const char* text = OpenStringBlock(&b, AppStoreOwner(), id);
    std::string s = text ? text : "<none>";
    if (b) ReleaseStringBlock(&b, false);
    return s;
}

class LayersTest : public PageShapes {
protected:
    void SetUp() override {
        PageShapes::SetUp();
        InstallLayerObjectFactories();
        WORD row = 0;
        ASSERT_EQ(AddLayerToPage(page_, "A", &row, nullptr), 0);
        ASSERT_EQ(AddLayerToPage(page_, "X", &row, nullptr), 0);
        SheetCursor c;
        InitSheetCursor(&c, page_, 0);
        ASSERT_EQ(SeekSheet(&c, 0), 0);
        ASSERT_EQ(DeleteLayer(&c, row, kLayerRemovedByAutomation, nullptr), 0);
        ReleaseSheetCursor(&c);
        ASSERT_EQ(AddLayerToPage(page_, "B", &row, nullptr), 0);
        ASSERT_EQ(row, 2);
        shape = NewSheet(page_);
        // The Layer command's read: the shape's list as a new text of the pool.
        answer_ = [this](WORD code, const BYTE* record) -> WORD {
            if (code != kReqLayer) return 0;
            LayerAssignParams p;
            std::memcpy(&p, record, sizeof p);
            if (fake_host::g_host.kinds.back() == kKindRun) {
                assigned.push_back(PoolText(p.names));
                DeleteStringById(AppStoreOwner(), p.names);
                return 0;
            }
            p.names = 0xFFFF;
            if (!membership.empty()) {
                BlockRef* b = nullptr;
                NewStringBlock(&b, AppStoreOwner(), membership.c_str(), static_cast<DWORD>(membership.size()));
                p.names = GetBlockId(b);
                ReleaseStringBlock(&b, false);
            }
            std::memcpy(const_cast<BYTE*>(record), &p, sizeof p);
            return 0;
        };
    }
    IDispatch* Collection() {
        IDispatch* d = nullptr;
        EXPECT_EQ(GetLayersObject(Reference(0), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    IDispatch* ItemOf(IDispatch* layers, VARIANT which, WORD* error = nullptr) {
        VARIANT r;
        const WORD e = Call(layers, "Item", DISPATCH_PROPERTYGET, {which}, &r);
        if (error) *error = e;
        return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
    }
    IDispatch* ShapeOn(WORD page) {
        ObjectReference r = Reference(shape);
        r.index = page;
        IDispatch* d = nullptr;
        EXPECT_EQ(CreateShapeObject(r, IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)), 0);
        return d;
    }
    WORD shape = 0;
    std::string membership;             // what the Layer command reads of the shape
    std::vector<std::string> assigned;  // the lists it was sent
};

TEST_F(LayersTest, RowsInUseAreCountedPastADeletedOne) {
    IDispatch* layers = Collection();
    EXPECT_EQ(GetLong(layers, "Count"), 2);
    EXPECT_EQ(GetLong(layers, "ObjectType"), 26);
    IDispatch* b = ItemOf(layers, I4(2));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetText(b, nullptr, "Name"), "B");
    EXPECT_EQ(GetLong(b, "Index"), 2);
    EXPECT_EQ(GetLong(b, "Row"), 2);

    // "b" finds B but is an object of its own; "B" is the one above.
    IDispatch* lower = ItemOf(layers, Str("b"));
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, b);
    EXPECT_EQ(GetText(lower, nullptr, "Name"), "b");
    EXPECT_EQ(GetLong(lower, "Row"), 2);
    IDispatch* upper = ItemOf(layers, Str("B"));
    EXPECT_EQ(upper, b);

    WORD e = 0;
    EXPECT_EQ(ItemOf(layers, I4(0), &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);
    EXPECT_EQ(ItemOf(layers, I4(3), &e), nullptr);
    EXPECT_EQ(e, kErrAutoBadParameter);
    EXPECT_EQ(ItemOf(layers, Str("C"), &e), nullptr);
    EXPECT_EQ(e, kErrAutoCannotCreate);
    VARIANT r;
    EXPECT_EQ(Call(layers, "Add", DISPATCH_METHOD, {Str("")}, &r), kErrAutoBadParameter);

    // Renamed by another road: the object no longer finds its layer.
    SheetCursor c;
    InitSheetCursor(&c, page_, 0);
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    ASSERT_EQ(SetLayerName(&c, 2, "Z", nullptr), 0);
    ReleaseSheetCursor(&c);
    EXPECT_EQ(GetLong(b, "Index", {}, &e), 0);
    EXPECT_EQ(e, kErrAutoException);
    upper->Release();
    lower->Release();
    b->Release();
    layers->Release();
}

// Names by Item are read again from the rows after every change: a layer
// renamed, added or deleted after a read is found (or not) as it now stands.
TEST_F(LayersTest, ItemByNameSeesEveryEditAfterARead) {
    IDispatch* layers = Collection();
    auto found = [&](const char* name) {
        WORD e = 0;
        IDispatch* d = ItemOf(layers, Str(name), &e);
        if (d) d->Release();
        return d != nullptr && e == 0;
    };
    EXPECT_TRUE(found("B"));
    EXPECT_FALSE(found("X"));  // deleted
    SheetCursor c;
    InitSheetCursor(&c, page_, 0);
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    ASSERT_EQ(SetLayerName(&c, 2, "Z", nullptr), 0);
    EXPECT_FALSE(found("B"));
    EXPECT_TRUE(found("z"));
    ASSERT_EQ(DeleteLayer(&c, 0, kLayerRemovedByAutomation, nullptr), 0);
    ReleaseSheetCursor(&c);
    EXPECT_FALSE(found("A"));
    WORD row = 0;
    ASSERT_EQ(AddLayerToPage(page_, "New", &row, nullptr), 0);
    EXPECT_TRUE(found("NEW"));
    EXPECT_EQ(GetLong(layers, "Count"), 2);
    layers->Release();
}

// CellsC is the cell of the layer's own row (deleted rows counted) in the
// page's Layers section; a layer renamed away has none.
TEST_F(LayersTest, CellsCIsACellOfTheLayersRow) {
    InstallCellObjectFactories();
    IDispatch* layers = Collection();
    IDispatch* b = ItemOf(layers, Str("B"));
    ASSERT_NE(b, nullptr);
    VARIANT cell;
    ASSERT_EQ(Call(b, "CellsC", DISPATCH_PROPERTYGET, {I2(3)}, &cell), 0);
    ASSERT_EQ(cell.vt, VT_DISPATCH);
    EXPECT_EQ(GetLong(cell.pdispVal, "Section"), kSectionLayers);
    EXPECT_EQ(GetLong(cell.pdispVal, "Row"), 2);
    EXPECT_EQ(GetLong(cell.pdispVal, "Column"), 3);
    VariantClear(&cell);
    SheetCursor c;
    InitSheetCursor(&c, page_, 0);
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    ASSERT_EQ(SetLayerName(&c, 2, "Z", nullptr), 0);
    ReleaseSheetCursor(&c);
    EXPECT_EQ(Call(b, "CellsC", DISPATCH_PROPERTYGET, {I2(3)}, &cell), kErrAutoException);
    EXPECT_TRUE(cell.vt != VT_DISPATCH || cell.pdispVal == nullptr);  // Nothing
    VariantClear(&cell);
    b->Release();
    layers->Release();
}

TEST_F(LayersTest, AddAndRemoveEditTheShapesMembershipList) {
    IDispatch* layers = Collection();
    IDispatch* a = ItemOf(layers, Str("A"));
    IDispatch* b = ItemOf(layers, Str("B"));
    IDispatch* s = ShapeOn(kPageId);
    struct Case {
        const char* before;
        IDispatch* layer;
        bool add;
        const char* sent;  // null: nothing sent
    };
    const Case cases[] = {
        {"A", b, true, "A;B"}, {"A;B", a, false, "B"}, {"A;B", b, false, "A;"},
        {"a;B", a, true, nullptr}, {"B", a, false, nullptr}, {"", a, true, "A"},
    };
    for (const Case& c : cases) {
        membership = c.before;
        assigned.clear();
        ASSERT_EQ(Method(c.layer, c.add ? "Add" : "Remove", {Object(s), I2(-1)}), 0) << c.before;
        if (c.sent) {
            ASSERT_EQ(assigned.size(), 1u) << c.before;
            EXPECT_EQ(assigned[0], c.sent);
        } else {
            EXPECT_TRUE(assigned.empty()) << c.before;
        }
    }
    // The preserve flag as given, sign-extended.
    const auto sent = SentOf(kReqLayer);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(Dword(*sent.back(), 4), 0xFFFFFFFFu);

    IDispatch* elsewhere = ShapeOn(kPageId + 1);
    EXPECT_EQ(Method(a, "Add", {Object(elsewhere), I2(0)}), kErrAutoBadTarget);
    EXPECT_EQ(Method(a, "Add", {Object(layers), I2(0)}), kErrAutoBadTarget);
    elsewhere->Release();
    s->Release();
    b->Release();
    a->Release();
    layers->Release();
}

TEST_F(LayersTest, TheLayerCommandsGetTheirRecords) {
    IDispatch* layers = Collection();
    VARIANT r;
    // Add: the name at 2; the new layer is then looked up (absent here: 1212).
    EXPECT_EQ(Call(layers, "Add", DISPATCH_METHOD, {Str("New")}, &r), kErrAutoCannotCreate);
    auto added = SentOf(kReqAddLayer);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(added[0]->size(), sizeof(AddLayerParams));
    EXPECT_STREQ(reinterpret_cast<const char*>(added[0]->data() + 2), "New");

    IDispatch* b = ItemOf(layers, Str("B"));
    ASSERT_EQ(Put(b, "Name", {Str("Renamed")}), 0);
    auto modified = SentOf(kReqModifyLayer);
    ASSERT_EQ(modified.size(), 2u);  // read, then written
    EXPECT_EQ(sent_[sent_.size() - 2].kind, kKindRead);
    EXPECT_EQ(Word(*modified[1], 2), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(modified[1]->data() + 4), "Renamed");
    EXPECT_EQ(GetText(b, nullptr, "Name"), "Renamed");

    ASSERT_EQ(Method(b, "Delete", {I2(-1)}), 0);
    auto deleted = SentOf(kReqDeleteLayer);
    ASSERT_EQ(deleted.size(), 1u);
    ASSERT_EQ(deleted[0]->size(), sizeof(DeleteLayerParams));
    EXPECT_STREQ(reinterpret_cast<const char*>(deleted[0]->data() + 2), "Renamed");
    EXPECT_EQ(Dword(*deleted[0], 34), 0xFFFFFFFFu);
    answer_ = [](WORD code, const BYTE*) -> WORD { return code == kReqDeleteLayer ? 1 : 0; };
    EXPECT_EQ(Method(b, "Delete", {I2(0)}), kErrAutoException);
    b->Release();
    layers->Release();
}

TEST_F(LayersTest, AShapesLayerIsTheLayerObjectOfItsName) {
    membership = "B";
    IDispatch* s = ShapeOn(kPageId);
    VARIANT r;
    ASSERT_EQ(Call(s, "Layer", DISPATCH_PROPERTYGET, {I2(1)}, &r), 0);
    ASSERT_EQ(r.vt, VT_DISPATCH);
    EXPECT_EQ(GetLong(r.pdispVal, "Row"), 2);
    VariantClear(&r);
    s->Release();
}

}  // namespace
