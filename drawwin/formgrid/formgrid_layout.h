// The Formgrid layout: the window's sheet turned into its display tree of
// sections, lines and boxes (each with its rectangle, the cell it shows and
// the text), the fonts and metrics it is measured in, the texts brought up
// to date after cell changes, and sections collapsed and expanded in place.
#pragma once

#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_records.h"
#include "platform/types.h"

struct SheetCursor;

constexpr WORD kFormulaTextFormat = 14;

// Screen pixels per inch (the control block's, else 96).
int FormgridPixelsX();
int FormgridPixelsY();

// Makes the two fonts and the halftone brush and measures LineHeight and
// CharWidth; 0xFFFF when a font or the brush cannot be made.
ErrorCode CreateFormgridResources(FormgridState* state);
void DeleteFormgridResources(FormgridState* state);

// Builds the tree under a state that has none.
ErrorCode BuildFormgridLayout(FormgridState* state);
// Brings texts and inherited flags up to date, invalidating the boxes that
// changed (in the window, scrolled by the offsets).
ErrorCode RefreshFormgridTexts(FormgridWindowRecord* window);

// The cell's formula or value as text (at most size - 1 characters), "No
// Formula" for a cell without one when asked; *sources the inheritance
// source bits (0x10000000: the sheet's own formula).
ErrorCode GetCellDisplayText(SheetCursor* cursor, const FormgridCellAddress& address, bool asFormula,
                             bool noFormulaText, char* out, int size, DWORD* sources);
// A text cut for a box: at most 40 characters, never inside a double-byte
// character.
void CutBoxText(const char* text, char* out);

// The blocks at a position (any out argument may be null; 0xFFFF stops at
// that level); 1 when a level does not exist.
ErrorCode FindFormgridCell(FormgridState* state, WORD section, WORD line, WORD cell, FormgridSectionBlock** outSection,
                           FormgridLineBlock** outLine, FormgridCellItem** outCell);

// Commands 1250 and 1251 on a section index.
ErrorCode CollapseSection(FormgridWindowRecord* window, WORD section);
ErrorCode ExpandSection(FormgridWindowRecord* window, WORD section);
