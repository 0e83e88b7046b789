#include "ole/container/link_container.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/base/app_control_block.h"
#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/ole/ole_dialogs.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "ole/container/client_site.h"
#include "ole/container/insert_objects.h"
#include "platform/com/moniker.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"
#include "platform/ole/ole_objects.h"
#include "platform/kernel/resources.h"
#include "platform/ole/ole_ui_dialogs.h"
#include "platform/ole/ole_ui_library.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/backend.h"
#include "render/foreign_image_row.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/commands/startup_alerts.h"
#include "shell/shell_services.h"

namespace {

constexpr UINT kStrProgramName = 5001;
constexpr UINT kAlertOptions = 26432, kAlertSource = 26433, kAlertOpen = 26434, kAlertUpdate = 26435,
               kAlertBreak = 26436;

ClientSite* SiteOf(ULONG_PTR link) { return reinterpret_cast<ClientSite*>(link); }
ULONG_PTR LinkOf(ClientSite* site) { return reinterpret_cast<ULONG_PTR>(site); }

std::u16string Widen(const char* s) {
    std::u16string w;
    for (; s && *s; ++s) w += static_cast<unsigned char>(*s);
    return w;
}
LPSTR NarrowCopy(LPCOLESTR w) {
    std::string s;
    for (; w && *w; ++w) s += *w < 0x100 ? static_cast<char>(*w) : '?';
    return OleStdCopyString(s.c_str());
}

class LinkContainer final : public UnknownImpl<IOleUILinkContainerA, IID_IOleUILinkContainerA> {
public:
    explicit LinkContainer(DocumentRecord* d) : document_(d) {}

    STDMETHODIMP_(ULONG_PTR) GetNextLink(ULONG_PTR link) override {
        if (!link || !current_) {
            current_ = first_;
            return LinkOf(first_);
        }
        if (SiteOf(link) == current_) current_ = current_->NextLinkSite();
        return LinkOf(current_);
    }
    STDMETHODIMP SetLinkUpdateOptions(ULONG_PTR link, DWORD options) override {
        ClientSite* s = SiteOf(link);
        if (!s) return S_OK;
        IOleLink* l = QueryOleInterface<IOleLink>(s->object, IID_IOleLink);
        if (!l) return Alert(E_NOINTERFACE, kAlertOptions);
        HRESULT hr = l->SetUpdateOptions(options);
        l->Release();
        s->dirty = true;
        MarkDocumentDirty(s->ids.document);
        return Alert(hr, kAlertOptions);
    }
    STDMETHODIMP GetLinkUpdateOptions(ULONG_PTR link, DWORD* options) override {
        if (options) *options = 0;
        ClientSite* s = SiteOf(link);
        if (!s) return S_OK;
        IOleLink* l = QueryOleInterface<IOleLink>(s->object, IID_IOleLink);
        if (!l) return E_NOINTERFACE;
        HRESULT hr = l->GetUpdateOptions(options);
        l->Release();
        return hr;
    }
    STDMETHODIMP SetLinkSource(ULONG_PTR link, LPSTR displayName, ULONG fileLength, ULONG* eaten,
                               BOOL validate) override;
    STDMETHODIMP GetLinkSource(ULONG_PTR link, LPSTR* displayName, ULONG* fileLength, LPSTR* fullType,
                               LPSTR* shortType, BOOL* sourceAvailable, BOOL* isSelected) override {
        if (displayName) *displayName = nullptr;
        if (fileLength) *fileLength = 0;
        if (fullType) *fullType = nullptr;
        if (shortType) *shortType = nullptr;
        if (sourceAvailable) *sourceAvailable = FALSE;
        if (isSelected) *isSelected = FALSE;
        ClientSite* s = SiteOf(link);
        if (!s) return S_OK;
        if (sourceAvailable) *sourceAvailable = s->sourceUnavailable ? FALSE : TRUE;
        if (isSelected) *isSelected = s->selected ? TRUE : FALSE;
        IOleLink* l = QueryOleInterface<IOleLink>(s->object, IID_IOleLink);
        if (!l) return E_NOINTERFACE;
        HRESULT hr = S_OK;
        LPOLESTR name = nullptr;
        if (displayName || fileLength) {
            hr = l->GetSourceDisplayName(&name);
            if (FAILED(hr)) {
                l->Release();
                return hr;
            }
            if (displayName) *displayName = NarrowCopy(name);
        }
        IMoniker* m = nullptr;
        if (SUCCEEDED(l->GetSourceMoniker(&m)) && m) {
            LPOLESTR type = nullptr;
            if (fullType && SUCCEEDED(s->object->GetUserType(USERCLASSTYPE_FULL, &type))) *fullType = NarrowCopy(type);
            CoTaskMemFree(type);
            type = nullptr;
            if (shortType && SUCCEEDED(s->object->GetUserType(USERCLASSTYPE_SHORT, &type)))
                *shortType = NarrowCopy(type);
            CoTaskMemFree(type);
            // The file part: the display name of the leading file moniker.
            LPOLESTR file = nullptr;
            if (fileLength && SUCCEEDED(m->GetDisplayName(nullptr, nullptr, &file)) && file)
                *fileLength = static_cast<ULONG>(std::char_traits<char16_t>::length(reinterpret_cast<char16_t*>(file)));
            CoTaskMemFree(file);
            m->Release();
        }
        CoTaskMemFree(name);
        l->Release();
        return hr;
    }
    STDMETHODIMP OpenLinkSource(ULONG_PTR link) override {
        ClientSite* s = SiteOf(link);
        if (!s) return S_OK;
        HRESULT hr = S_OK;
        RunOleObject(s, &hr, nullptr);
        if (SUCCEEDED(hr)) hr = s->object->DoVerb(OLEIVERB_SHOW, nullptr, s, 0, 0, nullptr);
        if (FAILED(hr)) s->sourceUnavailable = true;
        return Alert(hr, kAlertOpen);
    }
    STDMETHODIMP UpdateLink(ULONG_PTR link, BOOL, BOOL) override {
        ClientSite* s = SiteOf(link);
        if (!s) return S_OK;
        if (!s->object) return Alert(E_FAIL, kAlertUpdate);
        if (!alwaysUpdate && s->object->IsUpToDate() == S_OK) return S_OK;
        const bool wasRunning = OleIsRunning(s->object);
        HRESULT hr = s->object->Update();
        if (hr == OLE_E_CLASSDIFF) {
            // Run once, bound even though the source's class changed, and updated once more.
            HRESULT run = OLE_E_CLASSDIFF;
            if (RunOleObject(s, &run, nullptr) == 0) hr = s->object->Update();
        }
        if (!wasRunning && OleIsRunning(s->object))
            if (IOleLink* l = QueryOleInterface<IOleLink>(s->object, IID_IOleLink)) {
                l->UnbindSource();
                l->Release();
            }
        if (FAILED(hr)) {
            s->sourceUnavailable = true;
        } else {
            s->dirty = true;
            MarkDocumentDirty(s->ids.document);
        }
        return Alert(hr, kAlertUpdate);
    }
    STDMETHODIMP CancelLink(ULONG_PTR link) override {
        ClientSite* s = SiteOf(link);
        if (!s) return E_FAIL;
        s->AddRef();
        HRESULT hr = E_FAIL;
        BlockRef* sheet = nullptr;
        const ClientSiteServices* services = SiteServices();
        if (OpenDocumentObject(s->ids.document, s->ids.sheetType, s->ids.sheetId, &sheet) == 0 && services &&
            services->ConvertOleShapeToPicture &&
            services->ConvertOleShapeToPicture(sheet, s->ids.groupId, s->ids.shapeId, undo) == 0) {
            hr = S_OK;
            s->dirty = true;
            MarkDocumentDirty(s->ids.document);
        }
        if (sheet) ReleaseBlock(&sheet, nullptr, 0);
        s->Release();
        return Alert(hr, kAlertBreak);
    }

    ClientSite* first_ = nullptr;
    ClientSite* current_ = nullptr;
    bool alwaysUpdate = false;
    void* undo = nullptr;
    bool showErrors = false;

    DocumentRecord* Document() const { return document_; }

private:
    HRESULT Alert(HRESULT hr, UINT string) {
        if (FAILED(hr) && showErrors) AlertByStringId(string);
        return hr;
    }
    DocumentRecord* document_;
};

HRESULT LinkContainer::SetLinkSource(ULONG_PTR link, LPSTR displayName, ULONG fileLength, ULONG* eaten,
                                     BOOL validate) {
    if (eaten) *eaten = 0;
    ClientSite* s = SiteOf(link);
    if (!s) return S_OK;
    if (!displayName) return Alert(E_INVALIDARG, kAlertSource);
    const std::u16string name = Widen(displayName);
    s->sourceUnavailable = true;
    CLSID cls = GUID_NULL;
    if (validate) {
        // The source must be reachable by its name: its file's class.
        std::u16string file = name.substr(0, std::min<size_t>(fileLength ? fileLength : name.size(), name.size()));
        HRESULT hr = GetClassFile(reinterpret_cast<LPCOLESTR>(file.c_str()), &cls);
        if (FAILED(hr)) return Alert(hr, kAlertSource);
        s->sourceUnavailable = false;
        if (eaten) *eaten = static_cast<ULONG>(name.size());
    } else {
        // A file part, and after the separator an item part; each shorter
        // than 265 characters, else the link stays as it was.
        const size_t filePart = std::min<size_t>(fileLength, name.size());
        const size_t itemPart = name.size() > filePart + 1 ? name.size() - filePart - 1 : 0;
        if (filePart == 0 || filePart >= kMaxLinkPart || itemPart >= kMaxLinkPart) return Alert(MK_E_SYNTAX, kAlertSource);
        if (eaten) *eaten = static_cast<ULONG>(name.size());
    }
    IOleLink* l = QueryOleInterface<IOleLink>(s->object, IID_IOleLink);
    if (!l) return Alert(E_NOINTERFACE, kAlertSource);
    HRESULT hr = l->SetSourceDisplayName(reinterpret_cast<LPCOLESTR>(name.c_str()));
    l->Release();
    if (SUCCEEDED(hr)) {
        s->dirty = true;
        MarkDocumentDirty(s->ids.document);
    }
    return Alert(hr, kAlertSource);
}

// The OLE object shapes of a sheet store that are links: their sites, loaded
// when they have none yet, marked selected when the selection holds them.
void MarkLinkSitesOf(BlockRef* store, DocumentRecord* document, BlockRef* selection) {
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(store, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        if (child->type != kSheetForeign) continue;
        const WORD id = child->id;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ForeignImageRow row{};
        bool linked = SeekSheet(&c, id) == 0 && ReadImageRow(&c, &row) == 0 && row.kind == kForeignOleObject &&
                      (row.rest[0] & kOleFlagLink);
        ReleaseSheetCursor(&c);
        if (!linked) continue;
        ClientSite* site = FindShapeOleSite(store, id, nullptr);
        if (!site) {
            WORD group = 0xFFFF;
            if (child->size >= sizeof(SheetRecord)) std::memcpy(&group, child->address + 2, 2);
            if (LoadOleObjectSite(store, group, id, nullptr, false, &site, nullptr) != 0) continue;
        }
        site->selected = false;
        (void)selection;
        site->Release();
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    (void)document;
}

// A document whose Edit Links dialog ran shows the failures of its later
// containers too.
std::unordered_map<DocumentRecord*, bool>& ShowErrorMarks() {
    static std::unordered_map<DocumentRecord*, bool> marks;
    return marks;
}

// The automatic links brought up to date under the Update Links dialog
// (the caption the program's name); when some could not be, its prompt
// offers the Edit Links dialog on the same container. Without the dialog's
// layout, or with no display to answer the prompt, the links are updated
// as they stand.
void UpdateLinksWithDialog(IOleUILinkContainerA* c, int automatic) {
    const HINSTANCE module = static_cast<HINSTANCE>(rsvd_appcb.ResourceModule);
    char caption[33] = {};
    LoadShellString(kStrProgramName, caption, sizeof caption);
    if (!module || !FindResourceA(module, MAKEINTRESOURCEA(ole_ui::kUpdateLinksTemplate), RT_DIALOG)) {
        for (ULONG_PTR link = c->GetNextLink(0); link; link = c->GetNextLink(link)) {
            DWORD options = 0;
            if (SUCCEEDED(c->GetLinkUpdateOptions(link, &options)) && options == OLEUPDATE_ALWAYS)
                c->UpdateLink(link, FALSE, FALSE);
        }
        return;
    }
    const HWND owner = GetActiveWindow();
    if (OleUIUpdateLinksA(c, owner, caption, automatic, module)) return;
    if (CurrentBackend() == Backend::Headless && !HasQueuedDialogInput()) return;
    if (OleUIPromptLinksA(owner, caption, module) == ole_ui::kPromptLinks) RunLinksDialog(c);
}

}  // namespace

IOleUILinkContainerA* CreateLinkContainer(BlockRef* selection, DocumentRecord* document, bool alwaysUpdate,
                                          void* undoContext) {
    if (!document) return nullptr;
    // Every page's and master's object shapes.
    for (WORD part : {kPartPage, kPartMaster}) {
        BlockRef* list = part == kPartPage ? document->pageList : document->masterList;
        BlockRef* sheet = nullptr;
        if (!list) continue;
        for (WORD e = OpenBlockStep(list, &sheet, 0, kStepFirst); e == 0; e = StepBlockRef(sheet, kStepNext))
            if (sheet->type == part) MarkLinkSitesOf(sheet, document, selection);
        if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    }
    ClearErrorTrace();
    auto* c = new LinkContainer(document);
    c->showErrors = ShowErrorMarks()[document];
    c->alwaysUpdate = alwaysUpdate;
    c->undo = undoContext;
    SetDocumentHasLinks(document, false);
    ClientSite* first = FirstDocumentSite(document);
    c->first_ = first ? first->FirstLinkSite() : nullptr;
    c->current_ = nullptr;
    if (!c->first_) {
        c->Release();
        return nullptr;
    }
    SetDocumentHasLinks(document, true);
    return c;
}

void SetLinkContainerFlag(IOleUILinkContainerA* container, bool value) {
    if (!container) return;
    auto* c = static_cast<LinkContainer*>(container);
    c->showErrors = value;
    ShowErrorMarks()[c->Document()] = value;
}

DWORD UpdateDocumentLinks(DocumentRecord* document, bool quiet) {
    if (!document || !document->root || !DocumentHasLinks(document)) return 0;
    IOleUILinkContainerA* container = CreateLinkContainer(nullptr, document, false, nullptr);
    if (!container) return 0;
    auto* c = static_cast<LinkContainer*>(container);
    // Links to static pictures become pictures.
    for (ULONG_PTR link = c->GetNextLink(0); link;) {
        const ULONG_PTR next = c->GetNextLink(link);
        ClientSite* s = SiteOf(link);
        CLSID cls{};
        if (s->object && SUCCEEDED(s->object->GetUserClassID(&cls)) && cls == CLSID_StaticPicture) {
            const ClientSiteServices* services = SiteServices();
            if (services && services->ConvertOleShapeToPicture) {
                BlockRef* sheet = nullptr;
                if (OpenDocumentObject(document, s->ids.sheetType, s->ids.sheetId, &sheet) == 0) {
                    if (services->ConvertOleShapeToPicture(sheet, s->ids.groupId, s->ids.shapeId, nullptr) == 0)
                        MarkDocumentDirty(document);
                    ReleaseBlock(&sheet, nullptr, 0);
                }
            }
            s->link = false;
            if (c->first_ == s) c->first_ = SiteOf(next);
            if (!c->first_) {
                container->Release();
                SetDocumentHasLinks(document, false);
                return 0;
            }
        }
        link = next;
    }
    bool outOfDate = false;
    for (ULONG_PTR link = c->GetNextLink(0); link && !outOfDate; link = c->GetNextLink(link)) {
        DWORD options = 0;
        ClientSite* s = SiteOf(link);
        if (SUCCEEDED(c->GetLinkUpdateOptions(link, &options)) && options == OLEUPDATE_ALWAYS && s->object &&
            s->object->IsUpToDate() != S_OK)
            outOfDate = true;
    }
    if (!outOfDate || quiet) {
        container->Release();
        return outOfDate && quiet ? 1 : 0;
    }
    int automatic = 0;
    for (ULONG_PTR link = c->GetNextLink(0); link; link = c->GetNextLink(link)) {
        DWORD options = 0;
        automatic += SUCCEEDED(c->GetLinkUpdateOptions(link, &options)) && options == OLEUPDATE_ALWAYS;
    }
    if (automatic) UpdateLinksWithDialog(container, automatic);
    container->Release();
    return 0;
}
