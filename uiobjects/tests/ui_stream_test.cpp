// The stream of the user-interface objects: the memory stream's reads,
// growth and attachments, the record reader's checks on damaged bytes, and
// the root record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/oleaut/bstr.h"
#include "core/text/text_helpers.h"
#include "uiobjects/ui_object.h"
#include "uiobjects/ui_record.h"
#include "uiobjects/ui_stream.h"

namespace {

// A stream holding the bytes, positioned at 0.
CVUIStream* StreamOf(const std::vector<BYTE>& bytes) {
    CVUIStream* s = NewUIStream();
    // A movable block of size 0 would have no memory to lock, so an empty stream gets one byte.
    // The length given to AttachGlobal stays 0, and that byte is never part of the stream.
    HGLOBAL block = GlobalAlloc(GHND, bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    else GlobalLock(block);
    GlobalUnlock(block);
    EXPECT_EQ(s->AttachGlobal(block, static_cast<ULONG>(bytes.size())), S_OK);
    return s;
}

IStream* AsStream(CVUIStream* s) { return static_cast<IStream*>(s); }

}  // namespace

TEST(UIStream, ReadsStopAtTheEndAndWritesGrowInSteps) {
    CVUIStream* s = NewUIStream();
    BYTE buffer[4] = {};
    ULONG n = 7;
    EXPECT_EQ(AsStream(s)->Read(buffer, 4, &n), STG_E_ACCESSDENIED);  // no memory yet
    // The stream has no memory here either, so the null buffer is checked before the missing
    // memory.
    EXPECT_EQ(AsStream(s)->Read(nullptr, 4, &n), STG_E_INVALIDPOINTER);
    ASSERT_EQ(s->CreateNew(0), S_OK);
    // Ten bytes more than one step, so a single write has to make the block grow.
    std::vector<BYTE> big(kUIStreamStep + 10, 0xAB);
    ASSERT_EQ(AsStream(s)->Write(big.data(), static_cast<ULONG>(big.size()), &n), S_OK);
    EXPECT_EQ(n, big.size());
    HGLOBAL block = 0;
    ASSERT_EQ(s->DetachGlobal(&block), S_OK);
    EXPECT_EQ(GlobalSize(block), 2 * kUIStreamStep);  // grown by one whole step
    // The length given here, not the size of the block, ends the stream: a read of 4 yields 3
    // bytes although the block is two steps long.
    ASSERT_EQ(s->AttachGlobal(block, 3), S_OK);
    EXPECT_EQ(AsStream(s)->Read(buffer, 4, &n), S_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(AsStream(s)->Read(buffer, 4, &n), S_OK);  // past the end: nothing, no error
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(s->DetachGlobal(nullptr), E_UNEXPECTED);
    EXPECT_EQ(s->AttachGlobal(0, 0), E_UNEXPECTED);
    ReleaseUIStream(s);
}

TEST(UIRecord, DamagedBytesAreCorruptNeverReadPast) {
    struct Case {
        std::vector<BYTE> bytes;
        // The length as a record states it, with the NUL counted: 3 for "ab". It may disagree with
        // the bytes, which is what the cases vary.
        SHORT length;
        HRESULT expected;
    };
    const Case cases[] = {
        {{'a', 'b', 0}, 3, S_OK},
        {{'a', 'b', 'c'}, 3, STG_E_DOCFILECORRUPT},   // no NUL
        {{'a', 0}, 5, STG_E_DOCFILECORRUPT},          // longer than the bytes left
        {{'a', 0}, -2, STG_E_DOCFILECORRUPT},         // negative length
        {{}, 0, S_OK},                                // absent
    };
    for (const Case& c : cases) {
        CVUIStream* s = StreamOf(c.bytes);
        UIRecordReader in(AsStream(s));
        UIText text;
        EXPECT_EQ(in.Text(c.length, &text), c.expected) << c.length;
        // With length 0 the read succeeds but the text is absent, so there is nothing to compare.
        if (c.expected == S_OK && c.length) {
            EXPECT_STREQ(text.c_str(), "ab");
        }
        ReleaseUIStream(s);
    }
    CVUIStream* s = StreamOf({1, 2, 3});
    UIRecordReader in(AsStream(s));
    DWORD value = 0;
    // Three bytes are left where four are needed; a partial value counts as damage, not as a short
    // success.
    EXPECT_EQ(in.U32(&value), STG_E_DOCFILECORRUPT);  // short read
    EXPECT_EQ(in.CheckCount(70000, 1), STG_E_DOCFILECORRUPT);
    ReleaseUIStream(s);
}

TEST(UIRecord, TextPutsPadShortAmpersandsAndRefuseLongTexts) {
    UIText t;
    ASSERT_EQ(t.Put("&"), S_OK);
    EXPECT_STREQ(t.c_str(), "& ");
    // The length includes the NUL: the ampersand, the added space and the NUL make 3.
    EXPECT_EQ(t.length(), 3);
    ASSERT_EQ(t.Put("&1"), S_OK);
    EXPECT_STREQ(t.c_str(), "&1 ");
    // Two characters after the ampersand are enough, so nothing is added.
    ASSERT_EQ(t.Put("&ab"), S_OK);
    EXPECT_STREQ(t.c_str(), "&ab");
    const std::string longest(kUITextMax, 'x');
    EXPECT_EQ(t.Put(longest.c_str()), S_OK);
    // With the NUL counted this is the largest value of a SHORT, so kUITextMax is 32766
    // characters. One character more could not be written as a record's length.
    EXPECT_EQ(t.length(), 32767);
    const std::string tooLong(kUITextMax + 1, 'x');
    EXPECT_EQ(t.Put(tooLong.c_str()), E_INVALIDARG);
    EXPECT_EQ(t.length(), 32767);  // unchanged
}

TEST(UIObjectRoot, VersionTwoIsOldFormatAndLeavesNoName) {
    CVUIObject* root = NewUIObject();
    ASSERT_NE(root, nullptr);
    BSTR amp = AnsiToBstr("&");
    // Gives the root a name and makes it dirty, so that the failed load below has something to
    // clear.
    ASSERT_EQ(root->put_Name(amp), S_OK);
    SysFreeString(amp);
    EXPECT_STREQ(root->Name().c_str(), "& ");
    EXPECT_EQ(root->IsDirty(), S_OK);
    CVUIStream* s = StreamOf({2, 0, 0xFF, 0xFF, 3, 0, 'a', 'b', 0, 0, 0, 0, 0});
    EXPECT_EQ(root->Load(AsStream(s)), STG_E_OLDFORMAT);
    // A refused load does not restore the earlier state: the name put above is gone and the root
    // counts as unchanged.
    EXPECT_FALSE(root->Name().present());
    EXPECT_EQ(root->IsDirty(), S_FALSE);
    EXPECT_EQ(root->Delete(), E_FAIL);  // a root has no parent
    ReleaseUIStream(s);
    root->OwnUnknown()->Release();
}
