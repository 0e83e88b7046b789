#include "ole/document_rendering.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/documents/document_block_types.h"
#include "document/merge/duplicate_command.h"
#include "document/file_header.h"
#include "document/merge/merge_fragment.h"
#include "document/open/document_roots.h"
#include "shell/actions/undo.h"
#include "stencil/masters/master_from_shapes.h"
#include "stencil/icons/master_icons.h"
#include "document/transfer_blocks.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/memory.h"
#include "render/pictures.h"
#include "render/printer_device.h"
#include "render/shape_extents.h"
#include "textlayout/shape_text_services.h"
#include "core/store/string_block.h"
#include "core/base/service_tables.h"
#include "ole/document_storage.h"
#include "ole/target_device.h"
#include "platform/com/storage.h"
#include "platform/com/stream_persistence.h"

namespace {

// The old formats of masters: a version 2 stencil and version 3 masters.
constexpr int kSlotStencil2 = 6, kSlotMasters3 = 8;
constexpr int kStencilFileKind = 2;
// A master's icon is handed over as a block image of the version-2 format.
constexpr DWORD kIconImageVersion = kFileVersion2;

const NotesTransferServices* g_notes = nullptr;
PLEXA_SERVICE_TABLE(NotesTransferServices, g_notes);
const ItemMonikerServices* g_monikers = nullptr;
PLEXA_SERVICE_TABLE(ItemMonikerServices, g_monikers);

// The rendering document, made first for a user document's content.
DocumentRecord* RenderedDocument(DataObjectState* s) {
    if (!s->sourceIsTransferCopy && !s->rendered && RenderTransferDocument(s) != 0) ClearErrorTrace();
    return RenderingDocument(s);
}

// The page of the rendering document that holds the content's shapes (a
// transfer document has one), with a new reference.
BlockRef* OpenContentPage(DataObjectState* s) {
    DocumentRecord* d = RenderedDocument(s);
    BlockRef* page = nullptr;
    if (!d || !d->pageList || s->transferKind == kContentStyles) return nullptr;
    if (OpenBlockByIndex(d->pageList, &page, 0, 0) != 0) return nullptr;
    return page;
}

// The text of a shape of the page (its fields made into their texts).
std::string ShapeText(BlockRef* page, WORD shape) {
    BlockRef* text = nullptr;
    std::string out;
    if (GetShapeTextString(page, shape, &text) == 0 && text) {
        out.assign(reinterpret_cast<const char*>(GetBlockPayload(text)), GetStringLength(text));
        out.resize(std::strlen(out.c_str()));
    }
    if (text) DeleteStringBlock(&text);
    return out;
}

// The content's text: the shape the transfer header names, else the text
// of every shape of the page that has some, a line each, in page order;
// whether there is any stops at the first.
std::string ContentText(DataObjectState* s, bool firstOnly = false) {
    BlockRef* page = OpenContentPage(s);
    if (!page) return {};
    const TransferHeader h = ReadDocumentTransferHeader(RenderingDocument(s)->root, s->formatSet, page->id, 0);
    std::string text;
    if (h.textShape != kNoTextShape) {
        text = ShapeText(page, h.textShape);
    } else {
        BlockRef* c = nullptr;
        for (WORD e = OpenBlockStep(page, &c, 0, kStepFirst); e == 0; e = StepBlockRef(c, kStepNext)) {
            if (c->type < kFirstSheetType || c->type > kLastSheetType) continue;
            const std::string one = ShapeText(page, c->id);
            if (one.empty()) continue;
            if (!text.empty()) text += "\r\n";
            text += one;
            if (firstOnly) break;
        }
        if (c) ReleaseBlock(&c, nullptr, 0);
    }
    ReleaseBlock(&page, nullptr, 0);
    ClearErrorTrace();
    return text;
}

HRESULT RenderContentText(DataObjectState* s, HGLOBAL* out) {
    // Whether a user document's content has text is not asked of a copy
    // made for the question alone.
    if (!out && !RenderingDocument(s)) return DV_E_FORMATETC;
    const std::string text = ContentText(s, !out);
    if (text.empty()) return DV_E_FORMATETC;
    if (!out) return S_OK;
    *out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!*out) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(*out), text.c_str(), text.size() + 1);
    GlobalUnlock(*out);
    return S_OK;
}

// The reference device of a request: an information context of its
// target device, else for a copy on the clipboard the default printer's,
// else the screen (0). A target device that is not sound refuses the
// request.
HRESULT ReferenceDevice(const DataObjectState* s, const FORMATETC* format, HDC* out) {
    *out = 0;
    if (!format || !format->ptd) {
        if (s->sourceIsTransferCopy) *out = CreateDefaultPrinterIC();
        return S_OK;
    }
    DVTARGETDEVICE* ansi = nullptr;
    const HRESULT hr = TargetDeviceToAnsi(format->ptd, &ansi);
    if (FAILED(hr)) return hr;
    const BYTE* b = reinterpret_cast<const BYTE*>(ansi);
    auto name = [&](WORD offset) { return offset ? reinterpret_cast<LPCSTR>(b + offset) : nullptr; };
    *out = CreateICA(name(ansi->tdDriverNameOffset), name(ansi->tdDeviceNameOffset), name(ansi->tdPortNameOffset),
                     ansi->tdExtDevmodeOffset ? reinterpret_cast<const DEVMODEA*>(b + ansi->tdExtDevmodeOffset)
                                              : nullptr);
    FreeTargetDevice(ansi);
    return S_OK;
}

// The page of the rendering document drawn whole against the request's
// device (the screen without one).
HRESULT RenderContentPicture(DataObjectState* s, FORMATETC* format, HGLOBAL* out) {
    *out = 0;
    HDC device = 0;
    if (const HRESULT hr = ReferenceDevice(s, format, &device); FAILED(hr)) return hr;
    BlockRef* page = OpenContentPage(s);
    if (!page) {
        if (device) DeleteDC(device);
        return DV_E_FORMATETC;
    }
    HDC reference = device ? device : GetDC(0);
    const ErrorCode e = MakeMetafilePicture(page, 0, true, reference, out, nullptr);
    if (device) DeleteDC(device);
    else ReleaseDC(0, reference);
    ReleaseBlock(&page, nullptr, 0);
    return e ? DV_E_FORMATETC : S_OK;
}

// The box of the content's shapes in drawing units (left, right, bottom,
// top): of the rendering document's page, else of the selection on the
// user document's page or master.
bool ComputeContentAlignBox(DataObjectState* s, AlignBox* box) {
    BlockRef* page = nullptr;
    BlockRef* selection = nullptr;
    if (RenderingDocument(s)) {
        page = OpenContentPage(s);
    } else if (s->source && (s->contentKind == kContentPage || s->contentKind == kContentMaster)) {
        if (OpenDocumentObject(s->source, s->contentKind, s->partIndex, &page) != 0) page = nullptr;
        selection = s->selection;
    }
    if (!page) {
        ClearErrorTrace();
        return false;
    }
    double r[4] = {0, 0, 0, 0};
    const ErrorCode e = GetTopShapesExtents(page, selection, false, r);
    ReleaseBlock(&page, nullptr, 0);
    ClearErrorTrace();
    if (e || !(r[0] < r[1]) || !(r[2] < r[3]) || !std::isfinite(r[0] + r[1] + r[2] + r[3])) return false;
    *box = {r[0], r[1], r[2], r[3]};
    return true;
}

bool IsMastersSlot(int slot) { return slot == kSlotMasters || slot == kSlotStencil2 || slot == kSlotMasters3; }

// The document a native format is saved from: for the masters formats of a
// copy of shapes, those shapes made one master.
DocumentRecord* NativeDocument(DataObjectState* s, int slot) {
    const bool shapes = s->transferKind == kContentPage || s->transferKind == kContentMaster;
    if (!IsMastersSlot(slot) || !s->sourceIsTransferCopy || !shapes) return RenderedDocument(s);
    if (!s->renderedMasters && RenderShapesAsMaster(s) != 0) ClearErrorTrace();
    return s->renderedMasters;
}

HRESULT RenderNative(DataObjectState* s, int slot, DWORD version, HGLOBAL* out) {
    *out = 0;
    DocumentRecord* d = NativeDocument(s, slot);
    if (!d || !d->root) return DV_E_FORMATETC;
    return SaveBlockToMemory(d->root, out, version) ? DV_E_FORMATETC : S_OK;
}

// The file version a class saves its drawings in.
DWORD VersionOfClass(const CLSID& id) {
    if (id == CLSID_PlexaDrawing2) return 0x20000;
    if (id == CLSID_PlexaDrawing3) return 0x30003;
    return 0x40000;
}

HRESULT RenderNativeIntoStorage(DataObjectState* s, int slot, IStorage* storage) {
    DocumentRecord* d = NativeDocument(s, slot);
    if (!d || !d->root) return DV_E_FORMATETC;
    return SaveDocumentIntoStorage(d, storage, s->classId, NativeFormatFileVersion(slot));
}

// Into the medium's storage, else a new one on global memory.
HRESULT RenderEmbedSource(DataObjectState* s, FORMATETC*, STGMEDIUM* medium) {
    DocumentRecord* d = RenderedDocument(s);
    if (!d || !d->root) return DV_E_FORMATETC;
    const DWORD version = VersionOfClass(s->classId);
    if (medium->tymed == TYMED_ISTORAGE && medium->pstg)
        return SaveDocumentIntoStorage(d, medium->pstg, s->classId, version);
    IStorage* storage = nullptr;
    if (const HRESULT hr = SaveDocumentToNewStorage(d, s->classId, version, &storage); FAILED(hr)) return hr;
    medium->tymed = TYMED_ISTORAGE;
    medium->pstg = storage;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

// The content's moniker and then its class, into the medium's stream or a
// new one on global memory (given back from its start).
HRESULT RenderLinkSource(DataObjectState* s, FORMATETC*, STGMEDIUM* medium) {
    if (!s->linkMoniker) return DV_E_FORMATETC;
    const bool given = medium->tymed == TYMED_ISTREAM && medium->pstm;
    IStream* stream = given ? medium->pstm : nullptr;
    if (!given)
        if (const HRESULT hr = CreateStreamOnHGlobal(0, TRUE, &stream); FAILED(hr)) return hr;
    HRESULT hr = OleSaveToStream(s->linkMoniker, stream);
    if (SUCCEEDED(hr)) hr = WriteClassStm(stream, s->classId);
    if (given) return hr;
    if (SUCCEEDED(hr)) hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        stream->Release();
        return hr;
    }
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = stream;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

// The one master's icon as a block image of the version-2 file format.
HRESULT RenderIcon(DataObjectState* s, HGLOBAL* out) {
    *out = 0;
    if (!s->source || !s->source->masterList || s->singleMaster == 0xFFFF) return DV_E_FORMATETC;
    BlockRef* master = nullptr;
    BlockRef* icon = nullptr;
    ErrorCode e = OpenBlockById(s->source->masterList, &master, s->singleMaster, 0);
    if (!e) e = OpenMasterIcon(master, &icon);
    if (!e) e = SaveBlockToMemory(icon, out, kIconImageVersion);
    if (icon) ReleaseBlock(&icon, nullptr, 0);
    if (master) ReleaseBlock(&master, nullptr, 0);
    if (e) {
        ClearErrorTrace();
        return DV_E_FORMATETC;
    }
    return S_OK;
}

bool HoldsNotesNote(DataObjectState* s) { return g_notes && g_notes->HoldsNote && g_notes->HoldsNote(s->source); }
HRESULT GetNotesNote(DataObjectState* s, HGLOBAL* out) {
    return g_notes && g_notes->GetNote ? g_notes->GetNote(s->source, out) : DV_E_FORMATETC;
}
HRESULT GetNotesAction(DataObjectState* s, HGLOBAL* out) {
    return g_notes && g_notes->GetDocAction ? g_notes->GetDocAction(s->source, out) : DV_E_FORMATETC;
}
HRESULT SetNotesInfo(DataObjectState* s, HGLOBAL info) {
    return g_notes && g_notes->SetDocInfo ? g_notes->SetDocInfo(s->source, info) : DV_E_FORMATETC;
}

// The owner's part the content stands for; a copy whose owner closed names none.
IMoniker* BuildContentMoniker(DataObjectState* s) {
    DocumentRecord* document = s->owner ? s->owner : (s->sourceIsTransferCopy ? nullptr : s->source);
    if (!document || !g_monikers || !g_monikers->BuildPartMoniker) return nullptr;
    return g_monikers->BuildPartMoniker(document, s->contentKind, s->partIndex, s->furtherIndex, s->selection,
                                        kMonikerTempForUser);
}

const DataObjectRendering kDocumentRendering = [] {
    DataObjectRendering r{};
    r.RenderNative = RenderNative;
    r.RenderNativeIntoStorage = RenderNativeIntoStorage;
    r.RenderIcon = RenderIcon;
    r.RenderEmbedSource = RenderEmbedSource;
    r.RenderLinkSource = RenderLinkSource;
    r.HoldsNotesNote = HoldsNotesNote;
    r.GetNotesNote = GetNotesNote;
    r.GetNotesAction = GetNotesAction;
    r.SetNotesInfo = SetNotesInfo;
    r.BuildContentMoniker = BuildContentMoniker;
    r.RenderContentText = RenderContentText;
    r.RenderContentPicture = RenderContentPicture;
    r.ComputeAlignBox = ComputeContentAlignBox;
    return r;
}();

}  // namespace

const DataObjectRendering* DocumentContentRendering() { return &kDocumentRendering; }

void RegisterNotesTransferServices(const NotesTransferServices* services) { g_notes = services; }
void RegisterItemMonikerServices(const ItemMonikerServices* services) { g_monikers = services; }

DocumentRecord* RenderingDocument(const DataObjectState* s) { return s->sourceIsTransferCopy ? s->source : s->rendered; }

ErrorCode RenderTransferDocument(DataObjectState* s) {
    if (s->sourceIsTransferCopy || s->rendered) return 0;
    if (!s->source) return ReportError(kErrNullRef, nullptr, __LINE__);
    MergeEndpoint from;
    from.document = s->source;
    from.formatSet = s->formatSet;
    from.objectKind = s->contentKind;
    from.objectIndex = s->partIndex;
    from.selection = s->selection;
    DocumentRecord* copy = nullptr;
    WORD kind = 0, index = 0;
    if (const ErrorCode e = BuildTransferDocument(from, &copy, &kind, &index)) return ReportError(e, nullptr, __LINE__);
    const TransferHeader header{s->formatSet, kind, index, s->furtherIndex, kNoTextShape};
    if (const ErrorCode e = WriteTransferBlocks(copy->root, header, nullptr)) {
        copy->LastWindowClosed();
        copy->Release();
        return ReportError(e, nullptr, __LINE__);
    }
    s->rendered = copy;
    s->transferKind = kind, s->transferPart = index, s->transferFurther = s->furtherIndex;
    // The copy's shapes decide the box of a selection.
    if (s->selection && (s->contentKind == kContentPage || s->contentKind == kContentMaster)) {
        s->alignBox = AlignBox{};
        ComputeAlignBox(s, nullptr);
    }
    return 0;
}

ErrorCode RenderShapesAsMaster(DataObjectState* s) {
    DocumentRecord* source = s->sourceIsTransferCopy ? s->source : nullptr;
    if (!source || !source->pageList) return ReportError(kErrNullRef, nullptr, __LINE__);
    if (s->renderedMasters) return 0;
    BlockRef* page = nullptr;
    if (const ErrorCode e = OpenFirstInOrder(source->pageList, kPageType, &page)) return ReportError(e, nullptr, __LINE__);
    BlockRef* root = nullptr;
    DocumentRecord* stencil = nullptr;
    ErrorCode e = NewEmptyDocumentOfKind(kStencilFileKind, &root);
    if (!e && (e = CreateDocumentObject(&root, 0, 0, true, &stencil)) != 0 && root) CloseFileRoot(&root);
    UndoUnit* unit = nullptr;
    if (!e) e = CreateUndoUnit(&unit);
    WORD master = 0xFFFF;
    if (!e) e = MakeMasterFromPageShapes(stencil, source, page, unit, &master);
    if (unit) DiscardUndoUnit(unit);
    if (!e) e = WriteTransferBlocks(stencil->root, {kSlotMasters, kContentPage, page->id, master, kNoTextShape}, nullptr);
    ReleaseBlock(&page, nullptr, 0);
    if (e) {
        if (stencil) {
            stencil->LastWindowClosed();
            stencil->Release();
        }
        return ReportError(e, nullptr, __LINE__);
    }
    s->renderedMasters = stencil;
    return 0;
}

ErrorCode LoadNativeImage(BlockRef* parent, HGLOBAL image, WORD formatIndex, WORD firstPage, WORD styleList,
                          BlockRef** root, TransferHeader* header) {
    *root = nullptr;
    *header = DefaultTransferHeader(formatIndex, firstPage, styleList);
    if (const ErrorCode e = OpenMemoryAsStore(parent, root, image, kNoId, kNoIndex)) return e;
    *header = ReadDocumentTransferHeader(*root, formatIndex, firstPage, styleList);
    return 0;
}
