/*
 * Runs an icon editor window: it turns mouse gestures into edits of the two pixel layers, draws
 * them and writes the result back to the master's icon. Each window has an IconEditorRecord, found
 * by its handle in Records, with its own reference to the master. A gesture goes through Press,
 * Drag and ReleaseButton; pencil, bucket and move then call CommitIconEdit, which runs the Change
 * Icon command. Cut, Clear and Paste write the icon directly and keep a copy for undo. An
 * icon-changed notice reloads the layers unless ownChange is set.
 */
#include "stencil/icons/icon_editor_window.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "core/base/app_control_block.h"
#include "core/scrolling/scrolling.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "model/structure/change_notices.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/region.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/input/beep.h"
#include "platform/user/input/clipboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/messages/timers.h"
#include "platform/user/system/metrics.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/scrolling/scroll_window.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/commands/command_table.h"
#include "shell/internal_messages.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "stencil/icons/icon_image.h"
#include "stencil/masters/master_commands.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_commands.h"
#include "stencil/views/stencil_window.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 9400;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kCmdClear = 1023;
// The Change Icon operand is a size word, zeros up to byte 18, the 14-byte icon header and the
// pixels from byte 32 on.
constexpr DWORD kOperandPixels = 32;
constexpr DWORD kOperandHeader = 18;
constexpr WORD kCursorPencil = 10039, kCursorBucket = 10040, kCursorLasso = 10041;

// Does nothing on null and leaves the pointer null, so cleanup paths can call it whether or not a
// step got as far as opening the block.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The list holds bare pointers: AttachIconEditorRecord adds a record once it is complete, and
// DetachIconEditorRecord removes and deletes it.
std::vector<IconEditorRecord*>& Records() {
    static std::vector<IconEditorRecord*> records;
    return records;
}

// --- the icon in the master -------------------------------------------------------

// The master's icon in the editing form (header and pixels); false when the
// master has no whole icon.
bool ReadEditingIcon(BlockRef* master, std::vector<BYTE>* out) {
    BlockRef *icon = nullptr, *scratch = nullptr;
    ErrorCode e = OpenMasterIcon(master, &icon);
    // The conversion goes to a scratch block, so the stored icon is not touched.
    if (!e) e = CreateBlock(nullptr, &scratch, kIconCopyType, kNoId, kNoIndex);
    if (!e) e = ConvertIconImage(scratch, kIconEditing, icon);
    bool ok = !e && scratch->size >= kIconHeaderBytes;
    if (ok) {
        IconHeader h;
        std::memcpy(&h, scratch->address, sizeof h);
        // Checked against the header's own height and width, because LoadLayers and InitIconLayers
        // read that many bytes without testing again.
        ok = scratch->size >= kIconHeaderBytes + DWORD(h.height) * h.width;
        if (ok) out->assign(scratch->address, scratch->address + kIconHeaderBytes + DWORD(h.height) * h.width);
    }
    if (scratch) DeleteBlock(scratch);
    Release(scratch);
    Release(icon);
    // An unreadable icon is an ordinary answer here, so no error is left behind for the caller.
    ClearErrorTrace();
    return ok;
}

// Replaces the layers only after the icon was read whole; on false the old ones stay.
bool LoadLayers(IconEditorRecord* r) {
    std::vector<BYTE> icon;
    if (!ReadEditingIcon(r->master, &icon)) return false;
    IconHeader h;
    std::memcpy(&h, icon.data(), sizeof h);
    InitIconLayers(&r->layers, h.height, h.width, icon.data() + kIconHeaderBytes);
    r->grid = IconGridRect(h.height, h.width);
    // For a width of 32 the content ends at 257, and BarExtent adds the two margins to make 261.
    r->content = RECT{0, 0, 8 * h.width + 1, 8 * h.height + 1};
    return true;
}

// The record of an editing-form icon of the layers' size with the pixels.
std::vector<BYTE> EditingRecord(const IconLayers& l, const std::vector<BYTE>& pixels) {
    std::vector<BYTE> b(kIconHeaderBytes + pixels.size());
    // The data size is a 16-bit field and stops at 0xFFFF for larger icons.
    const IconHeader h{kIconEditing, l.height, l.width, 8, WORD(std::min<size_t>(pixels.size(), 0xFFFF)), {}};
    std::memcpy(b.data(), &h, sizeof h);
    if (!pixels.empty()) std::memcpy(b.data() + kIconHeaderBytes, pixels.data(), pixels.size());
    return b;
}

void NotifyIcon(BlockRef* master, WORD code) { NotifyChange(code, master, kMasterType, master->id, 0); }

// The icon record (header and pixels) written into the master's icon in the
// stored form; 2111 queued.
ErrorCode WriteIconRecord(BlockRef* master, const BYTE* record, DWORD size) {
    BlockRef* icon = nullptr;
    ErrorCode e = OpenMasterIcon(master, &icon);
    if (!e) e = ConvertIconImage(icon, kIconPacked, record, size);
    // Announced only once the icon has been written.
    if (!e) NotifyIcon(master, kNoticeMasterIconChanged);
    Release(icon);
    return e;
}

// --- drawing ------------------------------------------------------------------------

constexpr WORD kTransparencyPattern = 1000;

// Transparent cells and the lines between cells: the pattern of the
// program's bitmap 1000, or white without it.
HBRUSH TransparencyBrush() {
    HBITMAP pattern = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kTransparencyPattern));
    if (!pattern) return CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH brush = CreatePatternBrush(pattern);
    // A pattern brush keeps its own copy of the bitmap, so the bitmap can go at once. The caller
    // deletes the brush.
    DeleteObject(pattern);
    return brush ? brush : CreateSolidBrush(RGB(255, 255, 255));
}

// Values from 16 up have no standard colour and get the transparency brush, which lets
// PaintCellsNow draw transparent pencil cells too. The caller deletes the brush.
HBRUSH CellBrush(BYTE v) { return v < 16 ? CreateSolidBrush(GetStandardColor(v)) : TransparencyBrush(); }

// A layer rendered: the background, then each coloured pixel's 7 x 7 square
// (a brush made only when the colour changes).
void RenderLayer(HBITMAP bitmap, const IconLayers& l, const std::vector<BYTE>& pixels) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 8 * l.width, 8 * l.height};
    HBRUSH background = TransparencyBrush();
    FillRect(dc, &all, background);
    DeleteObject(background);
    HBRUSH brush = 0;
    // No pixel value equals -1, so the first coloured pixel makes a brush.
    int last = -1;
    for (int r = 0; r < l.height; ++r)
        for (int c = 0; c < l.width; ++c) {
            const BYTE v = pixels[size_t(r) * l.width + size_t(c)];
            // Empty and transparent pixels keep the background.
            if (v >= kIconEmptyCell) continue;
            if (v != last) {
                if (brush) DeleteObject(brush);
                brush = CellBrush(v);
                last = v;
            }
            // Column 7 and row 7 of each 8-pixel step stay background and form the grid lines:
            // cell 1 covers pixels 8 to 14, and 15 is a line.
            const RECT cell{8 * c, 8 * r, 8 * c + 7, 8 * r + 7};
            FillRect(dc, &cell, brush);
        }
    if (brush) DeleteObject(brush);
    // The bitmap has to leave this context before another can select it, as DrawComposed does
    // right after.
    SelectObject(dc, old);
    DeleteDC(dc);
}

void MakeBitmaps(IconEditorRecord* r) {
    // Also called after a resize, so bitmaps of the old size go first.
    for (HBITMAP* b : {&r->imageBitmap, &r->floatingBitmap})
        if (*b) DeleteObject(*b), *b = 0;
    HDC screen = GetDC(0);
    // The last cell has no line after it, hence the minus 1: 32 cells make 255 pixels. An icon
    // without cells still gets a bitmap of one pixel.
    const int w = std::max(1, 8 * r->layers.width - 1), h = std::max(1, 8 * r->layers.height - 1);
    // Made from the screen's context, since a new memory context would give a monochrome bitmap.
    r->imageBitmap = CreateCompatibleBitmap(screen, w, h);
    r->floatingBitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(0, screen);
}

void RenderLayers(IconEditorRecord* r) {
    if (!r->imageBitmap) MakeBitmaps(r);
    RenderLayer(r->imageBitmap, r->layers, r->layers.image);
    RenderLayer(r->floatingBitmap, r->layers, r->layers.floating);
}

// The viewport origin is zero or negative: scrolled right by 40, x is -40, and drawing at 2 lands
// at -38. GridPoint undoes the same shift for the mouse.
void SetOrigins(const IconEditorRecord* r, HDC dc) { SetViewportOrgEx(dc, r->viewport.x, r->viewport.y, nullptr); }

// The image with the floating cells at their shown places moved by the
// delta, drawn at (2, 2).
void DrawComposed(IconEditorRecord* r, HDC dc, POINT delta) {
    // A copy takes the delta, so a drag can show any position without changing the record before
    // the button is released.
    IconLayers shown = r->layers;
    shown.offsetX += delta.x;
    shown.offsetY += delta.y;
    const std::vector<BYTE> pixels = ComposeIconPixels(shown);
    HDC screen = GetDC(0);
    const int w = std::max(1, 8 * shown.width - 1), h = std::max(1, 8 * shown.height - 1);
    HBITMAP compose = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(0, screen);
    RenderLayer(compose, shown, pixels);
    HDC mem = CreateCompatibleDC(dc);
    if (mem) {
        HGDIOBJ old = SelectObject(mem, compose);
        // One blit replaces the whole icon area, so the old position of the selection needs no
        // erasing.
        BitBlt(dc, kIconGridMargin, kIconGridMargin, 8 * shown.width, 8 * shown.height, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    } else {
        Fail(0xFFFF, __LINE__);
    }
    DeleteObject(compose);
}

void PaintEditor(IconEditorRecord* r) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(r->window, &ps);
    if (!dc) return;
    SetOrigins(r, dc);
    const int w = r->layers.width, h = r->layers.height;
    // The white frame is repainted each time because the ants run on it: along the left edge they
    // use pixel 1, along the right edge pixel 8 x width + 1.
    PatBlt(dc, 2, 0, 8 * w, 2, WHITENESS);
    PatBlt(dc, 0, 1, 2, 8 * h + 2, WHITENESS);
    PatBlt(dc, 8 * w + 1, 1, 2, 8 * h + 2, WHITENESS);
    PatBlt(dc, 2, 8 * h + 1, 8 * w, 2, WHITENESS);
    // With a selection the image bitmap has transparent holes where cells were lifted, so the
    // layers are composed instead.
    if (!r->layers.selection) {
        HDC mem = CreateCompatibleDC(dc);
        if (mem) {
            HGDIOBJ old = SelectObject(mem, r->imageBitmap);
            BitBlt(dc, 2, 2, 8 * w, 8 * h, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else {
        DrawComposed(r, dc, POINT{0, 0});
    }
    EndPaint(r->window, &ps);
}

void Invalidate(IconEditorRecord* r, bool erase) { InvalidateRect(r->window, nullptr, erase ? TRUE : FALSE); }

void StartAnts(IconEditorRecord* r) { SetTimer(r->window, kIconAntsTimer, kIconAntsInterval, nullptr); }
void StopAnts(IconEditorRecord* r) { KillTimer(r->window, kIconAntsTimer); }

void MarchAnts(IconEditorRecord* r) {
    // A timer message already queued can still arrive after StopAnts.
    if (!r->layers.selection) return;
    r->antsPhase = SHORT((r->antsPhase + 1) % 8);
    // Rows of a monochrome bitmap are padded to 16 bits, so each row of 8 pixels takes a word with
    // the pattern in its first byte.
    WORD rows[8];
    for (int y = 0; y < 8; ++y) rows[y] = IconAntsRow(r->antsPhase, y);
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    HDC dc = GetDC(r->window);
    SetOrigins(r, dc);
    HGDIOBJ old = SelectObject(dc, brush);
    // PATCOPY overwrites the strokes of the previous phase, so the outline moves without erasing.
    for (const IconStroke& s : IconAntsStrokes(r->layers)) PatBlt(dc, s.x, s.y, s.width, s.height, PATCOPY);
    SelectObject(dc, old);
    ReleaseDC(r->window, dc);
    DeleteObject(brush);
    DeleteObject(pattern);
}

// The composed picture is the same before and after a drop, so nothing is written to the master
// here.
void DropAndRedraw(IconEditorRecord* r) {
    DropFloatingSelection(&r->layers);
    StopAnts(r);
    RenderLayers(r);
    Invalidate(r, false);
}

// --- gestures -------------------------------------------------------------------------

POINT GridPoint(const IconEditorRecord* r, const TrackCopy* t) {
    return POINT{t->x - r->viewport.x, t->y - r->viewport.y};
}

bool InsideGrid(const IconEditorRecord* r, POINT p) {
    return p.x >= r->grid.left && p.x < r->grid.right && p.y >= r->grid.top && p.y < r->grid.bottom;
}

// A press on a coloured or transparent cell of the selection.
bool OnSelection(const IconEditorRecord* r, POINT p) {
    if (!r->layers.selection) return false;
    bool inC = false, inR = false;
    // The point is moved back by the offset to find the layer's own cell. With an offset of 16, x
    // = 28 lies on shown column 3 and gives (28 - 16 - 2) / 8 = 1.
    const int c = IconGridCell(p.x - r->layers.offsetX, r->layers.width, &inC);
    const int row = IconGridCell(p.y - r->layers.offsetY, r->layers.height, &inR);
    return inC && inR && r->layers.floating[size_t(row) * r->layers.width + size_t(c)] != kIconEmptyCell;
}

// Draws straight to the window while the button is down; the bitmaps catch up when ReleaseButton
// renders the layers.
void PaintCellsNow(IconEditorRecord* r, const std::vector<POINT>& cells, BYTE colour) {
    if (cells.empty()) return;
    HDC dc = GetDC(r->window);
    SetOrigins(r, dc);
    HBRUSH brush = CellBrush(colour);
    for (const POINT& c : cells) {
        const RECT cell{8 * c.x + 2, 8 * c.y + 2, 8 * c.x + 9, 8 * c.y + 9};
        FillRect(dc, &cell, brush);
    }
    DeleteObject(brush);
    ReleaseDC(r->window, dc);
}

void StartMove(IconEditorRecord* r) {
    r->savedTool = r->tool;
    // The record's tool is the move tool for the length of the drag; ReleaseButton puts the saved
    // one back.
    r->tool = kToolMove;
    // The second button moves a copy: the pixels are first written where they show, and the
    // floating ones go on from there.
    if (r->gesture.secondary) StampFloatingSelection(&r->layers);
}

void Press(IconEditorRecord* r, const TrackCopy* t) {
    IconGesture& g = r->gesture;
    g = IconGesture{};
    g.active = true;
    g.secondary = t->button != 0;
    g.press = GridPoint(r, t);
    // INT_MAX marks that there was no movement yet. Drag and ReleaseButton then start from the
    // press, and LassoStep counts the first movement.
    g.last = POINT{INT_MAX, INT_MAX};
    r->antsPhase = 0;
    // Tested before the switch, because dropping the selection would zero the offset this depends
    // on.
    const bool on = OnSelection(r, g.press);
    switch (r->tool) {
        case kToolPencil:
        case kToolBucket:
            if (on) {
                StartMove(r);
                break;
            }
            // A press beside the selection merges it first, so pencil and bucket work on the whole
            // picture.
            if (r->layers.selection) DropAndRedraw(r);
            g.colour = BYTE(g.secondary ? r->secondColour : r->firstColour);
            break;
        case kToolLasso:
            // Clamped so that a lasso begun in the margin still starts at the grid's edge.
            g.press = ClampToIconGrid(g.press, r->layers.height, r->layers.width);
            if (on) {
                StartMove(r);
                break;
            }
            if (r->layers.selection) DropAndRedraw(r);
            // The press opens the polygon; LiftLasso adds it again to close it.
            r->lasso.assign(1, g.press);
            break;
        case kToolNet:
            g.press = ClampToIconGrid(g.press, r->layers.height, r->layers.width);
            if (on) StartMove(r);
            else if (r->layers.selection) DropAndRedraw(r);
            break;
        default: break;
    }
    // Keeps the mouse messages coming to this window when the pointer leaves it.
    SetCapture(r->window);
}

void Drag(IconEditorRecord* r, const TrackCopy* t) {
    IconGesture& g = r->gesture;
    if (!g.active) return;
    POINT p = GridPoint(r, t);
    const POINT previous = g.last.x == INT_MAX ? g.press : g.last;
    switch (r->tool) {
        case kToolPencil: {
            if (InsideGrid(r, p)) {
                std::vector<POINT> painted;
                // A segment between two cells leaves out its last one, which the next segment or
                // the release paints.
                PaintIconCellLine(&r->layers, previous, p, g.colour, &painted);
                PaintCellsNow(r, painted, g.colour);
            }
            // Kept even outside the grid: when the pointer returns, the segment starts from this
            // point clamped to the border cells.
            g.last = p;
            break;
        }
        // The bucket fills at the release, so a drag only moves the spot.
        case kToolBucket: g.last = p; break;
        case kToolLasso: {
            // Clamping also keeps LassoStep's subtraction from INT_MAX within range.
            p = ClampToIconGrid(p, r->layers.height, r->layers.width);
            bool beep = false;
            LassoStep(&r->lasso, &g.last, p, &beep);
            if (beep) MessageBeep(MB_ICONEXCLAMATION);
            break;
        }
        case kToolNet: g.last = ClampToIconGrid(p, r->layers.height, r->layers.width); break;
        case kToolMove: {
            // MarchAnts would draw the outline at the record's offset, which does not include the
            // drag yet.
            StopAnts(r);
            // Measured from the press in whole cells: 13 pixels to the right give 8, 13 to the
            // left give -8. The offset thus stays a multiple of 8.
            g.delta = POINT{IconMoveDelta(p.x - g.press.x), IconMoveDelta(p.y - g.press.y)};
            HDC dc = GetDC(r->window);
            SetOrigins(r, dc);
            DrawComposed(r, dc, g.delta);
            ReleaseDC(r->window, dc);
            g.last = p;
            break;
        }
        default: break;
    }
}

void LiftLasso(IconEditorRecord* r) {
    r->lasso.push_back(r->gesture.press);
    // Winding fill also takes in areas that a self-crossing outline goes round twice.
    HRGN region = CreatePolygonRgn(r->lasso.data(), int(r->lasso.size()), WINDING);
    // Without a region nothing is lifted and the layers stay as they are.
    if (!region) return;
    LiftIconCells(&r->layers, [&](int c, int row) {
        // A cell joins the selection as soon as part of its square lies in the polygon.
        const RECT cell{8 * c + 2, 8 * row + 2, 8 * c + 9, 8 * row + 9};
        return RectInRegion(region, &cell) != FALSE;
    });
    DeleteObject(region);
}

void ReleaseButton(IconEditorRecord* r, const TrackCopy* t) {
    IconGesture& g = r->gesture;
    if (!g.active) return;
    // On a reset there is no release point and the last one is used; if that is still INT_MAX,
    // InsideGrid fails and pencil and bucket paint nothing.
    const POINT p = t ? GridPoint(r, t) : g.last;
    const POINT previous = g.last.x == INT_MAX ? g.press : g.last;
    const DWORD tool = r->tool;
    // Dropping leaves transparent and shifted-off cells behind in the layer; with no selection
    // left, pencil and bucket wipe them.
    if (tool != kToolMove && tool != kToolLasso && tool != kToolNet && !r->layers.selection)
        std::fill(r->layers.floating.begin(), r->layers.floating.end(), kIconEmptyCell);
    // Stays false for lasso and net. Lifting does not change the composed picture: coloured cells
    // come back from the layer, and transparent ones are transparent in the image too.
    bool commit = false;
    switch (tool) {
        case kToolPencil:
            if (InsideGrid(r, p)) PaintIconCellLine(&r->layers, previous, p, g.colour, nullptr);
            commit = true;
            break;
        case kToolBucket:
            if (InsideGrid(r, p))
                FloodFillIcon(&r->layers, IconGridCell(p.x, r->layers.width), IconGridCell(p.y, r->layers.height),
                              g.colour, nullptr);
            commit = true;
            break;
        case kToolLasso:
            LiftLasso(r);
            StartAnts(r);
            break;
        case kToolNet:
            LiftIconRectangle(&r->layers, g.press, ClampToIconGrid(p, r->layers.height, r->layers.width));
            StartAnts(r);
            break;
        case kToolMove:
            // The drag only previewed this shift; now it becomes part of the layer's offset.
            r->layers.offsetX += g.delta.x;
            r->layers.offsetY += g.delta.y;
            StartAnts(r);
            r->tool = r->savedTool;
            commit = true;
            break;
        default: break;
    }
    RenderLayers(r);
    Invalidate(r, false);
    // Set before the capture goes and the command runs, so a reset arriving meanwhile finds no
    // gesture to end.
    g.active = false;
    ReleaseCapture();
    if (commit) {
        CommitIconEdit(r);
        ClearErrorTrace();
    }
}

void Hover(IconEditorRecord* r, const TrackCopy* t) {
    // Indexed by the tool number, so the order must stay that of the tool controls 86 to 89.
    static const WORD kCursors[] = {kCursorPencil, kCursorBucket, kCursorLasso, kCursorCross};
    if (r->tool < 4) SetProgramCursor(kCursors[r->tool]);
    // Over the selection the arrow replaces the tool's cursor, as a press there starts a move.
    if (t && OnSelection(r, GridPoint(r, t))) SetProgramCursor(kCursorArrow);
    ClearErrorTrace();
}

// --- notices ----------------------------------------------------------------------------

bool NamesOurIcon(const IconEditorRecord* r, const void* parameter) {
    if (!parameter) return false;
    ChangeRecord c;
    std::memcpy(&c, parameter, sizeof c);
    // Both must match: the type alone would accept a notice about any other master.
    return c.sheetType == kMasterType && c.sheetId == r->master->id;
}

void Reload(IconEditorRecord* r, bool resized) {
    r->layers.selection = false;
    StopAnts(r);
    if (!LoadLayers(r)) return;
    // The bitmaps are sized by the icon's cells, so a new size needs new ones. The window is then
    // erased as well, since a smaller icon leaves old pixels outside its area.
    if (resized) MakeBitmaps(r);
    RenderLayers(r);
    Invalidate(r, resized);
}

// --- the operand of Change Icon -----------------------------------------------------------

std::vector<BYTE> ChangeIconOperand(const IconEditorRecord* r) {
    // The composed picture is saved, so a floating selection is included at its shown place while
    // it goes on floating.
    const std::vector<BYTE> pixels = ComposeIconPixels(r->layers);
    std::vector<BYTE> op(kOperandPixels + pixels.size(), 0);
    // For a 32 x 32 icon the operand is 32 + 1024 = 1056 bytes.
    const WORD size = WORD(std::min<size_t>(op.size(), 0xFFFF));
    std::memcpy(op.data(), &size, 2);
    const std::vector<BYTE> record = EditingRecord(r->layers, pixels);
    std::memcpy(op.data() + kOperandHeader, record.data(), record.size());
    return op;
}

// What each run of the editor's commands keeps to undo and redo it.
struct IconUndo {
    // An owned reference, but copying the struct copies only the pointer: one copy keeps it and
    // the others must not release it.
    BlockRef* master = nullptr;
    std::vector<BYTE> saved;    // the icon before the run (Change Icon), or the swapped copy
    std::vector<BYTE> operand;  // Change Icon's record, for the redo
};
// Keyed by the action's undo unit; an entry lives until its release phase or until another run
// under the same key replaces it.
std::map<const void*, IconUndo>& Kept() {
    static std::map<const void*, IconUndo> kept;
    return kept;
}

void DropKept(const void* key) {
    auto it = Kept().find(key);
    if (it == Kept().end()) return;
    // Erasing alone would not give up the reference, as IconUndo has no destructor for it.
    Release(it->second.master);
    Kept().erase(it);
}

IconEditorRecord* EditorOf(const ActionContext* context) {
    return context ? GetIconEditor(context->commandWindow) : nullptr;
}

// Exchanges the master's icon with the kept copy (undo and redo of Cut,
// Clear and Paste).
ErrorCode SwapWithKept(IconUndo* u) {
    std::vector<BYTE> now;
    ErrorCode e = SaveMasterIconBytes(u->master, &now);
    if (!e) e = RestoreMasterIconBytes(u->master, u->saved);
    // Exchanged only after the restore worked, so a failure leaves the kept copy as it was. Each
    // call flips the two icons, which lets undo and redo share this function.
    if (!e) u->saved.swap(now);
    return e;
}

}  // namespace

// --- the record -------------------------------------------------------------------------------

IconEditorRecord* GetIconEditor(HWND window) {
    if (!window) return nullptr;
    for (IconEditorRecord* r : Records())
        if (r->window == window) return r;
    return nullptr;
}

IconEditorRecord* AttachIconEditorRecord(HWND window, BlockRef* master) {
    if (!master || master->type != kMasterType) return nullptr;
    auto* r = new IconEditorRecord;
    // The record takes its own reference, so the caller keeps the one it passed. If either step
    // fails, the reference and the record are given up together.
    if (DuplicateBlockRef(master, &r->master) != 0 || !LoadLayers(r)) {
        Release(r->master);
        delete r;
        ClearErrorTrace();
        return nullptr;
    }
    r->clipFormat = RegisterClipboardFormatA(kIconClipboardFormat);
    r->window = window;
    r->doc.window = window;
    Records().push_back(r);
    return r;
}

void DetachIconEditorRecord(HWND window) {
    IconEditorRecord* r = GetIconEditor(window);
    if (!r) return;
    // The timer belongs to the window, so it is stopped while the record still has the handle.
    StopAnts(r);
    for (HBITMAP* b : {&r->imageBitmap, &r->floatingBitmap})
        if (*b) DeleteObject(*b);
    Release(r->master);
    Records().erase(std::find(Records().begin(), Records().end(), r));
    delete r;
}

ErrorCode CreateIconEditorWindow(DocumentRecord* document, BlockRef* master, WORD childId, HWND* out) {
    *out = 0;
    if (!document || !master || master->type != kMasterType || childId != 1) return Fail(0xFFFF, __LINE__);
    IconEditorRecord* r = AttachIconEditorRecord(0, master);
    if (!r) return Fail(0xFFFF, __LINE__);
    HandlerNode* node = CreateIconEditorHandlerNode();
    if (!node) {
        DetachIconEditorRecord(0);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    HWND window = 0;
    ErrorCode e = CreateMdiChildOfKind(node, &r->doc, kViewTypeIconEditor, false, &window);
    if (e || !window) {
        DetachIconEditorRecord(0);
        return Fail(e ? e : kErrOutOfMemory, __LINE__);
    }
    // From here on GetIconEditor finds the record for the window's messages.
    r->window = window;
    r->doc.window = window;
    BlockRef* sheet = nullptr;
    DocumentRecord* holder = document;
    // A second reference is made for the document side; the record's own stays untouched.
    e = DuplicateBlockRef(master, &sheet);
    if (!e) e = AttachWindowToDocument(&holder, &r->doc, &sheet, kWindowKindIconEditor);
    Release(sheet);
    if (e) {
        // The record is left to the WM_DESTROY handler, which detaches it; freeing it here too
        // would free it twice.
        DestroyProgramWindow(window, false);
        return Fail(e, __LINE__);
    }
    *out = window;
    return 0;
}

void DeselectIconEditor(HWND window) {
    IconEditorRecord* r = GetIconEditor(window);
    if (!r) return;
    DropFloatingSelection(&r->layers);
    StopAnts(r);
    RenderLayers(r);
    Invalidate(r, true);
}

BYTE IconColourOfControl(WORD control) {
    // Controls 302 to 317 are colours 0 to 15, so 305 gives 3. Any other control means
    // transparent.
    return control >= 302 && control <= 317 ? BYTE(control - 302) : kIconTransparent;
}

// Controls 86 to 89 are tools 0 to 3; -1 means the control is no tool.
int IconToolOfControl(WORD control) { return control >= 86 && control <= 89 ? control - 86 : -1; }

WORD IconBarState(HWND window, WORD control) {
    const IconEditorRecord* r = GetIconEditor(window);
    if (!r) return 0;
    // With the mouse buttons swapped, each of the two colour controls shows the other's colour.
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (control == 300) return swapped ? r->secondColour : r->firstColour;
    if (control == 301) return swapped ? r->firstColour : r->secondColour;
    const int tool = IconToolOfControl(control);
    return tool >= 0 && DWORD(tool) == r->tool ? 1 : 0;
}

namespace {

int BarExtent(const IconEditorRecord* r, int bar) {
    return bar == SB_HORZ ? r->content.right + 2 * kIconGridMargin : r->content.bottom + 2 * kIconGridMargin;
}

}  // namespace

void UpdateIconEditorBars(HWND window) {
    IconEditorRecord* r = GetIconEditor(window);
    if (!r) return;
    RECT client{};
    GetClientRect(window, &client);
    for (int bar : {SB_HORZ, SB_VERT}) {
        const int view = bar == SB_HORZ ? client.right - client.left : client.bottom - client.top;
        const int extent = BarExtent(r, bar);
        // A view grown past the content's end keeps the content in sight.
        const int maxPosition = std::max(0, extent - view);
        SetScrollRangeInfo(window, bar, 0, maxPosition, UINT(std::max(0, view)), TRUE);
        LONG& origin = bar == SB_HORZ ? r->viewport.x : r->viewport.y;
        // The origin is the negated position. With an extent of 261 and a view of 200 the limit is
        // 61, so an origin of -80 becomes -61.
        if (-origin > maxPosition) origin = -maxPosition;
        SetScrollPos(window, bar, int(-origin), TRUE);
    }
}

ErrorCode ScrollIconEditor(HWND window, StencilScrollRecord* s) {
    IconEditorRecord* r = GetIconEditor(window);
    if (!r || !s) return Fail(kErrNullRef, __LINE__);
    RECT client{};
    GetClientRect(window, &client);
    LONG moved[2] = {0, 0};
    const struct {
        int bar;
        WORD code;
        SHORT thumb;
    } bars[] = {{SB_HORZ, s->hCode, s->hThumb}, {SB_VERT, s->vCode, s->vThumb}};
    bool ended = false;
    for (const auto& b : bars) {
        // 0xFFFF marks a bar this record does not scroll.
        if (b.code == 0xFFFF) continue;
        ended = ended || b.code == SB_ENDSCROLL;
        int low = 0, high = 0;
        GetScrollRange(window, b.bar, &low, &high);
        const int page = int(GetScrollPage(window, b.bar));
        const int extent = b.bar == SB_HORZ ? client.right : client.bottom;
        const int now = GetScrollPos(window, b.bar);
        int to = now;
        // The vertical names serve both bars, since the horizontal codes have the same values.
        switch (b.code) {
            case SB_LINEUP: to = now - kIconScrollLine; break;
            case SB_LINEDOWN: to = now + kIconScrollLine; break;
            case SB_PAGEUP: to = now - extent * 3 / 4; break;
            case SB_PAGEDOWN: to = now + extent * 3 / 4; break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: to = b.thumb; break;
            case SB_TOP: to = low; break;
            case SB_BOTTOM: to = high; break;
            default: break;
        }
        // The last position is high - page + 1, or high itself when there is no page. The inner
        // max keeps the upper bound from falling below low, which clamp requires.
        to = std::clamp(to, low, std::max(low, high - std::max(page, 1) + 1));
        if (to != now) SetScrollPos(window, b.bar, to, TRUE);
        // Taken after clamping, so the content moves exactly as far as the bar.
        moved[b.bar == SB_HORZ ? 0 : 1] = to - now;
    }
    s->hScrolled = moved[0];
    s->vScrolled = moved[1];
    if (moved[0] || moved[1]) {
        // Changed before the window scrolls, so the repaint of the uncovered strip already uses
        // the new origins.
        r->viewport.x -= moved[0];
        r->viewport.y -= moved[1];
        ScrollWindow(window, -moved[0], -moved[1], nullptr, nullptr);
        if (s->repaint) UpdateWindow(window);
    }
    // Posted rather than called, so the bars are recomputed only after the current message is
    // done.
    if (ended) PostMessageA(window, kMsgUpdateScrollBars, 0, 0);
    return 0;
}

void IconEditorBarState(HWND window, WORD* tools, WORD* first, WORD* second) {
    *tools = 0;
    // Bit k stands for tool k: with tool 2 active the word is 4.
    for (WORD k = 0; k < 4; ++k)
        if (IconBarState(window, WORD(86 + k))) *tools = WORD(*tools | (1 << k));
    *first = IconBarState(window, 300);
    *second = IconBarState(window, 301);
}

ErrorCode CommitIconEdit(IconEditorRecord* r) {
    std::vector<BYTE> operand = ChangeIconOperand(r);
    // While set, the icon-changed handler does not reload, which would throw away the floating
    // selection and its offset.
    r->ownChange = 1;
    WORD e = RunCommand(r->window, kCmdChangeIcon, operand.data());
    if (e == kErrUnknownCommand) {
        // Without the command layer the icon is written as the command would.
        ClearErrorTrace();
        e = WriteIconRecord(r->master, operand.data() + kOperandHeader, DWORD(operand.size() - kOperandHeader));
    }
    r->ownChange = 0;
    return e;
}

// --- commands ---------------------------------------------------------------------------------------

namespace {

WORD Describe(void* parameter, WORD size, DWORD set, DWORD clear) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->level = kLevelWindow;
        p->parameterSize = size;
        p->flags = (p->flags | set) & ~clear;
    }
    return 0;
}

}  // namespace

WORD IconScrollCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, sizeof(StencilScrollRecord), kPropNoUndo, kPropRepeatable);
        case kPhaseDo: return ScrollIconEditor(context->commandWindow, static_cast<StencilScrollRecord*>(parameter));
        default: return 0;
    }
}

WORD ChangeIconCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    const void* key = context->undoUnit;
    switch (context->phase) {
        // The operand's length varies with the icon and stands in its first word.
        case kPhaseDescribe: return Describe(parameter, 0xFFFF, 0, 8);
        case kPhaseEnable: return AnswerCommandState(parameter, kStateEnabled);
        case kPhaseDo:
        case kPhaseRedo: {
            IconUndo u;
            if (context->phase == kPhaseRedo) {
                auto it = Kept().find(key);
                if (it == Kept().end()) return 0;
                // The redo takes the entry over together with its reference; the map's pointer is
                // cleared because only one copy may own it.
                u = it->second;
                it->second.master = nullptr;
                Kept().erase(it);
            } else {
                IconEditorRecord* r = EditorOf(context);
                const auto* op = static_cast<const BYTE*>(parameter);
                WORD size = 0;
                if (op) std::memcpy(&size, op, 2);
                // A shorter operand would not even hold a whole icon header.
                if (!r || !op || size < kOperandPixels) return Fail(kErrTargetNotValid, __LINE__);
                if (DuplicateBlockRef(r->master, &u.master) != 0) return Fail(kErrNullRef, __LINE__);
                // Copied, since a redo needs it after the caller's buffer is gone.
                u.operand.assign(op, op + size);
            }
            // Saved again on a redo, so the next undo returns to the icon as it is just before
            // this run.
            ErrorCode e = SaveMasterIconBytes(u.master, &u.saved);
            if (!e)
                e = WriteIconRecord(u.master, u.operand.data() + kOperandHeader,
                                    DWORD(u.operand.size() - kOperandHeader));
            if (e) {
                Release(u.master);
                return Fail(e, __LINE__);
            }
            // The map takes over the reference. Without an undo unit nothing is kept and it is
            // released here.
            if (key) {
                DropKept(key);
                Kept()[key] = u;
            } else {
                Release(u.master);
            }
            return 0;
        }
        case kPhaseUndo: {
            auto it = Kept().find(key);
            // The entry stays after an undo, because a redo needs its operand.
            return it != Kept().end() ? RestoreMasterIconBytes(it->second.master, it->second.saved) : 0;
        }
        case kPhaseRelease:
        case kPhaseReleaseRedo: DropKept(key); return 0;
        default: return 0;
    }
}

namespace {

ErrorCode PutOnClipboard(IconEditorRecord* r) {
    if (!OpenClipboard(r->window)) return 0;
    // Emptying makes this window the clipboard's owner, which has to happen before data is set.
    EmptyClipboard();
    const std::vector<BYTE> block = EncodeIconClip(r->layers);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, block.size());
    void* at = memory ? GlobalLock(memory) : nullptr;
    ErrorCode e = 0;
    if (!at) {
        if (memory) GlobalFree(memory);
        e = Fail(0xFFFF, __LINE__);
    } else {
        std::memcpy(at, block.data(), block.size());
        GlobalUnlock(memory);
        // From here the memory belongs to the system, so it is unlocked before and not freed
        // afterwards.
        SetClipboardData(r->clipFormat, memory);
    }
    CloseClipboard();
    return e;
}

// Writes the icon without the Change Icon command, as the commands that lead here keep their own
// undo copy.
ErrorCode WriteComposite(IconEditorRecord* r) {
    const std::vector<BYTE> record = EditingRecord(r->layers, ComposeIconPixels(r->layers));
    return WriteIconRecord(r->master, record.data(), DWORD(record.size()));
}

ErrorCode ClearSelection(IconEditorRecord* r) {
    // The lifted cells are already transparent in the image, so emptying the layer is all the
    // clearing needed.
    ClearFloatingSelection(&r->layers);
    // Lets the icon-changed notice reload the layers; with no selection left there is nothing to
    // lose.
    r->ownChange = 0;
    StopAnts(r);
    ErrorCode e = WriteComposite(r);
    RenderLayers(r);
    Invalidate(r, false);
    return e;
}

ErrorCode Paste(IconEditorRecord* r) {
    // Opened first, so a busy clipboard leaves the selection untouched.
    if (!OpenClipboard(r->window)) return Fail(0xFFFF, __LINE__);
    DropFloatingSelection(&r->layers);
    StopAnts(r);
    // Cells left by the drop would otherwise join the new selection, since PasteIconClip writes
    // only the cells its block covers.
    std::fill(r->layers.floating.begin(), r->layers.floating.end(), kIconEmptyCell);
    HANDLE data = GetClipboardData(r->clipFormat);
    bool pasted = false;
    if (data) {
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
        // GlobalSize can be more than was asked for, which suits PasteIconClip: it wants at least
        // the block's length.
        if (bytes) pasted = PasteIconClip(&r->layers, bytes, GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    if (!pasted) {
        RenderLayers(r);
        return Fail(0xFFFF, __LINE__);
    }
    // Stays set on return, so a notice handled later does not reload either and the pasted cells
    // go on floating. CommitIconEdit, ClearSelection and an undo reset it.
    r->ownChange = 1;
    r->layers.selection = true;
    r->layers.offsetX = r->layers.offsetY = 0;
    // The master gets the pasted cells at once, though they still float here.
    ErrorCode e = WriteComposite(r);
    RenderLayers(r);
    Invalidate(r, false);
    StartAnts(r);
    return e;
}

}  // namespace

WORD IconEditCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    IconEditorRecord* r = EditorOf(context);
    const WORD id = context->commandId;
    const void* key = context->undoUnit;
    switch (context->phase) {
        case kPhaseDescribe:
            if (id == kCmdIconCopy) return Describe(parameter, 0, 2, 1);
            if (id == kCmdIconSelectAll) return Describe(parameter, 0, 2, 0);
            return Describe(parameter, 0, 0, 0);
        case kPhaseEnable: {
            bool on = r != nullptr;
            if (id == kCmdIconCut || id == kCmdIconCopy || id == kCmdIconClear) on = on && r->layers.selection;
            if (id == kCmdIconPaste) on = on && IsClipboardFormatAvailable(r->clipFormat);
            if (id == kCmdIconDuplicate) on = false;
            // An enabled command answers plain 0; only a disabled one goes through
            // AnswerCommandState.
            return on ? 0 : AnswerCommandState(parameter, 0);
        }
        case kPhaseDo: {
            if (!r) return id == kCmdIconCut || id == kCmdIconCopy ? 0 : Fail(0xFFFF, __LINE__);
            switch (id) {
                case kCmdIconCopy: return PutOnClipboard(r);
                case kCmdIconSelectAll:
                    // Merged first: SelectAllIconCells overwrites the floating layer, and pixels
                    // still in it would be lost.
                    DeselectIconEditor(r->window);
                    SelectAllIconCells(&r->layers);
                    StartAnts(r);
                    RenderLayers(r);
                    return 0;
                case kCmdIconCut:
                case kCmdIconClear:
                case kCmdIconPaste: {
                    IconUndo u;
                    if (DuplicateBlockRef(r->master, &u.master) != 0) return Fail(kErrNullRef, __LINE__);
                    // Taken before anything changes; this is what the first undo puts back.
                    ErrorCode e = SaveMasterIconBytes(u.master, &u.saved);
                    // Copied while the selection is still floating, since ClearSelection empties
                    // it.
                    if (!e && id == kCmdIconCut) e = PutOnClipboard(r);
                    if (!e) e = id == kCmdIconPaste ? Paste(r) : ClearSelection(r);
                    if (!e && key) {
                        DropKept(key);
                        // The reference now belongs to the map; the other branch gives it up after
                        // a failure or without an undo unit.
                        Kept()[key] = u;
                    } else {
                        Release(u.master);
                    }
                    return e;
                }
                default: return 0;
            }
        }
        case kPhaseUndo:
        case kPhaseRedo: {
            auto it = Kept().find(key);
            if (it == Kept().end()) return 0;
            if (r) {
                // Lets an icon-changed notice that follows reload the layers from the swapped
                // icon.
                r->ownChange = 0;
                r->layers.selection = !r->layers.selection;
            }
            return SwapWithKept(&it->second);
        }
        case kPhaseRelease:
        case kPhaseReleaseRedo: DropKept(key); return 0;
        default: return 0;
    }
}

WORD IconToolCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    IconEditorRecord* r = EditorOf(context);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, 18, 2, 0);
        case kPhaseEnable: return 0;
        case kPhaseDo: {
            if (!r || !parameter) return 0;
            WORD control = 0;
            // The control number is the operand's second word. A control that is no tool leaves
            // the current tool as it is.
            std::memcpy(&control, static_cast<const BYTE*>(parameter) + 2, 2);
            if (context->commandId == kCmdIconFirstColour) r->firstColour = IconColourOfControl(control);
            else if (context->commandId == kCmdIconSecondColour) r->secondColour = IconColourOfControl(control);
            else if (IconToolOfControl(control) >= 0) r->tool = DWORD(IconToolOfControl(control));
            return 0;
        }
        default: return 0;
    }
}

void RegisterIconEditorCommands() {
    // Several rows share a handler, which tells its commands apart by the context's commandId.
    static const CommandTableRecord kRecords[] = {
        {kCmdIconCut, &IconEditCommand},          {kCmdIconCopy, &IconEditCommand},
        {kCmdIconPaste, &IconEditCommand},        {kCmdIconClear, &IconEditCommand},
        {kCmdIconDuplicate, &IconEditCommand},    {kCmdIconSelectAll, &IconEditCommand},
        {kCmdChangeIcon, &ChangeIconCommand},     {kCmdIconFirstColour, &IconToolCommand},
        {kCmdIconSecondColour, &IconToolCommand}, {kCmdIconTool, &IconToolCommand},
        {kCmdIconScroll, &IconScrollCommand},
    };
    RegisterCommandTable(kRecords, int(sizeof kRecords / sizeof kRecords[0]));
}

// --- messages ------------------------------------------------------------------------------------------

WORD IconEditorMessage(HandlerNode* node, MessageRecord* record, void* parameter) {
    IconEditorRecord* r = GetIconEditor(record->target);
    if (!r) return PassToNextHandler(node, record, parameter);
    // The same parameter is read as window arguments or as tracking data, depending on the
    // message; each case may use only the one that fits it.
    auto* a = static_cast<WindowMessageArgs*>(parameter);
    const auto* t = static_cast<const TrackCopy*>(parameter);
    switch (record->id) {
        case WM_CREATE:
            r->viewport = POINT{0, 0};
            MakeBitmaps(r);
            RenderLayers(r);
            return PassToNextHandler(node, record, parameter);
        case WM_PAINT: PaintEditor(r); return 0;
        case WM_SIZE:
            // A minimized window has no client area to fit the bars to.
            if (!a || a->wParam != SIZE_MINIMIZED) UpdateIconEditorBars(r->window);
            return PassToNextHandler(node, record, parameter);
        case kMsgUpdateScrollBars: UpdateIconEditorBars(r->window); return 0;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            StencilScrollRecord scroll{};
            scroll.size = sizeof scroll;
            // Both bars start as not scrolled; only the one this message is about gets a code.
            scroll.vCode = scroll.hCode = 0xFFFF;
            const WORD code = WORD(a ? a->wParam & 0xFFFF : 0);
            const SHORT thumb = SHORT(a ? (a->wParam >> 16) & 0xFFFF : 0);
            (record->id == WM_VSCROLL ? scroll.vCode : scroll.hCode) = code;
            (record->id == WM_VSCROLL ? scroll.vThumb : scroll.hThumb) = thumb;
            scroll.repaint = 1;
            // Scrolling runs as a command; when that command is not registered the same record is
            // handed to ScrollIconEditor directly.
            if (RunCommand(r->window, kCmdIconScroll, &scroll) == kErrUnknownCommand) ScrollIconEditor(r->window, &scroll);
            ClearErrorTrace();
            return 0;
        }
        case WM_KEYDOWN:
            if (a && a->wParam == VK_DELETE) {
                RunCommand(r->window, kCmdClear, nullptr);
                ClearErrorTrace();
                return 0;
            }
            return PassToNextHandler(node, record, parameter);
        case WM_TIMER: MarchAnts(r); return 0;
        case kTrackHover: Hover(r, t); return 0;
        case kTrackFirstPress:
            if (t) Press(r, t);
            return 0;
        case kTrackDragFirst:
        case kTrackDragFirst + 1:
        case kTrackDragFirst + 2:
            if (t) Drag(r, t);
            return 0;
        case kTrackClick:
        // A reset passes no point, so the gesture ends at the last known one.
        case kTrackReset: ReleaseButton(r, record->id == kTrackClick ? t : nullptr); return 0;
        case 2096: UpdateWindowTitle(r->window, true); return PassToNextHandler(node, record, parameter);
        case 2100:
            if (NamesOurIcon(r, parameter)) {
                RenderLayers(r);
                Invalidate(r, false);
            }
            return PassToNextHandler(node, record, parameter);
        case kNoticeMasterIconChanged:
            if (NamesOurIcon(r, parameter) && !r->ownChange) Reload(r, false);
            return PassToNextHandler(node, record, parameter);
        case kNoticeMasterIconResized:
            // Reloaded even while ownChange is set, as layers and bitmaps of the old size cannot
            // go on being used.
            if (NamesOurIcon(r, parameter)) Reload(r, true);
            return PassToNextHandler(node, record, parameter);
        case kMsgGetTargetRecord:
            if (parameter) {
                auto* target = static_cast<DWORD*>(parameter);
                // The caller's record must have room for at least 40 bytes.
                std::memset(target, 0, 40);
                target[0] = AddressToHandle32(r->master);
                ReleaseHandle32(target[0]);  // the reference stays the window's
                target[1] = r->childId;
            }
            return 0;
        case WM_DESTROY: {
            // Copied because the record is deleted below. The document is detached first, as
            // r->doc goes away with that record.
            const HWND h = r->window;
            DetachWindowFromDocument(&r->doc);
            SetWindowObject(h, nullptr);
            DetachIconEditorRecord(h);
            return PassToNextHandler(node, record, parameter);
        }
        default: return PassToNextHandler(node, record, parameter);
    }
}

HandlerNode* CreateIconEditorHandlerNode() {
    // Each row covers a range of message numbers, so a new case in IconEditorMessage needs a row
    // here to be reached.
    static const MessageMapEntry kMap[] = {
        MapNode(WM_CREATE, WM_DESTROY, &IconEditorMessage),
        MapNode(WM_SIZE, WM_SIZE, &IconEditorMessage),
        MapNode(WM_PAINT, WM_PAINT, &IconEditorMessage),
        MapNode(WM_HSCROLL, WM_VSCROLL, &IconEditorMessage),
        MapNode(kMsgUpdateScrollBars, kMsgUpdateScrollBars, &IconEditorMessage),
        MapNode(WM_KEYDOWN, WM_KEYDOWN, &IconEditorMessage),
        MapNode(WM_TIMER, WM_TIMER, &IconEditorMessage),
        MapNode(kTrackReset, kTrackFirstPress, &IconEditorMessage),
        MapNode(kTrackClick, kTrackClick, &IconEditorMessage),
        MapNode(kTrackDragFirst, kTrackDragFirst + 2, &IconEditorMessage),
        MapNode(2096, 2096, &IconEditorMessage),
        MapNode(2100, 2100, &IconEditorMessage),
        MapNode(kNoticeMasterIconChanged, kNoticeMasterIconChanged, &IconEditorMessage),
        MapNode(kNoticeMasterIconResized, kNoticeMasterIconResized, &IconEditorMessage),
        MapNode(kMsgGetTargetRecord, kMsgGetTargetRecord, &IconEditorMessage),
        MapEnd(),
    };
    return CreateHandlerNode(sizeof(HandlerNode), kMap);
}
