// The native formats of a transfer copy rendered as document images of
// their versions, and read back with the transfer header they carry (or
// its default).
#include "ole/document_rendering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/file_header.h"
#include "document/file_layer.h"
#include "document/tests/document_fixture.h"
#include "document/transfer_blocks.h"
#include "ole/document_storage.h"
#include "platform/com/moniker.h"
#include "platform/com/storage.h"
#include "platform/com/stream_persistence.h"
#include "platform/kernel/memory.h"

namespace {

using namespace doc_test;

// Reads the version straight from the image's header, without the loader, so a wrong version
// cannot be hidden by a reader that accepts several. The image stays the caller's.
DWORD VersionOf(HGLOBAL image) {
    DWORD v = 0;
    std::memcpy(&v, static_cast<const BYTE*>(GlobalLock(image)) + offsetof(FileHeader, version), 4);
    GlobalUnlock(image);
    return v;
}

// Holds one document as a transfer copy and a data object state that renders it; tests ask for
// formats through the state and load the results into stores of their own.
class DocumentRenderingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Must precede any request, because the tests take their clipboard format numbers from the
        // registered slots.
        ASSERT_EQ(RegisterTransferFormats(), 0);
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = BuildDocument(store, 1);
        ASSERT_NE(root, nullptr);
        copy = new DocumentRecord;
        copy->root = root;
        state.rendering = DocumentContentRendering();
        state.source = copy;
        // The native formats depend on this flag: with false the same request is refused with
        // DV_E_FORMATETC, as the second test checks.
        state.sourceIsTransferCopy = true;
        state.formatSet = 2;
        state.contentKind = state.transferKind = kContentStencil;
    }
    void TearDown() override {
        // The state goes first, while the document it points to still exists; the format table
        // goes only after everything that used it.
        FreeDataObjectState(&state);
        ReleaseDocumentAndStore(copy, store);
        for (BlockRef*& r : loaded) Release(r);
        FreeTransferFormats();
        DocumentTest::TearDown();
    }
    HGLOBAL Native(int slot) {
        // The index -1 asks for the whole content. The block returned belongs to the caller, who
        // must free it with GlobalFree.
        FORMATETC f{GetTransferFormats()->slots[slot], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        EXPECT_EQ(DataObjectGetData(&state, &f, &m), S_OK) << slot;
        return m.hGlobal;
    }
    // A new store for an image read back (a store holds one document).
    BlockRef* Fresh() {
        BlockRef* s = nullptr;
        EXPECT_EQ(CreateFileStore(nullptr, nullptr, &s), 0);
        // The fixture keeps this reference and drops it in TearDown, so a test releases only the
        // root it loaded.
        loaded.push_back(s);
        return s;
    }
    BlockRef* store = nullptr;
    std::vector<BlockRef*> loaded;
    DocumentRecord* copy = nullptr;
    DataObjectState state;
};

TEST_F(DocumentRenderingTest, NativeImagesCarryTheirVersionAndHeader) {
    // The 3 is the value that must come back as furtherIndex from each of the images below.
    ASSERT_EQ(WriteTransferBlocks(copy->root, {kSlotMasters, kContentStencil, 8, 3, kNoTextShape}, nullptr), 0);
    // One document is rendered through three slots; the slot alone decides the file version, while
    // the header is the same in all.
    for (const auto& [slot, version] : {std::pair{kSlotMasters, kFileVersion4}, {6, kFileVersion2}, {8, kFileVersion3}}) {
        HGLOBAL image = Native(slot);
        ASSERT_NE(image, 0u);
        EXPECT_EQ(VersionOf(image), version) << slot;
        BlockRef* root = nullptr;
        TransferHeader h{};
        // The two zeros are used only when an image has no header, so the 3 checked below can have
        // come only from the image.
        ASSERT_EQ(LoadNativeImage(Fresh(), image, static_cast<WORD>(slot), 0, 0, &root, &h), 0) << slot;
        EXPECT_EQ(h.contentKind, kContentStencil);
        EXPECT_EQ(h.furtherIndex, 3) << slot;
        Release(root);
        GlobalFree(image);
    }
}

TEST_F(DocumentRenderingTest, WithoutAHeaderTheFormatsDefaultAndDamageIsRefused) {
    // No transfer blocks were written, so the image carries no header. The slot then supplies the
    // content kind, page for shapes, and the 2 passed to the loader becomes partIndex.
    HGLOBAL image = Native(kSlotShapes);
    BlockRef* root = nullptr;
    TransferHeader h{};
    ASSERT_EQ(LoadNativeImage(Fresh(), image, kSlotShapes, 2, 0, &root, &h), 0);
    EXPECT_EQ(h.contentKind, kContentPage);
    EXPECT_EQ(h.partIndex, 2);
    EXPECT_EQ(h.textShape, kNoTextShape);
    Release(root);

    // An image claiming more than its block holds is refused by the image
    // reader, with the default header.
    BYTE* p = static_cast<BYTE*>(GlobalLock(image));
    // Measured from the real block size, which may be larger than was requested: a block of 4096
    // bytes would claim 4196.
    const DWORD claimed = static_cast<DWORD>(GlobalSize(image)) + 100;
    std::memcpy(p + offsetof(FileHeader, totalLength), &claimed, 4);
    GlobalUnlock(image);
    // Emptied so that the kind checked below must have been written by the refused call, which
    // takes it from the styles slot.
    h = TransferHeader{};
    EXPECT_NE(LoadNativeImage(Fresh(), image, kSlotStyles, 2, 5, &root, &h), 0);
    // root still held the pointer released above, so null proves that a failed load clears its
    // output.
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(h.contentKind, kContentStyles);
    GlobalFree(image);
    ClearErrorTrace();

    // A user document renders nothing until its transfer document is made.
    state.sourceIsTransferCopy = false;
    FORMATETC f{GetTransferFormats()->slots[kSlotShapes], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    EXPECT_EQ(DataObjectGetData(&state, &f, &m), DV_E_FORMATETC);
}

// Embed Source: a storage on global memory holding the drawing's class and
// its file image as "PlexaDocument", which reads back with its header.
TEST_F(DocumentRenderingTest, EmbedSourceIsAStorageOfTheClassAndTheFileImage) {
    ASSERT_EQ(WriteTransferBlocks(copy->root, {kSlotMasters, kContentStencil, 8, 4, kNoTextShape}, nullptr), 0);
    // The class does double duty: it is stamped on the storage and it selects the version of the
    // file image inside.
    state.classId = CLSID_PlexaDrawing3;
    FORMATETC f{GetTransferFormats()->slots[kSlotEmbedSource], nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    STGMEDIUM m{};
    ASSERT_EQ(DataObjectGetData(&state, &f, &m), S_OK);
    ASSERT_EQ(m.tymed, TYMED_ISTORAGE);
    CLSID clsid{};
    EXPECT_EQ(ReadClassStg(m.pstg, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_PlexaDrawing3);
    IStream* stream = nullptr;
    ASSERT_EQ(m.pstg->OpenStream(u"PlexaDocument", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    // A ceiling of 1,048,576 bytes for the image; read tells how much of it was filled, and a
    // larger image would be cut off here.
    std::vector<BYTE> bytes(1 << 20);
    ULONG read = 0;
    ASSERT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    stream->Release();
    ReleaseStgMedium(&m);
    // Sized to the bytes read and not to the buffer, so the loader judges the image's claimed
    // length against its true size.
    HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE, read);
    std::memcpy(GlobalLock(image), bytes.data(), read);
    GlobalUnlock(image);
    EXPECT_EQ(VersionOf(image), kFileVersion3) << "the class's version";
    BlockRef* root = nullptr;
    TransferHeader h{};
    ASSERT_EQ(LoadNativeImage(Fresh(), image, kSlotMasters, 0, 0, &root, &h), 0);
    EXPECT_EQ(h.furtherIndex, 4);
    Release(root);
    GlobalFree(image);
}

// Link Source: the content's moniker as its stream form and then the
// content's class; nothing to link to without a moniker.
TEST_F(DocumentRenderingTest, LinkSourceIsTheMonikerThenTheClass) {
    static const ItemMonikerServices kMonikers = {
        [](DocumentRecord*, WORD, WORD, WORD, BlockRef*, DWORD assign) -> IMoniker* {
            EXPECT_EQ(assign, kMonikerTempForUser);
            IMoniker* m = nullptr;
            return CreateFileMoniker(u"/home/ann/plan.pxd", &m) == S_OK ? m : nullptr;
        }};
    FORMATETC f{GetTransferFormats()->slots[kSlotLinkSource], nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM m{};
    state.canLink = true;
    state.owner = copy;
    // canLink and an owner are not enough: without a moniker in the state the format is refused.
    EXPECT_EQ(DataObjectGetData(&state, &f, &m), DV_E_FORMATETC) << "no moniker";
    // Registered only around the building of the moniker. The rendering below works from the one
    // kept in the state and no longer needs the service.
    RegisterItemMonikerServices(&kMonikers);
    state.linkMoniker = DocumentContentRendering()->BuildContentMoniker(&state);
    RegisterItemMonikerServices(nullptr);
    ASSERT_NE(state.linkMoniker, nullptr);
    ASSERT_EQ(DataObjectGetData(&state, &f, &m), S_OK);
    ASSERT_EQ(m.tymed, TYMED_ISTREAM);
    CLSID first{}, last{};
    // An object saved to a stream is preceded by its class, so the file moniker's id comes first.
    EXPECT_EQ(ReadClassStm(m.pstm, &first), S_OK);
    EXPECT_EQ(first, CLSID_FileMoniker);
    LARGE_INTEGER back{};
    // A CLSID takes 16 bytes, so seeking 16 back from the end lands on the last one, whatever the
    // length of the moniker before it.
    back.QuadPart = -16;
    ASSERT_EQ(m.pstm->Seek(back, STREAM_SEEK_END, nullptr), S_OK);
    EXPECT_EQ(ReadClassStm(m.pstm, &last), S_OK);
    EXPECT_EQ(last, state.classId);
    ReleaseStgMedium(&m);
}

// The Notes note and info go through the Notes fields' table; without it
// there is none.
TEST_F(DocumentRenderingTest, NotesDataComeFromTheNotesFields) {
    static int infos = 0;
    // The comma expressions do their work first and then yield S_OK. The null entry leaves the
    // action format without a function, and the request for it below is refused.
    static const NotesTransferServices kNotes = {
        [](DocumentRecord*) { return true; },
        [](DocumentRecord*, HGLOBAL* out) { return *out = GlobalAlloc(GMEM_MOVEABLE, 12), S_OK; },
        nullptr,
        [](DocumentRecord*, HGLOBAL) { return ++infos, S_OK; },
    };
    FORMATETC note{GetTransferFormats()->slots[kSlotNotesNote], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC info{GetTransferFormats()->slots[kSlotNotesDocInfo], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC action{GetTransferFormats()->slots[kSlotNotesDocAction], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    EXPECT_EQ(DataObjectQueryGetData(&state, &note), DV_E_FORMATETC);
    RegisterNotesTransferServices(&kNotes);
    EXPECT_EQ(DataObjectQueryGetData(&state, &note), S_OK);
    ASSERT_EQ(DataObjectGetData(&state, &note, &m), S_OK);
    EXPECT_EQ(GlobalSize(m.hGlobal), 12u);
    ReleaseStgMedium(&m);
    EXPECT_EQ(DataObjectGetData(&state, &action, &m), DV_E_FORMATETC);
    STGMEDIUM given{TYMED_HGLOBAL, {}, nullptr};
    given.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
    // TRUE passes the medium to the data object, so the test must not free the block itself.
    EXPECT_EQ(DataObjectSetData(&state, &info, &given, TRUE), S_OK);
    EXPECT_EQ(infos, 1);
    RegisterNotesTransferServices(nullptr);
}

// A picture for a target device that does not hold what it claims is refused.
TEST_F(DocumentRenderingTest, APictureForADamagedTargetDeviceIsRefused) {
    BYTE device[16] = {16, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0};  // the port name beyond the record
    FORMATETC f{CF_METAFILEPICT, reinterpret_cast<DVTARGETDEVICE*>(device), DVASPECT_CONTENT, -1, TYMED_MFPICT};
    state.formatSet = 0;
    state.contentKind = state.transferKind = kContentPage;
    STGMEDIUM m{};
    // The code blames the device and not the format, which shows that the record was examined; the
    // medium stays empty, so there is nothing to release.
    EXPECT_EQ(DataObjectGetData(&state, &f, &m), DV_E_DVTARGETDEVICE);
    EXPECT_EQ(m.tymed, TYMED_NULL);
}

}  // namespace
