// Custom commands: the snapshot of a menu, toolbar or status bar item that a
// custom command id stands for, found again from the id through the set that
// built it, with the texts the frame needs to run, describe or prompt it.
#pragma once

#include "core/component/com_object.h"
#include "platform/oleaut/bstr.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_record.h"

struct IVUICustomCmd : IUnknown {
    STDMETHOD(put_CmdNum)(WORD value) PURE;
    STDMETHOD(get_CmdNum)(WORD* out) PURE;
    STDMETHOD(put_HelpContextID)(WORD value) PURE;
    STDMETHOD(get_HelpContextID)(WORD* out) PURE;
    STDMETHOD(put_ActionText)(BSTR value) PURE;
    STDMETHOD(get_ActionText)(BSTR* out) PURE;
    STDMETHOD(put_MiniHelp)(BSTR value) PURE;
    STDMETHOD(get_MiniHelp)(BSTR* out) PURE;
    STDMETHOD(put_AddOnName)(BSTR value) PURE;
    STDMETHOD(get_AddOnName)(BSTR* out) PURE;
    STDMETHOD(put_AddOnArgs)(BSTR value) PURE;
    STDMETHOD(get_AddOnArgs)(BSTR* out) PURE;
    STDMETHOD(put_HelpFile)(BSTR value) PURE;
    STDMETHOD(get_HelpFile)(BSTR* out) PURE;
    STDMETHOD_(int, IsAddOn)() PURE;
};

enum CustomCmdText { kCustomActionText, kCustomMiniHelp, kCustomAddOnName, kCustomAddOnArgs, kCustomHelpFile, kCustomTextCount };

class CVUICustomCmd : public CVCOMObject, public CVInterface<IVUICustomCmd> {
    PLX_FRAMEWORK_CLASS(CVUICustomCmd)

public:
    STDMETHODIMP put_CmdNum(WORD value) override { cmdNum_ = value; return S_OK; }
    STDMETHODIMP get_CmdNum(WORD* out) override;
    STDMETHODIMP put_HelpContextID(WORD value) override { helpContext_ = value; return S_OK; }
    STDMETHODIMP get_HelpContextID(WORD* out) override;
    STDMETHODIMP put_ActionText(BSTR value) override { return PutClientText(&texts_[kCustomActionText], value); }
    STDMETHODIMP get_ActionText(BSTR* out) override { return GetClientText(texts_[kCustomActionText], out); }
    STDMETHODIMP put_MiniHelp(BSTR value) override { return PutClientText(&texts_[kCustomMiniHelp], value); }
    STDMETHODIMP get_MiniHelp(BSTR* out) override { return GetClientText(texts_[kCustomMiniHelp], out); }
    STDMETHODIMP put_AddOnName(BSTR value) override { return PutClientText(&texts_[kCustomAddOnName], value); }
    STDMETHODIMP get_AddOnName(BSTR* out) override { return GetClientText(texts_[kCustomAddOnName], out); }
    STDMETHODIMP put_AddOnArgs(BSTR value) override { return PutClientText(&texts_[kCustomAddOnArgs], value); }
    STDMETHODIMP get_AddOnArgs(BSTR* out) override { return GetClientText(texts_[kCustomAddOnArgs], out); }
    STDMETHODIMP put_HelpFile(BSTR value) override { return PutClientText(&texts_[kCustomHelpFile], value); }
    STDMETHODIMP get_HelpFile(BSTR* out) override { return GetClientText(texts_[kCustomHelpFile], out); }
    STDMETHODIMP_(int) IsAddOn() override { return texts_[kCustomAddOnName].present() ? 1 : 0; }

    WORD Command() const { return cmdNum_; }
    WORD HelpContext() const { return helpContext_; }
    UIText& Text(CustomCmdText which) { return texts_[which]; }

private:
    WORD cmdNum_ = 0;
    WORD helpContext_ = 0;
    UIText texts_[kCustomTextCount];
};

// The command object of the custom id (set 0xFFFF: the current set of its
// kind), referenced, or null.
CVUICustomCmd* FindCustomCommand(HWND window, WORD id, WORD setId);
// Copies the text (cut to the size, terminated): 1 when the object has it.
int GetCustomCommandText(CVUICustomCmd* command, char* buffer, int size);
int GetCustomCommandHelp(CVUICustomCmd* command, char* buffer, int size);
int GetCustomCommandArgs(CVUICustomCmd* command, char* buffer, int size);

// Fills the shell's custom command table with these operations.
void InstallCustomCommandServices();
