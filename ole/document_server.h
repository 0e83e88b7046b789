// The embedded server object: the OLE object a container holds for a
// drawing embedded in it. It is the aggregate a document object makes on
// the first query for one of its interfaces (IOleObject, IDataObject, the
// storage, view, in-place and document-object interfaces), kept in the
// document's chain of server objects; the program drives it through its
// private main interface.
#pragma once

#include "core/base/errors.h"
#include "core/component/interface_object.h"
#include "platform/com/ole_document.h"
#include "platform/com/ole_object.h"
#include "platform/com/persist.h"

struct DocumentRecord;
struct DocumentRecordObject;
struct InPlaceState;

constexpr CLSID CLSID_EmbeddedServerObject = {0x00021A05, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The user class an item object with the old-class flag reports (PassOldCLSID).
constexpr CLSID CLSID_OldDrawingClass = {0x00030021, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// What a container's in-place activation names the object.
constexpr char kInPlaceObjectName[] = "PLEXA 4 Drawing";

// The main interface {00021A82-...}, slots 3 to 33 in order.
struct EmbeddedServerObject : IUnknown {
    STDMETHOD_(EmbeddedServerObject*, NextServerObject)() PURE;             // 3
    STDMETHOD_(DocumentRecordObject*, ServedDocument)() PURE;               // 4
    STDMETHOD_(WORD, CloseServer)(DWORD keepConnections) PURE;              // 5
    STDMETHOD_(WORD, NotifyClose)() PURE;                                   // 6
    STDMETHOD_(WORD, StopData)() PURE;                                      // 7
    STDMETHOD_(WORD, DataChanged)(DWORD flags) PURE;                        // 8
    STDMETHOD_(WORD, SendOnClose)() PURE;                                   // 9
    STDMETHOD_(WORD, SendOnSave)() PURE;                                    // 10
    STDMETHOD_(WORD, SendOnRename)() PURE;                                  // 11
    STDMETHOD_(WORD, FlushData)() PURE;                                     // 12
    STDMETHOD_(WORD, SaveObject)() PURE;                                    // 13
    STDMETHOD(ShowObject)(DWORD hidden) PURE;                               // 14
    STDMETHOD_(WORD, CloseWindow)() PURE;                                   // 15
    STDMETHOD_(HWND, GetShownWindow)() PURE;                                // 16
    STDMETHOD_(WORD, OpenInWindow)() PURE;                                  // 17
    STDMETHOD_(WORD, HideWindow)() PURE;                                    // 18
    STDMETHOD_(WORD, AttachWindow)(HWND window) PURE;                       // 19
    STDMETHOD_(WORD, DetachWindow)(HWND window) PURE;                       // 20
    STDMETHOD_(WORD, RequestResize)(LONG dx, LONG dy, WORD edge) PURE;      // 21
    STDMETHOD_(WORD, SetFrameStatusText)(const char* text) PURE;            // 22
    STDMETHOD_(IMoniker*, GetObjectMoniker)(DWORD assign) PURE;             // 23
    STDMETHOD_(WORD, ScaleChanged)(double a, double b, double c) PURE;      // 24
    STDMETHOD(QueryOwnInterface)(REFIID iid, void** out) PURE;              // 25
    STDMETHOD_(WORD, GetScales)(double* a, double* b, double* c) PURE;      // 26
    STDMETHOD_(WORD, SetScales)(const double* a, const double* b, const double* c) PURE;  // 27
    STDMETHOD_(BOOL, IsPrimaryObject)(DWORD requireEmbedded) PURE;          // 28
    STDMETHOD_(BOOL, IsInPlaceActive)() PURE;                               // 29
    STDMETHOD_(WORD, RefreshPresentation)() PURE;                           // 30
    STDMETHOD_(IOleContainer*, GetContainer)() PURE;                        // 31
    STDMETHOD_(IOleCommandTarget*, GetContainerCommandTarget)() PURE;       // 32
    STDMETHOD_(HWND, GetContainerWindow)() PURE;                            // 33

protected:
    ~EmbeddedServerObject() = default;
};

// The aggregate creator the document objects use (DocumentObjectLinks).
HRESULT CreateEmbeddedServerObject(ObjectHeader* documentHeader, IUnknown* outer, REFIID iid, IUnknown** out);
// The server object of a document, or null (no reference taken).
EmbeddedServerObject* PrimaryServerOf(DocumentRecord* document);
// The document's server objects told of a batch of change notices: a batch
// holding one that changes what the drawing shows reaches every connected
// server object (its delayed data change).
void DistributeChangeNotices(DocumentRecord* document, const WORD* notices, int count);
// Every connected server object of the document hears that what the
// drawing shows changed (the sheet model's deliveries); 0.
WORD UpdateOleViews(DocumentRecord* document);
// What the host named itself and its document (IOleObject::SetHostNames);
// "" before.
const char* ContainerDocumentName();
const char* ContainerApplicationName();
// What the program's commands ask of the drawings it serves: whether it
// serves one to a container, whether a new embedding's container has not
// yet taken its data, the container's name for the document (0 when the
// document is embedded and the name was copied, else 0xFFFF), whether an
// embedded drawing is shown only in its container (not in a window of the
// program's own), and the document's save into its container (the
// container asked to save the object).
bool IsServingEmbedding();
bool ContainerLacksData(DocumentRecord* document);
ErrorCode GetContainerDocName(DocumentRecord* document, char* buffer, int size);
bool IsEmbeddedNotOpen();
ErrorCode SaveIntoContainer(DocumentRecord* document);
// The in-place state of the server object being edited in place, or null.
EmbeddedServerObject* InPlaceServerObject();

// The document objects' links to their server objects (slots 0 to 2),
// filled at start-up.
struct DocumentObjectLinks;
void FillEmbeddedServerLinks(DocumentObjectLinks* links);
