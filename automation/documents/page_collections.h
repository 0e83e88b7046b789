// The Masters and Pages collections of one document: their count, an item
// by position, by name or (masters) by unique id in braces, and a new part:
// a master with the New Master command's defaults and no dialog, a page
// through a drawing window of the document.
#pragma once

#include "automation/base/model_objects.h"
#include "automation/documents/part_collection.h"
#include "platform/oleaut/typeinfo.h"

extern const InterfaceTable kMastersTable;  // 9 members in slot order
extern const InterfaceTable kPagesTable;    // 9 members in slot order
constexpr IID IID_PlexaMasters = {0x000D0708, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaPages = {0x000D070A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Masters and Pages: the items of one of the document's part lists.
class AutomationPartList : public DocumentPartCollection {
public:
    AutomationPartList(IUnknown* outer, DWORD document, WORD partKind, DWORD objectType, const InterfaceTable* table,
                       const IID* iid);
    // The Master or Page object of the item; 1207 when nothing was found.
    IDispatch* Item(const VARIANT* item);
};

// Its session is aimed at the master list (a document's session is aimed at
// its first page, which a stencil has none of).
class AutomationMasters final : public AutomationPartList {
public:
    AutomationMasters(IUnknown* outer, DWORD document);
    bool AcceptsEventCode(WORD code) override;
    // A master with the New Master command's defaults, without its dialog.
    IDispatch* Add();
};

class AutomationPages final : public AutomationPartList {
public:
    AutomationPages(IUnknown* outer, DWORD document);
    bool AcceptsEventCode(WORD code) override;
    // A page through a drawing window of the document that shows a page; the
    // session stays aimed at that window's page.
    IDispatch* Add();
};

// The collections of the reference's document; the live one for the same
// document and controlling unknown reused; 1212 when it cannot be made.
WORD GetMastersObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
WORD GetPagesObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);

// Fills the Page, Master, Pages and Masters slots of the factory table.
void InstallPageObjectFactories();
