// The Master object: one master of a document's stencil, its name, prompt,
// icon settings and unique id, its shapes, layers and own sheet; drawing,
// dropping and importing into it; opening an editing copy of it and closing
// that edit; deleting it. Asked for IDataObject it hands out the master as
// transfer data, so that a Page can drop it.
#pragma once

#include "automation/documents/page_master_object.h"

extern const InterfaceTable kMasterTable;  // 39 members in slot order
constexpr IID IID_PlexaMaster = {0x000D0707, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class AutomationMaster final : public PageMasterObjectBase {
public:
    AutomationMaster(const ObjectReference& reference, IUnknown* outer);
    ~AutomationMaster() override;

    // IDataObject: the master alone selected and made into transfer data
    // (request 293), the session aimed back at the master afterwards.
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override;
    bool AcceptsEventCode(WORD code) override;
    // The properties of the master selected alone, through Master Properties.
    void SetPropertyField(int index, const void* value, DWORD size) override;

    virtual BSTR GetPrompt();
    virtual SHORT GetAlignName();
    virtual SHORT GetIconSize();
    virtual SHORT GetIconUpdate();
    virtual bool GetMasterOneD();
    virtual BSTR GetUniqueID();
    virtual void Delete();
    virtual IDispatch* OpenIconWindow();
    // An editing copy of the master, answered as its Master object; 1201
    // when this is a copy itself, or the master is being edited already.
    virtual IDispatch* Open();
    // Writes the editing copy back into its master and deletes the copy;
    // when the write-back fails the copy stays and the error is raised.
    virtual void Close();
    // Request 712: this master alone in the session's selection.
    virtual WORD SelectForTransfer();

private:
    BlockRef* MasterBlock();  // the target's master, null without one
    bool AnotherEditOpen(BlockRef* master);
};

// The master of the reference (kind 2), the live object for the same master
// and controlling unknown reused; 1212 when it cannot be made.
WORD GetMasterObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);

