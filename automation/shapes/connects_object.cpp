/*
 * Reads the glue records of a shape from its document store and serves them as a collection and as
 * single connections. CollectConnects fills a vector that the collection keeps, and GetItem makes
 * a connection object from one of its records. Counts, parts and indexes are answered from those
 * kept records, while shapes and cells are made on request from a reference built for the purpose.
 * Each factory first looks for a live object with the same key and creates one only when there is
 * none.
 */
#include "automation/shapes/connects_object.h"

#include <iterator>
#include <new>
#include <utility>

#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/base/reference_store.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shape_object.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "shell/actions/action_queue.h"

namespace {

// Marks a target without a row, and a reference without a sub index.
constexpr WORD kNone = 0xFFFF;

// The snapshot's reference: the shape alone, no select words.
ObjectReference Plain(ObjectReference reference) {
    // The parameter is a copy, so clearing these words does not touch the caller's reference.
    reference.size = 0;
    reference.session = 0;
    reference.selectClear = reference.selectAction = 0;
    return reference;
}

}  // namespace

// ---- The objects ----

ConnectsObject::ConnectsObject(const ObjectReference& reference, std::vector<GlueRecord> records, IUnknown* outer)
    : DocumentContentObject(outer, &kConnectsTable, &IID_PlexaConnects, kObjectTypeConnects),
      reference_(Plain(reference)),
      records_(std::move(records)) {}

ConnectObject::ConnectObject(const ObjectReference& reference, WORD index, const GlueRecord& record, IUnknown* outer)
    : DocumentContentObject(outer, &kConnectTable, &IID_PlexaConnect, kObjectTypeConnect),
      reference_(Plain(reference)),
      index_(index),
      record_(record) {}

// A connection is identified by its shape, part, kind and full target cell. The index takes no
// part in the comparison.
bool ConnectObject::IsSameConnect(const ObjectReference& reference, const GlueRecord& record) const {
    return SameReference(reference_, reference) && record_.part == record.part && record_.kind == record.kind &&
           record_.target.sheet == record.target.sheet && record_.target.row == record.target.row &&
           record_.target.section == record.target.section && record_.target.cell == record.target.cell;
}

// All or nothing: any failure empties the vector and becomes kErrAutoCannotCreate, so a caller
// cannot mistake a partly read list for a complete one.
WORD CollectConnects(const ObjectReference& reference, std::vector<GlueRecord>* records) {
    records->clear();
    BlockRef* store = nullptr;
    if (OpenReferenceStore(reference, &store)) return kErrAutoCannotCreate;
    BlockRef* list = nullptr;
    const WORD sheet = DenormalizeObjectIndex(reference.kind, reference.shapeId);
    WORD e = CollectSheetGlue(store, sheet, &list);
    // Success without a list means the shape has no glue, which gives an empty collection and no
    // error.
    if (!e && list) {
        records->resize(GetElementCount(list));
        // ReadElements writes straight into the vector, so it must have its full size beforehand.
        // An empty vector has no storage to hand over and the read is skipped.
        if (!records->empty()) e = ReadElements(list, records->data(), 0, static_cast<WORD>(records->size()));
    }
    if (list) {
        // The list was made for this call, so it is deleted as well as released; the store is only
        // released, and after the list.
        DeleteBlock(list);
        ReleaseBlock(&list, nullptr, 0);
    }
    ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
    if (e) records->clear();
    return e ? kErrAutoCannotCreate : WORD{0};
}

namespace {

bool SameConnects(AutomationObject* object, const void* key) {
    return static_cast<ConnectsObject*>(object)->IsSameReference(*static_cast<const ObjectReference*>(key));
}

// Holds pointers only, so it is good just for the duration of one search; both targets have to
// outlive the ReuseLiveObject call.
struct ConnectKey {
    const ObjectReference* reference;
    const GlueRecord* record;
};
bool SameConnect(AutomationObject* object, const void* key) {
    const auto* k = static_cast<const ConnectKey*>(key);
    return static_cast<ConnectObject*>(object)->IsSameConnect(*k->reference, *k->record);
}

// The slot's factory: the shape's glue collected now, unless a live
// Connects keeps its own.
WORD MakeConnects(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // Searching here first avoids reading the store when a live collection exists.
    // CreateConnectsObject searches again because it can also be called directly with records.
    if (ReuseLiveObject(kObjectTypeConnects, outer, &SameConnects, &reference, iid, out, &e)) return e;
    std::vector<GlueRecord> records;
    if (WORD collected = CollectConnects(reference, &records)) return collected;
    return CreateConnectsObject(reference, std::move(records), iid, outer, out);
}

}  // namespace

WORD CreateConnectsObject(const ObjectReference& reference, std::vector<GlueRecord> records, REFIID iid,
                          IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // When a live collection answers, the records passed in are dropped and it goes on serving its
    // own.
    if (ReuseLiveObject(kObjectTypeConnects, outer, &SameConnects, &reference, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) ConnectsObject(reference, std::move(records), outer), iid, out);
}

WORD CreateConnectObject(const ObjectReference& reference, WORD index, const GlueRecord& record, REFIID iid,
                         IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    const ConnectKey key{&reference, &record};
    if (ReuseLiveObject(kObjectTypeConnect, outer, &SameConnect, &key, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) ConnectObject(reference, index, record, outer), iid, out);
}

void InstallConnectsObjectFactories() { ModelFactories().MakeConnects = &MakeConnects; }

// ---- The members ----

namespace {

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

// The void pointer is taken as an AutomationObject before any downcast, so base-class offsets are
// worked out by the compiler.
DocumentContentObject* Content(void* object) {
    return static_cast<DocumentContentObject*>(static_cast<AutomationObject*>(object));
}
ConnectsObject* Collection(void* object) { return static_cast<ConnectsObject*>(Content(object)); }
ConnectObject* Connect(void* object) { return static_cast<ConnectObject*>(Content(object)); }


// The Shape of a reference, the member's error raised.
HRESULT ShapeResult(DocumentContentObject* o, const ObjectReference& reference, VARIANT* result) {
    IDispatch* made = nullptr;
    const WORD e = MakeModelDispatch(ModelFactories().MakeShape, reference, &made);
    o->EndMember(e);
    return ResultDispatch(result, made);
}
HRESULT CellResult(DocumentContentObject* o, const ObjectReference& reference, const CellRef& cell, VARIANT* result) {
    IDispatch* made = nullptr;
    const WORD e = MakeCellDispatch(reference, cell.section, cell.row, cell.cell, &made);
    o->EndMember(e);
    return ResultDispatch(result, made);
}

// ---- Connects ----

MEMBER(GetCount) {
    (void)args;
    RunDeferredActions();
    return ResultI2(result, static_cast<LONG>(Collection(object)->Records().size()));
}
MEMBER(GetItem) {
    ConnectsObject* o = Collection(object);
    const SHORT index = args[0].iVal;
    const auto& records = o->Records();
    // The index counts from 1: with three records 1 to 3 are valid, 0 and 4 are refused, and 3
    // reads records[2]. The test against 1 comes first, as a negative value would turn into a huge
    // size_t.
    if (index < 1 || static_cast<size_t>(index) > records.size()) {
        o->EndMember(kErrAutoBadParameter);
        return ResultDispatch(result, nullptr);
    }
    IDispatch* made = nullptr;
    const WORD e = CreateConnectObject(o->Reference(), static_cast<WORD>(index), records[static_cast<size_t>(index - 1)],
                                       IID_IDispatch, nullptr, reinterpret_cast<void**>(&made));
    o->EndMember(e);
    return ResultDispatch(result, e ? nullptr : made);
}
MEMBER(GetConnectsFromSheet) {
    (void)args;
    ConnectsObject* o = Collection(object);
    return ShapeResult(o, o->Reference(), result);
}

// ---- Connect ----

// The target sheet in the reference form of the connection's page or master.
ObjectReference TargetReference(ConnectObject* o) {
    // Starts from the glued shape's own reference, so document, kind and page index carry over and
    // only the shape changes. The record holds the sheet in the store's form, hence the
    // normalizing, the reverse of what is done for the store calls. The sub index belonged to the
    // other shape and is cleared.
    ObjectReference target = o->Reference();
    target.subIndex = kNone;
    target.shapeId = NormalizeObjectIndex(target.kind, o->Record().target.sheet);
    return target;
}

MEMBER(GetFromSheet) {
    (void)args;
    ConnectObject* o = Connect(object);
    return ShapeResult(o, o->Reference(), result);
}
MEMBER(GetToSheet) {
    (void)args;
    ConnectObject* o = Connect(object);
    const ObjectReference target = TargetReference(o);
    // The target is checked by the request road before it is handed out.
    ObjectReference record = target;
    if (WORD e = o->SendRequest(kReqResolveShape, kKindRun, &record, sizeof record)) {
        o->EndMember(e);
        return ResultDispatch(result, nullptr);
    }
    return ShapeResult(o, target, result);
}
MEMBER(GetFromCell) {
    (void)args;
    ConnectObject* o = Connect(object);
    const GlueRecord& r = o->Record();
    CellRef cell{};
    const WORD sheet = DenormalizeObjectIndex(o->Reference().kind, o->Reference().shapeId);
    // The record names only a part and a kind for the near end, so its cell has to be worked out;
    // a part with no matching cell raises kErrAutoNoGlueCell.
    if (GlueCellOfPart(sheet, r.part, static_cast<WORD>(r.kind), &cell) != 0) {
        o->EndMember(kErrAutoNoGlueCell);
        return ResultDispatch(result, nullptr);
    }
    return CellResult(o, o->Reference(), cell, result);
}
MEMBER(GetToCell) {
    (void)args;
    ConnectObject* o = Connect(object);
    // The far end is stored as a complete cell reference and needs no such step.
    return CellResult(o, TargetReference(o), o->Record().target, result);
}
MEMBER(GetFromPart) {
    (void)args;
    RunDeferredActions();
    return ResultI2(result, static_cast<LONG>(Connect(object)->Record().part));
}
MEMBER(GetToPart) {
    (void)args;
    RunDeferredActions();
    const GlueRecord& r = Connect(object)->Record();
    // For glue to a point the row is added to the kind, so row 2 gives kGlueToPoint + 2. Without
    // the row test, 0xFFFF would be added for a target that has none; such a target returns its
    // bare kind.
    const bool point = r.kind == kGlueToPoint && r.target.row != kNone;
    return ResultI2(result, static_cast<LONG>(point ? kGlueToPoint + r.target.row : r.kind));
}
MEMBER(GetIndex) {
    (void)args;
    RunDeferredActions();
    return ResultI2(result, Connect(object)->Index());
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
const MemberParam kIndexParam[] = {{"Index", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

const MemberEntry kConnectMembers[] = {
    {"Application", 6, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Stat", 7, kGet, NONE, VT_I2, &GetStat},
    {"ObjectType", 8, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeConnect>},
    {"FromSheet", 0, kGet, NONE, VT_DISPATCH, &GetFromSheet},
    {"ToSheet", 1, kGet, NONE, VT_DISPATCH, &GetToSheet},
    {"FromCell", 2, kGet, NONE, VT_DISPATCH, &GetFromCell},
    {"ToCell", 3, kGet, NONE, VT_DISPATCH, &GetToCell},
    {"FromPart", 4, kGet, NONE, VT_I2, &GetFromPart},
    {"ToPart", 5, kGet, NONE, VT_I2, &GetToPart},
    {"Index", 9, kGet, NONE, VT_I2, &GetIndex},
    {"Document", 10, kGet, NONE, VT_DISPATCH, &GetDocument},
};
static_assert(std::size(kConnectMembers) == 11);

// Id 0 is the default member in OLE Automation, so a client can index the collection directly
// without naming Item.
const MemberEntry kConnectsMembers[] = {
    {"Item", 0, kGet, PARAMS(kIndexParam), VT_DISPATCH, &GetItem},
    {"Count", 1, kGet, NONE, VT_I2, &GetCount},
    {"FromSheet", 2, kGet, NONE, VT_DISPATCH, &GetConnectsFromSheet},
    {"ObjectType", 3, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeConnects>},
    {"Application", 4, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 5, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Stat", 6, kGet, NONE, VT_I2, &GetStat},
};
// Adding or removing a member means changing this count too, which makes an accidental edit of the
// table fail to compile.
static_assert(std::size(kConnectsMembers) == 7);

#undef NONE
#undef PARAMS

}  // namespace

// Defined last because the member arrays must exist first; the constructors above need only the
// addresses.
const InterfaceTable kConnectTable = MemberTable(&IID_PlexaConnect, "IPlexaConnect", kConnectMembers);
const InterfaceTable kConnectsTable = MemberTable(&IID_PlexaConnects, "IPlexaConnects", kConnectsMembers);
