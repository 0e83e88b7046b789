// The Page object: one page of a drawing, its name, position, background
// page, shapes, layers and own sheet; drawing, dropping and pasting on it,
// printing it, adding guides and deleting it. Every request it sends acts on
// its page: its session is aimed there when it is made.
#pragma once

#include "automation/documents/page_master_object.h"

extern const InterfaceTable kPageTable;  // 34 members in slot order
constexpr IID IID_PlexaPage = {0x000D0709, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class AutomationPage final : public PageMasterObjectBase {
public:
    AutomationPage(const ObjectReference& reference, IUnknown* outer);
    ~AutomationPage() override;
    bool AcceptsEventCode(WORD code) override;

    // The page's own members. Each fails with 1201 once the page's document
    // closed or the page was deleted through this object.
    virtual void SetPageName(BSTR name);     // 31 characters kept
    virtual IDispatch* GetBackPage();        // null for a page without one, no error
    virtual void SetBackPage(BSTR name);     // "" removes the background page
    virtual void Print();
    virtual void PasteSpecial(SHORT format);
    virtual void Delete(SHORT renumber);

    // Fails with 1201, raised, when the object no longer stands for a page.
    bool CheckAlive();
};

// The page of the reference (kind 3), the live object for the same page and
// controlling unknown reused; 1212 when it cannot be made.
WORD GetPageObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
