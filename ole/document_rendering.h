// What a document gives the data object of its content: the native formats
// as document file images of the rendering document, and the transfer
// header of such an image read back. The rendering document is the source
// itself when it is a transfer copy, else the transfer document made for
// the content (none yet: nothing is rendered).
#pragma once

#include "ole/data_object.h"

// The Notes field exchange of a document, filled by the Notes fields. None
// registered: no note, nothing to set.
struct NotesTransferServices {
    bool (*HoldsNote)(DocumentRecord* document);
    HRESULT (*GetNote)(DocumentRecord* document, HGLOBAL* out);
    HRESULT (*GetDocAction)(DocumentRecord* document, HGLOBAL* out);
    HRESULT (*SetDocInfo)(DocumentRecord* document, HGLOBAL info);
};
void RegisterNotesTransferServices(const NotesTransferServices* services);

// The moniker that names a part of a document for linking (the document's
// moniker composed with the part's item), filled by the item names. None
// registered: nothing can be linked.
constexpr DWORD kMonikerTempForUser = 4;
struct ItemMonikerServices {
    IMoniker* (*BuildPartMoniker)(DocumentRecord* document, WORD kind, WORD partIndex, WORD furtherIndex,
                                  BlockRef* selection, DWORD assign);
};
void RegisterItemMonikerServices(const ItemMonikerServices* services);

const DataObjectRendering* DocumentContentRendering();
DocumentRecord* RenderingDocument(const DataObjectState* state);
// A user document's content copied into a new transfer document (the
// selection, or every shape of the page or master), with its transfer
// header; the state keeps it as its rendered document.
ErrorCode RenderTransferDocument(DataObjectState* state);
// A transfer copy's shapes asked for as masters: a new transfer stencil
// whose one master holds every shape of the copy's first page, with a
// transfer header naming that page and the master; the state keeps it.
ErrorCode RenderShapesAsMaster(DataObjectState* state);

// The image (of another data object's native format) read through the
// checked image reader into a new store under parent, and its transfer
// header, the default of the format when it has none. The caller releases
// the store.
ErrorCode LoadNativeImage(BlockRef* parent, HGLOBAL image, WORD formatIndex, WORD firstPage, WORD styleList,
                          BlockRef** root, TransferHeader* header);
