/*
 * Implements the Selection object, a snapshot of selected shapes kept as the selection of the
 * object's own session. The constructor fills it from a selection block or from a window, and
 * closes the session if that fails. Members reach the snapshot through TargetSelection and the
 * page or master through DescribeTarget, both of which ask the session anew on each call. Item,
 * Count and ContainingShape walk the block's tree, whereas commands, styles and selecting go out
 * as numbered requests. The commands that use up their shapes empty the snapshot afterwards.
 */
#include "automation/shapes/selection_object.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "automation/application/automation_session.h"
#include "automation/base/request_codes.h"
#include "automation/road/document_walks.h"
#include "automation/base/member_results.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/shapes/shapes_collection.h"
#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/object_store.h"
#include "model/shapes/selection_blocks.h"

namespace {

// The deferred actions run and the error raised: how every member ends.

constexpr WORD kErrBadSelectionIndex = 1210;  // "Invalid selection index."
constexpr WORD kErrTargetObject = 1204;       // "Inappropriate target object for this action."
constexpr DWORD kObjectTypeShape = 17;
// An item with either of these flags is left out of both Count and Item, though its children are
// still walked.
constexpr DWORD kNotCounted = kItemOpenedGroup | kItemInside;

// The session state (1040, 12 bytes): the caller session at 2.
constexpr WORD kStateRecordSize = 12;
// The style record (438, 41 bytes).
constexpr size_t kStyleWhich = 2, kStyleSetMark = 7, kStyleNameAt = 8, kStyleClear = 40;
// The name starts at 8 and takes 32 bytes, up to 39, so the clear mark at 40 is the last byte.
constexpr WORD kStyleRecordSize = 41;
constexpr size_t kStyleNameField = 32;
// The position record (738, 30 bytes): the count at 6, the reference at 8.
constexpr size_t kPositionAt = 6, kPositionReference = 8;
// Leaves 22 bytes from offset 8 for the reference. Whole ObjectReference values are copied there,
// so that structure must not outgrow them.
constexpr WORD kPositionRecordSize = 30;

// Goes through AutomationObject because that is the type the void pointer was made from.
SelectionObject* Self(void* o) { return static_cast<SelectionObject*>(static_cast<AutomationObject*>(o)); }

// Calls visit(item) for every item of the level and its children, depth
// first, until it answers true.
template <typename Visit>
bool WalkItems(BlockRef* level, Visit& visit) {
    // One reference serves the whole level: it is opened on the first child and then moved from
    // sibling to sibling, so there is one to release at the end.
    BlockRef* child = nullptr;
    bool stopped = false;
    for (WORD e = OpenBlockStep(level, &child, 0, kStepFirst); !e && child && !stopped;
         e = StepBlockRef(child, kStepNext)) {
        const SelectionItem* item = SelectionItemOf(child);
        if (item && visit(*item)) stopped = true;
        else if (WalkItems(child, visit)) stopped = true;
        // Leaves before the loop's step, so the reference is not moved on after the visitor has
        // stopped.
        if (stopped) break;
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    // Running out of siblings ends the loop like an error does, and its trace is cleared so that
    // it does not reach the caller.
    ClearErrorTrace();
    return stopped;
}

bool Counted(const SelectionItem& item) { return !(item.flags & kNotCounted) && item.sheetType != 0xFFFF; }

// The group the snapshot is opened in: the innermost opened group, 0xFFFF at the top.
WORD OpenedGroup(BlockRef* selection) {
    WORD group = 0xFFFF;
    auto visit = [&](const SelectionItem& item) {
        // The visitor does not stop at the first hit. Parents are visited before their children,
        // so with one opened group nested in another the inner one overwrites the outer.
        if (item.flags & kItemOpenedGroup) group = item.sheet;
        return false;
    };
    WalkItems(selection, visit);
    return group;
}

// ---- Members ----

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

MEMBER(GetObjectType) {
    (void)args;
    (void)object;
    return ResultI2(result, kObjectTypeSelection);
}

MEMBER(GetItem) {
    SelectionObject* o = Self(object);
    // Set to null before anything can fail, so that every error return leaves a valid result
    // behind.
    ResultDispatch(result, nullptr);
    BlockRef* selection = o->TargetSelection();
    if (!selection) return EndWith(o, kErrAutoRoad);
    WORD id = 0xFFFF;
    ObjectReference part;
    // Index counts from 1 over the same items as Count. With three shapes selected, 0 and 4 both
    // raise the invalid index error.
    if (!SelectedShapeAt(selection, args[0].iVal, &id)) return EndWith(o, kErrBadSelectionIndex);
    if (!o->DescribeTarget(&part)) return EndWith(o, kErrAutoRoad);
    // DescribeTarget gives only the page or master; adding the shape id makes it the reference of
    // the shape.
    part.shapeId = id;
    IDispatch* shape = nullptr;
    const WORD e = MakeModelDispatch(ModelFactories().MakeShape, part, &shape);
    ResultDispatch(result, e ? nullptr : shape);
    return EndWith(o, e);
}

MEMBER(GetCount) {
    (void)args;
    SelectionObject* o = Self(object);
    BlockRef* selection = o->TargetSelection();
    // The result is filled with 0 even when there is no selection, and the error is raised
    // besides.
    ResultI2(result, selection ? CountSelectedShapes(selection) : 0);
    return EndWith(o, selection ? 0 : kErrAutoRoad);
}

MEMBER(Export) {
    (void)result;
    Self(object)->ExportFile(args[0].bstrVal);
    return S_OK;
}
MEMBER(GetDocumentMember) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetDocument(0));
}

HRESULT Containing(void* object, VARIANT* result, WORD kind) {
    SelectionObject* o = Self(object);
    ResultDispatch(result, nullptr);
    ObjectReference part;
    // The selection is looked for only to make sure that there is one; the answer comes from the
    // target's page or master.
    if (!o->TargetSelection() || !o->DescribeTarget(&part)) return EndWith(o, kErrAutoRoad);
    IDispatch* made = nullptr;
    const WORD e = MakeContainingPart(part, kind, &made);
    ResultDispatch(result, made);
    return EndWith(o, e);
}
// Makes a separate function for each kind, as a table row holds a plain function pointer with no
// room for an extra argument.
template <WORD kKind>
MEMBER(GetContaining) {
    (void)args;
    return Containing(object, result, kKind);
}

MEMBER(GetContainingShape) {
    (void)args;
    SelectionObject* o = Self(object);
    ResultDispatch(result, nullptr);
    BlockRef* selection = o->TargetSelection();
    ObjectReference r;
    if (!selection || !o->DescribeTarget(&r)) return EndWith(o, kErrAutoRoad);
    IDispatch* shape = nullptr;
    // With no group opened the id passed is 0xFFFF, meaning the top level.
    const WORD e = MakeContainingShape(o, r, OpenedGroup(selection), &shape);
    ResultDispatch(result, shape);
    return EndWith(o, e);
}

// A command the host runs only while it is enabled; a disabled one is silent.
HRESULT Checked(void* object, WORD request) {
    Self(object)->DoEnabledRequest(request);
    return EndWith(Self(object), 0);
}
// The same on the snapshot, which the command empties.
HRESULT OnSelection(void* object, WORD request) {
    SelectionObject* o = Self(object);
    // Asked before the selection is looked for, so a disabled command ends without an error even
    // if there is no selection.
    if (!o->IsRequestEnabled(request, kKindRun)) return EndWith(o, 0);
    BlockRef* selection = o->TargetSelection();
    if (!selection) return EndWith(o, kErrAutoRoad);
    WORD e = o->SendRequest(request, kKindRun, nullptr, 0);
    // The selection is fetched again, as the command has run since the first pointer was taken. If
    // none is left there is nothing to empty, and the call still succeeds.
    if (!e && (selection = o->TargetSelection()) != nullptr) e = ClearSelectionLevel(selection);
    return EndWith(o, e);
}

// For commands that leave the snapshot as it was. The macro is needed because each table row wants
// a function of its own.
#define CHECKED(name, request)                    \
    MEMBER(name) {                                \
        (void)args;                               \
        (void)result;                             \
        return Checked(object, request);          \
    }
// For commands after which the snapshot is emptied, so Count gives 0 once one of them has
// succeeded.
#define ON_SELECTION(name, request)               \
    MEMBER(name) {                                \
        (void)args;                               \
        (void)result;                             \
        return OnSelection(object, request);      \
    }

// The number is the request code sent to the session. The choice of macro decides what happens to
// the snapshot: Copy and Duplicate keep it, Cut and Delete empty it.
CHECKED(BringForward, 21)
CHECKED(BringToFront, 22)
CHECKED(SendBackward, 32)
CHECKED(SendToBack, 33)
CHECKED(FlipHorizontal, 26)
CHECKED(FlipVertical, 27)
CHECKED(ReverseEnds, 31)
CHECKED(Rotate90, 34)
CHECKED(Copy, 71)
CHECKED(Duplicate, 73)
ON_SELECTION(Combine, 23)
ON_SELECTION(Fragment, 28)
ON_SELECTION(Intersect, 142)
ON_SELECTION(Subtract, 143)
ON_SELECTION(Union, 36)
ON_SELECTION(Cut, 72)
ON_SELECTION(Delete, 70)
ON_SELECTION(Group, 29)
ON_SELECTION(ConvertToGroup, 25)
ON_SELECTION(Ungroup, 35)
ON_SELECTION(Trim, 144)
ON_SELECTION(Join, 145)

#undef CHECKED
#undef ON_SELECTION

HRESULT GetStyle(void* object, VARIANT* result, DWORD which) {
    SelectionObject* o = Self(object);
    BYTE record[kStyleRecordSize] = {};
    // The same request serves all four styles, and this field tells which of them is read.
    PutRecordDword(record + kStyleWhich, which);
    const WORD e = o->SendRequest(kReqSetStyle, kKindRead, record, sizeof record);
    char name[kStyleNameField] = {};
    // Copies 31 bytes at most into a zeroed buffer, so the name ends in a NUL even if the record's
    // field is full. After a failed read the result is an empty text.
    if (!e) std::memcpy(name, record + kStyleNameAt, kStyleNameField - 1);
    ResultText(o, result, name);
    return EndWith(o, e);
}

HRESULT SetStyle(void* object, VARIANT* args, bool clear, DWORD which) {
    SelectionObject* o = Self(object);
    // Automation allows a null BSTR for an empty string, but here it is refused as a bad
    // parameter.
    if (!args[0].bstrVal) return EndWith(o, kErrAutoBadParameter);
    char name[kStyleNameField];
    // A style name that does not fit the 32 bytes is an error and is not cut, since a shortened
    // name could match another style.
    if (!AnsiFieldFits(args[0].bstrVal, name, sizeof name)) return EndWith(o, kErrAutoTextTooLong);
    BYTE record[kStyleRecordSize] = {};
    PutRecordDword(record + kStyleWhich, which);
    record[kStyleSetMark] = 2;
    std::memcpy(record + kStyleNameAt, name, sizeof name);
    // The only difference between a plain put and its KeepFmt form: 1 for Style, 0 for
    // StyleKeepFmt.
    record[kStyleClear] = clear ? 1 : 0;
    return EndWith(o, o->SendRequest(kReqSetStyle, kKindRun, record, sizeof record));
}

// Makes the three members of one style kind. The get reads, the put sets with the clear mark, and
// the keep form sets without it.
#define STYLE(get, put, keep, which)                                  \
    MEMBER(get) {                                                     \
        (void)args;                                                   \
        return GetStyle(object, result, which);                       \
    }                                                                 \
    MEMBER(put) {                                                     \
        (void)result;                                                 \
        return SetStyle(object, args, true, which);                   \
    }                                                                 \
    MEMBER(keep) {                                                    \
        (void)result;                                                 \
        return SetStyle(object, args, false, which);                  \
    }
STYLE(GetStyleAll, PutStyleAll, PutStyleAllKeepFmt, kStyleAll)
STYLE(GetLineStyle, PutLineStyle, PutLineStyleKeepFmt, kStyleLine)
STYLE(GetFillStyle, PutFillStyle, PutFillStyleKeepFmt, kStyleFill)
STYLE(GetTextStyle, PutTextStyle, PutTextStyleKeepFmt, kStyleText)
#undef STYLE

// Every shape of the snapshot's container, or none; an empty container sends nothing.
HRESULT SelectAllOrNone(void* object, bool deselect) {
    SelectionObject* o = Self(object);
    BlockRef* selection = o->TargetSelection();
    ObjectReference r;
    if (!selection || !o->DescribeTarget(&r)) return EndWith(o, kErrAutoRoad);
    // Works at the level that is open: inside an opened group the request names that group,
    // otherwise 0xFFFF.
    r.subIndex = OpenedGroup(selection);
    BYTE record[kPositionRecordSize] = {};
    std::memcpy(record + kPositionReference, &r, sizeof r);
    // The read answers with the count at offset 6, which decides whether there is anything to
    // select.
    WORD e = o->SendRequest(kReqShapePosition, kKindRead, record, sizeof record);
    if (!e && RecordWord(record + kPositionAt) != 0) {
        // The field that brought the count is put back to 0 before the record is sent again as a
        // command.
        PutRecordWord(record + kPositionAt, 0);
        // Deselecting sends clear 1 with action 0, selecting everything sends clear 0 with action
        // 4, the same codes that Select takes from its caller.
        r.selectClear = deselect ? 1 : 0;
        r.selectAction = deselect ? 0 : 4;
        // Replaces the whole reference in the record, including whatever the read left there, with
        // the one that now has the select fields filled.
        std::memcpy(record + kPositionReference, &r, sizeof r);
        e = o->SendRequest(kReqShapePosition, kKindRun, record, sizeof record);
    }
    return EndWith(o, e);
}
MEMBER(SelectAll) {
    (void)args;
    (void)result;
    return SelectAllOrNone(object, false);
}
MEMBER(DeselectAll) {
    (void)args;
    (void)result;
    return SelectAllOrNone(object, true);
}

// Select(shape, action): the high byte clears first, the low byte selects
// (1 removes, 2 adds, 3 adds on the same sheet, 4 all of the sheet).
MEMBER(Select) {
    (void)result;
    SelectionObject* o = Self(object);
    IDispatch* given = args[0].pdispVal;
    ObjectLinkInterface* link = nullptr;
    AutomationObject* shape = nullptr;
    if (given && SUCCEEDED(given->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) && link)
        shape = link->IsObjectType(kObjectTypeShape) ? link->GetObject() : nullptr;
    ObjectReference r;
    // Stays in force unless all the checks below pass, so a null argument, an object that is no
    // shape and a shape without a usable id end in the same error.
    WORD e = kErrTargetObject;
    // The shape's session holds exactly its shape: its select read gives the reference.
    if (shape && shape->SendRequest(kReqSelectShape, kKindRead, &r, sizeof r) == 0 && r.shapeId != 0 &&
        r.shapeId != 0xFFFF) {
        r.subIndex = 0xFFFF;
        // Read as unsigned, so the shift brings in no sign bits. An action of 258 is 0x0102 and
        // splits into clear 1 and action 2: drop the old selection, then add the shape.
        const WORD action = static_cast<WORD>(args[1].iVal);
        r.selectClear = static_cast<WORD>(action >> 8);
        r.selectAction = static_cast<WORD>(action & 0xFF);
        // Sent on the Selection's session and not the shape's, so it is this snapshot that
        // changes.
        e = o->SendRequest(kReqSelectShape, kKindRun, &r, sizeof r);
    }
    // Held until now because the shape pointer got from it was used without a reference of its
    // own.
    if (link) link->Release();
    return EndWith(o, e);
}

MEMBER(FitCurve) {
    (void)result;
    SelectionObject* o = Self(object);
    BYTE record[12] = {};
    // The double takes bytes 2 to 9 and the flags 10 and 11, which fills the 12 bytes. Offset 2 is
    // not aligned for a double, hence the copy by bytes.
    std::memcpy(record + 2, &args[0].dblVal, sizeof(double));
    PutRecordWord(record + 10, static_cast<WORD>(args[1].iVal));
    return EndWith(o, o->SendRequest(kReqFitCurve, kKindRun, record, sizeof record));
}


#undef MEMBER

// Both flags together let late-bound callers use the member as a property or as a method.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;

const MemberParam kIndex[] = {{"Index", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kStyleName[] = {{"StyleName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kSelect[] = {{"SheetObject", VT_DISPATCH, PARAMFLAG_FIN}, {"SelectAction", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFit[] = {{"Tolerance", VT_R8, PARAMFLAG_FIN}, {"Flags", VT_I2, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define ONE(p) p, 1
#define TWO(p) p, 2

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Stat", 2, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 3, kGet, NONE, VT_I2, &GetObjectType},
    {"Item", 0, kGet, ONE(kIndex), VT_DISPATCH, &GetItem},
    {"Count", 4, kGet, NONE, VT_I2, &GetCount},
    {"Export", 5, kCall, ONE(kFileName), VT_VOID, &Export},
    {"Document", 6, kGet, NONE, VT_DISPATCH, &GetDocumentMember},
    {"ContainingPage", 7, kGet, NONE, VT_DISPATCH, &GetContaining<kContainerPage>},
    {"ContainingMaster", 8, kGet, NONE, VT_DISPATCH, &GetContaining<kContainerMaster>},
    {"ContainingShape", 9, kGet, NONE, VT_DISPATCH, &GetContainingShape},
    {"BringForward", 10, kCall, NONE, VT_VOID, &BringForward},
    {"BringToFront", 11, kCall, NONE, VT_VOID, &BringToFront},
    {"SendBackward", 12, kCall, NONE, VT_VOID, &SendBackward},
    {"SendToBack", 13, kCall, NONE, VT_VOID, &SendToBack},
    {"Style", 14, kGet, NONE, VT_BSTR, &GetStyleAll},
    {"Style", 14, kPut, ONE(kStyleName), VT_VOID, &PutStyleAll},
    {"StyleKeepFmt", 15, kPut, ONE(kStyleName), VT_VOID, &PutStyleAllKeepFmt},
    {"LineStyle", 16, kGet, NONE, VT_BSTR, &GetLineStyle},
    {"LineStyle", 16, kPut, ONE(kStyleName), VT_VOID, &PutLineStyle},
    {"LineStyleKeepFmt", 17, kPut, ONE(kStyleName), VT_VOID, &PutLineStyleKeepFmt},
    {"FillStyle", 18, kGet, NONE, VT_BSTR, &GetFillStyle},
    {"FillStyle", 18, kPut, ONE(kStyleName), VT_VOID, &PutFillStyle},
    {"FillStyleKeepFmt", 19, kPut, ONE(kStyleName), VT_VOID, &PutFillStyleKeepFmt},
    {"TextStyle", 20, kGet, NONE, VT_BSTR, &GetTextStyle},
    {"TextStyle", 20, kPut, ONE(kStyleName), VT_VOID, &PutTextStyle},
    {"TextStyleKeepFmt", 21, kPut, ONE(kStyleName), VT_VOID, &PutTextStyleKeepFmt},
    {"Combine", 22, kCall, NONE, VT_VOID, &Combine},
    {"Fragment", 23, kCall, NONE, VT_VOID, &Fragment},
    {"Intersect", 24, kCall, NONE, VT_VOID, &Intersect},
    {"Subtract", 25, kCall, NONE, VT_VOID, &Subtract},
    {"Union", 26, kCall, NONE, VT_VOID, &Union},
    {"FlipHorizontal", 27, kCall, NONE, VT_VOID, &FlipHorizontal},
    {"FlipVertical", 28, kCall, NONE, VT_VOID, &FlipVertical},
    {"ReverseEnds", 29, kCall, NONE, VT_VOID, &ReverseEnds},
    {"Rotate90", 30, kCall, NONE, VT_VOID, &Rotate90},
    {"Copy", 31, kCall, NONE, VT_VOID, &Copy},
    {"Cut", 32, kCall, NONE, VT_VOID, &Cut},
    {"Delete", 33, kCall, NONE, VT_VOID, &Delete},
    {"Duplicate", 34, kCall, NONE, VT_VOID, &Duplicate},
    {"Group", 35, kCall, NONE, VT_VOID, &Group},
    {"ConvertToGroup", 36, kCall, NONE, VT_VOID, &ConvertToGroup},
    {"Ungroup", 37, kCall, NONE, VT_VOID, &Ungroup},
    {"SelectAll", 38, kCall, NONE, VT_VOID, &SelectAll},
    {"DeselectAll", 39, kCall, NONE, VT_VOID, &DeselectAll},
    {"Select", 40, kCall, TWO(kSelect), VT_VOID, &Select},
    {"EventList", 41, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 42, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
    {"Trim", 43, kCall, NONE, VT_VOID, &Trim},
    {"Join", 44, kCall, NONE, VT_VOID, &Join},
    {"FitCurve", 45, kCall, TWO(kFit), VT_VOID, &FitCurve},
};
// The ids run from 0 to 45, which makes 46, and Style, LineStyle, FillStyle and TextStyle have a
// second row for their put, which makes 50. IUnknown and IDispatch take slots 0 to 6, so a row
// inserted in the middle would move all later ones to other slots.
static_assert(std::size(kMembers) == 50);

#undef NONE
#undef ONE
#undef TWO

}  // namespace

const InterfaceTable kSelectionTable = MemberTable(&IID_PlexaSelection, "IPlexaSelection", kMembers);

// Finds the index-th counted shape, from 1, in the order of the walk. When it answers false the id
// is 0xFFFF.
bool SelectedShapeAt(BlockRef* selection, int index, WORD* shapeId) {
    *shapeId = 0xFFFF;
    int n = 0;
    auto visit = [&](const SelectionItem& item) {
        // The count goes up only for counted items, because the second test is not reached for the
        // others. With an opened group holding two selected shapes, index 1 is the first of these
        // and not the group.
        if (!Counted(item) || ++n != index) return false;
        *shapeId = item.sheet;
        return true;
    };
    return index > 0 && WalkItems(selection, visit);
}

// Uses the same test and the same walk as SelectedShapeAt, so every index from 1 to this count
// finds a shape.
int CountSelectedShapes(BlockRef* selection) {
    int n = 0;
    auto visit = [&](const SelectionItem& item) {
        if (Counted(item)) ++n;
        return false;
    };
    WalkItems(selection, visit);
    return n;
}

namespace {
// The shapes of a selection block (as a window or an event holds it) made
// the session's own selection: its sheet found among the open documents,
// the session aimed there, and its counted top-level shapes selected.
WORD TakeSelectionBlock(SelectionObject* o, BlockRef* selection) {
    BlockRef* store = SelectionStore(selection);
    WORD kind = 0;
    // The block must lead to a loaded store of a kind that can be a target, since kind and id are
    // what the search below goes by.
    if (!store || !store->entry || !KindFromBlockType(store->type, &kind)) return kErrAutoRoad;
    DocumentRecord* document = nullptr;
    for (DocumentRecord* d = FirstAutomationDocument(); d && !document; d = NextAutomationDocument(d)) {
        BlockRef* sheet = nullptr;
        // The same kind and id can occur in several documents, so the sheet found must also share
        // the store's entry, which tells that it is the very same one.
        if (OpenRefSheet(d, kind, store->id, &sheet) == 0 && sheet->entry == store->entry) document = d;
        // Runs on every pass, for sheets that match and those that do not, so the search keeps
        // none of them open.
        ReleaseSheet(&sheet);
    }
    ClearErrorTrace();
    if (!document) return kErrAutoRoad;
    // The ids are copied out before any request is sent, so the later loop does not depend on the
    // block while the selection changes.
    std::vector<WORD> shapes;
    BlockRef* child = nullptr;
    // Steps over the top level only and does not go into children, unlike WalkItems.
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); !e && child; e = StepBlockRef(child, kStepNext))
        if (const SelectionItem* item = SelectionItemOf(child); item && Counted(*item)) shapes.push_back(item->sheet);
    if (child) ReleaseBlock(&child, nullptr, 0);
    ClearErrorTrace();
    TargetRecord target;
    target.target = PartReference(DocumentRefOf(document), kind, store->id);
    // The session has to be aimed at the sheet before shapes can be selected on it.
    if (WORD e = o->SetTarget(target)) return e;
    ObjectReference r = target.target;
    for (size_t i = 0; i < shapes.size(); ++i) {
        r.shapeId = shapes[i];
        // The first shape clears what was selected and is added with 2; the rest are added with 3,
        // on the same sheet. Shapes 5 and 9 thus go out as clear 1, action 2 and clear 0, action
        // 3. An empty list sends nothing.
        r.selectClear = i == 0 ? 1 : 0;
        r.selectAction = i == 0 ? 2 : 3;
        if (WORD e = o->SendRequest(kReqSelectShape, kKindRun, &r, sizeof r)) return e;
    }
    return 0;
}
}  // namespace

SelectionObject::SelectionObject(IUnknown* outer, BlockRef* selection, HWND window)
    : DocumentContentObject(outer, &kSelectionTable, &IID_PlexaSelection, kObjectTypeSelection) {
    if (GetSessionId() == kNoSession) {
        CloseSession();
        return;
    }
    WORD e = 0;
    // A block takes precedence over a window. With neither, no request is sent and the object is
    // kept with its session as it is.
    if (selection) {
        e = TakeSelectionBlock(this, selection);
    } else if (window) {
        BYTE aim[16] = {};
        PutRecordDword(aim + 12, static_cast<DWORD>(window));
        e = SendRequest(kReqTargetWindow, kKindRun, aim, sizeof aim);
        BYTE take[8] = {};
        PutRecordWord(take + 6, 0xFFFF);
        // The selection is taken only if aiming at the window has succeeded, since it is that
        // window's selection that is wanted.
        if (!e) e = SendRequest(kReqTakeSelection, kKindRun, take, sizeof take);
    }
    if (e) CloseSession();
}

namespace {
// Finds the request context behind an object by asking its session for its id. Callers fetch it
// again for each use and do not keep the pointer; null means that the request or the lookup
// failed.
RequestContext* SessionContext(AutomationObject* o) {
    BYTE state[kStateRecordSize] = {};
    if (o->SendRequest(kReqSessionState, kKindRun, state, sizeof state)) return nullptr;
    return FindRequestContext(RecordDword(state + kRecordSession));
}
}  // namespace

// Answers null without a context or without a target object, which the members turn into an error.
BlockRef* SelectionObject::TargetSelection() {
    RequestContext* c = SessionContext(this);
    return c && c->target.object ? ContextSelection(c, false) : nullptr;
}

// The reference is filled in before its kind is tested, so after false it may hold something that
// is neither page nor master and must not be used.
bool SelectionObject::DescribeTarget(ObjectReference* part) {
    RequestContext* c = SessionContext(this);
    if (!c || !c->target.object || !c->target.document) return false;
    *part = PartReference(DocumentRefOf(c->target.document), c->target.kind, c->target.index);
    return part->kind == kContainerPage || part->kind == kContainerMaster;
}

// Makes a new object for every call and looks for no live one to share, because each Selection has
// a snapshot of its own that its commands change.
WORD CreateSelectionObject(BlockRef* selection, HWND window, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    if (!GetLiveObjectList()) return kErrAutoCannotCreate;
    return PublishNewObject(new (std::nothrow) SelectionObject(outer, selection, window), iid, out);
}
