#include "core/docinfo/summary_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/docinfo/pictures.h"
#include "core/files/control_text_fields.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "platform/com/storage.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_env.h"

struct DocumentRecord {
    BlockRef* root;
};

namespace {

using Bytes = std::vector<BYTE>;

DocumentRecord g_doc{nullptr};
IStorage* g_storage = nullptr;
std::vector<std::string> g_log;
BYTE g_preview = 0;
bool g_embedding = false;
std::map<HMETAFILE, Bytes> g_metafiles;
HMETAFILE g_next = 1;

const NameDocumentServices kNames = {
    [](DocumentRecord* d) { return d ? d->root : nullptr; },
    [](BlockRef* o) -> DocumentRecord* { return o && g_doc.root && o->root == g_doc.root->root ? &g_doc : nullptr; },
    nullptr,
};

ErrorCode ReadField(BlockRef* info, WORD field, char* buffer, int size) {
    BlockRef* c = nullptr;
    ErrorCode e = OpenBlockByType(info, &c, field, 0);
    if (e) return e;
    std::strncpy(buffer, reinterpret_cast<char*>(c->address + 2), size - 1);
    buffer[size - 1] = 0;
    ReleaseBlock(&c, nullptr, 0);
    return 0;
}

ErrorCode WriteField(BlockRef* info, WORD field, const char* text, WORD) {
    BlockRef* c = nullptr;
    ErrorCode e = OpenBlockByType(info, &c, field, 0);
    if (e == 1) e = CreateBlock(info, &c, field, kNoId, kNoIndex);
    if (e) return e;
    e = SetElementCount(c, std::strlen(text) + 1);
    if (!e) std::memcpy(c->address + 2, text, std::strlen(text) + 1);
    ReleaseBlock(&c, nullptr, 0);
    return e;
}

const DocumentSummaryServices kServices = {
    [](BlockRef*, WORD which) -> IStorage* {
        EXPECT_EQ(which, 2);
        if (g_storage) g_storage->AddRef();
        return g_storage;
    },
    ReadField,
    WriteField,
    [](DocumentRecord*, WORD event) { g_log.push_back("event " + std::to_string(event)); },
    [](DocumentRecord*) { g_log.push_back("refresh"); },
    [](DocumentRecord*, WORD code) { g_log.push_back("notice " + std::to_string(code)); },
    [](DocumentRecord*, char*, int) -> ErrorCode { return 1; },
    [](DocumentRecord*, char* buffer, int size) { std::strncpy(buffer, "C:\\drawings\\plan.pxd", size); },
    [](DocumentRecord*) { return g_preview; },
    [](DocumentRecord*, BYTE flag) { g_preview = flag; },
    []() { return g_embedding; },
    [](DocumentRecord*, HGLOBAL* out) -> ErrorCode {
        g_metafiles[g_next] = Bytes{1, 2, 3, 4, 5, 6, 7, 8};
        *out = GlobalAlloc(GMEM_MOVEABLE, sizeof(MetafilePictRecord));
        *static_cast<MetafilePictRecord*>(GlobalLock(*out)) = MetafilePictRecord{8, 100, 50, g_next++};
        GlobalUnlock(*out);
        return 0;
    },
};

const PictureGdiServices kGdi = {
    [](UINT size, const BYTE* bits) -> HMETAFILE {
        g_metafiles[g_next] = Bytes(bits, bits + size);
        return g_next++;
    },
    [](HMETAFILE mf, UINT size, void* bits) -> UINT {
        auto it = g_metafiles.find(mf);
        if (it == g_metafiles.end()) return 0;
        if (size) std::memcpy(bits, it->second.data(), it->second.size());
        return static_cast<UINT>(it->second.size());
    },
    [](HMETAFILE mf) -> BOOL { return g_metafiles.erase(mf) ? TRUE : FALSE; },
    nullptr,
    nullptr,
};

std::string Narrow(LPCWSTR w) {
    std::string s;
    while (w && *w) s += static_cast<char>(*w++);
    return s;
}
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class Summary : public ::testing::Test {
protected:
    void SetUp() override {
        CreateErrorTrace();
        ASSERT_EQ(StartObjectStore(), 0);
        static const TypeDescriptor kTypes[] = {
            {20, 120, 0, kKindContainer, 0, nullptr, &CLSID_AssocDocument},
            {kDocInfoBlockType, 4, 64, kKindPackedList, 0, nullptr, nullptr},
            {55, 2, 1, kKindArray, 0, nullptr, nullptr}, {56, 2, 1, kKindArray, 0, nullptr, nullptr},
            {57, 2, 1, kKindArray, 0, nullptr, nullptr}, {58, 2, 1, kKindArray, 0, nullptr, nullptr},
            {59, 2, 1, kKindArray, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kTypes, 7), 0);
        ASSERT_EQ(CreateBlock(nullptr, &g_doc.root, 20, kNoId, kNoIndex), 0);
        RegisterNameDocumentServices(&kNames);
        RegisterDocumentSummaryServices(&kServices);
        RegisterPictureGdiServices(&kGdi);
        ASSERT_EQ(StgCreateDocfile(nullptr, kRW | STGM_CREATE, 0, &g_storage), S_OK);
        g_log.clear();
        g_preview = 0;
        g_embedding = false;
    }
    void TearDown() override {
        ReleaseBlockObject(g_doc.root);
        ReleaseBlock(&g_doc.root, nullptr, 0);
        if (g_storage) g_storage->Release();
        g_storage = nullptr;
        RegisterDocumentSummaryServices(nullptr);
        RegisterNameDocumentServices(nullptr);
        RegisterPictureGdiServices(nullptr);
    }
    // A summary stream with the texts, written by a summary object of its own.
    void PutSummary(IStorage* storage, const std::string& title, const std::string& author) {
        auto* info = static_cast<IVSummaryStorage*>(static_cast<SummaryInfo*>(SummaryInfo::Create(nullptr)));
        ASSERT_EQ(info->BindStorage(storage, TRUE), S_OK);
        IVSummaryProperties* p = nullptr;
        ASSERT_EQ(info->QueryInterface(IID_IVSummaryProperties, reinterpret_cast<void**>(&p)), S_OK);
        p->SetTitle(Wide(title).c_str());
        p->SetAuthor(Wide(author).c_str());
        ASSERT_EQ(p->SaveSummary(), S_OK);
        p->Release();
        info->Release();
    }
    static constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
};

TEST_F(Summary, DocumentTextsWinAndAnEmptyAuthorIsTheUser) {
    PutSummary(g_storage, "Stream title", "Stream author");
    DocumentPropertiesRecord r{};
    std::strcpy(r.title, "Plan of the hall");
    std::strcpy(r.keywords, "hall");
    BlockRef* info = nullptr;
    ASSERT_EQ(CreateBlock(g_doc.root, &info, kDocInfoBlockType, kNoId, kNoIndex), 0);
    ReleaseBlock(&info, nullptr, 0);
    ASSERT_EQ(WriteDocumentInfoBlock(&g_doc, &r), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"event 32769", "refresh", "notice 2126"}));

    IVSummaryProperties* p = GetDocumentSummary(&g_doc);
    ASSERT_NE(p, nullptr);
    LPCWSTR text = nullptr;
    ASSERT_EQ(p->GetTitle(&text), S_OK);
    EXPECT_EQ(Narrow(text), "Plan of the hall");
    char user[64] = {};
    GetCurrentUserName(user);
    ASSERT_EQ(p->GetAuthor(&text), S_OK);
    EXPECT_EQ(Narrow(text), user);
    ASSERT_EQ(p->GetComments(&text), S_OK);
    EXPECT_EQ(Narrow(text), "");
    p->Release();

    DocumentPropertiesRecord out{};
    out.pathRequest = 1;
    ASSERT_EQ(GetDocumentProperties(&g_doc, &out), 0);
    EXPECT_EQ(out.size, 1257);
    EXPECT_STREQ(out.fileName, "plan.pxd");
    EXPECT_STREQ(out.folder, "C:\\drawings\\");
    EXPECT_STREQ(out.keywords, "hall");
    char title[8];
    ASSERT_EQ(GetDocumentPropertyText(&g_doc, 1, title, sizeof title), 0);
    EXPECT_STREQ(title, "Plan of");
}

TEST_F(Summary, AReadOnlyFileStillGivesItsSummary) {
    std::string win;
    HostPathToWin((TestRootDir() + "/summary_read_only.pxd").c_str(), &win);
    std::u16string name = Wide(win);
    IStorage* file = nullptr;
    ASSERT_EQ(StgCreateDocfile(name.c_str(), kRW | STGM_CREATE, 0, &file), S_OK);
    PutSummary(file, "Kept title", "Ann");
    file->Release();
    ASSERT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &file), S_OK);

    auto* info = static_cast<IVSummaryStorage*>(static_cast<SummaryInfo*>(SummaryInfo::Create(nullptr)));
    ASSERT_EQ(info->BindStorage(file, FALSE), S_OK);
    EXPECT_EQ(info->BindStorage(file, FALSE), E_UNEXPECTED);
    IVSummaryProperties* p = nullptr;
    info->QueryInterface(IID_IVSummaryProperties, reinterpret_cast<void**>(&p));
    LPCWSTR text = nullptr;
    ASSERT_EQ(p->GetTitle(&text), S_OK);
    EXPECT_EQ(Narrow(text), "Kept title");
    ASSERT_EQ(p->GetAuthor(&text), S_OK);
    EXPECT_EQ(Narrow(text), "Ann");
    EXPECT_NE(p->SaveSummary(), S_OK);  // the file cannot be written
    p->Release();
    info->Release();
    file->Release();
}

TEST_F(Summary, LongTextsAreStoredWhole) {
    std::string comments(300, 'c');
    comments[299] = 'z';
    {
        auto* info = static_cast<IVSummaryStorage*>(static_cast<SummaryInfo*>(SummaryInfo::Create(nullptr)));
        ASSERT_EQ(info->BindStorage(g_storage, TRUE), S_OK);
        IVSummaryProperties* p = nullptr;
        info->QueryInterface(IID_IVSummaryProperties, reinterpret_cast<void**>(&p));
        ASSERT_EQ(p->SetComments(Wide(comments).c_str()), S_OK);
        ASSERT_EQ(p->SaveSummary(), S_OK);
        p->Release();
        info->Release();
    }
    auto* info = static_cast<IVSummaryStorage*>(static_cast<SummaryInfo*>(SummaryInfo::Create(nullptr)));
    ASSERT_EQ(info->BindStorage(g_storage, FALSE), S_OK);
    IVSummaryProperties* p = nullptr;
    info->QueryInterface(IID_IVSummaryProperties, reinterpret_cast<void**>(&p));
    LPCWSTR text = nullptr;
    ASSERT_EQ(p->GetComments(&text), S_OK);
    EXPECT_EQ(Narrow(text), comments);
    p->Release();
    info->Release();
}

TEST_F(Summary, ThumbnailSaveAndRemoval) {
    g_preview = 1;
    ASSERT_EQ(WriteDocumentThumbnail(&g_doc), 0);
    HGLOBAL thumb = GetDocumentThumbnail(&g_doc);
    ASSERT_NE(thumb, 0u);
    auto* record = static_cast<MetafilePictRecord*>(GlobalLock(thumb));
    EXPECT_EQ(record->xExt, 100);
    EXPECT_EQ(g_metafiles[record->hMF], (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    GlobalUnlock(thumb);
    CMetafilePicture(owner);
    owner.TakePicture(thumb);

    IStorage* target = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, kRW | STGM_CREATE, 0, &target), S_OK);
    ASSERT_EQ(SaveSummaryToStorage(&g_doc, target), 0);
    IStream* s = nullptr;
    ASSERT_EQ(target->OpenStream(kSummaryStreamName, nullptr, kRW, 0, &s), S_OK);
    s->Release();

    // Started as an embedding server: no preview is kept.
    g_embedding = true;
    ASSERT_EQ(WriteDocumentThumbnail(&g_doc), 0);
    EXPECT_EQ(GetDocumentThumbnail(&g_doc), 0u);

    DocumentPropertiesRecord r{};
    r.preview = 0;
    std::strcpy(r.subject, "Halls");
    ASSERT_EQ(SetDocumentProperties(&g_doc, &r), 0);
    EXPECT_EQ(g_preview, 0);
    IVSummaryProperties* p = GetDocumentSummary(&g_doc);
    LPCWSTR text = nullptr;
    p->GetSubject(&text);
    EXPECT_EQ(Narrow(text), "Halls");
    p->Release();

    std::swap(g_storage, target);
    EXPECT_EQ(RemoveDocInfoStreams(&g_doc), 0);
    EXPECT_EQ(g_storage->OpenStream(kSummaryStreamName, nullptr, kRW, 0, &s), STG_E_FILENOTFOUND);
    std::swap(g_storage, target);
    target->Release();
}

// The Properties record's name and folder of a path of any length: a folder
// its field cannot hold is shown by its end, from a folder on.
TEST(PropertiesPath, TheRecordShowsTheNameAndTheFolderOrItsEnd) {
    std::string deep = "Z:";
    while (deep.size() < 4000) deep += "\\" + std::string(150, 'd');
    const struct Case {
        std::string path, name, folder;
    } cases[] = {
        {"Z:\\plans\\site.pxd", "site.pxd", "Z:\\plans\\"},
        {"site.pxd", "site.pxd", ""},
        {deep + "\\" + std::string(255, 'n'), std::string(255, 'n'),
         "..." + deep.substr(deep.size() - 151) + "\\"},
    };
    for (const Case& c : cases) {
        DocumentPropertiesRecord r{};
        SetPropertiesPath(&r, c.path.c_str());
        EXPECT_EQ(std::string(r.fileName), c.name);
        EXPECT_EQ(std::string(r.folder), c.folder);
        EXPECT_LT(std::strlen(r.folder), sizeof r.folder);
    }
}

}  // namespace
