// The program's drawing embedded in another program's document, served
// within the started program: its storage by class and the convert table,
// the server object's verbs and answers, and in-place activation in a test
// container (the border, the shared menu, the container's keys and active
// object, the steps back out); then a user's edit in place: a box of the
// started drawing copied with Ctrl+C, pasted with Ctrl+V into the drawing
// active in the container, and after deactivation the container's picture
// of the object shows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/tests/started_drawing.h"
#include "app/tests/user_input.h"
#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "ole/data_object.h"
#include "ole/document_adapters.h"
#include "ole/document_persist.h"
#include "ole/document_server.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "document/store/document_save.h"
#include "shell/application_state.h"
#include "shell/documents/open_by_name.h"
#include "tests/support/test_env.h"
#include "platform/com/storage_format.h"
#include "platform/com/task_memory.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/coordinates.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/windows/program_windows.h"
#include "tests/ole/in_place_container.h"

namespace {

using started_drawing::Pump;
using test_container::Container;

// The result is the registered name of the storage's clipboard format, or "" when the storage has
// no readable format entry. userType is written only when a type text came back, so a string
// passed in again keeps its earlier value otherwise.
std::string FormatOf(IStorage* storage, std::u16string* userType) {
    WORD format = 0;
    LPOLESTR type = nullptr;
    if (FAILED(ReadFmtUserTypeStg(storage, &format, &type))) return "";
    if (type) {
        *userType = reinterpret_cast<const char16_t*>(type);
        // ReadFmtUserTypeStg hands over a text allocated with the COM task allocator, so it is
        // copied first and then freed here.
        CoTaskMemFree(type);
    }
    // The number of a registered format is given out at run time and can differ between sessions,
    // so the tests compare its name.
    char name[64] = "";
    GetClipboardFormatNameA(format, name, sizeof name);
    return name;
}

// The stream is opened and let go at once. A child stream has to be opened with exclusive sharing,
// so false also comes back when someone still holds the stream open, not just when it is absent.
bool HasStream(IStorage* storage, LPCOLESTR name) {
    IStream* s = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return false;
    s->Release();
    return true;
}

// Fixture over the started program with the rulers switched off, because the ruler setting changes
// how far the in-place view lies inside its border. The helpers that return an interface pointer
// hand a reference to the caller, except EmbedNew, whose object is left with the container.
class EmbeddedServer : public started_drawing::StartedDrawing {
protected:
    // The base starts the program first; the ruler setting is kept and cleared after that, so the
    // kept value is the one the started program uses.
    void SetUp() override {
        StartedDrawing::SetUp();
        keptRulers = rsvd_appcb.RulerDisplay;
        rsvd_appcb.RulerDisplay = 0;
    }
    // The setting is put back while the program is still up, in the reverse order of SetUp. This
    // also undoes the values a test sets for its own cases.
    void TearDown() override {
        rsvd_appcb.RulerDisplay = keptRulers;
        StartedDrawing::TearDown();
    }

    // A new drawing object from the application's document factory, as a
    // container of this process makes one.
    IOleObject* NewObject() {
        // A failed creation is reported but does not stop the test, so the pointer starts as null
        // and a null object is what the caller then gets.
        void* made = nullptr;
        EXPECT_EQ(ApplicationObject()->CreateDocumentInstance(nullptr, IID_IOleObject, &made), 0);
        return static_cast<IOleObject*>(made);
    }
    template <class I>
    I* As(IUnknown* u, REFIID iid) {
        // A successful query adds a reference, so each use of this helper needs its own Release.
        // On failure the mismatch is recorded and the caller goes on with whatever the query left
        // in out.
        I* out = nullptr;
        EXPECT_EQ(u->QueryInterface(iid, reinterpret_cast<void**>(&out)), S_OK);
        return out;
    }
    // Goes through the program's own document interface to reach the record behind any interface
    // of the object. The reference taken for the query is given back before returning, so the
    // record pointer holds nothing alive by itself. Null means the object does not know that
    // interface.
    DocumentRecord* RecordOf(IUnknown* object) {
        IUnknown* d = nullptr;
        object->QueryInterface(IID_DocumentRecordObject, reinterpret_cast<void**>(&d));
        if (!d) return nullptr;
        DocumentRecord* r = RecordOfDocumentObject(d);
        d->Release();
        return r;
    }
    // A new object initialised in the container's new storage and embedded.
    IOleObject* EmbedNew(Container* c) {
        // The storage must exist and InitNew must have run before Embed, since the object has no
        // document to show until then. The tests that call this do not release the returned
        // pointer; they leave it to the container.
        c->storage = c->NewStorage();
        IOleObject* object = NewObject();
        IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
        EXPECT_EQ(p->InitNew(c->storage), S_OK);
        p->Release();
        EXPECT_TRUE(c->Embed(object));
        return object;
    }
    // The window handle of the object while it is in place; 0 if GetWindow gives none. The
    // interface is released at once because the handle alone is needed.
    HWND InPlaceView(IOleObject* object) {
        IOleInPlaceObject* in = As<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
        HWND w = 0;
        in->GetWindow(&w);
        in->Release();
        return w;
    }
    double Cell(WORD shape, int cell) { return started_drawing::TransformCellIn(view, shape, cell); }
    // The pixels of the container's object rectangle that are not white.
    int DrawnPixels(Container& c) {
        // Answers -1 when the window's pixels cannot be read, which keeps that case apart from a
        // blank picture with 0.
        WindowPixels p{};
        if (!GetWindowPixels(c.frameWindow, &p)) return -1;
        RECT frame{};
        GetWindowRect(c.frameWindow, &frame);
        // The object rectangle is in the document window's client coordinates, while the pixels
        // start at the outer corner of the frame window. Both are brought to screen coordinates
        // and subtracted: with the frame at x 100 and the corner at x 130, column 2 of the object
        // is pixel column 32.
        POINT corner{test_container::kObjectRect.left, test_container::kObjectRect.top};
        ClientToScreen(c.documentWindow, &corner);
        int drawn = 0;
        // Two pixels are left out on every side, so a line along the edge of the rectangle does
        // not count as drawing.
        for (int y = 2; y < test_container::kObjectRect.bottom - test_container::kObjectRect.top - 2; ++y)
            for (int x = 2; x < test_container::kObjectRect.right - test_container::kObjectRect.left - 2; ++x) {
                const int px = corner.x - frame.left + x, py = corner.y - frame.top + y;
                // Parts of the rectangle outside the frame window have no pixels in the buffer and
                // are passed over.
                if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
                // The mask drops the top byte, which is no part of the colour, so white is
                // recognised whatever that byte holds.
                if ((p.pixels[py * p.stride + px] & 0xFFFFFF) != 0xFFFFFF) ++drawn;
            }
        return drawn;
    }

    WORD keptRulers = 0;
};

// Uses one storage through several objects in turn: save, load, convert, refuse. Each step depends
// on what the step before left in the storage, so the blocks cannot be reordered.
TEST_F(EmbeddedServer, StorageKeepsTheLayoutOfItsClassAndConvertsByTheTable) {
    Container c;
    // A new embedding saved: the current layout, loaded again whole.
    IStorage* saved = c.NewStorage();
    {
        IOleObject* object = NewObject();
        IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
        ASSERT_EQ(p->InitNew(saved), S_OK);
        EXPECT_EQ(p->Save(saved, TRUE), S_OK);
        // Save leaves the object barred from writing to its storage until SaveCompleted. Null says
        // that it keeps the same storage.
        EXPECT_EQ(p->SaveCompleted(nullptr), S_OK);
        EXPECT_EQ(p->IsDirty(), S_FALSE);
        p->Release();
        // Close ends the server's document without saving; Release then gives back the reference
        // from NewObject. Closing first keeps the storage exactly as Save left it.
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
    }
    std::u16string type;
    EXPECT_EQ(FormatOf(saved, &type), "PLEXA 4.0 Shapes");
    EXPECT_EQ(type, u"PLEXA 4 Drawing");
    EXPECT_TRUE(HasStream(saved, kEmbeddedDocumentStream));
    // A storage of the version-2 class keeps that class's layout.
    IStorage* old = c.NewStorage();
    // The class is written into the empty storage before InitNew, because that is where the object
    // finds the class to keep. Save then has to write the matching older format and type name, and
    // GetClassID has to answer the same class.
    ASSERT_EQ(WriteClassStg(old, CLSID_PlexaDrawing2), S_OK);
    {
        IOleObject* object = NewObject();
        IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
        ASSERT_EQ(p->InitNew(old), S_OK);
        EXPECT_EQ(p->Save(old, TRUE), S_OK);
        CLSID id{};
        EXPECT_EQ(p->GetClassID(&id), S_OK);
        EXPECT_EQ(id, CLSID_PlexaDrawing2);
        p->Release();
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
    }
    EXPECT_EQ(FormatOf(old, &type), "PLEXA Figures");
    EXPECT_EQ(type, u"PLEXA 2 Drawing");
    // Loaded back: the document's page is there.
    {
        IOleObject* object = NewObject();
        IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
        // A fresh object reads the storage, so the page found below comes from the saved data and
        // not from memory of the first object.
        EXPECT_EQ(p->Load(saved), S_OK);
        DocumentRecord* r = RecordOf(object);
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r->root, nullptr);
        EXPECT_GE(CountForegroundPages(r), 1u);
        p->Release();
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
    }
    // The convert flag: a known format and class converts in place and the
    // flag goes; an unknown format is refused and the storage stays.
    ASSERT_EQ(WriteClassStg(saved, CLSID_PlexaDrawing3), S_OK);
    // At this point the storage bears the version-3 class but still the 4.0 format. With the flag
    // set, Load has to bring the format into line with the class, which is why "PLEXA Shapes" is
    // expected afterwards.
    ASSERT_EQ(SetConvertStg(saved, TRUE), S_OK);
    {
        IOleObject* object = NewObject();
        IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
        EXPECT_EQ(p->Load(saved), S_OK);
        p->Release();
        object->Close(OLECLOSE_NOSAVE);
        object->Release();
    }
    // GetConvertStg answers S_OK while the flag is set and S_FALSE once it is cleared, so the two
    // expectations in this test mean opposite states.
    EXPECT_EQ(GetConvertStg(saved), S_FALSE);
    EXPECT_EQ(FormatOf(saved, &type), "PLEXA Shapes");
    ASSERT_EQ(WriteFmtUserTypeStg(saved, static_cast<WORD>(RegisterClipboardFormatA("Someone Else")), u"Other"),
              S_OK);
    // The flag is set again because the successful conversion above removed it. This time the
    // format name is one the convert table does not hold.
    ASSERT_EQ(SetConvertStg(saved, TRUE), S_OK);
    {
        IOleObject* object = NewObject();
        IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
        EXPECT_EQ(p->Load(saved), E_FAIL);
        // The object still has a record after the refused load, but no drawing was hung on it.
        EXPECT_EQ(RecordOf(object)->root, nullptr);
        p->Release();
        object->Release();
    }
    EXPECT_EQ(GetConvertStg(saved), S_OK);
    EXPECT_EQ(FormatOf(saved, &type), "Someone Else");
    saved->Release();
    old->Release();
}

// The steps of EmbedNew are written out here because Unadvise has to be tried between InitNew and
// Embed.
TEST_F(EmbeddedServer, TheServerObjectAnswersItsVerbsAndQuestions) {
    Container c;
    IOleObject* object = NewObject();
    IPersistStorage* p = As<IPersistStorage>(object, IID_IPersistStorage);
    c.storage = c.NewStorage();
    ASSERT_EQ(p->InitNew(c.storage), S_OK);
    p->Release();
    // Before any Advise there is no holder to take a connection back.
    EXPECT_EQ(object->Unadvise(5), E_INVALIDARG);
    ASSERT_TRUE(c.Embed(object));
    // OLEOBJ_S_INVALIDVERB is a success code, so a caller that tests with SUCCEEDED does not
    // notice it; the exact value has to be compared.
    EXPECT_EQ(object->DoVerb(-7, nullptr, &c.site, 0, 0, nullptr), OLEOBJ_S_INVALIDVERB);
    EXPECT_EQ(c.record.activated, 0) << "a negative verb it does not know does nothing";
    // A verb above 1 does what the primary verb does and says it did not know it.
    EXPECT_EQ(object->DoVerb(7, nullptr, &c.site, 0, c.documentWindow, &test_container::kObjectRect),
              OLEOBJ_S_INVALIDVERB);
    EXPECT_TRUE(c.inPlace);
    IOleInPlaceObject* in = As<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
    // Taken out of place again so that the questions below are answered by an object that is
    // merely embedded.
    in->InPlaceDeactivate();
    in->Release();
    // The size starts at 7 by 7, so the zeros after the failed call show that GetExtent itself
    // cleared it.
    SIZEL size{7, 7};
    EXPECT_EQ(object->GetExtent(DVASPECT_ICON, &size), E_FAIL);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    // An empty page fitted to its drawing is an inch square.
    BlockRef* page = OpenEmbeddedPage(RecordOf(object));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FitPageToDrawing(page), 0);
    ReleaseBlock(&page, nullptr, 0);
    EXPECT_EQ(object->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    // Extents are in hundredths of a millimetre: one inch is 25.4 mm, which gives 2540.
    EXPECT_EQ(size.cx, 2540);
    EXPECT_EQ(size.cy, 2540);
    IEnumOLEVERB* verbs = nullptr;
    // OLE_S_USEREG tells the container to take the list of verbs from the registry.
    EXPECT_EQ(object->EnumVerbs(&verbs), OLE_S_USEREG);
    IStdMarshalInfo* marshal = As<IStdMarshalInfo>(object, IID_IStdMarshalInfo);
    CLSID handler{};
    // The class named here is the handler a client on the same machine loads; another machine as
    // the target is refused with E_INVALIDARG.
    EXPECT_EQ(marshal->GetClassForHandler(MSHCTX_LOCAL, nullptr, &handler), S_OK);
    EXPECT_EQ(handler, CLSID_PlexaDrawing);
    EXPECT_EQ(marshal->GetClassForHandler(MSHCTX_DIFFERENTMACHINE, nullptr, &handler), E_INVALIDARG);
    marshal->Release();
    IPersistFile* file = As<IPersistFile>(object, IID_IPersistFile);
    LPOLESTR name = nullptr;
    // S_FALSE still comes with a name that the caller owns and has to free, so the success codes
    // cannot be told apart by the pointer.
    EXPECT_EQ(file->GetCurFile(&name), S_FALSE) << "an untitled drawing gives its default name";
    ASSERT_NE(name, nullptr);
    CoTaskMemFree(name);
    file->Release();
    // Closing twice tells the container once.
    EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(c.record.closes, 1);
    // The test releases the object itself, so the container's pointer is cleared first and does
    // not outlive it.
    c.object = nullptr;
    object->Release();
}

TEST_F(EmbeddedServer, InPlaceInTheContainersWindowWithItsMenusAndKeys) {
    // border is the number of pixels the border keeps on each side of the view: 4 without rulers
    // and 20 with them.
    struct Case {
        bool singleDocument, refuseMenus;
        WORD rulers;
        int border;
    } cases[] = {{false, false, 0, 4}, {false, false, 1, 20}, {true, false, 0, 4}, {false, true, 0, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "sdi " << k.singleDocument << " refuse " << k.refuseMenus << " rulers "
                                        << k.rulers);
        // Set before the object is activated, because the border is laid out from this setting.
        // Every case sets it anew, so the value of one case does not reach the next.
        rsvd_appcb.RulerDisplay = k.rulers;
        test_container::Options o;
        o.singleDocument = k.singleDocument;
        o.refuseInsertMenus = k.refuseMenus;
        Container c(o);
        IOleObject* object = EmbedNew(&c);
        ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &c.site, 0, c.documentWindow, &test_container::kObjectRect),
                  S_OK);
        // Lets messages posted by the activation be handled before the windows are looked at.
        Pump();
        EXPECT_TRUE(c.inPlace);
        EXPECT_TRUE(IsInPlaceMode());
        // This local name hides the fixture's view, which belongs to the started drawing. Cell()
        // still uses the fixture's one.
        const HWND view = InPlaceView(object);
        ASSERT_TRUE(IsWindow(view));
        // The windows nest in three steps: the container's document window, the border within it,
        // and the view within the border.
        const HWND border = GetParent(view);
        EXPECT_EQ(GetParent(border), c.documentWindow);
        RECT b{};
        GetWindowRect(border, &b);
        POINT at{test_container::kObjectRect.left, test_container::kObjectRect.top};
        ClientToScreen(c.documentWindow, &at);
        // The page keeps its proportions inside the rectangle; the border
        // grows what it keeps on each side.
        EXPECT_LE(b.left, at.x - k.border + 150);
        RECT v{};
        GetWindowRect(view, &v);
        // With rulers the view starts 16 pixels in from the border's left edge and not the full 20
        // of the table; without them the offset is the border's own 4.
        EXPECT_EQ(v.left - b.left, k.rulers ? 16 : k.border);
        EXPECT_EQ(c.record.frameActiveObjects, 1);
        // A single-document container has no document window object of its own apart from the
        // frame, so the active object is announced to the frame alone.
        EXPECT_EQ(c.record.documentActiveObjects, k.singleDocument ? 0 : 1);
        EXPECT_EQ(c.record.activeName, u"PLEXA 4 Drawing");
        if (k.refuseMenus) {
            EXPECT_EQ(c.record.setMenuCalls, 0) << "no shared menu";
        } else {
            ASSERT_EQ(c.record.setMenuCalls, 1);
            const HMENU shared = c.record.sharedMenu;
            ASSERT_GE(GetMenuItemCount(shared), 4);
            char first[32] = "";
            GetMenuStringA(shared, 0, first, sizeof first, MF_BYPOSITION);
            EXPECT_STREQ(first, "&File") << "the container's group comes first";
        }
        // The first scales given are only kept; a change of them afterwards
        // asks the container for a rectangle that keeps the centre.
        EmbeddedServerObject* server = As<EmbeddedServerObject>(object, IID_EmbeddedServerObject);
        // The same three scales as the next call's starting point: without this first call there
        // would be nothing to compare 0.5 with, and no request would go out.
        EXPECT_EQ(server->ScaleChanged(1.0, 1.0, 1.0), 0);
        EXPECT_TRUE(c.record.positionChanges.empty());
        EXPECT_EQ(server->ScaleChanged(0.5, 0.5, 1.0), 0);
        ASSERT_EQ(c.record.positionChanges.size(), 1u);
        // A reference into the recorded list; it holds good while no further position change is
        // recorded.
        const RECT& moved = c.record.positionChanges[0];
        // Equal sums of left and right mean an equal centre. For a rectangle from 40 to 240 the
        // sum is 280; halved in width it runs from 90 to 190, again 280.
        EXPECT_EQ(moved.left + moved.right, test_container::kObjectRect.left + test_container::kObjectRect.right);
        EXPECT_EQ(moved.right - moved.left, (test_container::kObjectRect.right - test_container::kObjectRect.left) / 2);
        server->Release();
        // A key of the container's table reaches it through the program's loop.
        SetFocus(view);
        // Key input goes to the window with the focus, so the view has to have it before the key
        // is pressed; Idle then runs the program's loop that offers the key to the container.
        user_input::Press(test_container::kContainerKey);
        user_input::Idle();
        ASSERT_EQ(c.record.keys.size(), 1u);
        EXPECT_EQ(c.record.keys[0], test_container::kContainerKeyCommand);
        // Out again, UIDeactivate twice harmless.
        IOleInPlaceObject* in = As<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
        EXPECT_EQ(in->UIDeactivate(), S_OK);
        EXPECT_EQ(in->UIDeactivate(), S_OK);
        // Two calls, one notice: the second UIDeactivate finds the menus and the border already
        // gone and must not tell the container again.
        EXPECT_EQ(c.record.uiDeactivated, 1);
        EXPECT_EQ(in->InPlaceDeactivate(), S_OK);
        EXPECT_EQ(c.record.inPlaceDeactivated, 1);
        in->Release();
        // Leaving in-place activation destroys the view's window, so the handle kept above is no
        // longer valid.
        EXPECT_FALSE(IsWindow(view));
        EXPECT_FALSE(IsInPlaceMode());
        Pump();
    }
}

TEST_F(EmbeddedServer, ADocumentObjectContainerActivatesItsViewItself) {
    Container plain;
    IOleObject* object = EmbedNew(&plain);
    IOleDocument* document = As<IOleDocument>(object, IID_IOleDocument);
    IOleDocumentView* view = nullptr;
    EXPECT_EQ(document->CreateView(&plain.site, nullptr, 0, &view), E_FAIL) << "no document site";
    document->Release();
    // The first container lets its object go before the variable is used for the object of the
    // second one.
    plain.Drop();
    test_container::Options o;
    o.documentSite = true;
    Container c(o);
    object = EmbedNew(&c);
    // OLEOBJ_E_INVALIDVERB is a failure code, unlike the success code given for unknown verbs to
    // an ordinary container.
    EXPECT_EQ(object->DoVerb(OLEIVERB_HIDE, nullptr, &c.site, 0, c.documentWindow, nullptr), OLEOBJ_E_INVALIDVERB);
    // With a document site the verb only asks the site to activate the view. The container does
    // that in its own time through CreateView and UIActivate, as the steps below play out.
    EXPECT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, &c.site, 0, c.documentWindow, nullptr), S_OK);
    EXPECT_EQ(c.record.activateMe, 1);
    EXPECT_FALSE(c.inPlace) << "the container shows the view when it is ready";
    document = As<IOleDocument>(object, IID_IOleDocument);
    ASSERT_EQ(document->CreateView(&c.site, nullptr, 0, &view), S_OK);
    document->Release();
    ASSERT_EQ(view->UIActivate(TRUE), S_OK);
    EXPECT_TRUE(c.inPlace);
    EXPECT_EQ(c.record.setMenuCalls, 1) << "the document-object menus";
    // CloseView takes the view out of place but does not give back the reference from CreateView,
    // so Release still follows.
    EXPECT_EQ(view->CloseView(0), S_OK);
    EXPECT_FALSE(c.inPlace);
    view->Release();
}

TEST_F(EmbeddedServer, ARefusingSiteOrADrawingShownInItsOwnWindowIsNotActivatedInPlace) {
    test_container::Options o;
    o.refuseInPlace = true;
    Container c(o);
    IOleObject* object = EmbedNew(&c);
    // The site is asked and says no; the refusal comes back as E_FAIL and nothing is left half
    // activated.
    EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &c.site, 0, c.documentWindow, nullptr), E_FAIL);
    EXPECT_FALSE(c.inPlace);
    // Opened in the program's own window, the in-place verbs are refused.
    EXPECT_EQ(object->DoVerb(OLEIVERB_OPEN, nullptr, &c.site, 0, c.documentWindow, nullptr), S_OK);
    Pump();
    // The site would agree from here on, so the refusal below can come only from the drawing being
    // open in its own window.
    c.options.refuseInPlace = false;
    EXPECT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &c.site, 0, c.documentWindow, nullptr),
              OLE_E_NOT_INPLACEACTIVE);
    EXPECT_FALSE(c.inPlace);
}

TEST_F(EmbeddedServer, ABoxPastedInPlaceShowsInTheContainersPictureAfterwards) {
    // The user copies a box of the started drawing.
    const std::vector<WORD> boxes = ShapesOfKind(5);
    ASSERT_FALSE(boxes.empty());
    // The first two transform cells give the box's place on the page, which is turned into a
    // screen point for the mouse.
    const POINT box = Screen(PagePoint{Cell(boxes[0], 0), Cell(boxes[0], 1)});
    user_input::ClickAt(box);
    user_input::Idle();
    // Makes sure the click hit the intended box; otherwise Ctrl+C would copy something else and
    // the rest would prove nothing.
    ASSERT_EQ(SelectionHeaderOf(view->selectionRef)->primary, boxes[0]);
    user_input::Ctrl('C');
    user_input::Idle();
    Container c;
    IOleObject* object = EmbedNew(&c);
    c.Paint();
    Pump();
    // The count before the paste, taken from the picture of the empty drawing, is what the final
    // count is measured against.
    const int before = DrawnPixels(c);
    // The container activates the embedded drawing; the user clicks into
    // it and pastes.
    ASSERT_EQ(object->DoVerb(OLEIVERB_PRIMARY, nullptr, &c.site, 0, c.documentWindow, &test_container::kObjectRect),
              S_OK);
    user_input::Idle();
    const HWND inPlace = InPlaceView(object);
    ASSERT_TRUE(IsWindow(inPlace));
    RECT v{};
    GetWindowRect(inPlace, &v);
    // The middle of the view, well clear of the border, so the click lands in the embedded drawing
    // and the paste goes there and not into the started one.
    user_input::ClickAt(POINT{(v.left + v.right) / 2, (v.top + v.bottom) / 2});
    user_input::Idle();
    user_input::Ctrl('V');
    user_input::Idle();
    DocumentRecord* embedded = RecordOf(object);
    ASSERT_NE(embedded, nullptr);
    EXPECT_TRUE(embedded->dirty) << "the paste changed the embedded drawing";
    // The container takes the object out of place (a click outside it) and
    // paints its picture again.
    IOleInPlaceObject* in = As<IOleInPlaceObject>(object, IID_IOleInPlaceObject);
    // First the menus and tools go, then the in-place window; the container's own picture is
    // visible only after both.
    in->UIDeactivate();
    in->InPlaceDeactivate();
    in->Release();
    user_input::Idle();
    EXPECT_GT(c.record.viewChanges, 0) << "the container heard that the picture changed";
    c.Paint();
    Pump();
    // The margin keeps a few stray pixels from passing as the box: with 10 pixels before, at least
    // 61 are needed.
    EXPECT_GT(DrawnPixels(c), before + 50) << "the pasted box shows in the container's picture";
}

// What the application adapters asked of the foreign application.
struct MemberCall {
    // path is the chain of member names joined by dots. The VARIANTs are plain copies that own no
    // text or object, so after the call only simple values such as scode and dblVal may be read
    // from them.
    std::string path;
    std::vector<VARIANT> arguments;
};
// Global because the recorder is a plain function with no object to keep its calls in; a test
// clears the list before each call it wants to count.
std::vector<MemberCall> g_calls;
// Stands in for the calls to a foreign application: it notes the path and arguments and reports
// success without reaching any other program.
ErrorCode RecordMember(IUnknown*, const CLSID*, const char* const* path, int length, const VARIANT* arguments,
                       int count, VARIANT* result) {
    MemberCall c;
    // The names "Application", "WordBasic" and "ViewZoom" become "Application.WordBasic.ViewZoom".
    for (int i = 0; i < length; ++i) c.path += (i ? "." : "") + std::string(path[i]);
    c.arguments.assign(arguments, arguments + count);
    g_calls.push_back(c);
    // The comma puts both assignments under the test for null. Whatever member is asked for, the
    // answer is the 16-bit number 1.
    if (result) result->vt = VT_I2, result->iVal = 1;
    return 0;
}
const ContainerAutomationServices kRecorded = {&RecordMember};

TEST_F(EmbeddedServer, ACopyStartedForEmbeddingOpensANamedFileAsAServedDocument) {
    // The started drawing saved under a name of its own, then named again
    // as an embedding copy's command line names it.
    const std::string path = std::string(TestRootDir()) + "/served.pxd";
    IPersistFile* saver = nullptr;
    ASSERT_EQ(DocumentObjectOfRecord(doc)->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&saver)), S_OK);
    // Each byte becomes one UTF-16 unit, which suits a path of plain ASCII characters.
    const std::u16string wide(path.begin(), path.end());
    // FALSE asks for a copy, so the started drawing does not take over the new file as its own.
    EXPECT_EQ(saver->Save(reinterpret_cast<LPCOLESTR>(wide.c_str()), FALSE), S_OK) << "saved as a copy";
    saver->Release();
    // The switch is on just for this one opening, since it decides whether a file becomes a served
    // document or an ordinary one with a window.
    App().switches.embedding = true;
    EXPECT_EQ(OpenFileByName(path.c_str(), true), 0);
    App().switches.embedding = false;
    DocumentRecord* served = nullptr;
    // The opening call returns no document, so the new one is found by walking the list for a
    // loaded drawing other than the started one.
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        if (d != doc && d->root) served = d;
    ASSERT_NE(served, nullptr) << "the file was not opened";
    EXPECT_EQ(served->firstWindow, nullptr) << "a served document opens without a window";
    IOleObject* object = nullptr;
    ASSERT_EQ(DocumentObjectOfRecord(served)->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
    IPersistFile* file = As<IPersistFile>(object, IID_IPersistFile);
    LPOLESTR name = nullptr;
    // S_OK means the drawing has a real file; the untitled object in the verbs test answers
    // S_FALSE to the same question.
    EXPECT_EQ(file->GetCurFile(&name), S_OK);
    ASSERT_NE(name, nullptr);
    CoTaskMemFree(name);
    file->Release();
    EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    object->Release();
}

TEST_F(EmbeddedServer, TheAdapterIsChosenByClassWindowOrNameAndAsksItsContainer) {
    constexpr CLSID kWordDocument = {0x00020900, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    constexpr CLSID kSheet = {0x00020810, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // A null containerClass stands for a container that does not tell its class, so the choice
    // falls to its window class. byName is expected for the "OpusWwd" row alone.
    struct Case {
        const char* windowClass;
        const CLSID* containerClass;
        AdapterKind kind;
        bool byName;
    } cases[] = {
        {"TestContainerDocument", nullptr, AdapterKind::kDocObject, false},
        {"OpusWwd", nullptr, AdapterKind::kWord, true},
        {"paneClassDC", nullptr, AdapterKind::kPowerPoint, false},
        {"paneClassDC", &kWordDocument, AdapterKind::kWord, false},  // the class decides first
        {"TestContainerDocument", &kSheet, AdapterKind::kExcel, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.windowClass);
        test_container::Options o;
        o.documentClass = k.windowClass;
        o.containerClass = k.containerClass;
        Container c(o);
        IOleObject* object = EmbedNew(&c);
        ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &c.site, 0, c.documentWindow, nullptr), S_OK);
        // The server is looked up as the object now in place, which is why the activation above
        // must have succeeded.
        EmbeddedServerObject* server = InPlaceServerObject();
        ASSERT_NE(server, nullptr);
        bool byName = false;
        EXPECT_EQ(ChooseContainerAdapter(server, &byName), k.kind);
        EXPECT_EQ(byName, k.byName);
        // The object must be out of place before the next case, or the lookup could meet the
        // earlier server.
        c.Drop();
    }
}

TEST_F(EmbeddedServer, TheDocumentObjectAdapterSendsTheStandardCommands) {
    test_container::Options o;
    o.commandTarget = true;
    // Each command is the bit with its own number: zoom is 19 and save is 3, which makes the mask
    // 0x80008. Everything else, printing included, counts as disabled.
    o.enabledCommands = 1u << OLECMDID_ZOOM | 1u << OLECMDID_SAVE;
    Container c(o);
    IOleObject* object = EmbedNew(&c);
    ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &c.site, 0, c.documentWindow, nullptr), S_OK);
    EmbeddedServerObject* server = InPlaceServerObject();
    // Four sevens add up to 28, so the sum below shows that the call wrote to none of them.
    SHORT colour = 7, large = 7, tips = 7;
    LONG metric = 7;
    EXPECT_EQ(GetContainerToolbarState(server, &colour, &large, &tips, &metric), -1);
    EXPECT_EQ(colour + large + tips + metric, 28) << "nothing known before a refresh";
    // In these calls 0 means yes or done and -1 means no. Print is missing from the mask, hence
    // its -1.
    EXPECT_EQ(ContainerCanZoom(server), 0);
    EXPECT_EQ(ContainerCanSave(server), 0);
    EXPECT_EQ(ContainerCanPrint(server), -1);
    EXPECT_EQ(ContainerZoom(server, 1.5), 0);
    EXPECT_EQ(ContainerSave(server), 0);
    // Two entries, one for each order: the questions asked before them are answered without
    // executing anything.
    ASSERT_EQ(c.record.execs.size(), 2u);
    EXPECT_EQ(c.record.execs[0].command, static_cast<DWORD>(OLECMDID_ZOOM));
    EXPECT_EQ(c.record.execs[0].option, static_cast<DWORD>(OLECMDEXECOPT_DONTPROMPTUSER));
    // The factor 1.5 is sent as a whole percentage, 150.
    EXPECT_EQ(c.record.execs[0].value, 150);
    EXPECT_EQ(c.record.execs[1].command, static_cast<DWORD>(OLECMDID_SAVE));
    // The program's slots read the same answers while in place.
    EXPECT_EQ(InPlaceContainerCanZoom(), 0);
    EXPECT_TRUE(HasEmbeddingSession());
    EXPECT_TRUE(EmbeddingSessionMaySave());
    EXPECT_TRUE(InPlaceContainerRefusesPreview());
    // The first container is emptied before the second is activated, so that the program's slots
    // are seen with nothing in place.
    c.Drop();
    EXPECT_EQ(InPlaceContainerCanZoom(), -1) << "nothing in place";
    // Without a command target every question and order answers -1.
    test_container::Options bare;
    Container d(bare);
    object = EmbedNew(&d);
    ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &d.site, 0, d.documentWindow, nullptr), S_OK);
    // The server has to be fetched anew, since the earlier pointer belonged to the object just
    // dropped.
    server = InPlaceServerObject();
    for (SHORT r : {ContainerCanZoom(server), ContainerZoom(server, 2.0), ContainerCanNew(server), ContainerNew(server),
                    ContainerCanOpen(server), ContainerOpen(server), ContainerCanSave(server), ContainerSave(server),
                    ContainerCanPrint(server), ContainerPrint(server), ContainerCanPrintPreview(server),
                    ContainerPrintPreview(server)})
        EXPECT_EQ(r, -1);
    // Refreshing succeeds even with no command target to ask.
    EXPECT_EQ(RefreshToolbarState(server), 0);
    DWORD background = 0;
    EXPECT_EQ(GetContainerBackgroundColor(server, &background), -1);
    // The failed question still fills in a usable colour, white, in place of the 0 set before.
    EXPECT_EQ(background, 0x00FFFFFFu);
    d.Drop();
}

TEST_F(EmbeddedServer, AWordProcessorsZoomIsLimitedAndSentThroughItsDocument) {
    constexpr CLSID kWordDocument = {0x00020900, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // Puts the recorder in place of the real calls before the adapter is first used. The table is
    // registered for the whole program, so it is taken out again at the end.
    RegisterContainerAutomationServices(&kRecorded);
    test_container::Options o;
    o.containerClass = &kWordDocument;
    Container c(o);
    IOleObject* object = EmbedNew(&c);
    ASSERT_EQ(object->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &c.site, 0, c.documentWindow, nullptr), S_OK);
    EmbeddedServerObject* server = InPlaceServerObject();
    // Factors become percentages held between 10 and 200: 5.0 gives 500 and is cut to 200, 0.05
    // gives 5 and is raised to 10, and -3 also ends at 10. Exactly -1 is no factor but asks for
    // the whole page; its percent of 0 marks a call whose arguments are not checked.
    struct Case {
        double factor;
        const char* member;
        double percent;
    } cases[] = {{5.0, "ViewZoom", 200}, {0.05, "ViewZoom", 10}, {-3, "ViewZoom", 10}, {-1, "ViewZoomWholePage", 0}};
    for (const Case& k : cases) {
        g_calls.clear();
        EXPECT_EQ(ContainerZoom(server, k.factor), 0);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].path, std::string("Application.WordBasic.") + k.member);
        if (k.percent) {
            ASSERT_EQ(g_calls[0].arguments.size(), 6u);
            // DISP_E_PARAMNOTFOUND is Automation's mark for an optional argument left out; the
            // percentage sits in the last of the six places.
            EXPECT_EQ(g_calls[0].arguments[0].scode, DISP_E_PARAMNOTFOUND);
            EXPECT_DOUBLE_EQ(g_calls[0].arguments[5].dblVal, k.percent);
        }
    }
    EXPECT_EQ(ContainerCanZoom(server), 0);
    EXPECT_EQ(ContainerCanOpen(server), -1);
    // The toolbar settings once read.
    EXPECT_EQ(RefreshToolbarState(server), 0);
    SHORT colour = 7, large = 7, tips = 7;
    LONG metric = 7;
    GetContainerToolbarState(server, &colour, &large, &tips, &metric);
    // The 1 is the recorder's fixed answer, so it shows that the setting was really read through
    // the registered service.
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(metric, 7) << "the word processor gives no button metric";
    // Here the limit is a factor and not a percentage: the spreadsheet adapter stops at 4.0, where
    // the word processor stops at 2.0.
    EXPECT_DOUBLE_EQ(LimitContainerZoom(AdapterKind::kExcel, 5.0), 4.0);
    c.Drop();
    // Done after Drop, so the recorder still catches anything the adapter asks while the object
    // goes away.
    RegisterContainerAutomationServices(nullptr);
}

}  // namespace
