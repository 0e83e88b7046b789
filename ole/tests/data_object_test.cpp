// The data object over its state: what it answers a query for, what each
// format renders (the content's document faked by a rendering table), the
// descriptors it builds, its format enumerator and its advise connections.
#include "ole/data_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/moniker.h"
#include "platform/com/task_memory.h"
#include "platform/gdi/objects.h"
#include "ole/tests/recording_sink.h"
#include "platform/kernel/memory.h"

namespace {

// What the faked document did.
struct Calls {
    std::vector<DWORD> nativeVersions;
    int text = 0, stencilImages = 0, notesInfo = 0, boxes = 0;
    // In code page 1252, where 0xE9 is e acute; the OEM text has to be converted from it.
    const char* text1252 = "Caf\xE9";
};
// The rendering callbacks capture nothing, so they count here. SetUp resets it for each test.
Calls g_calls;

// Makes a movable block holding a copy of the bytes; whoever receives the handle has to free it or
// pass it on.
HGLOBAL Block(const void* bytes, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
    return h;
}
// The length is bounded by the block's size, so a block without a terminator is not read past its
// end. The block itself stays the caller's.
std::string Text(HGLOBAL h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
    return s;
}

// Filled by a lambda called on the spot, so the table can be const. Entries not set here stay
// null, among them those for Embed Source, single objects and the moniker; tests that need them
// copy the table and add them.
const DataObjectRendering kFakeDocument = [] {
    DataObjectRendering r{};
    r.RenderNative = [](DataObjectState*, int, DWORD version, HGLOBAL* out) {
        g_calls.nativeVersions.push_back(version);
        *out = Block(&version, sizeof version);
        return S_OK;
    };
    // A null out is allowed: the call is counted and answered with S_OK but makes no block, which
    // is enough to learn whether there is text.
    r.RenderContentText = [](DataObjectState*, HGLOBAL* out) {
        ++g_calls.text;
        if (out) *out = Block(g_calls.text1252, std::strlen(g_calls.text1252) + 1);
        return S_OK;
    };
    // One call makes both bitmaps, a 32-bit image and a 1-bit mask, fresh each time. The counter
    // therefore shows when a bitmap came from an earlier drawing.
    r.RenderStencilDragImages = [](DataObjectState*, HBITMAP* image, HBITMAP* mask) {
        ++g_calls.stencilImages;
        *image = CreateBitmap(4, 4, 1, 32, nullptr);
        *mask = CreateBitmap(4, 4, 1, 1, nullptr);
        return S_OK;
    };
    r.SetNotesInfo = [](DataObjectState*, HGLOBAL) { return ++g_calls.notesInfo, S_OK; };
    r.ComputeAlignBox = [](DataObjectState*, AlignBox* box) {
        ++g_calls.boxes;
        *box = {1, 3, 0, 1};  // 2 by 1 drawing units
        return true;
    };
    return r;
}();

// Works on a bare state through the DataObject functions, without a COM object around it, so that
// a test can set any field between two calls.
class DataObjectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterTransferFormats(), 0);
        g_calls = Calls{};
        state.rendering = &kFakeDocument;
    }
    void TearDown() override {
        // The state is a plain member, and what the calls have put into it is given up here by
        // hand.
        FreeDataObjectState(&state);
        FreeTransferFormats();
    }
    // Valid between SetUp and TearDown, while the table is registered. Slots cover standard
    // formats such as CF_TEXT as well as registered ones.
    static WORD Format(int slot) { return GetTransferFormats()->slots[slot]; }
    // An index of -1 asks for the whole content; the tracking query passes other values.
    static FORMATETC Request(int slot, DWORD tymed = TYMED_HGLOBAL, LONG index = -1) {
        return FORMATETC{Format(slot), nullptr, DVASPECT_CONTENT, index, tymed};
    }
    HRESULT Query(int slot, DWORD tymed = TYMED_HGLOBAL) {
        FORMATETC f = Request(slot, tymed);
        return DataObjectQueryGetData(&state, &f);
    }
    // On success the medium belongs to the test, which must release it before using it for the
    // next request.
    HRESULT Get(int slot, STGMEDIUM* m, DWORD tymed = TYMED_HGLOBAL) {
        FORMATETC f = Request(slot, tymed);
        return DataObjectGetData(&state, &f, m);
    }
    DataObjectState state;
};

TEST_F(DataObjectTest, QueryAnswersByTheContent) {
    struct Case {
        const char* what;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*set)(DataObjectState*);
        int slot;
        DWORD tymed;
        HRESULT result;
    };
    auto none = [](DataObjectState*) {};
    // The kind and the format set go together: a test that changes one without the other would
    // describe a content that does not occur in these cases.
    auto masters = [](DataObjectState* s) { s->formatSet = 2, s->transferKind = kContentStencil; };
    auto styles = [](DataObjectState* s) { s->formatSet = 1, s->transferKind = kContentStyles; };
    auto object = [](DataObjectState* s) { s->embeddedObject = true; };
    auto text = [](DataObjectState* s) { s->formatSet = 3, s->hasText = true; };
    const Case cases[] = {
        {"shapes answer their own native format", none, kSlotShapes, TYMED_HGLOBAL, S_OK},
        {"not the masters'", none, kSlotMasters, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"masters answer theirs", masters, kSlotMasters, TYMED_HGLOBAL, S_OK},
        {"never an old stencil", masters, 6, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"the icon of masters", masters, kSlotIcon, TYMED_HGLOBAL, S_OK},
        {"no icon of shapes", none, kSlotIcon, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"Embed Source of shapes", none, kSlotEmbedSource, TYMED_ISTORAGE, S_OK},
        {"Embed Source not in a global block", none, kSlotEmbedSource, TYMED_HGLOBAL, DV_E_TYMED},
        {"no Embed Source of styles", styles, kSlotEmbedSource, TYMED_ISTORAGE, DV_E_FORMATETC},
        {"no Embed Source of text", text, kSlotEmbedSource, TYMED_ISTORAGE, DV_E_FORMATETC},
        {"no Embed Source of one object", object, kSlotEmbedSource, TYMED_ISTORAGE, DV_E_FORMATETC},
        {"its Embedded Object", object, kSlotEmbeddedObject, TYMED_ISTORAGE, S_OK},
        {"no link unless linkable", none, kSlotLinkSource, TYMED_ISTREAM, DV_E_FORMATETC},
        {"a descriptor always", styles, kSlotObjectDescriptor, TYMED_HGLOBAL, S_OK},
        {"a picture as a metafile picture", none, kSlotMetafilePicture, TYMED_MFPICT, S_OK},
        {"not in a global block", none, kSlotMetafilePicture, TYMED_HGLOBAL, DV_E_TYMED},
        {"no picture of styles", styles, kSlotMetafilePicture, TYMED_MFPICT, DV_E_FORMATETC},
        {"no bitmap rendered", none, kSlotDib, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"no device bitmap", none, kSlotBitmap, TYMED_GDI, DV_E_FORMATETC},
        {"no enhanced metafile", none, kSlotEnhancedMetafile, TYMED_ENHMF, DV_E_FORMATETC},
        {"text with text", text, kSlotAnsiText, TYMED_HGLOBAL, S_OK},
        {"OEM text with text", text, kSlotOemText, TYMED_HGLOBAL, S_OK},
        {"no text without", none, kSlotAnsiText, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"no Notes note without a document", none, kSlotNotesNote, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"no Notes action query", none, kSlotNotesDocAction, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"drawing drag info of a page", none, kSlotDrawingDragInfo, TYMED_HGLOBAL, S_OK},
        {"drawing drag image as a bitmap", none, kSlotDrawingDragImage, TYMED_GDI, S_OK},
        {"stencil drag info of masters", masters, kSlotStencilDragInfo, TYMED_HGLOBAL, S_OK},
        {"no stencil drag mask of a page", none, kSlotStencilDragMask, TYMED_GDI, DV_E_FORMATETC},
        {"the cursor info is never answered", none, kSlotCursorInfo, TYMED_HGLOBAL, DV_E_FORMATETC},
        {"nor the align box", none, kSlotAlignBox, TYMED_HGLOBAL, DV_E_FORMATETC},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that nothing set by the one before remains. The four
        // fields a case can touch are copied over, and the fixture's rendering table stays in
        // place.
        DataObjectState s;
        c.set(&s);
        state.formatSet = s.formatSet;
        state.transferKind = s.transferKind;
        state.embeddedObject = s.embeddedObject;
        state.hasText = s.hasText;
        EXPECT_EQ(Query(c.slot, c.tymed), c.result) << c.what;
    }
    // A format outside the table is refused by every operation.
    FORMATETC foreign{0xC123, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    FORMATETC out{};
    // Starts nonzero so that the check below can see it being cleared on refusal.
    DWORD cookie = 7;
    EXPECT_EQ(DataObjectQueryGetData(&state, &foreign), DV_E_FORMATETC);
    EXPECT_EQ(DataObjectGetData(&state, &foreign, &m), DV_E_FORMATETC);
    EXPECT_EQ(DataObjectGetDataHere(&state, &foreign, &m), DV_E_FORMATETC);
    EXPECT_EQ(DataObjectGetCanonicalFormatEtc(&state, &foreign, &out), DV_E_FORMATETC);
    EXPECT_EQ(DataObjectSetData(&state, &foreign, &m, FALSE), DV_E_FORMATETC);
    // The sink is null as well, but the answer is about the format.
    EXPECT_EQ(DataObjectDAdvise(&state, nullptr, &foreign, 0, nullptr, &cookie), DV_E_FORMATETC);
    EXPECT_EQ(cookie, 0u);
}

TEST_F(DataObjectTest, TheTrackingQueryIsTheMailbox) {
    // For this slot the index selects the operation: 10030 asks about storing and 0 about reading.
    FORMATETC store = Request(kSlotTrackInfo, TYMED_HGLOBAL, 10030);
    FORMATETC read = Request(kSlotTrackInfo, TYMED_HGLOBAL, 0);
    EXPECT_EQ(DataObjectQueryGetData(&state, &store), DV_E_FORMATETC);  // no drag record
    EXPECT_EQ(DataObjectQueryGetData(&state, &read), E_FAIL);
    // The first byte is 200 and the rest are zero. The queries change their answers because a
    // record is there.
    BYTE record[kDragRecordSize] = {200};
    state.dragRecord = Block(record, sizeof record);
    EXPECT_EQ(DataObjectQueryGetData(&state, &store), S_OK);
    // A success code although not S_OK, so a caller comparing with S_OK alone would misread it.
    // Its low word, 0x272E, is 10030, the index of the storing query.
    EXPECT_EQ(DataObjectQueryGetData(&state, &read), 0x4272E);
    STGMEDIUM m{};
    ASSERT_EQ(DataObjectGetData(&state, &read, &m), S_OK);
    EXPECT_EQ(GlobalSize(m.hGlobal), kDragRecordSize);
    ReleaseStgMedium(&m);
}

TEST_F(DataObjectTest, NativeFormatsRenderAtTheirVersions) {
    state.formatSet = 2;
    state.contentKind = state.transferKind = kContentStencil;
    STGMEDIUM m{};
    // The old stencil is rendered though a query refuses it.
    EXPECT_EQ(Query(6), DV_E_FORMATETC);
    // Each rendering is released before the next reuses the medium.
    for (int slot : {6, kSlotMasters, 7}) {
        ASSERT_EQ(Get(slot, &m), S_OK) << slot;
        EXPECT_EQ(m.tymed, TYMED_HGLOBAL);
        ReleaseStgMedium(&m);
    }
    // In the order of the loop: slot 6 asks for 0x20000, kSlotMasters for 0x40000 and slot 7 for
    // 0x30003. The fake writes down the version it is handed, so this is the slot's choice and not
    // the document's.
    EXPECT_EQ(g_calls.nativeVersions, (std::vector<DWORD>{0x20000, 0x40000, 0x30003}));
    // The format is right and the medium is not, hence the different error.
    EXPECT_EQ(Get(kSlotMasters, &m, TYMED_ISTREAM), DV_E_TYMED);
    // Nothing behind the object renders nothing.
    state.rendering = nullptr;
    EXPECT_EQ(Get(kSlotShapes, &m), DV_E_FORMATETC);
    // A refused request leaves the medium empty, so there is nothing to release.
    EXPECT_EQ(m.tymed, TYMED_NULL);
}

TEST_F(DataObjectTest, TextInBothCodePagesAndTheAlignBox) {
    state.hasText = true;
    STGMEDIUM m{};
    ASSERT_EQ(Get(kSlotAnsiText, &m), S_OK);
    EXPECT_EQ(Text(m.hGlobal), "Caf\xE9");
    ReleaseStgMedium(&m);
    // The fake has one text, in code page 1252, so this rendering has to convert it: 0xE9 becomes
    // 0x82 and the length stays four.
    ASSERT_EQ(Get(kSlotOemText, &m), S_OK);
    EXPECT_EQ(Text(m.hGlobal), "Caf\x82");  // e acute in the OEM page
    ReleaseStgMedium(&m);
    EXPECT_EQ(Get(kSlotAnsiText, &m, TYMED_ISTREAM), DV_E_TYMED);
    // The flag decides, even though the fake would still deliver text.
    state.hasText = false;
    EXPECT_EQ(Get(kSlotAnsiText, &m), DV_E_FORMATETC);

    // The members run left, right, bottom, top, so the 3 read back below is the last of them. A
    // query refuses this format, yet a direct request for it is answered.
    state.alignBox = {1.5, 4, -2, 3};
    ASSERT_EQ(Get(kSlotAlignBox, &m), S_OK);
    AlignBox box;
    // The reader gets the raw pointer and the block's size, so the block has to stay locked until
    // it returns.
    ASSERT_TRUE(ReadAlignBox(GlobalLock(m.hGlobal), GlobalSize(m.hGlobal), &box));
    GlobalUnlock(m.hGlobal);
    EXPECT_EQ(box.left, 1.5);
    EXPECT_EQ(box.top, 3);
    ReleaseStgMedium(&m);
    // Styles give neither Embed Source nor a picture.
    state.formatSet = 1;
    state.transferKind = kContentStyles;
    // The media asked for here fit their formats, so the refusals come from the content and not
    // from the medium.
    EXPECT_EQ(Get(kSlotEmbedSource, &m, TYMED_ISTORAGE), DV_E_FORMATETC);
    EXPECT_EQ(Get(kSlotMetafilePicture, &m, TYMED_MFPICT), DV_E_FORMATETC);
    EXPECT_EQ(Get(kSlotDib, &m), DV_E_FORMATETC);
}

TEST_F(DataObjectTest, DescriptorsNameTheContent) {
    // No name to link by: the type name stands as the source, and the link goes.
    state.canLink = true;
    STGMEDIUM m{};
    ASSERT_EQ(Get(kSlotObjectDescriptor, &m), S_OK);
    OBJECTDESCRIPTOR d;
    std::u16string type, source;
    ASSERT_TRUE(ReadObjectDescriptor(GlobalLock(m.hGlobal), GlobalSize(m.hGlobal), &d, &type, &source));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    EXPECT_EQ(type, u"PLEXA 4 Drawing");
    EXPECT_EQ(source, type);
    EXPECT_EQ(d.dwStatus, 0u);
    // A drawing unit is 2540 HIMETRIC: the fake box is 3 - 1 = 2 wide, giving 5080, and 1 - 0 = 1
    // high, giving 2540.
    EXPECT_EQ(d.sizel.cx, 5080);  // the computed box, 2 by 1, in HIMETRIC
    EXPECT_EQ(d.sizel.cy, 2540);
    EXPECT_FALSE(state.canLink);
    EXPECT_EQ(Get(kSlotLinkSourceDescriptor, &m), DV_E_FORMATETC);
    EXPECT_EQ(Query(kSlotLinkSource, TYMED_ISTREAM), DV_E_FORMATETC);
    // The cache answers from then on.
    ASSERT_EQ(Get(kSlotObjectDescriptor, &m), S_OK);
    ReleaseStgMedium(&m);
    // Two descriptors were asked for, but the box was computed for the first alone.
    EXPECT_EQ(g_calls.boxes, 1);

    // A linkable content of a version-3 drawing, known by its file.
    DataObjectState linkable;
    linkable.classId = DataObjectClassId(0x30003);
    linkable.canLink = true;
    // A size given in the state is used as it stands; this state has no rendering table that could
    // compute one.
    linkable.size[0] = 100, linkable.size[1] = 200;
    ASSERT_EQ(CreateFileMoniker(u"C:\\PLAN.PXD", &linkable.linkMoniker), S_OK);
    FORMATETC f = Request(kSlotLinkSourceDescriptor);
    ASSERT_EQ(DataObjectGetData(&linkable, &f, &m), S_OK);
    ASSERT_TRUE(ReadObjectDescriptor(GlobalLock(m.hGlobal), GlobalSize(m.hGlobal), &d, &type, &source));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    EXPECT_EQ(type, u"PLEXA 3 Drawing");
    // Looks for the file name within the source, so the check does not depend on how the rest of
    // the path is shown.
    EXPECT_NE(source.find(u"PLAN.PXD"), std::u16string::npos);
    EXPECT_EQ(d.dwStatus, OLEMISC_CANLINKBYOLE1);
    EXPECT_EQ(d.sizel.cy, 200);
    // The struct itself stays usable after this: it is set up again at the end of the test.
    FreeDataObjectState(&linkable);

    // Neither a size nor a rendering table, so the extent falls back to the default.
    DataObjectState unknown;
    EXPECT_EQ(GetContentExtent(&unknown).cx, kDefaultContentExtent);

    // An embedded object describes itself, and that description is kept.
    DataObjectRendering own = kFakeDocument;
    own.RenderSingleObjectData = [](DataObjectState*, int slot, FORMATETC*, STGMEDIUM* m) {
        if (slot != kSlotObjectDescriptor) return DV_E_FORMATETC;
        OBJECTDESCRIPTOR head{};
        // A value the drawing's own descriptor would not carry; reading it back shows that the
        // object's description was passed on and not replaced.
        head.dwStatus = 0x1234;
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = MakeObjectDescriptor(head, u"Chart", u"Chart");
        return S_OK;
    };
    DataObjectState object;
    object.rendering = &own;
    object.embeddedObject = true;
    f = Request(kSlotObjectDescriptor);
    ASSERT_EQ(DataObjectGetData(&object, &f, &m), S_OK);
    ASSERT_TRUE(ReadObjectDescriptor(GlobalLock(m.hGlobal), GlobalSize(m.hGlobal), &d, &type, &source));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    EXPECT_EQ(type, u"Chart");
    EXPECT_EQ(d.dwStatus, 0x1234u);
    EXPECT_NE(object.descriptorCache, 0u);
    FreeDataObjectState(&object);

    // Its owner closed, a transfer copy keeps its content but links no more.
    linkable.canLink = true;
    linkable.sourceIsTransferCopy = true;
    ForgetOwnerDocument(&linkable);
    EXPECT_FALSE(linkable.canLink);
}

TEST_F(DataObjectTest, StencilDragBitmapsAreHandedOverOnce) {
    state.formatSet = 2;
    state.transferKind = kContentStencil;
    STGMEDIUM m{};
    // The format and medium fit masters, but stencil drag bitmaps also need a drag record.
    EXPECT_EQ(Get(kSlotStencilDragImage, &m, TYMED_GDI), DV_E_FORMATETC);  // no drag record yet
    BYTE record[kDragRecordSize] = {200};
    state.dragRecord = Block(record, sizeof record);
    // The target hands its info in; a block short of it is refused.
    const BYTE info[2] = {1, 2};
    FORMATETC f = Request(kSlotStencilDragInfo);
    STGMEDIUM in{TYMED_HGLOBAL, {}, nullptr};
    in.hGlobal = Block(info, 1);
    EXPECT_EQ(DataObjectGetDataHere(&state, &f, &in), DV_E_FORMATETC);
    GlobalFree(in.hGlobal);
    in.hGlobal = Block(info, 2);
    // For this slot the call runs the other way: it reads from the caller's medium and keeps the
    // info in the state. The caller still frees its own block, whether the call succeeds or not.
    ASSERT_EQ(DataObjectGetDataHere(&state, &f, &in), S_OK);
    GlobalFree(in.hGlobal);
    ASSERT_NE(state.stencilDragInfo, 0u);

    // Draws the image and the mask together, hands out the image and keeps the mask for the next
    // request.
    ASSERT_EQ(Get(kSlotStencilDragImage, &m, TYMED_GDI), S_OK);
    EXPECT_EQ(m.tymed, TYMED_GDI);
    ReleaseStgMedium(&m);
    ASSERT_EQ(Get(kSlotStencilDragMask, &m, TYMED_GDI), S_OK);  // drawn with the image
    ReleaseStgMedium(&m);
    EXPECT_EQ(g_calls.stencilImages, 1);
    // The first image was handed over and is gone from the state, so asking again takes a second
    // drawing and the count goes from 1 to 2.
    ASSERT_EQ(Get(kSlotStencilDragImage, &m, TYMED_GDI), S_OK);  // drawn again
    ReleaseStgMedium(&m);
    EXPECT_EQ(g_calls.stencilImages, 2);
    EXPECT_EQ(Get(kSlotStencilDragImage, &m, TYMED_HGLOBAL), DV_E_TYMED);
}

TEST_F(DataObjectTest, EmbedSourceGoesIntoTheCallersStorage) {
    // Static, so that the renderer, a lambda without captures, can write to it.
    static IStorage* g_into = nullptr;
    DataObjectRendering r = kFakeDocument;
    // Sees the medium as the caller filled it. Without a storage in it the renderer would fail, so
    // S_OK below means the caller's storage came through.
    r.RenderEmbedSource = [](DataObjectState*, FORMATETC*, STGMEDIUM* m) {
        g_into = m->pstg;
        return m->pstg ? S_OK : E_OUTOFMEMORY;
    };
    state.rendering = &r;
    auto* storage = reinterpret_cast<IStorage*>(&g_into);  // never called: the fake only passes it on
    STGMEDIUM m{TYMED_ISTORAGE, {}, nullptr};
    m.pstg = storage;
    FORMATETC f = Request(kSlotEmbedSource, TYMED_ISTORAGE);
    ASSERT_EQ(DataObjectGetDataHere(&state, &f, &m), S_OK);
    EXPECT_EQ(g_into, storage);
    // The caller's medium still names the same storage; it was not exchanged for a new one.
    EXPECT_EQ(m.pstg, storage);
    // Same format and medium, so the aspect alone causes the refusal.
    f.dwAspect = DVASPECT_ICON;
    EXPECT_EQ(DataObjectGetDataHere(&state, &f, &m), DV_E_FORMATETC);
    f.dwAspect = DVASPECT_CONTENT;
    state.embeddedObject = true;
    EXPECT_EQ(DataObjectGetDataHere(&state, &f, &m), DV_E_FORMATETC);
    STGMEDIUM none{};
    // The state still holds an embedded object, which was refused with DV_E_FORMATETC just above.
    // The different error shows that the medium is checked before the content.
    EXPECT_EQ(DataObjectGetDataHere(&state, &f, &none), DV_E_TYMED);
}

TEST_F(DataObjectTest, SetDataTakesOnlyNotesInfo) {
    FORMATETC info = Request(kSlotNotesDocInfo);
    STGMEDIUM m{TYMED_HGLOBAL, {}, nullptr};
    m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
    // TRUE passes the medium on to the callee, but by the rules of SetData only if the call
    // succeeds.
    EXPECT_EQ(DataObjectSetData(&state, &info, &m, TRUE), S_OK);
    EXPECT_EQ(g_calls.notesInfo, 1);
    EXPECT_EQ(m.hGlobal, 0u);  // released as told
    FORMATETC text = Request(kSlotAnsiText);
    m.tymed = TYMED_HGLOBAL;
    m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(DataObjectSetData(&state, &text, &m, TRUE), DV_E_FORMATETC);
    EXPECT_NE(m.hGlobal, 0u);  // not taken
    // After a refusal the medium is still the caller's, so it has to be released here or it leaks.
    ReleaseStgMedium(&m);
    FORMATETC canonical{};
    EXPECT_EQ(DataObjectGetCanonicalFormatEtc(&state, &text, &canonical), S_OK);
    EXPECT_EQ(canonical.cfFormat, 0);
}

TEST_F(DataObjectTest, TheEnumeratorWalksTheOfferList) {
    IEnumFORMATETC* e = nullptr;
    ASSERT_EQ(DataObjectEnumFormatEtc(&state, DATADIR_GET, &e), S_OK);
    FORMATETC got[8];
    ULONG n = 0;
    EXPECT_EQ(e->Next(4, got, &n), S_OK);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(got[0].cfFormat, Format(kSlotShapes));
    EXPECT_EQ(got[1].cfFormat, Format(kSlotEmbedSource));
    // Four of the six are behind, so a request for four yields two and S_FALSE; got[1] is then the
    // sixth and last offer.
    EXPECT_EQ(e->Next(4, got, &n), S_FALSE);  // six in all
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(got[1].cfFormat, CF_METAFILEPICT);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(5), S_OK);
    // One entry is left after skipping five, so skipping two runs off the end.
    EXPECT_EQ(e->Skip(2), S_FALSE);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // The original stands at its end by now, but the clone begins at the first offer and does not
    // take over the position.
    EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);  // from the start
    EXPECT_EQ(got[0].cfFormat, Format(kSlotShapes));
    // The count may be left out when one entry is asked for; with more, the caller could not tell
    // how many it got.
    EXPECT_EQ(clone->Next(8, got, nullptr), E_POINTER);
    clone->Release();
    e->Release();

    // Text and one object change the list.
    state.formatSet = 3;
    state.hasText = true;
    ASSERT_EQ(DataObjectEnumFormatEtc(&state, DATADIR_GET, &e), S_OK);
    // Asks for more than there are, so a single call returns the whole list of three and S_FALSE.
    EXPECT_EQ(e->Next(8, got, &n), S_FALSE);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(got[2].cfFormat, CF_TEXT);
    e->Release();
}

TEST_F(DataObjectTest, ADragsStateFollowsItsContent) {
    struct Case {
        const char* what;
        // The fifth value is how many shapes are selected, 0 standing for the whole page, and the
        // sixth is the block type of the selected one.
        DragContent content;
        WORD set;
        bool canLink, embedded, linked;
    };
    const Case cases[] = {
        {"a whole page", {kContentPage, 2, 0, false, 0, 0}, 0, true, false, false},
        {"one shape of a page", {kContentPage, 2, 0, false, 1, 2}, 0, true, false, false},
        {"two shapes", {kContentPage, 2, 0, false, 2, 2}, 0, false, false, false},
        {"one embedded object", {kContentPage, 2, 0, false, 1, kBlockEmbeddedObject}, 0, true, true, false},
        {"one linked object (older block)", {kContentPage, 2, 0, false, 1, kBlockLinkedObjectOld}, 0, true, false, true},
        {"text being edited", {kContentPage, 2, 0, true, 1, 2}, 3, true, false, false},
        {"styles", {kContentStyles, 5, 0, false, 1, 2}, 1, false, false, false},
        {"a master", {kContentStencil, 8, 7, false, 1, 2}, 2, false, false, false},
    };
    // The shared fake builds no moniker, and without one no case could link. The canLink column
    // thus shows what the content itself allows: two shapes, styles and masters do not link even
    // with a name at hand.
    DataObjectRendering named = kFakeDocument;
    named.BuildContentMoniker = [](DataObjectState*) {
        IMoniker* m = nullptr;
        return SUCCEEDED(CreateFileMoniker(u"C:\\PLAN.PXD", &m)) ? m : nullptr;
    };
    for (const Case& c : cases) {
        DataObjectState s;
        s.rendering = &named;
        // Version 0x30003 selects the version-3 class for every case, whatever its content.
        InitDragDataObjectState(&s, c.content, 0x30003);
        EXPECT_EQ(s.formatSet, c.set) << c.what;
        EXPECT_EQ(s.canLink, c.canLink) << c.what;
        EXPECT_EQ(s.embeddedObject, c.embedded) << c.what;
        EXPECT_EQ(s.linkedObject, c.linked) << c.what;
        EXPECT_EQ(s.transferKind, c.content.kind) << c.what;
        EXPECT_EQ(s.transferFurther, c.content.word) << c.what;
        EXPECT_EQ(s.classId, CLSID_PlexaDrawing3) << c.what;
        EXPECT_TRUE(s.hasText) << c.what;  // the faked document has text
        // These states are locals outside the fixture's care, and each may hold a moniker.
        FreeDataObjectState(&s);
    }
    // Without a moniker nothing links.
    DataObjectState page;
    // The same whole page that linked in the first case. With no rendering table there is neither
    // a moniker nor text, and version 0x40000 gives the current class.
    InitDragDataObjectState(&page, {kContentPage, 2, 0, false, 0, 0}, 0x40000);
    EXPECT_FALSE(page.canLink);
    EXPECT_FALSE(page.hasText);
    EXPECT_EQ(page.classId, CLSID_PlexaDrawing);
}

TEST_F(DataObjectTest, ACopysStateIsItsTransferDocumentsWithItsDescriptorsMade) {
    // Two groups describe the content, and the state's transferPart comes out as the 2 of the
    // second group, not the 1 of the first.
    const TransferContent content{0, kContentPage, 1, 4, kContentPage, 2, 4, false, false, false};
    DataObjectState s;
    s.rendering = &kFakeDocument;
    InitTransferDataObjectState(&s, nullptr, nullptr, content, 0x20000);
    EXPECT_TRUE(s.sourceIsTransferCopy);
    EXPECT_EQ(s.transferPart, 2);
    EXPECT_EQ(s.furtherIndex, 4);
    EXPECT_EQ(s.classId, CLSID_PlexaDrawing2);
    // Made during the set-up, without a request for it. The link descriptor is missing because
    // this content has no moniker.
    EXPECT_NE(s.descriptorCache, 0u);
    EXPECT_EQ(s.linkDescriptorCache, 0u);
    EXPECT_TRUE(s.hasText);
    EXPECT_EQ(g_calls.boxes, 1);
    // A copy takes no advise sinks.
    RecordingSink sink;
    FORMATETC picture = Request(kSlotMetafilePicture, TYMED_MFPICT);
    // Nonzero so that the clearing shows. The call reports success although no connection is made,
    // so a caller must look at the cookie.
    DWORD cookie = 5;
    EXPECT_EQ(DataObjectDAdvise(&s, nullptr, &picture, 0, &sink, &cookie), S_OK);
    EXPECT_EQ(cookie, 0u);
    FreeDataObjectState(&s);
}

TEST_F(DataObjectTest, TheBoxIsGivenOrComputedAndTheCachesBuilt) {
    // The order differs from that of AlignBox, so the values are rearranged: 5 comes second here
    // and ends up as top, the last member there.
    const double given[4] = {1, 5, 3, 2};  // left, top, right, bottom
    ASSERT_TRUE(ComputeAlignBox(&state, given));
    EXPECT_EQ(state.alignBox.left, 1);
    EXPECT_EQ(state.alignBox.right, 3);
    EXPECT_EQ(state.alignBox.bottom, 2);
    EXPECT_EQ(state.alignBox.top, 5);
    EXPECT_EQ(g_calls.boxes, 0);
    // Four zeros count as no box given, so the document is asked and its right edge of 3 comes
    // back.
    const double zero[4] = {};
    ASSERT_TRUE(ComputeAlignBox(&state, zero));
    EXPECT_EQ(g_calls.boxes, 1);
    EXPECT_EQ(state.alignBox.right, 3);
    // Without a rendering table there is nobody to compute the box.
    DataObjectState nothing;
    EXPECT_FALSE(ComputeAlignBox(&nothing, zero));

    // Emptied so that building the caches has to compute it again, taking the count from 1 to 2.
    state.alignBox = AlignBox{};
    state.canLink = true;
    // Needed for the link descriptor; canLink alone would be cleared for want of a name.
    ASSERT_EQ(CreateFileMoniker(u"C:\\PLAN.PXD", &state.linkMoniker), S_OK);
    UpdatePictureCaches(&state);
    EXPECT_NE(state.descriptorCache, 0u);
    EXPECT_NE(state.linkDescriptorCache, 0u);
    EXPECT_EQ(g_calls.boxes, 2);
    // Descriptors come from the caches.
    STGMEDIUM m{};
    ASSERT_EQ(Get(kSlotLinkSourceDescriptor, &m), S_OK);
    // The sizes are compared, not the handles: the medium is released just below while the state
    // keeps its cache.
    EXPECT_EQ(GlobalSize(m.hGlobal), GlobalSize(state.linkDescriptorCache));
    ReleaseStgMedium(&m);
}


TEST_F(DataObjectTest, AdviseGoesToTheHolderOfItsFormat) {
    // The object works on a state of its own. The fixture's state gets no advise holders from it,
    // which the end of this test relies on.
    IDataObject* data = CreateContentDataObject(state);
    ASSERT_NE(data, nullptr);
    DataObjectState* s = ContentDataObjectState(data);
    ASSERT_NE(s, nullptr);
    RecordingSink sink;
    FORMATETC picture = Request(kSlotMetafilePicture, TYMED_MFPICT);
    FORMATETC action = Request(kSlotNotesDocAction);
    DWORD plain = 0, notes = 0;
    ASSERT_EQ(data->DAdvise(&picture, ADVF_NODATA, &sink, &plain), S_OK);
    ASSERT_EQ(data->DAdvise(&action, ADVF_NODATA, &sink, &notes), S_OK);
    EXPECT_EQ(plain, 1u);
    // Each holder numbers its connections from 1, so both would give the same cookie. The added
    // bit keeps them apart and tells DUnadvise which holder to go to.
    EXPECT_EQ(notes, kNotesAdviseBit | 1);
    ASSERT_NE(s->notesAdviseHolder, nullptr);
    s->adviseHolder->SendOnDataChange(data, 0, 0);
    // The same sink is in both holders, so a count of 1 means the Notes holder was left alone.
    EXPECT_EQ(sink.told, 1);
    IEnumSTATDATA* e = nullptr;
    ASSERT_EQ(data->EnumDAdvise(&e), S_OK);
    STATDATA one;
    ASSERT_EQ(e->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one.formatetc.cfFormat, CF_METAFILEPICT);
    // Next hands out the sink with a reference of its own. Kept, it would spoil the count of
    // references below.
    one.pAdvSink->Release();
    e->Release();
    EXPECT_EQ(data->DUnadvise(notes), S_OK);
    // The connection is gone after the first call, so its cookie is no longer known.
    EXPECT_EQ(data->DUnadvise(notes), OLE_E_NOCONNECTION);
    EXPECT_EQ(data->DUnadvise(plain), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    data->Release();

    // A transfer copy takes no sinks.
    state.sourceIsTransferCopy = true;
    DWORD cookie = 9;
    EXPECT_EQ(DataObjectDAdvise(&state, nullptr, &picture, 0, &sink, &cookie), S_OK);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(state.adviseHolder, nullptr);
    // No cookie was ever given out for this state, yet the call answers S_OK and not
    // OLE_E_NOCONNECTION.
    EXPECT_EQ(DataObjectDUnadvise(&state, 1), S_OK);
    IEnumSTATDATA* none = e;  // any value: it is cleared
    EXPECT_EQ(DataObjectEnumDAdvise(&state, &none), S_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(sink.refs, 1u);
}

}  // namespace
