// The program's clipboard and drag formats: 33 format slots (the named ones
// registered at start-up), the 25 entries that Paste Special and the data
// objects list, the four preferred formats, and the five format sets of what
// a transfer offers and accepts (shapes, styles, masters, text, icons).
#pragma once

#include <cstddef>

#include "platform/com/format_etc.h"
#include "platform/com/hresult.h"
#include "platform/types.h"

struct ActionContext;

constexpr int kFormatSlotCount = 33;
constexpr int kPasteEntryCount = 25;
constexpr WORD kNoFormatSlot = 0xFFFF;
constexpr WORD kNoFormatSet = 99;


// Slots by their use.
constexpr int kSlotShapes = 0;
constexpr int kSlotStyles = 1;
constexpr int kSlotMasters = 2;
constexpr int kSlotText = 3;
constexpr int kSlotIcon = 4;
constexpr int kSlotEmbedSource = 9;
constexpr int kSlotEmbeddedObject = 10;
constexpr int kSlotLinkSource = 11;
constexpr int kSlotLinkSourceDescriptor = 13;
constexpr int kSlotObjectDescriptor = 12;
constexpr int kSlotNotesDocInfo = 16;
constexpr int kSlotNotesNote = 17;
constexpr int kSlotNotesDocAction = 18;
constexpr int kSlotMetafilePicture = 19;
constexpr int kSlotAnsiText = 20;
constexpr int kSlotOemText = 21;
constexpr int kSlotDib = 22;
constexpr int kSlotBitmap = 23;
constexpr int kSlotEnhancedMetafile = 24;
constexpr int kSlotStencilDragInfo = 25;
constexpr int kSlotStencilDragImage = 26;
constexpr int kSlotStencilDragMask = 27;
constexpr int kSlotDrawingDragInfo = 28;
constexpr int kSlotDrawingDragImage = 29;
constexpr int kSlotTrackInfo = 30;
constexpr int kSlotCursorInfo = 31;
constexpr int kSlotAlignBox = 32;
constexpr int kNativeSlotCount = 9;  // slots 0 to 8, richest first

// Content kinds a transfer names.
constexpr WORD kContentPage = 21;
constexpr WORD kContentStyles = 26;
constexpr WORD kContentStencil = 29;
constexpr WORD kContentMaster = 30;
constexpr WORD kStencilPartIndex = 8;
constexpr WORD kNoTextShape = 0xFFFF;

// Document file version a native format writes (0: not a native slot).
DWORD NativeFormatFileVersion(int slot);

struct PasteEntry {
    FORMATETC format;
    const char* formatName;  // filled when a list is built
    const char* resultText;
    DWORD flags;
    DWORD scratch;
};

struct TransferFormatBlock {
    BYTE unused[8];
    WORD slots[kFormatSlotCount];
    PasteEntry entries[kPasteEntryCount];
    struct {
        WORD format;
        WORD unused;
    } preferred[4];
};

// Step 2008: the block, with every named format registered; 2 when out of memory.
WORD RegisterTransferFormats();
void FreeTransferFormats();
const TransferFormatBlock* GetTransferFormats();

WORD GetFormatIndex(WORD format);
// The set for a target object's block type and the command window's kind.
WORD GetFormatSetOfBlock(WORD blockType, bool haveCommandWindow, WORD source, WORD windowKind, bool editingText);
WORD GetFormatSetOfKind(WORD objectKind, bool linked);

bool IsTransferFormatAllowed(WORD set, bool pasteSpecial, bool links, bool embedded, bool own, bool text, WORD format);
// A zero-filled movable block of the set's allowed entries (whole entries
// with their texts behind them for Paste Special, else FORMATETCs), locked;
// 2 when out of memory.
WORD BuildTransferFormatList(WORD set, bool pasteSpecial, bool links, bool embedded, bool own, bool text,
                             HGLOBAL* handle, void** locked, WORD* count);
void FreeGlobalHandle(HGLOBAL* handle, void** locked);

// The transfer header block (type 60) inside a transfer's document image:
// which native format made it and where the content lies.
constexpr WORD kBlockTransferHeader = 60;
constexpr WORD kBlockTransferStamp = 67;
#pragma pack(push, 1)
struct TransferHeader {
    WORD formatIndex;
    WORD contentKind;   // kContentPage, kContentStyles, kContentStencil, kContentMaster
    WORD partIndex;     // the page or master
    WORD furtherIndex;  // what the copying command gave with the content
    WORD textShape;     // the shape whose text is the content's, kNoTextShape for none
};
// The transfer stamp (type 67): cut or copied, and when.
struct TransferStamp {
    WORD cut;
    DWORD tick;  // milliseconds
};
#pragma pack(pop)
static_assert(sizeof(TransferHeader) == 10);
static_assert(offsetof(TransferHeader, textShape) == 8);
static_assert(sizeof(TransferStamp) == 6);

// The header read for an image that has none: the requested native format
// with its kind (a page for shapes, text and the old figures, a master for
// the icon, the style list, the stencil for masters); firstPage is the page
// a new view would show, styleList the document's style list.
TransferHeader DefaultTransferHeader(WORD formatIndex, WORD firstPage, WORD styleList);
// The header of a block's bytes when it holds one whole, else the default.
TransferHeader ReadTransferHeader(const void* bytes, size_t size, WORD formatIndex, WORD firstPage, WORD styleList);
// false unless the bytes hold one whole stamp.
bool ReadTransferStamp(const void* bytes, size_t size, TransferStamp* out);

// "PlexaAlignBoxInfo": the content's bounding box in drawing units.
struct AlignBox {
    double left, right, bottom, top;
};
constexpr size_t kAlignBoxSize = 32;
void WriteAlignBox(const AlignBox& box, BYTE out[kAlignBoxSize]);
// false (box zeroed) unless the block holds 32 bytes of four finite values.
bool ReadAlignBox(const void* bytes, size_t size, AlignBox* out);

// The drag data records a target or source hands over: the stencil
// window's 2 bytes, the drawing window's 116 and the 200-byte drag record
// that begins with its length word. The size of the record of a drag slot
// whose block holds it whole (a drag record only with its length word 200),
// else 0.
constexpr size_t kStencilDragInfoSize = 2;
constexpr size_t kDrawingDragInfoSize = 116;
constexpr size_t kDragRecordSize = 200;
size_t DragDataSize(int slot, const void* bytes, size_t size);

// The drag-tracking mailbox: a query of "PlexaDynTrackInfo" with index -1
// clears the value, 0 reads it (0x40000 with its low word, E_FAIL while 0), any
// other stores the index. Clearing and storing need the drag record
// (DV_E_FORMATETC without).
constexpr HRESULT kTrackInfoAnswer = 0x40000;
HRESULT QueryTrackingMailbox(DWORD* mailbox, bool holdsDragRecord, LONG index);
