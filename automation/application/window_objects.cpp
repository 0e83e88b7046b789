/*
 * Gives Automation clients a Window object for each view window and a Windows collection over all
 * of them. The member tables at the end tie names and numbers to the functions above them, which
 * get the object and its arguments untyped. The Window members written here first ask Gone whether
 * the window is still the one the object was made for, then read it directly or send a request
 * record through the object's session. Errors are left on the object with EndWith or RaiseError,
 * while the result gets a neutral value such as 0 or a null object. Counting, lookup by index and
 * Index share one walk over the windows, so their numbering agrees.
 */
#include "automation/application/window_objects.h"

#include <cstring>
#include <iterator>
#include <new>

#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/base/model_objects.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_object.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "platform/kernel/typed_handles.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/action_queue.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr WORD kAnswerCancelled = 13;
constexpr WORD kTypeDrawing = 1, kTypeStencil = 2, kTypeFormgrid = 3, kTypeIconEditor = 4;

// Every view window in order until the visitor answers true.
template <typename Visit>
bool ForEachViewWindow(Visit visit) {
    // The order is documents first, then the windows of each. Records without a window are skipped
    // and take no number, so an index holds only until a window opens or closes.
    for (DocumentRecord* d = FirstDocument(); d; d = d->NextDocument())
        for (DocWindowRecord* r = FirstWindowOfDocument(d); r; r = NextWindowOfDocument(r))
            if (r->window && visit(r->window)) return true;
    return false;
}

}  // namespace

WORD WindowTypeOf(HWND window) {
    // The results also serve as positions in the code array of RunWindowCommand; 0 stands for a
    // window that is none of the four.
    switch (GetWindowKind(window)) {
    case kWindowKindDrawingView: return kTypeDrawing;
    case kWindowKindStencil: return kTypeStencil;
    case kWindowKindFormgrid: return kTypeFormgrid;
    case kWindowKindIconEditor: return kTypeIconEditor;
    default: return 0;
    }
}

WORD CountViewWindows() {
    WORD n = 0;
    // The comma expression counts and then answers false, so the walk runs to its end.
    ForEachViewWindow([&](HWND) { return ++n, false; });
    return n;
}

HWND ViewWindowAt(WORD index) {
    HWND found = 0;
    WORD n = 0;
    ForEachViewWindow([&](HWND w) {
        // Numbers start at 1 because n is raised before the comparison, so index 0 finds nothing.
        if (++n != index) return false;
        found = w;
        return true;
    });
    return found;
}

// ---- The objects ----

WindowObject::WindowObject(HWND window, IUnknown* outer)
    : AutomationObject(outer, &kWindowTable, &IID_PlexaWindow, kObjectTypeWindow),
      window_(window),
      record_(window ? GetDocWindowRecord(window) : nullptr) {
    // Without a session there is nothing to bind. Otherwise the window is made the target of the
    // object's own session, with its handle at byte 12 of the record; a null window or a refused
    // request closes the session again.
    if (GetSessionId() == kNoSession) return;
    BYTE record[16] = {};
    PutRecordDword(record + 12, static_cast<DWORD>(window));
    if (!window || SendRequest(kReqTargetWindow, kKindRun, record, sizeof record) != 0) CloseSession();
}

bool WindowObject::IsLive() const {
    if (gone_) return false;
    // The system may give a closed window's handle to a new one, so a valid handle is not enough:
    // the document window record must also be the one seen at construction. Once the test fails,
    // gone_ keeps the answer, and a reused handle cannot bring the object back to life.
    if (IsWindow(window_) && GetDocWindowRecord(window_) == record_) return true;
    gone_ = true;
    return false;
}

bool WindowObject::AcceptsEventCode(WORD code) {
    // Application codes need 0x1000 and 0x80 with none of the top three bits: 0x1080 passes, while
    // 0x5080 fails here and, lacking bit 0, also fails the window test below. 0x4001 passes as a
    // window code.
    const bool application = (code & 0x1000) && !(code & 0xE000) && (code & 0x80);
    return ((code & 0x4000) && (code & 0x0001)) || application || code == 701 || code == 702;
}

WindowsObject::WindowsObject(IUnknown* outer)
    : AutomationObject(outer, &kWindowsTable, &IID_PlexaWindows, kObjectTypeWindows) {}

bool WindowsObject::AcceptsEventCode(WORD code) {
    const bool application = (code & 0x1000) && !(code & 0xE000) && (code & 0x80);
    // Wider than a single window's test: either 0x4000 or 0x8000 will do beside bit 0, so 0x8001
    // is accepted here but not by WindowObject.
    return ((code & 0x0001) && (code & 0xC000)) || application || code == 701 || code == 702;
}

namespace {

bool SameWindow(AutomationObject* object, const void* key) {
    // The cast relies on ReuseLiveObject being asked for kObjectTypeWindow; key is the address of
    // the caller's window handle.
    return static_cast<WindowObject*>(object)->IsForWindow(*static_cast<const HWND*>(key));
}

}  // namespace

WORD GetWindowAutomationObject(HWND window, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // True means the matter is settled, well or badly, and e holds the outcome; a new object is
    // made only on false.
    if (ReuseLiveObject(kObjectTypeWindow, outer, &SameWindow, &window, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) WindowObject(window, outer), iid, out);
}

WORD GetWindowsObject(REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // No comparison function is given, since there is no key to tell one Windows object from
    // another.
    if (ReuseLiveObject(kObjectTypeWindows, outer, nullptr, nullptr, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) WindowsObject(outer), iid, out);
}

void InstallWindowObjectFactories() { ModelFactories().MakeWindow = &GetWindowAutomationObject; }

// ---- The members ----

namespace {

// The shape shared by the member functions. Their bodies read args[n] by the type declared in the
// parameter tables below and do not check it, so a table entry and its function must change
// together.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

// The untyped pointer is an AutomationObject pointer, so Win goes through Base before the
// downcast; a direct cast to WindowObject would skip any pointer adjustment between the two.
AutomationObject* Base(void* object) { return static_cast<AutomationObject*>(object); }
WindowObject* Win(void* object) { return static_cast<WindowObject*>(Base(object)); }

// A member of a window that has gone: 1201, nothing done.
bool Gone(WindowObject* o) {
    if (o->IsLive()) return false;
    EndWith(o, kErrAutoException);
    return true;
}


// ---- Window ----

MEMBER(Activate) {
    (void)args, (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    RunDeferredActions();
    // ActivateViewWindow answers nonzero on failure, and that turns into kErrAutoException.
    o->RaiseError(ActivateViewWindow(o->Window()) ? kErrAutoException : WORD{0});
    return S_OK;
}

// One body for two members: Type gives the plain window type, SubType refines it for drawing
// windows and gives the same as Type for the others.
template <bool kSubType>
MEMBER(GetType) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultI2(result, 0);
    LONG type = WindowTypeOf(o->Window());
    if (kSubType && type == kTypeDrawing) {
        // A page 128, a master 64, each plus 32 when the window shows a group of it.
        const SHORT view = GetDrawingViewKind(o->Window());
        ViewWindowInfo info;
        // Both 0 and 0xFFFF in shapeId mean that no group is shown.
        const bool group = GetViewWindowInfo(o->Window(), &info) == 0 && info.shapeId != 0 && info.shapeId != 0xFFFF;
        // Bit 0 of the view kind marks a master. View 1 showing a group gives 64 + 32 = 96, and
        // view 0 without one gives 128. A negative view kind leaves the plain type 1.
        if (view >= 0) type = ((view & 1) ? 64 : 128) + (group ? 32 : 0);
    }
    RunDeferredActions();
    return ResultI2(result, type);
}


// The drawing window's view; 1217 for another window (and, with page,
// for one that shows no page).
WORD DrawingView(WindowObject* o, bool page, ViewWindowInfo* info) {
    *info = ViewWindowInfo{};
    // info is cleared first, so a caller never sees leftovers, even when the window type already
    // rules the call out.
    if (WindowTypeOf(o->Window()) != kTypeDrawing || GetViewWindowInfo(o->Window(), info) != 0 || !info->document)
        return kErrAutoBadWindowType;
    if (page && info->sheetType != kPageType) return kErrAutoBadWindowType;
    return 0;
}

MEMBER(GetPage) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultDispatch(result, nullptr);
    ViewWindowInfo info;
    IDispatch* made = nullptr;
    WORD e = DrawingView(o, true, &info);
    // The page is named by document and sheet id, not by the window, so the object made does not
    // depend on what the window shows later.
    if (!e)
        e = MakeModelDispatch(ModelFactories().MakePage,
                              PartReference(DocumentRefOf(info.document), kContainerPage, info.sheetId), &made);
    EndWith(o, e);
    return ResultDispatch(result, made);
}

// The document the window shows (any view window: drawing, stencil, Formgrid, icon editor).
MEMBER(GetWindowDocument) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultDispatch(result, nullptr);
    ViewWindowInfo info;
    IDispatch* made = nullptr;
    // Asks for the view information directly because DrawingView would refuse stencils, Formgrids
    // and icon windows.
    WORD e = GetViewWindowInfo(o->Window(), &info) != 0 || !info.document ? kErrAutoBadWindowType : WORD{0};
    if (!e) e = MakeModelDispatch(ModelFactories().MakeDocument, DocumentReference(DocumentRefOf(info.document)), &made);
    EndWith(o, e);
    return ResultDispatch(result, made);
}

MEMBER(PutPage) {
    (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    ViewWindowInfo info;
    // Two requests do the work: the first turns the name into a page index within this window's
    // document, the second sends the window to that page. A failure in the first leaves the window
    // where it is.
    WORD e = DrawingView(o, true, &info);
    if (!e) {
        char name[32] = {};
        AnsiFieldCut(args[0].bstrVal, name, sizeof name);
        BYTE find[28] = {};
        // The request gets the name by handle, and the handle refers to the local buffer. It must
        // be released after the request and before the buffer goes out of scope, whatever the
        // answer was.
        const DWORD handle = AddressToTypedHandle32(name, AddressKind::CallerText);
        // The name's handle, then the container as a reference (document,
        // kind, index) from 16; the page found comes back in its index.
        PutRecordDword(find + 6, handle);
        PutRecordDword(find + 16, DocumentRefOf(info.document));
        PutRecordWord(find + 20, kContainerPage);
        // The index is the unknown here; the request replaces 0xFFFF with the page it found.
        PutRecordWord(find + 22, 0xFFFF);
        e = handle ? o->SendRequest(kReqItemByName, kKindRun, find, sizeof find) : WORD{kErrAutoNoMemory};
        if (handle) ReleaseHandle32(handle);
        if (!e) {
            BYTE go[72] = {};
            // The index found moves from byte 22 of the first record to byte 6 of the second.
            PutRecordWord(go + 6, RecordWord(find + 22));
            e = o->SendRequest(kReqGoToPage, kKindRun, go, sizeof go);
        }
    }
    return EndWith(o, e);
}

MEMBER(GetZoom) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultR8(result, 1.0);
    BYTE record[14] = {};
    const WORD e = o->SendRequest(kReqZoom, kKindRead, record, sizeof record);
    double zoom = 1.0;
    // The zoom is a double at byte 2 of the record, an unaligned place, hence the copy. When the
    // request fails the result stays 1.0.
    if (!e) std::memcpy(&zoom, record + 2, sizeof zoom);
    EndWith(o, e);
    return ResultR8(result, zoom);
}

MEMBER(PutZoom) {
    (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    BYTE record[14] = {};
    // The current record is read first and only the eight zoom bytes are replaced, so the other
    // fields go back as they were read.
    WORD e = o->SendRequest(kReqZoom, kKindRead, record, sizeof record);
    if (!e) {
        std::memcpy(record + 2, &args[0].dblVal, sizeof(double));
        e = o->SendRequest(kReqZoom, kKindRun, record, sizeof record);
    }
    return EndWith(o, e);
}

// A user's cancel of the close is no error.
MEMBER(Close) {
    (void)args, (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    BYTE record[8] = {};
    const WORD e = o->SendRequest(kReqCloseWindow, kKindRun, record, sizeof record);
    // The request answers 13 when the user cancels, which becomes 0 here. After a successful close
    // the window is gone, so nothing past the request may use its handle.
    return EndWith(o, e == kAnswerCancelled ? WORD{0} : e);
}

template <WORD kDrawing, WORD kStencil, WORD kFormgrid, WORD kIcon>
MEMBER(RunWindowCommand) {
    (void)args, (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    // Ordered by the values of WindowTypeOf: SelectAll in a stencil window has type 2 and sends
    // 157. Entry 0 only fills the place of the type refused just below.
    const WORD codes[] = {0, kDrawing, kStencil, kFormgrid, kIcon};
    const WORD type = WindowTypeOf(o->Window());
    if (!type) {
        return EndWith(o, kErrAutoBadSource);
    }
    o->DoRequest(codes[type]);
    return S_OK;
}

template <WORD kRequest>
MEMBER(Command) {
    (void)args, (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    // The window's type is not looked at here, unlike in RunWindowCommand: the same code is sent
    // for any window.
    o->DoRequest(kRequest);
    return S_OK;
}

MEMBER(GetSelection) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultDispatch(result, nullptr);
    IDispatch* made = nullptr;
    // Only drawing windows have a selection object; the other types end with the bad window type
    // error and a null result.
    WORD e = WindowTypeOf(o->Window()) == kTypeDrawing ? WORD{0} : kErrAutoBadWindowType;
    if (!e) e = MakeSelectionDispatch(nullptr, o->Window(), &made);
    EndWith(o, e);
    return ResultDispatch(result, made);
}

WORD SelectShape(WindowObject* o, IDispatch* shape, SHORT action) {
    ViewWindowInfo info;
    if (WORD e = DrawingView(o, false, &info)) return e;
    AutomationObject* target = nullptr;
    ObjectLinkInterface* link = nullptr;
    if (shape && SUCCEEDED(shape->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) && link) {
        // The pointer is borrowed: the caller's shape argument keeps the object alive during this
        // call.
        target = link->GetObject();
        link->Release();
    }
    if (!target || !target->IsObjectType(kObjectTypeShape)) return kErrAutoBadTarget;
    // A copy, so the selection fields set next do not touch the shape's own reference.
    ObjectReference r = static_cast<ShapeObject*>(target)->Reference();
    // The action holds two values: 0x0102 gives selectClear 1 and selectAction 2. The mask keeps
    // the sign of a negative SHORT from spilling into the upper bits.
    r.selectClear = static_cast<WORD>((action >> 8) & 0xFF);
    r.selectAction = static_cast<WORD>(action & 0xFF);
    const WORD kind = info.sheetType == kPageType ? kContainerPage : kContainerMaster;
    // In the window 0xFFFF and 0 both mean no group, and the shape's side is brought to the same
    // form, so that top-level shapes compare equal.
    const WORD group = info.shapeId == 0xFFFF ? 0 : info.shapeId;
    const WORD shapeGroup = r.subIndex == 0xFFFF ? 0 : DenormalizeObjectIndex(r.kind, r.subIndex);
    // The shape must lie on the very sheet the window shows: same document, same kind (page or
    // master) and same index. It must also be in the group the window shows, except with action 3,
    // which skips the group test.
    if (r.document != DocumentRefOf(info.document) || r.kind != kind || r.index != info.sheetId ||
        (r.selectAction != 3 && shapeGroup != group))
        return kErrAutoBadTarget;
    BYTE record[8] = {};
    PutRecordWord(record + 6, 0xFFFF);
    // The three requests run in this order and stop at the first failure. The first and third
    // share one record, which is not reset in between.
    WORD e = o->SendRequest(kReqTakeSelection, kKindRun, record, sizeof record);
    if (!e) e = o->SendRequest(kReqSelectShape, kKindRun, &r, sizeof r);
    if (!e) e = o->SendRequest(kReqGiveSelection, kKindRun, record, sizeof record);
    BYTE clear[8] = {};
    // Sent even after a failure, so the target is not left set for later requests. Its own error
    // is reported only when the steps before it went well.
    const WORD cleared = o->SendRequest(kReqClearTarget, kKindRun, clear, sizeof clear);
    return e ? e : cleared;
}

MEMBER(Select) {
    (void)result;
    WindowObject* o = Win(object);
    if (Gone(o)) return S_OK;
    return EndWith(o, SelectShape(o, args[0].pdispVal, args[1].iVal));
}

MEMBER(GetIndex) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultI2(result, 0);
    WORD n = 0, index = 0;
    // Counts as ViewWindowAt does, so Item with this index gives the same window as long as none
    // opens or closes. If the walk does not meet the window, index stays 0 and becomes an error.
    ForEachViewWindow([&](HWND w) {
        ++n;
        if (w != o->Window()) return false;
        index = n;
        return true;
    });
    EndWith(o, index ? WORD{0} : kErrAutoBadWindowIndex);
    return ResultI2(result, index);
}

MEMBER(GetWindowHandle) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultI2(result, 0);
    RunDeferredActions();
    // Only the low 16 bits fit the result: handle 0x00012345 is given as 0x2345. WindowHandle32
    // gives the whole value.
    return ResultI2(result, static_cast<LONG>(static_cast<WORD>(static_cast<DWORD>(o->Window()) & 0xFFFF)));
}
MEMBER(GetWindowHandle32) {
    (void)args;
    WindowObject* o = Win(object);
    if (Gone(o)) return ResultI4(result, 0);
    RunDeferredActions();
    return ResultI4(result, static_cast<LONG>(static_cast<DWORD>(o->Window())));
}

// ---- Windows ----

MEMBER(GetItem) {
    AutomationObject* o = Base(object);
    const SHORT index = args[0].iVal;
    // Run before the lookup, so the index counts the windows as the deferred actions leave them.
    RunDeferredActions();
    // The sign is tested before the cast, because -1 would otherwise become 65535.
    const HWND window = index > 0 ? ViewWindowAt(static_cast<WORD>(index)) : 0;
    IDispatch* made = nullptr;
    const WORD e = window ? MakeWindowDispatch(window, &made) : kErrAutoBadWindowIndex;
    o->RaiseError(e);
    return ResultDispatch(result, e ? nullptr : made);
}
MEMBER(GetCount) {
    (void)args, (void)object;
    return ResultI2(result, CountViewWindows());
}
MEMBER(Arrange) {
    (void)args, (void)result;
    Base(object)->DoRequest(kReqArrange);
    return S_OK;
}

#undef MEMBER

// Both values are the same on purpose of use: a property may be read by a method call, and a
// method may be called as a property read. Writing a property needs an entry of its own.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
const MemberParam kPageName[] = {{"PageName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kZoom[] = {{"Zoom", VT_R8, PARAMFLAG_FIN}};
const MemberParam kSelect[] = {{"SheetObject", VT_DISPATCH, PARAMFLAG_FIN}, {"SelectAction", VT_I2, PARAMFLAG_FIN}};
const MemberParam kIndex[] = {{"Index", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// Each row gives name, member number, call kinds, parameters, result type and function. Page and
// Zoom appear twice under one number, once to read and once to write. The codes of
// RunWindowCommand stand in the order drawing, stencil, Formgrid, icon editor.
const MemberEntry kWindowMembers[] = {
    {"Application", 0, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Stat", 1, kGet, NONE, VT_I2, &GetStat},
    {"ObjectType", 2, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeWindow>},
    {"Activate", 3, kCall, NONE, VT_VOID, &Activate},
    {"Type", 4, kGet, NONE, VT_I2, &GetType<false>},
    {"Document", 5, kGet, NONE, VT_DISPATCH, &GetWindowDocument},
    {"Page", 6, kGet, NONE, VT_DISPATCH, &GetPage},
    {"Page", 6, kPut, PARAMS(kPageName), VT_VOID, &PutPage},
    {"Zoom", 7, kGet, NONE, VT_R8, &GetZoom},
    {"Zoom", 7, kPut, PARAMS(kZoom), VT_VOID, &PutZoom},
    {"Close", 8, kCall, NONE, VT_VOID, &Close},
    {"SelectAll", 9, kCall, NONE, VT_VOID, &RunWindowCommand<75, 157, 151, 163>},
    {"DeselectAll", 10, kCall, NONE, VT_VOID, &Command<76>},
    {"Selection", 11, kGet, NONE, VT_DISPATCH, &GetSelection},
    {"Select", 12, kCall, PARAMS(kSelect), VT_VOID, &Select},
    {"Index", 13, kGet, NONE, VT_I2, &GetIndex},
    {"Cut", 14, kCall, NONE, VT_VOID, &RunWindowCommand<72, 152, 146, 158>},
    {"Copy", 15, kCall, NONE, VT_VOID, &RunWindowCommand<71, 153, 147, 159>},
    {"Paste", 16, kCall, NONE, VT_VOID, &RunWindowCommand<74, 154, 148, 160>},
    {"Delete", 17, kCall, NONE, VT_VOID, &RunWindowCommand<70, 155, 149, 161>},
    {"Duplicate", 18, kCall, NONE, VT_VOID, &RunWindowCommand<73, 156, 150, 162>},
    {"Group", 19, kCall, NONE, VT_VOID, &Command<29>},
    {"Union", 20, kCall, NONE, VT_VOID, &Command<36>},
    {"Combine", 21, kCall, NONE, VT_VOID, &Command<23>},
    {"Fragment", 22, kCall, NONE, VT_VOID, &Command<28>},
    {"AddToGroup", 23, kCall, NONE, VT_VOID, &Command<20>},
    {"RemoveFromGroup", 24, kCall, NONE, VT_VOID, &Command<30>},
    {"SubType", 25, kGet, NONE, VT_I2, &GetType<true>},
    {"Intersect", 26, kCall, NONE, VT_VOID, &Command<142>},
    {"Subtract", 27, kCall, NONE, VT_VOID, &Command<143>},
    {"EventList", 28, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 29, kGet, NONE, VT_BOOL, &GetPersistsEvents},
    {"WindowHandle", 30, kGet, NONE, VT_I2, &GetWindowHandle},
    {"WindowHandle32", 31, kGet, NONE, VT_I4, &GetWindowHandle32},
    {"Trim", 32, kCall, NONE, VT_VOID, &Command<144>},
    {"Join", 33, kCall, NONE, VT_VOID, &Command<145>},
};
// Numbers 0 to 33 make 34 members, and the two extra rows for writing Page and Zoom bring the
// table to 36.
static_assert(std::size(kWindowMembers) == 36);

const MemberEntry kWindowsMembers[] = {
    {"Item", 0, kGet, PARAMS(kIndex), VT_DISPATCH, &GetItem},
    {"Count", 1, kGet, NONE, VT_I2, &GetCount},
    {"ObjectType", 2, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeWindows>},
    {"Application", 3, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Arrange", 4, kCall, NONE, VT_VOID, &Arrange},
    {"EventList", 5, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 6, kGet, NONE, VT_BOOL, &GetPersistsEvents},
};
static_assert(std::size(kWindowsMembers) == 7);

#undef NONE
#undef PARAMS

}  // namespace

const InterfaceTable kWindowTable = MemberTable(&IID_PlexaWindow, "IPlexaWindow", kWindowMembers);
const InterfaceTable kWindowsTable = MemberTable(&IID_PlexaWindows, "IPlexaWindows", kWindowsMembers);
