/*
 * Checks the choice of drop effect, the byte layout and contents of a prepared drag record, and
 * the effects a stencil window offers. The first test is table-driven and needs no window. The
 * others share a fixture that places four masters in a list and attaches a real window to it; they
 * select a master, press it at its icon centre and read the record that PrepareMasterDrag fills.
 * Each record so prepared is handed to ReleaseDragRecord before its test ends.
 */
#include "stencil/drag/master_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/documents/document_record.h"
#include "platform/user/windows/window.h"
#include "stencil/views/stencil_window.h"
#include "stencil/tests/stencil_fixture.h"

using namespace stencil_test;

namespace {

TEST(DropEffectTest, ByKindKeysAndWhatTheDataOffers) {
    struct Case {
        WORD kind, keys;
        DropEffectFacts facts;
        DWORD want;
    };
    // The second flag decides whether a move can be had: with Shift (4) on masters, other gives a
    // move and noMove gives none. The first flag tells a drag over its own source from one over
    // another stencil, so with no keys own moves and other copies.
    const DropEffectFacts own{true, true, false, false, 0}, other{false, true, false, false, 0};
    const DropEffectFacts noMove{false, false, false, false, 0}, link{false, true, true, false, 0};
    // Keys are mouse-message bits: 4 is Shift, 8 is Ctrl, and 12 is both, which asks for a link.
    // Foreign rows are bounded by the effects in the last field: with no keys Copy|Move gives a
    // copy and Move alone gives a move, but Ctrl over Move alone gives none instead of falling
    // back. A foreign link needs both the link bit and the third flag. Kind 7 is no known kind and
    // gives none even with the facts of own.
    const Case cases[] = {
        {kDragMasters, 0, own, kEffectMove},         {kDragMasters, 0, other, kEffectCopy},
        {kDragMasters, 4, noMove, kEffectNone},      {kDragMasters, 4, other, kEffectMove},
        {kDragMasters, 8, own, kEffectCopy},         {kDragMasters, 12, own, kEffectNone},
        {kDragShapes, 0, noMove, kEffectCopy},       {kDragShapes, 0, other, kEffectMove},
        {kDragShapesOther, 12, link, kEffectLink},   {kDragShapes, 12, {false, true, true, true, 0}, kEffectNone},
        {kDragForeign, 0, {false, false, false, false, kEffectMove}, kEffectMove},
        {kDragForeign, 0, {false, false, false, false, kEffectCopy | kEffectMove}, kEffectCopy},
        {kDragForeign, 8, {false, false, false, false, kEffectMove}, kEffectNone},
        {kDragForeign, 12, {false, false, true, false, kEffectLink}, kEffectLink},
        {kDragForeign, 12, {false, false, false, false, kEffectLink}, kEffectNone},
        {7, 0, own, kEffectNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StencilDropEffect(c.kind, c.keys, c.facts), c.want) << c.kind << " keys " << c.keys;
}

// Gives each test a stencil window over four placed masters. The order in SetUp matters: the
// masters are added and placed before the record is attached, and the relayout comes last so that
// icon centres can be read from w->layout. TearDown undoes this backwards, detaching the record
// while the window still exists.
class MasterDragTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PLEXAD";
        wc.cbWndExtra = 8;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAD", "", WS_VSCROLL, 0, 0, 300, 300, 0, 0, 0, nullptr);
        for (int i = 0; i < 4; ++i) ids.push_back(AddMaster(1, 0, 0, "Master"));
        ASSERT_EQ(PlaceAllMasters(list, nullptr, nullptr, nullptr), 0);
        w = AttachStencilRecord(window, list, false);
        RelayoutStencilWindow(window);
    }
    void TearDown() override {
        DeselectAllMasters();
        DetachStencilRecord(window);
        DestroyWindow(window);
        StencilTest::TearDown();
    }
    // GetIconCentre answers in layout coordinates; adding the viewport origin gives the client
    // point a mouse message would carry. Tests subtract the same origin to get back to layout
    // coordinates.
    POINT IconCentreClient(WORD id) {
        POINT c = GetIconCentre(&w->layout, id);
        return POINT{c.x + w->layout.viewportX, c.y + w->layout.viewportY};
    }
    HWND window = 0;
    StencilWindowRecord* w = nullptr;
    std::vector<WORD> ids;
};

TEST_F(MasterDragTest, TheRecordKeepsItsOffsetsAndHandlesOfThisProcess) {
    SelectMaster(window, ids[0]);
    SelectMaster(window, ids[1]);
    StencilDragRecord r;
    const POINT cursor = IconCentreClient(ids[1]);
    ASSERT_EQ(PrepareMasterDrag(w, ids[1], cursor, &r), 0);
    const BYTE* b = reinterpret_cast<const BYTE*>(&r);
    // The offsets are not all multiples of four (566 is not), so the values are copied out with
    // memcpy and not read through a cast pointer.
    auto word = [b](size_t at) { WORD v; std::memcpy(&v, b + at, 2); return v; };
    auto dword = [b](size_t at) { LONG v; std::memcpy(&v, b + at, 4); return v; };
    // The size is tied to the last rectangle: it starts at 738 and takes 32 bytes, so the record
    // ends at 770. A field added or padded anywhere before it shifts the offsets below.
    EXPECT_EQ(word(0), 770);
    EXPECT_EQ(word(538), 2);
    // The pressed master is the one stored here, although ids[0] was selected first.
    EXPECT_EQ(word(540), ids[1]);
    for (size_t at : {582u, 610u, 638u, 666u}) EXPECT_EQ(dword(at), 32768) << at;
    EXPECT_EQ(dword(566), 0) << "the pressed icon's centre is under the cursor";
    // In an icon mode R1 (738-769) keeps its place under the cursor; R2 is centred.
    EXPECT_EQ(dword(738 + 16), dword(738) - (cursor.x - w->layout.viewportX));
    // Within a rectangle, left is at +0, right at +8, the image x at +16 and the drop x at +24. A
    // centred rectangle has its image x at minus half its width, so a width of 100 would give -50,
    // and its drop x is 0.
    EXPECT_EQ(dword(706 + 16), -(dword(706 + 8) - dword(706)) / 2);
    EXPECT_EQ(dword(706 + 24), 0);
    EXPECT_GT(dword(706 + 8), dword(706)) << "R2 holds the names-only cells";

    // The handles mean something only to this process's own data object.
    BlockRef* l = nullptr;
    MasterSelection* s = nullptr;
    StencilLayout* y = nullptr;
    EXPECT_TRUE(ReadOwnDragRecord(&r, true, &l, &s, &y));
    EXPECT_EQ(s, &w->selection);
    EXPECT_FALSE(ReadOwnDragRecord(&r, false, &l, &s, &y));
    EXPECT_EQ(StencilOfferKind(false), kDragForeign);
    // XOR with a nonzero constant is sure to change the stored handle, so this record differs from
    // a good one in that field alone and must be refused even when the data object is the
    // process's own.
    StencilDragRecord forged = r;
    forged.selection ^= 0x5A5A;
    EXPECT_FALSE(ReadOwnDragRecord(&forged, true, &l, &s, &y));
    ReleaseDragRecord(&r);

    // A move within the stencil goes by the cursor's travel.
    const LONG units = CellWidthUnits(0);
    const POINT start{ScaleRound(cursor.x - w->layout.viewportX, 144, 96),
                      ScaleRound(cursor.y - w->layout.viewportY, 144, 96)};
    // The drop point is the start moved one cell width to the right, so dx should be that width
    // and dy zero. The tolerance of 1 allows for rounding when pixels are scaled to units.
    const MoveMastersRecord m = MoveWithinStencil(&r, kViewIconsAndNames, POINT{start.x + units, start.y});
    EXPECT_EQ(m.size, 10);
    EXPECT_NEAR(LONG(m.dx), units, 1);
    EXPECT_NEAR(LONG(m.dy), 0, 1);
}

TEST_F(MasterDragTest, NamesOnlyWindowsDropByTheirOwnRectangle) {
    // The mode is changed before the relayout, so the icon centre read below belongs to the
    // names-only layout.
    ASSERT_EQ(SetDocumentViewMode(list, kViewNamesOnly), 0);
    RelayoutStencilWindow(window);
    SelectMaster(window, ids[2]);
    StencilDragRecord r;
    const POINT cursor = IconCentreClient(ids[2]);
    ASSERT_EQ(PrepareMasterDrag(w, ids[2], cursor, &r), 0);
    // The roles are swapped against the icon modes: here the names-only rectangle keeps its place
    // under the cursor and the icon rectangle is the centred one.
    EXPECT_EQ(LONG(r.namesOnly.imageX), LONG(r.namesOnly.left) - (cursor.x - w->layout.viewportX));
    EXPECT_EQ(LONG(r.icons.dropX), 0);
    EXPECT_EQ(LONG(r.icons.imageX), -(LONG(r.icons.right) - LONG(r.icons.left)) / 2);
    const POINT own = DragDropOffset(&r, kViewNamesOnly);
    EXPECT_EQ(own.x, LONG(r.namesOnly.dropX));
    ReleaseDragRecord(&r);
}

TEST_F(MasterDragTest, AProtectedStencilOffersCopyOnly) {
    EXPECT_EQ(AllowedDragEffects(w), kEffectCopy | kEffectMove);
    DocumentRecord* d = nullptr;
    ASSERT_EQ(FakeDocumentList::Create(0, &d), 0);
    d->root = root;
    w->doc.document = d;
    root->address[31] = 1;  // master shapes protected
    EXPECT_EQ(AllowedDragEffects(w), kEffectCopy);
    // Shift over another stencil then asks for a move the source did not offer.
    EXPECT_EQ(StencilDropEffect(kDragMasters, 4, DropEffectFacts{false, false, false, false, kEffectCopy}), kEffectNone);
    // The window record stays attached until TearDown, so its document pointer is cleared before d
    // is released.
    w->doc.document = nullptr;
    d->root = nullptr;
    FakeDocumentList::Clear();
    d->Release();
}

}  // namespace
