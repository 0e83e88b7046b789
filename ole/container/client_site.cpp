/*
 * Keeps the OLE objects that a document's shapes embed or link to. A site is created for a shape
 * and appended to its document's chain, its storage is opened on the shape's own data, and the
 * object is loaded from that storage and told to send its change notices back to the site. Lookups
 * walk the chain before a new site is made, and saving, closing and renaming walk the same chain.
 * The chain holds no references, so a caller of the search or load functions owns the reference it
 * gets, and a site unlinks itself when its last one goes.
 */
#include "ole/container/client_site.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/base/service_tables.h"
#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_tree_walk.h"
#include "ole/container/object_extents.h"
#include "ole/container/ole1_stream_adapter.h"
#include "ole/container/site_window.h"
#include "ole/objects/document_object.h"
#include "platform/com/external_lock.h"
#include "platform/com/item_moniker.h"
#include "platform/com/storage.h"
#include "platform/ole/ole_objects.h"
#include "render/foreign_image_row.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_queue.h"

namespace {

constexpr SHORT kLine = 31400;  // trace lines of this file: kLine + n
// The reported number is kLine plus __LINE__, so a __LINE__ of 100 is reported as 31500. A SHORT
// ends at 32767, which leaves room for values of __LINE__ up to 1367.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }
ErrorCode FailHr(HRESULT hr, int line) { return Fail(HresultToError(hr), line); }

// The table and its entries may be null. GetSiteMoniker tests both before calling and otherwise
// builds an item moniker itself.
const ClientSiteServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(ClientSiteServices, g_services);

// The document's file name, the application's name for an untitled one.
std::u16string DocumentName(DocumentRecord* document, size_t most) {
    const char* file = document && document->root ? StoreFileName(document->root->root) : nullptr;
    std::string f = file ? file : "";
    // The limit counts chars before widening, and each char becomes one UTF-16 unit.
    // SetContainedObject allows 264, RenameDocumentSites 31.
    if (f.size() > most) f.resize(most);
    return f.empty() ? u"PLEXA" : std::u16string(f.begin(), f.end());
}


// The head of each document's chain; the chain itself holds no references.
std::unordered_map<DocumentRecord*, ClientSite*>& Chains() {
    // An entry exists only while its chain has a site: UnlinkSite erases it along with the last
    // one, so a found entry is never a null head.
    static std::unordered_map<DocumentRecord*, ClientSite*> chains;
    return chains;
}

// Releases the caller's own pointer and nulls it, so dropping the same member twice does nothing
// the second time. CloseOleSite and a later FinalRelease rely on this, as both drop the object,
// moniker and storage.
template <class T>
void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Holds a reference on a site for a call.
struct Held {
    ClientSite* s;
    explicit Held(ClientSite* site) : s(site) { s->AddRef(); }
    ~Held() { s->Release(); }
};

// Whatever is not a master counts as a page, a null sheet included.
WORD SheetTypeOf(BlockRef* sheet) { return sheet && sheet->type == kPartMaster ? kPartMaster : kPartPage; }

// Needs ids.document still set, as that is the key of the chain. A head with a follower hands the
// entry to it, a lone head takes the entry with it, and an inner site is bridged by the one before
// it.
void UnlinkSite(ClientSite* site) {
    auto& chains = Chains();
    auto it = chains.find(site->ids.document);
    if (it == chains.end()) return;
    if (it->second == site) {
        if (site->next) it->second = site->next;
        else chains.erase(it);
    } else {
        for (ClientSite* s = it->second; s; s = s->next)
            if (s->next == site) {
                s->next = site->next;
                break;
            }
    }
    site->next = nullptr;
}

// Reads the image row of the shape at the cursor.
ErrorCode ReadOleRow(BlockRef* sheet, WORD shapeId, ForeignImageRow* row) {
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    ErrorCode e = SeekSheet(&c, shapeId);
    if (!e) e = ReadImageRow(&c, row);
    ReleaseSheetCursor(&c);
    return e;
}

}  // namespace

// Borrows the sheet reference the site already has, else opens the sheet by type and id. Only a
// sheet opened here is released by the destructor; a borrowed one stays with the site. Users must
// test sheet for null before working with it.
SiteSheet::SiteSheet(ClientSite* s) {
    sheet = s->ids.sheetRef;
    if (!sheet && s->ids.document && OpenDocumentObject(s->ids.document, s->ids.sheetType, s->ids.sheetId, &sheet) == 0)
        opened = true;
}

SiteSheet::~SiteSheet() {
    if (opened && sheet) ReleaseBlock(&sheet, nullptr, 0);
}

// Reads the shape's image row, lets change edit a copy of its OLE part, and writes the row back.
// When change returns false nothing is written. Only the leading bytes of row.rest that the part
// covers are replaced; the rest of the row goes back as it was read.
ErrorCode EditOleImagePart(ClientSite* site, bool (*change)(OleImagePart*, void*), void* context) {
    SiteSheet sheet(site);
    if (!sheet.sheet) return Fail(kErrNullRef, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, sheet.sheet, 0);
    ErrorCode e = SeekSheet(&c, site->ids.shapeId);
    ForeignImageRow row{};
    if (!e) e = ReadImageRow(&c, &row);
    if (!e) {
        OleImagePart part;
        std::memcpy(&part, row.rest, sizeof part);
        if (change(&part, context)) {
            std::memcpy(row.rest, &part, sizeof part);
            // Sought again so that the write does not depend on where the read left the cursor.
            e = SeekSheet(&c, site->ids.shapeId);
            if (!e) e = WriteImageRow(&c, row);
        }
    }
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

void RegisterClientSiteServices(const ClientSiteServices* services) { g_services = services; }
const ClientSiteServices* SiteServices() { return g_services; }

// Sheet type 1, sheet 4 and shape 12 give PLEXA-1-4-12. The longest name, with 65535 three times,
// has 23 characters, so it fits both this buffer and the 31 that CreateClientSite copies.
std::u16string BuildItemName(WORD sheetType, WORD sheetId, WORD shapeId) {
    char text[40];
    std::snprintf(text, sizeof text, "PLEXA-%u-%u-%u", sheetType, sheetId, shapeId);
    return std::u16string(text, text + std::strlen(text));
}

// Returns null for a document without sites. No reference is added, so a caller that calls into
// the site or its object should hold it for that time.
ClientSite* FirstDocumentSite(DocumentRecord* document) {
    auto it = Chains().find(document);
    return it == Chains().end() ? nullptr : it->second;
}

// --- the site's COM identity ---

HRESULT ClientSite::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    void* p = nullptr;
    // The class has several interface bases, each with its own IUnknown part. COM compares
    // identity by that pointer, so IUnknown must come from the same base each time. ILockBytes is
    // answered with a member instead of a base, and its reference is still counted on the site by
    // the AddRef below.
    if (riid == IID_IUnknown || riid == IID_ClientSiteControl) p = static_cast<ClientSiteControl*>(this);
    else if (riid == IID_ILockBytes) p = static_cast<ILockBytes*>(&bytes);
    else if (riid == IID_IAdviseSink || riid == IID_IAdviseSink2) p = static_cast<IAdviseSink2*>(this);
    else if (riid == IID_IOleClientSite) p = static_cast<IOleClientSite*>(this);
    *ppv = p;
    if (!p) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Letting go of the object and storage can make them call AddRef and Release on this site. With
// the count put back to 1 such a pair goes to 2 and back; from 0 it would reach 0 again and delete
// the site twice.
ULONG ClientSite::Release() {
    ULONG r = --refs_;
    if (r == 0) {
        // Held while the final release lets go of what it holds.
        refs_ = 1;
        FinalRelease();
        delete this;
    }
    return r;
}

// The order matters. The queued update carries a plain pointer to this site, so it is cancelled
// first. The object goes before the storage it was loaded from, and the storage before the bytes
// it was opened on. Unlinking needs ids.document, so that is cleared last.
void ClientSite::FinalRelease() {
    CancelQueuedSiteActions(this, true);
    Drop(itemMoniker);
    Drop(object);
    Drop(storage);
    CloseObjectBytes(&bytes);
    if (ids.document) UnlinkSite(this);
    ids.document = nullptr;
}

ClientSite* ClientSite::LastSite() {
    ClientSite* s = this;
    while (s->next) s = s->next;
    return s;
}

// Searches from this site onward, itself included. Sites earlier in the chain are not seen, so
// call it on the head to cover the whole document.
ClientSite* ClientSite::FirstLinkSite() {
    for (ClientSite* s = this; s; s = s->next)
        if (s->link) return s;
    return nullptr;
}

// --- operations ---

ClientSite* CreateClientSite(DocumentRecord* document, BlockRef* sheet, WORD shapeId, WORD groupId) {
    if (!document) return nullptr;
    auto* site = new (std::nothrow) ClientSite;
    if (!site) return nullptr;
    site->ids.document = document;
    site->ids.sheetType = SheetTypeOf(sheet);
    // 0xFFFF stands for no sheet, the same value CloseOleObjects writes into a site it detaches.
    site->ids.sheetId = sheet ? sheet->id : 0xFFFF;
    site->ids.groupId = groupId;
    site->ids.shapeId = shapeId;
    const std::u16string name = BuildItemName(site->ids.sheetType, site->ids.sheetId, shapeId);
    // The terminator is copied too: a name of 12 characters moves 13 units. A longer name would be
    // cut at 31, and the next line ends it.
    std::memcpy(site->ids.itemName, name.c_str(), (std::min<size_t>(name.size(), 31) + 1) * sizeof(OLECHAR));
    site->ids.itemName[31] = 0;
    // Appended at the tail, so the chain stays in order of creation and a walk already under way
    // reaches the new site as well.
    if (ClientSite* first = FirstDocumentSite(document)) first->LastSite()->next = site;
    else Chains()[document] = site;
    return site;
}

// Returns the site with a reference the caller must release, or null. An existing site without its
// object is loaded on the way, but a failed load does not make the search fail, so the site
// returned can still have no object and callers must test for that.
ClientSite* FindShapeOleSite(BlockRef* sheet, WORD shapeId, bool* fromMaster) {
    if (fromMaster) *fromMaster = false;
    DocumentRecord* document = DocumentOfObject(sheet);
    if (!document || !IsBoundRef(sheet)) return nullptr;
    const WORD type = SheetTypeOf(sheet), id = sheet->id;
    ClientSite* found = nullptr;
    for (ClientSite* s = FirstDocumentSite(document); s && !found; s = s->next)
        if (s->ids.sheetId == id && s->ids.sheetType == type && s->ids.shapeId == shapeId) found = s;
    if (!found) {
        // A shape with data of its own has no site yet; an instance without
        // data of its own shows its master shape's object.
        BlockRef* shape = nullptr;
        if (OpenBlockById(sheet, &shape, shapeId, 0) != 0) return nullptr;
        BlockRef* data = nullptr;
        bool own = OpenBlockByType(shape, &data, kPagedDataType, 0) == 0 ||
                   OpenBlockByType(shape, &data, kOnePieceDataType, 0) == 0;
        if (data) ReleaseBlock(&data, nullptr, 0);
        SheetRecord r{};
        if (shape->size >= sizeof r) std::memcpy(&r, shape->address, sizeof r);
        ReleaseBlock(&shape, nullptr, 0);
        // With data of its own the shape needs a site of its own, so the search ends with null and
        // the caller makes one through LoadOleObjectSite. 0xFFFF in either master field means
        // there is no master shape to ask.
        if (own || r.masterId == 0xFFFF || r.masterSheet == 0xFFFF) return nullptr;
        BlockRef* master = nullptr;
        if (OpenDocumentObject(document, kPartMaster, r.masterId, &master) != 0) return nullptr;
        bool deeper = false;
        // The master shape may be an instance too, so the search repeats on its master sheet. How
        // deep it went does not matter to the caller, who only learns that the object is not the
        // shape's own; deeper is therefore ignored.
        found = FindShapeOleSite(master, r.masterSheet, &deeper);
        ReleaseBlock(&master, nullptr, 0);
        if (fromMaster) *fromMaster = true;
        if (!found) return nullptr;
        found->Release();  // the reference of the inner search; one is added below
    }
    if (!found->object) LoadSiteObject(found);
    found->AddRef();
    return found;
}

namespace {

// The storage of a site: a compound file on the shape's blocks, or an OLE 1
// object's native data converted into a new one.
ErrorCode ConvertOle1Stream(BlockRef* sheet, WORD shapeId, ClientSite* site, bool* fromMaster, bool* converted) {
    *converted = false;
    bool compound = true;
    // Besides choosing between the two paths below, this fills the site's link, icon and
    // monikerAssigned from the row, which LoadInto and the conversion read later.
    ErrorCode e = ReadObjectFlags(sheet, shapeId, site, &compound);
    if (e) return Fail(e, __LINE__);
    e = OpenObjectBytes(&site->bytes, false, compound, fromMaster);
    if (e) return e;
    if (compound) {
        HRESULT hr = StgOpenStorageOnILockBytes(&site->bytes, nullptr, kOpenAccessMode, nullptr, 0, &site->storage);
        return FAILED(hr) ? FailHr(hr, __LINE__) : 0;
    }
    // The old data's block is kept open across the new storage's making.
    *converted = true;
    // Opened apart from the byte array, whose references go first.
    BlockRef* holder = nullptr;
    BlockRef* shape = nullptr;
    BlockRef* old = nullptr;
    e = OpenDocumentObject(site->ids.document, site->ids.sheetType, site->ids.sheetId, &holder);
    if (!e) e = OpenBlockById(holder, &shape, site->ids.shapeId, 0);
    if (!e) e = OpenBlockByType(shape, &old, kOnePieceDataType, 0);
    CloseObjectBytes(&site->bytes);
    site->ids.sheetRef = nullptr;
    OLESTREAM* stream = nullptr;
    HRESULT hr = S_OK;
    if (!e) e = OpenObjectBytes(&site->bytes, true, false, nullptr);
    if (!e) {
        hr = StgCreateDocfileOnILockBytes(&site->bytes, kCreateAccessMode, 0, &site->storage);
        // Each step runs only while both hr and e are good. A failed hr is then turned into e, so
        // e alone decides below between keeping and undoing the conversion.
        if (SUCCEEDED(hr)) e = CreateOle1Stream(old, &stream);
        if (SUCCEEDED(hr) && !e) hr = OleConvertOLESTREAMToIStorage(stream, site->storage, nullptr);
        // Committed before the old block is deleted, so that the native data is given up only once
        // the new storage has been written out.
        if (SUCCEEDED(hr) && !e) hr = site->storage->Commit(STGC_OVERWRITE);
        if (FAILED(hr) && !e) e = HresultToError(hr);
    }
    if (stream) FreeOle1Stream(stream);
    if (!e) {
        // The old data goes; the row says the data is a compound file now.
        DeleteBlock(old);
        // The link and moniker flags go back as ReadObjectFlags found them; the icon setting is
        // cleared on the row and on the site together.
        WriteObjectFlags(site, site->link, false, site->monikerAssigned, true);
        site->icon = false;
        site->dirty = true;
    } else {
        // Undoes the attempt: the storage goes before the bytes under it, and the new block is
        // fetched from the bytes before they are closed. The old block is left alone, so its data
        // survives a failed conversion.
        Drop(site->storage);
        if (BlockRef* made = site->bytes.Data()) DeleteBlock(made);
        CloseObjectBytes(&site->bytes);
    }
    if (old) ReleaseBlock(&old, nullptr, 0);
    if (shape) ReleaseBlock(&shape, nullptr, 0);
    if (holder) ReleaseBlock(&holder, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

// Steps 3 to 7 of a load: storage, object, status, containment.
ErrorCode LoadInto(ClientSite* site, BlockRef* sheet, WORD shapeId, bool* fromMaster) {
    bool converted = false;
    if (!site->storage) {
        ErrorCode e = ConvertOle1Stream(sheet, shapeId, site, fromMaster, &converted);
        if (e) return e;
    }
    if (site->object) return 0;
    DocumentRecordObject* doc = DocumentObjectOfRecord(site->ids.document);
    // With this flag set, the object is loaded without a client site, and it gets no advise
    // connections, host names or moniker either.
    const bool noLock = doc && doc->NoLockFlag();
    HRESULT hr = OleLoad(site->storage, IID_IOleObject, noLock ? nullptr : static_cast<IOleClientSite*>(site),
                         reinterpret_cast<void**>(&site->object));
    if (FAILED(hr)) return FailHr(hr, __LINE__);
    DWORD misc = 0;
    // A static object is only a picture with no server behind it. The mark makes RunOleObject and
    // DoObjectVerb refuse it, and it is exempt from the connection set up below.
    if (SUCCEEDED(site->object->GetMiscStatus(site->GetDrawAspect(), &misc)) && (misc & OLEMISC_STATIC))
        site->isStatic = true;
    if (!noLock) {
        if (!site->isStatic && !SetContainedObject(site)) return Fail(kErrOutOfMemory, __LINE__);
        // The row remembers that a moniker was assigned, but the freshly loaded object does not
        // have it from this site yet, so it is told again.
        if (site->monikerAssigned)
            if (IMoniker* m = GetSiteMoniker(site, OLEGETMONIKER_ONLYIFTHERE)) {
                site->object->SetMoniker(OLEWHICHMK_OBJREL, m);
                m->Release();
            }
    }
    // Only a converted object has its extent recorded on the shape here. Failing to get the extent
    // does not fail the load.
    if (converted) {
        double w = 0, h = 0;
        bool unchanged = false;
        if (SUCCEEDED(GetObjectExtent(site, site->GetDrawAspect(), &w, &h))) RecordObjectExtent(site, w, h, &unchanged);
    }
    return 0;
}

}  // namespace

// With searchFirst an existing site is returned with a reference of its own. Without it a new site
// is made unconditionally, so the caller must have searched already, or the chain ends up with two
// sites for one shape. On failure the new site is released and so leaves the chain again.
ErrorCode LoadOleObjectSite(BlockRef* sheet, WORD groupId, WORD shapeId, BlockRef*, bool searchFirst,
                            ClientSite** out, bool* fromMaster) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    if (fromMaster) *fromMaster = false;
    if (searchFirst && (*out = FindShapeOleSite(sheet, shapeId, fromMaster)) != nullptr) return 0;
    ClientSite* site = CreateClientSite(DocumentOfObject(sheet), sheet, shapeId, groupId);
    if (!site) return Fail(kErrOutOfMemory, __LINE__);
    ErrorCode e = LoadInto(site, sheet, shapeId, fromMaster);
    if (e) {
        Drop(site->object);
        Drop(site->storage);
        site->Release();
        return e;
    }
    *out = site;
    return 0;
}

// Does nothing when the object is already there, so it may be called repeatedly. After a failure
// the site stays in the chain and keeps any storage it opened; the next try then goes straight to
// loading the object.
ErrorCode LoadSiteObject(ClientSite* site) {
    if (!site || !site->ids.document) return Fail(kErrNullRef, __LINE__);
    if (site->object) return 0;
    SiteSheet sheet(site);
    if (!sheet.sheet) return Fail(kErrNullRef, __LINE__);
    ErrorCode e = LoadInto(site, sheet.sheet, site->ids.shapeId, nullptr);
    if (e) Drop(site->object);
    return e;
}

// Returns 0 when the object offers neither view interface, which LoadInto treats as a failed load.
// The other connections are made even then.
int SetContainedObject(ClientSite* site) {
    const std::u16string app = u"PLEXA";
    const std::u16string doc = DocumentName(site->ids.document, 264);
    int result = 1;
    IViewObject* view = nullptr;
    // IViewObject2 extends IViewObject, so its pointer can be used as the older type. An object
    // that knows only the older interface is asked for that one next.
    if (FAILED(site->object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view))))
        site->object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view));
    if (view) {
        view->SetAdvise(site->GetDrawAspect(), 0, static_cast<IAdviseSink2*>(site));
        view->Release();
    } else {
        result = 0;
    }
    DWORD connection = 0;
    // This connection brings the object's save, close and rename notices; view changes arrive
    // through SetAdvise above.
    site->object->Advise(static_cast<IAdviseSink2*>(site), &connection);
    site->object->SetHostNames(reinterpret_cast<LPCOLESTR>(app.c_str()), reinterpret_cast<LPCOLESTR>(doc.c_str()));
    OleSetContainedObject(site->object, TRUE);
    return result;
}

// result is read as well as written: entering with OLE_E_CLASSDIFF skips OleRun and goes straight
// to the second binding. A caller must therefore set it before the call, to S_OK for a normal run.
ErrorCode RunOleObject(ClientSite* site, HRESULT* result, bool* linkBound) {
    if (linkBound) *linkBound = false;
    if (!site || !site->object) return Fail(kErrNoSiteObject, __LINE__);
    if (site->isStatic) return Fail(kErrStaticObject, __LINE__);
    if (OleIsRunning(site->object)) {
        if (result) *result = S_OK;
        return 0;
    }
    HRESULT hr = result && *result == OLE_E_CLASSDIFF ? OLE_E_CLASSDIFF : OleRun(site->object);
    // Only a link has a source whose class can differ. For an embedded object the same code stays
    // a failure.
    if (hr == OLE_E_CLASSDIFF && site->link) {
        // Bound once more, even though the source's class changed.
        IOleLink* l = nullptr;
        if (SUCCEEDED(site->object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&l)))) {
            IBindCtx* bc = nullptr;
            CreateBindCtx(0, &bc);
            hr = l->BindToSource(OLELINKBIND_EVENIFCLASSDIFF, bc);
            Drop(bc);
            l->Release();
            if (SUCCEEDED(hr) && linkBound) *linkBound = true;
        }
    }
    if (result) *result = hr;
    if (FAILED(hr)) {
        if (site->link) site->sourceUnavailable = true;
        return FailHr(hr, __LINE__);
    }
    return 0;
}

HRESULT ClientSite::DoObjectVerb(LONG verb) {
    if (isStatic) return OLE_E_STATIC;
    if (!object) return S_OK;
    // The object can call back into the site while it runs the verb or closes, and the last
    // outside reference may go meanwhile. The hold keeps this site alive until the call has
    // returned.
    Held held(this);
    HRESULT hr = S_OK;
    // Errors found before running leave hr at S_OK, so E_FAIL is returned in place of a success
    // code.
    if (RunOleObject(this, &hr, nullptr) != 0) return FAILED(hr) ? hr : E_FAIL;
    hr = object->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(this), 0, 0, nullptr);
    // This success code means that the object did not know the verb and fell back to its primary
    // one, which counts as done.
    return hr == OLEOBJ_S_INVALIDVERB ? S_OK : hr;
}

// The site's own flag answers first, since it records notices the object has already sent; only
// then is the object asked. Without an object, or without IPersistStorage on it, there is nothing
// to save and the answer is no.
BOOL ClientSite::IsObjectDirty() {
    if (dirty) return TRUE;
    if (!object) return FALSE;
    IPersistStorage* p = nullptr;
    if (FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p)))) return FALSE;
    const bool d = p->IsDirty() == S_OK;
    p->Release();
    return d;
}

ErrorCode ClientSite::SetShownOpen(BOOL value) {
    // Set even if the sheet cannot be opened; then only the change notice is left out.
    shownOpen = value != FALSE;
    SiteSheet sheet(this);
    if (sheet.sheet)
        NotifyChangeNow(kChangeSheetChanged, sheet.sheet, 0xFFFF, ids.shapeId, kChangeDetailObject);
    return 0;
}

HRESULT ClientSite::CloseObject(DWORD option) {
    if (!object) return S_OK;
    Held held(this);
    return object->Close(option);
}

void ClientSite::OnDataChange(FORMATETC*, STGMEDIUM*) {
    // CloseOleSite sets closing before it closes the object, so notices caused by the closing save
    // do not mark the site or document as changed.
    if (closing) return;
    dirty = true;
    if (ids.document) ids.document->dirty = 1;
}

namespace {

WORD RunDeferredViewUpdate(DWORD, QueueEntry* entry) {
    ClientSite* site = nullptr;
    // The parameter bytes hold the site's address and no reference. FinalRelease cancels the
    // entry, so it does not outlive the site.
    if (entry->params.size() >= sizeof site) std::memcpy(&site, entry->params.data(), sizeof site);
    if (site) DeferredViewUpdate(site);
    return 0;
}

}  // namespace

void ClientSite::OnViewChange(DWORD, LONG) {
    dirty = true;
    // One queued update is enough however many view changes arrive before idle time, so a site
    // with a pending one queues no other. A closing site queues none.
    if (!queuedUpdate && !closing) {
        ClientSite* self = this;
        DWORD id = 0;
        if (QueueIdleAction(0, RunDeferredViewUpdate, &self, sizeof self, &id) == 0) queuedUpdate = id;
    }
    if (ids.document) MarkDocumentDirty(ids.document);
}

HRESULT ClientSite::SaveObject() { return SaveOleSite(this, true, false, false); }

HRESULT ClientSite::GetMoniker(DWORD assign, DWORD which, IMoniker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    DocumentRecordObject* doc = ids.document ? DocumentObjectOfRecord(ids.document) : nullptr;
    switch (which) {
        case OLEWHICHMK_CONTAINER: *out = doc ? doc->GetDocumentMoniker(assign) : nullptr; break;
        case OLEWHICHMK_OBJREL: *out = GetSiteMoniker(this, assign); break;
        case OLEWHICHMK_OBJFULL: {
            IMoniker* container = doc ? doc->GetDocumentMoniker(assign) : nullptr;
            IMoniker* item = GetSiteMoniker(this, assign);
            // The full moniker is the container's followed by the item's. If either is missing,
            // out stays null and the call ends in E_FAIL. The two parts are released here whether
            // or not they were joined.
            if (container && item) container->ComposeWith(item, FALSE, out);
            Drop(container);
            Drop(item);
            break;
        }
        default: return E_FAIL;
    }
    return *out ? S_OK : E_FAIL;
}

HRESULT ClientSite::GetContainer(IOleContainer** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    DocumentRecordObject* doc = ids.document ? DocumentObjectOfRecord(ids.document) : nullptr;
    return doc ? doc->QueryInterface(IID_IOleContainer, reinterpret_cast<void**>(out)) : E_NOINTERFACE;
}

HRESULT ClientSite::ShowObject() {
    if (!ids.document) return E_FAIL;
    return ShowSiteWindow(ids.document, ids.sheetType, ids.sheetId, ids.groupId);
}

// A returned moniker carries a reference for the caller, apart from the one the site keeps. Asking
// for one only if it is there goes by the assigned flag and not by itemMoniker, so a moniker
// assigned before the document was loaded is built anew on request. The temporary mode builds one
// without recording an assignment.
IMoniker* GetSiteMoniker(ClientSite* site, DWORD mode) {
    // Made once and kept: the program's item moniker of the shape, else one
    // of the site's item name.
    auto make = [&]() -> IMoniker* {
        if (!site->itemMoniker) {
            IMoniker* m = nullptr;
            // When the table has a builder its answer is final, even null; the item name is used
            // only without one. A null result is not remembered as a failure, so the next call
            // tries again.
            if (g_services && g_services->BuildItemMoniker)
                m = g_services->BuildItemMoniker(site->ids.document, site->ids.sheetType, site->ids.sheetId,
                                                 site->ids.groupId, nullptr, site->ids.shapeId);
            else if (FAILED(CreateItemMoniker(u"!", site->ids.itemName, &m)))
                m = nullptr;
            site->itemMoniker = m;
        }
        if (site->itemMoniker) site->itemMoniker->AddRef();
        return site->itemMoniker;
    };
    switch (mode) {
        case OLEGETMONIKER_ONLYIFTHERE: return site->monikerAssigned ? make() : nullptr;
        case OLEGETMONIKER_FORCEASSIGN: {
            IMoniker* m = make();
            if (!m) return nullptr;
            // The assignment is written to the shape's row so that it lasts, kept on the site for
            // later calls, and passed to a loaded object. Marking the site dirty makes the next
            // save include the object.
            SetMonikerAssigned(site, true);
            site->monikerAssigned = true;
            if (site->object) site->object->SetMoniker(OLEWHICHMK_OBJREL, m);
            site->dirty = true;
            return m;
        }
        case OLEGETMONIKER_UNASSIGN:
            SetMonikerAssigned(site, false);
            site->monikerAssigned = false;
            Drop(site->itemMoniker);
            return nullptr;
        case OLEGETMONIKER_TEMPFORUSER: return make();
        default: return nullptr;
    }
}

HRESULT SaveOleSite(ClientSite* site, bool sameStorage, bool updateRunning, bool onlyIfDirty) {
    // While being updated or saved, the object may ask its site to save it, which comes back here
    // through SaveObject. The saving flag turns that inner call into a successful no-op.
    if (!site || site->saving || !site->object) return S_OK;
    site->saving = true;
    IPersistStorage* p = nullptr;
    HRESULT hr = site->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p));
    if (SUCCEEDED(hr)) {
        if (onlyIfDirty && !site->dirty && p->IsDirty() != S_OK) {
            p->Release();
            site->saving = false;
            return S_OK;
        }
        HRESULT update = S_OK;
        // A running embedded object is brought up to date first, so that its stored picture
        // matches its data. Links are skipped, as updating one would go to its source.
        if (updateRunning && !site->link && OleIsRunning(site->object)) update = site->object->Update();
        hr = OleSave(p, site->storage, sameStorage ? TRUE : FALSE);
        if (SUCCEEDED(hr)) {
            if (sameStorage) {
                // Null tells the object that its storage is unchanged and ends the state in which
                // it may not write to it.
                hr = p->SaveCompleted(nullptr);
                site->dirty = false;
                site->handsOff = false;
            } else {
                // The object still waits for SaveCompleted, which SaveCompletedSites sends to
                // sites marked like this. The dirty flag also stays until then, and a failed
                // update is reported here.
                site->handsOff = true;
                hr = update;
            }
        }
        p->Release();
    }
    site->saving = false;
    return hr;
}

namespace {

// Runs f over every site of the document, each held; the last failure's error.
template <class F>
ErrorCode ForEachSite(DocumentRecord* document, F f) {
    ErrorCode last = 0;
    ClientSite* s = FirstDocumentSite(document);
    if (s) s->AddRef();
    while (s) {
        ErrorCode e = f(s);
        if (e) last = e;
        // The next site is read after f has run, so one that f appended is visited too. It is held
        // before s is released, because that release may delete s.
        ClientSite* n = s->next;
        if (n) n->AddRef();
        s->Release();
        s = n;
    }
    return last;
}

ErrorCode Mapped(HRESULT hr) { return FAILED(hr) ? FailHr(hr, __LINE__) : 0; }

}  // namespace

ErrorCode SaveAllOleSites(DocumentRecord* document, bool sameStorage) {
    // Pending updates are carried out rather than dropped. That also marks their sites dirty, so
    // the save below, which passes over unchanged sites, includes them.
    CancelQueuedDocumentActions(document, false);
    return ForEachSite(document, [&](ClientSite* s) { return Mapped(SaveOleSite(s, sameStorage, true, true)); });
}

ErrorCode SaveShapeOleObject(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD shapeId) {
    BlockRef* sheet = nullptr;
    ErrorCode e = OpenDocumentObject(document, sheetType, sheetId, &sheet);
    if (e) return e;
    bool fromMaster = false;
    ClientSite* site = FindShapeOleSite(sheet, shapeId, &fromMaster);
    // An object shown from a master belongs to the master's shape, so it is not saved on behalf of
    // the instance.
    if (site && !fromMaster) e = Mapped(SaveOleSite(site, true, true, true));
    if (site) site->Release();
    ReleaseBlock(&sheet, nullptr, 0);
    return e;
}

ErrorCode SaveSheetOleObjects(BlockRef* sheet) {
    DocumentRecord* document = DocumentOfObject(sheet);
    if (!document || !IsBoundRef(sheet)) return 0;
    const WORD type = SheetTypeOf(sheet), id = sheet->id;
    for (ClientSite* s = FirstDocumentSite(document); s; s = s->next) {
        if (s->ids.sheetId != id || s->ids.sheetType != type) continue;
        Held held(s);
        // Stops at the first failure, unlike SaveAllOleSites, which goes on through the chain and
        // returns the last error.
        if (ErrorCode e = Mapped(SaveOleSite(s, true, true, true))) return e;
    }
    return 0;
}

// Makes each loaded object let go of its storage, which it must not touch again until
// SaveCompletedSites. The mark is set even if the object reports an error, so it still gets that
// second call.
ErrorCode HandsOffSites(DocumentRecord* document) {
    return ForEachSite(document, [](ClientSite* s) -> ErrorCode {
        if (!s->object) return 0;
        IPersistStorage* p = nullptr;
        if (FAILED(s->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p)))) return 0;
        HRESULT hr = p->HandsOffStorage();
        p->Release();
        s->handsOff = true;
        return Mapped(hr);
    });
}

ErrorCode SaveCompletedSites(DocumentRecord* document, bool kept) {
    return ForEachSite(document, [&](ClientSite* s) -> ErrorCode {
        if (!s->handsOff || !s->object) return 0;
        IPersistStorage* p = nullptr;
        if (FAILED(s->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p)))) return 0;
        // Null says that the object keeps the storage it has. An object that went through
        // HandsOffStorage has none left and must be handed one, which is what kept as false does.
        HRESULT hr = p->SaveCompleted(kept ? nullptr : s->storage);
        p->Release();
        s->dirty = false;
        s->handsOff = false;
        return Mapped(hr);
    });
}

bool AnySiteDirty(DocumentRecord* document) {
    for (ClientSite* s = FirstDocumentSite(document); s; s = s->next)
        if (s->IsObjectDirty()) return true;
    return false;
}

// Without force an object may refuse to close, and then the site stays as it was. With force a
// refusal is overridden and the result is 0. The site itself survives as long as others hold it,
// but without object, moniker, storage or bytes.
ErrorCode CloseOleSite(ClientSite* site, bool force) {
    if (!site) return 0;
    Held held(site);
    site->closing = true;
    if (site->object) {
        HRESULT hr = site->object->Close(OLECLOSE_SAVEIFDIRTY);
        if (FAILED(hr) && !force) {
            // Refused: the object stays loaded and the shape keeps following it.
            site->closing = false;
            return FailHr(hr, __LINE__);
        }
        Drop(site->object);
    }
    Drop(site->itemMoniker);
    // Cuts off callers in other processes, whose connections would otherwise keep references to
    // the storage after the site has dropped its own. The site is cut off in the same way below.
    if (force && site->storage) CoDisconnectObject(site->storage, 0);
    Drop(site->storage);
    CloseObjectBytes(&site->bytes);
    if (force) CoDisconnectObject(site->Unknown(), 0);
    return 0;
}

ErrorCode CloseOleObjects(DocumentRecord* document, WORD sheetId, WORD sheetType, bool force) {
    if (!document) return 0;
    // Done while the objects are still loaded, since a pending update takes the shape's size from
    // its object.
    CancelQueuedDocumentActions(document, false);
    // 0xFFFF in either argument selects every site of the document.
    const bool all = sheetId == 0xFFFF || sheetType == 0xFFFF;
    ErrorCode first = 0, lastResult = 0;
    bool anyFailed = false;
    ForEachSite(document, [&](ClientSite* s) -> ErrorCode {
        if (!all && (s->ids.sheetId != sheetId || s->ids.sheetType != sheetType)) return 0;
        lastResult = CloseOleSite(s, force);
        if (lastResult) {
            anyFailed = true;
            if (!first) first = lastResult;
        }
        return 0;
    });
    if (!anyFailed && force) {
        // The document goes: every site lets go of it and leaves the chain.
        ClientSite* s = FirstDocumentSite(document);
        // A site can outlive its document when others still hold it. The entry is erased as a
        // whole and each site's document cleared, so that a later FinalRelease does not look for a
        // chain that is gone.
        Chains().erase(document);
        while (s) {
            ClientSite* n = s->next;
            s->next = nullptr;
            s->ids.document = nullptr;
            s->ids.sheetRef = nullptr;
            s->ids.sheetId = s->ids.sheetType = s->ids.groupId = s->ids.shapeId = 0xFFFF;
            s = n;
        }
    }
    // The last site's error wins, else the first one met. If three sites end in A, B and 0 the
    // result is A; if they end in A, 0 and B it is B.
    return lastResult ? lastResult : first;
}

namespace {

struct UnderContext {
    DocumentRecord* document;
    WORD sheetType, sheetId;
};

ErrorCode CloseOneUnder(SheetCursor* cursor, void* context) {
    auto* c = static_cast<UnderContext*>(context);
    for (ClientSite* s = FirstDocumentSite(c->document); s; s = s->next)
        if (s->ids.sheetId == c->sheetId && s->ids.sheetType == c->sheetType && s->ids.shapeId == cursor->sheet) {
            // The walk over the chain has to end after this call, as closing can let go of the
            // site's last reference and s could then no longer be followed.
            CloseOleSite(s, true);
            break;
        }
    return 0;
}

}  // namespace

ErrorCode CloseOleObjectsUnder(BlockRef* sheet, WORD shapeId) {
    DocumentRecord* document = DocumentOfObject(sheet);
    // Without a site in the document there is nothing to close, so the shape tree is not walked.
    if (!document || !FirstDocumentSite(document)) return 0;
    UnderContext context{document, SheetTypeOf(sheet), sheet->id};
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    ErrorCode e = ForEachSheetInTree(&c, shapeId, CloseOneUnder, nullptr, &context);
    ReleaseSheetCursor(&c);
    return e;
}

// With discard the pending update is dropped; without it the update is carried out at once in
// place of the queued one. Nothing happens when none is pending, so the size is not refreshed
// then.
void CancelQueuedSiteActions(ClientSite* site, bool discard) {
    if (!site || !site->queuedUpdate) return;
    CancelQueuedAction(site->queuedUpdate);
    // Cleared before the size update, so that a view change raised by it can queue a new one.
    site->queuedUpdate = 0;
    if (!discard) {
        UpdateShapeSizeFromObject(site);
        site->dirty = true;
    }
}

void CancelQueuedDocumentActions(DocumentRecord* document, bool discard) {
    ForEachSite(document, [&](ClientSite* s) -> ErrorCode {
        CancelQueuedSiteActions(s, discard);
        return 0;
    });
}

ErrorCode QueryOleSite(ClientSite* site, REFIID riid, void** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    if (!site) return Fail(kErrNullRef, __LINE__);
    // The site answers first, so IUnknown and the sink interfaces yield the site and not the
    // object. The object and the storage are then handed out directly, and what is left goes to
    // the object.
    if (SUCCEEDED(site->QueryInterface(riid, out))) return 0;
    if (riid == IID_IOleObject && site->object) {
        site->object->AddRef();
        *out = site->object;
        return 0;
    }
    if (riid == IID_IStorage && site->storage) {
        site->storage->AddRef();
        *out = site->storage;
        return 0;
    }
    if (!site->object) return Fail(kErrNoSiteObject, __LINE__);
    HRESULT hr = site->object->QueryInterface(riid, out);
    return FAILED(hr) ? FailHr(hr, __LINE__) : 0;
}

ErrorCode GetShapeOleInterface(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId, WORD shapeId,
                               REFIID riid, void** out, ClientSite** siteOut) {
    if (out) *out = nullptr;
    if (siteOut) *siteOut = nullptr;
    BlockRef* sheet = nullptr;
    ErrorCode e = OpenDocumentObject(document, sheetType, sheetId, &sheet);
    if (e) return e;
    ClientSite* site = FindShapeOleSite(sheet, shapeId, nullptr);
    // The search has just been made, so the load is told not to repeat it.
    if (!site) e = LoadOleObjectSite(sheet, groupId, shapeId, nullptr, false, &site, nullptr);
    if (!e) e = QueryOleSite(site, riid, out);
    ReleaseBlock(&sheet, nullptr, 0);
    if (e) {
        if (site) site->Release();
        return e;
    }
    // The reference from the search or load passes to the caller who asked for the site; otherwise
    // it is given back here. On failure siteOut stays null.
    if (siteOut) *siteOut = site;
    else site->Release();
    return 0;
}

HRESULT GetOleItemObject(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId, WORD shapeId,
                         DWORD bindSpeed, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    BlockRef* sheet = nullptr;
    if (OpenDocumentObject(document, sheetType, sheetId, &sheet) != 0) return MK_E_NOOBJECT;
    HRESULT hr = S_OK;
    ClientSite* site = FindShapeOleSite(sheet, shapeId, nullptr);
    if (!site) {
        // An immediate bind does not wait for a shape that has no site yet to be loaded.
        if (bindSpeed == BINDSPEED_IMMEDIATE) hr = MK_E_EXCEEDEDDEADLINE;
        else if (LoadOleObjectSite(sheet, groupId, shapeId, nullptr, false, &site, nullptr) != 0) hr = MK_E_NOOBJECT;
    }
    // The search may return a site whose object failed to load, and the calls below need one.
    if (SUCCEEDED(hr) && !site->object) hr = MK_E_NOOBJECT;
    DWORD misc = 0;
    // An object can forbid links to itself inside a container; it is then reported as not there,
    // as is one whose status cannot be read.
    if (SUCCEEDED(hr) && (FAILED(site->object->GetMiscStatus(DVASPECT_CONTENT, &misc)) ||
                          (misc & OLEMISC_CANTLINKINSIDE)))
        hr = MK_E_NOOBJECT;
    if (SUCCEEDED(hr) && !OleIsRunning(site->object)) {
        if (bindSpeed == BINDSPEED_MODERATE) hr = MK_E_EXCEEDEDDEADLINE;
        else RunOleObject(site, &hr, nullptr);
    }
    if (SUCCEEDED(hr)) hr = site->object->QueryInterface(riid, out);
    if (site) site->Release();
    ReleaseBlock(&sheet, nullptr, 0);
    return hr;
}

ErrorCode RenameDocumentSites(DocumentRecord* document, IMoniker* container) {
    if (!document && !container) return 0;
    const std::u16string app = u"PLEXA";
    const std::u16string doc = DocumentName(document, 31);
    for (ClientSite* s = FirstDocumentSite(document); s; s = s->next) {
        if (!s->object) continue;
        // Only objects with an assigned moniker hear of the new container moniker, while the host
        // names go to every loaded object. One loaded later gets its names in SetContainedObject.
        if (s->monikerAssigned && container) s->object->SetMoniker(OLEWHICHMK_CONTAINER, container);
        s->object->SetHostNames(reinterpret_cast<LPCOLESTR>(app.c_str()), reinterpret_cast<LPCOLESTR>(doc.c_str()));
    }
    return 0;
}

ErrorCode ReadObjectFlags(BlockRef* sheet, WORD shapeId, ClientSite* site, bool* compound) {
    ForeignImageRow row{};
    ErrorCode e = ReadOleRow(sheet, shapeId, &row);
    if (e) return e;
    OleImagePart part;
    std::memcpy(&part, row.rest, sizeof part);
    // The 32 flag bits lie in two 16-bit fields, the low half in flags and the high half in zero:
    // 0x0001 and 0x0002 make 0x00020001. WriteObjectFlags splits them the same way.
    const DWORD flags = part.flags | (static_cast<DWORD>(part.zero) << 16);
    const bool isCompound = (flags & kOleFlagCompound) != 0;
    site->link = (flags & kOleFlagLink) != 0;
    // The icon field counts only for compound data, so an OLE 1 object is read as not shown as an
    // icon.
    site->icon = isCompound && part.showAsIcon != 0;
    site->monikerAssigned = (flags & kOleFlagMonikerAssigned) != 0;
    if (compound) *compound = isCompound;
    return 0;
}

// The flags are rebuilt from the four arguments and replace both halves in the row. A caller
// changing one of them must therefore pass the present values of the others, as SetMonikerAssigned
// does. Link and embedded exclude each other.
ErrorCode WriteObjectFlags(ClientSite* site, bool link, bool icon, bool monikerAssigned, bool compound) {
    struct Flags {
        DWORD flags;
        bool icon;
    } f{(link ? kOleFlagLink : kOleFlagEmbedded) | (monikerAssigned ? kOleFlagMonikerAssigned : 0) |
            (compound ? kOleFlagCompound : 0),
        icon};
    ErrorCode e = EditOleImagePart(
        site,
        [](OleImagePart* part, void* context) {
            const Flags* f = static_cast<const Flags*>(context);
            part->flags = static_cast<WORD>(f->flags);
            part->zero = static_cast<WORD>(f->flags >> 16);
            part->showAsIcon = f->icon ? 1 : 0;
            return true;
        },
        &f);
    if (e) return e;
    MarkDocumentDirty(site->ids.document);
    return 0;
}

ErrorCode SetMonikerAssigned(ClientSite* site, bool value) {
    // Compound is passed as true because loading leaves the data in that form, converting OLE 1
    // data first.
    return WriteObjectFlags(site, site->link, site->icon, value, true);
}
