/*
 * Tests drag images in two stages: what RenderDragImages paints for selected masters, and how the
 * node added by PushDragImage shows, moves and removes a pair of bitmaps on a real window. The
 * first fixture lays out three masters whose icons have a transparent top row, and checks pixels
 * in the bitmaps. The second paints a window blue, sends it drag messages through Send and reads
 * the window's own pixels back. Behind, a handler under the node, picks the effect and counts in
 * the shared Log, which SetUp resets.
 */
#include "stencil/drag/drag_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/tests/border_windows_fixture.h"
#include "stencil/arrangement/grid_layout.h"
#include "stencil/icons/icon_image.h"
#include "stencil/drag/master_drag.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_selection.h"
#include "stencil/views/stencil_window.h"
#include "stencil/tests/stencil_fixture.h"

namespace {

using namespace stencil_test;
using Bytes = std::vector<BYTE>;

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255), kBlack = 0,
                    kGreen = RGB(0, 255, 0);

// The bitmap is put into a memory DC to be read and taken out again before the DC is deleted,
// because a bitmap can be in just one DC at a time and later calls select it again.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(0, screen);
    return c;
}

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP b{};
    GetObjectA(bitmap, sizeof b, &b);
    return SIZE{b.bmWidth, b.bmHeight};
}

class DragImagesTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PLEXAD";
        wc.cbWndExtra = 8;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAD", "", WS_VSCROLL, 0, 0, 300, 300, 0, 0, 0, nullptr);
        Bytes pixels(32 * 32, 9);  // red, the top row transparent
        for (int x = 0; x < 32; ++x) pixels[x] = kIconTransparent;
        for (int i = 0; i < 3; ++i) ids.push_back(MasterWithIcon(pixels));
        // The masters need positions before the window's record is attached and laid out, since
        // the tests take cell rectangles and icon centres from that layout.
        ASSERT_EQ(PlaceAllMasters(list, nullptr, nullptr, nullptr), 0);
        w = AttachStencilRecord(window, list, false);
        RelayoutStencilWindow(window);
    }
    // The selection is cleared while the window and its stencil record still exist; the base
    // fixture's stencil goes last.
    void TearDown() override {
        DeselectAllMasters();
        DetachStencilRecord(window);
        DestroyWindow(window);
        StencilTest::TearDown();
    }
    WORD MasterWithIcon(const Bytes& pixels) {
        const WORD id = AddMaster(1, 0, 0, "Master");
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(list, &m, id, 0), 0);
        BlockRef* icon = nullptr;
        EXPECT_EQ(OpenMasterIcon(m, &icon), 0);
        // A packed icon is its header followed by one byte per pixel; 32 x 32 makes 1024 bytes,
        // which is also the size stored in the header.
        Bytes rec(kIconHeaderBytes);
        IconHeader hd{kIconEditing, 32, 32, 0, WORD(pixels.size()), {}};
        std::memcpy(rec.data(), &hd, sizeof hd);
        rec.insert(rec.end(), pixels.begin(), pixels.end());
        EXPECT_EQ(ConvertIconImage(icon, kIconPacked, rec.data(), DWORD(rec.size())), 0);
        Release(icon);
        Release(m);
        return id;
    }
    // Presses at the centre of the master's icon, with the viewport added to turn the layout point
    // into a client point. The record returned holds handles, so the caller has to release it.
    StencilDragRecord Dragging(WORD pressed) {
        StencilDragRecord r;
        POINT c = GetIconCentre(&w->layout, pressed);
        EXPECT_EQ(PrepareMasterDrag(w, pressed, POINT{c.x + w->layout.viewportX, c.y + w->layout.viewportY}, &r), 0);
        return r;
    }
    HWND window = 0;
    StencilWindowRecord* w = nullptr;
    std::vector<WORD> ids;
};

// The image shows the selected masters' colours on white; the mask is white
// where they are opaque and black elsewhere, the unselected master absent.
TEST_F(DragImagesTest, TheImagesHoldTheSelectedMastersOnly) {
    // Choosing the first and third leaves an unselected master that the test later probes inside
    // the union.
    SelectMaster(window, ids[0]);
    SelectMaster(window, ids[2]);
    StencilDragRecord r = Dragging(ids[0]);
    HBITMAP image = 0, mask = 0;
    ASSERT_EQ(RenderDragImages(list, kViewIconsAndNames, &r, &image, &mask), 0);
    const SIZE size = SizeOf(image);
    EXPECT_EQ(size.cx, r.icons.right - r.icons.left);
    EXPECT_EQ(size.cy, r.icons.bottom - r.icons.top);
    // Maps a point of an icon into the bitmap by taking off the union's top-left: an icon at 60 in
    // a union starting at 20 puts its pixel 10 at x 50.
    auto inImage = [&](WORD id, int dx, int dy) {
        RECT icon{};
        EXPECT_EQ(GetCellRect(&w->layout, id, &icon), 0);
        return POINT{icon.left - r.icons.left + dx, icon.top - r.icons.top + dy};
    };
    for (WORD id : {ids[0], ids[2]}) {
        // Row 10 lies in the opaque part of the icon and row 0 is the transparent one, so each
        // master is checked for both cases.
        const POINT body = inImage(id, 10, 10), top = inImage(id, 10, 0);
        EXPECT_EQ(PixelOf(image, body.x, body.y), kRed) << id;
        EXPECT_EQ(PixelOf(mask, body.x, body.y), kWhite) << id;
        EXPECT_EQ(PixelOf(image, top.x, top.y), kWhite) << "transparent pixels are white in the image";
        EXPECT_EQ(PixelOf(mask, top.x, top.y), kBlack) << "and black in the mask";
    }
    const POINT between = inImage(ids[1], 10, 10);  // not dragged, inside the union
    EXPECT_EQ(PixelOf(image, between.x, between.y), kWhite);
    EXPECT_EQ(PixelOf(mask, between.x, between.y), kBlack);
    DeleteDragImages(image, mask);

    // Names only: R2's size, the name boxes opaque in the mask.
    ASSERT_EQ(RenderDragImages(list, kViewNamesOnly, &r, &image, &mask), 0);
    EXPECT_EQ(SizeOf(mask).cx, r.namesOnly.right - r.namesOnly.left);
    EXPECT_EQ(SizeOf(mask).cy, r.namesOnly.bottom - r.namesOnly.top);
    DeleteDragImages(image, mask);

    // A record that names another stencil, or no live window, gives none.
    StencilDragRecord forged = r;
    // Changing the layout handle is enough to make the record match no live window, while its
    // other fields stay valid.
    forged.layout ^= 0x5A5A;
    // Starting from a non-zero value shows that the failing call itself sets both handles to 0.
    image = mask = HBITMAP(1);
    EXPECT_NE(RenderDragImages(list, kViewIconsAndNames, &forged, &image, &mask), 0);
    EXPECT_EQ(image, 0u);
    EXPECT_EQ(mask, 0u);
    ClearErrorTrace();
    // The handles are released through r, the unaltered record; forged is a copy of the same
    // handles and must not release them again.
    ReleaseDragRecord(&r);
}

struct FeedbackLog {
    int freed = 0;
    int seenBehind = 0;
    int paintedBehind = 0;
};
// The handler and the free callback are plain functions with no fixture pointer, so they share
// their counts through this static.
FeedbackLog& Log() {
    static FeedbackLog log;
    return log;
}

// Plays the drop target behind the image node: it sets copy with no key held and nothing
// otherwise, and the node must see that result before it places the image.
WORD Behind(HandlerNode*, MessageRecord* record, void* parameter) {
    if (record->id == kMsgDragPainted) ++Log().paintedBehind;
    if (record->id == kMsgDragShow || record->id == kMsgDragOver) {
        ++Log().seenBehind;
        auto* drag = static_cast<DragRecord*>(parameter);
        drag->dropEffect = drag->targetKeys ? 0 : 1;  // a key held stands for "no drop here"
    }
    return 0;
}

// Reads the offset from the bytes handed to PushDragImage. With -5 and a cursor at 25 the image
// starts at 20; an effect of 0 hides it.
POINT AtCursor(const void* data, const DragRecord* drag) {
    LONG offset = 0;
    std::memcpy(&offset, data, sizeof offset);
    if (!(drag->dropEffect & 7)) return POINT{kDragImageHidden, 0};
    return POINT{drag->targetX + offset, drag->targetY + offset};
}

void Freed(HBITMAP image, HBITMAP mask) {
    ++Log().freed;
    DeleteDragImages(image, mask);
}

class DragImageNodeTest : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        Log() = {};
        static const MessageMapEntry kMap[] = {MapNode(kMsgDragFirst, kMsgDragFirst + 10, &Behind), MapEnd()};
        view = CreateProgramChildWindow(host_, 0, 0, 200, 200, CreateHandlerNode(sizeof(HandlerNode), kMap), nullptr,
                                        0x40000000u | 0x10000000u, 0, kWindowKindStencil, "PLEXAU");
        ASSERT_NE(view, 0u);
        ShowWindow(host_, SW_SHOWNA);
        dc = GetDC(view);
        // A known background lets a pixel tell whether the image is drawn, gone or transparent
        // there.
        HBRUSH blue = CreateSolidBrush(kBlue);
        RECT all{0, 0, 200, 200};
        FillRect(dc, &all, blue);
        DeleteObject(blue);
        // A 10 x 10 red image whose top row is transparent.
        HDC screen = GetDC(0);
        image = CreateCompatibleBitmap(screen, 10, 10);
        mask = CreateCompatibleBitmap(screen, 10, 10);
        HDC m = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(m, image);
        Fill(m, RECT{0, 0, 10, 10}, kRed);
        Fill(m, RECT{0, 0, 10, 1}, kWhite);
        // Selecting the mask takes the image out of the DC, and putting the old bitmap back frees
        // the mask, so both are free for the node to select.
        SelectObject(m, mask);
        Fill(m, RECT{0, 0, 10, 10}, kWhite);
        Fill(m, RECT{0, 0, 10, 1}, kBlack);
        SelectObject(m, old);
        DeleteDC(m);
        ReleaseDC(0, screen);
    }
    // The test that destroys the window itself sets view and dc to 0, hence the check on view.
    void TearDown() override {
        ReleaseDC(view, dc);
        if (view) DestroyWindow(view);
        BorderWindows::TearDown();
    }
    static void Fill(HDC d, RECT r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(d, &r, b);
        DeleteObject(b);
    }
    // Reuses one DragRecord for a whole drag, so fields not set here, such as visible and
    // dropEffect, carry over from the message before.
    WORD Send(DWORD message, int x, int y, WORD keys = 0) {
        drag.target = view;
        drag.targetX = x;
        drag.targetY = y;
        drag.targetKeys = keys;
        return SendObjectMessage(view, message, &drag);
    }
    COLORREF At(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
    HWND view = 0;
    HDC dc = 0;
    HBITMAP image = 0, mask = 0;
    DragRecord drag{};
};

TEST_F(DragImageNodeTest, TheImageFollowsTheCursorAndLeavesTheWindowAsItWas) {
    const LONG offset = -5;  // the image centred on the cursor
    const WORD nodes = CountHandlerNodes(view);
    ASSERT_EQ(PushDragImage(view, image, mask, &AtCursor, &Freed, &offset, sizeof offset), 0);
    EXPECT_EQ(CountHandlerNodes(view), nodes + 1);

    // The image covers 20 to 29 both ways: (22, 22) is in its body, row 20 is its transparent row
    // and x 19 lies just outside.
    Send(kMsgDragShow, 25, 25);
    EXPECT_EQ(Log().seenBehind, 1) << "the effect is chosen behind the node first";
    EXPECT_EQ(At(22, 22), kRed);
    EXPECT_EQ(At(22, 20), kBlue) << "the transparent row keeps the background";
    EXPECT_EQ(At(19, 22), kBlue);

    // It now covers 23 to 32, overlapping the old place. (21, 21) belongs to the old place alone,
    // (32, 32) is the new last pixel and (28, 23) is in the new transparent row.
    Send(kMsgDragOver, 28, 28);  // overlapping the last place
    EXPECT_EQ(At(21, 21), kBlue) << "the old place is clean again";
    EXPECT_EQ(At(32, 32), kRed);
    EXPECT_EQ(At(28, 23), kBlue);

    Send(kMsgDragOver, 100, 100);  // apart from it
    EXPECT_EQ(At(28, 28), kBlue);
    EXPECT_EQ(At(100, 100), kRed);

    // The key makes Behind answer 0, so AtCursor hides the image and the background must return;
    // the next move without a key has to bring it back.
    Send(kMsgDragOver, 100, 100, 4);  // no drop allowed: hidden
    EXPECT_EQ(At(100, 100), kBlue);
    Send(kMsgDragOver, 60, 60);
    EXPECT_EQ(At(60, 60), kRed);

    Send(kMsgDragLeave, 60, 60);
    EXPECT_EQ(At(60, 60), kBlue);
    EXPECT_EQ(Log().freed, 1) << "the bitmaps go back to their owner";
    // Leaving takes the node off the window again, besides freeing the bitmaps.
    EXPECT_EQ(CountHandlerNodes(view), nodes);
}

// A paint of the window during the drag wipes the image where it painted
// (here a fresh background of green); 2059 with that area stamps the image
// again there and only there, what the paint drew becomes its background,
// and the next move leaves the window as the paint left it.
TEST_F(DragImageNodeTest, APaintDuringTheDragGetsTheImageBackWhereItWiped) {
    const LONG offset = 0;
    ASSERT_EQ(PushDragImage(view, image, mask, &AtCursor, &Freed, &offset, sizeof offset), 0);
    Send(kMsgDragShow, 40, 40);
    ASSERT_EQ(At(45, 45), kRed);
    // The paint covered the image's left half: (30, 30) - (45, 60).
    const RECT painted{30, 30, 45, 60};
    Fill(dc, painted, kGreen);
    drag.visible = painted;
    Send(kMsgDragPainted, 40, 40);
    EXPECT_EQ(Log().paintedBehind, 1) << "2059 goes on to the nodes behind";
    struct Pixel {
        int x, y;
        COLORREF shown;
        const char* what;
    };
    const Pixel after[] = {
        {42, 45, kRed, "the image again where the paint wiped it"},
        {42, 40, kGreen, "its transparent row shows what the paint drew"},
        {35, 45, kGreen, "the paint's area beside the image"},
        {47, 45, kRed, "the image outside the paint, untouched"},
    };
    for (const Pixel& p : after) EXPECT_EQ(At(p.x, p.y), p.shown) << p.what;
    Send(kMsgDragOver, 100, 100);
    // Column 42 was repainted, so its saved background has to be green by now; column 47 was
    // outside the paint and still returns to blue.
    EXPECT_EQ(At(42, 45), kGreen) << "the old place as the paint left it";
    EXPECT_EQ(At(47, 45), kBlue);
    EXPECT_EQ(At(103, 103), kRed);
    Send(kMsgDragLeave, 100, 100);
}

TEST_F(DragImageNodeTest, ImagesOfUnequalSizesAreRefusedAndAWindowGoingFreesTheNode) {
    HDC screen = GetDC(0);
    HBITMAP small = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(0, screen);
    // The 4 x 4 mask does not match the 10 x 10 image, and the push answers 2 without calling the
    // free callback.
    EXPECT_EQ(PushDragImage(view, image, small, &AtCursor, &Freed, nullptr, 0), 2);
    ClearErrorTrace();
    DeleteObject(small);
    EXPECT_EQ(Log().freed, 0) << "a refused push leaves the bitmaps with the caller";

    const LONG offset = 0;
    ASSERT_EQ(PushDragImage(view, image, mask, &AtCursor, &Freed, &offset, sizeof offset), 0);
    Send(kMsgDragShow, 50, 50);
    // The DC is given back while its window still exists. No leave message is sent, so the single
    // count in freed comes from the window's destruction alone.
    ReleaseDC(view, dc);
    dc = 0;
    DestroyWindow(view);
    view = 0;
    EXPECT_EQ(Log().freed, 1);
}

}  // namespace
