// The media data objects hand over, the advise holder that tells a data
// object's sinks, and the object descriptor with its two strings.
#include "platform/com/data_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ole_object.h"
#include "platform/com/storage.h"
#include "platform/com/storage_interfaces.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/memory.h"
#include "platform/tests/counting_object.h"

namespace {

TEST(StgMedium, ReleaseFreesWhatEachMediumHolds) {
    // A global block goes; a medium kept by its giver only releases the giver.
    STGMEDIUM m{TYMED_HGLOBAL, {}, nullptr};
    m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
    // The handle is copied first because releasing the medium resets it to TYMED_NULL with a zero
    // handle, leaving nothing to query.
    const HGLOBAL freed = m.hGlobal;
    ReleaseStgMedium(&m);
    EXPECT_EQ(GlobalFlags(freed), GMEM_INVALID_HANDLE);
    EXPECT_EQ(m.tymed, TYMED_NULL);
    EXPECT_EQ(m.hGlobal, 0u);

    CountingObject<IUnknown> giver;
    // One reference stands for the test and one for the medium about to be filled. Releasing the
    // medium gives back only the second, and the block stays valid, so the test frees it itself.
    giver.refs = 2;
    m = STGMEDIUM{TYMED_HGLOBAL, {}, &giver};
    m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
    const HGLOBAL kept = m.hGlobal;
    ReleaseStgMedium(&m);
    EXPECT_EQ(giver.refs, 1u);
    EXPECT_NE(GlobalFlags(kept), GMEM_INVALID_HANDLE);
    GlobalFree(kept);

    // A stream and a storage are released once.
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(0, TRUE, &stream), S_OK);
    // With this extra reference the stream survives the medium's release. The final Release
    // returning 0 then shows that exactly one reference was taken.
    stream->AddRef();
    m = STGMEDIUM{TYMED_ISTREAM, {}, nullptr};
    m.pstm = stream;
    ReleaseStgMedium(&m);
    EXPECT_EQ(stream->Release(), 0u);

    // A file medium frees its name; a metafile picture block without the
    // drawing layer frees the block.
    m = STGMEDIUM{TYMED_FILE, {}, nullptr};
    // The name must come from the task allocator, since the medium's release frees it as task
    // memory.
    m.lpszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc(8));
    ReleaseStgMedium(&m);  // the sanitizer tells a leak
    m = STGMEDIUM{TYMED_MFPICT, {}, nullptr};
    // The block is zeroed so that it holds no metafile handle, which leaves only the block itself
    // to free.
    m.hMetaFilePict = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    const HGLOBAL picture = m.hMetaFilePict;
    ReleaseStgMedium(&m);
    EXPECT_EQ(GlobalFlags(picture), GMEM_INVALID_HANDLE);
    ReleaseStgMedium(nullptr);
}

// A data object whose text is its one format, and a sink that records what
// it was told.
class TextData : public CountingObject<DataObjectBase, IID_IDataObject> {
public:
    // Counts every request, even one refused for its format, so asked tells how often the holder
    // fetched data. A null pUnkForRelease passes the block to the receiver, who must free it with
    // ReleaseStgMedium.
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        ++asked;
        if (f->cfFormat != CF_TEXT) return DV_E_FORMATETC;
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }
    int asked = 0;
};

class Sink : public CountingObject<IAdviseSink, IID_IAdviseSink> {
public:
    // Notes only the format and the kind of medium and keeps no pointer past the call. A
    // TYMED_NULL entry means the sink was told without being given data.
    STDMETHODIMP_(void) OnDataChange(FORMATETC* f, STGMEDIUM* m) override {
        told.push_back(f->cfFormat);
        media.push_back(m->tymed);
    }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
    std::vector<WORD> told;
    std::vector<DWORD> media;
};

TEST(DataAdviseHolder, TellsEachSinkByItsFlags) {
    IDataAdviseHolder* holder = nullptr;
    ASSERT_EQ(CreateDataAdviseHolder(&holder), S_OK);
    TextData data;
    Sink plain, noData, once, primed;
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    DWORD c[4] = {};
    ASSERT_EQ(holder->Advise(&data, &text, 0, &plain, &c[0]), S_OK);
    ASSERT_EQ(holder->Advise(&data, &text, ADVF_NODATA, &noData, &c[1]), S_OK);
    ASSERT_EQ(holder->Advise(&data, &text, ADVF_ONLYONCE, &once, &c[2]), S_OK);
    ASSERT_EQ(holder->Advise(&data, &text, ADVF_PRIMEFIRST, &primed, &c[3]), S_OK);
    // Connections are numbered from 1 in the order of the Advise calls, so 0 never stands for a
    // live one here.
    EXPECT_EQ(c[0], 1u);
    EXPECT_EQ(c[3], 4u);
    EXPECT_EQ(primed.told.size(), 1u);  // told at once
    EXPECT_EQ(plain.refs, 2u);

    IEnumSTATDATA* e = nullptr;
    ASSERT_EQ(holder->EnumAdvise(&e), S_OK);
    STATDATA s[5];
    ULONG got = 0;
    // Asking for five when four exist yields S_FALSE together with the four, so the count has to
    // be read even without S_OK. Entries follow the order of Advise, which puts noData at index 1.
    EXPECT_EQ(e->Next(5, s, &got), S_FALSE);
    ASSERT_EQ(got, 4u);
    EXPECT_EQ(s[1].advf, ADVF_NODATA);
    // Each entry carries its own reference to the sink. If these were not released, the checks for
    // refs equal to 1 further down would fail.
    for (ULONG i = 0; i < got; ++i) s[i].pAdvSink->Release();
    e->Release();

    ASSERT_EQ(holder->SendOnDataChange(&data, 0, 0), S_OK);
    // The second round shows what ADVF_ONLYONCE does: the sink was dropped after the first, so it
    // stays at one notice and one reference. The primed sink reaches three, one on Advise and one
    // from each round.
    ASSERT_EQ(holder->SendOnDataChange(&data, 0, 0), S_OK);
    EXPECT_EQ(plain.media, (std::vector<DWORD>{TYMED_HGLOBAL, TYMED_HGLOBAL}));
    EXPECT_EQ(noData.media, (std::vector<DWORD>{TYMED_NULL, TYMED_NULL}));
    EXPECT_EQ(once.told.size(), 1u);
    EXPECT_EQ(once.refs, 1u);
    EXPECT_EQ(primed.told.size(), 3u);
    EXPECT_EQ(data.asked, 1 + 3 + 2);  // the primed first notice; three sinks want data, then two

    EXPECT_EQ(holder->Unadvise(c[2]), OLE_E_NOCONNECTION);  // gone after its one notice
    EXPECT_EQ(holder->Unadvise(c[0]), S_OK);
    EXPECT_EQ(plain.refs, 1u);
    // The two sinks still connected are let go together with the holder, without an Unadvise of
    // their own.
    EXPECT_EQ(holder->Release(), 0u);
    EXPECT_EQ(noData.refs, 1u);
    EXPECT_EQ(primed.refs, 1u);
}

// A sink of close, save and rename notices that may unadvise itself from
// its close notice.
class NoticeSink : public CountingObject<IAdviseSink, IID_IAdviseSink> {
public:
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    // A lower-case letter means a moniker came along and a capital means null, so told shows the
    // argument as well as the order of notices.
    STDMETHODIMP_(void) OnRename(IMoniker* m) override { told += m ? "r" : "R"; }
    STDMETHODIMP_(void) OnSave() override { told += "s"; }
    STDMETHODIMP_(void) OnClose() override {
        told += "c";
        // Calls back into the holder while it is still sending the close notice, so the holder's
        // list shrinks in the middle of its walk.
        if (holder) holder->Unadvise(connection);
    }
    std::string told;
    IOleAdviseHolder* holder = nullptr;
    DWORD connection = 0;
};

TEST(OleAdviseHolder, TellsEverySinkEvenWhenOneLeavesDuringItsNotice) {
    IOleAdviseHolder* holder = nullptr;
    ASSERT_EQ(CreateOleAdviseHolder(&holder), S_OK);
    NoticeSink leaving, staying;
    // Starts at 7 to show that a refused Advise clears the connection. It uses up no number
    // either, as the two sinks registered next get 1 and 2.
    DWORD none = 7;
    EXPECT_EQ(holder->Advise(nullptr, &none), E_INVALIDARG);
    EXPECT_EQ(none, 0u);
    ASSERT_EQ(holder->Advise(&leaving, &leaving.connection), S_OK);
    DWORD c = 0;
    ASSERT_EQ(holder->Advise(&staying, &c), S_OK);
    EXPECT_EQ(c, 2u);
    // Set only after both sinks are registered; from here on the first close notice makes this
    // sink leave.
    leaving.holder = holder;

    EXPECT_EQ(holder->SendOnSave(), S_OK);
    EXPECT_EQ(holder->SendOnRename(nullptr), S_OK);
    // The leaving sink stands before the staying one, so a walk that simply moved to the next
    // index after the removal would skip the latter. The second close reaches only the sink that
    // stayed, hence "sRc" against "sRcc".
    EXPECT_EQ(holder->SendOnClose(), S_OK);
    EXPECT_EQ(holder->SendOnClose(), S_OK);
    EXPECT_EQ(leaving.told, "sRc");
    EXPECT_EQ(staying.told, "sRcc");
    EXPECT_EQ(leaving.refs, 1u);
    EXPECT_EQ(holder->Unadvise(leaving.connection), OLE_E_NOCONNECTION);

    IEnumSTATDATA* e = nullptr;
    ASSERT_EQ(holder->EnumAdvise(&e), S_OK);
    STATDATA s[2];
    ULONG got = 0;
    EXPECT_EQ(e->Next(2, s, &got), S_FALSE);
    ASSERT_EQ(got, 1u);
    // The remaining sink keeps its number 2 after the first has left; connections are not
    // renumbered.
    EXPECT_EQ(s[0].dwConnection, 2u);
    s[0].pAdvSink->Release();
    e->Release();
    EXPECT_EQ(holder->Release(), 0u);
    EXPECT_EQ(staying.refs, 1u);
}

// Copies the block's full size while it is locked, so the bytes stay usable after the caller frees
// the handle, which this function does not do.
std::vector<BYTE> Bytes(HGLOBAL h) {
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    std::vector<BYTE> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

TEST(ObjectDescriptor, WrittenAndReadBack) {
    OBJECTDESCRIPTOR head{};
    head.dwDrawAspect = DVASPECT_CONTENT;
    head.sizel = {2540, 1270};
    head.dwStatus = OLEMISC_CANLINKBYOLE1;
    const HGLOBAL h = MakeObjectDescriptor(head, u"Drawing", u"C:\\plan.pxd");
    ASSERT_NE(h, 0u);
    const std::vector<BYTE> b = Bytes(h);
    GlobalFree(h);
    OBJECTDESCRIPTOR d;
    std::u16string type, source;
    ASSERT_TRUE(ReadObjectDescriptor(b.data(), b.size(), &d, &type, &source));
    // The head takes 52 bytes, "Drawing" 8 UTF-16 units with its zero (16 bytes) and the path 12
    // units (24 bytes), 92 in all. The type name begins right behind the head.
    EXPECT_EQ(d.cbSize, 52u + 16 + 24);
    EXPECT_EQ(d.dwFullUserTypeName, 52u);
    EXPECT_EQ(d.sizel.cy, 1270);
    EXPECT_EQ(type, u"Drawing");
    EXPECT_EQ(source, u"C:\\plan.pxd");

    // Without a source of copy its offset is 0 and it reads as empty.
    const HGLOBAL bare = MakeObjectDescriptor(head, u"Drawing", nullptr);
    const std::vector<BYTE> c = Bytes(bare);
    GlobalFree(bare);
    ASSERT_TRUE(ReadObjectDescriptor(c.data(), c.size(), &d, &type, &source));
    EXPECT_EQ(d.dwSrcOfCopy, 0u);
    EXPECT_TRUE(source.empty());
}

TEST(ObjectDescriptor, CraftedBlocksAreRefused) {
    OBJECTDESCRIPTOR head{};
    const HGLOBAL h = MakeObjectDescriptor(head, u"Drawing", u"x");
    const std::vector<BYTE> good = Bytes(h);
    GlobalFree(h);
    // Returns a copy of the good block with one 4-byte field overwritten, so each case differs
    // from a valid descriptor in a single value. Offset 0 is cbSize.
    auto with = [&](size_t offset, DWORD value) {
        std::vector<BYTE> b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // The good block is 52 + 16 + 4 = 72 bytes. A stated size of 74 reaches past it, 20 does not
    // cover the head, and 70 cuts off just the zero that ends "x". The name offsets 8 and 4000
    // point into the head and beyond the end.
    const Case cases[] = {
        {"shorter than the head", std::vector<BYTE>(good.begin(), good.begin() + 51)},
        {"size past the block", with(0, static_cast<DWORD>(good.size() + 2))},
        {"size inside the head", with(0, 20)},
        {"type name inside the head", with(offsetof(OBJECTDESCRIPTOR, dwFullUserTypeName), 8)},
        {"type name past the end", with(offsetof(OBJECTDESCRIPTOR, dwFullUserTypeName), 4000)},
        {"source without its zero", with(0, static_cast<DWORD>(good.size() - 2))},
    };
    for (const Case& c : cases) {
        OBJECTDESCRIPTOR d;
        std::u16string type, source;
        EXPECT_FALSE(ReadObjectDescriptor(c.bytes.data(), c.bytes.size(), &d, &type, &source)) << c.what;
        // Neither string may be filled on a refusal, not even when only the source is bad and the
        // type name before it could have been read.
        EXPECT_TRUE(type.empty() && source.empty()) << c.what;
    }
}

}  // namespace
