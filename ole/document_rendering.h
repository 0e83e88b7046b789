// What a document gives the data object of its content: the native formats
// as document file images of the rendering document, and the transfer
// header of such an image read back. The rendering document is the source
// itself when it is a transfer copy, else the transfer document made for
// the content (none yet: nothing is rendered).
#pragma once

#include "ole/data_object.h"

const DataObjectRendering* DocumentContentRendering();
DocumentRecord* RenderingDocument(const DataObjectState* state);
// A user document's content copied into a new transfer document (the
// selection, or every shape of the page or master), with its transfer
// header; the state keeps it as its rendered document.
ErrorCode RenderTransferDocument(DataObjectState* state);

// The image (of another data object's native format) read through the
// checked image reader into a new store under parent, and its transfer
// header, the default of the format when it has none. The caller releases
// the store.
ErrorCode LoadNativeImage(BlockRef* parent, HGLOBAL image, WORD formatIndex, WORD firstPage, WORD styleList,
                          BlockRef** root, TransferHeader* header);
