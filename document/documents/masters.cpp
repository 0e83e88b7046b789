/*
 * Works out the kind, origin and bounds of masters, clears the way for their deletion, and carries
 * names and prompts to them and their instances. Sheets are reached through the function table
 * from DocumentSheets, whose entries are tested before a walk or call depends on them. Blocks
 * opened here are held as references that the opener must release, also on error paths. Result 1
 * often means that something is absent rather than broken, and several callers turn it into a
 * default.
 */
#include "document/documents/masters.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/names/name_tables.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"

namespace {

constexpr SHORT kLine = 11000;
// The reported place is 11000 plus __LINE__, so the place of a call in the source tells which
// check failed.
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kSingleRows = 1;
constexpr WORD kTransformRow = 1;
constexpr WORD kEndpointsRow = 4;
constexpr WORD kMiscRow = 17;
constexpr DWORD kTransformRowBytes = 66;
constexpr DWORD kEndpointsRowBytes = 36;
constexpr DWORD kMiscRowBytes = 14;
constexpr DWORD kNameSourceOffset = 16;
constexpr WORD kMasterEditWindowKind = 6;
constexpr DWORD kShapeNameBytes = 32;
constexpr WORD kMasterKindWord = 2;
constexpr int kAnswerOk = 1;

// Takes the pointer by reference, accepts null and clears it, so cleanup can run whether or not
// the open succeeded.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

double CellValue(const BYTE* row, int cell) {  // cells of {u8 unit, f64 value}
    double v;
    // Cells are 9 bytes with the value after the unit byte: cell 1 has its value at byte 10. The
    // copy avoids a misaligned read of a double.
    std::memcpy(&v, row + cell * 9 + 1, sizeof v);
    return v;
}

WORD WordOf(const BlockRef* r, DWORD offset) {
    // Outside the block the answer is 0xFFFF, the same as kNoSourceMaster, so a block too short
    // for a source id counts as having no source. The reference itself must not be null.
    if (!r->address || r->size < offset + 2) return 0xFFFF;
    WORD w;
    std::memcpy(&w, r->address + offset, 2);
    return w;
}

// The master's own sheet: its first child block of a sheet type.
ErrorCode OpenMasterSheet(BlockRef* master, BlockRef** out) {
    BlockRef* c = nullptr;
    // The same reference is moved from child to child, so there is one to release at the end. On a
    // match it passes to the caller, who must release it.
    WORD err = OpenBlockStep(master, &c, 0, kStepFirst);
    while (!err) {
        if (c->type >= kFirstSheetType && c->type <= kLastSheetType) {
            *out = c;
            return 0;
        }
        err = StepBlockRef(c, kStepNext);
    }
    Release(c);
    return err ? err : 1;
}

// The one top-level shape of the master; 1 when it has none or several.
ErrorCode OpenSingleMember(BlockRef* master, BlockRef** out) {
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->GetMemberIds || !s->OpenSheet) return Fail(kErrNoSuchOperation, __LINE__);
    BlockRef* sheet = nullptr;
    ErrorCode err = OpenMasterSheet(master, &sheet);
    if (err) return err;
    // Two places are enough, because the ids matter only when there is exactly one; a second
    // member already leads to result 1.
    WORD ids[2];
    DWORD count = 0;
    err = s->GetMemberIds(master, sheet->id, ids, 2, &count);
    // Released before the error test so that both outcomes drop the sheet.
    Release(sheet);
    if (err) return err;
    if (count != 1) return 1;
    return s->OpenSheet(master, ids[0], out);
}

ErrorCode ReadRow(BlockRef* sheet, WORD row, void* buffer, DWORD size) {
    const DocumentSheetServices* s = DocumentSheets();
    // OriginOf takes result 1 from this read as a row that is not there, and other nonzero results
    // as failures.
    if (!s || !s->ReadRowWithInheritance) return Fail(kErrNoSuchOperation, __LINE__);
    return s->ReadRowWithInheritance(sheet, kSingleRows, row, buffer, size);
}

}  // namespace

// --- kind and bounds -------------------------------------------------------------

WORD GetShapeKindWord(BlockRef* sheet) {
    // Bit 0 is set in the result in every case, which marks a one-dimensional shape. The low four
    // bits of byte 1 go to bits 8 to 11 and those of byte 3 to bits 12 to 15. With bytes 1, 2 and
    // 3 holding 3, 2 and 1, the word is 5 + 0x300 + 0x1000 = 0x1305. An unreadable row gives plain
    // 1.
    BYTE row[kMiscRowBytes] = {};
    if (!sheet || ReadRow(sheet, kMiscRow, row, sizeof row)) return 1;
    WORD kind = (row[2] & 2) ? 5 : 1;
    kind |= static_cast<WORD>((row[1] & 15) << 8);
    kind |= static_cast<WORD>((row[3] & 15) << 12);
    return kind;
}

WORD GetMasterShapeKind(BlockRef* masterList, WORD masterId) {
    // The even value 2 is the answer for everything that is not a single one-dimensional shape,
    // including a missing list or a master that cannot be opened.
    if (!masterList) return kMasterKindWord;
    BlockRef* master = nullptr;
    if (OpenBlockById(masterList, &master, masterId, 0)) return kMasterKindWord;
    WORD kind = kMasterKindWord;
    BlockRef* member = nullptr;
    if (OpenSingleMember(master, &member) == 0) {
        BYTE endpoints[kEndpointsRowBytes];
        // Only the success of reading the endpoints row counts here; its contents are dropped.
        if (ReadRow(member, kEndpointsRow, endpoints, sizeof endpoints) == 0) kind = GetShapeKindWord(member);
        Release(member);
    }
    Release(master);
    return kind;
}

ErrorCode GetLastMasterMember(BlockRef* master, WORD* shape) {
    const DocumentSheetServices* s = DocumentSheets();
    if (!shape || !master) return Fail(kErrNullRef, __LINE__);
    if (!s || !s->GetMemberIds) return Fail(kErrNoSuchOperation, __LINE__);
    BlockRef* sheet = nullptr;
    ErrorCode err = OpenMasterSheet(master, &sheet);
    if (err) return err;
    DWORD count = 0;
    std::vector<WORD> ids(16);
    err = s->GetMemberIds(master, sheet->id, ids.data(), DWORD(ids.size()), &count);
    // The service reports the full count even when the buffer is too small. With 20 members the
    // first call fills 16 places and reports 20, the vector grows to 20 and the second call gets
    // them all.
    if (!err && count > ids.size()) {
        ids.resize(count);
        err = s->GetMemberIds(master, sheet->id, ids.data(), count, &count);
    }
    Release(sheet);
    if (err) return err;
    // Guards the index below: an empty master has no last member, and a count still above the
    // buffer size would read past its end.
    if (!count || count > ids.size()) return 1;
    *shape = ids[count - 1];
    return 0;
}

// Bit 0 separates the two groups: one-dimensional kinds are built on 1 or 5, all others are 2.
int IsOneDShapeMaster(BlockRef* masterList, WORD masterId) { return GetMasterShapeKind(masterList, masterId) & 1; }

void SetDefaultMasterBounds(MasterRect* shapes, MasterRect* drawn, MasterPoint* begin, MasterPoint* end) {
    // A square of side 1 centred on the origin, already in the relative form that
    // ComputeMasterBounds delivers. Null outputs are skipped one by one.
    const MasterRect unit{-0.5, 0.5, 0.5, -0.5};
    if (shapes) *shapes = unit;
    if (drawn) *drawn = unit;
    if (begin) *begin = {-0.5, -0.5};
    if (end) *end = {0.5, 0.5};
}

namespace {

// *pointsRead tells whether the points came from a one-dimensional shape
// (the defaults are relative to the origin already).
ErrorCode OriginOf(BlockRef* master, const MasterRect* shapes, MasterPoint* begin, MasterPoint* end,
                   MasterPoint* origin, WORD* kind, bool* pointsRead) {
    *pointsRead = false;
    // Stays at this value unless the endpoints row is read below. The origin likewise starts as
    // the centre of the shapes' rectangle, so left 2 and right 6 give x = 4.
    if (kind) *kind = kMasterKindWord;
    *origin = {(shapes->left + shapes->right) / 2, (shapes->top + shapes->bottom) / 2};
    BlockRef* member = nullptr;
    ErrorCode err = OpenSingleMember(master, &member);
    // With no shape or several there is no single transform to use, so the centre stands and the
    // call succeeds.
    if (err == 1) return 0;
    if (err) return err;
    BYTE transform[kTransformRowBytes];
    err = ReadRow(member, kTransformRow, transform, sizeof transform);
    // A single shape's own transform replaces the centre, even when the endpoints row then turns
    // out to be absent.
    if (!err) {
        *origin = {CellValue(transform, 0), CellValue(transform, 1)};
        BYTE endpoints[kEndpointsRowBytes];
        err = ReadRow(member, kEndpointsRow, endpoints, sizeof endpoints);
        if (!err) {
            *begin = {CellValue(endpoints, 0), CellValue(endpoints, 1)};
            *end = {CellValue(endpoints, 2), CellValue(endpoints, 3)};
            *pointsRead = true;
            if (kind) *kind = GetShapeKindWord(member);
        }
    }
    Release(member);
    // An absent row is normal for a two-dimensional shape, so 1 becomes success here.
    return err == 1 ? 0 : err;
}

}  // namespace

ErrorCode GetMasterOrigin(BlockRef* master, const MasterRect* shapes, MasterPoint* begin, MasterPoint* end,
                          MasterPoint* origin, WORD* kind) {
    // Points read from a shape are handed back unshifted, unlike in ComputeMasterBounds. Otherwise
    // begin and end are not written, so the caller must fill them first.
    bool pointsRead = false;
    return OriginOf(master, shapes, begin, end, origin, kind, &pointsRead);
}

ErrorCode ComputeMasterBounds(BlockRef* master, MasterRect* shapes, MasterRect* drawn, MasterPoint* begin,
                              MasterPoint* end, WORD* kind) {
    // Comes first because OriginOf leaves begin and end alone when no endpoints are read. All four
    // outputs are written through later, so none may be null here, though kind may.
    SetDefaultMasterBounds(shapes, drawn, begin, end);
    const DocumentSheetServices* s = DocumentSheets();
    // A null master is tested before the service. Each later step runs only while err is 0, so the
    // first failure reaches the single exit below.
    ErrorCode err = !master ? kErrNullRef : s && s->GetMasterExtents ? 0 : kErrNoSuchOperation;
    double e[4];
    if (!err) err = s->GetMasterExtents(master, false, e);
    // The service delivers the four extents in a different order from the fields of MasterRect,
    // hence the shuffled indexes.
    if (!err) *shapes = {e[0], e[3], e[1], e[2]};
    if (!err) err = s->GetMasterExtents(master, true, e);
    if (!err) *drawn = {e[0], e[3], e[1], e[2]};
    MasterPoint origin{};
    bool pointsRead = false;
    if (!err) err = OriginOf(master, shapes, begin, end, &origin, kind, &pointsRead);
    if (err) {
        // Puts all four outputs back to the defaults, so a failure halfway does not leave a real
        // rectangle beside default points.
        SetDefaultMasterBounds(shapes, drawn, begin, end);
        return Fail(err, __LINE__);
    }
    // Moves both rectangles so that the origin becomes (0, 0): with origin x = 4, left 2 and right
    // 6 become -2 and 2.
    for (MasterRect* r : {shapes, drawn}) {
        r->left -= origin.x;
        r->right -= origin.x;
        r->top -= origin.y;
        r->bottom -= origin.y;
    }
    for (MasterPoint* p : {begin, end}) {
        // Shifting the defaults as well would turn a begin of -0.5 into -4.5 for an origin at 4.
        if (!pointsRead) break;
        p->x -= origin.x;
        p->y -= origin.y;
    }
    return 0;
}

ErrorCode GetMasterDragBounds(BlockRef* item, MasterRect* shapes, MasterRect* drawn, MasterPoint* begin,
                              MasterPoint* end, WORD* mode, double* scaleRatio) {
    if (!item) return Fail(kErrNullRef, __LINE__);
    BlockRef* entry = nullptr;
    // The order of the tests matters: entry is looked into only after the open succeeded. Eight
    // bytes are needed for the master id at offset 2 and the four-byte word at offset 4.
    if (OpenBlockStep(item, &entry, 0, kStepFirst) || entry->type != kMasterDragEntryType || !entry->address ||
        entry->size < 8) {
        Release(entry);
        return Fail(1, __LINE__);
    }
    WORD masterId = WordOf(entry, 2);
    // Zero gives mode 2, any other value mode 1.
    DWORD dragWord;
    std::memcpy(&dragWord, entry->address + 4, 4);
    Release(entry);
    *mode = dragWord == 0 ? 2 : 1;

    BlockRef* list = MasterListOfObject(item);
    BlockRef* master = nullptr;
    ErrorCode err = list ? OpenBlockById(list, &master, masterId, 0) : Fail(kErrNullRef, __LINE__);
    if (err) return err;
    *scaleRatio = 1.0;
    const DocumentSheetServices* s = DocumentSheets();
    PageSizeCells cells{};
    // The ratio stays 1.0 when the page size cannot be read or the page scale is 0, which would
    // divide by zero. A drawing scale of 10 over a page scale of 2 gives 5.
    if (s && s->ReadPageSize && s->ReadPageSize(master, &cells) == 0 && cells.pageScale != 0)
        *scaleRatio = cells.drawingScale / cells.pageScale;

    BlockRef* bounds = nullptr;
    // Stored bounds are preferred, but only if a whole record is there; a missing or shorter block
    // has them computed instead.
    if (OpenBlockByType(master, &bounds, kMasterBoundsType, 0) == 0 && bounds->address &&
        CountBlockElements(bounds) >= sizeof(MasterBoundsRecord)) {
        MasterBoundsRecord record;
        // A failed read is returned as the error and does not fall back to computing.
        err = ReadElements(bounds, &record, 0, sizeof record);
        if (!err) {  // the record is packed: its fields are copied as bytes
            std::memcpy(shapes, reinterpret_cast<const BYTE*>(&record) + offsetof(MasterBoundsRecord, shapes), sizeof *shapes);
            std::memcpy(drawn, reinterpret_cast<const BYTE*>(&record) + offsetof(MasterBoundsRecord, drawn), sizeof *drawn);
            std::memcpy(begin, reinterpret_cast<const BYTE*>(&record) + offsetof(MasterBoundsRecord, begin), sizeof *begin);
            std::memcpy(end, reinterpret_cast<const BYTE*>(&record) + offsetof(MasterBoundsRecord, end), sizeof *end);
        }
    } else {
        // The result goes only to the caller; no bounds block is written here.
        err = ComputeMasterBounds(master, shapes, drawn, begin, end, nullptr);
    }
    Release(bounds);
    Release(master);
    return err;
}

// --- deletion ---------------------------------------------------------------------

namespace {

// 510 when an edit window of the document shows the master or an editing
// copy of it.
ErrorCode CheckNoMasterEditWindow(DocumentRecord* document, BlockRef* list, WORD masterId) {
    const DocumentShellServices* shell = DocumentShell();
    for (DocWindowRecord* w = FirstWindowOfDocument(document); w; w = NextWindowOfDocument(w)) {
        // The shell is optional: without it, bit 0 of the view kind alone identifies an edit
        // window.
        bool edit = (GetDrawingViewKind(w->window) & 1) ||
                    (shell && shell->GetWindowKind && shell->GetWindowKind(w->window) == kMasterEditWindowKind);
        if (!edit || !w->sheet) continue;
        // The parent is compared too, because an id identifies a master only within its list.
        bool same = w->sheet->type == kMasterType && w->sheet->id == masterId && w->sheet->parent == list;
        // Offset 16 is the sourceId of a MasterRecord, so a copy made for editing master 5 holds 5
        // there and blocks the deletion of 5.
        if (same || WordOf(w->sheet, kNameSourceOffset) == masterId) return kErrMasterEditWindowOpen;
    }
    return 0;
}

struct BreakContext {
    WORD master;
    void* undoLog;
};

}  // namespace

ErrorCode PrepareMastersForDelete(BlockRef* masterList, const WORD* masterIds, int count, bool quiet,
                                  void* undoLog) {
    if (!masterList || (count && !masterIds)) return Fail(kErrNullRef, __LINE__);
    DocumentRecord* document = DocumentOfObject(masterList);
    ErrorCode err = 0;
    // All masters are checked before anything is asked or changed, so one open edit window stops
    // the whole batch with its links intact.
    for (int i = 0; i < count && !err; ++i) err = CheckNoMasterEditWindow(document, masterList, masterIds[i]);
    bool used = false;
    // Stops at the first master in use, since one is enough to need the question, which is put
    // once for the batch.
    for (int i = 0; i < count && !err && !used; ++i) used = MasterHasInstances(masterList, masterIds[i]) != 0;
    if (!err && used) {
        const DocumentShellServices* shell = DocumentShell();
        // Quiet skips the question. Otherwise a shell that cannot ask counts as a refusal, and 13
        // is returned just as for Cancel.
        if (!quiet && !(shell && shell->AskOkCancel && shell->AskOkCancel(kIdsBreakMasterLinks) == kAnswerOk))
            err = 13;
        const DocumentSheetServices* s = DocumentSheets();
        // Tested once here because the callback below calls both entries without testing them
        // again.
        if (!err && (!s || !s->GetShapeMaster || !s->BreakMasterLink)) err = kErrNoSuchOperation;
        for (int i = 0; i < count && !err; ++i) {
            BreakContext context{masterIds[i], undoLog};
            err = ForEachPageShape(
                masterList, true,
                [](void* c, BlockRef* sheet) -> ErrorCode {
                    // The callback captures nothing, so master and log reach it through the
                    // context pointer. Shapes of other masters return 0 to let the walk go on.
                    auto* x = static_cast<BreakContext*>(c);
                    const DocumentSheetServices* s = DocumentSheets();
                    return s->GetShapeMaster(sheet) == x->master ? s->BreakMasterLink(sheet, x->undoLog) : 0;
                },
                &context);
        }
    }
    return err ? Fail(err, __LINE__) : 0;
}

// --- names ------------------------------------------------------------------------

namespace {

// State for RenameInstance. The two names are not null, since RenameMasterInstances puts an empty
// string in place of null; rename 0 asks for notices only.
struct RenameContext {
    WORD master;
    const char* oldName;
    const char* newName;
    int rename;
    void* undoLog;
};

// The number after a final dot, 0xFFFF when there is none or it is too big.
WORD SuffixNumber(const char* name, int prefix) {
    // prefix must be the index of the dot, with nothing but digits behind it. "Box.12" with prefix
    // 3 gives 12, and "Box." gives 0xFFFF. Stopping at 0xFFFF also keeps n from overflowing, so
    // 65534 is the largest number returned.
    if (name[prefix] != '.' || !name[prefix + 1]) return 0xFFFF;
    DWORD n = 0;
    for (const char* p = name + prefix + 1; *p; ++p)
        if ((n = n * 10 + static_cast<DWORD>(*p - '0')) >= 0xFFFF) return 0xFFFF;
    return static_cast<WORD>(n);
}

ErrorCode RenameInstance(void* c, BlockRef* sheet) {
    auto* x = static_cast<RenameContext*>(c);
    const DocumentSheetServices* s = DocumentSheets();
    if (s->GetShapeMaster(sheet) != x->master) return 0;
    bool notify = x->rename == 0;
    if (!notify) {
        // Zeroed so that result 1 from the name service reads as an empty name.
        char name[kShapeNameBytes] = {};
        ErrorCode err = s->GetSheetName(sheet, name, sizeof name);
        if (err && err != 1) return err;
        // Guarantees an end for strlen; at most 31 characters are compared.
        name[sizeof name - 1] = 0;
        int length = static_cast<int>(std::strlen(name));
        int oldLength = static_cast<int>(std::strlen(x->oldName));
        int prefix = FindTrailingDigits(name);
        int oldPrefix = FindTrailingDigits(x->oldName);
        // A shape without a name of its own has nothing to store, but what is shown for it may
        // change with the master, so it only needs the notices. When "Box" becomes "Cube", a shape
        // called "Box" is stored as "Cube", "Box.12" on shape 12 is cleared, and "Box.7" on shape
        // 12 is kept without a notice.
        if (!length) {
            notify = true;
        } else if (length == oldLength && CompareTextNoCase(name, x->oldName, length) == 1) {
            err = s->StoreSheetNameWithUndo(sheet, x->newName, x->undoLog);
            notify = true;
        } else if (prefix < length && prefix == oldPrefix && CompareTextNoCase(name, x->oldName, prefix) == 1 &&
                   SuffixNumber(name, prefix) == sheet->id) {
            // Named by default after the old name: cleared, the default follows the master.
            err = s->StoreSheetNameWithUndo(sheet, nullptr, x->undoLog);
            notify = true;
        }
        // Result 1 from reading or storing a name is tolerated, and the notices still go out.
        if (err && err != 1) return err;
    }
    // NotifyChange is tested here because RenameMasterInstances does not require it.
    if (notify && s->NotifyChange) {
        BlockRef* store = GetDocumentSheetStore(sheet);
        s->NotifyChange(kNoticeShapeText, store, sheet->type, sheet->id, 0);
        s->NotifyChange(kNoticeShapeName, store, sheet->type, sheet->id, 0);
    }
    return 0;
}

}  // namespace

ErrorCode RenameMasterInstances(BlockRef* master, const char* oldName, const char* newName, int rename,
                                void* undoLog) {
    if (!master || master->type != kMasterType) return Fail(kErrNullRef, __LINE__);
    const DocumentSheetServices* s = DocumentSheets();
    // The name services are demanded only for a real renaming; RenameInstance relies on this test
    // and calls them unchecked.
    if (!s || !s->GetShapeMaster || (rename && (!s->GetSheetName || !s->StoreSheetNameWithUndo)))
        return Fail(kErrNoSuchOperation, __LINE__);
    RenameContext context{master->id, oldName ? oldName : "", newName ? newName : "", rename, undoLog};
    ErrorCode err = ForEachPageShape(master, false, &RenameInstance, &context);
    return err ? Fail(err, __LINE__) : 0;
}

ErrorCode SetObjectName(BlockRef* object, const char* name, bool undoable, void* undoLog) {
    if (!object) return Fail(kErrNullRef, __LINE__);
    const DocumentSheetServices* s = DocumentSheets();
    // Without undo the name is stored exactly as given; the reserved-name test applies only to the
    // undoable path.
    if (!undoable) {
        if (!s || !s->StoreSheetName) return Fail(kErrNoSuchOperation, __LINE__);
        return s->StoreSheetName(object, name);
    }
    if (!s || !s->SetSheetName) return Fail(kErrNoSuchOperation, __LINE__);
    // A reserved name is replaced by an empty one rather than refused, so the caller sees no error
    // for it.
    if (name && IsReservedObjectName(name)) name = "";
    return s->SetSheetName(object, name, undoLog);
}

ErrorCode SetMasterName(BlockRef* object, const char* name, bool undoable, void* undoLog) {
    if (!object || object->type != kMasterType) return Fail(kErrNullRef, __LINE__);
    WORD source = WordOf(object, kNameSourceOffset);
    // An object with no source, or with no parent list to find the source in, is named itself.
    // Otherwise the name goes to the source: for copy 9 of master 4, master 4 is renamed and the
    // copy keeps its name.
    if (source == 0xFFFF || !object->parent) return SetObjectName(object, name, undoable, undoLog);
    BlockRef* named = nullptr;
    ErrorCode err = OpenBlockById(object->parent, &named, source, 0);
    if (err) return Fail(err, __LINE__);
    err = SetObjectName(named, name, undoable, undoLog);
    Release(named);
    return err;
}

ErrorCode RemoveNameOfValue(BlockRef* object) {
    const DocumentSheetServices* s = DocumentSheets();
    // Done only if possible: a null object or an absent service still gives 0.
    if (object && s && s->RemoveNameOfSheet) s->RemoveNameOfSheet(object);
    return 0;
}

ErrorCode SetMasterPrompt(BlockRef* master, const char* text) {
    if (!master || !text) return Fail(kErrNullRef, __LINE__);
    BlockRef* prompt = nullptr;
    ErrorCode err = OpenBlockById(master, &prompt, kMasterPromptBlock, 0);
    if (err) return Fail(err, __LINE__);
    // The terminator is counted, so an empty text writes one byte.
    size_t length = std::strlen(text) + 1;
    // The element count is a WORD. A text of 65534 characters makes 65535 bytes and fits; one more
    // would be cast to 0, so it is refused first.
    err = length > 0xFFFF ? kErrOutOfMemory : WriteElements(prompt, text, 0, static_cast<WORD>(length));
    Release(prompt);
    return err ? Fail(err, __LINE__) : 0;
}
