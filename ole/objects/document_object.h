// The document record object: every open document as a COM object. Its
// memory holds the program's document record, its main interface carries
// the record's operations, and two aggregates made on first use give the
// interfaces of its embedded server object and of its Automation Document
// object. The application object's list links the documents.
#pragma once

#include "core/base/errors.h"
#include "core/component/interface_object.h"
#include "core/store/block_ref.h"
#include "platform/com/moniker.h"
#include "platform/com/ole_object.h"
#include "platform/types.h"

struct DocumentList;
struct DocumentOleServices;
struct DocumentRecord;

constexpr IID IID_DocumentRecordObject = {0x00021A81, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_EmbeddedServerObject = {0x00021A82, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_AutomationDocument = {0x00021A91, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The size of a Notes link record, and the byte that marks the earlier layout.
constexpr DWORD kNotesLinkSize = 702;
constexpr DWORD kNotesLinkEarlierMark = 307;
// The document's list strings naming its custom menus and toolbars files.
constexpr WORD kCustomMenusFileString = 37;
constexpr WORD kCustomToolbarsFileString = 65;

// The main interface, in slot order after the three shared ones. The slots
// of the server document's storage and data (marked "storage") answer
// 0xFFFF until the served document brings them.
struct DocumentRecordObject : IUnknown {
    STDMETHOD_(IUnknown*, FirstFromHere)(DWORD includeAll) PURE;    // 3
    STDMETHOD_(IUnknown*, GetNextDocument)(DWORD includeAll) PURE;  // 4
    STDMETHOD_(DocumentList*, GetApplication)() PURE;               // 5
    STDMETHOD_(IUnknown*, FirstServerObject)() PURE;                // 6
    STDMETHOD_(WORD, SetFirstServerObject)(IUnknown* object) PURE;  // 7
    STDMETHOD_(DWORD, GetServerValue)() PURE;                       // 8
    STDMETHOD_(WORD, SetServerValue)(DWORD value) PURE;             // 9
    // A moniker with a reference, or null.
    STDMETHOD_(IMoniker*, GetDocumentMoniker)(DWORD assign) PURE;   // 10
    STDMETHOD_(WORD, MakeStoreFromResource)() PURE;                 // 11 storage
    STDMETHOD_(WORD, MakeStoreSlot12)() PURE;                       // 12 storage
    STDMETHOD_(WORD, MakeStoreSlot13)() PURE;                       // 13 storage
    STDMETHOD_(WORD, MakeStoreSlot14)() PURE;                       // 14 storage
    STDMETHOD_(WORD, MakeStoreOnNewStorage)() PURE;                 // 15 storage
    STDMETHOD_(WORD, OpenFileAsStore)() PURE;                       // 16 storage
    STDMETHOD_(WORD, LoadFromStorage)() PURE;                       // 17 storage
    // Takes the root over, opens the parts and registers the document as running.
    STDMETHOD_(WORD, AttachStore)(BlockRef* root, DWORD newDocument) PURE;  // 18
    // Revokes the running registration and lets the parts go.
    STDMETHOD_(WORD, DetachStore)() PURE;                           // 19
    STDMETHOD_(WORD, EmbeddingChanged)() PURE;                      // 20
    STDMETHOD_(WORD, SaveToFile)() PURE;                            // 21 storage
    STDMETHOD_(WORD, DoNothing)() PURE;                             // 22
    STDMETHOD_(WORD, SaveIntoStorage)() PURE;                       // 23 storage
    // The record's contents go; with keepIdentity 0 the list lets it go too.
    STDMETHOD_(WORD, DestroyRecord)(DWORD keepIdentity) PURE;       // 24
    STDMETHOD_(WORD, CloseDocument)() PURE;                         // 25
    // Runs under the document's new file name (when it ran under the old).
    STDMETHOD_(WORD, TakeNewName)() PURE;                           // 26
    STDMETHOD_(WORD, MarkDirty)() PURE;                             // 27
    STDMETHOD_(WORD, OpenFixedBlocks)() PURE;                       // 28 storage
    STDMETHOD_(WORD, CloseFixedBlocks)() PURE;                      // 29 storage
    STDMETHOD(LockDocument)(DWORD lock, DWORD lastUnlockReleases) PURE;  // 30
    STDMETHOD_(WORD, ServerSlot7ForEach)() PURE;                    // 31
    STDMETHOD_(WORD, DataChanged)(DWORD flags) PURE;                // 32
    STDMETHOD_(WORD, SendOnClose)() PURE;                           // 33
    STDMETHOD_(WORD, SendOnSave)() PURE;                            // 34
    STDMETHOD_(WORD, SendOnRename)() PURE;                          // 35
    STDMETHOD_(WORD, ServerSlot12ForEach)() PURE;                   // 36
    STDMETHOD_(DWORD, NoLockFlag)() PURE;                           // 37
    STDMETHOD_(WORD, SetDataSetting)(WORD value) PURE;              // 38
    STDMETHOD_(WORD, MarkEmbedded)() PURE;                          // 39
    STDMETHOD_(WORD, HandOffStorage)() PURE;                        // 40 storage
    STDMETHOD_(WORD, SaveCompleted)() PURE;                         // 41 storage
    STDMETHOD_(IUnknown*, ContainerObject)() PURE;                  // 42
    STDMETHOD_(WORD, SetServerValue43)(DWORD value) PURE;           // 43
    STDMETHOD_(WORD, SaveToFileImage)() PURE;                       // 44 storage
    STDMETHOD_(WORD, LoadFromFileImage)() PURE;                     // 45 storage
    STDMETHOD_(WORD, SetSecondValue)(WORD value) PURE;              // 46
    STDMETHOD_(WORD, ConvertOle1Object)() PURE;                     // 47 storage
    STDMETHOD_(WORD, SetHoldsApplicationLock)(DWORD flag) PURE;     // 48
    STDMETHOD_(DWORD, HoldsApplicationLock)() PURE;                 // 49
    STDMETHOD_(WORD, RegisterDocumentMoniker)(LPCSTR name, IMoniker* moniker) PURE;  // 50
    STDMETHOD_(IUnknown*, PrimaryServerObject)() PURE;              // 51
    STDMETHOD_(WORD, GetDataSetting)() PURE;                        // 52
    STDMETHOD_(WORD, RefreshPresentations)() PURE;                  // 53
    STDMETHOD_(WORD, SetStoreByte)(BYTE value) PURE;                // 54
    STDMETHOD_(BYTE, GetStoreByte)() PURE;                          // 55
    STDMETHOD_(WORD, AttachNotesLink)(HGLOBAL link) PURE;           // 56
    STDMETHOD_(BlockRef*, GetStore)() PURE;                         // 57
    STDMETHOD_(WORD, CreateNotesExchange)() PURE;                   // 58
    STDMETHOD_(DWORD, GetLoadedClassId)(CLSID* out) PURE;           // 59
    STDMETHOD_(WORD, SetLoadedClassId)(const CLSID* id) PURE;       // 60
    STDMETHOD_(WORD, LoadConvertAndSave)() PURE;                    // 61 storage
    STDMETHOD_(HGLOBAL, CopyNotesLink)() PURE;                      // 62
    STDMETHOD_(IUnknown*, GetCustomMenus)() PURE;                   // 63
    STDMETHOD_(WORD, SetCustomMenus)(IUnknown* object) PURE;        // 64
    STDMETHOD_(WORD, GetCustomMenusFile)(LPSTR buffer, DWORD size) PURE;  // 65
    STDMETHOD_(WORD, SetCustomMenusFile)(LPCSTR name) PURE;         // 66
    STDMETHOD_(IUnknown*, GetCustomToolbars)(DWORD load) PURE;      // 67
    STDMETHOD_(WORD, SetCustomToolbars)(IUnknown* object) PURE;     // 68
    STDMETHOD_(WORD, GetCustomToolbarsFile)(LPSTR buffer, DWORD size) PURE;  // 69
    STDMETHOD_(WORD, SetCustomToolbarsFile)(LPCSTR name) PURE;      // 70

protected:
    ~DocumentRecordObject() = default;
};

// What later subsystems give the document object. None registered: the
// aggregates are not made (E_NOINTERFACE), the document has no server
// objects to tell, and no Notes fields are read.
struct DocumentObjectLinks {
    // The embedded server object, made with the document's controlling
    // unknown as outer and kept as its primary server object.
    AggregateCreator CreateEmbeddedServerObject;
    // The next server object of a document's chain, and what the
    // document's slot (20, 31 to 36, 53) asks of one server object, with the
    // slot's argument.
    IUnknown* (*NextServerObject)(IUnknown* server);
    void (*CallServerSlot)(IUnknown* server, WORD slot, DWORD argument);
    // The Automation Document object for the document.
    AggregateCreator CreateAutomationDocument;
    // A Notes link record of the earlier layout brought to the current one, in place.
    ErrorCode (*ConvertEarlierNotesLink)(BYTE* link, DWORD size);
    // Reads the linked Notes fields into the document.
    ErrorCode (*GetNotesFields)(DocumentRecord* document, const BYTE* link);
    // Fills a new 16-byte block with the link's note.
    ErrorCode (*CopyNotesNote)(const BYTE* link, HGLOBAL out);
    // The automatic links of a document that opened brought up to date
    // (with the Update Links dialog); 1 when quiet and one is out of date.
    DWORD (*UpdateDocumentLinks)(DocumentRecord* document, BOOL quiet);
};
void RegisterDocumentObjectLinks(const DocumentObjectLinks* links);

// The application object's document list over these objects, and the
// record and the object of each other.
DocumentRecord* RecordOfDocumentObject(IUnknown* document);
DocumentRecordObject* DocumentObjectOfRecord(DocumentRecord* record);

// Joins the document objects at start-up: the application object's
// document services and the UI objects' document roots.
void InstallDocumentObjects();

// For the documents' list table (DocumentOleServices): the next document
// with a store (the first for null), and a new document object whose list
// reference the record holds, taking an application lock unless noLock.
DocumentRecord* NextObjectDocument(DocumentRecord* document);
// Fills the documents' list slots with these two.
void FillDocumentObjectList(DocumentOleServices* services);
// For the save: a document saved under a new name (slot 26).
void DocumentObjectRenamed(DocumentRecord* document);
ErrorCode CreateObjectDocument(DWORD noLock, DocumentRecord** out);
