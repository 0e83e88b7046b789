// The Shapes collection through IDispatch on a fake host: items by position,
// by name and by unique id, the count, the container members, and the one
// live object per container.
#include "automation/shapes/shapes_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/tests/model_object_calls.h"
#include "platform/kernel/typed_handles.h"

namespace {

using namespace model_calls;

// The default group 0xFFFF means the page's own shapes; a group's number in subIndex narrows the
// container to that group.
ObjectReference PageShapes(WORD group = 0xFFFF, WORD page = 3) {
    ObjectReference r = PartReference(7, 3, page);
    r.subIndex = group;
    return r;
}

class ShapesMembers : public ObjectsOnFakeHost {
protected:
    IDispatch* Shapes(const ObjectReference& r = PageShapes()) {
        IDispatch* d = nullptr;
        const WORD e = MakeModelDispatch(ModelFactories().MakeShapes, r, &d);
        return Keep(e, d);
    }
};

TEST_F(ShapesMembers, ItemsByPositionByNameAndTheirErrors) {
    IDispatch* shapes = Shapes();
    std::string named;
    // Item sends its position zero-based: item 2 goes out as 1 and gets shape 31, and item 6 goes
    // out as 5, past the limit of 4, so 3148 comes back. R8(1.2) goes out as 0.
    answer_ = [&](WORD code, WORD, BYTE* record, WORD) -> WORD {
        if (code == 738) {
            if (RecordWord(record + 6) > 4) return 3148;  // past the last shape
            PutRecordWord(record + 24, static_cast<WORD>(30 + RecordWord(record + 6)));
        }
        if (code == 1002) {
            // The name travels as a 32-bit handle rather than a pointer, so the fake turns it back
            // into an address before reading it.
            auto* text = static_cast<const char*>(TypedHandle32ToAddress(RecordDword(record + 6), AddressKind::CallerText));
            named = text ? text : "(none)";
            if (named == "Nothing") return 1308;
            PutRecordWord(record + 26, 44);
        }
        return 0;
    };
    struct Case {
        VARIANT item;
        WORD error;
        WORD request;  // 0: nothing sent
        // Positions below 1 and both brace forms are refused before any request goes out. Position
        // 6 has to reach the host, which alone knows how many shapes there are.
        WORD shape;    // the Shape asked for
    } cases[] = {
        {I2(2), 0, 738, 31},        {R8(1.2), 0, 738, 30},       {text_("2"), 0, 1002, 44},
        {I2(0), 1211, 0, 0},        {I2(-1), 1211, 0, 0},        {I2(6), 3148, 738, 0},
        {text_("Nothing"), 1308, 1002, 0}, {text_("{not a guid}"), 1208, 0, 0},
        {text_("*{00000000-0000-0000-0000-000000000001}"), 1201, 0, 0},  // no document open
    };
    for (const Case& c : cases) {
        sent_.clear();
        g_shapesMade.clear();
        Call call;
        Invoke(shapes, "Item", DISPATCH_PROPERTYGET, {c.item}, &call);
        EXPECT_EQ(call.error, c.error) << c.request << " " << c.shape;
        if (!c.request) {
            EXPECT_TRUE(sent_.empty());
            continue;
        }
        // ASSERT stops the test here, since the lines below index sent_[0].
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0].code, c.request);
        EXPECT_EQ(sent_[0].kind, kKindRun);
        // The reference starts at 8 in request 738 and at 10 in 1002. Its shape word lies 16 bytes
        // in, which is where the fake wrote its answers: 8 + 16 = 24 and 10 + 16 = 26.
        const size_t at = c.request == 738 ? 8 : 10;  // the reference in the record
        EXPECT_EQ(DwordAt(sent_[0].record, at + 6), 7u);
        EXPECT_EQ(WordAt(sent_[0].record, at + 10), 3);
        EXPECT_EQ(WordAt(sent_[0].record, at + 12), 3);
        if (c.error) continue;
        ASSERT_EQ(g_shapesMade.size(), 1u);
        EXPECT_EQ(WORD{g_shapesMade[0].shapeId}, c.shape);
        EXPECT_EQ(WORD{g_shapesMade[0].index}, 3);
    }
    // The last name the host saw is still "Nothing", so neither brace form after it was looked up
    // as a name.
    EXPECT_EQ(named, "Nothing");
}

TEST_F(ShapesMembers, OneLiveObjectPerContainer) {
    IDispatch* page = Shapes();
    EXPECT_EQ(Shapes(PageShapes(0)), page) << "0 and 0xFFFF are both the top level";
    EXPECT_NE(Shapes(PageShapes(12)), page) << "a group's shapes";
    EXPECT_NE(Shapes(PageShapes(0xFFFF, 4)), page);
    IDispatch* none = nullptr;
    // The second part of the reference is 1 here, not the 3 that PageShapes uses, and no Shapes
    // object is made for it.
    EXPECT_EQ(MakeModelDispatch(ModelFactories().MakeShapes, PartReference(7, 1, 0), &none), 1212);
    // Made, the session is aimed at the container (the group for a group's shapes).
    sent_.clear();
    // This test has not used group 21 on page 5 yet, so the call has to make a new object instead
    // of finding a live one.
    IDispatch* d = nullptr;
    ASSERT_EQ(MakeModelDispatch(ModelFactories().MakeShapes, PageShapes(21, 5), &d), 0);
    made_.push_back(d);
    ASSERT_EQ(SentOf(750).size(), 1u);
    // Here too the reference starts at 10: the page is at 10 + 12 = 22 and the group at 10 + 16 =
    // 26.
    EXPECT_EQ(WordAt(SentOf(750)[0].record, 22), 5);
    EXPECT_EQ(WordAt(SentOf(750)[0].record, 26), 21);
}

TEST_F(ShapesMembers, CountAndTheContainers) {
    answer_ = [](WORD code, WORD kind, BYTE* record, WORD) -> WORD {
        // Request 738 has two uses told apart by kind: a read returns the count at offset 6, while
        // a run takes a position there.
        if (code == 738 && kind == kKindRead) PutRecordWord(record + 6, 5);
        return 0;
    };
    IDispatch* page = Shapes();
    Call count;
    Invoke(page, "Count", DISPATCH_PROPERTYGET, {}, &count);
    EXPECT_EQ(count.result.iVal, 5);
    ASSERT_EQ(SentOf(738).size(), 1u);
    EXPECT_EQ(SentOf(738)[0].kind, kKindRead);
    EXPECT_EQ(WordAt(SentOf(738)[0].record, 8 + 16), 0xFFFF) << "no shape: how many";

    // The page's sheet for a page's shapes; the group, resolved, for a group's.
    Call shape;
    Invoke(page, "ContainingShape", DISPATCH_PROPERTYGET, {}, &shape);
    EXPECT_EQ(shape.error, 0);
    IDispatch* group = Shapes(PageShapes(12));
    Invoke(group, "ContainingShape", DISPATCH_PROPERTYGET, {}, &shape);
    EXPECT_EQ(Codes(), std::vector<WORD>{734});
    ASSERT_EQ(g_shapesMade.size(), 2u);
    EXPECT_EQ(WORD{g_shapesMade[0].shapeId}, 0);
    EXPECT_EQ(WORD{g_shapesMade[0].subIndex}, 0xFFFF);
    // The group number changes fields on the way: it is subIndex 12 in the Shapes reference and
    // shapeId 12 in the Shape made from it.
    EXPECT_EQ(WORD{g_shapesMade[1].shapeId}, 12);

    // A page's shapes have no master: Nothing, and no error.
    Call master;
    Invoke(page, "ContainingMaster", DISPATCH_PROPERTYGET, {}, &master);
    EXPECT_EQ(master.error, 0);
    // Nothing is a VT_DISPATCH with a null pointer, not VT_EMPTY, so a caller must test the
    // pointer as well as the type.
    EXPECT_EQ(master.result.vt, VT_DISPATCH);
    EXPECT_EQ(master.result.pdispVal, nullptr);
}

TEST_F(ShapesMembers, CenterDrawingRunsOnlyWhileEnabled) {
    IDispatch* page = Shapes();
    // One object serves both passes, so the flag has to be read at each call, not when the object
    // is made. Ending on true also leaves the global enabled after the loop.
    for (bool enabled : {false, true}) {
        sent_.clear();
        g_commandsEnabled = enabled;
        Call call;
        Invoke(page, "CenterDrawing", DISPATCH_METHOD, {}, &call);
        EXPECT_EQ(call.error, 0);
        EXPECT_EQ(Codes(), enabled ? std::vector<WORD>{140} : std::vector<WORD>{});
    }
}

}  // namespace
