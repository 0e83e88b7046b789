// Names of cells in formula text: a named cell of the own sheet (Width), a
// cell of another sheet (Sheet.5!Width), a cell of a section by name and row
// (Char.Size[2]), a tabular cell by column letters and row number
// (Geometry1.X1, Scratch.A1) or a named row of the User and Prop sections
// (Prop.Cost). Built-in names are NameIds of the name tables (8192 and up). The grammar turns such text into a CellRef while compiling;
// the writer turns a CellRef back into its name.
#pragma once

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/block_ref.h"
#include "formula/values/cell_ref.h"
#include "platform/types.h"
#include "sheet/section_map.h"

constexpr ErrorCode kErrSheetNameTooLong = 308;  // "Formgrid name too big."
constexpr ErrorCode kErrBadSectionIndex = 309;   // "Bad or missing section index."
constexpr ErrorCode kErrBadSheetName = 312;      // "Bad Formgrid name."
constexpr ErrorCode kErrBadCellReference = 324;  // "Syntax error: bad cell reference."

constexpr WORD kResSheetKindNames = 142;
constexpr WORD kResSectionNameList = 143;
constexpr int kMaxSheetNameLength = 32;
constexpr int kMaxReferenceText = 64;  // a reference's name in formula text

// What the names need of the sheets: sheet names, the cell names of the row
// types of sections and the named rows of User and Prop. With nothing
// registered no sheet has a name of its own (sheets are written in the
// Sheet.N form), cells have no row-type names (they are written by column
// letters) and no row is named.
struct ReferenceNameServices {
    // The sheet a name stands for in the store (the store's name tables, then
    // a name ending in the sheet's id), or 0xFFFF.
    WORD (*FindSheetByName)(BlockRef* store, const char* name);
    // The sheet's own or built name (local form when asked), without "!";
    // 0 and the text, or an error.
    ErrorCode (*GetSheetName)(BlockRef* store, WORD sheet, bool local, char* buffer, int size);
    // The cell of a section's row type whose name (universal, then local) is
    // the whole text, or -1.
    int (*FindSectionCellName)(BYTE section, const char* name);
    // The name of a cell in the cell-name list of its row's type; the length
    // written, 0 when the cell has no name.
    int (*GetCellName)(BlockRef* store, WORD sheet, WORD row, BYTE section, BYTE cell, bool local, char* buffer,
                       int size);
    // The row of a User or Prop section that carries the name; 0 and the row,
    // or the store's error.
    ErrorCode (*FindRowByName)(BlockRef* store, WORD sheet, BYTE section, const char* name, WORD* row);
    // The name of a row of a User or Prop section; the length, 0 for none.
    int (*GetRowName)(BlockRef* store, WORD sheet, BYTE section, WORD row, char* buffer, int size);
    // The cell of a User or Prop row's type whose name is the text, or -1.
    int (*FindRowCellName)(BYTE section, const char* name);
    // False when FindSectionCellName finds no name of the section, whatever
    // the text; the answer holds while the services stay registered. Null:
    // every section is asked by name.
    bool (*SectionNamesCells)(BYTE section);
};
void RegisterReferenceNameServices(const ReferenceNameServices* services);

// What the resolving reads of the code page and the formula characters; a
// compile takes it once for all its references.
struct ReferenceTextSettings {
    const CodePageBytes* bytes;
    const BYTE* nameBytes;  // NameByteClassesOf(*bytes)
    char sheetEnd;
    char sectionDot;
    // The text has a-z only as trail bytes of double-byte characters (a
    // compile's upper-cased copy): the key of an ASCII name is its bytes.
    bool asciiUpper;
};
// The ends of the runs of identifier bytes and of word bytes (kNameByteIdent,
// kNameByteWord) from the text's start, when the caller has scanned them, and
// the end of the identifier run after the '.' at identEnd (identEnd when no
// '.' is there).
struct ReferenceTextRuns {
    const char* identEnd;
    const char* wordEnd;
    const char* dotIdentEnd;
};
// Resolves a reference at the start of upper-case text: 0 found, 1 not a
// reference (nothing consumed), or an error code (308, 309, 312, 324). The
// reference's sheet is 0xFFFF when the text names none; *nameId is the
// built-in name the reference was found as, or 0xFFFF. Without settings
// those in force are read.
ErrorCode ResolveReferenceText(BlockRef* store, const char* text, CellRef* out, int* consumed, WORD* nameId,
                               const ReferenceTextSettings* settings = nullptr,
                               const ReferenceTextRuns* runs = nullptr);
// Parses a whole text (blanks first skipped, at most 128 characters) as a
// reference in the sheet's context: 0, or 1 with an empty reference.
int ParseCellRef(BlockRef* store, const char* text, WORD sheet, CellRef* out);

// The name of a reference as formula text, at most size - 1 characters; the
// sheet prefix when it names another sheet than the sheet in work. A failure
// leaves an empty text and is reported.
ErrorCode CellRefToText(BlockRef* store, const CellRef& ref, WORD sheetInWork, bool local, char* out, int size);
// "Sheet.5!" or the sheet's own name and "!". Returns the end of the text.
char* SheetPrefixText(BlockRef* store, WORD sheet, WORD sheetInWork, char* out, bool local);
// The section's name and "." ("Geometry1.", "Char.", "Sect1.").
char* SectionPrefixText(BYTE section, char* out, bool local);
// The cell's name in its row type with "[n]" when the row is not the first,
// else its column letters and row number.
char* CellNameText(BlockRef* store, const CellRef& ref, char* out, bool local);
char* CellLettersText(const CellRef& ref, char* out);

// The cell and the sheet a built-in name stands for (through the name tables).
ErrorCode CellOfNameId(WORD nameId, CellRef* out);
