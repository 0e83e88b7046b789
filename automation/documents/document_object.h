// The Document object: the Automation model's handle on one open document
// (a drawing, a stencil or a template). Its session is aimed at the
// document's first page (a stencil's at its masters), so the commands it
// sends without naming a document act on this one. It reads and writes the
// file properties, print setup, default styles and custom menus and
// toolbars, saves, prints and closes the document and hands out its
// collections. Its class is also the base of the document's collections.
#pragma once

#include "automation/base/document_content_object.h"

struct DocumentRecord;
struct PrintSetupRecord;

extern const InterfaceTable kDocumentTable;  // 82 members in slot order
constexpr IID IID_PlexaDocument = {0x000D0705, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr WORD kErrAutoBadVersion = 1219;
constexpr WORD kErrAutoNameNotFound = 1308;

class AutomationDocument : public DocumentContentObject {
public:
    // The document of the reference; its session is aimed at it when the
    // document is open. A collection passes its own table and type.
    AutomationDocument(IUnknown* outer, DWORD document, DWORD objectType = 10,
                       const InterfaceTable* table = &kDocumentTable, const IID* iid = &IID_PlexaDocument);
    ~AutomationDocument() override;

    bool AcceptsEventCode(WORD code) override;
    void DocumentClosing(DWORD document) override;

    // The reference given names this object's open document.
    bool IsSameDocument(DWORD document) const;
    DWORD DocumentRef() const;
    // The open document it stands for; null once it closed.
    DocumentRecord* Document() const;
    // The root of the document's store; null once the document closed.
    BlockRef* GetDocumentStore() const;
    // 1201 raised (and false) once the object is deleted or its document closed.
    bool CheckAlive();

    // The print setup with the margins in the unit (32 none given) and the
    // scale as a fraction; false with the error raised.
    bool GetPrintSetupIn(const VARIANT* units, PrintSetupRecord* out);
    // The fields the mask names (non-zero) take the values' fields; margins
    // keep the caller's unit, the scale is stored in percent.
    void SetPrintSetupFields(const PrintSetupRecord& mask, const PrintSetupRecord& values, const VARIANT* units);
    bool GetPrintLandscape();
    void SetPrintLandscape(bool landscape);
    // Selector bit 0 the line style, 1 the fill style, 2 the text style.
    void GetDefaultStyleName(WORD selector, VARIANT* result);
    void SetDefaultStyleByName(WORD selector, BSTR name);
    IDispatch* DropMaster(IUnknown* object, SHORT x, SHORT y);
    void SaveAsEx(BSTR fileName, SHORT flags);
    void Close();
    void Save();

private:
    void AimAtDocument();
    // Kept as its reference, so that a document that closed without telling
    // its objects is found gone rather than read after it was freed.
    DWORD document_ = 0;
};

// The Document object of the document reference (a live one reused per
// controlling unknown); 1212 when it cannot be made.
WORD GetDocumentObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
// Fills the Document and Documents slots of the factory table.
void InstallDocumentObjectFactories();
