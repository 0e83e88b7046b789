// The built-in menus stream as the program's resources hold it: its first
// bytes, its sets and tables, the zeros after the tree, and a save of the
// loaded tree giving the same bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "uiobjects/tests/ui_test_tree.h"
#include "uiobjects/ui_sources.h"

namespace {

// Each int is cut to its low byte, so callers can pass plain literals and shifted values alike.
void Put(std::vector<BYTE>* b, std::initializer_list<int> bytes) {
    for (int x : bytes) b->push_back(static_cast<BYTE>(x));
}
// The closing NUL is written too, and the lengths in the stream count it: "&File" is 5 characters
// and is preceded by 6.
void PutText(std::vector<BYTE>* b, const char* text) {
    b->insert(b->end(), text, text + std::strlen(text) + 1);
}
// Writes a class id in its memory layout. The first DWORD goes low byte first, so 0x000D0235
// becomes 35 02 0D 00, and the twelve bytes after it are the fixed tail that the standard COM ids
// share.
void PutClsid(std::vector<BYTE>* b, DWORD first) {
    Put(b, {int(first & 0xFF), int((first >> 8) & 0xFF), int((first >> 16) & 0xFF), int(first >> 24)});
    Put(b, {0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46});
}

}  // namespace

TEST(BuiltInStreams, TheMenusBeginAsTheWorkedExample) {
    const std::vector<BYTE> bytes = ResourceBytes(kBuiltInMenusResource);
    ASSERT_FALSE(bytes.empty());
    std::vector<BYTE> w;
    // The last two bytes are the length of the name that follows: 0x13 is 19, for 18 characters
    // and the NUL.
    Put(&w, {0x01, 0x00, 0xFF, 0xFF, 0x13, 0x00});
    PutText(&w, "Plexa Custom Menus");
    Put(&w, {2, 0, 0, 0, 0, 0, 0, 0});
    PutClsid(&w, 0x000D0235);
    Put(&w, {0x13, 0, 0, 0, 0x13, 0, 0, 0});
    PutClsid(&w, 0x000D0230);
    Put(&w, {1, 0, 0, 0, 0, 0, 0x0F, 0});
    PutText(&w, "IDM_NoDocument");
    Put(&w, {1, 0, 0, 0, 0, 0, 0, 0});
    PutClsid(&w, 0x000D0224);
    Put(&w, {3, 0, 0, 0, 3, 0, 0, 0});
    PutClsid(&w, 0x000D0220);
    Put(&w, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 6, 0});
    PutText(&w, "&File");
    Put(&w, {1, 0, 0, 0, 0, 0, 0, 0});
    PutClsid(&w, 0x000D0215);
    Put(&w, {0x0A, 0, 0, 0, 0x0A, 0, 0, 0});
    PutClsid(&w, 0x000D0210);
    // 0xE9, 3 is the WORD 0x03E9, which is 1001, and it stands here twice. 0x11 is 17, the length
    // of the caption below with its NUL, where \b counts as one character.
    Put(&w, {0, 0, 0, 0, 1, 0, 0xE9, 3, 0xE9, 3, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutText(&w, "&New...\b  Ctrl+N");
    // This must hold before the next line, which would otherwise form an iterator past the end of
    // the resource.
    ASSERT_GE(bytes.size(), w.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(w.size())), w);
    EXPECT_EQ(bytes.size() % kUIStreamStep, 0u);
}

TEST(BuiltInStreams, LoadLeavingZerosAndSaveToTheSameTree) {
    const std::vector<BYTE> bytes = ResourceBytes(kBuiltInMenusResource);
    CVUIObject* root = NewUIObject();
    CVUIStream* s = StreamOver(bytes);
    ASSERT_EQ(root->Load(static_cast<IStream*>(s)), S_OK);
    const ULONG tree = s->Position();
    ReleaseUIStream(s);
    // Everything the load did not consume must be zero, so a tree that stops too early shows up as
    // a nonzero byte at index i.
    for (size_t i = tree; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(SavedBytes(root), std::vector<BYTE>(bytes.begin(), bytes.begin() + tree));
    // The 19 menu sets and 8 tables, by id.
    for (LONG id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21}) EXPECT_EQ(root->HasMenuSet(id), 0) << id;
    // 17 and 19 are gaps inside the run of ids and 22 is the first id after it. As above, 1 means
    // absent.
    for (LONG id : {17, 19, 22}) EXPECT_EQ(root->HasMenuSet(id), 1) << id;
    for (LONG id : {1, 2, 3, 4, 5, 6, 7, 18}) EXPECT_EQ(root->HasAccelTable(id), 0) << id;
    root->OwnUnknown()->Release();
}

TEST(BuiltInStreams, EverySetBuildsAndTheWindowMenusAreMarked) {
    CVUIObject* root = NewUIObject();
    // This test loads straight from the module, without the byte vector and stream that the test
    // above goes through.
    ASSERT_EQ(root->LoadFromResource(GetModuleHandleA("plexa32"), kBuiltInMenusResource, kUIResourceType), S_OK);
    IDispatch* d = nullptr;
    ASSERT_EQ(root->get_MenuSets(&d), S_OK);
    VMenuSets* sets = QueryAs<VMenuSets>(d, IID_VMenuSets);
    // QueryAs has taken its own reference, so the one that came with the IDispatch pointer is
    // given back at once. The loop does the same for each set.
    d->Release();
    LONG count = 0;
    sets->get_Count(&count);
    EXPECT_EQ(count, 19);
    for (LONG i = 0; i < count; ++i) {
        // get_Item goes by position from 0 to count - 1. The id differs from the position and is
        // read from the set itself.
        ASSERT_EQ(sets->get_Item(i, &d), S_OK);
        LONG id = 0;
        VMenuSet* set = QueryAs<VMenuSet>(d, IID_VMenuSet);
        d->Release();
        set->get_SetID(&id);
        // -1 stands for no window menu, and a set without one must leave or return it so.
        SHORT windowMenu = -1;
        EXPECT_FALSE(TemplateWords(set, nullptr, nullptr, &windowMenu).empty()) << id;
        // The bars of the window kinds that list windows have a window menu.
        const bool lists = id == 2 || id == 3 || id == 4 || id == 5 || id == 8;
        // Compared both ways: a window kind that lists windows but has no mark fails, and so does
        // a mark on any other bar.
        EXPECT_EQ(windowMenu != -1, lists) << id;
        set->Release();
    }
    sets->Release();
    root->OwnUnknown()->Release();
}
