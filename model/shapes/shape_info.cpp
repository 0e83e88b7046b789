/*
 * Gathers what is known about one shape into a flat ShapeInfo record, writes changed parts of such
 * a record back, and builds a block listing a document's sheets with their names. The record holds
 * names inline but its five longer texts only as ids of strings in a pool, so whoever holds a
 * filled record also has strings to free with FreeShapeInfo. SpecialSettingsCommand drives
 * reading, applying and undoing by phase, on the item SpecialTarget picks. Work that belongs to
 * other modules goes through the registered service table, which may be absent.
 */
#include "model/shapes/shape_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_text.h"
#include "platform/kernel/handles.h"
#include "formula/recalc/store_formula.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "model/shapes/selection_blocks.h"
#include "model/commands/selection_commands.h"
#include "model/structure/sheet_names.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 27600;
constexpr WORD kInfoRow = 16;         // section 1: the two string cells of texts 4 and 5
constexpr WORD kForeignImageRow = 9;  // section 1: the foreign object's image, its kind word at 36
constexpr DWORD kForeignKindOffset = 36;
// Read into texts 0, 1 and 2 in this order and written back by the same index, so reordering the
// types would swap the texts.
constexpr WORD kTextBlockTypes[3] = {16, 17, 18};
// The sheet name list starts with a WORD count; the entries follow it without a gap.
constexpr WORD kListHeaderSize = 2;

// The pointer is kept, not a copy of the table, so the table must outlive its use here. It may be
// null and so may its entries; callers test both before a call.
const ShapeInfoServices* g_services = nullptr;

// The documents' own layouts of these blocks: byte arrays that this code
// reads and writes by its own offsets.
const TypeDescriptor kInfoTypes[] = {
    {16, 0, 1, kKindArray, 0, nullptr, nullptr},
    {17, 0, 1, kKindArray, 0, nullptr, nullptr},
    {18, 0, 1, kKindArray, 0, nullptr, nullptr},
    {kSheetNameListType, 0, 1, kKindArray, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

// Fills the whole field, so no old bytes stay behind the text, and cuts the text to leave a final
// zero: size 4 and "abcdef" give "abc". The size must be at least 1.
void Put(char* field, int size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, text, strnlen(text, static_cast<size_t>(size - 1)));
}

// A new string of the pool owner's pool; its id, 0xFFFF when it cannot be made.
ErrorCode NewPoolString(BlockRef* poolOwner, const char* text, DWORD length, WORD* id) {
    *id = kNoInfoString;
    BlockRef* b = nullptr;
    if (!NewStringBlock(&b, poolOwner, text, length)) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    *id = GetBlockId(b);
    // Only this hold on the string ends here; the string stays in the pool, to be opened or
    // deleted later by its id.
    ReleaseStringBlock(&b, false);
    return 0;
}

// Works because these blocks are registered as byte arrays, so the element count is the byte
// count. An empty block gives an empty vector without a read.
std::vector<char> BlockBytes(BlockRef* block) {
    std::vector<char> bytes(GetElementCount(block));
    if (!bytes.empty()) ReadElements(block, bytes.data(), 0, static_cast<WORD>(bytes.size()));
    return bytes;
}

}  // namespace

void RegisterShapeInfoServices(const ShapeInfoServices* services) { g_services = services; }
const ShapeInfoServices* RegisteredShapeInfoServices() { return g_services; }
PLEXA_SERVICE_TABLE(ShapeInfoServices, g_services);
// The 5 counts the end marker as well as the four types; it must change together with the table.
void RegisterShapeInfo() { RegisterBlockTypes(kInfoTypes, 5); }

void InitShapeInfo(ShapeInfo* record) {
    std::memset(record, 0, sizeof *record);
    record->size = kShapeInfoSize;
    // The zero fill leaves id 0, which FreeShapeInfo would take for a real string and try to
    // delete; the ids need their own "none" value.
    for (ShapeInfoText& t : record->texts) t.id = kNoInfoString;
}

// Resetting the ids makes a second call on the same record do nothing. The pool owner must be the
// one the strings were created with.
void FreeShapeInfo(BlockRef* poolOwner, ShapeInfo* record) {
    for (ShapeInfoText& t : record->texts) {
        if (t.id != kNoInfoString) DeleteStringById(poolOwner, t.id);
        t.id = kNoInfoString;
    }
}

ErrorCode GetShapeKindText(WORD sheetType, WORD sheet, BlockRef* store, char* buffer, int size) {
    if (!buffer || size <= 0) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    buffer[0] = 0;
    UINT id = kStrShape;
    if (sheetType == kSheetGroup) id = kStrGroup;
    if (sheetType == kSheetGuide) id = kStrGuide;
    if (sheetType == kSheetForeign) {
        // A foreign object whose kind cannot be read, or is not 0, 1 or 2, keeps id 0 and so ends
        // with an empty text and a return of 0.
        id = 0;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        WORD kind = 0xFFFF;
        // The row must reach past the kind word: with the word at 36 and 2 bytes long, at least 38
        // bytes. A shorter row leaves kind at 0xFFFF.
        if (SeekSheetCell(&c, sheet, kSectionSingleRows, kForeignImageRow, kNoCell) == 0 &&
            c.rowRef->size >= kForeignKindOffset + sizeof kind)
            std::memcpy(&kind, c.rowRef->address + kForeignKindOffset, sizeof kind);
        if (kind == 0) id = kStrMetafile;
        if (kind == 1) id = kStrBitmap;
        if (kind == 2) {
            // The cursor stands on the image row after the read above, so it is put back on the
            // sheet before the service looks at it. Without the service the object counts as
            // embedded.
            const bool linked = g_services && g_services->IsLinkedObject && SeekSheet(&c, sheet) == 0 &&
                                g_services->IsLinkedObject(&c);
            id = linked ? kStrLinkedObject : kStrEmbeddedObject;
        }
        ReleaseSheetCursor(&c);
    }
    if (id) LoadResString(0, id, buffer, size);
    return 0;
}

// Builds "master:sheet": a master named "Box" whose sheet is named "Side" gives "Box:Side", and
// just "Box" when the record names no master sheet. A shape without a master, or whose master
// cannot be reached, gets the resource text for that case. Results too long for the buffer are cut
// by Put.
ErrorCode GetShapeMasterText(SheetCursor* sheet, char* buffer, int size) {
    if (!sheet || !buffer || size <= 0 || !IsBoundRef(sheet->sheetRef))
        return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    buffer[0] = 0;
    SheetRecord record;
    std::memcpy(&record, sheet->sheetRef->address, sizeof record);
    SheetCursor master;
    if (record.masterId == 0xFFFF || SeekMasterOfSheet(sheet, &master) != 0) {
        char text[kShapeInfoTextSize] = {};
        LoadResString(0, kStrNoMaster, text, sizeof text);
        Put(buffer, size, text);
        return 0;
    }
    char name[kShapeInfoTextSize] = {};
    if (g_services && g_services->GetObjectName) g_services->GetObjectName(master.store, name, sizeof name);
    std::string text = name;
    if (record.masterSheet != 0xFFFF) {
        char sheetName[kShapeInfoTextSize] = {};
        GetSheetName(master.store, record.masterSheet, record.masterSheet, sheetName, sizeof sheetName, false,
                     kNameStyleSheet);
        text += ":";
        text += sheetName;
    }
    ReleaseSheetCursor(&master);
    Put(buffer, size, text.c_str());
    return 0;
}

// Copies the text of a block into a new pool string. The shape's own block wins; only when it has
// none is the master's block tried. If neither has one, the result is an empty string and not an
// error.
ErrorCode CopyShapeTextBlock(BlockRef* poolOwner, SheetCursor* sheet, WORD blockType, WORD* id, WORD* flags) {
    *id = kNoInfoString;
    if (!sheet || !IsBoundRef(sheet->sheetRef)) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    BlockRef* block = nullptr;
    SheetCursor master;
    bool fromMaster = false;
    ErrorCode e = OpenBlockByType(sheet->sheetRef, &block, blockType, 0);
    if (e == kErrNoElement && SeekMasterOfSheet(sheet, &master) == 0) {
        fromMaster = true;
        e = OpenBlockByType(master.sheetRef, &block, blockType, 0);
    }
    std::vector<char> bytes;
    if (e == 0) bytes = BlockBytes(block);
    // The bytes are already copied, so the block can go, and it goes before the cursor of the
    // master it may belong to.
    if (block) ReleaseBlock(&block, nullptr, 0);
    if (fromMaster) ReleaseSheetCursor(&master);
    if (e && e != kErrNoElement) return ReportError(e, nullptr, kLine + __LINE__);
    // The bit is cleared first so that an old value cannot survive, and set only if the master's
    // block was really read. Other bits are kept, so the caller must have initialised the flags.
    if (flags) *flags = static_cast<WORD>((*flags & ~kShapeInfoFromMaster) | (e == 0 && fromMaster ? kShapeInfoFromMaster : 0));
    // The block's bytes need not end in a zero. The added one bounds strlen, also for an empty
    // block; text after an earlier zero byte is dropped.
    bytes.push_back(0);
    return NewPoolString(poolOwner, bytes.data(), static_cast<DWORD>(std::strlen(bytes.data())), id);
}

// Fills the record from scratch, so strings of an earlier use must be freed before the call. On
// success the caller owns the five new pool strings.
ErrorCode GetShapeInfo(WORD sheet, BlockRef* store, BlockRef* poolOwner, ShapeInfo* record) {
    if (!record) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    InitShapeInfo(record);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (!e) {
        record->sheet = sheet;
        record->sheetType = c.sheetType;
        char id[16];
        std::snprintf(id, sizeof id, "%d", sheet);
        Put(record->idText, kShapeInfoTextSize, id);
        GetSheetName(store, sheet, sheet, record->name, kShapeInfoTextSize, false, kNameStyleSheet);
        e = GetShapeKindText(c.sheetType, sheet, store, record->kindText, kShapeInfoTextSize);
    }
    // The cursor is put back on the sheet before each further step, so no step depends on where
    // the one before left it.
    if (!e && (e = SeekSheet(&c, sheet)) == 0) e = GetShapeMasterText(&c, record->masterText, kShapeInfoTextSize);
    for (WORD i = 0; i < 3 && !e; ++i)
        if ((e = SeekSheet(&c, sheet)) == 0)
            e = CopyShapeTextBlock(poolOwner, &c, kTextBlockTypes[i], &record->texts[i].id, &record->texts[i].flags);
    for (BYTE cell = 0; cell < 2 && !e; ++cell) {
        char text[kCellTextMax + 1] = {};
        if ((e = SeekSheet(&c, sheet)) != 0) break;
        if (GetCellTextBuffer(&c, kSectionSingleRows, kInfoRow, cell, kCellValueOrSlot, 0, kUnitNone, 0, text,
                              sizeof text) != 0)
            text[0] = 0;  // an absent cell gives an empty text
        // Cells 0 and 1 go to texts 3 and 4, behind the three block texts. Cell 0 is the one
        // shape_help.cpp reads as the help reference.
        e = NewPoolString(poolOwner, text, static_cast<DWORD>(std::strlen(text)), &record->texts[3 + cell].id);
    }
    ReleaseSheetCursor(&c);
    if (e) {
        // Deletes the strings made before the failure: if the second cell fails, the four earlier
        // ones go.
        FreeShapeInfo(poolOwner, record);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

namespace {

// The first top-level item of the selection that is not an opened group.
WORD SpecialTarget(BlockRef* selection) {
    WORD sheet = 0xFFFF;
    if (!selection) return sheet;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        const SelectionItem* item = SelectionItemOf(child);
        if (item && !(item->flags & kItemOpenedGroup)) {
            sheet = item->sheet;
            break;
        }
    }
    // Leaving the loop by break keeps the child open, so it is released here for both ways out.
    if (child) ReleaseBlock(&child, nullptr, 0);
    return sheet;
}

// Returns a copy, so the text outlives the release of the string block. A missing id or a string
// that cannot be opened reads as empty text.
std::string PoolText(BlockRef* poolOwner, WORD id) {
    BlockRef* b = nullptr;
    const char* text = id == kNoInfoString ? nullptr : OpenStringBlock(&b, poolOwner, id);
    std::string s = text ? text : "";
    if (b) ReleaseStringBlock(&b, false);
    return s;
}

}  // namespace

// Without a target the record is left untouched, not even initialised, so it may be used only when
// the result is 0.
ErrorCode ReadSpecialSettings(ActionContext* context, ShapeInfo* record) {
    BlockRef* selection = ActionSelection(context);
    const WORD sheet = SpecialTarget(selection);
    if (sheet == 0xFFFF) return kErrNoElement;
    return GetShapeInfo(sheet, SelectionStore(selection), AppStoreOwner(), record);
}

// Writes only the parts marked as changed, so a text shown from the master but not edited stays
// inherited. The steps count as one: if one fails, those before it are rolled back. The record's
// strings are read, not freed. Having no target is not an error.
ErrorCode ApplySpecialSettings(ActionContext* context, const ShapeInfo* record, BlockRef* poolOwner) {
    BlockRef* selection = ActionSelection(context);
    const WORD sheet = SpecialTarget(selection);
    if (!record || sheet == 0xFFFF) return 0;
    BlockRef* store = SelectionStore(selection);
    UndoLog* log = context->undoUnit;
    // Marks where this call's entries begin, so that a failure undoes them and leaves earlier
    // entries of the unit alone.
    const int mark = UndoMarkOf(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    const WORD sheetType = c.sheetType;
    if (!e && (record->nameFlags & kShapeInfoChanged)) {
        // One byte longer than the field, so a name that fills it without a final zero still ends
        // properly.
        char name[kShapeInfoTextSize + 1] = {};
        std::memcpy(name, record->name, strnlen(record->name, kShapeInfoTextSize));
        e = SetSheetName(store, sheet, name, log);
    }
    for (BYTE cell = 0; cell < 2 && !e; ++cell) {
        const ShapeInfoText& t = record->texts[3 + cell];
        if (!(t.flags & kShapeInfoChanged)) continue;
        if ((e = SeekSheet(&c, sheet)) == 0)
            e = SetCellString(&c, kSectionSingleRows, kInfoRow, cell, PoolText(poolOwner, t.id).c_str(), log);
    }
    for (WORD i = 0; i < 3 && !e; ++i) {
        const ShapeInfoText& t = record->texts[i];
        if (!(t.flags & kShapeInfoChanged)) continue;
        // A changed block text cannot be written without the service; the error also takes back
        // the name and cells written above.
        if (!g_services || !g_services->WriteListString) e = kErrNullRef;
        else if ((e = SeekSheet(&c, sheet)) == 0)
            e = g_services->WriteListString(c.sheetRef, kTextBlockTypes[i], PoolText(poolOwner, t.id).c_str(), log);
    }
    // Sent once, after all the writes; a failure here rolls them back too.
    if (!e) e = NotifyChange(kChangeCell, store, sheetType, sheet, 0);
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD SpecialSettingsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = kShapeInfoSize;
        return 0;
    case kPhaseUndo: {
        BlockRef* store = SelectionStore(ActionSelection(context));
        if (!store) return 0;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        // Mark 0 takes back everything in the undo unit, unlike the partial rollback in
        // ApplySpecialSettings.
        RollBackToMark(context->undoUnit, 0, &c);
        ReleaseSheetCursor(&c);
        return 0;
    }
    case kPhaseOperand: {
        // The selection's current values, as a read request or a dialog asks.
        ShapeInfo record;
        const ErrorCode e = ReadSpecialSettings(context, &record);
        // This copies ids, not texts: the receiver must look the strings up in the application
        // store's pool.
        if (!e && parameter) std::memcpy(parameter, &record, sizeof record);
        return e;
    }
    case kPhaseDo:
    case kPhaseRedo: {
        ShapeInfo record;
        WORD size = 0;
        // The parameter's first WORD gives its size. A null parameter leaves 0 and fails the test
        // below, so the full copy runs only when enough bytes are claimed.
        if (parameter) std::memcpy(&size, parameter, sizeof size);
        if (size < sizeof record) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        std::memcpy(&record, parameter, sizeof record);
        return ApplySpecialSettings(context, &record, AppStoreOwner());
    }
    default: return 0;
    }
}

WORD SheetNameListCount(BlockRef* list) {
    WORD n = 0;
    if (list && GetElementCount(list) >= kListHeaderSize) ReadElements(list, &n, 0, kListHeaderSize);
    return n;
}

// Tests the stored count and the real block length, so a count larger than the data gives
// kErrNoElement and no read past the end.
ErrorCode ReadSheetNameEntry(BlockRef* list, WORD index, SheetNameEntry* out) {
    // Entry 0 starts at byte 2, entry 3 at 2 plus three entry sizes. The sum is wider than a WORD,
    // so a large index cannot wrap round to a valid offset before the test.
    const DWORD at = kListHeaderSize + DWORD(index) * sizeof(SheetNameEntry);
    if (index >= SheetNameListCount(list) || at + sizeof *out > GetElementCount(list)) return kErrNoElement;
    return ReadElements(list, out, static_cast<WORD>(at), sizeof *out);
}

// Collects the entries in memory first and creates the block only afterwards, so a failed walk
// leaves no block. Without the service the list is made with a count of 0. On success the caller
// holds the list.
ErrorCode BuildSheetNameList(BlockRef* parent, BlockRef* document, bool sort, BlockRef** list) {
    *list = nullptr;
    std::vector<SheetNameEntry> entries;
    if (g_services && g_services->ForEachDocumentSheet) {
        // The lambda captures nothing, so it can be passed as a plain callback; the vector travels
        // through the context pointer.
        auto add = [](void* context, BlockRef* sheet, int undo) -> ErrorCode {
            auto* out = static_cast<std::vector<SheetNameEntry>*>(context);
            if (undo) return 0;
            // Stops while header and entries still fit into one array block, which also keeps the
            // later casts to WORD from losing bits.
            if (out->size() >= (kArrayBlockLimit - kListHeaderSize) / sizeof(SheetNameEntry) - 1)
                return ReportError(kErrArrayLimit, nullptr, kLine + __LINE__);
            SheetNameEntry entry{};
            entry.sheet = sheet->id;
            entry.blockIndex = sheet->index;
            if (g_services->GetObjectName) g_services->GetObjectName(sheet, entry.name, sizeof entry.name);
            entry.name[sizeof entry.name - 1] = 0;
            out->push_back(entry);
            return 0;
        };
        if (ErrorCode e = g_services->ForEachDocumentSheet(document, kSheetNameListMask, add, &entries))
            return ReportError(e, nullptr, kLine + __LINE__);
    }
    // Sorts by block index and then by sheet id, not by name: (index 2, id 9), (1, 7), (1, 4) come
    // out as ids 4, 7, 9. Unsorted lists keep the order of the walk.
    if (sort)
        std::stable_sort(entries.begin(), entries.end(), [](const SheetNameEntry& a, const SheetNameEntry& b) {
            return a.blockIndex != b.blockIndex ? a.blockIndex < b.blockIndex : a.sheet < b.sheet;
        });
    ErrorCode e = CreateBlock(parent, list, kSheetNameListType, kNoId, parent ? kAtEnd : kNoIndex);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    std::vector<BYTE> bytes(kListHeaderSize + entries.size() * sizeof(SheetNameEntry));
    const WORD count = static_cast<WORD>(entries.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    if (!entries.empty()) std::memcpy(bytes.data() + kListHeaderSize, entries.data(), entries.size() * sizeof(SheetNameEntry));
    // Count and entries go in with a single insert, so the header cannot disagree with the entries
    // behind it.
    e = InsertElements(*list, bytes.data(), 0, static_cast<WORD>(bytes.size()));
    if (e) {
        // The block already exists at this point, so it is deleted as well as released, and the
        // caller gets null instead of an empty list.
        DeleteBlock(*list);
        ReleaseBlock(list, nullptr, 0);
        *list = nullptr;
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}
