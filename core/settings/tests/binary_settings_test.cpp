/*
 * Checks how records, grouped under numeric tags, travel between memory and PLEXA.BIN, a compound
 * file with one stream per tag. The fixture points the PLEXA INI entry of WIN.INI at a folder per
 * test, so the store's file can be inspected beside it. Tests add or change records through the
 * store, flush and compare the raw bytes with StreamOf, or plant bytes with PutStream and see what
 * the store loads. Both helpers open the file with exclusive sharing, so the store must not be
 * holding it then. Wrappers around the storage interfaces bring about a short write.
 */
#include "core/settings/binary_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "platform/com/storage.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

// Widens char by char with no code page, which is right for ASCII text such as the stream names.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A storage that passes everything on, except that the streams it creates
// take only half of what is written to them.
struct HalfStream : IStream {
    // Takes over the reference that CreateStream handed out, so the constructor does not add one;
    // the last Release gives it back.
    IStream* inner;
    ULONG refs = 1;
    explicit HalfStream(IStream* s) : inner(s) {}
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        if (--refs) return refs;
        inner->Release();
        delete this;
        return 0;
    }
    STDMETHODIMP Read(void* p, ULONG n, ULONG* got) override { return inner->Read(p, n, got); }
    // Reports success with a smaller count: of 46 bytes, 23 are passed on and counted in done. A
    // writer that looked at the HRESULT alone would take this for a complete write.
    STDMETHODIMP Write(const void* p, ULONG n, ULONG* done) override { return inner->Write(p, n / 2, done); }
    STDMETHODIMP Seek(LARGE_INTEGER d, DWORD o, ULARGE_INTEGER* at) override { return inner->Seek(d, o, at); }
    STDMETHODIMP SetSize(ULARGE_INTEGER s) override { return inner->SetSize(s); }
    STDMETHODIMP CopyTo(IStream* t, ULARGE_INTEGER n, ULARGE_INTEGER* r, ULARGE_INTEGER* w) override {
        return inner->CopyTo(t, n, r, w);
    }
    STDMETHODIMP Commit(DWORD f) override { return inner->Commit(f); }
    STDMETHODIMP Revert() override { return inner->Revert(); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) override { return inner->LockRegion(a, b, c); }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) override {
        return inner->UnlockRegion(a, b, c);
    }
    STDMETHODIMP Stat(STATSTG* s, DWORD f) override { return inner->Stat(s, f); }
    STDMETHODIMP Clone(IStream** out) override { return inner->Clone(out); }
};

struct ShortWriteStorage : IStorage {
    IStorage* inner;
    ULONG refs = 1;
    // Adds a reference of its own, so the caller may release its pointer to the inner storage
    // while the wrapper lives on.
    explicit ShortWriteStorage(IStorage* s) : inner(s) { inner->AddRef(); }
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        if (--refs) return refs;
        inner->Release();
        delete this;
        return 0;
    }
    STDMETHODIMP CreateStream(LPCOLESTR n, DWORD m, DWORD a, DWORD b, IStream** out) override {
        IStream* s = nullptr;
        // A stream is wrapped only if it was created; on failure the caller gets null and the
        // HRESULT of the real storage.
        HRESULT hr = inner->CreateStream(n, m, a, b, &s);
        *out = SUCCEEDED(hr) ? new HalfStream(s) : nullptr;
        return hr;
    }
    STDMETHODIMP OpenStream(LPCOLESTR n, void* r, DWORD m, DWORD b, IStream** out) override {
        return inner->OpenStream(n, r, m, b, out);
    }
    STDMETHODIMP CreateStorage(LPCOLESTR n, DWORD m, DWORD a, DWORD b, IStorage** out) override {
        return inner->CreateStorage(n, m, a, b, out);
    }
    STDMETHODIMP OpenStorage(LPCOLESTR n, IStorage* p, DWORD m, SNB x, DWORD r, IStorage** out) override {
        return inner->OpenStorage(n, p, m, x, r, out);
    }
    STDMETHODIMP CopyTo(DWORD c, const IID* i, SNB x, IStorage* d) override { return inner->CopyTo(c, i, x, d); }
    STDMETHODIMP MoveElementTo(LPCOLESTR n, IStorage* d, LPCOLESTR nn, DWORD f) override {
        return inner->MoveElementTo(n, d, nn, f);
    }
    STDMETHODIMP Commit(DWORD f) override { return inner->Commit(f); }
    STDMETHODIMP Revert() override { return inner->Revert(); }
    STDMETHODIMP EnumElements(DWORD a, void* b, DWORD c, IEnumSTATSTG** out) override {
        return inner->EnumElements(a, b, c, out);
    }
    STDMETHODIMP DestroyElement(LPCOLESTR n) override { return inner->DestroyElement(n); }
    STDMETHODIMP RenameElement(LPCOLESTR a, LPCOLESTR b) override { return inner->RenameElement(a, b); }
    STDMETHODIMP SetElementTimes(LPCOLESTR n, const FILETIME* a, const FILETIME* b, const FILETIME* c) override {
        return inner->SetElementTimes(n, a, b, c);
    }
    STDMETHODIMP SetClass(REFCLSID c) override { return inner->SetClass(c); }
    STDMETHODIMP SetStateBits(DWORD a, DWORD b) override { return inner->SetStateBits(a, b); }
    STDMETHODIMP Stat(STATSTG* s, DWORD f) override { return inner->Stat(s, f); }
};

// Without STGM_TRANSACTED a storage works in direct mode, so PutStream needs no Commit.
constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

class BinarySettings : public ::testing::Test {
protected:
    void SetUp() override {
        LoadEditionLibrary();
        dir_ = TestRootDir() + "/bin_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A PLEXA.BIN left by an earlier run would bring its records into this one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string win;
        HostPathToWin(dir_.c_str(), &win);
        // Has to be in place before CreateSettingsStore, because the store finds the folder of
        // PLEXA.BIN through this entry.
        ASSERT_TRUE(WriteProfileStringA("PLEXA", "INI", win.c_str()));
        file_ = Wide(win + "\\PLEXA.BIN");
        CreateErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        ASSERT_EQ(CreateSettingsStore(), kErrNone);
    }
    void TearDown() override {
        CloseTaggedRecords();
        // A null value deletes the INI key, so later tests do not inherit the folder.
        WriteProfileStringA("PLEXA", "INI", nullptr);
    }
    // The stream of a tag in the file, or "<none>".
    std::string StreamOf(WORD tag) {
        IStorage* s = nullptr;
        // Exclusive sharing fails while the file is open elsewhere, so "<no file>" can mean busy
        // as well as missing.
        if (FAILED(StgOpenStorage(file_.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &s)))
            return "<no file>";
        IStream* st = nullptr;
        std::u16string name = Wide("PLXPCTAG " + std::to_string(tag));
        std::string out = "<none>";
        if (SUCCEEDED(s->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &st))) {
            char b[70000];
            ULONG n = 0;
            st->Read(b, sizeof b, &n);
            out.assign(b, n);
            st->Release();
        }
        s->Release();
        return out;
    }
    void PutStream(WORD tag, const Bytes& bytes) {
        IStorage* s = nullptr;
        // STGM_CREATE replaces the whole file, so afterwards it holds this one tag and nothing
        // else.
        ASSERT_EQ(StgCreateDocfile(file_.c_str(), kRW | STGM_CREATE, 0, &s), S_OK);
        IStream* st = nullptr;
        std::u16string name = Wide("PLXPCTAG " + std::to_string(tag));
        ASSERT_EQ(s->CreateStream(name.c_str(), kRW | STGM_CREATE, 0, 0, &st), S_OK);
        ULONG n = 0;
        st->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
        st->Release();
        s->Release();
    }
    void Add(WORD tag, const std::string& text) {
        BYTE* data = nullptr;
        WORD id = 0;
        // An ASSERT in a helper ends the helper alone; the test goes on with a failure recorded.
        ASSERT_EQ(AddTaggedRecord(tag, static_cast<WORD>(text.size()), &data, &id), kErrNone);
        std::memcpy(data, text.data(), text.size());
    }
    std::vector<std::string> Records(WORD tag, std::vector<WORD>* ids = nullptr) {
        std::vector<std::string> out;
        WORD size = 0, id = 0;
        // The walk goes on from the tag's current record, so calling this helper moves that record
        // as a side effect.
        for (BYTE* d = FirstTaggedRecord(tag, &size, &id); d; d = NextTaggedRecord(tag, &size, &id)) {
            out.emplace_back(reinterpret_cast<char*>(d), size);
            if (ids) ids->push_back(id);
        }
        return out;
    }
    std::string dir_;
    std::u16string file_;
};

TEST_F(BinarySettings, RecordsGoToTheTagStreamAndComeBack) {
    Add(1, "first");
    Add(1, "second");
    Add(2, "other");
    ASSERT_EQ(FlushTaggedRecords(), kErrNone);
    // Three header words, version 1, two records and next id 3, then each record as size, id and
    // text. The size counts its own four-byte head: "first" gives 5 + 4 = 9. The literal is split
    // before "first" because \x00 followed by f would be read as one longer hex escape.
    const char golden[] = "\x01\x00\x02\x00\x03\x00" "\x09\x00\x01\x00" "first" "\x0a\x00\x02\x00" "second";
    EXPECT_EQ(StreamOf(1), std::string(golden, sizeof golden - 1));
    CloseTaggedRecords();

    // Opening the store afresh makes the records come from the file and not from memory.
    ASSERT_EQ(CreateSettingsStore(), kErrNone);
    std::vector<WORD> ids;
    EXPECT_EQ(Records(1, &ids), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ids, (std::vector<WORD>{1, 2}));
    WORD size = 0;
    // Finding a record makes it current, which ResizeGlobalRecord depends on.
    BYTE* d = FindTaggedRecord(1, 2, &size);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d), size), "second");
    // Resizing the current record keeps its start.
    ASSERT_EQ(ResizeGlobalRecord(1, 3, &d), kErrNone);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d), 3), "sec");
    EXPECT_EQ(Records(2), (std::vector<std::string>{"other"}));
    EXPECT_EQ(Records(1), (std::vector<std::string>{"first", "sec"}));
}

TEST_F(BinarySettings, NextIdZeroIsRenumbered) {
    // Version 1, two records and next id 0, then "a" with id 40 and "bc" with id 9. The load drops
    // these ids, numbers the records 1 and 2 in stream order and hands out 3 next.
    PutStream(3, {1, 0, 2, 0, 0, 0, 5, 0, 40, 0, 'a', 6, 0, 9, 0, 'b', 'c'});
    std::vector<WORD> ids;
    EXPECT_EQ(Records(3, &ids), (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(ids, (std::vector<WORD>{1, 2}));
    WORD id = 0;
    BYTE* data = nullptr;
    ASSERT_EQ(AddTaggedRecord(3, 1, &data, &id), kErrNone);
    EXPECT_EQ(id, 3);
}

TEST_F(BinarySettings, DamagedStreamsLoadEmpty) {
    // Headers that do not pass: another version, more records than ids, too short.
    for (const Bytes& bytes : {Bytes{2, 0, 0, 0, 1, 0}, Bytes{1, 0, 5, 0, 1, 0}, Bytes{1, 0}}) {
        // With ids counted from 1, five records need a next id of at least 6, so a next id of 1 is
        // refused.
        PutStream(4, bytes);
        EXPECT_EQ(LoadTag(4, false), kErrNoSuchTag) << bytes.size();
        CloseTaggedRecords();
        ASSERT_EQ(CreateSettingsStore(), kErrNone);
    }
    // A header that passes with records that do not: the block is made empty.
    for (const Bytes& bytes : {Bytes{1, 0, 1, 0, 2, 0, 9, 0, 1, 0, 'a'}, Bytes{1, 0, 2, 0, 3, 0, 5, 0, 1, 0, 'a'}}) {
        // The first stream announces a record of 9 bytes where 5 are left; the second announces
        // two records and holds one.
        PutStream(4, bytes);
        EXPECT_EQ(LoadTag(4, false), kErrNone);
        EXPECT_TRUE(Records(4).empty());
        // The tag has to leave memory before the next stream is planted, otherwise the loaded
        // block would answer in its place.
        CloseTaggedRecords();
        ASSERT_EQ(CreateSettingsStore(), kErrNone);
    }
}

TEST_F(BinarySettings, DeletingTheLastRecordRemovesTheStream) {
    Add(1, "only");
    ASSERT_EQ(FlushTaggedRecords(), kErrNone);
    ASSERT_NE(StreamOf(1), "<none>");
    WORD size = 0;
    ASSERT_NE(FirstTaggedRecord(1, &size, nullptr), nullptr);
    // Size 0 deletes the current record, so no data pointer is needed and the tag has no current
    // record afterwards.
    ASSERT_EQ(ResizeGlobalRecord(1, 0, nullptr), kErrNone);
    EXPECT_EQ(CurrentTaggedRecord(1, &size, nullptr), nullptr);
    ASSERT_EQ(FlushTaggedRecords(), kErrNone);
    EXPECT_EQ(StreamOf(1), "<none>");
}

TEST_F(BinarySettings, FailedWriteKeepsTheOldStream) {
    Add(1, "kept");
    ASSERT_EQ(FlushTaggedRecords(), kErrNone);
    std::string before = StreamOf(1);

    IStorage* real = nullptr;
    ASSERT_EQ(StgOpenStorage(file_.c_str(), nullptr, kRW, nullptr, 0, &real), S_OK);
    auto* failing = new ShortWriteStorage(real);
    real->Release();
    AttachSettingsStorage(failing, kRW);
    ASSERT_EQ(AddRefSettingsFile(kRW, false), kErrNone);
    failing->Release();
    Add(1, "a longer record that will not be written whole");
    EXPECT_EQ(FlushTaggedRecords(), kErrTagShortWrite);
    // StreamOf opens the file exclusively, so the failing storage has to be let go first.
    ReleaseSettingsFile();
    EXPECT_EQ(StreamOf(1), before);

    // The block stays dirty: the next flush writes it.
    ASSERT_EQ(FlushTaggedRecords(), kErrNone);
    EXPECT_NE(StreamOf(1), before);
}

TEST_F(BinarySettings, Errors) {
    EXPECT_EQ(LoadTag(0, true), kErrNoSuchTag);
    EXPECT_EQ(LoadTag(7, false), kErrNoSuchTag);
    BYTE* data = nullptr;
    EXPECT_EQ(AddTaggedRecord(7, 0, &data, nullptr), kErrTagRecordSize);
    // The size word includes the four-byte head: 65532 + 4 = 65536 no longer fits in 16 bits.
    EXPECT_EQ(AddTaggedRecord(7, 65532, &data, nullptr), kErrTagRecordSize);
    ASSERT_EQ(AddTaggedRecord(7, 60000, &data, nullptr), kErrNone);
    EXPECT_EQ(AddTaggedRecord(7, 6000, &data, nullptr), kErrTagTooLarge);
    // Adding a record does not make it current, so there is nothing to return or resize until
    // FirstTaggedRecord has run.
    EXPECT_EQ(CurrentTaggedRecord(7, nullptr, nullptr), nullptr);
    EXPECT_EQ(ResizeGlobalRecord(7, 10, &data), kErrNoCurrentRecord);
    WORD size = 0;
    ASSERT_NE(FirstTaggedRecord(7, &size, nullptr), nullptr);
    // 65531 + 4 = 65535 still fits the size word, so here the limit of the whole block decides,
    // which also has to hold the six-byte header.
    EXPECT_EQ(ResizeGlobalRecord(7, 65531, &data), kErrTagTooLarge);

    // A record damaged in memory drops its block at the flush.
    Add(8, "abc");
    ASSERT_NE(data = FirstTaggedRecord(8, &size, nullptr), nullptr);
    // This is the low byte of the record's size word. For "abc" it holds 3 + 4 = 7; a size of 2 is
    // less than the head alone, so the record cannot be valid.
    data[-4] = 2;
    EXPECT_EQ(FlushTaggedRecords(), kErrTagDamaged);
    EXPECT_EQ(LoadTag(8, false), kErrNoSuchTag);
    EXPECT_EQ(StreamOf(8), "<none>");
    ASSERT_NE(FirstTaggedRecord(7, &size, nullptr), nullptr);
    EXPECT_EQ(size, 60000);
}

TEST_F(BinarySettings, ADamagedBlockBeforeOthersLeavesThemFlushed) {
    Add(5, "first");
    Add(6, "second");
    WORD size = 0;
    BYTE* data = FirstTaggedRecord(5, &size, nullptr);
    ASSERT_NE(data, nullptr);
    // Turns the size of "first" from 9 into 0, a step with which a walk over the records could not
    // advance.
    data[-4] = 0;
    EXPECT_EQ(FlushTaggedRecords(), kErrTagDamaged);
    EXPECT_EQ(StreamOf(5), "<none>");
    // The error of tag 5 is returned, yet tag 6 is still written and stays loaded.
    EXPECT_NE(StreamOf(6), "<none>");
    EXPECT_EQ(Records(6), (std::vector<std::string>{"second"}));
}

}  // namespace
