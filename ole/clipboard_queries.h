// The small questions that paste, drop and the enabling of the paste
// commands ask of a data object: is it the program's own (made by this
// process), from which document, page or window, which native format it
// offers best, whether it can be linked to, what its descriptor and align
// box say; and the native data of another copy of the program read back
// into a transfer document. Data from outside is read only within its block.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/data_object.h"
#include "shell/documents/transfer_formats.h"

struct DocumentRecord;

// What a data object's content is and where it lies.
struct DataObjectContent {
    DocumentRecord* document = nullptr;
    WORD formatSet = 0, kind = 0, partIndex = 0, furtherIndex = 0;
    BlockRef* selection = nullptr;  // with a reference of the caller's, or none
    DWORD value = 0;                // what the copying command supplied
};

constexpr WORD kNoNativeFormat = 99;
// The class of the first version's drawings.
constexpr CLSID CLSID_PlexaDrawing1 = {0x00030021, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The clipboard's object (OleGetClipboard); the program's own object
// itself rather than the clipboard's wrapper of it.
HRESULT GetOwnClipboardObject(IDataObject** out);
// The object answers the program's own-object interface.
bool IsOwnDataObject(IDataObject* data);
// Own, and its owner document is the document.
bool IsDataObjectFromDocument(IDataObject* data, DocumentRecord* document);
// Own, from the sheet's document, and its content is that page or master.
bool IsOwnDataObjectFromSheet(IDataObject* data, DocumentRecord* document, BlockRef* sheet);
// Its source or owner document is the document.
bool IsDataObjectOfDocument(IDataObject* data, DocumentRecord* document);
// The first native format (0 to 8) the object answers; false and 99 when none.
bool FindNativeFormat(IDataObject* data, WORD* index);
bool CanLinkFromData(IDataObject* data);
// Its descriptor names the first version's drawing class.
bool IsStaticObjectData(IDataObject* data);
// The 52-byte head of its Object Descriptor, when it gives one whose
// strings lie inside its block.
bool ReadObjectDescriptor(IDataObject* data, OBJECTDESCRIPTOR* out);
// The program's own object's content: the transfer side for a copy, else
// the owner's side with its selection.
ErrorCode GetDataObjectContent(IDataObject* data, DataObjectContent* out);
// Another copy's native data of the format read into a new transfer
// document (through the checked image reader) and its content. A success
// without data gives no document and 0.
ErrorCode LoadNativeDataObject(IDataObject* data, WORD formatIndex, DataObjectContent* out,
                               DocumentRecord** document);
// The document's transfer header (its default when it has none) into the
// content, with its text shape, and its stamp (both 0 without one).
ErrorCode ReadTransferHeader(DocumentRecord* document, WORD formatIndex, DataObjectContent* out,
                             WORD* textShape, TransferStamp* stamp = nullptr);
// The content's box (left, right, bottom, top) of an object with native
// data: its own stored box, else the 32 bytes of its "PlexaAlignBoxInfo"
// (four finite values, else damaged data); all zero without native data.
ErrorCode ReadAlignBox(IDataObject* data, AlignBox* out);
WORD GetSelectionItemCount(IDataObject* data);
// A new movable, zeroed block of the same size with the same bytes; 0
// when memory runs out.
HGLOBAL DuplicateGlobal(HGLOBAL block);
