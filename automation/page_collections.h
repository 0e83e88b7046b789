// The Masters and Pages collections of one document: their count, an item
// by position, by name or (masters) by unique id in braces, and a new part:
// a master with the New Master command's defaults and no dialog, a page
// through a drawing window of the document.
#pragma once

#include "automation/document_content_object.h"
#include "automation/model_objects.h"
#include "platform/oleaut/typeinfo.h"

extern const InterfaceTable kMastersTable;  // 9 members in slot order
extern const InterfaceTable kPagesTable;    // 9 members in slot order
constexpr IID IID_PlexaMasters = {0x000D0708, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaPages = {0x000D070A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The collection of one of a document's part lists (kind 2 masters, 3 pages).
class AutomationPartCollection : public DocumentContentObject {
public:
    AutomationPartCollection(DWORD document, WORD partKind, IUnknown* outer, const InterfaceTable* table,
                             const IID* iid, DWORD objectType);
    ~AutomationPartCollection() override;

    WORD GetPartKind() const { return partKind_; }
    DWORD GetDocumentRef() const { return document_; }
    bool IsSameCollection(DWORD document, WORD partKind) const;
    // Request 713: how many parts the list holds; 1201 once retired.
    virtual SHORT GetCount();
    // The part's id for a position (from 1), a name, or for masters a unique
    // id in braces (a name when no master has it); 0xFFFF until found.
    virtual WORD ResolveItemIndex(const VARIANT* item, WORD* id);
    // 1207 for a text that is no braced GUID; 1201 without the document.
    virtual WORD FindByUniqueId(const char* text, WORD* id);
    // Item: the Master or Page object; 1207 when nothing was found.
    IDispatch* Item(const VARIANT* item);

protected:
    // Aims the session at the document's part list (index 0xFFFF).
    WORD AimAtList();

private:
    DWORD document_;
    WORD partKind_;
};

class AutomationMasters final : public AutomationPartCollection {
public:
    AutomationMasters(DWORD document, IUnknown* outer);
    bool AcceptsEventCode(WORD code) override;
    IDispatch* Add();
};

class AutomationPages final : public AutomationPartCollection {
public:
    AutomationPages(DWORD document, IUnknown* outer);
    bool AcceptsEventCode(WORD code) override;
    IDispatch* Add();
};

// The collections of the reference's document; the live one for the same
// document and controlling unknown reused; 1212 when it cannot be made.
WORD GetMastersObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
WORD GetPagesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);

// Fills the Page, Master, Pages and Masters slots of the factory table.
void InstallPageObjectFactories();
