// Client sites: the container's half of the conversation with each OLE
// object of a drawing's shapes. A site holds the object and its storage
// (on the shape's data blocks), answers the object's calls, keeps the object
// flags of the shape's image row and carries out every operation the rest
// of the program asks of the object. Each document keeps its sites in one
// chain; sites are made when an object is first drawn, opened or asked for.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "ole/container/object_bytes.h"
#include "platform/com/ole_object.h"

struct DocumentRecord;

constexpr IID IID_ClientSiteControl = {0x00021A83, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_ClientSiteObject = {0x00021A0B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_StaticPicture = {0x00030022, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_NoSaveAtCreation = {0x000212F0, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_OwnDrawing = {0x00021A11, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr ErrorCode kErrStaticObject = 1413;
constexpr ErrorCode kErrNoSiteObject = 3416;
constexpr WORD kChangeSheetChanged = 2106;
constexpr DWORD kChangeDetailObject = 78;

class ClientSite;

// The site's private interface: the chain, its aspect, conversions, verbs,
// dirty state, shown-open state and close.
struct ClientSiteControl : IUnknown {
    STDMETHOD_(ClientSite*, NextSite)() PURE;                    // 3
    STDMETHOD_(ClientSite*, LastSite)() PURE;                    // 4
    STDMETHOD_(DocumentRecord*, GetSiteDocument)() PURE;         // 5
    STDMETHOD_(ClientSite*, FirstLinkSite)() PURE;               // 6
    STDMETHOD_(ClientSite*, NextLinkSite)() PURE;                // 7
    STDMETHOD_(DWORD, GetDrawAspect)() PURE;                     // 8
    STDMETHOD_(BOOL, IsLinkSite)() PURE;                         // 9
    STDMETHOD(GetConvertInfo)(CLSID* clsid, WORD* format, LPSTR* userType, LPSTR* linkSource, HGLOBAL* icon) PURE;
    STDMETHOD(ConvertObjectTo)(REFCLSID clsid) PURE;             // 11
    STDMETHOD(ActivateObjectAs)(REFCLSID clsid, LPCSTR userType, REFCLSID newClass) PURE;  // 12
    STDMETHOD(SetViewAspect)(DWORD current, DWORD aspect, HGLOBAL icon, BOOL* mustUpdate) PURE;  // 13
    STDMETHOD(SetObjectIcon)(HGLOBAL icon) PURE;                 // 14
    STDMETHOD(UpdateObject)() PURE;                              // 15
    STDMETHOD(DoObjectVerb)(LONG verb) PURE;                     // 16
    STDMETHOD_(BOOL, IsObjectDirty)() PURE;                      // 17
    STDMETHOD_(ErrorCode, SetShownOpen)(BOOL value) PURE;        // 18
    STDMETHOD(CloseObject)(DWORD option) PURE;                   // 19

protected:
    ~ClientSiteControl() = default;
};

class ClientSite final : public ClientSiteControl, public IAdviseSink2, public IOleClientSite {
public:
    // ClientSiteControl, IAdviseSink2 and IOleClientSite share one count.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP_(ClientSite*) NextSite() override { return next; }
    STDMETHODIMP_(ClientSite*) LastSite() override;
    STDMETHODIMP_(DocumentRecord*) GetSiteDocument() override { return ids.document; }
    STDMETHODIMP_(ClientSite*) FirstLinkSite() override;
    STDMETHODIMP_(ClientSite*) NextLinkSite() override { return next ? next->FirstLinkSite() : nullptr; }
    STDMETHODIMP_(DWORD) GetDrawAspect() override { return icon ? DVASPECT_ICON : DVASPECT_CONTENT; }
    STDMETHODIMP_(BOOL) IsLinkSite() override { return link ? TRUE : FALSE; }
    STDMETHODIMP GetConvertInfo(CLSID* clsid, WORD* format, LPSTR* userType, LPSTR* linkSource,
                                HGLOBAL* icon) override;
    STDMETHODIMP ConvertObjectTo(REFCLSID clsid) override;
    STDMETHODIMP ActivateObjectAs(REFCLSID clsid, LPCSTR userType, REFCLSID newClass) override;
    STDMETHODIMP SetViewAspect(DWORD current, DWORD aspect, HGLOBAL icon, BOOL* mustUpdate) override;
    STDMETHODIMP SetObjectIcon(HGLOBAL icon) override;
    STDMETHODIMP UpdateObject() override { return object ? object->Update() : S_OK; }
    STDMETHODIMP DoObjectVerb(LONG verb) override;
    STDMETHODIMP_(BOOL) IsObjectDirty() override;
    STDMETHODIMP_(ErrorCode) SetShownOpen(BOOL value) override;
    STDMETHODIMP CloseObject(DWORD option) override;

    // IAdviseSink2
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override;
    STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG index) override;
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
    STDMETHODIMP_(void) OnLinkSrcChange(IMoniker*) override {
        if (!closing) dirty = true;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
    STDMETHODIMP GetContainer(IOleContainer** out) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override {
        SetShownOpen(show);
        return S_OK;
    }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    IUnknown* Unknown() { return static_cast<ClientSiteControl*>(this); }

    ClientSite* next = nullptr;
    ObjectSiteIds ids;
    ObjectBytes bytes{static_cast<ClientSiteControl*>(this), &ids};
    IStorage* storage = nullptr;
    IOleObject* object = nullptr;
    IMoniker* itemMoniker = nullptr;
    bool icon = false;
    bool link = false;
    bool dirty = false;
    bool selected = false;
    bool sheetOpened = false;
    bool shownOpen = false;
    bool sourceUnavailable = false;
    bool monikerAssigned = false;
    bool handsOff = false;
    bool saving = false;
    DWORD queuedUpdate = 0;
    bool isStatic = false;
    bool closing = false;

private:
    friend ClientSite* CreateClientSite(DocumentRecord*, BlockRef*, WORD, WORD);
    ClientSite() = default;
    ~ClientSite() = default;
    void FinalRelease();
    ULONG refs_ = 1;
};

// The item name of a shape's object: "PLEXA-<sheet type>-<sheet id>-<shape id>".
std::u16string BuildItemName(WORD sheetType, WORD sheetId, WORD shapeId);

// The document's first site (the chain's head), for walks.
ClientSite* FirstDocumentSite(DocumentRecord* document);

ClientSite* CreateClientSite(DocumentRecord* document, BlockRef* sheet, WORD shapeId, WORD groupId);
ClientSite* FindShapeOleSite(BlockRef* sheet, WORD shapeId, bool* fromMaster);
ErrorCode LoadOleObjectSite(BlockRef* sheet, WORD groupId, WORD shapeId, BlockRef* shape, bool searchFirst,
                            ClientSite** out, bool* fromMaster);
ErrorCode LoadSiteObject(ClientSite* site);
int SetContainedObject(ClientSite* site);
ErrorCode RunOleObject(ClientSite* site, HRESULT* result, bool* linkBound);
IMoniker* GetSiteMoniker(ClientSite* site, DWORD mode);
HRESULT SaveOleSite(ClientSite* site, bool sameStorage, bool updateRunning, bool onlyIfDirty);
ErrorCode SaveAllOleSites(DocumentRecord* document, bool sameStorage);
ErrorCode SaveShapeOleObject(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD shapeId);
ErrorCode SaveSheetOleObjects(BlockRef* sheet);
ErrorCode HandsOffSites(DocumentRecord* document);
ErrorCode SaveCompletedSites(DocumentRecord* document, bool kept);
bool AnySiteDirty(DocumentRecord* document);
ErrorCode CloseOleSite(ClientSite* site, bool force);
ErrorCode CloseOleObjects(DocumentRecord* document, WORD sheetId, WORD sheetType, bool force);
ErrorCode CloseOleObjectsUnder(BlockRef* sheet, WORD shapeId);
void CancelQueuedSiteActions(ClientSite* site, bool discard);
void CancelQueuedDocumentActions(DocumentRecord* document, bool discard);
ErrorCode QueryOleSite(ClientSite* site, REFIID riid, void** out);
ErrorCode GetShapeOleInterface(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId, WORD shapeId,
                               REFIID riid, void** out, ClientSite** site);
HRESULT GetOleItemObject(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId, WORD shapeId,
                         DWORD bindSpeed, REFIID riid, void** out);
ErrorCode RenameDocumentSites(DocumentRecord* document, IMoniker* container);

// The site's sheet for a call: its own reference while its data is open,
// else one opened here and released at the end of the scope.
struct SiteSheet {
    BlockRef* sheet = nullptr;
    bool opened = false;
    explicit SiteSheet(ClientSite* site);
    ~SiteSheet();
    SiteSheet(const SiteSheet&) = delete;
    SiteSheet& operator=(const SiteSheet&) = delete;
};

struct OleImagePart;
// The OLE part of the site's shape's image row read (with inheritance);
// when change answers true, the row is written back into the shape's own.
ErrorCode EditOleImagePart(ClientSite* site, bool (*change)(OleImagePart* part, void* context), void* context);

// The object flags of the site's shape's image row (read with inheritance).
ErrorCode ReadObjectFlags(BlockRef* sheet, WORD shapeId, ClientSite* site, bool* compound);
ErrorCode WriteObjectFlags(ClientSite* site, bool link, bool icon, bool monikerAssigned, bool compound);
ErrorCode SetMonikerAssigned(ClientSite* site, bool value);

// What the sites need of the program above them: filled at start-up. With
// nothing registered an object's site has no item moniker beyond its item
// name and no picture conversion.
struct ClientSiteServices {
    // The item moniker of a shape of a document's page or master.
    IMoniker* (*BuildItemMoniker)(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId,
                                  BlockRef* selection, WORD shapeId);
    // The shape's object replaced by its picture.
    ErrorCode (*ConvertOleShapeToPicture)(BlockRef* sheet, WORD groupId, WORD shapeId, void* undo);
};
void RegisterClientSiteServices(const ClientSiteServices* services);
const ClientSiteServices* SiteServices();
