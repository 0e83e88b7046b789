// A container of another program, as an object activated in place sees
// one: a frame window with a menu bar and its own accelerators, a document
// window inside it (none for a single-document container) that holds one
// embedded object at a rectangle and draws its presentation there, and the
// site, frame and document-window interfaces over them. What the object
// asks of it is recorded for the test to read.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/com/inplace_ui_window.h"
#include "platform/com/ole_document.h"
#include "platform/com/ole_object.h"
#include "platform/com/storage.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/kernel/codepage.h"
#include "platform/oleaut/dispatch.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"

namespace test_container {

constexpr UINT kContainerKey = 0x78;  // F9
constexpr WORD kContainerKeyCommand = 901;  // F9 in the container's table
// In client coordinates of the document window: 340 - 40 = 300 wide and 240 - 40 = 200 high.
// GetWindowContext hands it to the object and DocumentProc draws in it, so the two agree.
constexpr RECT kObjectRect = {40, 40, 340, 240};

// The constructor copies these into Container::options, and the interface methods read that copy
// when they are called, so a test can still change an answer later. singleDocument has to stay as
// constructed, because documentWindow was chosen by it.
struct Options {
    bool singleDocument = false;     // no document window: the frame holds the object
    bool refuseInsertMenus = false;
    bool refuseInPlace = false;      // CanInPlaceActivate answers S_FALSE
    bool documentSite = false;       // the client site answers IOleDocumentSite
    const char* documentClass = "TestContainerDocument";  // the document window's class name
    // Held as a pointer, so the CLSID must outlive the container.
    const CLSID* containerClass = nullptr;  // the container object's class (none: no container object)
    bool commandTarget = false;      // the frame answers IOleCommandTarget
    // With 0x28, which is bits 3 and 5, QueryStatus reports commands 3 and 5 as enabled.
    DWORD enabledCommands = 0;       // bit n: command n is enabled
};

// What the object did to the container.
struct Record {
    // Counts the object's calls through the frame interface; OnUIDeactivate puts the container's
    // menu back without passing through here.
    int setMenuCalls = 0;
    HMENU sharedMenu = 0;
    int frameActiveObjects = 0, documentActiveObjects = 0;  // SetActiveObject with an object
    std::u16string activeName;
    std::vector<WORD> keys;  // commands of the container's accelerators it was offered
    std::u16string status;
    int uiDeactivated = 0, inPlaceDeactivated = 0, activated = 0, uiActivated = 0;
    // saves counts requests, so a SaveObject that then fails is included.
    int viewChanges = 0, dataChanges = 0, saves = 0, closes = 0, activateMe = 0;
    std::vector<RECT> positionChanges;
    struct Exec {
        DWORD command, option;
        VARTYPE type;
        // The argument if it is a VT_I4, else 0; type tells a VT_I4 of 0 from the other cases.
        LONG value;
    };
    std::vector<Exec> execs;
};

class Container;
// The one live container. The interface structs and DocumentProc hold no pointer to their
// container and find it here, so only one may exist at a time: a second would take over the calls
// meant for the first.
inline Container*& Current() {
    static Container* c = nullptr;
    return c;
}

// Owns the windows, the menu bar, the accelerator table and one reference to the embedded object.
// The interface structs are members and not heap objects, so the pointers handed to the object are
// good only as long as the Container lives.
class Container {
public:
    explicit Container(Options o = {}) : options(o) {
        // Set before a window is made, since messages can arrive inside CreateWindowExA and
        // DocumentProc looks the container up.
        Current() = this;
        // A window class stays registered after its windows are gone, so later containers in the
        // process must not register it again.
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSA wc{};
            wc.lpfnWndProc = &FrameProc;
            wc.lpszClassName = "TestContainerFrame";
            RegisterClassA(&wc);
        }
        // Tests may choose different document class names, so the registered ones are kept as
        // copies and compared by text: "A", "B" and "A" again make two registrations.
        static std::vector<std::string> documentClasses;
        bool known = false;
        for (const std::string& n : documentClasses) known = known || n == options.documentClass;
        if (!known) {
            documentClasses.push_back(options.documentClass);
            WNDCLASSA wc{};
            wc.lpfnWndProc = &DocumentProc;
            wc.lpszClassName = options.documentClass;
            RegisterClassA(&wc);
        }
        frameWindow = CreateWindowExA(0, "TestContainerFrame", "Test Container", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      20, 20, 760, 560, 0, 0, 0, nullptr);
        menuBar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 950, "&Close");
        AppendMenuA(menuBar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
        HMENU help = CreatePopupMenu();
        AppendMenuA(help, MF_STRING, 951, "&About");
        AppendMenuA(menuBar, MF_POPUP, static_cast<UINT_PTR>(help), "&Help");
        SetMenu(frameWindow, menuBar);
        // A single-document container has the same handle in both members, so code that wants the
        // object's parent window reads documentWindow in either mode.
        documentWindow = options.singleDocument
                             ? frameWindow
                             : CreateWindowExA(0, options.documentClass, "Document", WS_CHILD | WS_VISIBLE, 10, 10,
                                               720, 480, frameWindow, 0, 0, nullptr);
        // GetWindowContext reports the size of this table as cAccelEntries, so the two must change
        // together.
        const ACCEL keys[] = {{FVIRTKEY, static_cast<WORD>(kContainerKey), kContainerKeyCommand}};
        accelerators = CreateAcceleratorTableA(keys, 1);
    }
    // The order matters: closing the object calls back into the site, which needs Current() and
    // the windows, so Drop comes first. The storage goes after the object that may be using it.
    ~Container() {
        if (object) Drop();
        if (storage) storage->Release();
        DestroyAcceleratorTable(accelerators);
        // Destroys the child document window and the menu attached to the frame as well.
        DestroyWindow(frameWindow);
        Current() = nullptr;
    }

    // A new storage on global memory for the object to live in.
    // Null when it cannot be made.
    IStorage* NewStorage() {
        ILockBytes* bytes = nullptr;
        // TRUE ties the global memory to the byte array, so it is freed with the last reference.
        if (FAILED(CreateILockBytesOnHGlobal(0, TRUE, &bytes))) return nullptr;
        IStorage* s = nullptr;
        if (FAILED(StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &s)))
            s = nullptr;
        // The storage keeps its own reference to the byte array. If making the storage failed,
        // this is the last one and frees the array.
        bytes->Release();
        return s;
    }

    // Takes the object (a reference of the caller's), gives it the site and
    // asks for its changes, as a container does after loading it; false
    // when the object refuses the site or the sink.
    bool Embed(IOleObject* made) {
        // Stored before a step can fail: after a false result the reference is still the
        // container's, and the destructor drops it.
        object = made;
        if (object->SetClientSite(&site) != S_OK) return false;
        object->SetHostNames(u"Test Container", u"Report");
        // This connection brings OnClose and its like; view changes come through the separate
        // IViewObject connection below.
        if (object->Advise(&site, &adviseCookie) != S_OK) return false;
        IViewObject* view = nullptr;
        // IViewObject is optional: an object without it is still embedded, but DocumentProc then
        // has only the white background to draw.
        if (object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)) == S_OK) {
            view->SetAdvise(DVASPECT_CONTENT, 0, &site);
            view->Release();
        }
        return true;
    }
    // Needs an object. The sinks come off before Close, so a close made here is not counted in
    // record.closes. The site stays until Close returns, because the object may still report to
    // it, as the sketch does with OnShowWindow(FALSE). A refusal from Close is ignored and the
    // reference is released all the same.
    void Drop() {
        IViewObject* view = nullptr;
        if (object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)) == S_OK) {
            view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
            view->Release();
        }
        object->Unadvise(adviseCookie);
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(nullptr);
        object->Release();
        // Null again, so the destructor does not drop it twice and DocumentProc stops drawing it.
        object = nullptr;
    }
    // The object's presentation drawn in its rectangle, as the container paints.
    void Paint() {
        // Without an invalid area UpdateWindow would do nothing. It sends WM_PAINT directly, so
        // the drawing is finished when Paint returns.
        InvalidateRect(documentWindow, nullptr, TRUE);
        UpdateWindow(documentWindow);
    }

    Options options;
    Record record;
    HWND frameWindow = 0, documentWindow = 0;
    HMENU menuBar = 0;
    HACCEL accelerators = 0;
    IOleObject* object = nullptr;
    // NewStorage returns a storage but does not set this. Whoever assigns it passes a reference to
    // the destructor, and while it is null SaveObject fails.
    IStorage* storage = nullptr;
    DWORD adviseCookie = 0;
    // True from OnInPlaceActivate to OnInPlaceDeactivate; the object shows itself during that
    // time, so DocumentProc leaves the presentation out.
    bool inPlace = false;

    // The common QueryInterface body. It clears *out before asking the struct's Answer, so an
    // Answer has only to set the pointer on a match, and a null left there becomes E_NOINTERFACE.
    template <class Self, class... Itf>
    struct Part {
        static HRESULT Ask(Self* self, REFIID iid, void** out) {
            if (!out) return E_POINTER;
            *out = nullptr;
            return self->Answer(iid, out) ? S_OK : E_NOINTERFACE;
        }
    };

    // The client site, in-place site, advise sink and document site of the object.
    struct Site final : IOleClientSite, IOleInPlaceSite, IAdviseSink, IOleDocumentSite {
        Container* c() { return Current(); }
        // Each base has its own vtable pointer, so the cast selects the one the caller will call
        // through. IUnknown is answered by way of IOleClientSite, which keeps it the same pointer
        // at each request.
        bool Answer(REFIID iid, void** out) {
            if (iid == IID_IUnknown || iid == IID_IOleClientSite) *out = static_cast<IOleClientSite*>(this);
            else if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow) *out = static_cast<IOleInPlaceSite*>(this);
            else if (iid == IID_IAdviseSink) *out = static_cast<IAdviseSink*>(this);
            else if (iid == IID_IOleDocumentSite && c()->options.documentSite) *out = static_cast<IOleDocumentSite*>(this);
            return *out != nullptr;
        }
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Part<Site>::Ask(this, iid, out); }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        // Only a count: reaching zero frees nothing, because the site is a member of the
        // container.
        STDMETHODIMP_(ULONG) Release() override { return --refs; }
        // IOleClientSite
        STDMETHODIMP SaveObject() override {
            ++c()->record.saves;
            IPersistStorage* p = nullptr;
            // Storage is tested first, which skips the query when there is none; past this line p
            // holds a reference that must be released.
            if (!c()->storage || c()->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p)) != S_OK)
                return E_FAIL;
            // TRUE says that this is the object's own storage, which lets it clear its dirty
            // state, as the sketch does. SaveCompleted(nullptr) then tells it to go on with the
            // storage it has.
            HRESULT hr = p->Save(c()->storage, TRUE);
            if (SUCCEEDED(hr)) hr = p->SaveCompleted(nullptr);
            p->Release();
            return hr;
        }
        STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
            *out = nullptr;
            return E_FAIL;
        }
        STDMETHODIMP GetContainer(IOleContainer** out) override {
            *out = nullptr;
            if (!c()->options.containerClass) return E_NOINTERFACE;
            *out = &c()->containerObject;
            c()->containerObject.AddRef();
            return S_OK;
        }
        STDMETHODIMP ShowObject() override { return S_OK; }
        STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
        STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
        // IOleInPlaceSite
        STDMETHODIMP GetWindow(HWND* w) override {
            *w = c()->documentWindow;
            return S_OK;
        }
        STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
        STDMETHODIMP CanInPlaceActivate() override { return c()->options.refuseInPlace ? S_FALSE : S_OK; }
        STDMETHODIMP OnInPlaceActivate() override {
            ++c()->record.activated;
            c()->inPlace = true;
            return S_OK;
        }
        STDMETHODIMP OnUIActivate() override {
            ++c()->record.uiActivated;
            return S_OK;
        }
        // The frame and document pointers are references that the caller releases. A null document
        // tells the object that there is no document window apart from the frame.
        STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                      RECT* clip, OLEINPLACEFRAMEINFO* info) override {
            *frame = &c()->frame;
            c()->frame.AddRef();
            *document = nullptr;
            if (!c()->options.singleDocument) {
                *document = &c()->documentUi;
                c()->documentUi.AddRef();
            }
            *position = kObjectRect;
            // The clip is the whole client area and not the object's rectangle: for the child
            // window as created, {0, 0, 720, 480} around the position {40, 40, 340, 240}.
            GetClientRect(c()->documentWindow, clip);
            info->fMDIApp = FALSE;
            info->hwndFrame = c()->frameWindow;
            // The table stays the container's to destroy; the object only uses it to find keys
            // meant for the container.
            info->haccel = c()->accelerators;
            info->cAccelEntries = 1;
            return S_OK;
        }
        STDMETHODIMP Scroll(SIZE) override { return S_OK; }
        STDMETHODIMP OnUIDeactivate(BOOL) override {
            ++c()->record.uiDeactivated;
            SetMenu(c()->frameWindow, c()->menuBar);  // its own menu back
            return S_OK;
        }
        STDMETHODIMP OnInPlaceDeactivate() override {
            ++c()->record.inPlaceDeactivated;
            c()->inPlace = false;
            return S_OK;
        }
        STDMETHODIMP DiscardUndoState() override { return S_OK; }
        STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
        // Only noted: kObjectRect remains the rectangle for drawing and for the next
        // GetWindowContext.
        STDMETHODIMP OnPosRectChange(const RECT* r) override {
            c()->record.positionChanges.push_back(*r);
            return S_OK;
        }
        // IAdviseSink
        STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++c()->record.dataChanges; }
        STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { ++c()->record.viewChanges; }
        STDMETHODIMP_(void) OnRename(IMoniker*) override {}
        STDMETHODIMP_(void) OnSave() override {}
        STDMETHODIMP_(void) OnClose() override { ++c()->record.closes; }
        // IOleDocumentSite
        STDMETHODIMP ActivateMe(IOleDocumentView*) override {
            ++c()->record.activateMe;
            return S_OK;
        }
        std::atomic<ULONG> refs{1};
    } site;

    // The container's document as an object of a foreign application: its
    // class, and a dispatch interface that does nothing.
    struct ContainerObject final : IOleContainer, IPersist, IDispatch {
        Container* c() { return Current(); }
        bool Answer(REFIID iid, void** out) {
            if (iid == IID_IUnknown || iid == IID_IOleContainer || iid == IID_IParseDisplayName)
                *out = static_cast<IOleContainer*>(this);
            else if (iid == IID_IPersist) *out = static_cast<IPersist*>(this);
            else if (iid == IID_IDispatch) *out = static_cast<IDispatch*>(this);
            return *out != nullptr;
        }
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
            return Part<ContainerObject>::Ask(this, iid, out);
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override { return --refs; }
        STDMETHODIMP ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
        STDMETHODIMP EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
        STDMETHODIMP LockContainer(BOOL) override { return S_OK; }
        // The container object is reached through GetContainer, which gives it out only when
        // containerClass is set, so the pointer can be read without a test.
        STDMETHODIMP GetClassID(CLSID* id) override {
            *id = *c()->options.containerClass;
            return S_OK;
        }
        STDMETHODIMP GetTypeInfoCount(UINT* n) override {
            *n = 0;
            return S_OK;
        }
        STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
            return E_NOTIMPL;
        }
        std::atomic<ULONG> refs{1};
    } containerObject;

    // The frame's command target, handed out by Frame::Answer when the commandTarget option is
    // set. Both methods ignore the command group, so equal ids of two groups share one bit of
    // enabledCommands.
    struct Commands final : IOleCommandTarget {
        Container* c() { return Current(); }
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override { return --refs; }
        STDMETHODIMP QueryStatus(const GUID*, ULONG count, OLECMD* commands, OLECMDTEXT*) override {
            // The id is tested before the shift, since shifting a 32-bit value by 32 or more is
            // undefined. An entry that is not enabled keeps the cmdf its caller put there.
            for (ULONG i = 0; i < count; ++i)
                if (commands[i].cmdID < 32 && (c()->options.enabledCommands >> commands[i].cmdID) & 1)
                    commands[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
            return S_OK;
        }
        STDMETHODIMP Exec(const GUID*, DWORD command, DWORD option, VARIANT* in, VARIANT*) override {
            // lVal is read only when the type says that the union holds a LONG: a VT_I4 of 5 is
            // kept as its type and 5, a string as its type and 0, a missing argument as 0 and 0.
            c()->record.execs.push_back({command, option, in ? in->vt : VARTYPE(0), in && in->vt == VT_I4 ? in->lVal : 0});
            return S_OK;
        }
        std::atomic<ULONG> refs{1};
    } commands;

    struct Frame final : IOleInPlaceFrame {
        Container* c() { return Current(); }
        // IOleInPlaceFrame derives from the other window interfaces, so one pointer serves them
        // all; the command target is a separate member.
        bool Answer(REFIID iid, void** out) {
            if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow ||
                iid == IID_IOleInPlaceFrame)
                *out = static_cast<IOleInPlaceFrame*>(this);
            else if (iid == IID_IOleCommandTarget && c()->options.commandTarget)
                *out = static_cast<IOleCommandTarget*>(&c()->commands);
            return *out != nullptr;
        }
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Part<Frame>::Ask(this, iid, out); }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override { return --refs; }
        STDMETHODIMP GetWindow(HWND* w) override {
            *w = c()->frameWindow;
            return S_OK;
        }
        STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
        STDMETHODIMP GetBorder(RECT* r) override { return GetClientRect(c()->frameWindow, r) ? S_OK : E_FAIL; }
        STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
        STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
        // A null object means that none is active any more; it is not counted and leaves
        // activeName as it was.
        STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override {
            if (object) {
                ++c()->record.frameActiveObjects;
                c()->record.activeName = name ? std::u16string(reinterpret_cast<const char16_t*>(name)) : u"";
            }
            return S_OK;
        }
        // Adds one popup for the File group and none for the other two container groups, at 2 and
        // 4; the odd widths belong to the object. The popup is a new one and not that of menuBar,
        // so RemoveMenus can destroy it and leave the container's own bar whole.
        STDMETHODIMP InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS* widths) override {
            if (c()->options.refuseInsertMenus) return E_FAIL;
            HMENU file = CreatePopupMenu();
            AppendMenuA(file, MF_STRING, 950, "&Close");
            AppendMenuA(shared, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
            widths->width[0] = 1;
            widths->width[2] = 0;
            widths->width[4] = 0;
            return S_OK;
        }
        // A null menu means that the object has finished with the bar, so the container's own goes
        // back. The call needs its leading :: because this method's name hides the Windows
        // function.
        STDMETHODIMP SetMenu(HMENU shared, HOLEMENU, HWND) override {
            ++c()->record.setMenuCalls;
            c()->record.sharedMenu = shared;
            ::SetMenu(c()->frameWindow, shared ? shared : c()->menuBar);
            return S_OK;
        }
        STDMETHODIMP RemoveMenus(HMENU shared) override {
            // Its own group: the first item.
            if (GetMenuItemCount(shared) > 0) {
                // Fetched before the item goes: RemoveMenu detaches the popup without destroying
                // it, and afterwards shared no longer leads to it.
                HMENU file = GetSubMenu(shared, 0);
                RemoveMenu(shared, 0, MF_BYPOSITION);
                DestroyMenu(file);
            }
            return S_OK;
        }
        STDMETHODIMP SetStatusText(LPCOLESTR text) override {
            c()->record.status = text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : u"";
            return S_OK;
        }
        STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
        // S_OK tells the object that the container took the key; for F9 the recorded id is 901.
        STDMETHODIMP TranslateAccelerator(MSG*, WORD id) override {
            c()->record.keys.push_back(id);
            return S_OK;
        }
        std::atomic<ULONG> refs{1};
    } frame;

    // The document window's counterpart of Frame, without menus, status text or keys.
    // GetWindowContext gives it out only when the document has a window of its own.
    struct DocumentUi final : IOleInPlaceUIWindow {
        Container* c() { return Current(); }
        bool Answer(REFIID iid, void** out) {
            if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow)
                *out = static_cast<IOleInPlaceUIWindow*>(this);
            return *out != nullptr;
        }
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return Part<DocumentUi>::Ask(this, iid, out); }
        STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
        STDMETHODIMP_(ULONG) Release() override { return --refs; }
        STDMETHODIMP GetWindow(HWND* w) override {
            *w = c()->documentWindow;
            return S_OK;
        }
        STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
        STDMETHODIMP GetBorder(RECT* r) override { return GetClientRect(c()->documentWindow, r) ? S_OK : E_FAIL; }
        STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
        STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
        STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
            if (object) ++c()->record.documentActiveObjects;
            return S_OK;
        }
        std::atomic<ULONG> refs{1};
    } documentUi;

private:
    static LRESULT FrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
    // White, with the object's presentation in its rectangle while it is
    // not in place.
    static LRESULT DocumentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m != WM_PAINT) return DefWindowProcA(w, m, wp, lp);
        PAINTSTRUCT ps{};
        // Needed for each WM_PAINT, with or without an object: it clears the update region, and
        // otherwise the window would be asked to paint again and again.
        HDC dc = BeginPaint(w, &ps);
        RECT all{};
        GetClientRect(w, &all);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        Container* c = Current();
        IViewObject* view = nullptr;
        // The tests run from left to right: there may be no object yet, as when the window is
        // first shown, and view is set only if the query succeeds.
        if (c && c->object && !c->inPlace &&
            c->object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)) == S_OK) {
            // The bounds are in the units of dc, here client pixels, and the -1 passed to Draw
            // asks for the whole object.
            const RECTL bounds{kObjectRect.left, kObjectRect.top, kObjectRect.right, kObjectRect.bottom};
            view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, 0, dc, &bounds, nullptr, nullptr, 0);
            view->Release();
        }
        EndPaint(w, &ps);
        return 0;
    }
};

inline HRESULT Container::Commands::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleCommandTarget) *out = static_cast<IOleCommandTarget*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

}  // namespace test_container
