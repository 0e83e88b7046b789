#include "automation/road/target_requests.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "automation/road/document_walks.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/text/text_ranges.h"
#include "document/document_links.h"
#include "shell/actions/formula_actions.h"
#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/block_ref.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/sheet_names.h"
#include "platform/kernel/typed_handles.h"
#include "sheet/sheet_cursor.h"

namespace {
constexpr WORD kErrNameAbsent = 1308;
constexpr WORD kOwnSheet = 0;  // the page's or master's own sheet
constexpr int kNameField = 32;
constexpr int kDocumentNameField = 265;


RequestContext* SessionOf(const BYTE* r) { return FindRequestContext(RecordDword(r + kRecordSession)); }

// A context quadruple at the offset: {u32 document, u16 kind, u16 index}.
struct Context {
    DocumentRecord* document;
    DWORD ref;
    WORD kind;
    WORD index;
};

// The record's context with its empty fields taken from the caller's target.
Context FilledContext(RequestContext* c, const BYTE* at) {
    Context x{nullptr, RecordDword(at), RecordWord(at + 4), RecordWord(at + 6)};
    RequestTarget t;
    if ((!x.ref || !x.kind || x.index == 0xFFFF) && ContextTarget(c, &t)) {
        if (!x.ref) x.ref = DocumentRefOf(t.document);
        if (!x.kind) x.kind = t.kind;
        if (x.index == 0xFFFF) x.index = t.index;
    }
    x.document = DocumentOfRef(x.ref);
    return x;
}

void ResetContext(BYTE* at) {
    std::memset(at, 0, 8);
    PutRecordWord(at + 6, 0xFFFF);
}
// The context and the shape pair after it.
void ResetShapeContext(BYTE* at) {
    std::memset(at, 0, 12);
    PutRecordWord(at + 6, 0xFFFF);
    PutRecordWord(at + 8, 0xFFFF);
    PutRecordWord(at + 10, 0xFFFF);
}

// Copies a text into a fixed field, cut to fit with its terminator.
void PutText(BYTE* field, int size, const char* text) {
    const size_t n = std::min<size_t>(text ? std::strlen(text) : 0, static_cast<size_t>(size - 1));
    std::memset(field, 0, static_cast<size_t>(size));
    if (n) std::memcpy(field, text, n);
}

bool SameSheet(const RequestTarget& t, DocumentRecord* document, WORD kind, WORD index) {
    return t.object && t.document == document && t.kind == kind && (kind == kContainerDocument || t.index == index);
}

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

bool EqualNoCase(const char* a, const char* b) { return Lower(a) == Lower(b); }

// The name of a page or master (empty for the document's styles).
WORD ItemName(DocumentRecord* document, WORD kind, WORD index, char* name, int size) {
    name[0] = 0;
    if (kind == kContainerDocument) return 0;
    BlockRef* sheet = nullptr;
    if (WORD e = OpenRefSheet(document, kind, index, &sheet)) return e;
    const ErrorCode e = GetObjectName(sheet, name, static_cast<DWORD>(size));
    ReleaseSheet(&sheet);
    ClearErrorTrace();
    return e ? kErrReqProgram : 0;
}
}  // namespace

WORD ApplyTargetAction(RequestContext* c, DocumentRecord* document, WORD kind, WORD index, WORD clear, WORD action) {
    if (!c) return kErrReqUnknownSession;
    if (action > 4) return kErrReqSelectionAction;
    if (c->target.object && action == 2 && !SameSheet(c->target, document, kind, index)) ClearContextTarget(c);
    if (clear == 1 && c->target.object) c->target.shapeIndex = 0xFFFF;
    if (action == 0 || index == 0xFFFF) return 0;
    if (action == 1) {
        // A master leaves the target's masters; the target itself stays.
        return kind == kContainerMaster || kind == kContainerPage ? 0 : kErrReqNotImplemented;
    }
    if (action != 2) return kErrReqSelectionAction;
    if (kind == kContainerDocument) return kErrReqNotImplemented;
    if (SameSheet(c->target, document, kind, index)) return 0;
    return SetContextTarget(c, document, kind, index, 0xFFFF) ? kErrReqProgram : 0;
}

namespace {
// The shapes of the target's selection follow its actions. 2524: already
// there, or a shape that cannot be selected.
WORD SelectIn(BlockRef* selection, WORD shapeId, bool checked) {
    if (!selection) return 0;
    ErrorCode e = 0;
    if (checked) {
        e = SelectShapeChecked(selection, shapeId);
    } else {
        BlockRef* item = nullptr;
        e = SelectShapeById(selection, shapeId, &item);
        if (item) ReleaseSelectionItem(&item);
    }
    ClearErrorTrace();
    return e == kErrAlreadySelected ? 0 : e;
}

// The page's or master's own sheet (sheet 0) as the selection's item, so
// that the commands on the selected sheets act on that sheet itself.
WORD SelectOwnSheet(BlockRef* selection) {
    if (!selection) return 0;
    SheetCursor cursor;
    InitSheetCursor(&cursor, SelectionStore(selection), 0);
    ErrorCode e = SeekSheet(&cursor, kOwnSheet);
    BlockRef* item = nullptr;
    if (!e) e = SelectShape(selection, &cursor, &item);
    if (item) ReleaseSelectionItem(&item);
    ReleaseSheetCursor(&cursor);
    ClearErrorTrace();
    return e == kErrAlreadySelected ? 0 : e;
}

void RemoveFrom(BlockRef* selection, WORD shapeId) {
    BlockRef* item = nullptr;
    if (selection && GetSelectionItem(selection, &item, shapeId) == 0 && item) RemoveSelectionItem(&item);
    if (item) ReleaseSelectionItem(&item);
    ClearErrorTrace();
}
}  // namespace

WORD ApplyShapeAction(RequestContext* c, DocumentRecord* document, WORD kind, WORD index, WORD shapeIndex, WORD shapeId,
                      WORD clear, WORD action) {
    if (!c) return kErrReqUnknownSession;
    if (action > 4) return kErrReqSelectionAction;
    // Shapes are selected at the sheet's top level: a target aimed into a
    // group (where new shapes go) is made again there.
    if (c->target.object && action >= 2 &&
        (!SameSheet(c->target, document, kind, index) || (c->target.shapeIndex != 0xFFFF && c->target.shapeIndex != 0)))
        ClearContextTarget(c);
    if (clear == 1 && c->target.object)
        if (BlockRef* selection = ContextSelection(c, false)) ClearSelectionLevel(selection);
    const bool ownSheet = shapeId == kOwnSheet && kind != kContainerDocument;
    if (action == 0 || (shapeIndex == 0xFFFF && !ownSheet)) return 0;
    if (action == 1) {
        if (!SameSheet(c->target, document, kind, index)) return 0;
        RemoveFrom(ContextSelection(c, false), shapeId);
        return 0;
    }
    if ((action == 3 || action == 4) && kind == kContainerDocument) return action == 3 ? kErrReqSelectionAction : kErrReqNotImplemented;
    // The target on the shape's sheet, made there when there is none.
    if (!c->target.object && SetContextTarget(c, document, kind, index, 0xFFFF)) return kErrReqProgram;
    BlockRef* selection = ContextSelection(c, true);
    if (action == 4) {
        // Every shape of the sheet the selection services accept; one they refuse is skipped.
        BlockRef* sheet = nullptr;
        if (WORD e = OpenRefSheet(document, kind, index, &sheet)) return e;
        const std::vector<WORD> members = ContainerMembers(sheet, 0);
        ReleaseSheet(&sheet);
        WORD err = 0;
        for (size_t i = 0; !err && i < members.size(); ++i) err = SelectIn(selection, members[i], true);
        return err;
    }
    if (ownSheet) {
        if (!selection) return kErrReqProgram;
        if (action == 3 && !SameSheet(c->target, document, kind, index)) return kErrReqSelectionAction;
        return SelectOwnSheet(selection);
    }
    return SelectIn(selection, shapeId, false);
}

// 712: the record's sheet becomes the target.
WORD SheetTargetRequest(WORD phase, BYTE* r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (phase == 7) {
        ResetContext(r + 6);
        PutRecordWord(r + 14, 0);
        PutRecordWord(r + 16, 2);
        return 0;
    }
    const Context x = FilledContext(c, r + 6);
    if (WORD e = ValidateSheet(x.document, x.kind, x.index)) return e;
    return ApplyTargetAction(c, x.document, x.kind, x.index, RecordWord(r + 14), RecordWord(r + 16));
}

// 713: a page's or master's position, and the item at a position.
WORD ItemPositionRequest(WORD phase, BYTE* r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    // A context that names its container asks about the container: its index
    // 0xFFFF means "no page or master" (the count), never the target's.
    const bool ownContainer = RecordWord(r + 18) != 0;
    Context x = FilledContext(c, r + 14);
    if (ownContainer && RecordWord(r + 20) == 0xFFFF) x.index = 0xFFFF;
    if (WORD e = ValidateContainer(x.document, x.kind)) return e;
    if (phase == 7) {
        const int position = x.index == 0xFFFF ? CountContainerItems(x.document, x.kind)
                                               : ItemPosition(x.document, x.kind, x.index);
        if (position < 0) return kErrReqContainerIndex;
        PutRecordWord(r + 6, static_cast<WORD>(position));
        return 0;
    }
    const WORD id = ItemIdAt(x.document, x.kind, RecordWord(r + 6));
    if (id == 0xFFFF) return kErrReqContainerIndex;
    PutRecordDword(r + 14, x.ref);
    PutRecordWord(r + 18, x.kind);
    PutRecordWord(r + 20, id);
    return ApplyTargetAction(c, x.document, x.kind, id, RecordWord(r + 22), RecordWord(r + 24));
}

// 734: the record's shape and the target's selection.
WORD ShapeTargetRequest(WORD phase, BYTE* r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (phase == 7) return ResetShapeContext(r + 6), 0;
    const Context x = FilledContext(c, r + 6);
    WORD shapeIndex = 0xFFFF;
    // Shape 0 is the page's or master's own sheet: no shape of its list.
    const WORD shapeId = RecordWord(r + 16);
    if (WORD e = shapeId == kOwnSheet && x.kind != kContainerDocument ? ValidateSheet(x.document, x.kind, x.index)
                                                                       : ValidateShape(x.document, x.kind, x.index,
                                                                                       shapeId, &shapeIndex))
        return e;
    PutRecordWord(r + 14, shapeIndex);
    return ApplyShapeAction(c, x.document, x.kind, x.index, shapeIndex, RecordWord(r + 16), RecordWord(r + 18),
                            RecordWord(r + 20));
}

// 735: as 734; its read form answers the target's selected shape: the
// first item of its selection (shape 0 the page's or master's own sheet).
WORD SelectedShapeRequest(WORD phase, BYTE* r) {
    if (phase != 7) return ShapeTargetRequest(phase, r);
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    ResetShapeContext(r + 6);
    PutRecordWord(r + 18, 1);
    PutRecordWord(r + 20, 2);
    RequestTarget t;
    if (!ContextTarget(c, &t)) return 0;
    InitObjectRef(r, DocumentRefOf(t.document), t.kind, t.index);
    PutRecordWord(r + 14, 0xFFFF);
    PutRecordWord(r + 16, 0xFFFF);
    BlockRef* selection = t.object == c->target.object ? ContextSelection(c, false) : nullptr;
    const std::vector<SelectionTopItem> items = SelectionTopItems(selection, false);
    if (items.empty() || !t.document) return 0;
    const WORD id = items.front().sheet;
    PutRecordWord(r + 16, id);
    BlockRef* sheet = nullptr;
    if (id != kOwnSheet && OpenRefSheet(t.document, t.kind, t.index, &sheet) == 0) {
        const int position = ShapePositionIn(sheet, id);
        if (position >= 0) PutRecordWord(r + 14, static_cast<WORD>(position));
    }
    ReleaseSheet(&sheet);
    ClearErrorTrace();
    return 0;
}

// 1001: a page or master by name.
WORD ItemByNameRequest(WORD phase, BYTE* r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (phase == 7) {
        PutRecordDword(r + 6, 0);
        ResetContext(r + 16);
        return 0;
    }
    const Context x = FilledContext(c, r + 16);
    if (WORD e = ValidateContainer(x.document, x.kind)) return e;
    WORD id = 0xFFFF;
    if (x.kind == kContainerDocument) {
        id = 0;  // the document's own sheet
    } else {
        const char* name = static_cast<const char*>(TypedHandle32ToAddress(RecordDword(r + 6), AddressKind::CallerText));
        if (!name) return kErrReqBadPacket;
        const int n = CountContainerItems(x.document, x.kind);
        for (int i = 0; i < n && id == 0xFFFF; ++i) {
            const WORD item = ItemIdAt(x.document, x.kind, i);
            char itemName[kNameField] = {};
            if (ItemName(x.document, x.kind, item, itemName, sizeof itemName) == 0 && EqualNoCase(itemName, name))
                id = item;
        }
        if (id == 0xFFFF) return kErrNameAbsent;
    }
    PutRecordWord(r + 22, id);
    return ApplyTargetAction(c, x.document, x.kind, id, RecordWord(r + 24), RecordWord(r + 26));
}

// 1010: a document's names and state.
WORD DocumentNamesRequest(WORD phase, BYTE* r) {
    if (phase == 7) {
        PutRecordDword(r + 8, 0);
        PutRecordDword(r + 12, 1);
        r[38] = 0;
        return 0;
    }
    RequestContext* c = SessionOf(r);
    DWORD ref = RecordDword(r + 8);
    RequestTarget t;
    if (!ref && ContextTarget(c, &t)) ref = DocumentRefOf(t.document);
    DocumentRecord* d = DocumentOfRef(ref);
    if (WORD e = ValidateDocument(d)) return e;
    PutRecordDword(r + 8, ref);
    PutRecordDword(r + 16, d->embedded ? 1 : 0);
    PutRecordDword(r + 24, IsDocumentDirty(d, false) ? 1 : 0);
    PutRecordDword(r + 28, 0);  // the document's value: none is kept for a document here
    const BlockRef* root = d->root;
    PutRecordWord(r + 32, NormalizeObjectIndex(kContainerDocument, root ? root->index : WORD{0}));
    PutRecordWord(r + 34, NormalizeObjectIndex(kContainerDocument, root ? root->id : WORD{0}));
    PutRecordWord(r + 36, NormalizeObjectIndex(kContainerDocument, root ? root->type : WORD{0}));
    char name[kDocumentNameField] = {};
    bool unnamed = false;
    if (WORD e = DocumentNameText(d, RecordDword(r + 12) != 0, name, sizeof name, &unnamed)) return e;
    PutRecordDword(r + 20, unnamed ? 1 : 0);
    PutText(r + 38, kDocumentNameField, Lower(name).c_str());
    return 0;
}

// 1020: a page's or master's name.
WORD SheetNameRequest(WORD phase, BYTE* r) {
    if (phase == 7) {
        ResetContext(r + 12);
        r[24] = 0;
        return 0;
    }
    RequestContext* c = SessionOf(r);
    const Context x = FilledContext(c, r + 12);
    if (WORD e = ValidateSheet(x.document, x.kind, x.index)) return e;
    char name[kNameField] = {};
    if (WORD e = ItemName(x.document, x.kind, x.index, name, sizeof name)) return e;
    PutText(r + 24, kNameField, name);
    return ApplyTargetAction(c, x.document, x.kind, x.index, RecordWord(r + 20), RecordWord(r + 22));
}

// 1030: a shape's type, header words and name.
WORD ShapeDescriptionRequest(WORD phase, BYTE* r) {
    if (phase == 7) {
        ResetShapeContext(r + 12);
        r[44] = 0;
        return 0;
    }
    RequestContext* c = SessionOf(r);
    const Context x = FilledContext(c, r + 12);
    const WORD shapeId = RecordWord(r + 22);
    WORD shapeIndex = 0xFFFF;
    if (WORD e = ValidateShape(x.document, x.kind, x.index, shapeId, &shapeIndex)) return e;
    BlockRef* sheet = nullptr;
    if (WORD e = OpenRefSheet(x.document, x.kind, x.index, &sheet)) return e;
    BlockRef* shape = nullptr;
    WORD err = OpenBlockById(sheet, &shape, shapeId, 0) || !shape ? kErrReqSheet : 0;
    WORD type = 0;
    if (!err && !ShapeTypeFromBlockType(shape->type, &type)) err = kErrReqProgram;
    if (!err) {
        PutRecordWord(r + 20, shapeIndex);
        PutRecordWord(r + 28, type);
        PutRecordWord(r + 30, 0);
        std::memset(r + 32, 0, 12);
        if (shape->address) std::memcpy(r + 32, shape->address, std::min<DWORD>(shape->size, 12));
        char name[kNameField] = {};
        GetSheetName(sheet, shapeId, shapeId, name, sizeof name, false, kNameStyleSheet);
        PutText(r + 44, kNameField, name);
    }
    if (shape) ReleaseBlock(&shape, nullptr, 0);
    ReleaseSheet(&sheet);
    ClearErrorTrace();
    if (err) return err;
    return ApplyShapeAction(c, x.document, x.kind, x.index, shapeIndex, shapeId, RecordWord(r + 24),
                            RecordWord(r + 26));
}

// 1031: a shape's text as it is shown, its lengths and its run table.
WORD ShapeTextRequest(WORD phase, BYTE* r) {
    if (phase == 7) {
        ResetShapeContext(r + 12);
        PutRecordWord(r + 28, 0);
        return 0;
    }
    std::memset(r + 30, 0, 16);
    RequestContext* c = SessionOf(r);
    const Context x = FilledContext(c, r + 12);
    const WORD shapeId = RecordWord(r + 22);
    WORD shapeIndex = 0xFFFF;
    if (WORD e = ValidateShape(x.document, x.kind, x.index, shapeId, &shapeIndex)) return e;
    const WORD flags = RecordWord(r + 28);
    const ObjectRef shape{DocumentHandleOf(x.document), x.kind, x.index, 0xFFFF, shapeId, 0};
    LONG first = 0, last = -1, shownFirst = 0, shownCount = 0;
    HGLOBAL text = 0, runs = 0;
    if (WORD e = GetShapeText(&shape, &first, &last, &shownFirst, &shownCount, (flags & 4) ? &text : nullptr,
                              (flags & 8) ? &runs : nullptr))
        return e;
    if (flags & 1) PutRecordDword(r + 30, static_cast<DWORD>(last - first));
    if (flags & 2) PutRecordDword(r + 34, static_cast<DWORD>(shownCount));
    if (flags & 4) PutRecordDword(r + 38, static_cast<DWORD>(text));
    if (flags & 8) PutRecordDword(r + 42, static_cast<DWORD>(runs));
    PutRecordWord(r + 20, shapeIndex);
    return ApplyShapeAction(c, x.document, x.kind, x.index, shapeIndex, shapeId, RecordWord(r + 24),
                            RecordWord(r + 26));
}

namespace {
// The styles of the document's style sheet (kind 1) or the shapes of a page
// or master, as the position requests count them.
}  // namespace

// 738: a shape's position among the shapes directly in its container (the
// sheet's top level, or the group of the record's sub-index), and the shape
// at a position.
WORD ShapePositionRequest(WORD phase, BYTE* r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    const Context x = FilledContext(c, r + 14);
    BlockRef* sheet = nullptr;
    if (WORD e = OpenRefSheet(x.document, x.kind, x.index, &sheet)) return e;
    const std::vector<WORD> members = ContainerMembers(sheet, RecordWord(r + 22));
    ReleaseSheet(&sheet);
    const WORD shapeId = RecordWord(r + 24);
    if (phase == 7) {
        // Without a shape: how many there are.
        size_t position = members.size();
        if (shapeId != 0 && shapeId != 0xFFFF) {
            position = std::find(members.begin(), members.end(), shapeId) - members.begin();
            if (position == members.size()) return kErrReqSheet;
        }
        PutRecordWord(r + 6, static_cast<WORD>(position));
        return 0;
    }
    const WORD position = RecordWord(r + 6);
    if (position >= members.size()) return kErrReqSheet;
    const WORD id = members[position];
    PutRecordWord(r + 22, position);
    PutRecordWord(r + 24, id);
    return ApplyShapeAction(c, x.document, x.kind, x.index, position, id, RecordWord(r + 26), RecordWord(r + 28));
}

namespace {
// The default name of a page's own sheet ("ThePage", in either form).
bool NamesOwnSheet(const char* name) {
    static const WORD kTables[] = {kDefaultNameTable, kEndOfTableList};
    NameId id = kNoName;
    DefaultNameRecord record{};
    const bool found = FindNameInTables(nullptr, name, &id, kTables) == 0 &&
                       GetBuiltinNameRecord(id, &record, sizeof record) == 0 && record.value == 0 &&
                       record.ownerType == kPartPage;
    ClearErrorTrace();
    return found;
}
}  // namespace

// 1002: a shape by its name; the page's sheet name is the page's or master's own sheet (shape 0).
WORD ShapeByNameRequest(WORD phase, BYTE* r) {
    RequestContext* c = SessionOf(r);
    if (!c) return kErrReqUnknownSession;
    if (phase == 7) {
        PutRecordDword(r + 6, 0);
        ResetContext(r + 16);
        return 0;
    }
    const char* name = static_cast<const char*>(TypedHandle32ToAddress(RecordDword(r + 6), AddressKind::CallerText));
    if (!name) return kErrReqBadPacket;
    const Context x = FilledContext(c, r + 16);
    BlockRef* sheet = nullptr;
    if (WORD e = OpenRefSheet(x.document, x.kind, x.index, &sheet)) return e;
    if (x.kind != kContainerDocument && NamesOwnSheet(name)) {
        ReleaseSheet(&sheet);
        PutRecordWord(r + 24, 0xFFFF);
        PutRecordWord(r + 26, 0);
        return ApplyShapeAction(c, x.document, x.kind, x.index, 0xFFFF, 0, RecordWord(r + 28), RecordWord(r + 30));
    }
    int found = -1;
    WORD id = 0xFFFF;
    for (int i = 0; found < 0; ++i) {
        id = ShapeIdAtPosition(sheet, i);
        if (id == 0xFFFF) break;
        char shapeName[kNameField] = {};
        if (GetSheetName(sheet, id, id, shapeName, sizeof shapeName, false, kNameStyleSheet) == 0 &&
            EqualNoCase(shapeName, name))
            found = i;
    }
    ReleaseSheet(&sheet);
    ClearErrorTrace();
    if (found < 0) return kErrNameAbsent;
    PutRecordWord(r + 24, static_cast<WORD>(found));
    PutRecordWord(r + 26, id);
    return ApplyShapeAction(c, x.document, x.kind, x.index, static_cast<WORD>(found), id, RecordWord(r + 28),
                            RecordWord(r + 30));
}

namespace {
constexpr WORD kPlainShapeType = 72;

// The text range of the target's shape: the old range goes, the new one
// (when not empty) is stored under the shape's item.
WORD SelectTargetText(RequestContext* c, const ObjectRef& shape, LONG first, LONG last) {
    BlockRef* selection = ContextSelection(c, false);
    BlockRef* item = nullptr;
    if (!selection || GetSelectionItem(selection, &item, shape.shapeId) || !item) {
        ClearErrorTrace();
        return kErrReqSelectionAction;
    }
    // The shape's earlier text range goes (it is a range of the item, not an item).
    for (bool removed = true; removed;) {
        removed = false;
        BlockRef* child = nullptr;
        WORD from = 0, to = 0;
        for (WORD e = OpenBlockStep(item, &child, 0, kStepFirst); !e && child; e = StepBlockRef(child, kStepNext))
            if (TextRangeOf(child, &from, &to)) {
                removed = DeleteBlock(child) == 0;
                break;
            }
        if (child) ReleaseBlock(&child, nullptr, 0);
    }
    WORD err = 0;
    if (last >= first) {
        WORD from = 0, to = 0;
        err = TextByteRange(&shape, &first, &last, &from, &to);
        if (!err) err = SelectTextRange(item, from, to);
        if (err == kErrAlreadySelected) err = 0;
    }
    ReleaseSelectionItem(&item);
    ClearErrorTrace();
    return err;
}
}  // namespace

// 739: a range of a shape's text selected in the target.
WORD TextSelectionRequest(WORD, BYTE* r) {
    RequestContext* c = FindRequestContext(RecordDword(r + kRecordSession));
    const Context x = FilledContext(c, r + 12);
    const WORD shapeId = RecordWord(r + 22);
    WORD shapeIndex = 0xFFFF;
    if (WORD e = ValidateShape(x.document, x.kind, x.index, shapeId, &shapeIndex)) return e;
    BlockRef* sheet = nullptr;
    if (WORD e = OpenRefSheet(x.document, x.kind, x.index, &sheet)) return e;
    BlockRef* block = nullptr;
    const bool plain = OpenBlockById(sheet, &block, shapeId, 0) == 0 && block && block->type == kPlainShapeType;
    if (block) ReleaseBlock(&block, nullptr, 0);
    ReleaseSheet(&sheet);
    ClearErrorTrace();
    if (!plain) return kErrReqSelectionAction;
    PutRecordWord(r + 20, shapeIndex);
    if (WORD e = ApplyShapeAction(c, x.document, x.kind, x.index, shapeIndex, shapeId, RecordWord(r + 24), 2)) return e;
    const ObjectRef shape{DocumentHandleOf(x.document), x.kind, x.index, 0xFFFF, shapeId, 0};
    return SelectTargetText(c, shape, static_cast<LONG>(RecordDword(r + 28)), static_cast<LONG>(RecordDword(r + 32)));
}
