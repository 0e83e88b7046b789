/*
 * Makes new OLE objects for shapes, from an insert choice or from transferred data, and carries
 * out the site operations that replace, convert or describe an object. Creation runs in a fixed
 * order: site, storage on the shape's data blocks, object in that storage, common finishing, then
 * flags and dirty marks; a failure once the site exists goes through Abandon. Conversion relies on
 * the storage outliving the object: the object is unloaded, the change is made, and the object is
 * loaded again from the same storage. The site's link, icon and dirty fields carry the results
 * between these steps.
 */
#include "ole/container/insert_objects.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "ole/container/client_site.h"
#include "ole/container/object_extents.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_objects.h"
#include "platform/ole/ole_ui_library.h"

namespace {

// The document root record's byte that marks a drawing with OLE links
// (kept in the file, so that its links are looked at when it opens).
constexpr DWORD kRootHasLinks = 106;

constexpr SHORT kLine = 31800;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }
ErrorCode FailHr(HRESULT hr, int line) { return Fail(HresultToError(hr), line); }


// Characters below 0x100 keep their value as one byte and higher ones become '?': U+00E9 gives
// byte E9, U+20AC gives '?'. Null gives an empty string.
std::string Narrow(LPCOLESTR w) {
    std::string s;
    for (; w && *w; ++w) s += *w < 0x100 ? static_cast<char>(*w) : '?';
    return s;
}

// Link flag from the object, extent, dirty marks: what creation from a
// choice and from data share once the object is made.
ErrorCode FinishNewObject(ClientSite* site, DocumentRecord* document, bool icon, HGLOBAL iconPicture, double* width,
                          double* height) {
    // Whether the object is a link is asked of the object itself, whatever the caller requested.
    // Only the interface's presence matters, so it is released at once. The document's mark is set
    // here but not cleared for an embedded object, since other shapes may hold links.
    if (IOleLink* l = QueryOleInterface<IOleLink>(site->object, IID_IOleLink)) {
        l->Release();
        site->link = true;
        SetDocumentHasLinks(document, true);
    } else {
        site->link = false;
    }
    // Zero is the failure result here, unlike the functions that return an ErrorCode.
    if (!SetContainedObject(site)) return Fail(kErrOutOfMemory, __LINE__);
    // Icon objects are created with OLERENDER_NONE, so the icon has to be put in the cache here.
    // The first FALSE keeps whatever the old aspect had cached, and the TRUE moves the view advise
    // to the new aspect.
    if (icon) {
        DWORD aspect = DVASPECT_CONTENT;
        OleStdSwitchDisplayAspect(site->object, &aspect, DVASPECT_ICON, iconPicture, FALSE, TRUE,
                                  static_cast<IAdviseSink2*>(site), nullptr);
    }
    double w = 0, h = 0;
    // Measured after the switch to the icon, since GetDrawAspect follows site->icon. Each zero
    // side becomes 1.0 by itself: 0 by 2.5 gives 1.0 by 2.5.
    GetObjectExtent(site, site->GetDrawAspect(), &w, &h);
    *width = w == 0 ? 1.0 : w;
    *height = h == 0 ? 1.0 : h;
    return 0;
}

void MarkMasterShape(ClientSite* site, BlockRef* sheet, WORD shapeId) {
    if (site->ids.sheetType != kPartMaster) return;
    BlockRef* shape = nullptr;
    if (OpenBlockById(sheet, &shape, shapeId, 0) == 0) {
        // The bit is in byte 16, so the block needs at least 17 bytes; a shorter one is left
        // alone.
        if (shape->size > 16) {
            shape->address[16] |= 0x8;
            SetBlockFlags(shape, kFlagModified);
        }
        ReleaseBlock(&shape, nullptr, 0);
    }
}

// Undoes a creation at any stage, as object and storage may each still be null. The object goes
// first because it works on the storage, and the last Release gives up the creator's reference, so
// the site must not be used afterwards.
void Abandon(ClientSite* site) {
    if (site->object) {
        site->object->Close(OLECLOSE_NOSAVE);
        site->object->Release();
        site->object = nullptr;
    }
    if (site->storage) site->storage->Release();
    site->storage = nullptr;
    site->Release();
}

}  // namespace

void SetDocumentHasLinks(DocumentRecord* document, bool value) {
    BlockRef* root = document ? document->root : nullptr;
    if (!IsBoundRef(root) || root->size < kDocumentRootFixedBytes) return;
    const BYTE mark = value ? 1 : 0;
    // An unchanged mark returns early, so setting the same value again does not flag the root
    // block as modified.
    if (root->address[kRootHasLinks] == mark) return;
    root->address[kRootHasLinks] = mark;
    SetBlockFlags(root, kFlagModified);
}
bool DocumentHasLinks(DocumentRecord* document) {
    BlockRef* root = document ? document->root : nullptr;
    return IsBoundRef(root) && root->size >= kDocumentRootFixedBytes && root->address[kRootHasLinks] != 0;
}

// The compound file is built directly on the site's byte array, so the array must stay open as
// long as the storage lives. A failure cleans up nothing here; the callers abandon the site.
ErrorCode CreateSiteStorage(ClientSite* site) {
    bool fromMaster = false;
    ErrorCode e = OpenObjectBytes(&site->bytes, true, true, &fromMaster);
    if (e) return e;
    HRESULT hr = StgCreateDocfileOnILockBytes(&site->bytes, kCreateAccessMode, 0, &site->storage);
    return FAILED(hr) ? FailHr(hr, __LINE__) : 0;
}

// On success the caller gets the site with its reference; on failure *out stays null. The size
// starts at 1.0 by 1.0, so it is defined even when creation fails early.
ErrorCode CreateObjectFromInsertChoice(const InsertChoice& choice, DocumentRecord* document, BlockRef* sheet,
                                       WORD shapeId, WORD groupId, ClientSite** out, double* width,
                                       double* height, bool* link, bool* icon) {
    *out = nullptr;
    *width = *height = 1.0;
    *link = false;
    // A choice of neither a class nor a file makes nothing.
    if (!(choice.flags & (kInsertNew | kInsertFromFile))) return Fail(kErrNoInsertChoice, __LINE__);
    ClientSite* site = CreateClientSite(document, sheet, shapeId, groupId);
    if (!site) return Fail(kErrOutOfMemory, __LINE__);
    ErrorCode e = CreateSiteStorage(site);
    if (e) {
        Abandon(site);
        return e;
    }
    *icon = site->icon = (choice.flags & kInsertAsIcon) != 0;
    // An object shown as an icon needs no picture of its content, so none is cached at creation.
    const DWORD render = site->icon ? OLERENDER_NONE : OLERENDER_DRAW;
    OLECHAR file[266];
    std::memcpy(file, choice.fileName, sizeof choice.fileName);
    // Guarantees an end to the name even if the record's field is filled to its last character.
    file[265] = 0;
    HRESULT hr;
    CLSID cls;  // the packed record's class, aligned for the calls
    std::memcpy(&cls, reinterpret_cast<const BYTE*>(&choice) + offsetof(InsertChoice, classId), sizeof cls);
    // A new object wins over a link, and the link flag counts only together with a file: new plus
    // link makes a new object, while link alone was already refused above.
    if (choice.flags & kInsertNew) {
        hr = OleCreate(cls, IID_IOleObject, render, nullptr, site, site->storage,
                       reinterpret_cast<void**>(&site->object));
    } else if (choice.flags & kInsertLink) {
        hr = OleCreateLinkToFile(file, IID_IOleObject, render, nullptr, site, site->storage,
                                 reinterpret_cast<void**>(&site->object));
    } else {
        hr = OleCreateFromFile(GUID_NULL, file, IID_IOleObject, render, nullptr, site, site->storage,
                               reinterpret_cast<void**>(&site->object));
    }
    // Success codes of the cache (a format it does not keep) are successes.
    if (FAILED(hr)) {
        Abandon(site);
        return FailHr(hr, __LINE__);
    }
    e = FinishNewObject(site, document, site->icon, static_cast<HGLOBAL>(choice.iconPicture), width, height);
    *link = site->link;
    // Only a new object is shown for editing, as it is still empty; one made from a file or link
    // is not opened. If showing it fails, the whole insertion is abandoned.
    if (!e && (choice.flags & kInsertNew) && !choice.noShow) {
        hr = site->object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, 0, nullptr);
        if (FAILED(hr)) e = FailHr(hr, __LINE__);
    }
    if (e) {
        Abandon(site);
        return e;
    }
    site->dirty = true;
    CLSID user{};
    site->object->GetUserClassID(&user);
    // If the class cannot be read, user stays the null class and the object is saved. The last
    // argument, false, saves it whether or not it is dirty. The one excepted class stays marked
    // dirty instead.
    if (user != CLSID_NoSaveAtCreation) SaveOleSite(site, true, true, false);
    WriteObjectFlags(site, site->link, site->icon, false, true);
    MarkDocumentDirty(document);
    MarkMasterShape(site, sheet, shapeId);
    *out = site;
    return 0;
}

// *link goes both ways: on entry it asks for a link, on success it tells whether the object really
// is one, and after a failure it keeps the request. Unlike an insert choice, this neither shows
// nor saves the object, but leaves the site marked dirty.
ErrorCode CreateObjectFromData(IDataObject* data, DocumentRecord* document, BlockRef* sheet, WORD shapeId,
                               WORD groupId, ClientSite** out, double* width, double* height, bool* link, bool icon,
                               HGLOBAL iconPicture) {
    *out = nullptr;
    *width = *height = 1.0;
    ClientSite* site = CreateClientSite(document, sheet, shapeId, groupId);
    if (!site) return Fail(kErrOutOfMemory, __LINE__);
    site->link = *link;
    site->icon = icon;
    ErrorCode e = CreateSiteStorage(site);
    if (e) {
        Abandon(site);
        return e;
    }
    const DWORD render = icon ? OLERENDER_NONE : OLERENDER_DRAW;
    HRESULT hr = *link ? OleCreateLinkFromData(data, IID_IOleObject, render, nullptr, site, site->storage,
                                               reinterpret_cast<void**>(&site->object))
                       : OleCreateFromData(data, IID_IOleObject, render, nullptr, site, site->storage,
                                           reinterpret_cast<void**>(&site->object));
    if (FAILED(hr)) {
        Abandon(site);
        return FailHr(hr, __LINE__);
    }
    e = FinishNewObject(site, document, icon, iconPicture, width, height);
    if (e) {
        Abandon(site);
        return e;
    }
    *link = site->link;
    site->dirty = true;
    WriteObjectFlags(site, site->link, site->icon, false, true);
    MarkDocumentDirty(document);
    MarkMasterShape(site, sheet, shapeId);
    *out = site;
    return 0;
}

// The object is released and cleared even when Close fails, and the result is Close's. The storage
// stays, so ReloadSiteObject can bring the object back.
HRESULT UnloadSiteObject(ClientSite* site, DWORD option) {
    if (!site->object) return S_OK;
    HRESULT hr = site->object->Close(option);
    site->object->Release();
    site->object = nullptr;
    return hr;
}

HRESULT ReloadSiteObject(ClientSite* site) {
    if (site->object) return S_OK;
    if (!site->storage) return OLE_E_NOSTORAGE;
    HRESULT hr = OleLoad(site->storage, IID_IOleObject, site, reinterpret_cast<void**>(&site->object));
    // OleLoad gives a new object, so the container set-up done at creation has to be repeated on
    // it.
    if (SUCCEEDED(hr)) SetContainedObject(site);
    return hr;
}

// Every output is optional and cleared first. The strings are allocated for the caller, who frees
// them with CoTaskMemFree, as DescribeObject does.
HRESULT ClientSite::GetConvertInfo(CLSID* clsid, WORD* format, LPSTR* userType, LPSTR* linkSource, HGLOBAL* iconOut) {
    if (clsid) *clsid = GUID_NULL;
    if (format) *format = 0;
    if (userType) *userType = nullptr;
    if (linkSource) *linkSource = nullptr;
    if (iconOut) *iconOut = 0;
    HRESULT hr = S_OK;
    CLSID cls = GUID_NULL;
    // An embedded object's class comes from its storage, which needs no running server. A link
    // leaves cls null here, so its class is asked of the object further down.
    if (!link && storage) hr = ReadClassStg(storage, &cls);
    if (link && object) {
        if (IOleLink* l = QueryOleInterface<IOleLink>(object, IID_IOleLink)) {
            LPOLESTR name = nullptr;
            hr = l->GetSourceDisplayName(&name);
            if (SUCCEEDED(hr) && linkSource) *linkSource = OleStdCopyString(Narrow(name).c_str());
            CoTaskMemFree(name);
            l->Release();
        }
    }
    if (cls == GUID_NULL && object) hr = object->GetUserClassID(&cls);
    if (clsid) *clsid = cls;
    if (userType) {
        char type[129];
        if (OleStdGetUserTypeOfClass(cls, type, sizeof type)) *userType = OleStdCopyString(type);
    }
    // The icon picture is fetched only while the site shows an icon, and its handle is left to the
    // caller.
    if (icon && iconOut) {
        IDataObject* d = nullptr;
        if (QueryOleSite(this, IID_IDataObject, reinterpret_cast<void**>(&d)) == 0) {
            STGMEDIUM m{};
            *iconOut = OleStdGetData(d, CF_METAFILEPICT, nullptr, DVASPECT_ICON, &m);
            d->Release();
        }
    }
    return hr;
}

HRESULT ClientSite::ConvertObjectTo(REFCLSID clsid) {
    // The unloaded object gives up its references to the site, so the site holds one on itself
    // until the work is done.
    AddRef();
    // Saving before the unload brings unsaved edits into the storage, which is what gets
    // converted.
    UnloadSiteObject(this, OLECLOSE_SAVEIFDIRTY);
    const HRESULT hr = OleStdDoConvert(storage, clsid);
    // The old object comes back even when the conversion failed.
    ReloadSiteObject(this);
    dirty = true;
    DWORD misc = 0;
    // The new class may be static where the old was not, or the other way round, so the flag is
    // read again. It keeps its old value if there is no object to ask.
    if (object && SUCCEEDED(object->GetMiscStatus(GetDrawAspect(), &misc))) isStatic = (misc & OLEMISC_STATIC) != 0;
    Release();
    return hr;
}

HRESULT ClientSite::ActivateObjectAs(REFCLSID clsid, LPCSTR userType, REFCLSID newClass) {
    AddRef();
    UnloadSiteObject(this, OLECLOSE_SAVEIFDIRTY);
    const HRESULT hr = OleStdDoTreatAsClass(userType, clsid, newClass);
    ReloadSiteObject(this);
    dirty = true;
    Release();
    return hr;
}

HRESULT ClientSite::SetViewAspect(DWORD current, DWORD aspect, HGLOBAL iconPicture, BOOL* mustUpdate) {
    if (!object) return E_UNEXPECTED;
    DWORD now = current;
    // The first TRUE drops the old aspect's cache, which FinishNewObject keeps. The call updates
    // now only when the switch works.
    HRESULT hr = OleStdSwitchDisplayAspect(object, &now, aspect, iconPicture, TRUE, TRUE,
                                           static_cast<IAdviseSink2*>(this), mustUpdate);
    dirty = true;
    // Taken from the aspect in force, not the one asked for: if a switch from content to icon
    // fails, now is still DVASPECT_CONTENT and icon stays false.
    icon = now == DVASPECT_ICON;
    return hr;
}

HRESULT ClientSite::SetObjectIcon(HGLOBAL iconPicture) {
    if (!object) return E_UNEXPECTED;
    const BOOL ok = OleStdSetIconInCache(object, iconPicture);
    dirty = true;
    MarkDocumentDirty(ids.document);
    return ok ? S_OK : E_FAIL;
}

HRESULT CacheObjectContent(ClientSite* site) {
    IOleCache* cache = QueryOleInterface<IOleCache>(site->object, IID_IOleCache);
    if (!cache) return E_NOINTERFACE;
    // No clipboard format and TYMED_NULL ask for a view cache, leaving the choice of picture
    // format to the cache.
    FORMATETC f{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD connection = 0;
    HRESULT hr = cache->Cache(&f, ADVF_PRIMEFIRST, &connection);
    cache->Release();
    // Folds other success codes, such as the one for a view already cached, into S_OK.
    return SUCCEEDED(hr) ? S_OK : hr;
}

// The object is closed unsaved first, so that it no longer works on the storage when Revert drops
// what was not committed. It stays unloaded; ReloadSiteObject brings back the earlier state.
HRESULT DiscardObjectChanges(ClientSite* site) {
    UnloadSiteObject(site, OLECLOSE_NOSAVE);
    return site->storage ? site->storage->Revert() : S_OK;
}

bool IsOwnDrawingObject(ClientSite* site) {
    CLSID cls{};
    return site->object && SUCCEEDED(site->object->GetUserClassID(&cls)) && cls == CLSID_OwnDrawing;
}

// Both texts are cut to their buffers and terminated: "Sketch" in a buffer of 4 becomes "Ske".
// Without a user type the text is "OLE", and without a matching verb it is "&edit". Missing
// arguments leave the buffers untouched.
void GetObjectVerbText(ClientSite* site, char* userType, size_t userSize, LONG verb, char* verbText,
                       size_t verbSize) {
    if (!site || !site->object || !userType || !verbText || !userSize || !verbSize) return;
    LPOLESTR type = nullptr;
    std::string t = SUCCEEDED(site->object->GetUserType(USERCLASSTYPE_SHORT, &type)) && type ? Narrow(type) : "OLE";
    CoTaskMemFree(type);
    std::strncpy(userType, t.c_str(), userSize - 1);
    userType[userSize - 1] = '\0';
    std::string v = "&Edit";
    IEnumOLEVERB* verbs = nullptr;
    if (SUCCEEDED(site->object->EnumVerbs(&verbs)) && verbs) {
        OLEVERB one{};
        ULONG got = 0;
        while (verbs->Next(1, &one, &got) == S_OK && got == 1) {
            const bool match = one.lVerb == verb;
            if (match) v = Narrow(one.lpszVerbName);
            // The enumerator hands over each name, so it is freed whether or not it matched, and
            // before the loop is left.
            CoTaskMemFree(one.lpszVerbName);
            if (match) break;
        }
        verbs->Release();
    }
    // Only the verb is lowered; the type keeps its case and the ampersand stays. The unsigned cast
    // matters because Narrow can yield bytes above 0x7F, which tolower must not get as negative
    // values.
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::strncpy(verbText, v.c_str(), verbSize - 1);
    verbText[verbSize - 1] = '\0';
}
