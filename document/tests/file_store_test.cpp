/*
 * Saves documents to files, opens them again and checks which blocks are loaded, copied or
 * refused. A store is created or opened on a path, a document tree is built or found under it, and
 * WriteDocumentFile writes it back; block references are released before the store. Expected trees
 * come from the same builder in an untitled store, so a file is compared with what was meant to be
 * written. The last tests tamper with headers and directories to see that damage ends in an error
 * code or a harmless reading.
 */
#include "document/store/file_store.h"

#include <gtest/gtest.h>

#include "core/store/block_walk.h"
#include "core/text/text_helpers.h"
#include "document/store/document_save.h"
#include "document/store/store_writer.h"
#include "document/store_target.h"
#include "core/store/directory_entry.h"
#include "document/tests/document_fixture.h"
#include "platform/com/storage.h"
#include "platform/kernel/paths.h"

using namespace doc_test;

namespace {

class FileStoreTest : public DocumentTest {
protected:
    // A saved document of `pages` pages at path, in the version given.
    void MakeFile(const std::string& path, int pages, DWORD version = kFileVersion4) {
        // The version must be set before the write, as it decides the file's form. The document
        // reference can go before the save because the store keeps the tree.
        BlockRef* store = nullptr;
        ASSERT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
        ASSERT_EQ(SetSaveVersion(store, version), 0);
        BlockRef* doc = BuildDocument(store, pages);
        Release(doc);
        ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
        Release(store);
    }

    // Tells whether a block's data is in memory. The open uses kAccessNoLoad, since a normal open
    // would load the block and spoil the answer; a null address means not loaded.
    static bool IsResident(BlockRef* parent, WORD id) {
        BlockRef* c = nullptr;
        EXPECT_EQ(OpenBlockById(parent, &c, id, kAccessNoLoad), 0);
        bool resident = c && c->address != nullptr;
        Release(c);
        return resident;
    }
};

TEST_F(FileStoreTest, ANamedStoreOwnsAnEmptyCompoundFileAtOnceAndUntitledOnesAreNumbered) {
    std::string path = Path("new.pxd");
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
    EXPECT_EQ(GetKeeperKind(store), kTargetOwnCompound);
    EXPECT_EQ(FileStoreRootOf(store)->untitledNumber, 0);
    // The store keeps its file open, so it is released before the file is examined from outside.
    Release(store);
    BSTR wide = AnsiToBstr(path.c_str());
    EXPECT_EQ(StgIsStorageFile(wide), S_OK);
    IStorage* stg = nullptr;
    ASSERT_EQ(StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &stg), S_OK);
    IStream* s = nullptr;
    EXPECT_EQ(stg->OpenStream(kDocumentStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    STATSTG st{};
    if (s) {
        // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
        s->Stat(&st, STATFLAG_NONAME);
        s->Release();
    }
    // The stream exists from creation but stays empty until the first save.
    EXPECT_EQ(st.cbSize.QuadPart, 0u);
    stg->Release();
    FreeBstr(wide);

    BlockRef *a = nullptr, *b = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &a), 0);
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &b), 0);
    WORD na = FileStoreRootOf(a)->untitledNumber, nb = FileStoreRootOf(b)->untitledNumber;
    // The first number is not fixed, because stores created earlier in the same process may have
    // used some; only the step of one is checked.
    EXPECT_GT(na, 0);
    EXPECT_EQ(nb, na + 1);
    EXPECT_STREQ(StoreFileName(a), "");
    // An in-place save needs a path, which an untitled store lacks.
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, a, kSaveInPlace, false), kErrUntitled);
    EXPECT_EQ(GetSaveVersion(a), 0u);
    EXPECT_EQ(SetSaveVersion(a, 0x50000), kErrNewerVersion);
    Release(a);
    Release(b);
    // The two untitled stores left no file behind in the test directory.
    EXPECT_EQ(Files(), std::vector<std::string>{"new.pxd"});
}

TEST_F(FileStoreTest, OpeningReadsOnlyTheBlocksThatAreBound) {
    std::string path = Path("three.pxd");
    MakeFile(path, 3);
    BlockRef* store = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(GetLoadVersion(store), kFileVersion4);
    EXPECT_FALSE(IsOldFileVersion(store));
    EXPECT_EQ(GetKeeperKind(store), kTargetOwnCompound);
    BlockRef* doc = DocumentRootOf(store);
    ASSERT_TRUE(doc);
    EXPECT_EQ(ReadAt(doc, kRootRecordHandle), 0u) << "the record handle is written as 0";
    BlockRef* list = nullptr;
    // Opening with access 0 loads the list but not the pages in it.
    ASSERT_EQ(OpenBlockByType(doc, &list, kPageListType, 0), 0);
    BlockRef* page = nullptr;
    ASSERT_EQ(OpenBlockByIndex(list, &page, 1, 0), 0);
    // The id is remembered because the reference is released before the loop compares.
    WORD second = page->id;
    Release(page);
    for (WORD i = 0; i < 3; ++i) {
        BlockRef* p = nullptr;
        ASSERT_EQ(OpenBlockByIndex(list, &p, i, kAccessNoLoad), 0);
        // Exactly the page opened above is resident, so a loaded block also stays in memory after
        // its last reference here is released.
        EXPECT_EQ(p->address != nullptr, p->id == second) << "page " << i;
        Release(p);
    }
    Release(list);
    Release(doc);

    // The same tree as was written.
    BlockRef* mem = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &mem), 0);
    // The builder gives the same tree for the same page count. Comparing it with the file loads
    // the remaining pages on the way.
    BlockRef* expected = BuildDocument(mem, 3);
    doc = DocumentRootOf(store);
    ExpectSameTree(expected, doc);
    Release(doc);
    Release(expected);
    Release(mem);
    Release(store);
}

TEST_F(FileStoreTest, AVersionTwoFileIsOldAndSavesAsVersionFour) {
    std::string path = Path("old.pxd");
    MakeFile(path, 2, kFileVersion2);
    BlockRef* store = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(GetLoadVersion(store), kFileVersion2);
    EXPECT_TRUE(IsOldFileVersion(store));
    // The load version tells what the file was, the save version what it will become; the two
    // differ for an old file.
    EXPECT_EQ(GetSaveVersion(store), kFileVersion4);
    // A version 2 file is a plain one, so its keeper is a plain file as well.
    EXPECT_EQ(GetKeeperKind(store), kTargetFile);
    ASSERT_EQ(SetSaveVersion(store, kFileVersion4), 0);
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    EXPECT_EQ(LastStoreWriteStats().rawCopies, 0u) << "the layout kinds differ: nothing is copied raw";
    // The reopen has to read from disk, not from the blocks this store still holds.
    Release(store);
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(GetLoadVersion(store), kFileVersion4);
    BlockRef* mem = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &mem), 0);
    BlockRef* expected = BuildDocument(mem, 2);
    BlockRef* doc = DocumentRootOf(store);
    ExpectSameTree(expected, doc);
    ReleaseAll(doc, expected, mem, store);
}

TEST_F(FileStoreTest, AnUnchangedFileSavesByRawCopiesToTheSameBytes) {
    std::string path = Path("same.pxd");
    MakeFile(path, 3);
    // The file form of the stream: the compound file's own bytes may differ.
    auto streamBytes = [&] {
        BlockRef* s = nullptr;
        EXPECT_EQ(OpenFileAsStore(nullptr, path.c_str(), &s, kOpenReadOnly), 0);
        // Reads through the store's own open record, which covers just the document stream. The
        // reference is good only until the store is released.
        StoreFileRecord& r = StoreFilesOf(s)->open;
        Bytes b(r.length);
        DWORD n = 0;
        // Opening has already read from the stream, so the position must be put back to the start.
        SeekRaw(&r, 0);
        ReadRaw(&r, b.data(), r.length, &n);
        Release(s);
        return b;
    };
    // Taken before the store is opened for saving, so that the two opens do not overlap.
    Bytes before = streamBytes();
    BlockRef* store = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    // Three root texts and the page list's three pages (stream form) go raw.
    EXPECT_EQ(LastStoreWriteStats().rawCopies, 6u);
    EXPECT_EQ(LastStoreWriteStats().blocksWritten, 2u) << "the root and the page list";
    // A second save after the reopen copies the same blocks again.
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    // Again 6 and not 12: the counts are for one save. It also shows that the store's entries
    // point into the newly written file after a save in place.
    EXPECT_EQ(LastStoreWriteStats().rawCopies, 6u);
    Release(store);
    EXPECT_EQ(streamBytes(), before);
}

TEST_F(FileStoreTest, ReadOnlyStoresHaveNoKeeperAndCannotSaveInPlace) {
    std::string path = Path("ro.pxd");
    MakeFile(path, 1);
    BlockRef* store = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, kOpenReadOnly), 0);
    // A read-only store has nothing to save into, so storage 1 is null, and 2 falls back to the
    // one it was opened from.
    EXPECT_EQ(GetKeeperKind(store), 0);
    EXPECT_EQ(GetFileStorage(store, 1), nullptr);
    EXPECT_EQ(GetFileStorage(store, 2), GetFileStorage(store, 0));
    EXPECT_NE(GetFileStorage(store, 0), nullptr);
    EXPECT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), kErrReadOnly);
    Release(store);
    EXPECT_EQ(OpenFileAsStore(nullptr, Path("missing.pxd").c_str(), &store, 0), kErrFileNotFound);
    // A failed open leaves the pointer null, so there is nothing to release.
    EXPECT_EQ(store, nullptr);
    // A file that is not a drawing.
    std::ofstream(Path("text.pxd")) << "not a drawing at all, but long enough to hold a header of 56 bytes";
    // The text is longer than a header, so it is refused for its content and not for being short.
    EXPECT_EQ(OpenFileAsStore(nullptr, Path("text.pxd").c_str(), &store, 0), kErrNotPlexaFile);
    EXPECT_EQ(store, nullptr);
}

// A drive probe that reports every path as removable.
UINT Removable(const char*) { return DRIVE_REMOVABLE; }

TEST_F(FileStoreTest, ARemovableDriveLoadsEverythingAndLetsTheFileGoUnlessAskedNotTo) {
    std::string path = Path("floppy.pxd");
    MakeFile(path, 2);
    // Set after MakeFile, so the file itself is written under the usual probe. It stays in force
    // for the second half of the test.
    SetDriveTypeProbe(Removable);
    BlockRef* store = nullptr;
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    // With everything loaded, the file is closed at once and no keeper is held.
    EXPECT_FALSE(IsFileRecordOpen(&StoreFilesOf(store)->open));
    EXPECT_EQ(GetKeeperKind(store), 0);
    std::filesystem::remove(path);  // the disk is taken out
    BlockRef* doc = DocumentRootOf(store);
    BlockRef* mem = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &mem), 0);
    BlockRef* expected = BuildDocument(mem, 2);
    ExpectSameTree(expected, doc);
    ReleaseAll(doc, expected, mem, store);

    // The file was removed above, so it is written again for the second case.
    MakeFile(path, 2);
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, kOpenNoLoadAll), 0);
    EXPECT_TRUE(IsFileRecordOpen(&StoreFilesOf(store)->open));
    EXPECT_EQ(GetKeeperKind(store), 0) << "no keeper on a removable drive";
    doc = DocumentRootOf(store);
    BlockRef* list = nullptr;
    ASSERT_EQ(OpenBlockByType(doc, &list, kPageListType, 0), 0);
    // With kOpenNoLoadAll the pages stay on disk until opened, and the record must therefore
    // remain open.
    EXPECT_FALSE(IsResident(list, 0));
    ReleaseAll(list, doc, store);
}

TEST_F(FileStoreTest, ARootEntryBelowTheProgramTypesIsNoDocumentRoot) {
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
    BlockRef* doc = nullptr;
    EXPECT_EQ(OpenBlockStep(store, &doc, 0, kStepFirst), 1);
    // Written straight into the live header. A root entry with so low a type is passed over, and
    // stepping gives 1, just as for an empty store.
    FileStoreRootOf(store)->liveHeader.rootEntry.type = 5;
    EXPECT_EQ(OpenBlockStep(store, &doc, 0, kStepFirst), 1);
    // Back to 0, which marks the root entry as free, before a real root is created.
    FileStoreRootOf(store)->liveHeader.rootEntry.type = 0;
    doc = NewChild(store, kDocumentRootType);
    ASSERT_TRUE(doc);
    BlockRef* second = nullptr;
    // A file store has room for one root, so a second is refused even with the right type.
    EXPECT_EQ(CreateBlock(store, &second, kDocumentRootType, kNoId, kNoIndex), kErrNotFileStore);
    EXPECT_EQ(DeleteBlock(doc), 0);
    Release(doc);
    // Deleting the root frees its entry in the header again.
    EXPECT_EQ(FileStoreRootOf(store)->liveHeader.rootEntry.type, 0);
    Release(store);
}

}  // namespace

namespace {

// Damaged files that would make the readers go round for ever.
TEST_F(FileStoreTest, DirectoriesThatLeadBackIntoThemselvesAreRefused) {
    // A directory entry of the root naming the root's own bytes.
    std::string path = Path("loop.pxd");
    BlockRef* store = nullptr;
    ASSERT_EQ(CreateFileStore(nullptr, path.c_str(), &store), 0);
    // Version 2 gives a plain file, where positions in the header are offsets into the file and
    // can be patched directly.
    ASSERT_EQ(SetSaveVersion(store, kFileVersion2), 0);
    BlockRef* doc = NewChild(store, kDocumentRootType);
    BlockRef* leaf = NewChild(doc, kNameText, 0);
    Fill(leaf, 30, 1);
    ReleaseAll(leaf, doc);
    ASSERT_EQ(WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false), 0);
    Release(store);
    Bytes file = ReadFileBytes(path);
    FileHeader h;
    std::memcpy(&h, file.data(), sizeof h);
    // Carries the root's own type, position and size, so following it leads to the root again.
    DirectoryEntry self{kDocumentRootType, 0, 0, 0, h.rootEntry.filePosition, h.rootEntry.storedSize};
    // The directory comes after the block's fixed part and the container header. The leaf is the
    // root's only child, so its entry is the first one there and is the one overwritten.
    const DWORD directory = GetTypeDescriptor(kDocumentRootType)->fixedSize + sizeof(ContainerHeader);
    std::memcpy(file.data() + h.rootEntry.filePosition + directory, &self, sizeof self);
    // Binary mode keeps the bytes unchanged, and the temporary stream is closed at the end of the
    // statement, before the file is reopened.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    // Opening succeeds because the header is intact; the loop shows only when the entries are
    // followed.
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, 0), 0);
    EXPECT_EQ(LoadAllStoreBlocks(store), kErrBadDisk);
    Release(store);

    // A sheet whose directory flags a row as ordered that its order list does
    // not name: stepping past it went round for ever; it is taken as unordered.
    ASSERT_EQ(OpenFileAsStore(nullptr, PLEXA_TEST_DATA "/ordered_flag_not_listed.pxd", &store, kOpenReadOnly), 0);
    // This kind of damage can be read around, so loading succeeds, unlike the two cases that give
    // kErrBadDisk.
    EXPECT_EQ(LoadAllStoreBlocks(store), 0);
    Release(store);

    // A file whose blocks, once loaded, name the memory of a block above
    // them: the walk descended for ever.
    ASSERT_EQ(OpenFileAsStore(nullptr, PLEXA_TEST_DATA "/child_names_ancestor_memory.pxd", &store, kOpenReadOnly), 0);
    // The walk must notice that a child's memory is that of a block above it and stop with an
    // error.
    EXPECT_EQ(LoadAllStoreBlocks(store), kErrBadDisk);
    Release(store);
}

}  // namespace
