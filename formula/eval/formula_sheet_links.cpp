#include "formula/eval/formula_sheet_links.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/string_block.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_names.h"
#include "sheet/cell_parts.h"
#include "sheet/row_lookup.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/number_settings.h"

namespace {

// A slot string that names the string of the cell it inherits from may chain
// through styles and masters; a longer chain is damaged data.
constexpr int kMaxInheritedStrings = 8;

bool SameName(const char* a, const char* b) {
    size_t n = std::strlen(a);
    return n == std::strlen(b) && n <= static_cast<size_t>(kNameCompareLength) &&
           CompareTextNoCase(a, b, static_cast<int>(n));
}

// A built-in name stands for a sheet only in the stores it was made for.
bool DefaultNameFitsStore(NameId id, BlockRef* store) {
    DefaultNameRecord r;
    if (GetBuiltinNameRecord(id, &r, sizeof r)) return false;
    return r.ownerType == store->type && (r.ownerId == 0xFFFF || r.ownerId == store->id);
}

// Reference names -------------------------------------------------------

WORD LinkFindSheetByName(BlockRef* store, const char* name) { return FindFormulaSheetByName(store, name); }

ErrorCode LinkGetSheetName(BlockRef* store, WORD sheet, bool local, char* buffer, int size) {
    return GetFormulaSheetName(store, sheet, local, buffer, size);
}

// The row type whose cell names a section's cells go by in formulas: that of
// the section's row 0, as the schema gives it; kNoRowType when that type
// names no cells. The schema is fixed, so the table is made once.
const WORD* SectionNameRowTypes() {
    static const struct Table {
        WORD types[256];
        Table() {
            for (int section = 0; section < 256; ++section) {
                WORD type = SchemaRowType(static_cast<BYTE>(section), 0);
                const RowTypeDescriptor* d = GetRowTypeDescriptor(type);
                types[section] = d && d->descriptorCount && d->namesId ? type : kNoRowType;
            }
        }
    } table;
    return table.types;
}

bool LinkSectionNamesCells(BYTE section) {
    return section != kSectionSingleRows && !IsNamedRowSection(section) && SectionNameRowTypes()[section] != kNoRowType;
}

int LinkFindSectionCellName(BYTE section, const char* name) {
    BYTE cell = kNoCell;
    if (!LinkSectionNamesCells(section) || FindRowCellName(SectionNameRowTypes()[section], name, &cell)) return -1;
    return cell;
}

int LinkGetCellName(BlockRef* store, WORD sheet, WORD row, BYTE section, BYTE cell, bool local, char* buffer,
                    int size) {
    if (buffer && size > 0) buffer[0] = 0;
    // The cells of section 1 are named by the built-in cell-name table.
    if (section == kSectionSingleRows) return 0;
    return GetRowCellName(RowTypeOnSheet(store, sheet, section, row), cell, local, buffer, size);
}

ErrorCode LinkFindRowByName(BlockRef* store, WORD sheet, BYTE section, const char* name, WORD* row) {
    if (!store || !IsNamedRowSection(section) || sheet == kNoSheetId) return kErrNoElement;
    DocumentRecord* document = DocumentOfBlock(store);
    if (!document) return kErrNoElement;
    NameId id = kNoName;
    ErrorCode error = FindUserName(document, name, &id);
    if (error) return error;
    // The row's number is its name id, listed in the section's name list.
    if (RowPositionOfNameRow(store, sheet, section, id) < 0) return kErrNoElement;
    *row = id;
    return kErrNone;
}

int LinkGetRowName(BlockRef* store, WORD, BYTE section, WORD row, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (!store || !IsNamedRowSection(section) || !IsUserNameId(row)) return 0;
    DocumentRecord* document = DocumentOfBlock(store);
    if (!document || GetNameText(document, row, 0, buffer, size)) {
        buffer[0] = 0;
        return 0;
    }
    return static_cast<int>(std::strlen(buffer));
}

int LinkFindRowCellName(BYTE section, const char* name) {
    BYTE cell = kNoCell;
    if (!IsNamedRowSection(section)) return -1;
    WORD type = SectionNameRowTypes()[section];
    if (type == kNoRowType || FindRowCellName(type, name, &cell)) return -1;
    return cell;
}

const ReferenceNameServices kReferenceNames = {
    LinkFindSheetByName, LinkGetSheetName, LinkFindSectionCellName, LinkGetCellName,
    LinkFindRowByName,   LinkGetRowName,   LinkFindRowCellName,     LinkSectionNamesCells,
};

// Slot strings ----------------------------------------------------------

// The text of a pool string of the sheet block.
BYTE PoolString(BlockRef* sheet, WORD id, ValueRecord* out) {
    if (!IsBoundRef(sheet)) return kErrorValue;
    BlockRef* string = nullptr;
    const char* text = OpenStringBlock(&string, sheet, id);
    if (!text) return kErrorValue;
    bool made = SetStringValue(out, text, GetStringLength(string));
    CloseStringBlock(&string);
    return made ? 0 : kErrorValue;
}

// The data of a part of the cursor's cell, checked against the row's part
// area; null when the cell has none.
const BYTE* CellPartData(SheetCursor* c, BYTE part, DWORD* length) {
    *length = 0;
    WORD* offset = CursorPartOffset(c, part);
    if (!offset || *offset == kNoPartOffset) return nullptr;
    DWORD area = 0;
    const BYTE* parts = RowPartArea(c->rowRef, &area);
    if (!parts || DWORD(*offset) + kPartHeaderSize > area) return nullptr;
    CellPartHeader h;
    std::memcpy(&h, parts + *offset, sizeof h);
    if (h.length < kPartHeaderSize || DWORD(*offset) + h.length > area) return nullptr;
    *length = h.length - kPartHeaderSize;
    return parts + *offset + kPartHeaderSize;
}

bool IsStringToken(const BYTE* token, DWORD available) {
    return (token[0] == kTokString || token[0] == kTokLongString) && GetTokenSizeWithin(token, available) != 0;
}

// The string the cell keeps as its own: the string literal that is its whole
// formula, else a string token in its value part.
BYTE OwnString(SheetCursor* c, ValueRecord* out) {
    DWORD length = 0;
    const BYTE* formula = CellPartData(c, kPartFormula, &length);
    if (formula && length && IsStringToken(formula, length)) {
        WORD n = GetTokenSizeWithin(formula, length);
        if (n < length && formula[n] == kTokEnd) {
            TokenToValue(formula, out);
            return out->tag == kTagString ? 0 : kErrorValue;
        }
    }
    const BYTE* value = CellPartData(c, kPartValue, &length);
    if (value && length && IsStringToken(value, length)) {
        TokenToValue(value, out);
        return out->tag == kTagString ? 0 : kErrorValue;
    }
    return kErrorValue;
}

// How deep the resolution of inherited strings runs at the moment.
int g_inheritedDepth = 0;

// The string of the cell that supplies this one through inheritance; its
// slot is read (and its string resolved) on the supplying sheet.
BYTE InheritedString(SheetCursor* c, ValueRecord* out) {
    if (g_inheritedDepth > kMaxInheritedStrings || c->cell == kNoCell) return kErrorValue;
    SheetCursor supplier;
    ErrorCode e = SeekInheritedCell(c, &supplier, c->section, c->row, c->cell, c->access, 0);
    BYTE kind = kErrorValue;
    bool itself = supplier.sheet == c->sheet && supplier.store == c->store;
    if (!e && !itself) {
        ValueRecord v;
        InitValue(&v);
        ++g_inheritedDepth;
        ErrorCode read = ReadCellSlotValue(&supplier, &v, true);
        --g_inheritedDepth;
        if (read == 0 && v.tag == kTagString) {
            MoveValue(out, &v);
            kind = 0;
        }
        FreeValue(&v);
    }
    ReleaseSheetCursor(&supplier);
    return kind;
}

BYTE LinkResolveStringId(SheetCursor* cursor, WORD id, ValueRecord* out) {
    if (cursor) {
        switch (id) {
            case kStringIdEmpty: return SetStringValue(out, "", 0) ? 0 : kErrorValue;
            case kStringIdOwnValue: return OwnString(cursor, out);
            case kStringIdInherited: return InheritedString(cursor, out);
            case kStringIdNone: return kErrorValue;
            default: return PoolString(cursor->sheetRef, id, out);
        }
    }
    // Without a cell: a pool string of the sheet the evaluation read last.
    const ValueContext* top = TopValueContext();
    if (!top || !top->store || top->lastSheet == kNoSheet || id >= kStringIdEmpty) return kErrorValue;
    SheetCursor c;
    InitSheetCursor(&c, top->store, 0);
    BYTE kind = SeekSheet(&c, top->lastSheet) == 0 ? PoolString(c.sheetRef, id, out) : kErrorValue;
    ReleaseSheetCursor(&c);
    return kind;
}

const SlotStringServices kSlotStrings = {LinkResolveStringId};

}  // namespace

void RegisterFormulaSheetLinks() {
    RegisterReferenceNameServices(&kReferenceNames);
    RegisterSlotStringServices(&kSlotStrings);
}

ErrorCode GetFormulaSheetName(BlockRef* store, WORD sheet, bool local, char* buffer, int size) {
    if (!buffer || size <= 0) return kErrTextCut;
    buffer[0] = 0;
    if (ReadStoredSheetName(store, sheet, local, buffer, size)) return kErrNone;
    char word[kMaxNameLength + 1] = {};
    if (GetResourceTableName(kResSheetKindNames, local ? 6 : 0, word, sizeof word) <= 0) std::strcpy(word, "Sheet");
    int n = std::snprintf(buffer, static_cast<size_t>(size), "%s%c%u", word, FormulaCharacter(kCharSectionDot),
                          static_cast<unsigned>(sheet));
    if (n < 0 || n >= size) {
        buffer[0] = 0;
        return kErrTextCut;
    }
    return kErrNone;
}

WORD FindFormulaSheetByName(BlockRef* store, const char* name) {
    if (!store || !name || !*name) return kNoSheetId;
    NameId id = kNoName;
    WORD value = kNoSheetId;
    ResolveName(store, name, kNoId, &id, &value);
    if (value != kNoSheetId && (id == kNoName || IsUserNameId(id) || DefaultNameFitsStore(id, store))) return value;
    // A name ending in ".N" that is sheet N's own name.
    WORD suffix = ParseSheetIdSuffix(name);
    if (suffix == kNoSheetId) return kNoSheetId;
    for (bool local : {false, true}) {
        char own[kMaxNameLength + 1];
        if (GetFormulaSheetName(store, suffix, local, own, sizeof own) == 0 && SameName(own, name)) return suffix;
    }
    return kNoSheetId;
}

bool ReadStoredSheetName(BlockRef* store, WORD sheet, bool local, char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    buffer[0] = 0;
    if (!store) return false;
    NameId id = NameIdOfValue(store, sheet, kNoId);
    if (id != kNoName && GetNameText(DocumentOfBlock(store), id, local ? 1 : 0, buffer, size) == 0 && buffer[0])
        return true;
    buffer[0] = 0;
    return false;
}

WORD ParseSheetIdSuffix(const char* text) {
    if (!text) return kNoSheetId;
    const char* digits = text + FindTrailingDigits(text);
    if (*digits != '.' || !digits[1]) return kNoSheetId;
    DWORD n = 0;
    for (const char* p = digits + 1; *p; ++p) {
        n = n * 10 + static_cast<DWORD>(*p - '0');
        if (n >= kNoSheetId) return kNoSheetId;
    }
    return static_cast<WORD>(n);
}
