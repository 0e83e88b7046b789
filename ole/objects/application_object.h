// The application object: the program's COM identity and the head of its
// list of open documents. An interface object that lives in place at the
// start of the control block, so that the block's first word is the vtable
// pointer of its main interface.
#pragma once

#include "core/base/errors.h"
#include "core/component/interface_object.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

constexpr CLSID CLSID_ApplicationObject = {0x00021A02, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_DocumentList = {0x00021A80, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// The document classes an embedding copy serves.
constexpr CLSID CLSID_DrawingDocument = {0x00021A00, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_DrawingDocument1 = {0x00021A01, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_DocumentRecordObject = {0x00021A11, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The application's main interface, in its slot order after the three shared ones.
struct DocumentList : IUnknown {
    // Registers the class object of an embedding copy and the message filter; 0.
    STDMETHOD_(WORD, StartServing)(DWORD reserved) PURE;  // 3
    // The first document; with includeAll 0 the first that has its store.
    STDMETHOD_(IUnknown*, GetFirstDocument)(DWORD includeAll) PURE;  // 4
    STDMETHOD_(WORD, SetFirstDocument)(IUnknown* document) PURE;     // 5
    STDMETHOD_(WORD, NewDocumentObject)(DWORD noLock, IUnknown** out) PURE;  // 6
    STDMETHOD_(WORD, CreateDocumentInstance)(IUnknown* outer, REFIID iid, void** out) PURE;  // 7
    STDMETHOD_(WORD, ShowApplicationFrame)() PURE;           // 8
    STDMETHOD_(WORD, HideApplicationFrame)() PURE;           // 9
    STDMETHOD_(WORD, HideFrameIfNoEditableDocument)() PURE;  // 10
    STDMETHOD(LockApplication)(DWORD lock, DWORD lastUnlockReleases) PURE;  // 11
    STDMETHOD(AddApplicationLock)() PURE;      // 12
    STDMETHOD(ReleaseApplicationLock)() PURE;  // 13
    // A copy of the built-in menus (0) or toolbars (non-zero) UI object.
    STDMETHOD(CopyBuiltInUIObject)(DWORD which, IUnknown** out) PURE;  // 14

protected:
    ~DocumentList() = default;
};

// What the document objects give the list. None registered: no document
// object can be made, and the list holds none.
struct DocumentObjectServices {
    const ObjectDescriptor* documentClass;  // main interface {00021A81-...}
    IUnknown* (*NextDocument)(IUnknown* document);
    void (*SetNextDocument)(IUnknown* document, IUnknown* next);
    // Links the new document to the application and keeps its no-lock flag;
    // its own rings empty and its ids at -1.
    void (*InitDocument)(IUnknown* document, DWORD noLock);
    void (*MarkHoldsLock)(IUnknown* document);
    bool (*HasStore)(IUnknown* document);
    // Destroys a document that was never opened.
    void (*DestroyDocument)(IUnknown* document);
    // Whether the window (an MDI child) shows a document that may be edited.
    bool (*ShowsEditableDocument)(HWND window);
};
void RegisterDocumentObjectServices(const DocumentObjectServices* services);

// The executable's first call into the library: makes the application
// object in the control block (once while it lives) and enlarges the
// thread's message queue. 0.
DWORD InitApplicationObject();
// The application object's main interface (the start of the control block).
DocumentList* ApplicationObject();
// A copy started for embedding with a file named: a new document asked to
// load it through its IPersistFile (read-write, exclusive). 2 when the path
// cannot be converted, else the mapped code of a failing call; the document
// and its interfaces are released either way.
ErrorCode OpenEmbeddingFile(const char* path);

// Shut-down: releases the reference that InitApplicationObject took, which
// ends serving.
void ReleaseApplicationObject();
