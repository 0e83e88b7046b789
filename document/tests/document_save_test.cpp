#include "document/store/document_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


#include "core/base/app_control_block.h"
#include "core/component/block_objects.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/summary_info.h"
#include "core/files/file_services.h"
#include "core/text/text_helpers.h"
#include "document/tests/summary_services_fixture.h"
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
                for (auto& name : now) {
                    if (name.find("PX0") == std::string::npos) continue;
                    // Under a name that no later save takes for a leftover: ~PX0uuuu.TMP.
                    EXPECT_TRUE(name.size() == 12 && name.rfind("~PX0", 0) == 0 && name.substr(8) == ".TMP") << name;
                    std::filesystem::remove(dir + "/" + name);
                }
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


struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (name.find("~PX0") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A group other than the process's own that it may give its files, or -1.
gid_t OtherGroup() {
    if (geteuid() == 0) return 4242;
    gid_t groups[64];
    int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != getegid()) return groups[i];
    return static_cast<gid_t>(-1);
}

// The file keeps its permission bits, its group and (where the system lets
// the saving user) its owner over a save of either form; a new file gets
// 0666 less the umask.
TEST_F(SaveTest, ASaveKeepsTheFilesModeGroupAndOwner) {
    const gid_t group = OtherGroup();
    const bool root = geteuid() == 0;
    struct Case {
        mode_t mode;
        bool group;
        bool owner;  // another user's file in a shared folder
    };
    const Case kCases[] = {{0600, false, false}, {0640, false, false}, {0664, false, false},
                           {0640, true, false},  {0664, true, true}};
    int made = 0;
    for (DWORD version : {kFileVersion2, kFileVersion4}) {
        for (const Case& c : kCases) {
            if ((c.group && group == static_cast<gid_t>(-1)) || (c.owner && !root)) continue;
            SCOPED_TRACE(testing::Message() << version << " mode " << std::oct << c.mode << " group " << c.group
                                            << " owner " << c.owner);
            std::string folder = Path("shared");
            std::filesystem::create_directories(folder);
            ASSERT_EQ(chmod(folder.c_str(), c.owner ? 03777 : 0755), 0);
            std::string path = folder + "/attrs.pxd";
            BlockRef* store = SavedStore(path, version);
            const uid_t owner = c.owner ? 4243 : geteuid();
            ASSERT_EQ(chown(path.c_str(), owner, c.group ? group : getegid()), 0);
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
            Touch(store, 61);
            ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
            struct stat st = StatOf(path);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(st.st_gid, c.group ? group : getegid());
            EXPECT_EQ(st.st_uid, owner);
            EXPECT_TRUE(Temporaries(folder).empty());
            Release(store);
            ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
            EXPECT_EQ(FirstTextByte(store), 61);
            Release(store);
            std::filesystem::remove_all(folder);
            ++made;
        }
    }
    // A new file: 0666 less the umask.
    BlockRef* store = SavedStore(Path("old.pxd"));
    const mode_t mask = umask(027);
    ErrorCode err = WriteDocumentFile(nullptr, Path("new.pxd").c_str(), store, kSaveAs, false);
    umask(mask);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(StatOf(Path("new.pxd")).st_mode & 0777, 0640u);
    Release(store);
    if (made < 10) GTEST_SKIP() << "no other group or user to give a file: " << made << " of 10 cases made";
}

// A drawing reached through a link is saved to the file the link names, and
// the link stays.
TEST_F(SaveTest, ASaveThroughALinkWritesTheFileItNames) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // link -> what it names, made in order
        bool dangling;
    };
    const Case kCases[] = {
        {"a link in another folder", {{"plan.pxd", "other/real.pxd"}}, false},
        {"a chain of two links", {{"middle.pxd", "other/real.pxd"}, {"plan.pxd", "middle.pxd"}}, false},
        {"a dangling link", {{"plan.pxd", "other/real.pxd"}}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir + "/other");
        const std::string real = Path("other/real.pxd"), link = Path("plan.pxd");
        for (auto [from, to] : c.links) fs::create_symlink(to, Path(from));
        BlockRef* store = nullptr;
        if (c.dangling) {
            ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
            ASSERT_EQ(SetSaveVersion(store, kFileVersion4), 0);
            BlockRef* doc = BuildDocument(store, 1);
            Release(doc);
            Touch(store, 23);
            ASSERT_EQ(WriteDocumentFile(nullptr, link.c_str(), store, kSaveAs, false), 0);
            EXPECT_STREQ(StoreFileName(store), FullPath(link).c_str());
        } else {
            BlockRef* first = SavedStore(real);
            Release(first);
            ASSERT_EQ(OpenFileAsStore(nullptr, link.c_str(), &store, 0), 0);
            Touch(store, 23);
            ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        }
        // The store goes on reading through the link.
        EXPECT_EQ(FirstTextByte(store), 23);
        Touch(store, 24);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        Release(store);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.links.back().second);
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
        ASSERT_EQ(OpenFileAsStore(nullptr, real.c_str(), &store, 0), 0);
        EXPECT_EQ(FirstTextByte(store), 24);
        Release(store);
        EXPECT_TRUE(Temporaries(dir).empty());
        EXPECT_EQ(Temporaries(dir + "/other"), std::vector<std::string>{});
    }
}

// A file the user may not write is not replaced: the save is refused before
// anything is written.
TEST_F(SaveTest, AReadOnlyFileIsNotReplaced) {
    std::string path = Path("ro.pxd"), other = Path("theirs.pxd");
    BlockRef* store = SavedStore(path);
    BlockRef* second = SavedStore(other);
    Release(second);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(other.c_str(), 0444), 0);
    Bytes mine = ReadFileBytes(path), theirs = ReadFileBytes(other);
    Touch(store, 77);
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), kErrReadOnly);
    EXPECT_EQ(WriteDocumentFile(nullptr, other.c_str(), store, kSaveAs, false), kErrReadOnly);
    EXPECT_EQ(WriteDocumentFile(nullptr, other.c_str(), store, kSaveCopy, false), kErrReadOnly);
    EXPECT_EQ(ReadFileBytes(path), mine);
    EXPECT_EQ(ReadFileBytes(other), theirs);
    EXPECT_EQ(Files(), (std::vector<std::string>{"ro.pxd", "theirs.pxd"}));
    EXPECT_STREQ(StoreFileName(store), FullPath(path).c_str());
    Release(store);
    ClearErrorTrace();
}

// A folder the user may write but not list takes the save.
TEST_F(SaveTest, AFolderThatCannotBeListedTakesTheSave) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser lists every folder";
    std::string path = Path("plan.pxd");
    BlockRef* store = SavedStore(path);
    ASSERT_EQ(chmod(dir.c_str(), 0300), 0);
    Touch(store, 12);
    ErrorCode err = WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false);
    chmod(dir.c_str(), 0755);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{"plan.pxd"});
    Release(store);
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(FirstTextByte(store), 12);
    Release(store);
}

// How a save in a child process ends when its files reach the size limit:
// the child is killed there, stops there, or finds the disk full.
enum class Cut { kKilled, kStopped, kFull };

void KillSelf(int) { kill(getpid(), SIGKILL); }
void StopSelf(int) { raise(SIGSTOP); }

// Saves the store in place in a child whose files may not grow past limit
// bytes. For kFull the child's result is read into *code and the child is gone;
// otherwise the child is left killed or stopped and its id returned.
pid_t SaveInChild(BlockRef* store, rlim_t limit, Cut cut, ErrorCode* code) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (cut == Cut::kStopped) {
            // A copy of its own: the parent's open of the drawing is not held from here.
            LoadAllStoreBlocks(store);
            CloseStoreFile(store, kCloseKeepFile);
        }
        signal(SIGXFSZ, cut == Cut::kFull ? SIG_IGN : cut == Cut::kKilled ? KillSelf : StopSelf);
        struct rlimit size = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        ErrorCode err = WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false);
        (void)!write(fds[1], &err, sizeof err);
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    if (cut == Cut::kFull) {
        *code = 0;
        (void)!read(fds[0], code, sizeof *code);
        waitpid(pid, &status, 0);
    } else {
        waitpid(pid, &status, WUNTRACED);
        if (cut == Cut::kStopped ? !WIFSTOPPED(status) : !WIFSIGNALED(status)) {
            if (WIFSTOPPED(status)) kill(pid, SIGKILL), waitpid(pid, &status, 0);
            pid = 0;  // the save did not reach the limit
        }
    }
    close(fds[0]);
    return pid;
}

// A save that is killed, or finds the disk full, wherever its files grow
// leaves the old file whole; a full disk is 101 at every step and leaves no
// temporary, and what a killed save left is removed by the next save of the
// drawing, which touches nothing else.
TEST_F(SaveTest, ASaveCutShortOrOutOfSpaceLeavesTheOldFileWhole) {
    for (DWORD version : {kFileVersion2, kFileVersion4}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/~PX0ABCD.plan.pxd.TMP");  // a folder, whatever its name
        for (const char* other : {"~PX01234.other.pxd.TMP", ".~PX01234.other.pxd.TMP.abc123", "notes.txt"})
            std::ofstream(Path(other)) << "kept";
        const std::string path = Path("plan.pxd");
        BlockRef* store = SavedStore(path, version);
        const std::vector<std::string> before = Files();
        const rlim_t size = ReadFileBytes(path).size();
        int killed = 0;
        for (rlim_t limit : {rlim_t(0), rlim_t(600), size / 2, size - 1}) {
            for (Cut cut : {Cut::kFull, Cut::kKilled}) {
                SCOPED_TRACE(testing::Message() << version << " limit " << limit << (cut == Cut::kFull ? " full" : " killed"));
                const Bytes old = ReadFileBytes(path);
                Touch(store, static_cast<BYTE>(limit));
                ErrorCode code = 0;
                pid_t pid = SaveInChild(store, limit, cut, &code);
                EXPECT_EQ(ReadFileBytes(path), old);
                if (cut == Cut::kFull) {
                    EXPECT_EQ(code, kErrDiskFull);
                    EXPECT_EQ(Files(), before);
                } else if (pid > 0) {
                    ++killed;
                }
            }
            ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
            EXPECT_EQ(Files(), before) << "the leftovers of the drawing's saves are gone, nothing else";
        }
        EXPECT_GE(killed, 3) << version;
        Release(store);
        ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
        EXPECT_EQ(FirstTextByte(store), static_cast<BYTE>(size - 1));
        Release(store);
    }
}

// Where the drawing's name would make its temporaries' paths too long, they
// carry a checksum of the name instead, and are removed as well.
TEST_F(SaveTest, LeftoversOfALongPathAreRemovedToo) {
    // A name too long to stand in its temporaries' names, which take its
    // short form.
    const std::string name = std::string(236, 'n') + ".pxd";
    const std::string folder = dir + "/long";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    ASSERT_LT(FullPath(path).size(), size_t(MAX_PATH));
    BlockRef* store = SavedStore(path);
    Touch(store, 3);
    ErrorCode unused = 0;
    ASSERT_GT(SaveInChild(store, 0, Cut::kKilled, &unused), 0);
    const std::vector<std::string> left = Temporaries(folder);
    ASSERT_FALSE(left.empty());
    for (auto& leftover : left) EXPECT_NE(leftover.find(".#"), std::string::npos) << leftover;
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    EXPECT_TRUE(Temporaries(folder).empty());
    Release(store);
}

// The temporary of a save that another running copy is still writing stays,
// and is never more open than the owner alone.
TEST_F(SaveTest, ATemporaryAnotherCopyIsWritingStays) {
    for (DWORD version : {kFileVersion2, kFileVersion4}) {
        SCOPED_TRACE(version);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string path = Path("plan.pxd");
        BlockRef* store = SavedStore(path, version);
        ASSERT_EQ(chmod(path.c_str(), 0664), 0);
        Touch(store, 5);
        ErrorCode unused = 0;
        pid_t copy = SaveInChild(store, ReadFileBytes(path).size() / 2, Cut::kStopped, &unused);
        ASSERT_GT(copy, 0);
        const std::vector<std::string> held = Temporaries(dir);
        ASSERT_FALSE(held.empty());
        for (auto& name : held) EXPECT_EQ(StatOf(Path(name.c_str())).st_mode & 0777, 0600u) << name;
        Touch(store, 6);
        EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        EXPECT_EQ(Temporaries(dir), held);
        kill(copy, SIGKILL);
        waitpid(copy, nullptr, 0);
        Touch(store, 7);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        EXPECT_EQ(Files(), std::vector<std::string>{"plan.pxd"});
        EXPECT_EQ(StatOf(path).st_mode & 0777, 0664u);
        Release(store);
    }
}

}  // namespace
