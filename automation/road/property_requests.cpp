#include "automation/road/property_requests.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "automation/road/document_walks.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/road/target_requests.h"
#include "core/base/app_control_block.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/document_services.h"
#include "document/file_header.h"
#include "document/open/search_paths.h"
#include "document/store/file_store.h"
#include "formula/compile/formula_text.h"
#include "model/services/shell_sheet_services.h"
#include "model/shapes/selection_blocks.h"
#include "ole/data_object.h"
#include "ole/document_rendering.h"
#include "ole/master_drag_drop.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/typed_handles.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/internal_messages.h"
#include "shell/shell_services.h"
#include "text/value_format.h"

namespace {
constexpr WORD kSpareCommand = 1000;
WORD g_propertyCommand = kSpareCommand;
CommandHandler g_previous = nullptr;

constexpr int kNameMax = 265;


// A property request's record: its size word says how many bytes it holds
// (the host wrote the size the describe step asked for).
struct Record {
    BYTE* bytes;
    WORD size;
    bool Has(size_t end) const { return end <= size; }
};
Record RecordOf(void* parameter) {
    auto* p = static_cast<BYTE*>(parameter);
    return {p, p ? RecordWord(p) : WORD{0}};
}

RequestContext* SessionOf(const Record& r) { return r.Has(6) ? FindRequestContext(RecordDword(r.bytes + 2)) : nullptr; }

using PropertyFn = WORD (*)(WORD phase, Record record);

struct PropertyHandler {
    WORD code;
    WORD size;  // the record's size
    PropertyFn run;
};

// The shapes of the target (those its selection actions chose, else its
// whole page or master) copied at once into a transfer drawing of their
// own (so the data outlives the selection), as a data object.
WORD RenderTargetShapes(const RequestTarget& t, BlockRef* selection, WORD items, IDataObject** out) {
    DataObjectState state;
    state.rendering = DocumentContentRendering();
    state.source = state.owner = t.document;
    state.selection = items ? selection : nullptr;
    const WORD kind = t.kind == kContainerPage ? kPageType : kMasterType;
    InitDragDataObjectState(&state, DragContent{kind, t.index, 0, false, items, 0}, kFileVersion4);
    if (const ErrorCode e = RenderTransferDocument(&state)) {
        FreeDataObjectState(&state);
        return e;
    }
    state.selection = nullptr;  // the copy holds the shapes now
    *out = CreateContentDataObject(state);  // takes the state's handles
    if (!*out) {
        FreeDataObjectState(&state);
        return kErrOutOfMemory;
    }
    return 0;
}

// What request 293's reader gets: the data object behind a handle of its
// own. A drag's data object already has a handle of itself (by which the
// drop commands name it), and an address takes one kind of handle only.
struct DataObjectHandover final : IUnknown {
    explicit DataObjectHandover(IDataObject* data) : held(data) {}
    ~DataObjectHandover() { held->Release(); }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown)) return held->QueryInterface(iid, out);
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs;
        if (!left) delete this;
        return left;
    }
    ULONG refs = 1;
    IDataObject* held;
};

// 293: the session's target as the program's data object. A master none of
// whose shapes were chosen (the Master object selects it alone) is the
// master itself, as a stencil window hands it out, so that a drop makes an
// instance of it; else the target's shapes. The reader gets a handle of
// kind DataObject at 14 with one reference.
WORD TargetDataObject(WORD phase, Record r) {
    if (phase != kPhaseDo) return 0;
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (RecordDword(r.bytes + 6) || RecordDword(r.bytes + 10)) return kErrReqNotImplemented;
    RequestTarget t;
    if (!ContextTarget(c, &t) || !t.document || (t.kind != kContainerPage && t.kind != kContainerMaster) ||
        t.index == 0xFFFF)
        return kErrReqNoTarget;
    BlockRef* selection = t.object == c->target.object ? ContextSelection(c, false) : nullptr;
    const SelectionHeader* header = selection ? SelectionHeaderOf(selection) : nullptr;
    const WORD items = header ? header->topItems : 0;
    IDataObject* data = nullptr;
    if (t.kind == kContainerMaster && !items) {
        IUnknown* master = nullptr;
        if (const ErrorCode e = CreateDocumentMasterDataObject(t.document, t.index, &master)) return e;
        data = static_cast<IDataObject*>(master);
    } else if (const WORD e = RenderTargetShapes(t, selection, items, &data)) {
        return e;
    }
    auto* handover = new (std::nothrow) DataObjectHandover(data);
    if (!handover) {
        data->Release();
        return kErrOutOfMemory;
    }
    const DWORD handle = AddressToTypedHandle32(handover, AddressKind::DataObject);
    if (!handle) {
        handover->Release();
        return kErrOutOfMemory;
    }
    PutRecordDword(r.bytes + 14, handle);
    return 0;
}

// A handler of the target requests, which read the record's bytes.
template <WORD (*Run)(WORD, BYTE*)>
WORD Bytes(WORD phase, Record r) {
    return Run(phase, r.bytes);
}

// 702: a document's position in the list (without one, the number of
// open documents), and the document at a position.
WORD DocumentAtPosition(WORD phase, Record r) {
    if (phase == kPhaseOperand) {
        if (RecordDword(r.bytes + 6) == 0) {  // no document: how many are open
            WORD count = 0;
            for (DocumentRecord* d = FirstAutomationDocument(); d; d = NextAutomationDocument(d)) ++count;
            PutRecordWord(r.bytes + 2, count);
            return 0;
        }
        const int position = DocumentPosition(DocumentOfRef(RecordDword(r.bytes + 6)));
        if (!position) return kErrReqDocument;
        PutRecordWord(r.bytes + 2, static_cast<WORD>(position - 1));
        return 0;
    }
    WORD position = RecordWord(r.bytes + 2);
    for (DocumentRecord* d = FirstAutomationDocument(); d; d = NextAutomationDocument(d))
        if (position-- == 0) return PutRecordDword(r.bytes + 6, DocumentRefOf(d)), 0;
    return kErrReqDocument;
}

// 750: the session's target.
WORD SessionTarget(WORD phase, Record r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (phase == kPhaseOperand) {
        RequestTarget t;
        bool own = c->target.object != 0;
        bool any = ContextTarget(c, &t);
        PutRecordDword(r.bytes + 6, own ? 1 : 0);
        InitObjectRef(r.bytes + 10, any ? DocumentRefOf(t.document) : 0, any ? t.kind : WORD{0},
                      any ? t.index : WORD{0xFFFF});
        PutRecordWord(r.bytes + 26, any ? t.shapeIndex : WORD{0xFFFF});
        return 0;
    }
    DWORD ref = RecordDword(r.bytes + 16);
    WORD kind = RecordWord(r.bytes + 20), index = RecordWord(r.bytes + 22), shape = RecordWord(r.bytes + 26);
    RequestTarget t;
    if (!ref && ContextTarget(c, &t)) {  // fill from the target
        ref = DocumentRefOf(t.document);
        if (!kind) kind = t.kind;
    }
    DocumentRecord* document = DocumentOfRef(ref);
    if (!document) return kErrReqDocument;
    if (kind < kContainerDocument || kind > kContainerPage) return kErrReqContainer;
    if (kind == kContainerDocument) return kErrReqNotImplemented;  // the document sheet is no target
    return SetContextTarget(c, document, kind, index, shape);
}

// 751: the target window and its type.
WORD TargetWindow(WORD phase, Record r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (phase == kPhaseOperand) {
        HWND window = ContextWindow(c);
        const WindowRecordServices* w = WindowRecords();
        WORD kind = window && w && w->GetWindowKind ? w->GetWindowKind(window) : 0;
        static constexpr WORD kTypes[][2] = {{7, 1}, {4, 2}, {5, 3}, {6, 4}};
        WORD type = 0;
        for (const auto& k : kTypes)
            if (k[0] == kind) type = k[1];
        PutRecordDword(r.bytes + 6, c->window ? 1 : 0);
        PutRecordWord(r.bytes + 10, type);
        PutRecordDword(r.bytes + 12, static_cast<DWORD>(window));
        return 0;
    }
    HWND window = static_cast<HWND>(RecordDword(r.bytes + 12));
    DWORD record[10] = {};
    if (!window) return kErrReqNoTarget;
    if (WORD e = SendObjectMessage(window, kMsgGetTargetRecord, record)) return e;
    if (!record[0]) return kErrReqProgram;
    c->window = window;
    return 0;
}

// 760: the target cleared.
WORD ClearTarget(WORD, Record r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    ClearContextTarget(c);
    return 0;
}

// The context of another session, null when it is unknown.
RequestContext* OtherSession(WORD sessionId) {
    const AutomationHostServices* h = AutomationHost();
    return h && h->FindSessionContext ? FindRequestContext(h->FindSessionContext(sessionId)) : nullptr;
}

WORD CopyTarget(RequestContext* to, const RequestTarget& t) {
    return SetContextTarget(to, t.document, t.kind, t.index, t.shapeIndex) ? kErrReqNoTarget : 0;
}

// 736: a selection taken as this session's target: the target window's, or
// another session's target.
WORD TakeSelection(WORD phase, Record r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    const WORD other = RecordWord(r.bytes + 6);
    if (phase == kPhaseOperand) return PutRecordWord(r.bytes + 6, 0xFFFF), 0;
    RequestTarget t;
    if (other == 0xFFFF) {
        RequestContext window;
        window.window = ContextWindow(c);
        if (!ContextTarget(&window, &t)) return kErrReqNoTarget;
        if (WORD e = CopyTarget(c, t)) return e;
        // The window's selection becomes the target's: a copy of its own.
        ObjectHandle shown = 0;
        SendObjectMessage(window.window, kMsgGetOperand, &shown);
        BlockRef* given = static_cast<BlockRef*>(Handle32ToAddress(shown));
        if (!SelectionHeaderOf(given)) return 0;
        BlockRef* copy = nullptr;
        if (CopySelectionTree(given, &copy) || !copy) return kErrReqNoTarget;
        const ObjectHandle handle = AddressToHandle32(copy);
        if (!handle) {
            DeleteSelection(&copy);
            return kErrReqNoTarget;
        }
        if (BlockRef* old = ContextSelection(c, false)) {
            ReleaseHandle32(c->target.selection);
            DeleteSelection(&old);
        }
        c->target.selection = handle;
        return 0;
    }
    RequestContext* o = OtherSession(other);
    if (!o) return kErrReqUnknownSession;
    if (!o->target.object) return kErrReqNoTarget;
    return CopyTarget(c, o->target);
}

// 737: this session's target given away: to the target window as its
// selection when both name the same sheet and shape, or to another session.
WORD GiveSelection(WORD phase, Record r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    const WORD other = RecordWord(r.bytes + 6);
    if (phase == kPhaseOperand) return PutRecordWord(r.bytes + 6, 0xFFFF), 0;
    if (!c->target.object) return kErrReqNoTarget;
    if (other == 0xFFFF) {
        RequestContext window;
        window.window = ContextWindow(c);
        RequestTarget t;
        if (!ContextTarget(&window, &t) || t.document != c->target.document || t.kind != c->target.kind ||
            t.index != c->target.index || t.shapeIndex != c->target.shapeIndex)
            return kErrReqNoTarget;
        // The target's selection, made when there is none yet; without one
        // the window is given none and answers for itself.
        ObjectHandle operand = ContextSelection(c, true) ? c->target.selection : 0;
        return SendObjectMessage(window.window, kMsgShowOperand, &operand);
    }
    RequestContext* o = OtherSession(other);
    if (!o) return kErrReqUnknownSession;
    return CopyTarget(o, c->target);
}

// 1000: an open document by name.
WORD DocumentByName(WORD, Record r) {
    const char* text = static_cast<const char*>(TypedHandle32ToAddress(RecordDword(r.bytes + 2), AddressKind::CallerText));
    DocumentRecord* found = nullptr;
    WORD e = FindDocumentByName(text, &found);
    PutRecordDword(r.bytes + 8, DocumentRefOf(found));
    return e;
}

// 1040: the session's last error and its string store.
WORD LastError(WORD, Record r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    WORD status = kErrReqNoneKept;
    const AutomationHostServices* h = AutomationHost();
    if (!h || !h->GetSessionLastStatus || h->GetSessionLastStatus(c->sessionId, &status)) status = kErrReqNoneKept;
    PutRecordWord(r.bytes + 6, status);
    PutRecordDword(r.bytes + 8, c->stringsHandle);
    return 0;
}

// 1050: a number with its unit written as text into the caller's buffer.
WORD NumberText(WORD, Record r) {
    ValueRecord v{};
    v.tag = r.bytes[2];
    std::memcpy(&v.number, r.bytes + 3, 8);
    const WORD size = RecordWord(r.bytes + 11);
    char* out = static_cast<char*>(TypedHandle32ToAddress(RecordDword(r.bytes + 13), AddressKind::CallerText));
    if (!out || size == 0) return kErrReqBadPacket;
    out[0] = 0;
    if (size < 32) return kErrReqBadPacket;
    // The code names a unit of a number: the tags of strings, points,
    // errors and the like would read the number's bytes as an address.
    if (v.tag >= kTagError) return kErrReqBadPacket;
    char text[kValueTextMax] = {};
    TokenToText(&v, text, sizeof text, rsvd_appcb.MeasurementDigits_SheetVal, v.tag,
                rsvd_appcb.MeasurementFlags_SheetVal, true);
    const size_t n = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
    return 0;
}

const PropertyHandler kHandlers[] = {
    {293, 18, TargetDataObject},  {702, 10, DocumentAtPosition}, {712, 18, Bytes<SheetTargetRequest>},
    {713, 26, Bytes<ItemPositionRequest>},  {734, 22, Bytes<ShapeTargetRequest>},
    {735, 22, Bytes<SelectedShapeRequest>},  {736, 8, TakeSelection},   {737, 8, GiveSelection},
    {738, 30, Bytes<ShapePositionRequest>},  {739, 36, Bytes<TextSelectionRequest>},  {750, 32, SessionTarget},  {751, 16, TargetWindow},
    {760, 8, ClearTarget},  {1000, 12, DocumentByName},  {1001, 28, Bytes<ItemByNameRequest>}, {1002, 32, Bytes<ShapeByNameRequest>},
    {1010, 303, Bytes<DocumentNamesRequest>}, {1020, 56, Bytes<SheetNameRequest>},
    {1030, 76, Bytes<ShapeDescriptionRequest>}, {1031, 46, Bytes<ShapeTextRequest>},
    {1040, 12, LastError}, {1050, 17, NumberText},
};
static_assert(std::size(kHandlers) == 22);

const PropertyHandler* g_running = nullptr;

// The handler on the spare id: describe, then the read or write form.
WORD SpareHandler(ActionContext* context, void* parameter) {
    const PropertyHandler* h = g_running;
    if (!h) return kErrReqNotImplemented;
    switch (context->phase) {
    case kPhaseDescribe: {
        auto* p = static_cast<CommandProperties*>(parameter);
        p->level = 0;
        p->parameterSize = h->size;
        p->flags = (p->flags & ~DWORD{kPropRecorded | kPropRepeatable}) | kPropNoUndo;
        return 0;
    }
    case kPhaseDo:
    case kPhaseOperand: {
        Record r = RecordOf(parameter);
        if (!r.bytes || r.size < h->size) return kErrReqBufferSize;
        return h->run(context->phase, r);
    }
    default: return 0;
    }
}

const PropertyHandler* FindHandler(WORD code) {
    auto it = std::lower_bound(std::begin(kHandlers), std::end(kHandlers), code,
                               [](const PropertyHandler& h, WORD c) { return h.code < c; });
    return it != std::end(kHandlers) && it->code == code ? &*it : nullptr;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

WORD PropertyCommandId() { return g_propertyCommand; }

WORD InstallPropertyHandler(WORD code, WORD* command) {
    *command = kPropertyCommand;
    const PropertyHandler* h = FindHandler(code);
    if (!h) return kErrReqNotImplemented;
    if (g_propertyCommand == kPropertyCommand) return kErrReqIllegalCall;
    const WORD spare = g_propertyCommand;
    if (!GetCommandHandler(spare)) return kErrReqProgram;
    g_previous = SetCommandHandler(spare, &SpareHandler);
    g_running = h;
    g_propertyCommand = kPropertyCommand;
    *command = spare;
    return 0;
}

void UninstallPropertyHandler(WORD command, const RequestTableEntry* entry) {
    if (!entry || entry->command != kPropertyCommand || g_propertyCommand != kPropertyCommand ||
        command == kPropertyCommand)
        return;
    SetCommandHandler(command, g_previous);
    g_previous = nullptr;
    g_running = nullptr;
    g_propertyCommand = command;
}

namespace {

// The path with its file-name part mapped by the file-name pairs; unchanged when no pair maps it.
std::string MapNamePart(const std::string& path, bool shortToLong) {
    const size_t slash = path.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    char mapped[kNameMax] = {};
    if (!MapFileName(FileNamePart(path).c_str(), shortToLong, mapped, sizeof mapped)) return path;
    return folder + mapped;
}

// The second pass: the names through the file-name pairs, both ways, and the
// text made a path beside the document. File names here have no short forms
// of their own, so a short path is the path itself.
bool MatchesMapped(const std::string& wanted, bool fullPath, const std::string& documentPath) {
    for (bool shortToLong : {false, true}) {
        const std::string candidate = Upper(MapNamePart(documentPath, shortToLong));
        if ((fullPath ? candidate : FileNamePart(candidate)) == wanted) return true;
    }
    const size_t slash = documentPath.find_last_of('\\');
    const std::string built = fullPath ? wanted : documentPath.substr(0, slash + 1) + wanted;
    if (built.size() >= static_cast<size_t>(kNameMax)) return false;
    for (bool shortToLong : {false, true})
        if (Upper(MapNamePart(built, shortToLong)) == Upper(documentPath)) return true;
    return false;
}
}  // namespace

WORD FindDocumentByName(const char* text, DocumentRecord** found) {
    *found = nullptr;
    if (!text) return 0;
    const size_t length = strnlen(text, kNameMax);
    if (length >= static_cast<size_t>(kNameMax)) return 0;
    const std::string wanted = Upper(std::string(text, length));
    const bool fullPath = !wanted.empty() && (wanted[0] == '\\' || (wanted.size() >= 2 &&
                                              std::isalpha(static_cast<unsigned char>(wanted[0])) && wanted[1] == ':'));
    for (DocumentRecord* d = FirstAutomationDocument(); d; d = NextAutomationDocument(d)) {
        char candidate[kNameMax] = {};
        if (WORD e = DocumentNameText(d, fullPath, candidate, sizeof candidate, nullptr)) return e;
        if (Upper(candidate) == wanted) {
            *found = d;
            return 0;
        }
    }
    for (DocumentRecord* d = FirstAutomationDocument(); d; d = NextAutomationDocument(d)) {
        const char* path = d->root && !d->embedded ? StoreFileName(d->root) : nullptr;
        if (path && *path && MatchesMapped(wanted, fullPath, WindowsPathOf(path))) {
            *found = d;
            return 0;
        }
    }
    return 0;
}
