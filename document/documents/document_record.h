// Document records: every open document as its block tree (the document
// root and its parts) and a record in memory holding open references to
// those parts, its windows, its reference device and its state. The record
// is a framework class whose OLE side completes it; the documents layer
// relies only on the operations below. Documents are found through the
// application's document list (DocumentOleServices).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocWindowRecord;

// Part codes of OpenDocumentObject: the block type of the part.
constexpr WORD kPartRoot = 20;
constexpr WORD kPartPage = 21;
constexpr WORD kPartFontTable = 24;
constexpr WORD kPartStyleList = 26;
constexpr WORD kPartMasterList = 29;
constexpr WORD kPartMaster = 30;
constexpr WORD kPartPageList = 39;
constexpr ErrorCode kErrUnknownPart = 2513;

// ForEachDocumentSheet flags.
constexpr WORD kSheetsForeground = 0x0001;
constexpr WORD kSheetsBackground = 0x0002;
constexpr WORD kSheetsMasters = 0x0004;
constexpr WORD kSheetsStyles = 0x0010;
constexpr WORD kSheetsUnlisted = 0x0020;
constexpr WORD kSheetsNoLoad = 0x0800;  // the lists are opened with access flags 4
constexpr WORD kAllPages = 0x0003;
constexpr WORD kEverySheet = 0x881F;

struct DocumentRecord {
    DocumentRecord() = default;
    DocumentRecord(const DocumentRecord&) = delete;
    DocumentRecord& operator=(const DocumentRecord&) = delete;

    virtual ULONG AddRef();                                       // slot 1
    virtual ULONG Release();                                      // slot 2
    virtual DocumentRecord* NextDocument();                       // slot 4
    // Takes the root reference over, records the record in the root block
    // (offset 101) and opens the parts.
    virtual ErrorCode AttachStore(BlockRef* root, bool newDocument);  // slot 18
    virtual void DetachStore();                                   // slot 19
    virtual void Destroy();                                       // slot 24
    virtual ErrorCode LastWindowClosed();                         // slot 25
    // An external lock taken or given back (a window's close gives one back
    // with (0, 0)); a record without a COM identity has none to give.
    virtual LONG LockDocument(DWORD lock, DWORD lastUnlockReleases);  // slot 30
    virtual void Changed(bool firstChange);                       // slot 32
    virtual void BeforeSave();                                    // slot 34
    virtual void Opened(bool finished);                           // slot 43
    virtual ErrorCode PrepareSave();                              // slot 53

    // The reference the document list holds from the open on, dropped once
    // when the document has no window left to keep it: a closed document
    // leaves the list and is freed when no one else holds it, and the store
    // it was opened on is closed (an untitled store's file deleted), so that
    // its file opens again.
    void HoldListReference() { holdsListReference_ = true; }
    void DropListReference();

    DWORD temporaryCopy = 0;
    DocWindowRecord* firstWindow = nullptr;
    BlockRef* root = nullptr;
    DWORD oleServer = 0;
    BlockRef* masterList = nullptr;
    BlockRef* colourTable = nullptr;
    BlockRef* fontTable = nullptr;
    BlockRef* renderState = nullptr;
    BlockRef* styleList = nullptr;
    BlockRef* spareBlock = nullptr;
    BlockRef* textPool = nullptr;
    HDC referenceDevice = 0;
    WORD deviceChanges = 0;
    DWORD dirty = 0;
    DWORD askSave = 0;
    DWORD embedded = 0;
    DWORD closing = 0;
    DWORD closeAnnounced = 0;  // its clients were told it closes (AnnounceDocumentClose)
    BlockRef* pageList = nullptr;
    WORD sourceNameText = 0xFFFF;
    WORD saveFormat = 4;
    DWORD oldFormat = 0;
    DWORD cleaned = 0;
    DWORD isNew = 0;
    // The changes noticed since the last delivery (a block of its own, not
    // part of the document's tree), made when the first one comes.
    BlockRef* changeList = nullptr;

protected:
    virtual ~DocumentRecord();
    void ReleaseParts();

private:
    ULONG refs_ = 1;
    bool holdsListReference_ = false;
    BlockRef* listedStore_ = nullptr;  // the store of a listed document, kept from its parts' release
    DWORD handle_ = 0;  // the 32-bit handle kept at offset 101 of the root
};

using DocumentCallback = void (*)(void* context, DocumentRecord* document);
using SheetCallback = ErrorCode (*)(void* context, BlockRef* sheet, int undo);

DocumentRecord* FirstDocument();
DocumentRecord* NextDocument(DocumentRecord* document);
bool IsOpenDocument(DocumentRecord* document);
void ForEachDocument(DocumentCallback callback, void* context);
// At the program's end: the documents still open give up their roots'
// attached objects, as closing them would.
void ReleaseOpenDocumentObjects();

DocumentRecord* DocumentOfObject(BlockRef* ref);
BlockRef* GetDocumentSheetStore(BlockRef* ref);
BlockRef* MasterListOfObject(BlockRef* ref);
// A colour table block (a version word, a count word, then {red, green,
// blue, flags} per colour): at most max entries, never more than the block
// holds whatever its count word says; the number copied.
WORD ReadColourTable(BlockRef* table, BYTE entries[][4], WORD max);
// The document root reference a block belongs to (the store root's child
// on the reference's chain), or null.
BlockRef* DocumentRootOfRef(BlockRef* ref);

ErrorCode OpenDocumentObject(DocumentRecord* document, WORD part, WORD id, BlockRef** out);
// The id of the document's master of the name (without case), 65535 when none.
WORD FindMasterNamed(DocumentRecord* document, const char* name);
// Every child of the page list, background pages included (the page
// counters' upkeep); the pages in page order; the background pages.
DWORD GetPageCount(DocumentRecord* document);
DWORD CountForegroundPages(DocumentRecord* document);
DWORD CountBackgroundPages(DocumentRecord* document);
WORD BackgroundPageOf(BlockRef* ref);
ErrorCode GetObjectName(BlockRef* ref, char* buffer, DWORD size);
SHORT GetPageOrMasterKind(BlockRef* ref, int flag);

ErrorCode CreateDocumentObject(BlockRef** root, DWORD oleServer, DWORD temporaryCopy, bool newDocument,
                               DocumentRecord** out);

// Tells the document's Automation clients, once, that it is about to close
// (event 0x4002), while it still counts among the open documents whatever
// close marked it closing. Both roads of a close call it: closing the
// document and closing its last window.
constexpr WORD kEventDocumentBeforeClose = 0x4002;
void AnnounceDocumentClose(DocumentRecord* document);

void MarkDocumentDirty(DocumentRecord* document);
void MarkObjectDirty(BlockRef* ref);
ErrorCode MarkDocumentPartDirty(DocumentRecord* document, WORD part, WORD id);
bool IsDocumentDirty(DocumentRecord* document, bool checkServed);

ErrorCode ForEachDocumentSheet(BlockRef* ref, WORD flags, SheetCallback callback, void* context);
ErrorCode RefreshDocumentShapes(DocumentRecord* document);
// Every shape sheet of every page, foreground and background, with its
// members (pre-order, or post-order); an error of the callback stops the walk.
using ShapeSheetCallback = ErrorCode (*)(void* context, BlockRef* sheet);
ErrorCode ForEachPageShape(BlockRef* ref, bool postOrder, ShapeSheetCallback callback, void* context);
int MasterHasInstances(BlockRef* ref, WORD masterId);
ErrorCode GetMasterDisplayName(BlockRef* object, char* buffer, DWORD size);

// The document module's start-up steps 2004 (block types), 2009 (command
// table) and 2010 (the periodic date stamp); other steps do nothing.
ErrorCode DocumentModuleStartupStep(WORD step);
// What the periodic action of step 2010 does.
void StampOpenDocuments();
