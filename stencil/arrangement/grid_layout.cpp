/*
 * Turns a master list into grid cells and pixel rectangles, and answers questions about them. A
 * placement pass runs InitGridPlacement, then PlaceNextMaster for one or more masters, then
 * EndGridPlacement; GridPlacement carries the current cell and the cells that large icons reserve
 * in this row and the next. Without a layout the pass writes grid positions into the master
 * records; with one it stores rectangles in the layout's cells through ComputeCell. Hit testing,
 * content bounds and the rectangle getters read those cells, so a master is invisible to them
 * until its cell has been computed.
 */
#include "stencil/arrangement/grid_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/strings.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"

namespace {

// Marks an unused entry in the occupied lists. Zero cannot serve, because 0 is a real column.
constexpr WORD kFree = 0xFFFF;
// An icon block shorter than this is not read for its width and height.
constexpr int kIconBytesHeader = 14;
constexpr WORD kDefaultNamePoints = 8;

// Falls back to 96 while the control block holds no resolution, so that the unit conversions never
// divide by zero.
int PixelsX() { return rsvd_appcb.ScreenLogPixelsX > 0 ? rsvd_appcb.ScreenLogPixelsX : 96; }
int PixelsY() { return rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 96; }

// The effective size wins over the configured one; both 0 and 0xFFFF count as not set, and 8
// points is the last resort.
WORD NamePoints(bool namesOnly) {
    WORD eff = namesOnly ? rsvd_appcb.EffFontSizeMasterNameOnly : rsvd_appcb.EffFontSizeMasterIconAndName;
    WORD set = namesOnly ? rsvd_appcb.FontSizeMasterNameOnly : rsvd_appcb.FontSizeMasterIconAndName;
    if (eff && eff != 0xFFFF) return eff;
    return set && set != 0xFFFF ? set : kDefaultNamePoints;
}

// Same precedence as NamePoints. A null result leaves the font's face name empty, so GDI chooses a
// face from the other attributes.
const char* NameFace(bool namesOnly) {
    const char* eff = namesOnly ? rsvd_appcb.EffFaceMasterNameOnly : rsvd_appcb.EffFaceMasterIconAndName;
    const char* set = namesOnly ? rsvd_appcb.FaceMasterNameOnly : rsvd_appcb.FaceMasterIconAndName;
    if (eff && *eff) return eff;
    return set && *set && std::strcmp(set, "???") != 0 ? set : nullptr;
}

bool Contains(const DWORD list[kMaxOccupied], int column) {
    for (int i = 0; i < kMaxOccupied; ++i)
        if (list[i] != kFree && int(list[i]) == column) return true;
    return false;
}

// Takes the first unused entry. Once all kMaxOccupied entries are in use, a further column is not
// recorded.
void Mark(DWORD list[kMaxOccupied], int column) {
    for (int i = 0; i < kMaxOccupied; ++i)
        if (list[i] == kFree) {
            list[i] = DWORD(column);
            return;
        }
}

void ClearList(DWORD list[kMaxOccupied]) { std::fill(list, list + kMaxOccupied, DWORD(kFree)); }

// Columns past the right edge count as taken, which is what keeps a wide icon out of the last
// column.
bool Taken(const GridPlacement* p, int column) { return column >= p->columns || Contains(p->occupiedNow, column); }

bool Fits(const GridPlacement* p, WORD iconSize) {
    const int c = p->column;
    if (Taken(p, c)) return false;
    const bool wide = IsWideIcon(iconSize), tall = IsTallIcon(iconSize);
    // With a single column the second cell is not asked for. Otherwise a wide icon would fit
    // nowhere and the search in PlaceNextMaster would never end.
    if (wide && p->columns >= 2 && Taken(p, c + 1)) return false;
    // A tall icon also needs the cell below it, which an earlier icon of this row may have
    // reserved.
    if (tall && Contains(p->occupiedNext, c)) return false;
    if (wide && tall && p->columns >= 2 && Contains(p->occupiedNext, c + 1)) return false;
    return true;
}

// Advances one cell in reading order. At the end of a row the reservations for the next row become
// the current ones and an empty list takes their place; one row of lookahead is enough because no
// icon spans more than two rows.
void Step(GridPlacement* p) {
    if (++p->column >= p->columns) {
        ++p->row;
        p->column = 0;
        std::memcpy(p->occupiedNow, p->occupiedNext, sizeof p->occupiedNow);
        ClearList(p->occupiedNext);
    }
}

// Moves on to the next column that is not taken.
void MoveToFree(GridPlacement* p) {
    // This ends even when tall icons reserve the whole next row, since the row after that starts
    // with no reservations.
    do Step(p);
    while (Taken(p, p->column));
}

// Reserves the cells an icon covers beyond its own. A wide and tall icon in column 1 takes column
// 2 of this row and columns 1 and 2 of the next. Its own cell needs no entry because the walk only
// moves forward.
void MarkExtraCells(GridPlacement* p, WORD iconSize, int column) {
    const bool wide = IsWideIcon(iconSize), tall = IsTallIcon(iconSize);
    if (wide) Mark(p->occupiedNow, column + 1);
    if (tall) Mark(p->occupiedNext, column);
    if (wide && tall) Mark(p->occupiedNext, column + 1);
}

int GridWidthSetting(WORD mode) {
    return mode == kViewIconsOnly ? rsvd_appcb.IconsOnlyGridWidth : rsvd_appcb.IconsAndNamesGridWidth;
}

// The cell of a grid position: the quotient truncated, one less when negative.
int CellOf(SHORT position, int cell) {
    // With cells of 144 units, position 72 is in cell 0, 216 in cell 1 and -10 in cell -1.
    if (cell <= 0) return 0;
    int q = position / cell;
    return position < 0 ? q - 1 : q;
}

// Cells are indexed directly by master id, so gaps are filled with zero cells, which HasCell
// reports as absent.
void GrowCells(StencilLayout* layout, WORD id) {
    if (layout->cells.size() <= id) layout->cells.resize(size_t(id) + 1, MasterCell{});
}

bool IsZero(const RECT& r) { return !r.left && !r.top && !r.right && !r.bottom; }

}  // namespace

// Converts between pixels and grid units. The sign is taken off first and put back last, so
// negative values mirror positive ones. At 96 pixels per inch, 48 pixels give (48 * 144 + 72) / 96
// = 72 units, and 72 units give (72 * 96 + 48) / 144 = 48 pixels. Input and result are both cut to
// 16 bits.
SHORT ScaleRound(int a, int b, int c) {
    if (c == 0) return 0;
    const long m = std::labs(long(SHORT(a)));
    const long r = (m * b + b / 2) / c;
    return static_cast<SHORT>(SHORT(a) < 0 ? -r : r);
}

SHORT CellWidthPixels(WORD mode) {
    switch (mode) {
        case kViewIconsOnly: return SHORT(rsvd_appcb.IconsOnlyGridWidth);
        case kViewNamesOnly: return SHORT(2 * rsvd_appcb.IconsAndNamesGridWidth);
        default: return SHORT(rsvd_appcb.IconsAndNamesGridWidth);
    }
}

SHORT CellHeightPixels(WORD mode) {
    switch (mode) {
        case kViewIconsOnly: return SHORT(rsvd_appcb.IconsOnlyGridHeight);
        // One and a half times the font height: 8 points at 96 pixels per inch give 8 * 96 * 3 /
        // 144 = 16 pixels.
        case kViewNamesOnly: return SHORT(NamePoints(true) * PixelsY() * 3 / 144);
        // The height setting applies at 96 pixels per inch and grows by a quarter of the excess,
        // so 120 pixels per inch add 6 pixels.
        default: return SHORT(rsvd_appcb.IconsAndNamesGridHeight + (PixelsY() - 96) / 4);
    }
}

SHORT CellWidthUnits(WORD mode) { return ScaleRound(CellWidthPixels(mode), kGridUnitsPerInch, PixelsX()); }
SHORT CellHeightUnits(WORD mode) { return ScaleRound(CellHeightPixels(mode), kGridUnitsPerInch, PixelsY()); }

// The word is returned without a range check, and the 0 for an unsuitable block cannot be told
// from kViewIconsAndNames.
WORD GetStencilViewMode(BlockRef* masterList) {
    if (!masterList || masterList->type != kMasterListType || !masterList->address || masterList->size < 2) return 0;
    WORD mode;
    std::memcpy(&mode, masterList->address, 2);
    return mode;
}

// Stores the word only; positions and cells stay as they are until a placement pass runs.
ErrorCode SetDocumentViewMode(BlockRef* masterList, WORD mode) {
    if (!masterList || masterList->type != kMasterListType || !masterList->address || masterList->size < 2)
        return ReportError(kErrNotMasterList, nullptr, 0);
    std::memcpy(masterList->address, &mode, 2);
    return 0;
}

// Each successful call with a device context needs a ReleaseStencilLayout before the next one,
// since the font and savedFont handles are overwritten here. Without a device context just the
// three fields are set, and no font is made.
ErrorCode PrepareStencilLayout(StencilLayout* layout, WORD mode, HWND window, HDC dc) {
    layout->mode = mode;
    layout->window = window;
    layout->dc = dc;
    if (!dc) return 0;
    SetViewportOrgEx(dc, layout->viewportX, layout->viewportY, nullptr);
    SetWindowOrgEx(dc, layout->windowOriginX, layout->windowOriginY, nullptr);
    const bool namesOnly = mode == kViewNamesOnly;
    LOGFONTA font{};
    // A negative height asks GDI for the character height without internal leading. MulDiv rounds,
    // so 8 points at 96 pixels per inch become -11.
    font.lfHeight = -MulDiv(NamePoints(namesOnly), layout->pixelsPerInch, 72);
    font.lfWeight = 400;
    font.lfCharSet = static_cast<BYTE>(rsvd_appcb.EffUIDefaultFontCharset);
    font.lfPitchAndFamily = static_cast<BYTE>(rsvd_appcb.EffUIDefaultFontFamily);
    if (const char* face = NameFace(namesOnly)) lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    layout->font = CreateFontIndirectA(&font);
    if (!layout->font) return ReportError(kErrNullRef, nullptr, 0);
    layout->savedFont = SelectObject(dc, layout->font);
    if (!layout->savedFont) {
        DeleteObject(layout->font);
        // Clearing the handle keeps ReleaseStencilLayout from deleting the same font again.
        layout->font = 0;
        return ReportError(kErrNullRef, nullptr, 0);
    }
    SetBkMode(dc, TRANSPARENT);
    return 0;
}

void ReleaseStencilLayout(StencilLayout* layout) {
    // The previous font must go back first, because a font should not be deleted while it is
    // selected into a device context. The context itself is not released here; that is left to
    // whoever obtained it.
    if (layout->dc && layout->savedFont) SelectObject(layout->dc, layout->savedFont);
    if (layout->font) DeleteObject(layout->font);
    layout->font = 0;
    layout->savedFont = 0;
    layout->dc = 0;
    layout->window = 0;
}

int CountMasters(BlockRef* masterList) {
    if (!masterList) return 0;
    DWORD plain = 0, ordered = 0, total = 0;
    if (CountChildBlocks(masterList, kMasterType, &plain, &ordered, &total)) {
        // A failed count is treated as an empty list, so its error trace is dropped.
        ClearErrorTrace();
        return 0;
    }
    return int(total);
}

// On success the caller owns the reference and must release it. On failure *out is null and the
// error trace is cleared, so loops can use the result simply as a sign to skip or stop.
ErrorCode OpenMasterAt(BlockRef* masterList, int index, BlockRef** out) {
    *out = nullptr;
    if (!masterList || index < 0 || index > 0xFFFE) return 1;
    if (OpenBlockByIndex(masterList, out, WORD(index), 0) == 0) {
        // A child of another type is released at once and reported like a missing index.
        if ((*out)->type == kMasterType) return 0;
        ReleaseBlock(out, nullptr, 0);
    }
    *out = nullptr;
    ClearErrorTrace();
    return 1;
}

void GetMasterIconSize(BlockRef* master, int* width, int* height) {
    const WORD size = EffectiveIconSize(MasterRecordOf(master));
    *width = IsWideIcon(size) ? 64 : 32;
    *height = IsTallIcon(size) ? 64 : 32;
    BlockRef* icon = nullptr;
    if (master && OpenBlockById(master, &icon, kMasterIconChild, 0) == 0) {
        // Height is stored at offset 2 and width at offset 4. They replace the 32 or 64 pixel
        // defaults only when both lie between 1 and 256.
        if (icon->size >= kIconBytesHeader) {
            WORD h, w;
            std::memcpy(&h, icon->address + 2, 2);
            std::memcpy(&w, icon->address + 4, 2);
            if (w && h && w <= 256 && h <= 256) {
                *width = w;
                *height = h;
            }
        }
        ReleaseBlock(&icon, nullptr, 0);
    } else {
        ClearErrorTrace();
    }
}

// Sets the pass to the first cell and works out mode, cell size and column count. A window with
// its own grid supplies the mode, and its layout too when the caller passes none. The caller must
// finish with EndGridPlacement and the same window, because a device context may be taken here.
void InitGridPlacement(BlockRef* masterList, const StencilGridWindow* window, StencilLayout* layout,
                       GridPlacement* p) {
    std::memset(p, 0, sizeof *p);
    // The zero fill above would read as column 0 being taken, so both lists must be set to the
    // free marker.
    ClearList(p->occupiedNow);
    ClearList(p->occupiedNext);
    p->mode = GetStencilViewMode(masterList);
    // An unknown mode word is laid out as icons and names.
    if (p->mode > kViewNamesOnly) p->mode = kViewIconsAndNames;
    if (window && window->ownGrid) {
        p->mode = window->ownMode;
        if (!layout && window->layout) {
            layout = window->layout;
            if (!layout->dc && window->window) {
                // ComputeCell needs a device context to measure names. A non-null p->dc records
                // that this pass obtained it and has to give it back.
                p->dc = GetDC(window->window);
                if (p->dc && PrepareStencilLayout(layout, p->mode, window->window, p->dc)) ClearErrorTrace();
            } else {
                // A layout that already has a context keeps it and its font; only the mode is
                // brought into line.
                layout->mode = p->mode;
            }
        }
    }
    // From here on a null layout means that positions go into the master records instead of into
    // cells.
    p->layout = layout;
    p->cellWidth = CellWidthUnits(p->mode);
    p->cellHeight = CellHeightUnits(p->mode);
    // Column counts used when there is no window, no usable cell size or no room for even one
    // column.
    p->columns = p->mode == kViewIconsAndNames ? 3 : p->mode == kViewIconsOnly ? 4 : 1;
    if (!window || p->cellWidth <= 0 || p->cellHeight <= 0) return;
    RECT with = window->viewWithBars, without = window->viewWithoutBars;
    const int homeX = int(rsvd_appcb.StencilHomeBorder[0]), homeY = int(rsvd_appcb.StencilHomeBorder[1]);
    with.left += homeX;
    without.left += homeX;
    with.top += homeY;
    without.top += homeY;
    if (p->mode != kViewNamesOnly) {
        // The last column needs just 32 pixels of its cell to be visible. With a grid width of 96,
        // a width of 224 becomes 288 and holds three columns rather than two.
        with.right += GridWidthSetting(p->mode) - 32;
        without.right += GridWidthSetting(p->mode) - 32;
    }
    const int widthWith = ScaleRound(with.right - with.left, kGridUnitsPerInch, PixelsX());
    const int widthWithout = ScaleRound(without.right - without.left, kGridUnitsPerInch, PixelsX());
    const int heightWithout = ScaleRound(without.bottom - without.top, kGridUnitsPerInch, PixelsY());
    const int rowsFit = heightWithout / p->cellHeight;
    const int n = CountMasters(masterList);
    int columns = widthWithout / p->cellWidth;
    // The width without scroll bars counts only if every master fits in it. With 3 columns and 4
    // rows, 12 masters keep that width, while a 13th switches to the narrower one.
    if (rowsFit * columns < n) columns = widthWith / p->cellWidth;
    if (columns >= 1) p->columns = columns;
}

// Places the master at the current cell, or the next one that has room, and leaves the pass on a
// free cell for the following call. Calls must therefore come in reading order. It returns 1,
// without advancing, for a block that has no master record.
ErrorCode PlaceNextMaster(GridPlacement* p, BlockRef* master) {
    MasterRecord* r = MasterRecordOf(master);
    if (!r) return 1;
    const WORD iconSize = EffectiveIconSize(r);
    const bool namesOnly = p->mode == kViewNamesOnly;
    if (!namesOnly)
        while (!Fits(p, iconSize)) Step(p);
    // Positions are cell centres: column 2 with cells of 144 units gives 2 * 144 + 72 = 360.
    POINT at{SHORT(p->column * p->cellWidth + p->cellWidth / 2), SHORT(p->row * p->cellHeight + p->cellHeight / 2)};
    ErrorCode err = 0;
    if (!p->layout) {
        // Writing only on a difference lets the changed flag tell whether the pass moved anything.
        if (r->gridX != WORD(at.x) || r->gridY != WORD(at.y)) {
            r->gridX = WORD(at.x);
            r->gridY = WORD(at.y);
            p->changed = true;
        }
    } else {
        bool changed = false;
        err = ComputeCell(p->layout, master->parent, master, at, &changed);
        if (changed) p->changed = true;
    }
    // In this mode a master takes one cell whatever its icon size, so nothing is reserved.
    if (namesOnly) {
        Step(p);
        return err;
    }
    // Reserve before moving on, because a step past the last column shifts the lists and the marks
    // would land in the wrong row.
    MarkExtraCells(p, iconSize, p->column);
    MoveToFree(p);
    return err;
}

// A context is taken only together with window->layout, so that is the layout to release here. The
// font has to leave the context before ReleaseDC; the computed cells stay in the layout.
void EndGridPlacement(GridPlacement* p, const StencilGridWindow* window) {
    if (p->dc && window) {
        ReleaseStencilLayout(window->layout);
        ReleaseDC(window->window, p->dc);
    }
    p->dc = 0;
}

ErrorCode PlaceAllMasters(BlockRef* masterList, const StencilGridWindow* window, StencilLayout* layout,
                          bool* changed) {
    GridPlacement p;
    InitGridPlacement(masterList, window, layout, &p);
    ErrorCode err = 0;
    BlockRef* m = nullptr;
    // The walk ends at the first index that does not open, or at the first master that cannot be
    // placed.
    for (int i = 0; !err && OpenMasterAt(masterList, i, &m) == 0; ++i) {
        err = PlaceNextMaster(&p, m);
        ReleaseBlock(&m, nullptr, 0);
    }
    // After an error the valid flag is left as it was.
    if (p.layout && !err) p.layout->valid = true;
    EndGridPlacement(&p, window);
    if (changed) *changed = p.changed;
    return err;
}

// Finds the furthest occupied cell in reading order, rebuilding the reservations on the way, and
// places the new master after it. The other masters are only read.
ErrorCode PlaceMasterInGrid(BlockRef* masterList, WORD masterId, const StencilGridWindow* window) {
    BlockRef* added = nullptr;
    if (!masterList || OpenBlockById(masterList, &added, masterId, 0)) {
        ClearErrorTrace();
        return 1;
    }
    GridPlacement p;
    InitGridPlacement(masterList, window, nullptr, &p);
    const bool namesOnly = p.mode == kViewNamesOnly;
    // Column -1 makes the first step land on column 0 when the list has no other master.
    int lastRow = 0, lastColumn = -1;
    BlockRef* m = nullptr;
    for (int i = 0; OpenMasterAt(masterList, i, &m) == 0; ++i) {
        const MasterRecord* r = MasterRecordOf(m);
        if (m->id != masterId && r) {
            const int column = CellOf(SHORT(r->gridX), p.cellWidth), row = CellOf(SHORT(r->gridY), p.cellHeight);
            // Only a master beyond the furthest cell so far moves the mark and adds reservations.
            if (row > lastRow || (row == lastRow && column > lastColumn)) {
                if (!namesOnly) {
                    if (row == lastRow + 1) {
                        // One row on, what was reserved below the old row applies to the new one.
                        // After a larger jump nothing reaches that far: a tall icon in row 0
                        // blocks row 1 but not row 2.
                        std::memcpy(p.occupiedNow, p.occupiedNext, sizeof p.occupiedNow);
                        ClearList(p.occupiedNext);
                    } else if (row > lastRow + 1) {
                        ClearList(p.occupiedNow);
                        ClearList(p.occupiedNext);
                    }
                    MarkExtraCells(&p, EffectiveIconSize(r), column);
                }
                lastRow = row;
                lastColumn = column;
            }
        }
        ReleaseBlock(&m, nullptr, 0);
    }
    p.row = lastRow;
    p.column = lastColumn;
    if (namesOnly) Step(&p);
    else MoveToFree(&p);
    ErrorCode err = PlaceNextMaster(&p, added);
    EndGridPlacement(&p, window);
    ReleaseBlock(&added, nullptr, 0);
    return err;
}

// Works from the centre of the master's first cell, in grid units, to rectangles in layout pixels.
// The icon comes first because the name is positioned against it.
ErrorCode ComputeCell(StencilLayout* layout, BlockRef* masterList, BlockRef* master, POINT at, bool* changed) {
    MasterRecord* r = MasterRecordOf(master);
    if (!r) return 1;
    const int ppi = layout->pixelsPerInch > 0 ? layout->pixelsPerInch : 96;
    const WORD size = EffectiveIconSize(r);
    MasterCell cell{};
    if (layout->mode == kViewNamesOnly) {
        // Names only: an 11 pixel square at the left edge of the cell, from 5 pixels above the
        // centre line to 6 below.
        cell.icon.left = ScaleRound(at.x, ppi, kGridUnitsPerInch) - CellWidthPixels(kViewNamesOnly) / 2;
        cell.icon.top = ScaleRound(at.y, ppi, kGridUnitsPerInch) - 5;
        cell.icon.right = cell.icon.left + 11;
        cell.icon.bottom = cell.icon.top + 11;
    } else {
        int w, h;
        GetMasterIconSize(master, &w, &h);
        // An icon over two cells is centred on their common edge. With cells of 144 units, a wide
        // icon in column 0 moves from 72 to 144.
        int cx = at.x + (IsWideIcon(size) ? CellWidthUnits(layout->mode) / 2 : 0);
        int cy = at.y + (IsTallIcon(size) ? CellHeightUnits(layout->mode) / 2 : 0);
        cell.icon.left = ScaleRound(cx, ppi, kGridUnitsPerInch) - w / 2;
        cell.icon.top = ScaleRound(cy, ppi, kGridUnitsPerInch) - h / 2;
        cell.icon.right = cell.icon.left + w;
        cell.icon.bottom = cell.icon.top + h;
    }
    if (layout->mode == kViewIconsOnly) {
        // Icons only: an empty name rectangle on the icon's lower edge, so unions and bounds stay
        // those of the icon.
        cell.name = {cell.icon.left, cell.icon.bottom, cell.icon.right, cell.icon.bottom};
    } else {
        char name[kMasterNameChars + 1] = {};
        // A name that cannot be read is treated as empty, giving a rectangle of no height.
        if (GetMasterDisplayName(master, name, sizeof name)) {
            ClearErrorTrace();
            name[0] = 0;
        }
        // DT_CALCRECT only measures. With names only, the single line widens the rectangle from 0;
        // otherwise the text wraps at the cell width and adds height.
        RECT t{0, 0, layout->mode == kViewNamesOnly ? 0 : CellWidthPixels(kViewIconsAndNames), 0};
        if (layout->dc && name[0])
            DrawTextA(layout->dc, name, -1, &t,
                      DT_CALCRECT | DT_NOPREFIX | (layout->mode == kViewNamesOnly ? DT_SINGLELINE : DT_WORDBREAK | DT_CENTER));
        const int tw = t.right - t.left, th = t.bottom - t.top;
        if (layout->mode == kViewNamesOnly) {
            cell.name.left = cell.icon.right + 3;
            cell.name.top = (cell.icon.top + cell.icon.bottom) / 2 - th / 2;
        } else {
            cell.name.top = cell.icon.bottom + 2;
            // Alignment 1 shares the icon's left edge, 2 its centre, anything else its right edge.
            // For an icon from 100 to 132 and a name 60 wide, centring gives a left of (100 + 132
            // - 60) / 2 = 86.
            cell.name.left = r->nameAlign == 1   ? cell.icon.left
                             : r->nameAlign == 2 ? (cell.icon.left + cell.icon.right - tw) / 2
                                                 : cell.icon.right - tw;
        }
        cell.name.right = cell.name.left + tw;
        cell.name.bottom = cell.name.top + th;
    }
    // Growing may move the vector's storage, so it has to come before the reference is taken.
    GrowCells(layout, master->id);
    MasterCell& stored = layout->cells[master->id];
    // Only the icon rectangle is compared; a name that changes size alone is not reported as a
    // move.
    const bool moved = std::memcmp(&stored.icon, &cell.icon, sizeof cell.icon) != 0;
    stored = cell;
    if ((r->shapeKind & 3) == 0 && masterList) r->shapeKind = GetMasterShapeKind(masterList, master->id);
    if (changed) *changed = moved;
    return 0;
}

int HitTestMasters(const StencilLayout* layout, BlockRef* masterList, int x, int y, WORD* masterId) {
    // These margins close the gaps ComputeCell leaves: 3 pixels between mark and name with names
    // only, 2 pixels between icon and name below it. A click in the gap still hits the master.
    const int a = layout->mode == kViewNamesOnly ? 3 : 0;
    const int b = layout->mode == kViewIconsAndNames ? 2 : 0;
    for (int i = CountMasters(masterList) - 1; i >= 0; --i) {
        BlockRef* m = nullptr;
        if (OpenMasterAt(masterList, i, &m)) continue;
        const WORD id = m->id;
        ReleaseBlock(&m, nullptr, 0);
        if (!HasCell(layout, id)) continue;
        const MasterCell& c = layout->cells[id];
        // Left and top edges are inside, right and bottom edges outside, so rectangles that touch
        // never both claim a point.
        const bool onName =
            c.name.left - a <= x && x < c.name.right && c.name.top - b <= y && y < c.name.bottom;
        const bool onIcon = c.icon.left <= x && x < c.icon.right && c.icon.top <= y && y < c.icon.bottom;
        if (onName || onIcon) {
            if (masterId) *masterId = id;
            return 1;
        }
    }
    return 0;
}

// Joins the rectangles of the masters that have a cell; with none, the bounds are all zero and the
// result is still 0. In the icon modes names do not widen the bounds, they only extend them
// downwards.
ErrorCode ComputeContentBounds(const StencilLayout* layout, BlockRef* masterList, RECT* bounds) {
    *bounds = RECT{};
    bool any = false;
    LONG nameBottom = 0;
    const int n = CountMasters(masterList);
    for (int i = 0; i < n; ++i) {
        BlockRef* m = nullptr;
        if (OpenMasterAt(masterList, i, &m)) continue;
        const WORD id = m->id;
        ReleaseBlock(&m, nullptr, 0);
        if (!HasCell(layout, id)) continue;
        RECT r = layout->cells[id].icon;
        const RECT& name = layout->cells[id].name;
        if (layout->mode == kViewNamesOnly) {
            r.left = std::min(r.left, name.left);
            r.top = std::min(r.top, name.top);
            r.right = std::max(r.right, name.right);
            r.bottom = std::max(r.bottom, name.bottom);
        }
        if (!any) {
            *bounds = r;
            nameBottom = name.bottom;
            any = true;
            continue;
        }
        bounds->left = std::min(bounds->left, r.left);
        bounds->top = std::min(bounds->top, r.top);
        bounds->right = std::max(bounds->right, r.right);
        bounds->bottom = std::max(bounds->bottom, r.bottom);
        nameBottom = std::max(nameBottom, name.bottom);
    }
    // With icons shown, a name never ends above the bottom of its icon, so the lowest name bottom
    // covers the icons too.
    if (any) bounds->bottom = nameBottom;
    return 0;
}

bool HasCell(const StencilLayout* layout, WORD masterId) {
    return masterId < layout->cells.size() && !IsZero(layout->cells[masterId].icon);
}

ErrorCode GetCellRect(const StencilLayout* layout, WORD masterId, RECT* rect) {
    if (!HasCell(layout, masterId)) {
        *rect = RECT{};
        return kErrNullRef;
    }
    *rect = layout->cells[masterId].icon;
    return 0;
}

ErrorCode GetNameRect(const StencilLayout* layout, WORD masterId, RECT* rect) {
    if (!HasCell(layout, masterId)) {
        *rect = RECT{};
        return kErrNullRef;
    }
    *rect = layout->cells[masterId].name;
    return 0;
}

// The smallest rectangle around icon and name, which also takes in the gap between them.
ErrorCode GetCellUnion(const StencilLayout* layout, WORD masterId, RECT* rect) {
    if (!HasCell(layout, masterId)) {
        *rect = RECT{};
        return 1;
    }
    const MasterCell& c = layout->cells[masterId];
    *rect = {std::min(c.icon.left, c.name.left), std::min(c.icon.top, c.name.top), std::max(c.icon.right, c.name.right),
             std::max(c.icon.bottom, c.name.bottom)};
    return 0;
}

POINT GetIconCentre(const StencilLayout* layout, WORD masterId) {
    RECT r{};
    // For a master without a cell the rectangle is zeroed, so the result is the point 0, 0.
    GetCellRect(layout, masterId, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClearCell(StencilLayout* layout, WORD masterId) {
    // The entry is zeroed, not removed, because the other cells are found by their index.
    if (masterId < layout->cells.size()) layout->cells[masterId] = MasterCell{};
}

ErrorCode GetMasterGridCell(BlockRef* masterList, WORD masterId, SHORT cell[4]) {
    BlockRef* m = nullptr;
    if (!masterList || OpenBlockById(masterList, &m, masterId, 0)) {
        ClearErrorTrace();
        return 1;
    }
    const MasterRecord* r = MasterRecordOf(m);
    ErrorCode e = 1;
    if (r) {
        // The mode comes from the list, so a window with its own grid mode is not considered.
        const WORD mode = GetStencilViewMode(masterList);
        const int cw = CellWidthUnits(mode), ch = CellHeightUnits(mode);
        const WORD size = EffectiveIconSize(r);
        const bool namesOnly = mode == kViewNamesOnly;
        // The stored position is the centre of the first cell. With cells of 144 units, gridX 216
        // gives a left of 144 and a right of 288, or 432 for a wide icon.
        const int left = SHORT(r->gridX) - cw / 2, top = SHORT(r->gridY) - ch / 2;
        cell[0] = SHORT(left);
        cell[1] = SHORT(top);
        cell[2] = SHORT(left + cw * (!namesOnly && IsWideIcon(size) ? 2 : 1));
        cell[3] = SHORT(top + ch * (!namesOnly && IsTallIcon(size) ? 2 : 1));
        e = 0;
    }
    ReleaseBlock(&m, nullptr, 0);
    return e;
}
