// The Special dialog over a fake 1332 whose strings live in the
// application's pool: reserved data and a set copyright are read-only, OK
// without typing does nothing, and what is typed goes back into the record.
#include "dialogs/shapes/shape_identity_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/store/string_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "model/shapes/shape_info.h"

namespace {

using namespace format_dialog_test;

ShapeInfo g_filled{};
// A vector keeps the number of applies as well as their contents: empty means OK ran no command,
// and size 1 that it ran once.
std::vector<ShapeInfo> g_applied;
// Phase 7 fills the caller's record and phase 1 stores a copy, so later changes to the record
// don't reach g_applied.
WORD FakeSpecial(ActionContext* context, void* parameter) {
    auto* p = static_cast<ShapeInfo*>(parameter);
    if (context->phase == 7) *p = g_filled;
    if (context->phase == 1) g_applied.push_back(*p);
    return 0;
}

class Special : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        // The fixture's store becomes the application's pool, so that Pool, Pooled and the dialog
        // look up string ids in the same place.
        SetApplicationStoreRoot(store);
        SetCommandHandler(kCmdSpecialSettings, FakeSpecial);
        g_filled = {};
        g_filled.size = sizeof g_filled;
        std::strcpy(g_filled.idText, "7");
        std::strcpy(g_filled.name, "Sheet.7");
        // A missing string is told by kNoInfoString, so the zeros from the reset above are not
        // enough.
        for (ShapeInfoText& t : g_filled.texts) t = {0, kNoInfoString};
        g_applied.clear();
    }
    // The pool root is cleared before the base class tears down, so it doesn't outlast the
    // fixture's store.
    void TearDown() override {
        SetApplicationStoreRoot(nullptr);
        FormatDialogTest::TearDown();
    }
    // The id is read while the block is still held, and the reference is released after that; the
    // string is found again by its id.
    static WORD Pool(const char* text) {
        BlockRef* b = nullptr;
        EXPECT_NE(NewString(&b, AppStoreOwner(), text), nullptr);
        const WORD id = GetBlockId(b);
        ReleaseStringBlock(&b, false);
        return id;
    }
    // The text is copied before its block is released. A missing string gives "(none)", which
    // fails a comparison with a message where a null pointer would break std::string.
    static std::string Pooled(WORD id) {
        BlockRef* b = nullptr;
        const char* text = OpenStringBlock(&b, AppStoreOwner(), id);
        std::string s = text ? text : "(none)";
        if (b) ReleaseStringBlock(&b, false);
        return s;
    }
};

TEST_F(Special, ReservedDataAndASetCopyrightAreReadOnlyAndOkUnchangedDoesNothing) {
    // The literal is split because 'b' is a hex digit: written as one, the escape would run on and
    // swallow it. Control 14 shows texts[0], and control 18 shows texts[4].
    g_filled.texts[0].id = Pool("\x01" "binary");
    g_filled.texts[4].id = Pool("(C) Maker");
    std::string shown;
    // Each flag starts at the opposite of what is expected, so a script that never ran fails the
    // test.
    bool dataOn = true, copyrightOn = true, nameOn = false;
    // The command works on a copy, and the result flags are read from that copy.
    ActionContext c = context;
    Queue("Special", [&](HWND d) {
        shown = Text(d, 14);
        dataOn = Enabled(d, 14);
        copyrightOn = Enabled(d, 18);
        nameOn = Enabled(d, 13);
        Click(d, IDOK);
    });
    EXPECT_EQ(SpecialDialogCommand(&c, nullptr), 0);
    EXPECT_EQ(shown, "{Reserved attribute data}");
    EXPECT_FALSE(dataOn);
    EXPECT_FALSE(copyrightOn);
    EXPECT_TRUE(nameOn);
    EXPECT_TRUE(g_applied.empty());
    EXPECT_EQ(c.resultFlags & kResultNothingDone, kResultNothingDone);
}

TEST_F(Special, TypedFieldsGoBackIntoTheRecordAndACopyrightIsAcceptedOnce) {
    ActionContext c = context;
    Queue("Special", [&](HWND d) {
        Type(d, 13, "Main pump");
        Type(d, 18, "(C) Us");
        Click(d, IDOK);
    });
    EXPECT_EQ(SpecialDialogCommand(&c, nullptr), 0);
    ASSERT_EQ(g_applied.size(), 1u);
    const ShapeInfo& a = g_applied[0];
    EXPECT_STREQ(a.name, "Main pump");
    EXPECT_EQ(a.nameFlags & kShapeInfoChanged, kShapeInfoChanged);
    EXPECT_EQ(a.texts[4].flags & kShapeInfoChanged, kShapeInfoChanged);
    EXPECT_EQ(Pooled(a.texts[4].id), "(C) Us");
    // A text nobody typed in keeps its changed bit clear, so the command can tell it from the
    // edited ones.
    EXPECT_EQ(a.texts[1].flags & kShapeInfoChanged, 0);
}

}  // namespace
