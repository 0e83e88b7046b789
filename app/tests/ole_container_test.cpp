// Objects of the test sketch server inside the started program's drawing:
// inserted on a shape of the page and drawn into its box, the shape sized
// by one idle update however many view changes came, a refused close that
// keeps the object, saved and loaded again and drawn without running, and a
// forced close of every object detaching the sites.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "addonhost/pictures/picture_data.h"
#include "app/tests/started_drawing.h"
#include "drawwin/view/view_messages.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "geometry/editing/action_links.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/handler_chain.h"
#include "ole/container/client_site.h"
#include "ole/container/container_services.h"
#include "ole/container/insert_objects.h"
#include "ole/container/link_container.h"
#include "ole/container/object_bytes.h"
#include "ole/container/object_extents.h"
#include "platform/com/task_memory.h"
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/ole/ole_objects.h"
#include "render/foreign_image_row.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/internal_messages.h"
#include "platform/tests/ole1_bytes.h"
#include "tests/ole/test_sketch.h"
#include "tests/support/test_env.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);
constexpr WORD kTopmost = 65534;  // a member position: above every other

// The deferred view updates waiting in the action queue.
int QueuedIdleUpdates(ClientSite* site) { return site->queuedUpdate && IsActionQueued(site->queuedUpdate) ? 1 : 0; }

class OleContainer : public started_drawing::StartedDrawing {
protected:
    void SetUp() override {
        StartedDrawing::SetUp();
        RegisterTestSketchServer(PLEXA_TEST_SKETCH_SERVER);
        context.document = doc;
        context.commandWindow = window;
        ASSERT_EQ(SendObjectMessage(window, kMsgGetTargetRecord, context.targetRecord), 0);
        store = ActionTargetStore(&context);
        ASSERT_NE(store, nullptr);
        pageSheet = static_cast<WORD>(context.targetRecord[1] & 0xFFFF);
    }
    void TearDown() override {
        if (site) site->Release();
        StartedDrawing::TearDown();
    }
    // A new object shape on top of the page, its image row an OLE object's.
    void NewObjectShape(bool linked) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(CreateSheet(&c, kSheetForeign, nullptr), 0);
        shape = c.sheet;
        ASSERT_EQ(AddSheetToGroup(store, pageSheet, shape, kTopmost, nullptr), 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(WriteOleImageRow(&c, 1, 1, linked, false), 0);
        ReleaseSheetCursor(&c);
    }
    // A new object shape on the page with a sketch in it.
    void Insert(DWORD noShow = 1) {
        NewObjectShape(false);
        InsertChoice choice{};
        choice.classId = kTestSketchClass;
        choice.flags = kInsertNew;
        choice.noShow = noShow;
        double w = 0, h = 0;
        bool link = true, icon = true;
        ASSERT_EQ(CreateObjectFromInsertChoice(choice, doc, store, shape, pageSheet, &site, &w, &h, &link, &icon), 0);
        EXPECT_FALSE(link);
        EXPECT_FALSE(icon);
        EXPECT_NEAR(w, 1.0, 1e-9) << "2540 HIMETRIC is an inch at the page's scale of 1:1";
        EXPECT_NEAR(h, 1.0, 1e-9);
    }
    COLORREF Drawn() {
        MemDc canvas(60, 60);
        RECTL box{10, 10, 50, 50};
        EXPECT_EQ(DrawOleObject(store, shape, canvas.dc, 0, box, nullptr, false, false), 0);
        return canvas.At(30, 30);
    }
    ITestSketch* Sketch() {
        ITestSketch* s = nullptr;
        site->object->QueryInterface(IID_ITestSketch, reinterpret_cast<void**>(&s));
        return s;
    }
    ForeignImageRow Row() {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ForeignImageRow row{};
        EXPECT_EQ(SeekSheet(&c, shape), 0);
        EXPECT_EQ(ReadImageRow(&c, &row), 0);
        ReleaseSheetCursor(&c);
        return row;
    }
    ActionContext context{};
    BlockRef* store = nullptr;
    WORD pageSheet = 0, shape = 0;
    ClientSite* site = nullptr;
};

TEST_F(OleContainer, AnInsertedObjectIsDrawnSavedAndDrawnAgainWithoutItsServer) {
    Insert();
    char name[40] = {};
    for (int i = 0; i < 31 && site->ids.itemName[i]; ++i) name[i] = static_cast<char>(site->ids.itemName[i]);
    EXPECT_EQ(std::string(name), "PLEXA-21-" + std::to_string(store->id) + "-" + std::to_string(shape));
    // Bytes 38-42 of the row: embedded, compound, not an icon.
    const ForeignImageRow row = Row();
    EXPECT_EQ(row.kind, kForeignOleObject);
    EXPECT_EQ(std::vector<BYTE>(row.rest, row.rest + 5), (std::vector<BYTE>{0x02, 0x80, 0, 0, 0}));
    EXPECT_EQ(Drawn(), kRed);
    EXPECT_FALSE(site->dirty) << "saved once at creation";

    // Two view changes before idle time: one update, which sizes the shape.
    ITestSketch* sketch = Sketch();
    ASSERT_NE(sketch, nullptr);
    SIZEL two{5080, 2540};
    ASSERT_EQ(site->object->SetExtent(DVASPECT_CONTENT, &two), S_OK);
    sketch->SetColour(0x00FF00);
    sketch->Release();
    EXPECT_EQ(QueuedIdleUpdates(site), 1) << "two changes, one update";
    const DWORD queued = site->queuedUpdate;
    EXPECT_NE(queued, 0u);
    int idleTurns = 0;
    while (IsActionQueued(queued) && idleTurns++ < 100) RunIdleActions();
    EXPECT_EQ(site->queuedUpdate, 0u);
    double w = 0, h = 0;
    ASSERT_EQ(ReadShapeSize(site, &w, &h), 0);
    EXPECT_NEAR(w, 2.0, 1e-9);
    EXPECT_NEAR(h, 1.0, 1e-9);
    EXPECT_EQ(Drawn(), kGreen);
    EXPECT_TRUE(HasEmbeddedChanges(doc));

    // A side within 0.001 of the object's size is not written.
    {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(SetShapeWidth(&c, 2.0005, nullptr), 0);
        ReleaseSheetCursor(&c);
    }
    SIZEL near{5081, 2540};
    ASSERT_EQ(site->object->SetExtent(DVASPECT_CONTENT, &near), S_OK);
    ASSERT_EQ(UpdateShapeSizeFromObject(site), 0);
    ASSERT_EQ(ReadShapeSize(site, &w, &h), 0);
    EXPECT_DOUBLE_EQ(w, 2.0005);
    OleImagePart part;
    std::memcpy(&part, Row().rest, sizeof part);
    EXPECT_NEAR(part.naturalWidth, 5081 / 2540.0, 1e-9) << "the new extent is recorded all the same";

    // Which 4 is no moniker kind of a client site.
    IMoniker* m = reinterpret_cast<IMoniker*>(1);
    EXPECT_EQ(site->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, 4, &m), E_FAIL);
    EXPECT_EQ(m, nullptr);

    // A refused close keeps the object loaded and followed.
    sketch = Sketch();
    sketch->RefuseClose(TRUE);
    EXPECT_NE(CloseOleSite(site, false), 0);
    EXPECT_NE(site->object, nullptr);
    EXPECT_FALSE(site->closing);
    sketch->RefuseClose(FALSE);
    sketch->Release();

    ASSERT_EQ(SaveAllOleSites(doc, true), 0);
    EXPECT_FALSE(HasEmbeddedChanges(doc));
    ASSERT_EQ(CloseOleSite(site, false), 0);
    EXPECT_EQ(site->object, nullptr);
    site->Release();
    site = nullptr;

    // Found again, loaded from the shape's blocks, drawn from its cache.
    bool fromMaster = true;
    site = FindShapeOleSite(store, shape, &fromMaster);
    if (!site) ASSERT_EQ(LoadOleObjectSite(store, pageSheet, shape, nullptr, true, &site, &fromMaster), 0);
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(fromMaster);
    ASSERT_NE(site->object, nullptr);
    EXPECT_FALSE(OleIsRunning(site->object));
    EXPECT_EQ(Drawn(), kGreen);
    EXPECT_FALSE(OleIsRunning(site->object));

    // Its verb runs it; a verb it does not know counts as done.
    EXPECT_EQ(site->DoObjectVerb(7), S_OK);
    EXPECT_TRUE(OleIsRunning(site->object));
    EXPECT_EQ(site->DoObjectVerb(OLEIVERB_PRIMARY), S_OK);
    EXPECT_EQ(Drawn(), kRed);

    // A forced close of every object detaches the sites.
    EXPECT_EQ(CloseOleObjects(doc, 0xFFFF, 0xFFFF, true), 0);
    EXPECT_EQ(FirstDocumentSite(doc), nullptr);
    EXPECT_EQ(site->ids.document, nullptr);
    EXPECT_EQ(site->ids.shapeId, 0xFFFF);
}

TEST_F(OleContainer, AChoiceOfNeitherClassNorFileMakesNothing) {
    InsertChoice choice{};
    choice.flags = kInsertAsIcon;
    double w = 0, h = 0;
    bool link = false, icon = false;
    EXPECT_EQ(CreateObjectFromInsertChoice(choice, doc, store, 1, pageSheet, &site, &w, &h, &link, &icon),
              kErrNoInsertChoice);
    EXPECT_EQ(site, nullptr);
    EXPECT_EQ(FirstDocumentSite(doc), nullptr);
}

}  // namespace

namespace {

// Links to a sketch file: made through the insert choice, listed by the
// document's link container, brought up to date when their source changed.
class OleLinks : public OleContainer {
protected:
    std::string SketchFile(DWORD colour) {
        const std::string path = TestRootDir() + "/" + started_drawing::TestFileStem() + ".tsk";
        EXPECT_TRUE(WriteSketchFile(path, SketchContents{colour, 2540, 2540}));
        return path;
    }
    void InsertLink(const std::string& path) {
        NewObjectShape(true);
        InsertChoice choice{};
        choice.flags = kInsertFromFile | kInsertLink;
        for (size_t i = 0; i < path.size() && i < 264; ++i) choice.fileName[i] = static_cast<unsigned char>(path[i]);
        double w = 0, h = 0;
        bool link = false, icon = true;
        ASSERT_EQ(CreateObjectFromInsertChoice(choice, doc, store, shape, pageSheet, &site, &w, &h, &link, &icon), 0);
        EXPECT_TRUE(link);
        EXPECT_TRUE(DocumentHasLinks(doc));
    }
};

TEST_F(OleLinks, TheContainerWalksUpdatesAndGuardsItsLinks) {
    const std::string path = SketchFile(0x00FF00);
    InsertLink(path);
    EXPECT_EQ(Drawn(), kGreen);
    IOleUILinkContainerA* links = CreateLinkContainer(nullptr, doc, true, nullptr);
    ASSERT_NE(links, nullptr);
    const ULONG_PTR first = links->GetNextLink(0);
    EXPECT_EQ(first, reinterpret_cast<ULONG_PTR>(site));
    EXPECT_EQ(links->GetNextLink(first), 0u) << "one link";
    EXPECT_EQ(links->GetNextLink(0), first) << "null restarts at the first";
    EXPECT_EQ(links->GetNextLink(12345), first) << "another link answers the current one and does not move";
    EXPECT_EQ(links->CancelLink(0), E_FAIL);

    // The source: its parts of 265 characters or more are refused and the link stays.
    char* name = nullptr;
    ULONG fileLength = 0;
    BOOL available = FALSE, selected = TRUE;
    ASSERT_EQ(links->GetLinkSource(first, &name, &fileLength, nullptr, nullptr, &available, &selected), S_OK);
    EXPECT_EQ(std::string(name), path);
    EXPECT_TRUE(available);
    EXPECT_FALSE(selected);
    CoTaskMemFree(name);
    std::string longName(300, 'x');
    ULONG eaten = 0;
    EXPECT_EQ(links->SetLinkSource(first, longName.data(), 300, &eaten, FALSE), MK_E_SYNTAX);
    longName = path + "!" + std::string(265, 'i');
    EXPECT_EQ(links->SetLinkSource(first, longName.data(), static_cast<ULONG>(path.size()), &eaten, FALSE),
              MK_E_SYNTAX);
    ASSERT_EQ(links->GetLinkSource(first, &name, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::string(name), path) << "a refused source leaves the link as it was";
    CoTaskMemFree(name);

    DWORD options = 0;
    ASSERT_EQ(links->GetLinkUpdateOptions(first, &options), S_OK);
    EXPECT_EQ(options, OLEUPDATE_ALWAYS);
    links->Release();

    // Saved, closed and the source changed: out of date on open, updated.
    ASSERT_EQ(SaveAllOleSites(doc, true), 0);
    ASSERT_EQ(CloseOleSite(site, false), 0);
    ASSERT_EQ(LoadSiteObject(site), 0);
    EXPECT_FALSE(OleIsRunning(site->object));
    EXPECT_EQ(Drawn(), kGreen);
    SketchFile(0x0000FF);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(UpdateDocumentLinks(doc, true), 1u) << "quiet: an automatic link is out of date";
    EXPECT_EQ(Drawn(), kGreen);
    EXPECT_EQ(UpdateDocumentLinks(doc, false), 0u);
    EXPECT_EQ(Drawn(), kRed);
    EXPECT_EQ(UpdateDocumentLinks(doc, true), 0u) << "up to date now";
    EXPECT_FALSE(OleIsRunning(site->object)) << "the update let the source go again";
}

}  // namespace

namespace {

// An OLE 1 object in a shape's one-piece block, converted on its first
// load: the converted storage replaces the block and draws its picture; a
// damaged object fails the load and keeps its data.
class Ole1Objects : public OleContainer {
protected:
    // A shape whose image row says OLE 1 data, with the bytes in its block.
    void Ole1Shape(const std::vector<BYTE>& bytes) {
        NewObjectShape(false);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ForeignImageRow row{};
        ASSERT_EQ(ReadImageRow(&c, &row), 0);
        row.rest[0] = 0x02;  // embedded, not a compound file
        row.rest[1] = 0;
        ASSERT_EQ(SeekSheet(&c, shape), 0);
        ASSERT_EQ(WriteImageRow(&c, row), 0);
        ReleaseSheetCursor(&c);
        BlockRef* s = nullptr;
        ASSERT_EQ(OpenBlockById(store, &s, shape, 0), 0);
        BlockRef* b = nullptr;
        ASSERT_EQ(CreateBlock(s, &b, kOnePieceDataType, kNoId, kNoIndex), 0);
        ASSERT_EQ(ResizeBlock(b, static_cast<DWORD>(bytes.size())), 0);
        std::memcpy(b->address, bytes.data(), bytes.size());
        ReleaseBlock(&b, nullptr, 0);
        ReleaseBlock(&s, nullptr, 0);
    }
    bool HasBlock(WORD type) {
        BlockRef* s = nullptr;
        BlockRef* b = nullptr;
        EXPECT_EQ(OpenBlockById(store, &s, shape, 0), 0);
        const bool has = OpenBlockByType(s, &b, type, 0) == 0;
        if (b) ReleaseBlock(&b, nullptr, 0);
        ReleaseBlock(&s, nullptr, 0);
        ClearErrorTrace();
        return has;
    }
    static std::vector<BYTE> RedMetafile() {
        HDC dc = CreateMetaFileA(nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, 100, 100, nullptr);
        HBRUSH b = CreateSolidBrush(kRed);
        HGDIOBJ old = SelectObject(dc, b);
        Rectangle(dc, 0, 0, 100, 100);
        SelectObject(dc, old);
        DeleteObject(b);
        HMETAFILE mf = CloseMetaFile(dc);
        std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
        GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
        DeleteMetaFile(mf);
        return bits;
    }
};

TEST_F(Ole1Objects, ConvertedOnFirstLoadOrKeptWhenDamaged) {
    const std::vector<BYTE> object = ole1_test::Embedded(kTestSketchName, {1, 2, 3}, RedMetafile(), 2540, 2540);
    Ole1Shape(object);
    ASSERT_EQ(LoadOleObjectSite(store, pageSheet, shape, nullptr, true, &site, nullptr), 0);
    EXPECT_FALSE(HasBlock(kOnePieceDataType));
    EXPECT_TRUE(HasBlock(kPagedDataType));
    EXPECT_EQ(Row().rest[1] & 0x80, 0x80) << "the data is a compound file now";
    CLSID cls{};
    site->object->GetUserClassID(&cls);
    EXPECT_EQ(cls, kTestSketchClass) << "the OLE 1 class name's class";
    EXPECT_EQ(Drawn(), kRed);
    site->Release();
    site = nullptr;

    // Cut short: the load fails with the conversion's error, the old data stays.
    Ole1Shape(std::vector<BYTE>(object.begin(), object.begin() + 30));
    EXPECT_EQ(LoadOleObjectSite(store, pageSheet, shape, nullptr, true, &site, nullptr), 1407);
    EXPECT_EQ(site, nullptr);
    EXPECT_TRUE(HasBlock(kOnePieceDataType));
    EXPECT_FALSE(HasBlock(kPagedDataType));
    EXPECT_EQ(Row().rest[1] & 0x80, 0);
}

}  // namespace

namespace {

// An object inserted as an icon: made without a content picture, shown in
// the icon aspect; its verbs' texts in the menu's lower case.
TEST_F(OleContainer, AnIconIsDrawnInItsAspectAndVerbsReadInLowerCase) {
    NewObjectShape(false);
    InsertChoice choice{};
    choice.classId = kTestSketchClass;
    choice.flags = kInsertNew | kInsertAsIcon;
    choice.noShow = 1;
    double w = 0, h = 0;
    bool link = true, icon = false;
    ASSERT_EQ(CreateObjectFromInsertChoice(choice, doc, store, shape, pageSheet, &site, &w, &h, &link, &icon), 0);
    EXPECT_TRUE(icon);
    EXPECT_EQ(site->GetDrawAspect(), DVASPECT_ICON);
    EXPECT_EQ(Row().rest[4], 1) << "byte 42: shown as an icon";
    EXPECT_NE(Drawn(), kRed) << "the icon, not the red content";
    char type[40], verb[40];
    GetObjectVerbText(site, type, sizeof type, 0, verb, sizeof verb);
    EXPECT_STREQ(type, "Sketch");
    EXPECT_STREQ(verb, "&edit");
    GetObjectVerbText(site, type, sizeof type, 5, verb, sizeof verb);
    EXPECT_STREQ(verb, "&edit") << "a verb the object lacks reads as the default";
    GetObjectVerbText(site, type, sizeof type, 1, verb, sizeof verb);
    EXPECT_STREQ(verb, "&open");
}

}  // namespace
