/*
 * Checks how document roots are opened from files, copied into stores of their own and given
 * icons, using files the tests write themselves. The base fixture registers a service table that
 * classifies files by suffix; a second fixture on top of it adds the type and picture services
 * that icons need. A typical test writes a file, opens or loads it into a root, compares bytes at
 * fixed offsets, and closes the root with CloseFileRoot, which also nulls the pointer.
 */
#include "document/open/document_roots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/component/block_objects.h"
#include "core/component/hresult_map.h"
#include "core/docinfo/doc_info_stream.h"
#include "core/docinfo/picture_services.h"
#include "core/docinfo/summary_info.h"
#include "core/docinfo/tests/icon_bytes.h"
#include "document/open/document_icons.h"
#include "document/open/open_services.h"
#include "document/store/document_save.h"
#include "document/tests/document_fixture.h"

namespace {

using namespace doc_test;

// The two suffixes win over useDefault, which matters for other names: "a.pxd" gives 1 with it and
// 0 without. The match is case-sensitive and needs at least one character before the suffix.
int Kind(const char* path, int useDefault) {
    std::string p = path;
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".pxs") == 0) return 2;
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".pxt") == 0) return 3;
    return useDefault ? 1 : 0;
}

// Copies the bytes because the offset need not be aligned for a WORD. There is no range check, so
// the block must be loaded and hold at least offset + 2 bytes.
WORD Word(const BlockRef* r, DWORD offset) {
    WORD w;
    std::memcpy(&w, r->address + offset, 2);
    return w;
}

class DocumentRoots : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        services_.GetFileKindOfName = Kind;
        RegisterOpenDocumentServices(&services_);
    }
    void TearDown() override {
        // The registered pointer leads into this fixture object, so it is withdrawn before the
        // object goes away.
        RegisterOpenDocumentServices(nullptr);
        DocumentTest::TearDown();
    }
    // Builds the document in a store created on the path, then saves in place, so the write needs
    // no path of its own. The root is released before the save and the store after it. A failed
    // ASSERT leaves just this helper; the calling test runs on.
    void MakeFile(const std::string& path, BYTE preview) {
        BlockRef* store = nullptr;
        ASSERT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
        ASSERT_EQ(SetSaveVersion(store, kFileVersion4), 0);
        BlockRef* doc = BuildDocument(store, 2);
        doc->address[kRootSavePreview] = preview;
        Release(doc);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        Release(store);
    }
    OpenDocumentServices services_{};
};

TEST_F(DocumentRoots, FileRootIsMarkedLoadedAndClosesWithItsStore) {
    MakeFile(Path("a.pxd"), 1);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(Path("a.pxd").c_str(), 1, &root), 0);
    EXPECT_EQ(root->type, kDocumentRootType);
    EXPECT_EQ(Word(root, kRootLoadedFromFile), 1);
    EXPECT_EQ(root->address[kRootSizeChanged], 0);
    EXPECT_EQ(ReadAt(root, kRootRecordHandle), 0u);
    CloseFileRoot(&root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(OpenFileRoot(Path("missing.pxd").c_str(), 1, &root), kErrFileNotFound);
    ClearErrorTrace();
}

// Files are written with preview byte 7, which no case expects, so a result of 0 or 1 cannot be
// the file's own byte. The stencil must give 0 even though the setting is 1.
TEST_F(DocumentRoots, LoadedCopiesByKind) {
    struct Case {
        const char* name;
        WORD kind;
        BYTE setting, preview;
    } cases[] = {
        {"t.pxt", 1, 1, 1},  // a template becomes a drawing with the setting's preview byte
        {"t.pxt", 1, 0, 0},
        {"d.pxd", 1, 1, 1},
        {"s.pxs", 2, 1, 0},  // a stencil copy keeps its kind, without preview
    };
    for (const Case& c : cases) {
        MakeFile(Path(c.name), 7);
        rsvd_appcb.NewFilesSavePreview = c.setting;
        BlockRef* root = nullptr;
        ASSERT_EQ(LoadDocumentFile(nullptr, Path(c.name).c_str(), &root), 0) << c.name;
        EXPECT_EQ(Word(root, kRootFileKind), c.kind) << c.name;
        EXPECT_EQ(Word(root, kRootLoadedFromFile), 0) << c.name;
        EXPECT_EQ(root->address[kRootSavePreview], c.preview) << c.name;
        // The copy lives in an untitled store of its own: the file is closed.
        EXPECT_NE(root->root, nullptr);
        CloseFileRoot(&root);
        ClearErrorTrace();
    }
}

TEST_F(DocumentRoots, CopiedStoreHoldsTheWholeTree) {
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    BlockRef* doc = BuildDocument(store, 3);
    BlockRef* copy = nullptr;
    ASSERT_EQ(CopyDocumentStore(doc, &copy), 0);
    EXPECT_NE(copy->root, doc->root);  // a store of its own
    ExpectSameTree(doc, copy);
    CloseFileRoot(&copy);
    ReleaseAll(doc, store);
}

TEST_F(DocumentRoots, MissingBuiltinDocumentIsReported) {
    HGLOBAL h = 0;
    // This test links the executable's resources, which hold no document 2099.
    EXPECT_EQ(FindDocumentResource(&h, 2099), kErrBuiltinNotFound);
    ClearErrorTrace();
}

// The result counts the copied characters without the terminator. Six bytes therefore take five of
// "abcdefgh", and a size of 1 has room for the terminator alone, giving 0 and an empty string.
TEST_F(DocumentRoots, CopiedStringsEndOnACharacterBoundary) {
    char buffer[6];
    EXPECT_EQ(CopyStringBounded(buffer, sizeof buffer, "abc"), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(CopyStringBounded(buffer, sizeof buffer, "abcdefgh"), 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(CopyStringBounded(buffer, 1, "abc"), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(DocumentRoots, IconFilesThatAreRefused) {
    MakeFile(Path("a.pxd"), 0);  // saved in a compound file of its own
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(Path("a.pxd").c_str(), 1, &root), 0);
    const ErrorCode invalid = HresultToError(E_INVALIDARG);
    // Each temporary stream closes at the end of its statement, so the data is written out before
    // the icon is read. 65536 bytes is one more than the size DocumentIcons stores successfully.
    std::ofstream(Path("big.ico"), std::ios::binary) << std::string(65536, '\0');
    std::ofstream(Path("text.ico"), std::ios::binary) << "not an icon";
    for (const char* name : {"missing.ico", "big.ico", "text.ico"})
        EXPECT_EQ(SetDocumentIcon(root, 1, Path(name).c_str(), 0), invalid) << name;
    CloseFileRoot(&root);

    // A store in no compound file has nowhere to keep icons.
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    BlockRef* doc = BuildDocument(store, 1);
    // The same text.ico gave the invalid-argument error above; getting 0xFFFF here shows that the
    // store's lack of a compound file decides first.
    EXPECT_EQ(SetDocumentIcon(doc, 1, Path("text.ico").c_str(), 0), 0xFFFF);
    ReleaseAll(doc, store);
    ClearErrorTrace();
}

// Documents in compound files with information streams, and the icon a
// template hands on to the drawing made from it.
class DocumentIcons : public DocumentRoots {
protected:
    void SetUp() override {
        DocumentRoots::SetUp();
        // Roots with their attached object, as the OLE side gives them.
        static const TypeDescriptor kRoot[] = {
            {kDocumentRootType, kDocumentRootFixedBytes, 13, kKindContainer, 0, nullptr, &CLSID_AssocDocument},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kRoot, 1);
        ClearErrorTrace();
        gdi_.CreateIconFromDib = [](const BYTE*, const BYTE*, const BYTE*, int) -> HICON { return 7; };
        RegisterPictureGdiServices(&gdi_);
    }
    void TearDown() override {
        RegisterPictureGdiServices(nullptr);
        DocumentRoots::TearDown();
    }
    PictureGdiServices gdi_{};
    // A size below the image's own leaves the image unpadded, so 0 means the plain icon; 65535
    // gives a file of exactly that many bytes.
    std::string IconFile(const char* name, size_t size) {
        Bytes icon = MakeIconImage({32});
        if (size > icon.size()) icon.resize(size, 0);  // padding after the image
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(icon.data()), icon.size());
        return Path(name);
    }
    // The icon item the file's information stream holds, empty when none.
    static Bytes StoredIcon(BlockRef* root, DWORD id) {
        CDocInfoStream info(GetFileStorage(root->root, 2), false);
        const BYTE* v = info.GetDocInfoValue(id);
        if (!v) return {};
        DWORD n;
        // The value has its byte count at offset 4 and its data from offset 8. The bytes are
        // returned as a copy because info ends with this call.
        std::memcpy(&n, v + 4, 4);
        return Bytes(v + 8, v + 8 + n);
    }
};

TEST_F(DocumentIcons, SizesAtTheLimitAndAStreamMadeWhenMissing) {
    MakeFile(Path("a.pxd"), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(Path("a.pxd").c_str(), 0, &root), 0);
    EXPECT_TRUE(StoredIcon(root, 1).empty());  // no stream yet
    EXPECT_EQ(SetDocumentIcon(root, 1, IconFile("max.ico", 65535).c_str(), 0), 0);
    EXPECT_EQ(StoredIcon(root, 1).size(), 65535u);
    // The file begins with the same icon image as the accepted one, so its size is the reason for
    // the refusal, and nothing may be stored under id 2.
    EXPECT_EQ(SetDocumentIcon(root, 2, IconFile("big.ico", 65536).c_str(), 0), HresultToError(E_INVALIDARG));
    EXPECT_TRUE(StoredIcon(root, 2).empty());
    CloseFileRoot(&root);
    ClearErrorTrace();
}

TEST_F(DocumentIcons, TemplateIconTwoBecomesTheDrawingsIconOne) {
    MakeFile(Path("t.pxt"), 0);
    BlockRef* root = nullptr;
    ASSERT_EQ(OpenFileRoot(Path("t.pxt").c_str(), 0, &root), 0);
    const std::string icon = IconFile("t.ico", 0);
    ASSERT_EQ(SetDocumentIcon(root, 2, icon.c_str(), 0), 0);
    // Taken from the stored item and not from the icon file, so the later comparison tests just
    // the hand-over from template to drawing.
    const Bytes expected = StoredIcon(root, 2);
    ASSERT_FALSE(expected.empty());
    CloseFileRoot(&root);

    ASSERT_EQ(LoadDocumentFile(nullptr, Path("t.pxt").c_str(), &root), 0);
    IVDocInfoAccess* access = nullptr;
    ASSERT_EQ(GetBlockObject(root, IID_IVDocInfoAccess, reinterpret_cast<void**>(&access)), S_OK);
    CDocInfoStream* info = nullptr;
    ASSERT_EQ(access->GetDocInfoStream(&info), S_OK);
    const BYTE* v = info->GetDocInfoValue(1);
    ASSERT_NE(v, nullptr);
    DWORD n;
    std::memcpy(&n, v + 4, 4);
    EXPECT_EQ(Bytes(v + 8, v + 8 + n), expected);
    access->Release();

    // The based-on text is the template's full path.
    IVSummaryProperties* summary = nullptr;
    ASSERT_EQ(GetBlockObject(root, IID_IVSummaryProperties, reinterpret_cast<void**>(&summary)), S_OK);
    LPCWSTR based = nullptr;
    ASSERT_EQ(summary->GetTemplate(&based), S_OK);
    // Narrowing by a cast keeps the path intact only for characters that fit in a char. A null
    // result leaves the text empty and fails the comparison.
    std::string text;
    while (based && *based) text += static_cast<char>(*based++);
    EXPECT_EQ(text, Path("t.pxt"));
    summary->Release();
    CloseFileRoot(&root);
    ClearErrorTrace();
}

}  // namespace
