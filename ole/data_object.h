// The data object of content that leaves the program (copied shapes, a
// page, styles, masters, the text being edited, a dragged master, a part of
// a drawing another program embeds or links): the state that describes the
// content and the IDataObject operations over it, by format. The embedded
// server object carries the state and answers its IDataObject with these
// operations; the renderings that need the content's document come through
// the state's rendering table.
#pragma once

#include "core/base/errors.h"
#include "platform/com/data_object.h"
#include "platform/com/moniker.h"
#include "shell/documents/transfer_formats.h"

struct DocumentRecord;
struct BlockRef;
struct DataObjectState;

constexpr CLSID CLSID_PlexaDrawing2 = {0x00021A00, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_PlexaDrawing3 = {0x00021A01, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_PlexaDrawing = {0x00021A11, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The class a data object names, by the file version the program saves in.
CLSID DataObjectClassId(DWORD saveVersion);

// A Notes advise connection carries this bit in its cookie.
constexpr DWORD kNotesAdviseBit = 0x80000000u;
constexpr LONG kDefaultContentExtent = 2540;  // HIMETRIC, one inch

// What the content's document renders. A missing entry renders nothing
// (DV_E_FORMATETC), as with no document behind the object.
struct DataObjectRendering {
    // The content as a document file image of the version, in new global memory.
    HRESULT (*RenderNative)(DataObjectState* state, int slot, DWORD version, HGLOBAL* out);
    // The same saved into a caller's storage (class written, committed).
    HRESULT (*RenderNativeIntoStorage)(DataObjectState* state, int slot, IStorage* storage);
    // The single master's icon as a block image.
    HRESULT (*RenderIcon)(DataObjectState* state, HGLOBAL* out);
    // Embed Source: saved into the medium's storage, or a new one on global
    // memory when the medium is empty.
    HRESULT (*RenderEmbedSource)(DataObjectState* state, FORMATETC* format, STGMEDIUM* medium);
    // Link Source: the content's moniker and class in the medium's stream or a new one.
    HRESULT (*RenderLinkSource)(DataObjectState* state, FORMATETC* format, STGMEDIUM* medium);
    // What the content's single OLE object answers for the slot.
    HRESULT (*RenderSingleObjectData)(DataObjectState* state, int slot, FORMATETC* format, STGMEDIUM* medium);
    // The text of the content's text shape with its zero, in the active
    // code page; with out null only whether there is text.
    HRESULT (*RenderContentText)(DataObjectState* state, HGLOBAL* out);
    // The content's picture, or the class's icon for another aspect, as a
    // METAFILEPICT block.
    HRESULT (*RenderContentPicture)(DataObjectState* state, FORMATETC* format, HGLOBAL* out);
    HRESULT (*RenderIconPicture)(DataObjectState* state, FORMATETC* format, HGLOBAL* out);
    // The stencil drag image and mask (both at once) or the drawing drag image.
    HRESULT (*RenderStencilDragImages)(DataObjectState* state, HBITMAP* image, HBITMAP* mask);
    HRESULT (*RenderDrawingDragImage)(DataObjectState* state, HBITMAP* image);
    // Notes field exchange of the source document.
    bool (*HoldsNotesNote)(DataObjectState* state);
    HRESULT (*GetNotesNote)(DataObjectState* state, HGLOBAL* out);
    HRESULT (*GetNotesAction)(DataObjectState* state, HGLOBAL* out);
    HRESULT (*SetNotesInfo)(DataObjectState* state, HGLOBAL info);
    // The content's box when it is not known yet (false: none), and the
    // page's scale over its drawing scale (1 when unknown).
    bool (*ComputeAlignBox)(DataObjectState* state, AlignBox* box);
    // The moniker that names the content for linking (the document's with
    // the content's item), with a reference; null when it has none.
    IMoniker* (*BuildContentMoniker)(DataObjectState* state);
    double (*GetPageDrawingScale)(DataObjectState* state);
};

// The IDataObject part of an embedded server object. The object owns every
// handle here and frees them in FreeDataObjectState.
struct DataObjectState {
    const DataObjectRendering* rendering = nullptr;
    DocumentRecord* source = nullptr;  // for clipboard content the transfer copy
    bool sourceIsTransferCopy = false;
    bool sourceAllowsLinks = true;
    IDataAdviseHolder* adviseHolder = nullptr;
    IDataAdviseHolder* notesAdviseHolder = nullptr;
    CLSID classId = CLSID_PlexaDrawing;
    DocumentRecord* owner = nullptr;
    WORD formatSet = 0;
    WORD contentKind = kContentPage, partIndex = 0, furtherIndex = 0;
    BlockRef* selection = nullptr;  // none for a whole page
    WORD selectionCount = 0;
    WORD transferKind = kContentPage, transferPart = 0, transferFurther = 0;
    bool embeddedObject = false, linkedObject = false;
    bool canLink = false;
    bool hasText = false;
    bool fitted = false;
    IMoniker* linkMoniker = nullptr;
    DocumentRecord* rendered = nullptr;
    // A transfer copy's shapes made into one master, for the masters formats.
    DocumentRecord* renderedMasters = nullptr;
    WORD singleMaster = 0xFFFF;  // the one master of a master content, else 0xFFFF
    HGLOBAL descriptorCache = 0, linkDescriptorCache = 0;
    HGLOBAL pictureCache = 0;  // METAFILEPICT
    HGLOBAL dragRecord = 0;
    HGLOBAL stencilDragInfo = 0, drawingDragInfo = 0;
    HBITMAP dragImage = 0, dragMask = 0;
    DWORD mailbox = 0;
    LONG size[2] = {0, 0};       // HIMETRIC cx, cy; 0 when unknown
    LONG grabPoint[2] = {0, 0};  // HIMETRIC from the content's corner
    AlignBox alignBox{};         // 0 when not known yet
    DWORD pendingNotification = 0;  // the timed action of a scheduled data change
    DWORD pendingHandle = 0;        // the state's handle that action carries
    IDataObject* self = nullptr;    // the object that answers for the state (not held)
    DWORD commandValue = 0;         // what the copying command supplied with the content
};
void FreeDataObjectState(DataObjectState* state);

// Block types of the objects of other programs a selection may hold.
constexpr WORD kBlockLinkedObject = 12, kBlockLinkedObjectOld = 13;
constexpr WORD kBlockEmbeddedObject = 14, kBlockEmbeddedObjectOld = 15;

// What a drag's content is: the kind of its list (a page, the styles, a
// stencil), its part and the caller's word, whether it is text being
// edited, how many objects are selected and the block type of the first.
struct DragContent {
    WORD kind;
    WORD partIndex;
    WORD word;
    bool textSelection;
    WORD selected;
    WORD firstBlockType;
};
// The state of a drag's data object: both kind triples from the content,
// the format set by its kind, a page or one object of a page linkable, one
// embedded or linked object marked, the class by the save version; then
// the content's moniker (none: not linkable) and whether it has text.
void InitDragDataObjectState(DataObjectState* state, const DragContent& content, DWORD saveVersion);
// What a copy's content is: where it lies in its document and in the
// transfer copy that holds it, and whether it is one object of another
// program or can be linked.
struct TransferContent {
    WORD formatSet;
    WORD kind, partIndex, furtherIndex;
    WORD transferKind, transferPart, transferFurther;
    bool embedded, linked, canLink;
};
// The state of a copy's data object over its transfer document: the
// fields from the content, the class by the save version, then its
// pictures and descriptors (UpdatePictureCaches) and whether it has text.
void InitTransferDataObjectState(DataObjectState* state, DocumentRecord* transfer, DocumentRecord* owner,
                                 const TransferContent& content, DWORD saveVersion);

// The content's box: a given one (left, top, right, bottom) with any
// nonzero value as it is, else the one the document computes; false and
// zero when there is none.
bool ComputeAlignBox(DataObjectState* state, const double* given);
// When the object is made: the moniker when there is none yet, the box when
// it is zero, and the descriptor caches (the link one for a linkable content).
void UpdatePictureCaches(DataObjectState* state);

// The content is exactly one embedded or linked object of another program.
inline bool IsSingleOleObject(const DataObjectState* s) { return s->embeddedObject || s->linkedObject; }

// The extent in HIMETRIC: the stored size, else the align box scaled; one
// inch square when nothing is known.
SIZEL GetContentExtent(DataObjectState* state);
// The Object Descriptor (or, forLink, the Link Source Descriptor) of the
// content in new global memory; 0 when there is none (a link needs a name).
HGLOBAL BuildObjectDescriptor(DataObjectState* state, bool forLink);

// The owner document closed while the object lives on (on the clipboard):
// content kept in its transfer copy stays, but nothing can link to it.
void ForgetOwnerDocument(DataObjectState* state);

// The nine IDataObject operations over the state; self is the object that
// answers them (advise sinks are handed it).
HRESULT DataObjectGetData(DataObjectState* state, FORMATETC* format, STGMEDIUM* medium);
HRESULT DataObjectGetDataHere(DataObjectState* state, FORMATETC* format, STGMEDIUM* medium);
HRESULT DataObjectQueryGetData(DataObjectState* state, FORMATETC* format);
HRESULT DataObjectGetCanonicalFormatEtc(DataObjectState* state, FORMATETC* in, FORMATETC* out);
HRESULT DataObjectSetData(DataObjectState* state, FORMATETC* format, STGMEDIUM* medium, BOOL release);
HRESULT DataObjectEnumFormatEtc(DataObjectState* state, DWORD direction, IEnumFORMATETC** out);
HRESULT DataObjectDAdvise(DataObjectState* state, IDataObject* self, FORMATETC* format, DWORD flags,
                          IAdviseSink* sink, DWORD* connection);
HRESULT DataObjectDUnadvise(DataObjectState* state, DWORD connection);
HRESULT DataObjectEnumDAdvise(DataObjectState* state, IEnumSTATDATA** out);

// The enumerator of what a content of the set offers (the offer list of
// the transfer formats), for a single OLE object, a linkable content, one
// with text.
HRESULT CreateFormatEnumerator(WORD formatSet, bool embedded, bool linked, bool canLink, bool hasText,
                               IEnumFORMATETC** out);

// A data object that is the state alone (the content's document answers
// through the state's rendering table). Made with a count of 1.
IDataObject* CreateContentDataObject(const DataObjectState& state);
DataObjectState* ContentDataObjectState(IDataObject* data);
