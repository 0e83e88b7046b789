/*
 * Turns a sheet id into its name text and back, and keeps stored names in step between the
 * document's user names and the store's name list. GetSheetName asks for the stored name first and
 * falls back on text that FormatSheetName builds from a style. Changes go through StoreSheetName,
 * which swaps the list entries, logs the former name and sends a notice; undo runs the same
 * function again without a log. RegisterSheetNaming has to run before names are asked for through
 * the table or a log with such an entry is replayed.
 */
#include "model/structure/sheet_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/eval/formula_sheet_services.h"
#include "sheet/cell_ref.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"
#include "sheet/sheet_record.h"

namespace {

// Base that error reports add __LINE__ to, so that positions here fall in a range of their own,
// apart from the 28700 range of the sheet structure code.
constexpr SHORT kLine = 27500;
constexpr WORD kDocumentRootType = 20;
constexpr WORD kStyleStoreType = 26;
constexpr WORD kMasterStoreType = 29;
constexpr WORD kPageStoreType = 39;
constexpr int kStoredNameSize = 42;

// Kind words of list 142: universal texts first, then the local ones.
enum KindWord { kWordSheetLocal = 0, kWordSheet = 1, kWordStyle = 2, kWordPage = 3, kWordBackground = 4, kWordMaster = 5 };

// The local words stand six places after the universal ones in the resource table: kWordPage (3)
// is entry 3 universal and entry 9 local. When the lookup gives nothing, an English word is used,
// so callers always get some text. word indexes the fallback array and must lie in 0 to 5.
int KindWordText(int word, bool universal, char* buffer, int size) {
    int n = GetResourceTableName(kResSheetKindNames, static_cast<WORD>(universal ? word : word + 6), buffer, size);
    if (n <= 0) {
        static const char* const kFallback[] = {"Sheet", "Sheet", "Style", "Page", "Bkgnd Page", "Master"};
        std::snprintf(buffer, static_cast<size_t>(size), "%s", kFallback[word]);
        n = static_cast<int>(std::strlen(buffer));
    }
    return n;
}

// text cut to the buffer (length bytes with the terminator).
void PutCut(char* buffer, int length, const char* text) {
    if (!buffer || length <= 0) return;
    // One byte is kept for the terminator: a length of 6 leaves "Sheet" of "Sheet.12".
    size_t n = std::min(std::strlen(text), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

// Builds the whole name in a local buffer and cuts it only on the way out. The suffix needs at
// most 7 bytes (".65535" and the terminator), which the 16 spare bytes hold even after the longest
// kind word.
void PutDefault(char* buffer, int length, int word, bool universal, WORD sheet) {
    char text[kMaxNameLength + 16];
    int n = KindWordText(word, universal, text, kMaxNameLength + 1);
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%u", static_cast<unsigned>(sheet));
    PutCut(buffer, length, text);
}

// Copies the record out, so no block stays open after the call. *type is written as soon as the
// block opens, even if the result is false because the block is no sheet or too short; it is left
// alone when nothing opens.
bool ReadSheetRecord(BlockRef* store, WORD sheet, SheetRecord* out, WORD* type) {
    BlockRef* b = nullptr;
    if (!store || sheet == kNoSheetId || OpenBlockById(store, &b, sheet, 0) != 0) return false;
    bool ok = IsSheetBlockType(b->type) && b->size >= sizeof(SheetRecord);
    if (ok) std::memcpy(out, b->address, sizeof *out);
    if (type) *type = b->type;
    ReleaseBlock(&b, nullptr, 0);
    return ok;
}

// The master-based name of an instance's root sheet: the master sheet's
// stored name without its ".N", then ".id"; false when there is none or the
// store's name list already holds that text.
bool InstanceName(BlockRef* store, WORD sheet, char* buffer, int length) {
    SheetRecord r;
    // Only a sheet that is its own refHolder, the root of an instance, gets past this test; 0xFFFF
    // stands for no master.
    if (!ReadSheetRecord(store, sheet, &r, nullptr) || r.refHolder != sheet || r.masterId == 0xFFFF) return false;
    BlockRef* masters = MasterListOfStore(store);
    BlockRef* master = nullptr;
    if (!masters || OpenBlockById(masters, &master, r.masterId, 0) != 0) return false;
    char name[kStoredNameSize];
    bool named = ReadStoredSheetName(master, r.masterSheet, false, name, sizeof name);
    ReleaseBlock(&master, nullptr, 0);
    if (!named) return false;
    // The master's digits must go before the new suffix is added: "Box.7" gives "Box.12" for sheet
    // 12, not "Box.7.12".
    name[FindTrailingDigits(name)] = 0;
    char text[kStoredNameSize + 8];
    std::snprintf(text, sizeof text, "%s.%u", name, static_cast<unsigned>(sheet));
    if (IsNameInList(store, text, kNoId) > 0) return false;
    PutCut(buffer, length, text);
    return true;
}

// A page block without an index in its store is named as a background page. A sheet that cannot be
// opened counts as in order and so gets the ordinary page word.
bool IsPageInOrder(BlockRef* store, WORD sheet) {
    BlockRef* b = nullptr;
    if (OpenBlockById(store, &b, sheet, 0) != 0) return true;
    bool ordered = b->index != kNoIndex;
    ReleaseBlock(&b, nullptr, 0);
    return ordered;
}

WORD SheetTypeOf(BlockRef* store, WORD sheet) {
    SheetRecord r;
    WORD type = 0xFFFF;
    return ReadSheetRecord(store, sheet, &r, &type) ? type : 0xFFFF;
}

// The adapters of the names' table.
ErrorCode NamesGetSheetName(BlockRef* owner, WORD sheet, WORD relativeTo, char* buffer, int size, int universal,
                            int style) {
    // The table passes universal as an int; any nonzero value counts as true.
    return GetSheetName(owner, sheet, relativeTo, buffer, size, universal != 0, style);
}
const SheetNameServices kSheetNaming = {ParseDefaultSheetName, ParseSheetIdSuffix, NamesGetSheetName};

}  // namespace

// A null store counts as type 0 and ends at kNameStyleSheet, as does any store type without a case
// of its own.
int GetSheetNameStyle(BlockRef* store, int style) {
    if (style == kNameStyleByStore) {
        switch (store ? store->type : 0) {
            case kStyleStoreType: return kNameStyleStyle;
            case kMasterStoreType: return kNameStyleMaster;
            case kDocumentRootType: return kNameStylePage;
            default: return kNameStyleSheet;
        }
    }
    // Style 9 passes although it has no constant, and FormatSheetName gives empty text for it.
    // Values such as -1 or 10 become kNameStyleSheet.
    return style >= 0 && style <= 9 ? style : kNameStyleSheet;
}

// Never looks at the stored name. The buffer is emptied first, so the empty styles return "" with
// result 0. Without a master-based name, kNameStyleInstance falls back on the Sheet.12 form while
// kNameStyleInstanceOnly stays empty.
ErrorCode FormatSheetName(BlockRef* store, WORD sheet, char* buffer, int length, bool universal, int style) {
    if (!buffer || length <= 0) return ReportError(kErrTextCut, nullptr, kLine + __LINE__);
    buffer[0] = 0;
    switch (GetSheetNameStyle(store, style)) {
        case kNameStyleEmpty:
        case 9: return 0;
        case kNameStyleSheetLocal: PutDefault(buffer, length, kWordSheetLocal, universal, sheet); return 0;
        case kNameStyleStyle: PutDefault(buffer, length, kWordStyle, universal, sheet); return 0;
        case kNameStylePage:
            PutDefault(buffer, length, store && !IsPageInOrder(store, sheet) ? kWordBackground : kWordPage, universal,
                       sheet);
            return 0;
        case kNameStyleMaster: PutDefault(buffer, length, kWordMaster, universal, sheet); return 0;
        case kNameStyleInstance:
            if (!InstanceName(store, sheet, buffer, length)) PutDefault(buffer, length, kWordSheet, universal, sheet);
            return 0;
        case kNameStyleInstanceOnly:
            if (!InstanceName(store, sheet, buffer, length)) buffer[0] = 0;
            return 0;
        default: PutDefault(buffer, length, kWordSheet, universal, sheet); return 0;
    }
}

// A stored name wins over every style, the empty one included. Without one, the style may be
// recast before formatting, depending on whether the sheet and relativeTo belong to the same
// group.
ErrorCode GetSheetName(BlockRef* store, WORD sheet, WORD relativeTo, char* buffer, int length, bool universal,
                       int style) {
    if (!buffer || length <= 0) return ReportError(kErrTextCut, nullptr, kLine + __LINE__);
    char stored[kStoredNameSize];
    if (ReadStoredSheetName(store, sheet, !universal, stored, sizeof stored)) {
        PutCut(buffer, length, stored);
        return 0;
    }
    int resolved = GetSheetNameStyle(store, style);
    // The test of the resolved style also catches kNameStyleByStore at a store of plain sheets and
    // styles out of range. Explicit styles such as page or master skip this block and are
    // formatted as asked.
    if (style == kNameStyleEmpty || style == kNameStyleInstance || style == kNameStyleInstanceOnly ||
        resolved == kNameStyleSheet) {
        SheetRecord own;
        bool isSheet = ReadSheetRecord(store, sheet, &own, nullptr);
        style = style == kNameStyleEmpty ? kNameStyleInstanceOnly : kNameStyleInstance;
        bool otherGroup = !isSheet;
        // Without a relative sheet, or relative to itself, a sheet counts as in its own group.
        // Otherwise the parents decide: two sheets with parent 5 are together, parents 5 and 6 are
        // not.
        if (isSheet && relativeTo != kNoSheetId && relativeTo != sheet) {
            // A relative sheet that is no shape stands for the store itself.
            SheetRecord other;
            WORD parent = ReadSheetRecord(store, relativeTo, &other, nullptr) ? other.parent : kNoSheetId;
            otherGroup = parent != own.parent;
        }
        // Outside the group the master-based form is dropped: a request for the empty style gives
        // empty text, the others go by the store's type.
        if (otherGroup) style = style == kNameStyleInstanceOnly ? kNameStyleEmpty : kNameStyleByStore;
    }
    return FormatSheetName(store, sheet, buffer, length, universal, style);
}

WORD ParseDefaultSheetName(BlockRef* store, const char* text) {
    if (!store || !text) return kNoSheetId;
    int stem = FindTrailingDigits(text);
    if (stem >= kMaxNameLength + 1) return kNoSheetId;
    int word = store->type == kStyleStoreType    ? kWordStyle
               : store->type == kMasterStoreType ? kWordMaster
               : store->type == kPageStoreType   ? kWordPage
                                                 : kWordSheet;
    // Both word forms are tried, the local one first, so a default name is recognized in either.
    for (bool universal : {false, true}) {
        char kind[kMaxNameLength + 1];
        int n = KindWordText(word, universal, kind, sizeof kind);
        // The lengths must agree because only n bytes are compared: "Sheets.12" has a stem of 6
        // and fails against "Sheet" with 5. The id then comes from the text alone; whether the
        // store has such a sheet is not checked here.
        if (n == stem && CompareTextNoCase(kind, text, std::min(n, kNameCompareLength)))
            return ParseSheetIdSuffix(text);
    }
    return kNoSheetId;
}

namespace {
#pragma pack(push, 1)
// Written by StoreSheetName and read back by ReplaySheetNameStored as raw bytes, so both depend on
// this exact layout.
struct SheetNameStored {
    WORD sheet;
    char name[kUniqueSheetNameSize];  // empty: the sheet had no stored name
};
#pragma pack(pop)

WORD ReplaySheetNameStored(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    SheetNameStored u;
    if (!ReadModelEntry(log, pair, &c, &u) || !c->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    u.name[sizeof u.name - 1] = 0;
    // The cursor's open levels are let go before the store's names change. A logged empty name
    // makes the call below remove the stored one, and the null log keeps the replay from logging
    // itself.
    UnlockCursorLevels(c, kLevelsAll);
    return StoreSheetName(c->store, u.sheet, u.name, nullptr);
}
}  // namespace

// Finds the current and the wanted name id, refuses a name held by another sheet, defines the user
// name if the document lacks it, then swaps the list entries, logs and notifies. An empty name
// leaves wanted at kNoName, so the current name is just removed. The inner calls get no log, since
// one entry with the former text undoes them together.
ErrorCode StoreSheetName(BlockRef* store, WORD sheet, const char* name, UndoLog* undoLog) {
    if (!store || sheet == kNoSheetId || !name) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    DocumentRecord* document = DocumentOfBlock(store);
    // The sheet's stored name; a built-in name of its id (the first styles')
    // is not in the store's list, so there is nothing of it to remove.
    NameId current = NameIdOfValue(store, sheet, kNoId);
    if (!IsUserNameId(current)) current = kNoName;
    // The name the sheet had, for the undo of this store.
    SheetNameStored before{sheet, {}};
    if (current != kNoName) ReadStoredSheetName(store, sheet, false, before.name, sizeof before.name);
    // An exact comparison, so that a change of case alone is still logged although the name id
    // stays the same.
    const bool sameText = std::strcmp(before.name, name) == 0;
    NameId wanted = kNoName;
    if (*name) {
        NameId found = kNoName;
        if (FindUserName(document, name, &found) == 0 && found == current) {
            // The sheet's own name apart from case: only its case changes.
            if (ErrorCode e = RenameUserName(document, found, name, nullptr)) return e;
        }
        NameId resolved = kNoName;
        WORD value = kNoSheetId;
        // Asks what the text already stands for in this store before a name is defined, so a clash
        // returns with the store's list untouched.
        ResolveName(store, name, kNoId, &resolved, &value);
        if (value != kNoSheetId && value != sheet) return ReportNameError(kErrNameUsedBySheet, name, kLine + __LINE__);
        if (FindUserName(document, name, &wanted) != 0) {
            wanted = kNoName;
            ErrorCode e = DefineUserName(document, name, &wanted, nullptr);
            const bool builtIn = resolved != kNoName && !IsUserNameId(resolved) && value == sheet;
            if (e == kErrNameReserved && (builtIn || ParseDefaultSheetName(store, name) == sheet)) {
                // The sheet's own default or built-in name ("Normal" of style
                // 3): it goes by that without a stored name.
                wanted = kNoName;
                ClearErrorTrace();
            } else if (e) {
                return e;
            }
        }
    }
    // Equal ids mean the list entry is right already, as after a change of case, and the list is
    // left alone.
    if (wanted != current) {
        if (current != kNoName)
            if (ErrorCode e = RemoveNameFromList(store, current, sheet, nullptr)) return e;
        if (wanted != kNoName)
            if (ErrorCode e = AddNameToList(store, wanted, sheet, nullptr)) {
                // Keep the former name rather than leave the sheet without one.
                if (current != kNoName) AddNameToList(store, current, sheet, nullptr);
                return e;
            }
    }
    // Only a changed text gets an undo entry; the notice below goes out either way.
    if (!sameText)
        if (ErrorCode e = AppendModelUndo(undoLog, kUndoSheetNameStored, &before, sizeof before)) return e;
    NotifyChange(kChangeSheetName, store, SheetTypeOf(store, sheet), sheet, 0);
    return 0;
}

// Tries the name as given and, only when another sheet holds it, once more with the sheet's id as
// suffix: "Box" becomes "Box.12" for sheet 12. Other errors go straight back to the caller.
ErrorCode SetSheetName(BlockRef* store, WORD sheet, const char* name, UndoLog* undoLog) {
    ErrorCode e = StoreSheetName(store, sheet, name, undoLog);
    if (e != kErrNameUsedBySheet) return e;
    char unique[kUniqueSheetNameSize];
    if ((e = MakeUniqueSheetName(name, sheet, unique, sizeof unique)) != 0) return e;
    e = StoreSheetName(store, sheet, unique, undoLog);
    return e == kErrNameUsedBySheet ? 0 : e;
}

ErrorCode MakeUniqueSheetName(const char* name, WORD sheet, char* buffer, int length) {
    if (!name || !buffer || length <= 0) return ReportError(kErrTextCut, nullptr, kLine + __LINE__);
    buffer[0] = 0;
    char suffix[8];
    // The count without the full stop is 2 for ".12"; digits + 2 is then the whole suffix with
    // stop and terminator, 4 bytes.
    int digits = std::snprintf(suffix, sizeof suffix, ".%u", static_cast<unsigned>(sheet)) - 1;
    // At least one byte must remain for the stem, so sheet 12 needs a buffer of 5 or more.
    if (digits + 2 >= length) return ReportError(kErrTextCut, nullptr, kLine + __LINE__);
    // The stem is cut, never the id: with 32 bytes and sheet 12, at most 28 bytes of the name stay
    // in front of ".12".
    int stem = std::min(FindTrailingDigits(name), length - (digits + 2));
    std::memcpy(buffer, name, static_cast<size_t>(stem));
    std::memcpy(buffer + stem, suffix, static_cast<size_t>(digits + 2));
    return 0;
}

void RegisterSheetNaming() {
    RegisterSheetNameServices(&kSheetNaming);
    SetUndoEntryHandler(kUndoSheetNameStored, ReplaySheetNameStored);
}
