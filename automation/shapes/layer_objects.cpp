/*
 * Implements the members of the Layer and Layers objects of a page or master and makes those
 * objects. A call arrives through the two member tables at the end, with the object as a void
 * pointer and the arguments as VARIANTs. Reads walk the rows of the Layers section, while changes
 * go out as requests on an object's session. A Layer holds a name and no row number, so a member
 * that needs the row looks it up first. Layers also caches the names in use, for as long as the
 * sheet write serial and the row parts generation stay the same.
 */
#include "automation/shapes/layer_objects.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/base/reference_store.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_object.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "dialogs/layers/layer_commands.h"
#include "dialogs/layers/layer_dialogs.h"
#include "model/shapes/layers.h"
#include "platform/oleaut/variant.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_write_serial.h"
#include "shell/actions/action_queue.h"

namespace {

// Stands for no row in FindRow and for no name list in a layer assignment record.
constexpr WORD kNone = 0xFFFF;
constexpr size_t kNameField = 32;  // 31 characters and the NUL

// ASCII letters alone compared without case.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The NUL takes part in the comparison, so a name that is only the beginning of the other differs
// at its end. "Walls" matches "WALLS", while accented letters must be the same byte.
bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const char x = Folded(*a), y = Folded(*b);
        if (x != y) return false;
        if (!x) return true;
    }
}
std::string FoldedName(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = Folded(c);
    return out;
}

// Walks the rows of the page's Layers section in order until the visitor
// answers true (row number, name, whether it is in use): false when the
// walk reached the end, or the store could not be had.
template <typename Visit>
bool WalkLayerRows(const ObjectReference& page, Visit visit) {
    // From here on the store must be given back on every path, so the loop leaves by a flag or a
    // break and not by a return.
    BlockRef* store = nullptr;
    if (OpenReferenceStore(page, &store)) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool stopped = false;
    if (SeekSheet(&c, 0) == 0) {
        // Stopping short of 0xFFFF keeps that number free to mean no row and keeps the WORD
        // counter from wrapping to 0.
        for (WORD row = 0; row < kNone && !stopped; ++row) {
            // A new zeroed buffer for each row. The visitor gets a pointer into it, so a name
            // wanted after the visit has to be copied.
            char name[kNameField] = {};
            LayerProperties props{};
            // A row that cannot be read is how the walk learns that it has passed the last one.
            if (GetLayerProperties(&c, row, name, sizeof name, &props) != 0) break;
            stopped = visit(row, name, props.status == kLayerInUse);
        }
    }
    ReleaseSheetCursor(&c);
    ReleaseBlock(&store, nullptr, 0);
    // The failed read that ends an ordinary walk leaves an error trace, which must not be taken
    // for a failure of the member.
    ClearErrorTrace();
    return stopped;
}

// The name of the index-th layer in use (0-based).
bool LayerNameAt(const ObjectReference& page, WORD index, std::string* name) {
    // Counts rows in use only. With the rows Walls, a deleted one and Doors, index 1 passes Walls
    // at count 0, skips the deleted row and stops at Doors.
    WORD seen = 0;
    return WalkLayerRows(page, [&](WORD, const char* rowName, bool inUse) {
        if (!inUse) return false;
        if (seen++ != index) return false;
        *name = rowName;
        return true;
    });
}

// The visitor answers false for every row, so the walk runs to the end; a store that cannot be
// opened counts as 0.
WORD CountLayers(const ObjectReference& page) {
    WORD count = 0;
    WalkLayerRows(page, [&](WORD, const char*, bool inUse) {
        if (inUse) ++count;
        return false;
    });
    return count;
}

// A BSTR as a name field of the layer records, cut to fit.
std::string NameOf(BSTR text) {
    // The zeroed field of 32 bytes bounds the result to 31 characters, which lets callers copy it
    // into a zeroed record and still have a NUL after it.
    char field[kNameField] = {};
    AnsiFieldCut(text, field, sizeof field);
    return field;
}

}  // namespace

// Drops the shape and cell parts, so that references made from different shapes of one page
// compare equal.
ObjectReference LayerPageOf(const ObjectReference& reference) {
    return PartReference(reference.document, reference.kind, reference.index);
}

// ---- The objects ----

LayerObject::LayerObject(const ObjectReference& page, const char* name, IUnknown* outer, bool found)
    : DocumentContentObject(outer, &kLayerTable, &IID_PlexaLayer, kObjectTypeLayer), page_(LayerPageOf(page)) {
    // Without a session there is nothing to close, and the name stays empty.
    if (GetSessionId() == kNoSession) return;
    WORD row = 0, position = 0;
    name_ = name ? name : "";
    // The search is skipped when the caller has just found the name, which saves a second walk
    // over the rows. An empty name is refused even then.
    if (name_.empty() || (!found && !FindRow(&row, &position))) CloseSession();
}

// Case counts here although FindRow ignores it. Asking for "Walls" and then "walls" therefore
// gives two Layer objects that both find the same row.
bool LayerObject::IsSameLayer(const ObjectReference& page, const char* name) const {
    return SameReference(page_, LayerPageOf(page)) && name && name_ == name;
}

bool LayerObject::FindRow(WORD* row, WORD* position) const {
    *row = kNone;
    *position = 0;
    // Position counts the rows in use from 1, row counts all from 0. With Walls, a deleted row and
    // Doors, the name Doors gives row 2 and position 2. If several rows match, the first wins; if
    // none does, the outputs keep 0xFFFF and 0.
    WORD seen = 0;
    return WalkLayerRows(page_, [&](WORD at, const char* rowName, bool inUse) {
        if (!inUse) return false;
        ++seen;
        if (!SameName(rowName, name_.c_str())) return false;
        *row = at;
        *position = seen;
        return true;
    });
}

LayersObject::LayersObject(const ObjectReference& page, IUnknown* outer)
    : DocumentContentObject(outer, &kLayersTable, &IID_PlexaLayers, kObjectTypeLayers), page_(LayerPageOf(page)) {}

bool LayersObject::IsSamePage(const ObjectReference& page) const { return SameReference(page_, LayerPageOf(page)); }

// Empties the name cache whichever document is closing, since the argument is not compared here.
void LayersObject::DocumentClosing(DWORD document) {
    DocumentContentObject::DocumentClosing(document);
    namesSerial_ = 0;
    rowOfName_.clear();
}

// Answers from a map of folded names instead of walking the section for every Item call. The
// result is only a shortcut: after false, the Layer's constructor still searches the rows itself.
bool LayersObject::HasLayer(const std::string& name) {
    const DWORD serial = SheetWriteSerial(), parts = RowPartsGeneration();
    // Both counters have to match. A change of either one may have added, renamed or deleted a
    // layer, so the map is built again.
    if (namesSerial_ != serial || namesParts_ != parts) {
        rowOfName_.clear();
        WalkLayerRows(page_, [&](WORD row, const char* rowName, bool inUse) {
            // Rows marked deleted stay out, and of two names that differ only in case the first
            // row is kept, the same one that FindRow would stop at.
            if (inUse) rowOfName_.try_emplace(FoldedName(rowName), row);
            return false;
        });
        namesSerial_ = serial;
        namesParts_ = parts;
    }
    return rowOfName_.count(FoldedName(name)) != 0;
}

namespace {

// Packs both parts of a Layer's identity into the single untyped key that ReuseLiveObject passes
// to its comparison. It holds bare pointers, so it is good only during that call.
struct LayerKey {
    const ObjectReference* page;
    const char* name;
};
// The cast relies on being offered Layer objects only, which is why the search is started with
// kObjectTypeLayer.
bool SameLayer(AutomationObject* object, const void* key) {
    const auto* k = static_cast<const LayerKey*>(key);
    return static_cast<LayerObject*>(object)->IsSameLayer(*k->page, k->name);
}
bool SameLayers(AutomationObject* object, const void* key) {
    return static_cast<LayersObject*>(object)->IsSamePage(*static_cast<const ObjectReference*>(key));
}

}  // namespace

namespace {
// found: the caller has just found the name among the layers in use.
WORD MakeLayerObject(const ObjectReference& page, const char* name, REFIID iid, IUnknown* outer, void** out,
                     bool found) {
    *out = nullptr;
    WORD e = 0;
    const LayerKey key{&page, name};
    // A true answer means that the search has settled the call, with the result in e, and no
    // second object is made for the same layer.
    if (ReuseLiveObject(kObjectTypeLayer, outer, &SameLayer, &key, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) LayerObject(page, name, outer, found), iid, out);
}
}  // namespace

// The name comes from outside and has not been checked, so found is false and the constructor
// searches for it.
WORD GetLayerObject(const ObjectReference& page, const char* name, REFIID iid, IUnknown* outer, void** out) {
    return MakeLayerObject(page, name, iid, outer, out, false);
}

WORD GetLayersObject(const ObjectReference& page, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    if (ReuseLiveObject(kObjectTypeLayers, outer, &SameLayers, &page, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) LayersObject(page, outer), iid, out);
}

void InstallLayerObjectFactories() {
    ModelFactories().MakeLayer = &GetLayerObject;
    ModelFactories().MakeLayers = &GetLayersObject;
}

// ---- The members ----

namespace {

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

// A void pointer may only be turned back into the type it was made from, here AutomationObject,
// before going down to the derived class. Casting straight to the derived class could give a wrong
// address.
DocumentContentObject* Content(void* object) {
    return static_cast<DocumentContentObject*>(static_cast<AutomationObject*>(object));
}
LayerObject* Layer(void* object) { return static_cast<LayerObject*>(Content(object)); }
LayersObject* Layers(void* object) { return static_cast<LayersObject*>(Content(object)); }
// Lets one GetPart serve both tables, as Layer and Layers keep their page in separate fields.
const ObjectReference& PageOf(void* object) {
    AutomationObject* o = static_cast<AutomationObject*>(object);
    return o->IsObjectType(kObjectTypeLayer) ? Layer(object)->Page() : Layers(object)->Page();
}

// The Page (kind 3) or Master (kind 2) of the layers; nothing, without
// error, for the other kind.
template <WORD kKind>
MEMBER(GetPart) {
    (void)args;
    DocumentContentObject* o = Content(object);
    const ObjectReference& page = PageOf(object);
    IDispatch* made = nullptr;
    WORD e = 0;
    if (page.kind == kKind)
        e = MakeModelDispatch(kKind == kContainerPage ? ModelFactories().MakePage : ModelFactories().MakeMaster, page,
                              &made);
    o->EndMember(e);
    return ResultDispatch(result, made);
}

// Common end of the members that answer with a Layer. It reports the error through EndMember and
// stores a null object when the making failed.
HRESULT LayerResult(DocumentContentObject* o, const ObjectReference& page, const std::string& name, VARIANT* result,
                    bool found = false) {
    IDispatch* made = nullptr;
    const WORD e = MakeLayerObject(page, name.c_str(), IID_IDispatch, nullptr, reinterpret_cast<void**>(&made), found);
    o->EndMember(e);
    return ResultDispatch(result, e ? nullptr : made);
}

// ---- Layer ----

MEMBER(GetIndex) {
    (void)args;
    LayerObject* o = Layer(object);
    WORD row = 0, position = 0;
    const bool found = o->FindRow(&row, &position);
    o->EndMember(found ? WORD{0} : kErrAutoException);
    // Positions start at 1, so 0 cannot be mistaken for a layer.
    return ResultI2(result, found ? position : 0);
}
MEMBER(GetRow) {
    (void)args;
    LayerObject* o = Layer(object);
    WORD row = 0, position = 0;
    const bool found = o->FindRow(&row, &position);
    o->EndMember(found ? WORD{0} : kErrAutoException);
    // Row 0 is a real row, so a lost layer is told by -1 and not by 0 as in Index.
    return ResultI2(result, found ? static_cast<SHORT>(row) : -1);
}
MEMBER(GetName) {
    (void)args;
    LayerObject* o = Layer(object);
    // Gives the stored name without looking up the row, so it still answers after the layer is
    // gone, where Index and Row raise an error.
    ResultText(o, result, o->Name().c_str());
    RunDeferredActions();
    return S_OK;
}

// The membership list with the layer added or its first item of the name
// removed; false when nothing changes.
bool EditMembership(std::string* list, const std::string& name, bool add) {
    // The bound includes the size itself, so a list that ends in a separator has its empty last
    // item looked at; substr accepts that position but would throw beyond it.
    size_t at = 0;
    while (at <= list->size()) {
        // Without a further separator find answers npos, which min turns into the end of the list.
        const size_t end = std::min(list->find(';', at), list->size());
        std::string item = list->substr(at, std::min<size_t>(end - at, kNameField - 1));
        if (SameName(item.c_str(), name.c_str())) {
            if (add) return false;
            // The item and the separator after it; the last one leaves the
            // separator before it.
            list->erase(at, end < list->size() ? end - at + 1 : end - at);
            return true;
        }
        at = end + 1;
    }
    if (!add) return false;
    *list += ";" + name;
    return true;
}

WORD AddOrRemoveShape(LayerObject* o, IDispatch* shape, SHORT preserve, bool add) {
    AutomationObject* target = nullptr;
    ObjectLinkInterface* link = nullptr;
    // The shape arrives as a plain IDispatch, and the object link interface is what leads from it
    // to the object behind.
    if (shape && SUCCEEDED(shape->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) && link) {
        target = link->GetObject();
        link->Release();
    }
    if (!target || !target->IsObjectType(kObjectTypeShape)) return kErrAutoBadTarget;
    const ObjectReference& at = static_cast<ShapeObject*>(target)->Reference();
    // A layer belongs to one page or master, so a shape of another one is refused before its
    // record is read.
    if (!SameReference(LayerPageOf(at), o->Page())) return kErrAutoBadTarget;

    LayerAssignParams record{};
    // The read hands over a string id for the list of names, or 0xFFFF if the shape is on no
    // layer.
    if (WORD e = target->SendRequest(kReqLayer, kKindRead, &record, sizeof record)) return e;
    std::string list;
    bool had = record.names != kNone;
    if (had) {
        BlockRef* block = nullptr;
        const char* text = OpenStringBlock(&block, AppStoreOwner(), record.names);
        if (text) list = text;
        if (block) ReleaseStringBlock(&block, false);
        // The string of the read belongs to this function once read. It is deleted as soon as its
        // text is copied, ahead of the error return, so that no path leaves it in the store.
        DeleteStringById(AppStoreOwner(), record.names);
        if (!text) return kErrAutoException;
    }
    bool changed = false;
    if (had) changed = EditMembership(&list, o->Name(), add);
    else if (add) list = o->Name(), changed = true;
    // Adding a name already in the list, or removing one that is not, ends as success without
    // sending a command.
    if (!changed) return 0;
    // The command keeps the new list's text for its redo.
    BlockRef* block = nullptr;
    if (!NewStringBlock(&block, AppStoreOwner(), list.c_str(), static_cast<DWORD>(list.size())))
        return kErrAutoNoMemory;
    record.names = GetBlockId(block);
    ReleaseStringBlock(&block, false);
    // Widened through LONG, so that the automation value for true, -1, arrives as all bits set and
    // not as 0xFFFF.
    record.preserveMemberLayers = static_cast<DWORD>(static_cast<LONG>(preserve));
    const WORD e = target->SendRequest(kReqLayer, kKindRun, &record, sizeof record);
    // A command that failed has not taken over the new string, so it is deleted here.
    if (e) DeleteStringById(AppStoreOwner(), record.names);
    return e;
}

template <bool kAdd>
MEMBER(AddOrRemove) {
    (void)result;
    LayerObject* o = Layer(object);
    return EndWith(o, AddOrRemoveShape(o, args[0].pdispVal, args[1].iVal, kAdd));
}

MEMBER(Delete) {
    (void)result;
    LayerObject* o = Layer(object);
    // The name given when the object was made is not cut, so its length is checked before it is
    // copied into the fixed field.
    if (o->Name().size() >= kNameField) {
        return EndWith(o, kErrAutoRoad);
    }
    DeleteLayerParams record{};
    std::memcpy(record.name, o->Name().c_str(), o->Name().size());
    record.removeShapes = static_cast<DWORD>(static_cast<LONG>(args[0].iVal));
    const WORD e = o->SendRequest(kReqDeleteLayer, kKindRun, &record, sizeof record);
    return EndWith(o, e == 1 ? kErrAutoException : e);
}

MEMBER(PutName) {
    (void)result;
    LayerObject* o = Layer(object);
    WORD row = 0, position = 0;
    if (!o->FindRow(&row, &position)) {
        return EndWith(o, kErrAutoException);
    }
    ModifyLayerParams record{};
    record.index = row;
    // The read fills the record with the row's present properties, so that the run below changes
    // the name and sends the rest back as it was.
    WORD e = o->SendRequest(kReqModifyLayer, kKindRead, &record, sizeof record);
    const std::string name = NameOf(args[0].bstrVal);
    if (!e) {
        // Cleared first, or the end of a longer old name would remain behind a shorter new one.
        std::memset(record.name, 0, sizeof record.name);
        std::memcpy(record.name, name.c_str(), name.size());
        e = o->SendRequest(kReqModifyLayer, kKindRun, &record, sizeof record);
    }
    if (!e) o->SetStoredName(name.c_str());  // so that the object keeps finding its layer
    return EndWith(o, e);
}

MEMBER(GetCellsC) {
    LayerObject* o = Layer(object);
    WORD row = 0, position = 0;
    if (!o->FindRow(&row, &position)) {
        o->EndMember(kErrAutoException);
        return ResultDispatch(result, nullptr);
    }
    ObjectReference sheet = o->Page();
    // Shape id 0 aims the cell at the sheet of the page itself, which holds the Layers section.
    sheet.shapeId = 0;
    IDispatch* made = nullptr;
    const WORD e = MakeCellDispatch(sheet, kSectionLayers, row, static_cast<WORD>(args[0].iVal), &made);
    o->EndMember(e);
    return ResultDispatch(result, made);
}

// ---- Layers ----

MEMBER(GetCount) {
    (void)args;
    RunDeferredActions();
    return ResultI2(result, CountLayers(Layers(object)->Page()));
}

MEMBER(GetItem) {
    LayersObject* o = Layers(object);
    const VARIANT& v = ArgumentValue(args[0]);
    BSTR text = nullptr;
    // Text is taken as a name, anything else as a position. A string such as "2" therefore looks
    // for a layer of that name and not for the second one.
    if (ArgumentString(v, &text)) {
        const std::string name = NameOf(text);
        if (name.empty()) {
            o->EndMember(kErrAutoBadParameter);
            return ResultDispatch(result, nullptr);
        }
        // An absent name fails as the Layer's making does.
        return LayerResult(o, o->Page(), name, result, o->HasLayer(name));
    }
    const WORD position = ArgumentPosition(v);
    std::string name;
    // Position 0 is refused before 1 is taken off, which would otherwise wrap to 65535.
    if (!position || !LayerNameAt(o->Page(), static_cast<WORD>(position - 1), &name)) {
        o->EndMember(kErrAutoBadParameter);
        return ResultDispatch(result, nullptr);
    }
    return LayerResult(o, o->Page(), name, result);
}

MEMBER(AddLayer) {
    LayersObject* o = Layers(object);
    const std::string name = NameOf(args[0].bstrVal);
    if (name.empty()) {
        o->EndMember(kErrAutoBadParameter);
        return ResultDispatch(result, nullptr);
    }
    AddLayerParams record{};
    std::memcpy(record.names, name.c_str(), name.size());
    if (WORD e = o->SendRequest(kReqAddLayer, kKindRun, &record, sizeof record)) {
        o->EndMember(e);
        return ResultDispatch(result, nullptr);
    }
    // The Layer is made without the found mark, so its constructor confirms that the new row is
    // there.
    return LayerResult(o, o->Page(), name, result);
}

#undef MEMBER

// Carries both flags, so a caller that cannot tell a property from a method reaches the member
// either way.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
const MemberParam kShapeParams[] = {{"SheetObject", VT_DISPATCH, PARAMFLAG_FIN}, {"fPresMems", VT_I2, PARAMFLAG_FIN}};
const MemberParam kDeleteParams[] = {{"fDeleteShapes", VT_I2, PARAMFLAG_FIN}};
const MemberParam kNameParams[] = {{"LayerName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kColumnParams[] = {{"Column", VT_I2, PARAMFLAG_FIN}};
const MemberParam kItemParams[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// Id 0 is the default member of an automation object, so a Layer used as a value gives its name.
// The two Name rows share that id and are told apart by their invoke kind.
const MemberEntry kLayerMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Page", 3, kGet, NONE, VT_DISPATCH, &GetPart<kContainerPage>},
    {"Master", 4, kGet, NONE, VT_DISPATCH, &GetPart<kContainerMaster>},
    {"Index", 5, kGet, NONE, VT_I2, &GetIndex},
    {"Row", 6, kGet, NONE, VT_I2, &GetRow},
    {"Add", 7, kCall, PARAMS(kShapeParams), VT_VOID, &AddOrRemove<true>},
    {"Remove", 8, kCall, PARAMS(kShapeParams), VT_VOID, &AddOrRemove<false>},
    {"Delete", 9, kCall, PARAMS(kDeleteParams), VT_VOID, &Delete},
    {"Name", 0, kGet, NONE, VT_BSTR, &GetName},
    {"Name", 0, kPut, PARAMS(kNameParams), VT_VOID, &PutName},
    {"CellsC", 10, kGet, PARAMS(kColumnParams), VT_DISPATCH, &GetCellsC},
    {"ObjectType", 11, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeLayer>},
    {"Stat", 12, kGet, NONE, VT_I2, &GetStat},
    {"EventList", 13, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 14, kGet, NONE, VT_BOOL, &GetPersistsEvents},
};
static_assert(std::size(kLayerMembers) == 16);

// Here id 0 is Item, which lets a script index the collection directly.
const MemberEntry kLayersMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Page", 3, kGet, NONE, VT_DISPATCH, &GetPart<kContainerPage>},
    {"Master", 4, kGet, NONE, VT_DISPATCH, &GetPart<kContainerMaster>},
    {"Count", 5, kGet, NONE, VT_I2, &GetCount},
    {"Item", 0, kGet, PARAMS(kItemParams), VT_DISPATCH, &GetItem},
    {"Add", 6, kCall, PARAMS(kNameParams), VT_DISPATCH, &AddLayer},
    {"ObjectType", 7, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeLayers>},
    {"Stat", 8, kGet, NONE, VT_I2, &GetStat},
    {"EventList", 9, kGet, NONE, VT_DISPATCH, &GetEventList},
    {"PersistsEvents", 10, kGet, NONE, VT_BOOL, &GetPersistsEvents},
};
static_assert(std::size(kLayersMembers) == 11);

#undef NONE
#undef PARAMS

}  // namespace

// A const at namespace scope is private to its source unless declared extern before; the header
// does that for both tables.
const InterfaceTable kLayerTable = MemberTable(&IID_PlexaLayer, "IPlexaLayer", kLayerMembers);
const InterfaceTable kLayersTable = MemberTable(&IID_PlexaLayers, "IPlexaLayers", kLayersMembers);
