// The layers of a shape: its LayerMember list read, combined into one state,
// changed, copied to another page, counted per layer and cleared of a layer
// that is being deleted.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/text_helpers.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/memory.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_protection.h"
#include "model/services/model_services.h"
#include "model/services/shape_services.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 15600;
constexpr int kItemSize = 32;
constexpr int kNumberDigits = 15;
constexpr int kNameCompare = 32;
constexpr int kNoLayerTextSize = 40;

using Items = std::vector<std::string>;

// The non-empty items of a ';'-separated text.
Items SplitList(const char* text) {
    // Null text gives an empty list, and empty items are dropped: ";0;;2" comes out as 0 and 2.
    Items out;
    char item[kItemSize];
    for (const char* p = text; p && *p;) {
        p = NextListItem(p, item);
        if (item[0]) out.emplace_back(item);
    }
    return out;
}

std::string JoinList(const Items& items) {
    std::string s;
    for (const std::string& i : items) {
        if (!s.empty()) s += ';';
        s += i;
    }
    return s;
}

bool HasItemNoCase(const Items& items, const char* item) {
    for (const std::string& i : items)
        if (CompareTextNoCase(i.c_str(), item, kNameCompare)) return true;
    return false;
}

long LayerNumberOf(const std::string& item) { return ParseListNumber(item.c_str()); }

// The shape's LayerMember text ("" when it has none).
std::string ReadMemberText(SheetCursor* cursor) {
    // A failed read and a value without text both come out as "", so callers cannot tell an
    // unreadable cell from a shape on no layer.
    ValueRecord v;
    InitValue(&v);
    std::string s;
    if (ReadCellValue(cursor, kSectionSingleRows, kLayerMemberRow, 0, &v) == 0 && ValueStringText(&v))
        s = ValueStringText(&v);
    FreeValue(&v);
    return s;
}

ErrorCode WriteMemberText(SheetCursor* cursor, const std::string& text, UndoLog* undoLog) {
    ErrorCode e = EnsureSingleRow(cursor, kLayerMemberRow, kLayerMemberRowType, undoLog);
    if (!e) e = SetCellString(cursor, kSectionSingleRows, kLayerMemberRow, 0, text.c_str(), undoLog);
    return e;
}

bool MemberCellGuarded(SheetCursor* cursor) {
    return IsCellGuarded(cursor, kSectionSingleRows, kLayerMemberRow, 0);
}

// The names of the listed layers, in list order, up to the first number
// that names no row.
Items LayerNamesOf(SheetCursor* cursor) {
    Items names;
    for (const std::string& item : SplitList(ReadMemberText(cursor).c_str())) {
        long n = LayerNumberOf(item);
        char name[kLayerNameMax + 1];
        // The upper bound is tested before the number is narrowed to WORD, where 65536 would turn
        // into row 0. On a page with three layers the list 0;7;2 gives only the name of layer 0,
        // because 7 ends the loop.
        if (n < 0 || n >= kNoLayerRow || GetLayerProperties(cursor, static_cast<WORD>(n), name, sizeof name, nullptr))
            break;
        names.emplace_back(name);
    }
    return names;
}

// Numbers of the named layers of the cursor's page, joined with ';'.
ErrorCode NumbersOfNames(SheetCursor* cursor, const Items& names, Items* numbers) {
    for (const std::string& name : names) {
        WORD row;
        // The first name the page lacks ends the loop with an error, so the numbers are complete
        // only when 0 is returned.
        if (ErrorCode e = FindLayerByName(cursor, name.c_str(), false, &row)) return e;
        numbers->push_back(std::to_string(row));
    }
    return 0;
}

bool IsMemberSheetType(WORD type) {
    return type == kSheetShape || type == kSheetGroup || type == kSheetGuide || type == kSheetForeign;
}

// Every member below a group takes the names in merge mode.
struct MergeWalk {
    WORD top;
    const char* names;
    UndoLog* undoLog;
    ErrorCode error;
};
ErrorCode VisitMergeMember(SheetCursor* cursor, void* context) {
    auto* w = static_cast<MergeWalk*>(context);
    // The top sheet had its list written before the walk started. The names come from the page's
    // own rows, so ensure can be false, and merging keeps the layers a member is already on.
    if (cursor->sheet == w->top || !IsMemberSheetType(cursor->sheetType)) return 0;
    return ChangeLayerMembership(cursor, w->names, false, true, w->undoLog);
}

// The member ids and types of a page's or group's Members section in order.
std::vector<std::pair<WORD, WORD>> MembersOf(SheetCursor* cursor, WORD sheet) {
    std::vector<std::pair<WORD, WORD>> out;
    if (SeekSheetCell(cursor, sheet, kSectionMembers, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(cursor, kStepFirst); e == 0; e = StepRow(cursor, kStepNext)) {
            WORD words[2];
            std::memcpy(words, cursor->rowRef->address, sizeof words);
            out.emplace_back(words[0], words[1]);
        }
    return out;
}

// Taking layer N off the shapes of a page, back to front.
struct RemoveWalk {
    std::string number;
    UndoLog* undoLog;
    // Stays true as long as no sheet visited has to stay; RemoveFromGroup reads it to decide
    // between deleting the group and keeping it.
    bool allDeleted;
    // Sheets are only noted here during the walk and deleted when it is over.
    std::vector<WORD> doomed;
};

// Removes the items equal to N from the list; true when it changed.
bool WithoutItem(const std::string& text, const std::string& number, std::string* out) {
    Items kept;
    bool changed = false;
    // Items are compared as text and none is renumbered: taking 2 out of 0;2;5 leaves 0;5 and
    // returns true, while 1;3 stays as it is and returns false.
    for (const std::string& i : SplitList(text.c_str())) {
        if (i == number) changed = true;
        else kept.push_back(i);
    }
    *out = JoinList(kept);
    return changed;
}

// Declared ahead because groups nest: this function and RemoveFromGroup call each other.
ErrorCode RemoveFromMembers(SheetCursor* cursor, WORD sheet, RemoveWalk* w);

ErrorCode RemoveFromShape(SheetCursor* cursor, WORD sheet, RemoveWalk* w) {
    if (ErrorCode e = SeekSheet(cursor, sheet)) return e == kErrNoElement ? 0 : e;
    std::string text = ReadMemberText(cursor);
    if (text.empty()) return 0;
    // A text equal to the number means that N is the shape's only layer, and the shape goes with
    // it. With any other list the shape stays, loses at most the number, and so keeps the groups
    // around it.
    if (text != w->number) {
        std::string rest;
        w->allDeleted = false;
        return WithoutItem(text, w->number, &rest) ? WriteMemberText(cursor, rest, w->undoLog) : 0;
    }
    // A shape locked against deletion outlives its only layer and ends up on none.
    if (GetShapeLockBits(cursor) & kLockDelete) {
        w->allDeleted = false;
        return WriteMemberText(cursor, "", w->undoLog);
    }
    w->doomed.push_back(sheet);
    return 0;
}

ErrorCode RemoveFromGroup(SheetCursor* cursor, WORD sheet, RemoveWalk* w) {
    // The outer answer is put aside and the members start from true, so that afterwards allDeleted
    // speaks for this group's members only. Sheets noted earlier lie below mark.
    const bool saved = w->allDeleted;
    const size_t mark = w->doomed.size();
    w->allDeleted = true;
    ErrorCode e = RemoveFromMembers(cursor, sheet, w);
    const bool all = w->allDeleted;
    w->allDeleted = saved;
    // The walk has moved the cursor to the members, so the group is sought again before its lock
    // bits and list are read.
    if (e || (e = SeekSheet(cursor, sheet)) != 0) return e;
    if (all) {
        // A delete-locked group stays with an empty list, while its members noted past mark remain
        // doomed one by one.
        if (GetShapeLockBits(cursor) & kLockDelete) {
            w->allDeleted = false;
            return WriteMemberText(cursor, "", w->undoLog);
        }
        // The group goes in place of its members.
        if (w->doomed.size() > mark) {
            // With 9 noted before and members 21 and 22 of group 20 doomed, the list goes from 9,
            // 22, 21 back to 9 and then to 9, 20. So no member is deleted separately from its
            // group.
            w->doomed.resize(mark);
            w->doomed.push_back(sheet);
        }
        return 0;
    }
    // One member that stays keeps this group and, through allDeleted, the groups around it.
    w->allDeleted = false;
    std::string rest;
    return WithoutItem(ReadMemberText(cursor), w->number, &rest) ? WriteMemberText(cursor, rest, w->undoLog) : 0;
}

ErrorCode RemoveFromMembers(SheetCursor* cursor, WORD sheet, RemoveWalk* w) {
    auto members = MembersOf(cursor, sheet);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        ErrorCode e = 0;
        if (it->second == kSheetGroup) e = RemoveFromGroup(cursor, it->first, w);
        else if (IsMemberSheetType(it->second)) e = RemoveFromShape(cursor, it->first, w);
        if (e) return e;
    }
    return 0;
}

// Counting the members of each layer, front to back.
struct CountWalk {
    DWORD* counts;
    WORD rows;
};
ErrorCode VisitCount(SheetCursor* cursor, void* context) {
    auto* w = static_cast<CountWalk*>(context);
    if (!IsMemberSheetType(cursor->sheetType)) return 0;
    for (const std::string& item : SplitList(ReadMemberText(cursor).c_str())) {
        long n = LayerNumberOf(item);
        // A shape counts once for each item of its list, so 0;2 adds to two counters. Numbers past
        // the last row are left out, which keeps the index inside the array.
        if (n >= 0 && n < w->rows) ++w->counts[n];
    }
    return 0;
}

// Counts up to the first row that cannot be read. Rows not in use count too, since the counters
// are indexed by row number.
WORD CountLayerRows(SheetCursor* page) {
    WORD rows = 0;
    while (GetLayerProperties(page, rows, nullptr, 0, nullptr) == 0) ++rows;
    return rows;
}

}  // namespace

// Fills item and returns where the next one starts: for "3;5" first the address of "5", then that
// of the closing zero. Null comes back only for null or empty text, so a loop has to test both the
// pointer and the character.
const char* NextListItem(const char* text, char item[32]) {
    item[0] = 0;
    if (!text || !*text) return nullptr;
    const char* end = FindCharDbcs(text, ';');
    size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
    // A longer item is cut to 31 bytes, but the return value goes by the full length, so the rest
    // is not taken for an item of its own.
    size_t copy = length < static_cast<size_t>(kItemSize - 1) ? length : kItemSize - 1;
    std::memcpy(item, text, copy);
    item[copy] = 0;
    return end ? end + 1 : text + length;
}

// Reads leading digits only: "12" and "12a" give 12, while "", "a" and "-3" give -1. A negative
// result means no number, and 0 stays a valid row.
long ParseListNumber(const char* item) {
    long n = 0;
    int digits = 0;
    for (; digits < kNumberDigits && item[digits] >= '0' && item[digits] <= '9'; ++digits)
        n = n * 10 + (item[digits] - '0');
    return digits ? n : -1;
}

ErrorCode GetLayerMemberText(SheetCursor* cursor, BlockRef** text, bool* empty) {
    if (text) *text = nullptr;
    if (empty) *empty = true;
    std::string s = ReadMemberText(cursor);
    // Here a shape without a list is an error code, with the outputs already set to null and true;
    // GetShapeLayerNames returns 0 for such a shape.
    if (s.empty()) return kErrNoElement;
    if (empty) *empty = false;
    if (text && !NewString(text, AppStoreOwner(), s.c_str())) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    return 0;
}

ErrorCode GetShapeLayerNames(SheetCursor* cursor, WORD* count, BlockRef* owner, BlockRef** names, bool* empty) {
    Items list = LayerNamesOf(cursor);
    if (count) *count = static_cast<WORD>(list.size());
    if (empty) *empty = list.empty();
    if (names) {
        *names = nullptr;
        if (!list.empty() && !NewString(names, owner, JoinList(list).c_str()))
            return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode GetShapeLayerState(SheetCursor* cursor, BYTE* state, BYTE* colour) {
    if (state) *state = kLayerStateNoLayer;
    if (colour) *colour = kNoLayerColour;
    Items items = SplitList(ReadMemberText(cursor).c_str());
    // The one-colour flag starts set and is taken away by a layer that disagrees; the other flags
    // start clear and are added by any layer that has them.
    BYTE working = kLayerStateOneColour, workingColour = kNoLayerColour;
    bool found = false, coloured = false;
    for (const std::string& item : items) {
        long n = LayerNumberOf(item);
        LayerProperties p;
        // Numbers that name no row and rows not in use are skipped, and later items still count,
        // unlike in LayerNamesOf.
        if (n < 0 || n >= kNoLayerRow || GetLayerProperties(cursor, static_cast<WORD>(n), nullptr, 0, &p) ||
            p.status != kLayerInUse)
            continue;
        found = true;
        if (p.visible) working |= kLayerStateVisible;
        if (p.print) working |= kLayerStatePrintable;
        if (p.locked) working |= kLayerStateLocked;
        if (p.snap) working |= kLayerStateSnap;
        if (p.glue) working |= kLayerStateGlue;
        // A layer neither shown nor printed has no say in the colour. Among the others, equal
        // colours give that colour; two different ones clear the flag, and *colour keeps
        // kNoLayerColour.
        if (!p.visible && !p.print) continue;
        if (p.color >= kNoLayerColour) working &= ~kLayerStateOneColour;
        else if (!coloured) {
            coloured = true;
            workingColour = p.color;
        } else if (p.color != workingColour) working &= ~kLayerStateOneColour;
    }
    if (!found) return 0;
    // A shape on hidden layers only cannot be changed, snapped or glued to.
    if (!(working & kLayerStateVisible)) working = (working & ~(kLayerStateSnap | kLayerStateGlue)) | kLayerStateLocked;
    if (state) *state = working;
    if (colour && (working & kLayerStateOneColour)) *colour = workingColour;
    return 0;
}

ErrorCode EnsureLayersOnPage(SheetCursor* source, SheetCursor* target, const char* names, UndoLog* undoLog) {
    for (const std::string& name : SplitList(names)) {
        WORD row, from;
        // A layer the page already has keeps its settings, even where the source's layer of that
        // name differs.
        if (FindLayerByName(target, name.c_str(), false, &row) == 0) continue;
        if (ErrorCode e = AddLayer(target, name.c_str(), &row, undoLog)) return e;
        LayerProperties p;
        if (!source || FindLayerByName(source, name.c_str(), false, &from) ||
            GetLayerProperties(source, from, nullptr, 0, &p))
            continue;
        // Whether the layer is visible, locked or active is not carried over from the source page.
        const std::pair<BYTE, BYTE> copied[] = {
            {kLayerPrint, p.print}, {kLayerSnap, p.snap}, {kLayerGlue, p.glue}, {kLayerColor, p.color}};
        for (const auto& [cell, value] : copied)
            if (ErrorCode e = SetLayerCell(target, row, cell, value, undoLog)) return e;
    }
    return 0;
}

ErrorCode ChangeLayerMembership(SheetCursor* cursor, const char* names, bool ensure, bool merge, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    // A guarded cell wins silently: 0 is returned and neither the list nor the page is changed.
    if (MemberCellGuarded(cursor)) return 0;
    Items numbers;
    // Null and "" differ: "" without merge writes an empty list and takes the shape off its
    // layers, while null goes on to the part below.
    if (names) {
        // Missing layers are created before the lookup, or NumbersOfNames would fail on them.
        if (ensure)
            if (ErrorCode e = EnsureLayersOnPage(nullptr, cursor, names, undoLog)) return e;
        if (ErrorCode e = NumbersOfNames(cursor, SplitList(names), &numbers)) return e;
        Items list = numbers;
        if (merge) {
            list = SplitList(ReadMemberText(cursor).c_str());
            // With 0;2 in the cell and names that give 2 and 4, the merged list is 0;2;4: the old
            // numbers stay in front and none is added twice.
            for (const std::string& n : numbers)
                if (!HasItemNoCase(list, n.c_str())) list.push_back(n);
        }
        return WriteMemberText(cursor, JoinList(list), undoLog);
    }
    // No names: the shape keeps its layers, or joins the active ones.
    Items current = LayerNamesOf(cursor);
    if (!current.empty()) return ensure ? EnsureLayersOnPage(nullptr, cursor, JoinList(current).c_str(), undoLog) : 0;
    Items active;
    LayerProperties p;
    char name[kLayerNameMax + 1];
    for (WORD r = 0; GetLayerProperties(cursor, r, name, sizeof name, &p) == 0; ++r) {
        if (p.status != kLayerInUse || !p.active) continue;
        // A hidden or locked active layer refuses the call before the shape's list is written.
        if (!p.visible) return ReportError(kErrHiddenLayer, nullptr, kLine + __LINE__);
        if (p.locked) return ReportError(kErrLockedLayer, nullptr, kLine + __LINE__);
        active.emplace_back(name);
        numbers.push_back(std::to_string(r));
    }
    if (active.empty()) return 0;
    if (ErrorCode e = WriteMemberText(cursor, JoinList(numbers), undoLog)) return e;
    if (cursor->sheetType != kSheetGroup) return 0;
    // Only a group gets this far, to hand the layers on to the sheets below it. The string has to
    // outlive the walk, because w keeps a pointer to its characters.
    const std::string joined = JoinList(active);
    MergeWalk w{cursor->sheet, joined.c_str(), undoLog, 0};
    return ForEachSheetInTree(cursor, cursor->sheet, VisitMergeMember, nullptr, &w);
}

// Creates the named layers the page lacks and replaces the shape's list, as ensure is true and
// merge false.
ErrorCode ChangeLayerMembershipOfSheet(BlockRef* store, WORD sheet, const char* names, UndoLog* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    if (e) e = ReportError(e, nullptr, kLine + __LINE__);
    else e = ChangeLayerMembership(&c, names, true, false, undoLog);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode TakeShapeOffAllLayers(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    if (MemberCellGuarded(cursor) || ReadMemberText(cursor).empty()) return 0;
    return WriteMemberText(cursor, "", undoLog);
}

ErrorCode CopyLayerMembership(SheetCursor* source, SheetCursor* target, UndoLog* undoLog) {
    // Recalculation stays on: the target page's new layers are found by
    // their names, which only a recalculation stores as values.
    BlockRef* names = nullptr;
    // Row numbers hold for one page only, so the names are carried: a layer in row 1 here may be
    // in row 4 there. Null names without an error mean that the source is on no layer.
    ErrorCode e = GetShapeLayerNames(source, nullptr, AppStoreOwner(), &names, nullptr);
    if (!e && names) {
        const char* text = reinterpret_cast<const char*>(GetBlockPayload(names));
        // Has to come before the membership change, which runs without ensure and fails on a name
        // the target page lacks.
        e = EnsureLayersOnPage(source, target, text, undoLog);
        if (!e) e = ChangeLayerMembership(target, text, false, false, undoLog);
    } else if (!e && !MemberCellGuarded(target) && !ReadMemberText(target).empty()) {
        e = WriteMemberText(target, "", undoLog);
    }
    if (names) DeleteStringBlock(&names);
    return e;
}

int IsShapeOnLayerNamed(SheetCursor* cursor, const char* names) {
    Items wanted = SplitList(names);
    Items own = LayerNamesOf(cursor);
    // A shape on no layer is matched by the text of kNoLayerString, so a list of names can ask for
    // such shapes as well.
    if (own.empty()) {
        char none[kNoLayerTextSize] = "";
        LoadCachedString(kNoLayerString, none, sizeof none);
        own.emplace_back(none);
    }
    for (const std::string& name : own)
        if (HasItemNoCase(wanted, name.c_str())) return 1;
    return 0;
}

ErrorCode CountLayerMembers(BlockRef* store, HGLOBAL* counts, WORD* layerCount) {
    if (counts) *counts = 0;
    if (layerCount) *layerCount = 0;
    if (!counts) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, 0);
    WORD rows = e ? 0 : CountLayerRows(&c);
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // A page without layers is a success with *counts null, so a caller has to test the handle
    // before locking it.
    if (!rows) return 0;
    // GHND gives zeroed memory, so the counters start at 0. On success the unlocked block passes
    // to the caller, who frees it.
    HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(rows) * sizeof(DWORD));
    if (!block) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    CountWalk w{static_cast<DWORD*>(GlobalLock(block)), rows};
    e = ForEachSheetInTreeOf(store, 0, VisitCount, nullptr, &w);
    GlobalUnlock(block);
    if (e) {
        // *counts was set to 0 on entry and is filled only on success, so the freed handle does
        // not get out.
        GlobalFree(block);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    *counts = block;
    *layerCount = rows;
    return 0;
}

ErrorCode RemoveLayerFromShapes(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNoTarget, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, cursor->store, 0);
    RemoveWalk w{std::to_string(row), undoLog, true, {}};
    // Rewrites the lists and notes the sheets to go; the deletions below wait until the walk is
    // over and its cursor released.
    ErrorCode e = RemoveFromMembers(&c, 0, &w);
    ReleaseSheetCursor(&c);
    const ShapeEditingServices* s = ShapeEditing();
    for (size_t i = 0; !e && i < w.doomed.size(); ++i) {
        // Objects and windows are closed while the sheet still exists. A service that is not
        // registered is passed over and the shape deleted all the same.
        if (s && s->CloseOleObjectsUnder) s->CloseOleObjectsUnder(cursor->store, w.doomed[i]);
        if (s && s->CloseWindowsShowing) s->CloseWindowsShowing(cursor->store, w.doomed[i]);
        e = DeleteShape(cursor->store, w.doomed[i], undoLog);
    }
    return e;
}

BYTE ShapeLayerStateOf(SheetCursor* sheet) {
    BYTE state = kLayerStateNoLayer;
    return GetShapeLayerState(sheet, &state, nullptr) == 0 ? state : kLayerStateNoLayer;
}
