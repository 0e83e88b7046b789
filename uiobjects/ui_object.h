// CVUIObject: the root of one tree of user-interface objects, with up to four
// collections (menu sets, toolbar sets, status bars, accelerator tables) in
// the slots of its simple parent, a name and a flavor. It is saved to and
// loaded from files, global memory, resources and any stream.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "platform/oleaut/dispatch.h"
#include "uiobjects/ui_dual.h"
#include "uiobjects/ui_ids.h"
#include "uiobjects/ui_record.h"

using UIChangeCallback = void (*)();

// The dual interface of the root, in slot order after IDispatch.
struct VUIObject : IDispatch {
    STDMETHOD(Delete)() PURE;                          // 7
    STDMETHOD(get_Default)(BSTR* out) PURE;            // 8
    STDMETHOD(put_Name)(BSTR name) PURE;               // 9
    STDMETHOD(get_Name)(BSTR* out) PURE;               // 10
    STDMETHOD(put_Flavor)(SHORT flavor) PURE;          // 11
    STDMETHOD(get_Flavor)(SHORT* out) PURE;            // 12
    STDMETHOD(get_MenuSets)(IDispatch** out) PURE;     // 13
    STDMETHOD(get_ToolbarSets)(IDispatch** out) PURE;  // 14
    STDMETHOD(get_StatusBars)(IDispatch** out) PURE;   // 15
    STDMETHOD(get_AccelTables)(IDispatch** out) PURE;  // 16
    STDMETHOD(SaveToFile)(BSTR fileName) PURE;         // 17
    STDMETHOD(LoadFromFile)(BSTR fileName) PURE;       // 18
    STDMETHOD(UpdateUI)() PURE;                        // 19
};

// The program's own side of a root, after IUnknown. The Has operations
// answer 0 when the set exists, 1 otherwise.
struct IVUIRoot : IUnknown {
    STDMETHOD(LoadFromResource)(HMODULE module, WORD id, WORD type) PURE;  // 3
    STDMETHOD_(int, HasMenuSet)(LONG id) PURE;                             // 4
    STDMETHOD_(int, HasToolbarSet)(LONG id) PURE;                          // 5
    STDMETHOD_(int, HasAccelTable)(LONG id) PURE;                          // 6
    STDMETHOD_(int, HasStatusBar)(LONG id) PURE;                           // 7
    STDMETHOD(SetChangeCallback)(UIChangeCallback callback) PURE;          // 8
    STDMETHOD(SaveToGlobalMemory)(HGLOBAL* out) PURE;                      // 9
    STDMETHOD(LoadFromGlobalMemory)(HGLOBAL block) PURE;                   // 10
    STDMETHOD(Nothing)() PURE;                                             // 11
};

class CVUIObject : public CVChild,
                   public CVUIDual<VUIObject>,
                   public CVInterface<IVUIRoot>,
                   public CVInterface<IPersistStream> {
    PLX_FRAMEWORK_CLASS(CVUIObject)

public:
    ~CVUIObject();

    PLX_UI_DUAL(IID_VUIObject)

    // VUIObject.
    STDMETHODIMP Delete() override;
    STDMETHODIMP get_Default(BSTR* out) override { return get_Name(out); }
    STDMETHODIMP put_Name(BSTR name) override;
    STDMETHODIMP get_Name(BSTR* out) override;
    STDMETHODIMP put_Flavor(SHORT flavor) override;
    STDMETHODIMP get_Flavor(SHORT* out) override;
    STDMETHODIMP get_MenuSets(IDispatch** out) override;
    STDMETHODIMP get_ToolbarSets(IDispatch** out) override;
    STDMETHODIMP get_StatusBars(IDispatch** out) override;
    STDMETHODIMP get_AccelTables(IDispatch** out) override;
    STDMETHODIMP SaveToFile(BSTR fileName) override;
    STDMETHODIMP LoadFromFile(BSTR fileName) override;
    STDMETHODIMP UpdateUI() override;
    // IVUIRoot.
    STDMETHODIMP LoadFromResource(HMODULE module, WORD id, WORD type) override;
    STDMETHODIMP_(int) HasMenuSet(LONG id) override;
    STDMETHODIMP_(int) HasToolbarSet(LONG id) override;
    STDMETHODIMP_(int) HasAccelTable(LONG id) override;
    STDMETHODIMP_(int) HasStatusBar(LONG id) override;
    STDMETHODIMP SetChangeCallback(UIChangeCallback callback) override;
    STDMETHODIMP SaveToGlobalMemory(HGLOBAL* out) override;
    STDMETHODIMP LoadFromGlobalMemory(HGLOBAL block) override;
    STDMETHODIMP Nothing() override { return S_OK; }
    // IPersistStream.
    STDMETHODIMP GetClassID(CLSID* out) override;
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;

    void OnLastExternalRelease() override;

    // The ANSI forms of the file operations.
    HRESULT SaveToFileA(const char* path);
    HRESULT LoadFromFileA(const char* path);
    const UIText& Name() const { return name_; }
    SHORT Flavor() const { return flavor_; }

    // The aggregated simple parent; public for the interface map.
    IUnknown* inner_ = nullptr;

private:
    HRESULT SlotCollection(DWORD slot, REFCLSID collectionClass, IDispatch** out);
    int HasInSlot(DWORD slot, LONG id);
    HRESULT LoadFromStream(IStream* stream);

    UIChangeCallback callback_ = nullptr;
    WORD dirty_ = 0;
    SHORT flavor_ = 0;
    UIText name_;
};

// Lets every set and table of the root drop the menus, arrays and bar data it
// built; the result of the last family walked.
HRESULT DropCachedUIData(CVUIObject* root);

// A new root with its VUIObject reference, or null.
CVUIObject* NewUIObject();
// The IVUIRoot of a root's interface, or null.
IVUIRoot* RootOf(IUnknown* object);
// A name that begins with neither a separator (a backslash, or a slash as
// paths also separate) nor a drive letter and a colon.
bool IsBareFileName(const char* name);
// Searches a bare file name in the folders of the AddonsPath setting; the
// path found in buffer, or false.
bool FindInAddonFolders(const char* name, char* buffer, int size);
