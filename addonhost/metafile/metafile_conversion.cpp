/*
 * Turns a metafile picture into shapes in two passes that meet in a MetafileConverter. First the
 * metafile is played record by record through EnumMetaFile into the converter, which gathers
 * descriptions of shapes and touches no sheet. Then the descriptions are written one by one as
 * members of a group that already stands in the store. The link between the passes is
 * `converter.shapes`, so a cancelled or damaged playback leaves at most the group and its frame to
 * delete. The document's colours, fonts, patterns and scale reach the converter through the
 * callbacks of a ConversionHost, and a Playback carries progress and the first error out of the
 * enumeration.
 */
#include "addonhost/metafile/metafile_conversion.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "addonhost/grouping/group_placement.h"
#include "addonhost/pictures/bitmap_helpers.h"
#include "addonhost/pictures/picture_data.h"
#include "addonhost/pictures/picture_placement.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/frame_fit.h"
#include "model/glue/placement_setters.h"
#include "model/services/shape_edit_services.h"
#include "model/services/shape_services.h"
#include "model/shapes/geometry_row_record.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_text.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/memory.h"
#include "render/document_colours.h"
#include "render/foreign_objects.h"
#include "render/pens_brushes.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/commands/abort_dialog.h"
#include "shell/shell_services.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "textlayout/sheet_run_rows.h"
#include "textlayout/text_drawing.h"

namespace {

// The sum is passed on as a SHORT, which ends at 32767, so the base leaves room for source lines
// up to 1167.
constexpr SHORT kLine = 31600;  // trace lines of this file: kLine + line
// Passes the code through so callers can return it directly. Zero and 13, the user's cancel, go by
// without a report; any other code is reported with its trace line.
ErrorCode Fail(ErrorCode e, int line) {
    return e && e != 13 ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : e;
}

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kLineRow = 2, kFillRow = 3, kTextBlockRow = 11, kTransformRowType = 155;
constexpr BYTE kCharFont = 0, kCharColour = 1, kCharStyle = 2, kCharCase = 3, kCharPosition = 4, kCharSize = 7;
constexpr BYTE kUnitDft = 48, kUnitDfp = 63, kUnitDfl = 64;
constexpr WORD kNumber = 1, kWidthTimes = 5, kHeightTimes = 6, kAspectTimes = 7;
constexpr ErrorCode kErrCancel = 13;
constexpr double kWidest = 52;  // inches: a text laid out without a limit

// Both number fields of the formula get the same factor, whatever the kind.
StandardFormula Factor(WORD kind, double k) {
    StandardFormula f = StandardFormulaOfKind(kind);
    f.k = k;
    f.n = k;
    return f;
}

// Turns a converted row into the formulas of a geometry row: x and a multiply the width, y and b
// the height. Cells 2 to 5 are filled for elliptical arcs alone; cell 4 is then a plain 0 and cell
// 5 carries the ratio.
GeometryRowRecord RowOf(const ConversionRow& r) {
    GeometryRowRecord g{};
    g.rowType = r.type;
    g.cells[0] = Factor(kWidthTimes, r.x);
    g.cells[1] = Factor(kHeightTimes, r.y);
    if (r.type == kRowEllipticalArcTo) {
        g.cells[2] = Factor(kWidthTimes, r.a);
        g.cells[3] = Factor(kHeightTimes, r.b);
        g.cells[4] = Factor(kNumber, 0);
        g.cells[5] = Factor(kAspectTimes, r.ratio);
    }
    return g;
}

// Appends each section and its rows to the sheet the cursor is on, and ends with the cursor back
// on that sheet. A failure returns at once, with the sections written so far left in place.
ErrorCode WriteSections(SheetCursor* c, const std::vector<ConversionSection>& sections) {
    const WORD sheet = c->sheet;
    for (const ConversionSection& s : sections) {
        if (ErrorCode e = AppendGeometry(c, s.noFill, nullptr)) return e;
        // Taken right after the section is appended, because the row calls below may move the
        // cursor and the number is needed to return to it.
        const BYTE section = c->section;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            // Row numbers start at 1, so the first point of a section goes into row 1.
            if (ErrorCode e = AppendGeometryRow(c, RowOf(s.rows[i]), static_cast<WORD>(i + 1), nullptr)) return e;
            // Each append starts from the section itself, so the cursor is put back there after
            // every row.
            if (ErrorCode e = SeekSheetCell(c, sheet, section, kNoRow, kNoCell)) return e;
        }
    }
    return SeekSheet(c, sheet);
}

// Writes cells 0 to 7 of the line row in order. Once a call fails, the later ones are skipped and
// its error is returned.
ErrorCode ApplyLineRecord(SheetCursor* c, const ConversionLineRecord& l) {
    ErrorCode e = SetCellNumber(c, kS1, kLineRow, 0, l.weight, kUnitDft, nullptr);
    if (!e) e = SetCellInteger(c, kS1, kLineRow, 1, l.colour, nullptr);
    if (!e) e = SetCellInteger(c, kS1, kLineRow, 2, l.pattern, nullptr);
    if (!e) e = SetCellNumber(c, kS1, kLineRow, 3, l.rounding, kUnitDfl, nullptr);
    const BYTE rest[4] = {l.arrowSize, l.beginArrow, l.endArrow, l.cap};
    for (BYTE i = 0; i < 4 && !e; ++i) e = SetCellInteger(c, kS1, kLineRow, BYTE(4 + i), rest[i], nullptr);
    return e;
}

ErrorCode ApplyFillRecord(SheetCursor* c, const ConversionFillRecord& f) {
    const BYTE cells[6] = {f.foreground, f.background, f.pattern, f.shadowForeground, f.shadowBackground,
                           f.shadowPattern};
    ErrorCode e = 0;
    for (BYTE i = 0; i < 6 && !e; ++i) e = SetCellInteger(c, kS1, kFillRow, i, cells[i], nullptr);
    return e;
}

// Must run with the cursor on the shape's sheet. The rounding comes last because it goes into cell
// 3 of the line row, which ApplyLineRecord also writes; in the other order the line record's value
// would replace it.
ErrorCode ApplyFormats(SheetCursor* c, const ConversionShape& s) {
    ErrorCode e = 0;
    if (s.hasLine) e = ApplyLineRecord(c, s.line);
    if (!e && s.hasFill) e = ApplyFillRecord(c, s.fill);
    if (!e && s.hasRounding) e = SetCellNumber(c, kS1, kLineRow, 3, s.rounding, kUnitDfp, nullptr);
    return e;
}

// A new member at the end of the group whose local frame is the group's.
ErrorCode NewConversionShape(SheetCursor* c, WORD group, UndoLog* log) {
    // A 1 by 1 shape pinned at (0.5, 0.5) covers the group's origin square. While its width and
    // height are 1, a row factor equals a group coordinate: x = 20 becomes 20 times Width, which
    // is 20.
    return CreateShape(c, group, 0.5, 0.5, 1, 1, log);
}

// The rows are written while the shape is still 1 by 1, since their factors are group coordinates;
// only then is the box fitted to them by UpdateShapeBounds. Swapping the two would scale the
// points by the fitted size. The cursor returns to the sheet before the formats are set.
ErrorCode WriteGeometryShape(SheetCursor* c, WORD group, const ConversionShape& s, UndoLog* log) {
    ErrorCode e = NewConversionShape(c, group, log);
    const WORD sheet = c->sheet;
    if (!e) e = WriteSections(c, s.sections);
    if (!e) e = UpdateShapeBounds(c, nullptr);
    if (!e) e = SeekSheet(c, sheet);
    if (!e) e = ApplyFormats(c, s);
    return e;
}

// The character row covers the record's characters and the closing zero.
ErrorCode SetCharRunLength(BlockRef* store, WORD sheet, WORD length) {
    // A text of two characters gets a length of 3 here. The run rows are released whether or not
    // binding or setting them worked.
    SheetRunRows runs;
    ErrorCode e = BindSheetRunRows(&runs, store, sheet, kRunSectionChar, nullptr);
    if (!e) e = runs.rows.SetCount(runs.rows.context, 0, length, false);
    ReleaseSheetRunRows(&runs);
    return e;
}

// Writes the text first, formats it, measures it, and places the shape last, because pin and size
// depend on the measured text.
ErrorCode WriteTextShape(SheetCursor* c, WORD group, const ConversionShape& s, UndoLog* log) {
    ErrorCode e = NewConversionShape(c, group, log);
    if (e) return e;
    const WORD sheet = c->sheet;
    if (s.textBackground) {
        // A box of the shape's size: the placement below stretches it to the text.
        ConversionSection box{false, {{kRowMoveTo, 0, 0}, {kRowLineTo, 1, 0}, {kRowLineTo, 1, 1}, {kRowLineTo, 0, 1},
                                      {kRowLineTo, 0, 0}}};
        // These factors are fractions of the shape, unlike those of WriteGeometryShape. No bounds
        // are fitted here, so the corner (1, 1) follows the final width and height.
        e = WriteSections(c, {box});
        if (!e) e = ApplyFormats(c, s);
    }
    // The length is passed as a WORD; the cap of 32000 keeps the cast from wrapping for a longer
    // text.
    if (!e) e = ReplaceTextRange(c, 0, 0, reinterpret_cast<const BYTE*>(s.text.data()),
                                 static_cast<WORD>(std::min<size_t>(s.text.size(), 32000)), nullptr);
    if (!e) e = SeekSheet(c, sheet);
    const ConversionCharRecord& ch = s.chars;
    if (!e) e = SetCellInteger(c, kSectionChar, 0, kCharFont, ch.font, nullptr);
    if (!e) e = SetCellInteger(c, kSectionChar, 0, kCharColour, ch.colour, nullptr);
    if (!e) e = SetCellInteger(c, kSectionChar, 0, kCharStyle, ch.style, nullptr);
    if (!e) e = SetCellInteger(c, kSectionChar, 0, kCharCase, ch.caseCode, nullptr);
    if (!e) e = SetCellInteger(c, kSectionChar, 0, kCharPosition, ch.position, nullptr);
    if (!e) e = SetCellNumber(c, kSectionChar, 0, kCharSize, ch.size, kUnitDft, nullptr);
    if (!e) e = SetCharRunLength(c->store, sheet, ch.runLength);
    if (!e) e = SeekSheet(c, sheet);
    // With the four margins at zero, the size measured below is that of the text alone and the pin
    // computed from it is not shifted.
    for (BYTE margin = 0; margin < 4 && !e; ++margin) e = SetCellNumber(c, kS1, kTextBlockRow, margin, 0, kUnitDfp, nullptr);
    if (!e) e = SetCellInteger(c, kS1, kTextBlockRow, 4, 1, nullptr);
    double w = 0, h = 0;
    // The wide limit keeps a text of ordinary length from being wrapped, so w and h describe it as
    // the record drew it.
    if (!e) e = LayoutShapeText(c->store, sheet, kWidest, &w, &h);
    if (!e) e = SeekSheet(c, sheet);
    if (e) return e;
    double pinX, pinY;
    // The result is the place of the text's centre, which is why the local pin below is (w / 2, h
    // / 2) and the angle turns the shape about that centre. A text 4 wide and 2 high at (0, 0),
    // aligned to the baseline and not turned, gets the pin (2, 0.5).
    AlignTextPin(s.refX, s.refY, w, h, s.align, s.angle, &pinX, &pinY);
    return SetShapePlacementRelative(c, pinX, pinY, w, h, w / 2, h / 2, s.angle, nullptr);
}

// Copies the packed bitmap into a global memory block and hands it over inside the record. The
// shape gets its place and size from the description, so no bounds are fitted afterwards.
ErrorCode WritePictureShape(SheetCursor* c, WORD group, const ConversionShape& s) {
    PictureShapeRecord r;
    InitPictureShapeRecord(&r);
    r.pinX = s.pinX;
    r.pinY = s.pinY;
    r.width = s.width;
    r.height = s.height;
    r.sizesFinal = 1;
    r.format = kPictureFormatDib;
    r.bitmap.mirrorX = s.mirrorX;
    r.bitmap.mirrorY = s.mirrorY;
    r.parent = group;
    r.store = c->store;
    r.notify = 0;
    // The offset and size of the whole image are given just for a cropped bitmap. The top left
    // quarter of an image shown 10 by 10 has an image of 20 by 20 at offset (0, -10).
    if (s.cropped) {
        r.imageGiven = 1;
        r.imageOffsetX = s.imageOffsetX;
        r.imageOffsetY = s.imageOffsetY;
        r.imageWidth = s.imageWidth;
        r.imageHeight = s.imageHeight;
    }
    r.picture = GlobalAlloc(GMEM_MOVEABLE, s.dib.size());
    BYTE* p = r.picture ? static_cast<BYTE*>(GlobalLock(r.picture)) : nullptr;
    // Covers both a failed allocation and a failed lock; in the second case the block exists and
    // must be freed here.
    if (!p) {
        if (r.picture) GlobalFree(r.picture);
        return kErrOutOfMemory;
    }
    std::memcpy(p, s.dib.data(), s.dib.size());
    GlobalUnlock(r.picture);
    TransferTarget target;
    target.object = c->store;
    ErrorCode e = CreatePictureShape(target, &r);
    // The handle is read back from the record, so the block is freed here only if the call left it
    // there.
    if (r.picture) GlobalFree(r.picture);
    return e;
}

// Each member keeps its size and place as formulas of its group's Width and
// Height, whose cells list their dependents within the 64 KB of their row:
// a group holds about 2,700 members that way. Past kDirectMembers the shapes
// go into nested member lists of the group (70), kListMembers to a list;
// each list's frame is the group's own (its cells follow the group's, its
// members' follow its), so a list moves nothing and resizes with the group.
constexpr size_t kDirectMembers = 1000, kListMembers = 1000;

// Adds a member list to the group and returns its sheet in `list`, which is written only when
// every step worked. The transform row is ensured before its cells are set. For a group of 6 by 4
// the list is pinned at (3, 2) with size 6 by 4 and its local pin in the middle, so the two frames
// coincide.
ErrorCode NewMemberList(SheetCursor* c, WORD group, UndoLog* log, WORD* list) {
    TransformRow g;
    ErrorCode e = ReadTransform(c, group, &g);
    if (!e) e = CreateSheet(c, kSheetPage, log);
    if (e) return e;
    const WORD id = c->sheet;
    e = AddSheetToGroup(c->store, group, id, kAtEnd, log);
    if (!e) e = SeekSheet(c, id);
    if (!e) e = EnsureSingleRow(c, kTransformRow, kTransformRowType, log);
    if (!e) e = SetXFormCells(c, id, g.Width.value / 2, g.Height.value / 2, g.Width.value, g.Height.value, 0.5, 0.5, 0);
    if (e) return e;
    *list = id;
    return 0;
}

// The frame: a filled rectangle of the group's size in the group's line and fill.
ErrorCode MakePictureFrame(SheetCursor* c, WORD group, UndoLog* log) {
    // The style numbers are copied out of the group's sheet record before NewConversionShape moves
    // the cursor to the new sheet. If the record is unbound or too short, the copy keeps its
    // zeros.
    TransformRow g;
    SheetRecord record{};
    ErrorCode e = ReadTransform(c, group, &g);
    if (!e && IsBoundRef(c->sheetRef) && c->sheetRef->size >= sizeof record)
        std::memcpy(&record, c->sheetRef->address, sizeof record);
    if (e) return e;
    const double W = g.Width.value, H = g.Height.value;
    // The corners are the group's real size rather than 0 and 1, since the new shape is 1 by 1
    // until UpdateShapeBounds fits it. The last row returns to the start and closes the rectangle.
    ConversionSection frame{false, {{kRowMoveTo, 0, 0}, {kRowLineTo, W, 0}, {kRowLineTo, W, H}, {kRowLineTo, 0, H},
                                    {kRowLineTo, 0, 0}}};
    if ((e = NewConversionShape(c, group, log)) != 0) return e;
    const WORD sheet = c->sheet;
    if (!e) e = WriteSections(c, {frame});
    if (!e) e = UpdateShapeBounds(c, nullptr);
    if (!e) e = SeekSheet(c, sheet);
    if (!e) e = SetSheetStylesChecked(c, record.lineStyle, record.fillStyle, record.textStyle, nullptr);
    return e;
}

// The group, made in the picture's place and size with its styles; turned
// and flipped so that it stands upright whatever groups hold the picture.
ErrorCode MakeConversionGroup(SheetCursor* c, WORD picture, UndoLog* log, WORD* group) {
    *group = kNoSheetId;
    // The picture's transform and sheet record are copied before the walk below moves the cursor
    // through its parents. The picture's own angle and flips are not used.
    TransformRow t;
    SheetRecord record{};
    ErrorCode e = ReadTransform(c, picture, &t);
    if (!e && IsBoundRef(c->sheetRef) && c->sheetRef->size >= sizeof record)
        std::memcpy(&record, c->sheetRef->address, sizeof record);
    if (e) return e;
    double signX = 1, signY = 1, angle = 0;
    // Climbs from the picture through its enclosing groups until a sheet is not a group or can't
    // be reached, collecting the turn and flips that undo theirs. A level's flips count before its
    // angle: a group turned by 30 degrees adds -30, but with FlipX set it adds +30, and with both
    // flips -30 again.
    for (WORD parent = record.parent; parent != kNoSheetId && parent != 0;) {
        if (SeekSheet(c, parent) != 0 || c->sheetType != kSheetGroup) break;
        TransformRow g;
        if ((e = ReadTransform(c, parent, &g)) != 0) return e;
        if (g.FlipX) signX = -signX;
        if (g.FlipY) signY = -signY;
        angle -= g.Angle.value * signX * signY;
        parent = ParentOfSheet(c, parent);
    }
    // Failing to reach a parent is an ordinary end of the walk, so the trace it may have left is
    // dropped.
    ClearErrorTrace();
    if ((e = CreateSheet(c, kSheetGroup, log)) != 0) return e;
    const WORD id = c->sheet;
    const double w = t.Width.value, h = t.Height.value;
    // The local pin is handed on as a fraction of the size: LocPinX 1 in a width of 4 gives 0.25.
    // A width or height of zero takes the middle instead of dividing by it.
    const double fx = w != 0 ? t.LocPinX.value / w : 0.5, fy = h != 0 ? t.LocPinY.value / h : 0.5;
    e = SetXFormCells(c, id, t.PinX.value, t.PinY.value, w, h, fx, fy, angle);
    if (!e) e = SeekSheet(c, id);
    if (!e) e = SetCellInteger(c, kS1, kTransformRow, kCellFlipX, signX < 0 ? 1 : 0, nullptr);
    if (!e) e = SetCellInteger(c, kS1, kTransformRow, kCellFlipY, signY < 0 ? 1 : 0, nullptr);
    // The styles must be set before the frame is made, because MakePictureFrame reads them back
    // from the group's record.
    if (!e) e = SetSheetStylesChecked(c, record.lineStyle, record.fillStyle, record.textStyle, nullptr);
    if (!e) e = MakePictureFrame(c, id, log);
    // Deletes the half-made group with what it holds; the caller still sees kNoSheetId.
    if (e) {
        DeleteShape(c->store, id, nullptr);
        return e;
    }
    *group = id;
    return 0;
}

// Reads the mapping from the bytes kept in the image row. They are copied into a struct rather
// than cast in place, and mode and extents become signed 16-bit values. The size is that of the
// image, not the shape's Width and Height.
PictureMapping MappingOfImage(const ForeignImageRow& row) {
    MetafileImagePart part;
    std::memcpy(&part, row.rest, sizeof part);
    PictureMapping m;
    m.mode = static_cast<SHORT>(part.mapMode);
    m.extentX = static_cast<SHORT>(part.xExt);
    m.extentY = static_cast<SHORT>(part.yExt);
    m.placeable = part.placeable != 0;
    m.left = part.left;
    m.top = part.top;
    m.right = part.right;
    m.bottom = part.bottom;
    m.width = row.ImgWidth.value;
    m.height = row.ImgHeight.value;
    return m;
}

// The document the conversion writes into: its colours, fonts and scale.
struct DocumentHost {
    // An instance is the `context` of the callbacks below, so it must live as long as the
    // converter uses the host.
    BlockRef* store;
    DocumentRecord* document;
    static WORD FontId(void* context, const LOGFONTA& font) {
        auto* h = static_cast<DocumentHost*>(context);
        WORD id = 0;
        int mode = 1;
        // With no document, no font table or no usable id the text falls back to font 0, and the
        // conversion goes on.
        if (!h->document || !h->document->fontTable ||
            FindOrAddFont(h->document->fontTable, &font, &id, true, &mode) != 0 || id == 0xFFFF) {
            ClearErrorTrace();
            return 0;
        }
        return id;
    }
    // Finds the fill pattern nearest to a pattern brush's bitmap. The bitmap is stored as a
    // temporary block under the application's root, reduced to two colours there, compared and
    // deleted. Any failure, or a nearest pattern below 8, gives 11: a match of 9 is returned as 9,
    // a match of 5 as 11.
    static BYTE MatchPattern(void*, const BYTE* dib, size_t size, COLORREF foreground, COLORREF background) {
        BlockRef* root = GetApplicationStoreRoot();
        HGLOBAL memory = root && size ? GlobalAlloc(GMEM_MOVEABLE, size) : 0;
        BYTE* p = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
        if (!p) {
            if (memory) GlobalFree(memory);
            return 11;
        }
        std::memcpy(p, dib, size);
        GlobalUnlock(memory);
        WORD id = 0;
        BYTE pattern = 11;
        if (StoreForeignBlock(root, memory, &id) == 0) {
            BYTE nearest = 0;
            if (MakeMonochromeBits(foreground, background, id, root) == 0 &&
                FindNearestFillPattern(id, root, &nearest) == 0 && nearest >= 8)
                pattern = nearest;
            DeleteChildBlock(root, id);
        }
        GlobalFree(memory);
        ClearErrorTrace();
        return pattern;
    }
    // Reads the entry from the screen's palette. An index for which nothing can be read gives 0,
    // which is black.
    static COLORREF SystemPaletteEntry(void*, WORD index) {
        HDC dc = GetDC(0);
        PALETTEENTRY e{};
        const UINT got = dc ? GetSystemPaletteEntries(dc, index, 1, &e) : 0;
        if (dc) ReleaseDC(0, dc);
        return got ? RGB(e.peRed, e.peGreen, e.peBlue) : 0;
    }
};

void FillHost(BlockRef* store, DocumentHost* doc, ConversionHost* host) {
    BYTE entries[256][4];
    const WORD n = ReadDocumentColourTable(store, entries, 256);
    for (WORD i = 0; i < n; ++i) host->colours.push_back({entries[i][0], entries[i][1], entries[i][2], entries[i][3]});
    double pageScale = 1, drawingScale = 1;
    BYTE pu = 0, du = 0;
    // Line weights are multiplied by page scale over drawing scale: 1 to 10 gives 0.1, so a weight
    // of 2 becomes 0.2. If the scale can't be read or isn't positive, the host keeps its default.
    if (GetDrawingScale(store, &pageScale, &pu, &drawingScale, &du) == 0 && drawingScale > 0 && pageScale > 0)
        host->lineScale = pageScale / drawingScale;
    ClearErrorTrace();
    host->context = doc;
    host->FontId = &DocumentHost::FontId;
    host->MatchPattern = &DocumentHost::MatchPattern;
    host->SystemPaletteEntry = &DocumentHost::SystemPaletteEntry;
}

// The playback: each record counted, shown and handed to the converter.
struct Playback {
    // State shared between Play and the enumeration callback. The callback can answer only
    // continue or stop, so the reason for a stop travels in `error`.
    MetafileConverter* converter;
    WORD number = 0, total = 0;
    bool progress = false;
    char format[32] = {};
    ErrorCode error = 0;
};

// Without a progress dialog no messages are pumped and the playback can't be cancelled.
bool Cancelled(const Playback& p) { return p.progress && PumpAbortDialogMessages(); }

// Called by EnumMetaFile for each record; 0 ends the enumeration and 1 goes on. Cancel is tested
// before and after the record, so a click during a slow record takes effect before the next one.
int PlayConversionRecord(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
    auto* p = reinterpret_cast<Playback*>(data);
    ++p->number;
    if (p->progress) {
        char status[128];
        std::snprintf(status, sizeof status, p->format, unsigned(p->number), unsigned(p->total));
        SetAbortDialogStatus(status);
    }
    if (Cancelled(*p)) {
        p->error = kErrCancel;
        return 0;
    }
    // rdSize counts 16-bit words, its own header included: a rectangle record of 7 words is 14
    // bytes. The converter gets this length as the limit for its reads.
    const size_t bytes = static_cast<size_t>(record->rdSize) * 2;
    if ((p->error = p->converter->PlayRecord(reinterpret_cast<const BYTE*>(record), bytes)) != 0) return 0;
    if (Cancelled(*p)) {
        p->error = kErrCancel;
        return 0;
    }
    return 1;
}

ErrorCode Play(HMETAFILE mf, Playback* p) {
    HDC dc = GetDC(0);
    // The result of the call is not needed, since a stopped enumeration has left its reason in
    // `p->error`.
    EnumMetaFile(dc, mf, &PlayConversionRecord, reinterpret_cast<LPARAM>(p));
    if (dc) ReleaseDC(0, dc);
    // Finish turns a path still pending after the last record into a shape. It is skipped after an
    // error or a cancel, whose code must survive.
    if (!p->error) p->error = p->converter->Finish();
    return p->error;
}

}  // namespace

ErrorCode PlayMetafileBits(const BYTE* bits, size_t size, MetafileConverter* converter) {
    // Start sets up the mapping first, so a picture without a usable window fails before a handle
    // is made.
    if (ErrorCode e = converter->Start()) return e;
    HMETAFILE mf = size <= 0xFFFFFFFFu ? SetMetaFileBitsEx(static_cast<UINT>(size), bits) : 0;
    if (!mf) return kErrDamagedMetafile;
    Playback p{converter};
    const ErrorCode e = Play(mf, &p);
    DeleteMetaFile(mf);
    return e;
}

// Writes the shapes in order, so later records lie over earlier ones. On an error it returns at
// once and leaves what is written; the caller deletes the group.
ErrorCode WriteConvertedShapes(SheetCursor* c, WORD group, const MetafileConverter& converter, UndoLog* log) {
    size_t direct = 0, inList = 0;
    // Members already present count against the limit. With the frame in place, shapes 1 to 999 go
    // straight into the group, shape 1000 opens the first list and shape 2000 the second. A group
    // without a member section counts as empty.
    if (SeekSheetCell(c, group, kSectionMembers, kNoRow, kNoCell) == 0) direct = CountRows(c);
    ClearErrorTrace();
    WORD parent = group;
    for (const ConversionShape& s : converter.shapes) {
        ErrorCode e = 0;
        if (direct < kDirectMembers) {
            ++direct;
        } else if (parent == group || inList == kListMembers) {
            if ((e = NewMemberList(c, group, log, &parent)) != 0) return e;
            inList = 1;
        } else {
            ++inList;
        }
        switch (s.kind) {
        case ConversionShape::kGeometry: e = WriteGeometryShape(c, parent, s, log); break;
        case ConversionShape::kText: e = WriteTextShape(c, parent, s, log); break;
        case ConversionShape::kPicture: e = WritePictureShape(c, parent, s); break;
        }
        if (e) return e;
    }
    return 0;
}

ErrorCode WriteConvertedShapes(SheetCursor* c, WORD group, const MetafileConverter& converter) {
    return WriteConvertedShapes(c, group, converter, nullptr);
}

// Makes the group and its frame, plays the metafile into the converter, then writes the shapes.
// The given cursor only reads the picture; edits go through a second one. Each failure after the
// handle is made passes through the cleanup at the end.
ErrorCode ConvertMetafileToGroup(ActionContext* action, SheetCursor* cursor, WORD picture, WORD* group) {
    *group = kNoSheetId;
    if (!cursor || !cursor->store) return Fail(kErrNullRef, __LINE__);
    BlockRef* store = cursor->store;
    UndoLog* log = action ? static_cast<UndoLog*>(action->undoUnit) : nullptr;
    BlockRef *data = nullptr, *master = nullptr, *masterSheet = nullptr;
    ErrorCode e = SeekSheet(cursor, picture);
    if (!e) e = GetShapePictureData(cursor, &data, &master, &masterSheet);
    // SetMetaFileBitsEx makes its own copy of the bits, so the picture's data can be released
    // right below, before the store is edited. An error in finding the data also ends as a missing
    // handle.
    HMETAFILE mf = !e && data && data->address && data->size ? SetMetaFileBitsEx(data->size, data->address) : 0;
    ReleaseShapePictureData(&data, &master, &masterSheet);
    if (!mf) return Fail(kErrNoMetafileHandle, __LINE__);
    ForeignImageRow image{};
    e = SeekSheet(cursor, picture);
    if (!e) e = ReadImageRow(cursor, &image);
    SheetCursor shapes;
    InitSheetCursor(&shapes, store, 0);
    WORD made = kNoSheetId;
    if (!e) e = MakeConversionGroup(&shapes, picture, log, &made);

    DocumentHost doc{store, nullptr};
    if (const ShapeEditingServices* s = ShapeEditing(); s && s->DocumentOfObject) doc.document = s->DocumentOfObject(store);
    ConversionHost host;
    FillHost(store, &doc, &host);
    MetafileConverter converter(host, MappingOfImage(image));
    Playback p{&converter};
    if (!e) {
        char caption[33] = {}, name[33] = {};
        if (LoadShellString(kStrConvertCaption, caption, sizeof caption) <= 0 ||
            LoadShellString(kStrRecordOfRecords, p.format, sizeof p.format) <= 0)
            e = kErrMissingString;
        // The name is just decoration for the dialog, so failing to get it leaves it empty; the
        // two strings above are required.
        if (!e && GetSheetName(store, picture, picture, name, sizeof name, false, 2) != 0) {
            name[0] = 0;
            ClearErrorTrace();
        }
        MetafileStats stats{};
        if (!e) e = CountMetafileRecords(mf, &stats);
        p.total = stats.records;
        if (!e) e = converter.Start();
        if (!e) {
            // If the dialog can't be shown, the records are still played, without status or
            // Cancel.
            p.progress = ShowAbortDialog(caption, name, nullptr) == 0;
            ClearErrorTrace();
            e = Play(mf, &p);
            if (p.progress) CloseAbortDialog();
        }
    }
    DeleteMetaFile(mf);
    if (!e) e = WriteConvertedShapes(&shapes, made, converter, log);
    // Runs for a cancel as for any error. The cursor may still hold locks from a write that
    // stopped halfway, so they are released before the group is deleted.
    if (e && made != kNoSheetId) {
        UnlockCursorLevels(&shapes, 15);
        DeleteShape(store, made, nullptr);
        made = kNoSheetId;
    }
    ReleaseSheetCursor(&shapes);
    if (e) return Fail(e, __LINE__);
    *group = made;
    return 0;
}
