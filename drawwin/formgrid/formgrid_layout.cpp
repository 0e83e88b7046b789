/*
 * Builds and maintains the tree of sections, lines and cell boxes that a Formgrid window shows for
 * one sheet. BuildFormgridLayout walks the table of section kinds, finds what exists on the sheet
 * through inheritance, and stacks the sections downwards; each line's boxes come from the kind's
 * layout entries. Positions are content pixels, to which the window's scroll offsets are added for
 * drawing. Fonts and line measures must be set up before a layout is built. Later changes either
 * refresh the texts in place or add and remove a section's lines and shift all that lies below.
 */
#include "drawwin/formgrid/formgrid_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_pixels.h"
#include "drawwin/formgrid/formgrid_tables.h"
#include "drawwin/formgrid/formgrid_window.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_text.h"
#include "model/structure/formula_ref_walks.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/strings.h"
#include "platform/gdi/dc.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

constexpr WORD kRowTypeGeometryFirst = 137;
constexpr WORD kRowTypeStart = 138;
constexpr WORD kRowTypeUser = 180;
constexpr WORD kRowTypeProp = 182;
constexpr WORD kRowTypeControlTip = 170;
constexpr WORD kCustomRowTagString = 25329;
constexpr int kLastLine = 32767;
constexpr WORD kShownTextFlags = 2;  // units by their symbols

// A geometry row type with the word shown for it and the number of value boxes its line gets.
// BuildLineItems stops at that number, so an entry with too small a count hides cells.
struct GeometryRowName {
    WORD rowType;
    const char* name;
    int values;
};
constexpr GeometryRowName kGeometryNames[] = {
    {138, "Start", 4},           {139, "LineTo", 2},      {140, "ArcTo", 3},       {144, "EllipticalArcTo", 6},
    {145, "CurveTo", 6},         {165, "SplineStart", 6}, {166, "SplineKnot", 3},
};

// Null for a row type that is not in the table; the line then has no name text and up to six
// values.
const GeometryRowName* GeometryNameOf(WORD rowType) {
    for (const GeometryRowName& g : kGeometryNames)
        if (g.rowType == rowType) return &g;
    return nullptr;
}

// The buffer is emptied first, so a string that cannot be loaded leaves an empty text.
void LoadText(UINT id, char* out, int size) {
    out[0] = 0;
    LoadStringA(rsvd_appcb.ResourceModule, id, out, size);
}

// Whether the row exists on the sheet, through inheritance; its type.
bool RowExists(SheetCursor* cursor, BYTE section, WORD row, WORD* rowType) {
    // A missing row is an ordinary answer here, so the error trace is cleared. The type is written
    // even when the row is not found, and a caller must look at the result before using it.
    WORD type = 0;
    const ErrorCode e = GetRowWithInheritance(cursor, section, row, nullptr, 0, nullptr, &type);
    ClearErrorTrace();
    if (rowType) *rowType = type;
    return e == 0;
}

bool SectionExists(SheetCursor* cursor, BYTE section) {
    DWORD sources = 0;
    const ErrorCode e = FindSectionSource(cursor, section, &sources);
    ClearErrorTrace();
    return e == 0;
}

// The flag follows the cut text, so that text and flag agree after each change.
void SetItemText(FormgridCellItem* item, const char* text) {
    CutBoxText(text, item->text);
    item->hasText = item->text[0] != 0;
}

// The name of a row of User-defined Cells or Custom Properties.
void RowNameText(FormgridState* state, const FormgridCellAddress& a, char* out, int size) {
    out[0] = 0;
    // The cell number 255 stands for the row itself, which makes the reference text the row's
    // name.
    const CellRef ref{a.sheet, a.row, a.section, 255};
    CellRefToText(state->store, ref, state->sheetId, true, out, size);
    ClearErrorTrace();
}

// Carries the state and a cursor already placed on the sheet through the build steps; it owns
// neither, and the caller releases the cursor.
struct Builder {
    FormgridState* state;
    SheetCursor* cursor;
};

// The entries of line n of the kind (line 1's for a later line of a list section).
void EntriesOfLine(const SectionKindEntry& kind, LONG n, const FormgridLayoutEntry** first, int* count) {
    const LONG wanted = (!kind.singleRow && n > 1) ? 1 : n;
    *first = nullptr;
    *count = 0;
    // The result is a pointer and a count, so the entries of one line must stand next to each
    // other in the table.
    for (int i = 0; i < kind.layoutCount; ++i) {
        if (kind.layout[i].line != wanted) continue;
        if (!*first) *first = &kind.layout[i];
        ++*count;
    }
}

// Fills one line with boxes from left to right, following its layout entries. The line's
// rectangle, number, row and row type must be set before the call; its right edge is widened here
// when the boxes reach past it.
void BuildLineItems(Builder& b, const SectionKindEntry& kind, const FormgridSectionBlock& section,
                    FormgridLineBlock* line) {
    FormgridState* s = b.state;
    const FormgridLayoutEntry* entries = nullptr;
    int count = 0;
    EntriesOfLine(kind, line->lineNumber, &entries, &count);
    const bool empty = line->lineNumber > 0 && line->row == kNoRowShown;
    const bool geometry = kind.kind == kKindGeometry;
    const GeometryRowName* geometryName = geometry && !empty ? GeometryNameOf(line->rowType) : nullptr;
    // Limits the value boxes of a geometry line: four for the empty line, the table's count for a
    // known row type, otherwise six. An ArcTo line therefore stops after three even if the layout
    // lists more. Other kinds get a number too large to matter.
    int valuesLeft = geometry ? (empty ? 4 : geometryName ? geometryName->values : 6) : 1 << 20;
    LONG x = line->rect.left;
    for (int i = 0; i < count; ++i) {
        const FormgridLayoutEntry& e = entries[i];
        if (e.kind == kEntryValue && geometry && valuesLeft-- <= 0) break;
        FormgridCellItem item;
        item.itemNumber = static_cast<DWORD>(i);
        const BYTE width = s->showFormulas ? e.widthFormulas : e.widthValues;
        // The extra pixel, together with the step back by one at the end of the loop, lets
        // neighbours share a border. With a left edge of 3, a width of 10 characters and 6 pixels
        // each, the box runs from 3 to 64 and the next begins at 63.
        item.box = {x, line->rect.top, x + static_cast<LONG>(width * s->charWidth) + 1, line->rect.bottom};
        char text[kCellTextMax + 1] = {};
        bool endsLine = false;
        switch (e.kind) {
            case kEntryTitle:
                item.flags = kItemTitle | kItemSelectable;
                LoadText(e.stringId, text, sizeof text);
                if (geometry) {
                    const size_t n = std::strlen(text);
                    // Geometry sections are numbered from 1 by their section id, so id 10 is
                    // titled with 1 and id 11 with 2.
                    std::snprintf(text + n, sizeof text - n, " %d", section.sectionId - 9);
                }
                break;
            case kEntryHeading:
                item.flags = kItemHeading;
                LoadText(e.stringId, text, sizeof text);
                break;
            case kEntryRowLabel:
                item.flags = kItemRowLabel | kItemSelectable;
                if (empty) break;
                // These rows are labelled with the first word of their record in place of the line
                // number. The label reads 0 if the row cannot be read.
                if (kind.kind == kKindCharacter || kind.kind == kKindParagraph || kind.kind == kKindTabs) {
                    BYTE record[64] = {};
                    WORD type = 0;
                    unsigned run = 0;
                    if (GetRowWithInheritance(b.cursor, section.sectionId, line->row, record, sizeof record, nullptr,
                                              &type) == 0) {
                        WORD w = 0;
                        std::memcpy(&w, record, sizeof w);
                        run = w;
                    }
                    ClearErrorTrace();
                    std::snprintf(text, sizeof text, "%u", run);
                } else {
                    std::snprintf(text, sizeof text, "%ld", static_cast<long>(line->lineNumber));
                }
                break;
            case kEntryName:
                item.flags = kItemName;
                if (empty) break;
                if (e.cell != 255) {
                    const CellRef ref{s->sheetId, line->row, section.sectionId, e.cell};
                    CellRefToText(s->store, ref, s->sheetId, true, text, sizeof text);
                    ClearErrorTrace();
                } else if (geometryName) {
                    lstrcpynA(text, geometryName->name, sizeof text);
                }
                break;
            case kEntryValue:
            case kEntryRowName: {
                item.flags = e.kind == kEntryValue ? kItemValue | kItemSelectable : kItemRowName | kItemSelectable;
                if (empty) break;
                // A row of these two sections with a type other than the usual one is not shown
                // cell by cell. One text box, stretched to the line's right edge, takes the place
                // of the remaining entries and has no address, so it cannot be edited.
                const bool customTag = (section.sectionId == kSectionUser && line->rowType != kRowTypeUser) ||
                                       (section.sectionId == kSectionProp && line->rowType != kRowTypeProp);
                if (customTag) {
                    item.flags = kItemSpacer;
                    item.box.right = std::max(item.box.right, line->rect.right);
                    LoadText(kCustomRowTagString, text, sizeof text);
                    endsLine = true;
                    break;
                }
                item.hasAddress = true;
                item.address = {s->sheetId, line->row, section.sectionId, e.cell};
                // On a Start line, cells 2 and 3 show values kept in the section's row 0, in its
                // cells 0 and 2. The address is redirected, so reading, editing and refreshing the
                // box all reach that row.
                if (geometry && line->rowType == kRowTypeStart && (e.cell == 2 || e.cell == 3))
                    item.address = {s->sheetId, 0, section.sectionId, static_cast<BYTE>(e.cell == 2 ? 0 : 2)};
                if (e.kind == kEntryRowName) {
                    item.address.cell = 255;
                    RowNameText(s, item.address, text, sizeof text);
                    break;
                }
                WORD typeWord = 0, offset = 0;
                // The descriptor must be asked for with the type of the row that the address now
                // names, which for a redirected box is not the type of the line.
                const WORD rowType = item.address.row == 0 && geometry && line->rowType == kRowTypeStart
                                         ? kRowTypeGeometryFirst
                                         : line->rowType;
                if (GetCellDescriptor(rowType, item.address.cell, &offset, &typeWord) == 0) item.cellType = typeWord;
                ClearErrorTrace();
                DWORD sources = 0;
                GetCellDisplayText(b.cursor, item.address, s->showFormulas != 0, true, text, sizeof text, &sources);
                // Without the self bit the value comes from elsewhere through inheritance, and the
                // box is marked so. RefreshFormgridTexts applies the same test.
                if (!(sources & kInheritSelf)) item.flags |= kItemInherited;
                break;
            }
            default: item.flags = kItemSpacer; break;
        }
        // ApplyFormulaOrName refuses to edit boxes with this flag.
        if (e.label) item.flags |= kItemDisplayOnly;
        if (text[0]) SetItemText(&item, text);
        line->items.push_back(item);
        x = item.box.right - 1;
        if (endsLine) break;
        // A control line ends after cell 6, or after cell 8 for the row type that has more cells;
        // layout entries beyond that are not shown.
        if (kind.kind == kKindControls && e.kind == kEntryValue &&
            e.cell == (line->rowType == kRowTypeControlTip ? 8 : 6))
            break;
    }
    if (!line->items.empty()) line->rect.right = std::max(line->rect.right, line->items.back().box.right);
}

// Moves the sections after `after` (and its lines after line `fromLine`) by dy.
void ShiftFormgridItems(FormgridState* s, size_t after, size_t fromLine, LONG dy) {
    // The section's own rectangle is not changed here, so the caller adjusts it. Line and box
    // rectangles are stored separately and must move by the same amount, or drawing and hit tests
    // would disagree.
    auto shift = [dy](RECT& r) { r.top += dy, r.bottom += dy; };
    FormgridSectionBlock& own = s->sections[after];
    for (size_t l = fromLine; l < own.lines.size(); ++l) {
        shift(own.lines[l].rect);
        for (FormgridCellItem& it : own.lines[l].items) shift(it.box);
    }
    for (size_t i = after + 1; i < s->sections.size(); ++i) {
        shift(s->sections[i].rect);
        for (FormgridLineBlock& line : s->sections[i].lines) {
            shift(line.rect);
            for (FormgridCellItem& it : line.items) shift(it.box);
        }
    }
    s->content.bottom += dy;
}

// Lines first..last of the section; the number added through *added.
ErrorCode BuildSectionLines(Builder& b, size_t sectionIndex, LONG first, LONG last, int* added) {
    FormgridState* s = b.state;
    FormgridSectionBlock& section = s->sections[sectionIndex];
    const SectionKindEntry* kind = FindSectionKind(section.kind);
    *added = 0;
    if (!kind) return 0;
    // Remembered before anything is added: a section that already has lines has been laid out, and
    // the sections after it must then move down.
    const size_t insertAt = section.lines.size();
    std::vector<FormgridLineBlock> made;
    for (LONG n = std::max<LONG>(first, 0); n <= last; ++n) {
        const FormgridLayoutEntry* entries = nullptr;
        int count = 0;
        EntriesOfLine(*kind, n, &entries, &count);
        if (!count) break;
        FormgridLineBlock line;
        line.lineNumber = n;
        if (n > 0) {
            WORD row = kind->singleRow ? kind->row : static_cast<WORD>(kind->row + n - 1);
            bool exists = true;
            if (section.sectionId == kSectionUser || section.sectionId == kSectionProp) {
                // In these two sections the lines follow positions and not row numbers, so the row
                // is looked up from the position, which is the line number less one. A negative
                // answer means there is no such row.
                const long named = NameRowOfPosition(s->store, s->sheetId, section.sectionId, static_cast<WORD>(n - 1));
                ClearErrorTrace();
                exists = named >= 0;
                row = exists ? static_cast<WORD>(named) : kNoRowShown;
            }
            BYTE rowSection = kind->singleRow ? kSectionSingleRows : section.sectionId;
            WORD type = 0;
            if (exists) exists = RowExists(b.cursor, rowSection, row, &type);
            if (!exists) {
                if (kind->singleRow || n > 1) break;
                row = kNoRowShown;  // a list section without rows shows one empty line
            }
            line.row = exists ? row : kNoRowShown;
            line.rowType = exists ? type : 0;
        }
        const LONG top = section.rect.top + static_cast<LONG>(s->lineHeight) * n;
        line.rect = {section.rect.left, top, section.rect.right, top + static_cast<LONG>(s->lineHeight) + 1};
        BuildLineItems(b, *kind, section, &line);
        section.rect.right = std::max(section.rect.right, line.rect.right);
        section.rect.bottom = std::max(section.rect.bottom, line.rect.bottom);
        // Lines are collected apart and added together at the end, so the section's line list is
        // not touched while the rows are being read.
        made.push_back(std::move(line));
    }
    if (made.empty()) return 0;
    *added = static_cast<int>(made.size());
    const bool inPlace = insertAt > 0;  // lines added to a section already laid out
    section.lines.insert(section.lines.end(), std::make_move_iterator(made.begin()),
                         std::make_move_iterator(made.end()));
    if (inPlace) {
        // The section's own rectangle has already grown in the loop above, so what remains is to
        // move the later sections and the content's lower edge.
        const LONG dy = *added * static_cast<LONG>(s->lineHeight);
        for (size_t i = sectionIndex + 1; i < s->sections.size(); ++i) {
            FormgridSectionBlock& after = s->sections[i];
            after.rect.top += dy, after.rect.bottom += dy;
            for (FormgridLineBlock& l : after.lines) {
                l.rect.top += dy, l.rect.bottom += dy;
                for (FormgridCellItem& it : l.items) it.box.top += dy, it.box.bottom += dy;
            }
        }
        s->content.bottom += dy;
    }
    return 0;
}

}  // namespace

// The fallback of 96 pixels per inch keeps the sizes derived from it above zero when the screen's
// value is not set.
int FormgridPixelsX() { return rsvd_appcb.ScreenLogPixelsX > 0 ? static_cast<int>(rsvd_appcb.ScreenLogPixelsX) : 96; }
int FormgridPixelsY() { return rsvd_appcb.ScreenLogPixelsY > 0 ? static_cast<int>(rsvd_appcb.ScreenLogPixelsY) : 96; }

// Cuts at kBoxTextMax bytes without splitting a double-byte character: if one byte is left and the
// next character needs two, it is dropped whole. The result is terminated, so out needs room for
// kBoxTextMax + 1 bytes.
void CutBoxText(const char* text, char* out) {
    int n = 0;
    while (text[n] && n < kBoxTextMax) {
        const int step = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1] ? 2 : 1;
        if (n + step > kBoxTextMax) break;
        n += step;
    }
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = 0;
}

ErrorCode CreateFormgridResources(FormgridState* s) {
    const int v = FormgridPixelsY(), h = FormgridPixelsX();
    const WORD points = rsvd_appcb.EffFontSizeFormgrid ? rsvd_appcb.EffFontSizeFormgrid : 8;
    const char* face = rsvd_appcb.EffFaceFormgrid ? rsvd_appcb.EffFaceFormgrid : "";
    // A negative height asks for the character height without internal leading. Eight points at 96
    // pixels per inch give -11.
    const int height = -MulDiv(points, v, 72);
    s->normalFont = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, rsvd_appcb.EffUIDefaultFontCharset, 0, 0, 0,
                                rsvd_appcb.EffUIDefaultFontFamily, face);
    s->boldFont = CreateFontA(height, 0, 0, 0, 700, 0, 0, 0, rsvd_appcb.EffUIDefaultFontCharset, 0, 0, 0,
                              rsvd_appcb.EffUIDefaultFontFamily, face);
    // The rows alternate 01010101 and 10101010, a checkerboard with half of its pixels set. The
    // brush keeps its own copy of the pattern, so the bitmap can be deleted at once.
    const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    if (HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows)) {
        s->halftoneBrush = CreatePatternBrush(bitmap);
        DeleteObject(bitmap);
    }
    // On failure the objects that were created stay in the state, and DeleteFormgridResources
    // skips the missing ones.
    if (!s->normalFont || !s->boldFont || !s->halftoneBrush) return Fail(kErrNullRef, __LINE__);
    HDC dc = GetDC(0);
    if (!dc) {
        s->lineHeight = static_cast<DWORD>(h / 4);
        s->charWidth = static_cast<DWORD>(h / 16);
        return 0;
    }
    // The old font is selected back before the context is released, so the new font is not left in
    // use by it.
    HGDIOBJ old = SelectObject(dc, s->normalFont);
    SIZE size{};
    if (!GetTextExtentPoint32A(dc, "0", 1, &size)) size = {};
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    s->charWidth = static_cast<DWORD>(std::max(0L, static_cast<long>(size.cx)));
    // The line is the text height plus a margin that grows with the resolution: 2 * (96 / 48) adds
    // 4 pixels at 96 per inch.
    s->lineHeight = static_cast<DWORD>(2 * (v / 48) + std::max(0L, static_cast<long>(size.cy)));
    return 0;
}

void DeleteFormgridResources(FormgridState* s) {
    // Each handle is zeroed after deletion, so a second call does nothing.
    for (HGDIOBJ* o : {reinterpret_cast<HGDIOBJ*>(&s->normalFont), reinterpret_cast<HGDIOBJ*>(&s->boldFont),
                       reinterpret_cast<HGDIOBJ*>(&s->halftoneBrush)})
        if (*o) DeleteObject(*o), *o = 0;
}

// Gives a cell's formula or its value as text, leaves the cursor where it was, and reports through
// sourcesOut where the formula was found. A cell without a formula is not an error: out stays
// empty, or takes the placeholder when noFormulaText is set.
ErrorCode GetCellDisplayText(SheetCursor* cursor, const FormgridCellAddress& a, bool asFormula, bool noFormulaText,
                             char* out, int size, DWORD* sourcesOut) {
    out[0] = 0;
    if (sourcesOut) *sourcesOut = 0;
    CellAddress saved{};
    // The lookups below move the cursor, which the caller goes on using for the next cell, so its
    // place is saved here and restored before the return.
    GetCursorAddress(cursor, &saved);
    std::vector<BYTE> formula(256);
    DWORD sources = 0;
    WORD rowType = 0;
    ErrorCode e = GetCellFormula(cursor, a.section, a.row, a.cell, formula.data(), static_cast<DWORD>(formula.size()),
                                 &sources, &rowType);
    // Most formulas are tried with the small buffer; one that is too long is read once more with
    // 2048 bytes, and if that is not enough the error goes to the caller.
    if (e == kErrFormulaTooLong) {
        formula.assign(2048, 0);
        e = GetCellFormula(cursor, a.section, a.row, a.cell, formula.data(), static_cast<DWORD>(formula.size()),
                           &sources, &rowType);
    }
    if (e == 0) {
        // An inherited formula was not read from this cell itself, so its references are rebound
        // through the cursor before they are written as text.
        if (!(sources & kInheritSelf)) RebindFormulaRefs(cursor, formula.data());
        ClearErrorTrace();
        if (asFormula)
            e = FormulaToText(formula.data(), out, static_cast<WORD>(size), kFormulaTextFormat, kUnitNone, kShownTextFlags,
                              cursor->store, a.sheet);
        else
            e = GetCellTextBuffer(cursor, a.section, a.row, a.cell, kCellValueOrSlot, kFormulaTextFormat, kUnitNone,
                                  kShownTextFlags, out, size);
    } else if (e == 1 && noFormulaText) {
        LoadText(kNoFormulaString, out, size);
    }
    SeekCellAddress(cursor, &saved);
    ClearErrorTrace();
    if (sourcesOut) *sourcesOut = sources;
    // A missing formula and a text cut to the buffer both leave something that can be shown, so
    // they count as success.
    return e == 1 || e == kErrTextTooLong ? 0 : e;
}

// Replaces the whole tree, so pointers from FindFormgridCell do not outlast a call. Fonts are not
// needed here, but lineHeight and charWidth are.
ErrorCode BuildFormgridLayout(FormgridState* s) {
    SheetCursor cursor;
    InitSheetCursor(&cursor, s->store, 0);
    ErrorCode e = SeekSheet(&cursor, s->sheetId);
    const int h = FormgridPixelsX(), v = FormgridPixelsY();
    s->content = {h / 32, v / 32, h / 32 + 1, v / 32 + 1};
    s->presentMask = 0;
    s->shownGeometryCount = 0;
    s->sections.clear();
    LONG y = v / 32;
    Builder b{s, &cursor};
    int count = 0;
    const SectionKindEntry* kinds = SectionKindTable(&count);
    for (int k = 0; !e && k < count; ++k) {
        const SectionKindEntry& kind = kinds[k];
        // The masks have one bit per kind, so the sections of a kind that covers several ids are
        // shown, hidden and collapsed together here.
        const DWORD bit = 1u << kind.kind;
        if (!(s->applicableMask & bit)) continue;
        for (WORD i = 0; i < kind.idCount; ++i) {
            const BYTE id = static_cast<BYTE>(kind.sectionId + (kind.singleRow ? 0 : i));
            const bool exists = kind.singleRow ? RowExists(&cursor, kSectionSingleRows, kind.row, nullptr)
                                               : SectionExists(&cursor, id);
            // Presence is noted before the shown test, so the mask also reports sections that
            // exist but are hidden. The ids of a kind are taken without gaps, and the first
            // missing one ends the search.
            if (exists) s->presentMask |= bit;
            if (!exists || !(s->shownMask & bit)) break;
            FormgridSectionBlock section;
            section.kind = kind.kind;
            section.rect = {h / 32, y, h / 32 + 1, y + 1};
            section.sectionId = kind.singleRow ? kSectionSingleRows : id;
            section.flags = static_cast<BYTE>((kind.singleRow ? kSectionSingleRow : 0) |
                                              ((s->collapsedMask & bit) ? kSectionCollapsed : 0));
            s->sections.push_back(std::move(section));
            int added = 0;
            e = BuildSectionLines(b, s->sections.size() - 1, 0,
                                  (s->sections.back().flags & kSectionCollapsed) ? 0 : kLastLine, &added);
            const FormgridSectionBlock& made = s->sections.back();
            s->content.right = std::max(s->content.right, made.rect.right);
            s->content.bottom = std::max(s->content.bottom, made.rect.bottom);
            // Leaves a gap of a thirty-second of an inch before the next section, 3 pixels at 96
            // per inch.
            y = made.rect.bottom + v / 32;
            if (kind.kind == kKindGeometry) ++s->shownGeometryCount;
            if (e) break;
        }
    }
    ReleaseSheetCursor(&cursor);
    if (e == 1) e = 0;
    ClearErrorTrace();
    return e ? Fail(e, __LINE__) : 0;
}

// Resolves indexes to blocks. kNoPosition for the line or cell ends the search there with success,
// so a caller can ask for a section or line alone. An index out of range answers 1 without a
// report, with the outer pointers already set as far as the search got. The pointers hold until
// the tree changes.
ErrorCode FindFormgridCell(FormgridState* s, WORD section, WORD line, WORD cell, FormgridSectionBlock** os,
                           FormgridLineBlock** ol, FormgridCellItem** oc) {
    if (os) *os = nullptr;
    if (ol) *ol = nullptr;
    if (oc) *oc = nullptr;
    if (!s || section == kNoPosition) return 1;
    if (section >= s->sections.size()) return 1;
    FormgridSectionBlock* sb = &s->sections[section];
    if (os) *os = sb;
    if (line == kNoPosition) return 0;
    if (line >= sb->lines.size()) return 1;
    FormgridLineBlock* lb = &sb->lines[line];
    if (ol) *ol = lb;
    if (cell == kNoPosition) return 0;
    if (cell >= lb->items.size()) return 1;
    if (oc) *oc = &lb->items[cell];
    return 0;
}

// Reads the texts again without changing lines or boxes, so it suits changed values but not added
// or deleted rows. Just the boxes that look different are invalidated, which keeps the rest of the
// window still.
ErrorCode RefreshFormgridTexts(FormgridWindowRecord* w) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s) return 0;
    SheetCursor cursor;
    InitSheetCursor(&cursor, s->store, 0);
    if (SeekSheet(&cursor, s->sheetId) != 0) {
        ReleaseSheetCursor(&cursor);
        ClearErrorTrace();
        return 0;
    }
    for (FormgridSectionBlock& section : s->sections)
        for (FormgridLineBlock& line : section.lines)
            for (FormgridCellItem& item : line.items) {
                if (!(item.flags & (kItemValue | kItemRowName)) || !item.hasAddress) continue;
                char text[kCellTextMax + 1] = {};
                DWORD inherited = 0;
                if (item.flags & kItemRowName) {
                    RowNameText(s, item.address, text, sizeof text);
                    // A row name keeps the inherited mark it has, since no source is looked up for
                    // it.
                    inherited = item.flags & kItemInherited;
                } else {
                    DWORD sources = 0;
                    GetCellDisplayText(&cursor, item.address, s->showFormulas != 0, true, text, sizeof text,
                                       &sources);
                    inherited = (sources & kInheritSelf) ? 0 : kItemInherited;
                }
                char cut[kBoxTextMax + 1];
                CutBoxText(text, cut);
                // The comparison uses the cut text, the form in which the box stores it; against
                // the full text a long value would look changed on each refresh.
                const bool changed = inherited != (item.flags & kItemInherited) || std::strcmp(cut, item.text) != 0;
                if (!changed) continue;
                item.flags = (item.flags & ~kItemInherited) | inherited;
                std::memcpy(item.text, cut, sizeof cut);
                item.hasText = cut[0] != 0;
                RECT r = item.box;
                // Turns the content rectangle into a window one. Shrinking it by a pixel leaves
                // the border shared with the neighbouring boxes out of the repaint.
                OffsetRect(&r, w->scrollX, w->scrollY);
                InflateRect(&r, -1, -1);
                InvalidateRect(w->viewWindow, &r, FALSE);
            }
    ReleaseSheetCursor(&cursor);
    ClearErrorTrace();
    return 0;
}

ErrorCode CollapseSection(FormgridWindowRecord* w, WORD index) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s || index >= s->sections.size()) return 0;
    FormgridSectionBlock& section = s->sections[index];
    const LONG removed = section.lines.size() > 1 ? static_cast<LONG>(section.lines.size() - 1) : 0;
    const LONG dy = removed * static_cast<LONG>(s->lineHeight);
    if (removed) {
        section.lines.resize(1);
        section.rect.bottom -= dy;
        // After the resize no lines of this section are left to move, so the call shifts the later
        // sections and the content's lower edge.
        ShiftFormgridItems(s, index, section.lines.size(), -dy);
    }
    section.flags |= kSectionCollapsed;
    s->collapsedMask |= 1u << section.kind;
    SetFormgridDefaults(*s);
    RECT client{};
    GetClientRect(w->viewWindow, &client);
    // The pixels already on screen are scrolled up in place of a full repaint, and not at all when
    // the section ends below the visible area.
    if (removed && section.rect.bottom + w->scrollY < client.bottom) {
        RECT below = client;
        below.top = std::max<LONG>(0, section.rect.bottom + w->scrollY);
        ScrollFormgridPixels(w->viewWindow, 0, -dy, &below);
        UpdateWindow(w->viewWindow);
    }
    UpdateFormgridScrollBars(w);
    return 0;
}

ErrorCode ExpandSection(FormgridWindowRecord* w, WORD index) {
    FormgridState* s = w ? w->state : nullptr;
    if (!s || index >= s->sections.size()) return 0;
    SheetCursor cursor;
    InitSheetCursor(&cursor, s->store, 0);
    ErrorCode e = SeekSheet(&cursor, s->sheetId);
    int added = 0;
    if (!e) {
        Builder b{s, &cursor};
        e = BuildSectionLines(b, index, 1, kLastLine, &added);
    }
    ReleaseSheetCursor(&cursor);
    if (e) {
        // When the sheet cannot be reached, the layout is built anew and the section is not marked
        // as expanded.
        RebuildFormgrid(w);
        return Fail(e, __LINE__);
    }
    FormgridSectionBlock& section = s->sections[index];
    section.flags &= static_cast<BYTE>(~kSectionCollapsed);
    s->collapsedMask &= ~(1u << section.kind);
    SetFormgridDefaults(*s);
    // BuildSectionLines has already moved the blocks by this distance; here the same distance
    // moves the picture in the window.
    const LONG dy = added * static_cast<LONG>(s->lineHeight);
    RECT client{};
    GetClientRect(w->viewWindow, &client);
    if (added) {
        // The lower edge of the title line in the window, where the new lines open up. If it is
        // below the visible area, there is nothing to scroll or repaint.
        const LONG top = section.lines.front().rect.bottom + w->scrollY;
        if (top < client.bottom) {
            RECT below = client;
            below.top = std::max<LONG>(0, top);
            ScrollFormgridPixels(w->viewWindow, 0, dy, &below);
            // Scrolling leaves old pixels where the new lines belong, so the section is
            // invalidated with its background erased.
            RECT fresh = section.rect;
            OffsetRect(&fresh, w->scrollX, w->scrollY);
            InvalidateRect(w->viewWindow, &fresh, TRUE);
            UpdateWindow(w->viewWindow);
        }
    }
    UpdateFormgridScrollBars(w);
    return 0;
}
