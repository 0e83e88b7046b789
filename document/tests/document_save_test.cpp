#include "document/store/document_save.h"

#include <gtest/gtest.h>

#include "core/base/app_control_block.h"
#include "core/component/block_objects.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/summary_info.h"
#include "core/files/file_services.h"
#include "core/text/text_helpers.h"
#include "document/documents/summary_services.h"
#include "document/store/save_faults.h"
#include "document/store/store_writer.h"
#include "document/store_target.h"
#include "document/tests/document_fixture.h"
#include "platform/com/storage.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

using namespace doc_test;

namespace {

std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    EXPECT_EQ(GetFullPath(full, path.c_str(), MAX_PATH), 0);
    return full;
}

class SaveTest : public DocumentTest {
protected:
    void TearDown() override {
        SetSaveFaultAt(0);
        rsvd_appcb.NetFlags = 0;
        DocumentTest::TearDown();
    }
    // A store on a saved file of two pages.
    BlockRef* SavedStore(const std::string& path, DWORD version = kFileVersion4) {
        BlockRef* store = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
        EXPECT_EQ(SetSaveVersion(store, version), 0);
        BlockRef* doc = BuildDocument(store, 2);
        Release(doc);
        EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        return store;
    }
    // Changes one root text so that the next save writes something new.
    static void Touch(BlockRef* store, BYTE seed) {
        BlockRef* doc = DocumentRootOf(store);
        BlockRef* text = nullptr;
        ASSERT_EQ(OpenBlockByType(doc, &text, kNameText, 0), 0);
        Fill(text, 90, seed);
        ReleaseAll(text, doc);
    }
    static BYTE FirstTextByte(BlockRef* store) {
        BlockRef* doc = DocumentRootOf(store);
        BlockRef* text = nullptr;
        EXPECT_EQ(OpenBlockByType(doc, &text, kNameText, 0), 0);
        BYTE b = text ? text->address[0] : 0;
        ReleaseAll(text, doc);
        return b;
    }
};

TEST_F(SaveTest, TargetsAndTheirRefusals) {
    std::string path = Path("a.pxd");
    BlockRef* store = SavedStore(path);
    Bytes saved = ReadFileBytes(path);
    // A save-as to the store's own path is a save in place.
    Touch(store, 9);
    ASSERT_EQ(WriteDocumentFile(nullptr, path.c_str(), store, kSaveAs, false), 0);
    EXPECT_STREQ(StoreFileName(store), FullPath(path).c_str());
    // A copy onto it is refused before anything is written.
    Bytes now = ReadFileBytes(path);
    EXPECT_EQ(WriteDocumentFile(nullptr, path.c_str(), store, kSaveCopy, false), kErrFileInUse);
    EXPECT_EQ(ReadFileBytes(path), now);
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveAs, false), kErrNullPointer);
    EXPECT_EQ(WriteDocumentFile(nullptr, "", store, kSaveCopy, false), kErrNullPointer);
    BlockRef* doc = DocumentRootOf(store);
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, doc, kSaveInPlace, false), kErrNotFileStore);
    Release(doc);

    // A copy leaves the store on its file; the copy reads back.
    std::string copy = Path("copy.pxd");
    ASSERT_EQ(WriteDocumentFile(nullptr, copy.c_str(), store, kSaveCopy, false), 0);
    EXPECT_STREQ(StoreFileName(store), FullPath(path).c_str());
    EXPECT_EQ(FirstTextByte(store), 9);
    // Save-as moves the store to the new name and leaves the old file alone.
    std::string other = Path("b.pxd");
    Touch(store, 17);
    ASSERT_EQ(WriteDocumentFile(nullptr, other.c_str(), store, kSaveAs, false), 0);
    EXPECT_STREQ(StoreFileName(store), FullPath(other).c_str());
    EXPECT_EQ(ReadFileBytes(path), now);
    Release(store);
    for (auto [name, seed] : {std::pair{copy, 9}, std::pair{other, 17}}) {
        ASSERT_EQ(OpenFileAsStore(nullptr, name.c_str(), &store, 0), 0) << name;
        EXPECT_EQ(FirstTextByte(store), seed);
        Release(store);
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.pxd", "b.pxd", "copy.pxd"})) << "no temporary is left";
    // An untitled store has no file to save in place.
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), kErrUntitled);
    Release(store);
    ClearErrorTrace();
}

TEST_F(SaveTest, ReadOnlySavesMarkTheFileAndTheStore) {
    std::string path = Path("ro.pxd");
    BlockRef* store = SavedStore(path);
    ASSERT_EQ(WriteDocumentFile(nullptr, Path("ro2.pxd").c_str(), store, kSaveAs, true), 0);
    EXPECT_TRUE(IsStoreReadOnly(store));
    WORD readOnly = 0;
    GetFileAttrs(Path("ro2.pxd").c_str(), &readOnly);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), kErrReadOnly);
    Release(store);
}

TEST_F(SaveTest, ACallersStorageGetsTheTemporaryStreamRenamed) {
    std::string path = Path("host.cmp");
    BSTR wide = AnsiToBstr(path.c_str());
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg), S_OK);
    FreeBstr(wide);
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(stg, "PlexaDocument", &store), 0);
    EXPECT_EQ(GetKeeperKind(store), kTargetCallerStream);
    ASSERT_EQ(SetSaveVersion(store, kFileVersion4), 0);
    BlockRef* doc = BuildDocument(store, 1);
    Release(doc);
    ASSERT_EQ(WriteDocumentFile(stg, nullptr, store, kSaveInPlace, false), 0);
    Release(store);
    IStream* s = nullptr;
    EXPECT_EQ(stg->OpenStream(u"TempPlexaDocument", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s),
              STG_E_FILENOTFOUND);
    ASSERT_EQ(OpenFileAsStore(stg, "PlexaDocument", &store, 0), 0);
    doc = DocumentRootOf(store);
    EXPECT_TRUE(doc);
    ReleaseAll(doc, store);
    stg->Release();
}

TEST_F(SaveTest, AFileSwappedInBeforeTheReopenIsRefused) {
    std::string path = Path("mine.pxd"), foreign = Path("foreign.pxd");
    BlockRef* other = SavedStore(foreign);
    Touch(other, 3);
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, other, kSaveInPlace, false), 0);
    Release(other);
    BlockRef* store = SavedStore(path);
    // The file this store wrote passes; a foreign one with the same layout does not.
    CloseStoreFile(store, kCloseKeepFile);
    StoreFiles* files = StoreFilesOf(store);
    files->tokenPending = true;
    EXPECT_EQ(OpenStoreFile(nullptr, store, false, true), 0);
    CloseStoreFile(store, kCloseKeepFile);
    std::filesystem::copy_file(foreign, path, std::filesystem::copy_options::overwrite_existing);
    files->tokenPending = true;
    EXPECT_EQ(OpenStoreFile(nullptr, store, false, true), kErrFileCorrupt);
    EXPECT_FALSE(IsFileRecordOpen(&files->open));
    Release(store);
}

// A save in place that fails at every step it takes, in turn, for a plain
// file (version 2) and a compound file: the old file stays byte for byte and
// the store stays on it with its contents; no temporary is left, except
// after a failed rename, which keeps it.
TEST_F(SaveTest, AFailureAtAnyStepLeavesTheOldFileWhole) {
    for (DWORD version : {kFileVersion2, kFileVersion4}) {
        SCOPED_TRACE(version);
        std::string path = Path(version == kFileVersion2 ? "plain.pxd" : "compound.pxd");
        BlockRef* store = SavedStore(path, version);
        const size_t files = Files().size();
        // Count the steps of a save.
        Touch(store, 40);
        SetSaveFaultAt(0);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        const DWORD steps = SaveStepsCounted();
        ASSERT_GT(steps, 3u);
        int renames = 0;
        for (DWORD n = 1; n <= steps; ++n) {
            SCOPED_TRACE(n);
            Bytes old = ReadFileBytes(path);
            Touch(store, static_cast<BYTE>(n));
            SetSaveFaultAt(n);
            ErrorCode err = WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false);
            SetSaveFaultAt(0);
            EXPECT_EQ(ReadFileBytes(path), old);
            if (err == kErrCannotRename) {
                ++renames;
                std::vector<std::string> now = Files();
                ASSERT_EQ(now.size(), files + 1) << "the temporary is kept";
                for (auto& name : now)
                    if (name.find("PX0") != std::string::npos) std::filesystem::remove(dir + "/" + name);
            } else {
                EXPECT_EQ(err, kErrDiskFull);
            }
            EXPECT_EQ(Files().size(), files);
            EXPECT_TRUE(IsFileRecordOpen(&StoreFilesOf(store)->open));
            EXPECT_EQ(LoadAllStoreBlocks(store), 0);
            EXPECT_EQ(FirstTextByte(store), static_cast<BYTE>(n));
        }
        EXPECT_EQ(renames, 1);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        Release(store);
        ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
        EXPECT_EQ(FirstTextByte(store), static_cast<BYTE>(steps));
        Release(store);
    }
}

UINT Remote(const char*) { return DRIVE_REMOTE; }

TEST_F(SaveTest, NetFlagsSendARemoteSaveThroughTheTemporaryFolder) {
    std::string path = Path("net.pxd");
    SetDriveTypeProbe(Remote);
    BlockRef* store = SavedStore(path);
    rsvd_appcb.NetFlags = kNetFlagUsedAttribute;
    Touch(store, 5);
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    EXPECT_EQ(Files(), std::vector<std::string>{"net.pxd"});
    Release(store);
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(FirstTextByte(store), 5);
    Release(store);
    EXPECT_TRUE(std::filesystem::is_empty(TestRootDir() + "/tmp") ||
                std::none_of(std::filesystem::directory_iterator(TestRootDir() + "/tmp"), {},
                             [](auto& e) { return e.path().filename().string().find("PX0") != std::string::npos; }));
}

TEST_F(SaveTest, SaveStoreAsWritesTheSecondStoreInPlace) {
    std::string path = Path("doc.pxd");
    BlockRef* store = SavedStore(path);
    BlockRef* second = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &second), 0);
    ASSERT_EQ(SetSaveVersion(second, kFileVersion2), 0);
    BlockRef* doc = BuildDocument(second, 1);
    Release(doc);
    char buffer[MAX_PATH] = {};
    ASSERT_EQ(SaveStoreAs(nullptr, buffer, second, store, kSaveInPlace, false), 0);
    EXPECT_STREQ(buffer, FullPath(path).c_str());
    EXPECT_EQ(Files(), std::vector<std::string>{"doc.pxd"});
    ReleaseAll(second, store);
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(GetLoadVersion(store), kFileVersion2);
    Release(store);
}

// The summary of the store's open document and its information stream go
// into the compound file with each save, and the document reads them back.
TEST_F(SaveTest, ASavedDocumentCarriesItsSummaryAndInformationStreams) {
    InstallDocumentSummaryServices();
    const std::string path = Path("summary.pxd");
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);  // untitled, as a new document
    ASSERT_EQ(SetSaveVersion(store, kFileVersion4), 0);
    BlockRef* doc = BuildDocument(store, 1);
    struct Text {
        DWORD id;
        const char* text;
        HRESULT (STDMETHODCALLTYPE IVSummaryProperties::*set)(LPCWSTR);
        HRESULT (STDMETHODCALLTYPE IVSummaryProperties::*get)(LPCWSTR*);
    };
    const Text kTexts[] = {
        {kSummaryTitle, "Floor plan", &IVSummaryProperties::SetTitle, &IVSummaryProperties::GetTitle},
        {kSummarySubject, "Halls", &IVSummaryProperties::SetSubject, &IVSummaryProperties::GetSubject},
        {kSummaryAuthor, "Ann", &IVSummaryProperties::SetAuthor, &IVSummaryProperties::GetAuthor},
        {kSummaryKeywords, "doors, walls", &IVSummaryProperties::SetKeywords, &IVSummaryProperties::GetKeywords},
        {kSummaryComments, "second draft", &IVSummaryProperties::SetComments, &IVSummaryProperties::GetComments},
        {kSummaryTemplate, "C:\\basic.pxt", &IVSummaryProperties::SetTemplate, &IVSummaryProperties::GetTemplate},
    };
    auto wide = [](const char* text) {
        std::u16string w;
        while (*text) w += static_cast<char16_t>(static_cast<BYTE>(*text++));
        return w;
    };
    IVSummaryProperties* summary = nullptr;
    ASSERT_EQ(GetBlockObject(doc, IID_IVSummaryProperties, reinterpret_cast<void**>(&summary)), S_OK);
    for (const Text& t : kTexts) ASSERT_EQ((summary->*t.set)(reinterpret_cast<LPCWSTR>(wide(t.text).c_str())), S_OK);
    summary->Release();
    const Bytes icon = {1, 2, 3, 4, 5}, picture = {9, 8, 7};
    auto item = [](const Bytes& bytes) {
        Bytes v(8);
        DWORD head[2] = {kPropTypeBlob, static_cast<DWORD>(bytes.size())};
        std::memcpy(v.data(), head, 8);
        v.insert(v.end(), bytes.begin(), bytes.end());
        return v;
    };
    IVDocInfoAccess* access = nullptr;
    ASSERT_EQ(GetBlockObject(doc, IID_IVDocInfoAccess, reinterpret_cast<void**>(&access)), S_OK);
    CDocInfoStream* info = nullptr;
    ASSERT_EQ(access->GetDocInfoStream(&info), S_OK);
    ASSERT_EQ(info->SetDocInfoValue(kDocInfoIcon, item(icon).data()), S_OK);
    ASSERT_EQ(info->SetDocInfoValue(kDocInfoPicture, item(picture).data()), S_OK);
    access->Release();

    // Saved as, then in place: the second save rewrites the streams from the reopened file.
    ASSERT_EQ(WriteDocumentFile(nullptr, path.c_str(), store, kSaveAs, false), 0);
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    ReleaseAll(doc, store);

    auto stored = [](CDocInfoStream& from, DWORD id) {
        const BYTE* v = from.GetDocInfoValue(id);
        if (!v) return Bytes{};
        DWORD n;
        std::memcpy(&n, v + 4, 4);
        return Bytes(v + 8, v + 8 + n);
    };
    BSTR name = AnsiToBstr(path.c_str());
    IStorage* stg = nullptr;
    ASSERT_EQ(StgOpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg), S_OK);
    FreeBstr(name);
    IStream* stream = nullptr;
    ASSERT_EQ(stg->OpenStream(kSummaryStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    CPropertySet set;
    ASSERT_EQ(set.ReadPropertySet(stream), S_OK);
    stream->Release();
    for (const Text& t : kTexts) {
        const BYTE* v = set.GetPropertyValue(FMTID_SummaryInformation, t.id);
        ASSERT_NE(v, nullptr) << t.text;
        EXPECT_STREQ(reinterpret_cast<const char*>(v + 8), t.text);
    }
    {
        CDocInfoStream file(stg, false);
        EXPECT_EQ(stored(file, kDocInfoIcon), icon);
        EXPECT_EQ(stored(file, kDocInfoPicture), picture);
    }
    stg->Release();

    // The reopened document's object reads them from its file.
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    doc = DocumentRootOf(store);
    ASSERT_EQ(GetBlockObject(doc, IID_IVSummaryProperties, reinterpret_cast<void**>(&summary)), S_OK);
    for (const Text& t : kTexts) {
        LPCWSTR text = nullptr;
        ASSERT_EQ((summary->*t.get)(&text), S_OK);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), wide(t.text)) << t.text;
    }
    summary->Release();
    ASSERT_EQ(GetBlockObject(doc, IID_IVDocInfoAccess, reinterpret_cast<void**>(&access)), S_OK);
    ASSERT_EQ(access->GetDocInfoStream(&info), S_OK);
    EXPECT_EQ(stored(*info, kDocInfoIcon), icon);
    access->Release();
    ReleaseAll(doc, store);
    RegisterDocumentSummaryServices(nullptr);
}

}  // namespace
