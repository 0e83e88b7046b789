// The program's data objects on the clipboard, over real transfer drawings
// made through the tables start-up fills: what the queries tell of the
// program's own object and of another copy's (the same object seen from
// outside), the native data of another copy read back into a drawing of
// its own, damaged data from outside refused, the quit rules, and a
// closing document's copy kept without its link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/startup/tests/drawing_engine.h"
#include "dialogs/engine/dialog_runner.h"
#include "document/documents/document_block_types.h"
#include "document/file_header.h"
#include "document/memory_image.h"
#include "sheet/sheet_record.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "document/merge/merge_module.h"
#include "document/transfer_blocks.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "ole/clipboard_queries.h"
#include "ole/data_object.h"
#include "ole/document_rendering.h"
#include "ole/own_clipboard.h"
#include "platform/com/moniker.h"
#include "platform/com/ole_clipboard.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/clipboard.h"
#include "sheet/sheet_cursor.h"

namespace {

using drawing_engine::NewDrawing;
using drawing_engine::Trace;

constexpr WORD kPageSheet = 0;
constexpr int kModuleRenderCaches = 6, kModuleTextEngine = 8;

void StartModules() {
    static bool started = false;
    if (started) return;
    started = true;
    drawing_engine::StartEngineOnce();
    for (int module : {kModuleRenderCaches, kModuleTextEngine, kModuleMerge}) drawing_engine::StartModule(module);
}

// The content's link: a file moniker on the document's behalf.
const ItemMonikerServices kMonikers = {
    [](DocumentRecord*, WORD, WORD, WORD, BlockRef*, DWORD) -> IMoniker* {
        IMoniker* m = nullptr;
        return CreateFileMoniker(u"/home/ann/plan.pxd", &m) == S_OK ? m : nullptr;
    }};

// What another copy of the program offers: the same answers, but not the
// program's own object; a format can be made to answer damaged bytes.
class OtherCopy final : public DataObjectBase {
public:
    explicit OtherCopy(IDataObject* inner) : inner_(inner) { inner_->AddRef(); }
    ~OtherCopy() { inner_->Release(); }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDataObject) return E_NOINTERFACE;
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG n = --refs_;
        if (!n) delete this;
        return n;
    }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (f && f->cfFormat == damagedFormat) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, damaged.size());
            std::memcpy(GlobalLock(h), damaged.data(), damaged.size());
            GlobalUnlock(h);
            *m = STGMEDIUM{TYMED_HGLOBAL, {}, nullptr};
            m->hGlobal = h;
            return S_OK;
        }
        return inner_->GetData(f, m);
    }
    STDMETHODIMP QueryGetData(FORMATETC* f) override { return inner_->QueryGetData(f); }
    WORD damagedFormat = 0;
    std::vector<BYTE> damaged;

private:
    IDataObject* inner_;
    ULONG refs_ = 1;
};

class Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        StartModules();
        ASSERT_EQ(RegisterTransferFormats(), 0);
        ASSERT_EQ(source.Make(), 0);
        for (int i = 0; i < 7; ++i) boxes.push_back(Box(1 + i, 2, 0.5, 0.5));
    }
    void TearDown() override {
        OleSetClipboard(nullptr);
        RegisterItemMonikerServices(nullptr);
        SetAlertResponse(0);
        if (data) data->Release();
        data = nullptr;
        if (transfer) {
            transfer->LastWindowClosed();
            transfer->Release();
        }
        transfer = nullptr;
        if (selection) DeleteSelection(&selection);
        selection = nullptr;
        ClearErrorTrace();
    }
    WORD Box(double x, double y, double w, double h) {
        SheetCursor c;
        InitSheetCursor(&c, source.page, 0);
        EXPECT_EQ(CreateShape(&c, kPageSheet, x, y, w, h, nullptr), 0);
        const WORD id = c.sheet;
        ReleaseSheetCursor(&c);
        return id;
    }
    // A copy of the first n boxes (0: the whole page) as Copy makes it: its
    // transfer drawing with its header and stamp, and the data object over it.
    void Copy(int n, bool cut = false) {
        MergeEndpoint from;
        from.document = source.doc;
        from.formatSet = kSetShapes;
        from.objectKind = kPageType;
        from.objectIndex = source.page->id;
        if (n) {
            ASSERT_EQ(CreateSelection(nullptr, &selection, source.page, kPageSheet), 0);
            for (int i = 0; i < n; ++i) ASSERT_EQ(SelectShapeById(selection, boxes[i], nullptr), 0);
            from.selection = selection;
        }
        WORD kind = 0, index = 0;
        ASSERT_EQ(BuildTransferDocument(from, &transfer, &kind, &index), 0) << Trace();
        const TransferStamp stamp{static_cast<WORD>(cut), 1234};
        ASSERT_EQ(WriteTransferBlocks(transfer->root, {kSetShapes, kind, index, 5, kNoTextShape}, &stamp), 0);
        DataObjectState s;
        s.rendering = DocumentContentRendering();
        s.selectionCount = static_cast<WORD>(n);
        const TransferContent content{kSetShapes, kPageType, source.page->id, 0, kind, index, 5, false, false, !cut};
        InitTransferDataObjectState(&s, transfer, source.doc, content, kFileVersion4);
        ClearErrorTrace();
        data = CreateContentDataObject(s);
        ASSERT_NE(data, nullptr);
    }
    static FORMATETC Request(int slot, DWORD tymed = TYMED_HGLOBAL) {
        return FORMATETC{GetTransferFormats()->slots[slot], nullptr, DVASPECT_CONTENT, -1, tymed};
    }
    // The shapes on the page of a document's first page.
    static int ShapesOnFirstPage(DocumentRecord* d) {
        BlockRef* page = nullptr;
        if (OpenFirstInOrder(d->pageList, kPageType, &page) != 0) return -1;
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        int n = 0;
        for (WORD id = 1; id < 50; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) ++n;
        ReleaseSheetCursor(&c);
        ReleaseBlock(&page, nullptr, 0);
        ClearErrorTrace();
        return n;
    }

    NewDrawing source;
    std::vector<WORD> boxes;
    BlockRef* selection = nullptr;
    DocumentRecord* transfer = nullptr;
    IDataObject* data = nullptr;
};

// The program's own object and the same seen from another copy: only the
// first is own; both offer the shapes first, describe themselves, and give
// the box; the other copy's native data reads back into a drawing of its
// own with the content's place and the stamp.
TEST_F(Clipboard, TheOwnObjectAndAnotherCopysTellTheirContent) {
    Copy(3, true);
    OtherCopy* other = new OtherCopy(data);
    EXPECT_TRUE(IsOwnDataObject(data));
    EXPECT_FALSE(IsOwnDataObject(other));
    EXPECT_EQ(GetSelectionItemCount(data), 3);
    EXPECT_EQ(GetSelectionItemCount(other), 0);
    EXPECT_TRUE(IsDataObjectFromDocument(data, source.doc));
    EXPECT_TRUE(IsOwnDataObjectFromSheet(data, source.doc, source.page));
    EXPECT_TRUE(IsDataObjectOfDocument(data, transfer));
    EXPECT_FALSE(IsDataObjectOfDocument(other, source.doc));
    for (IDataObject* d : {data, static_cast<IDataObject*>(other)}) {
        WORD index = 7;
        EXPECT_TRUE(FindNativeFormat(d, &index));
        EXPECT_EQ(index, kSlotShapes);
        OBJECTDESCRIPTOR od;
        EXPECT_TRUE(ReadObjectDescriptor(d, &od));
        EXPECT_EQ(od.clsid, CLSID_PlexaDrawing);
        EXPECT_FALSE(IsStaticObjectData(d));
        EXPECT_FALSE(CanLinkFromData(d)) << "a cut page selection is not linked";
        AlignBox box{};
        EXPECT_EQ(ReadAlignBox(d, &box), 0) << Trace();
        EXPECT_GT(box.right, box.left);
        EXPECT_NEAR(box.right - box.left, 2.5, 1e-6) << "three half-inch boxes an inch apart";
    }
    DataObjectContent own;
    ASSERT_EQ(GetDataObjectContent(data, &own), 0);
    EXPECT_EQ(own.document, transfer);
    EXPECT_EQ(own.furtherIndex, 5);

    DataObjectContent content;
    DocumentRecord* loaded = nullptr;
    ASSERT_EQ(LoadNativeDataObject(other, kSlotShapes, &content, &loaded), 0) << Trace();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(content.document, loaded);
    EXPECT_EQ(content.kind, kPageType);
    EXPECT_EQ(content.furtherIndex, 5);
    EXPECT_EQ(ShapesOnFirstPage(loaded), 3);
    TransferStamp stamp{};
    WORD text = 0;
    ASSERT_EQ(ReadTransferHeader(loaded, kSlotShapes, &content, &text, &stamp), 0);
    const WORD wasCut = stamp.cut;
    EXPECT_EQ(wasCut, 1);
    const DWORD tick = stamp.tick;
    EXPECT_EQ(tick, 1234u);
    EXPECT_EQ(text, kNoTextShape);
    loaded->LastWindowClosed();
    loaded->Release();
    other->Release();
}

// Bytes from outside are read only within their block: a descriptor whose
// string lies beyond it, a box of 31 bytes or of a value that is not a
// number, and a drawing image cut short are refused.
TEST_F(Clipboard, DamagedDataFromAnotherCopyIsRefused) {
    Copy(2);
    struct Case {
        const char* what;
        int slot;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> descriptor(60, 0);
    descriptor[0] = 60;
    descriptor[44] = 58;  // the type name at 58: its zero would lie beyond the block
    descriptor[58] = 'A';
    std::vector<BYTE> nan(32, 0);
    const double bad = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(nan.data() + 8, &bad, 8);
    HGLOBAL image = 0;
    ASSERT_EQ(SaveBlockToMemory(transfer->root, &image, kFileVersion4), 0);
    std::vector<BYTE> cut(static_cast<const BYTE*>(GlobalLock(image)),
                          static_cast<const BYTE*>(GlobalLock(image)) + GlobalSize(image) / 2);
    GlobalUnlock(image);
    GlobalUnlock(image);
    GlobalFree(image);
    const Case cases[] = {
        {"a descriptor's string beyond its block", kSlotObjectDescriptor, descriptor},
        {"a box of 31 bytes", kSlotAlignBox, std::vector<BYTE>(31, 0)},
        {"a box with a value that is no number", kSlotAlignBox, nan},
        {"a drawing image cut short", kSlotShapes, cut},
    };
    for (const Case& c : cases) {
        OtherCopy* other = new OtherCopy(data);
        other->damagedFormat = GetTransferFormats()->slots[c.slot];
        other->damaged = c.bytes;
        OBJECTDESCRIPTOR od;
        AlignBox box{1, 1, 1, 1};
        DataObjectContent content;
        DocumentRecord* loaded = nullptr;
        switch (c.slot) {
        case kSlotObjectDescriptor: EXPECT_FALSE(ReadObjectDescriptor(other, &od)) << c.what; break;
        case kSlotAlignBox:
            EXPECT_NE(ReadAlignBox(other, &box), 0) << c.what;
            EXPECT_EQ(box.left, 0) << c.what;
            break;
        default:
            EXPECT_NE(LoadNativeDataObject(other, kSlotShapes, &content, &loaded), 0) << c.what;
            EXPECT_EQ(loaded, nullptr) << c.what;
        }
        ClearErrorTrace();
        other->Release();
    }
}

// Quitting: a copy of a few items stays for other programs without a
// question; a whole page or many items only when the user says Yes.
TEST_F(Clipboard, QuittingKeepsAFewItemsAndAsksAboutMore) {
    struct Case {
        const char* what;
        int items;
        int answer;  // scripted; 0: no question expected (a question would say No)
        bool kept;
    };
    const Case cases[] = {
        {"three shapes", 3, 0, true},
        {"six shapes, Yes", 6, IDYES, true},
        {"six shapes, No", 6, IDNO, false},
        {"the whole page, No", 0, IDNO, false},
        {"the whole page, Yes", 0, IDYES, true},
    };
    for (const Case& c : cases) {
        TearDown();
        Copy(c.items);
        ASSERT_EQ(OleSetClipboard(data), S_OK);
        SetAlertResponse(c.answer ? c.answer : IDNO);
        ReleaseOwnClipboardData();
        const UINT shapes = GetTransferFormats()->slots[kSlotShapes];
        EXPECT_EQ(IsClipboardFormatAvailable(shapes) != 0, c.kept) << c.what;
        IDataObject* now = nullptr;
        ASSERT_EQ(GetOwnClipboardObject(&now), S_OK);
        EXPECT_FALSE(IsOwnDataObject(now)) << c.what << ": the object is let go of";
        now->Release();
    }
}

// The document the copy came from closes: the copy stays on the clipboard
// with its shapes, but nothing can link to it any more.
TEST_F(Clipboard, AClosedSourceKeepsItsCopyButNotItsLink) {
    RegisterItemMonikerServices(&kMonikers);
    Copy(1);
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    IDataObject* on = nullptr;
    ASSERT_EQ(GetOwnClipboardObject(&on), S_OK);
    ASSERT_EQ(on, data) << "the program's own object, not the clipboard's wrapper";
    EXPECT_TRUE(CanLinkFromData(on));
    FORMATETC link = Request(kSlotLinkSource, TYMED_ISTREAM);
    STGMEDIUM m{};
    ASSERT_EQ(on->GetData(&link, &m), S_OK);
    ReleaseStgMedium(&m);

    ReleaseOwnClipboardData(source.doc);
    EXPECT_TRUE(IsOwnDataObject(on));
    EXPECT_FALSE(CanLinkFromData(on));
    EXPECT_EQ(on->GetData(&link, &m), DV_E_FORMATETC);
    EXPECT_FALSE(IsDataObjectFromDocument(on, source.doc));
    FORMATETC shapes = Request(kSlotShapes);
    ASSERT_EQ(on->GetData(&shapes, &m), S_OK);
    EXPECT_GT(GlobalSize(m.hGlobal), 100u);
    ReleaseStgMedium(&m);
    on->Release();
}

}  // namespace
