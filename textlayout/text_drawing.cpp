/*
 * Lays out a shape's text, fits the result to a device and draws it through GDI. One
 * TextDrawContext carries the work: the shape's cache entry is opened first, then the layout
 * inside it, then the device layout made from that, and the runs are drawn last; closing goes the
 * other way round. Both layouts live as children of the entry, so a later drawing can reuse them
 * until the document's device changes, the text is marked for layout or the mapping differs.
 * Result 1 means something is not there, and larger values are errors.
 */
#include "textlayout/text_drawing.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "platform/gdi/gdi.h"
#include "render/render_context.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_source.h"

namespace {

// Base of the position numbers given to ReportError; each call adds its own offset, so a reported
// 304 leads to the document lookup in OpenTextLayoutIn.
constexpr SHORT kLine = 300;
// Null until the services are registered, and single entries may be null too, so callers test both
// before a call.
const TextShapeServices* g_shapes = nullptr;

// Without a resolver every index gives black.
COLORREF Colour(const TextDrawContext* tdc, BYTE index) {
    return g_shapes && g_shapes->ResolveColour ? g_shapes->ResolveColour(tdc->store, index) : RGB(0, 0, 0);
}

// PlaceRun and DrawTextRuns must get the same answer: when this is false, PlaceRun moves each run
// from its baseline to the top of its cell, and drawing uses top alignment to match.
bool BaselineAlignment(const TextDrawContext* tdc) {
    return (tdc->flags & kDrawEditorLayout) || rsvd_appcb.TextBaselineAlignment != 0;
}

WORD DeviceLayoutType(const TextDrawContext* tdc) {
    return (tdc->flags & kDrawEditorLayout) ? kEditorDeviceLayoutType : kDeviceLayoutType;
}

// Accepts a reference that is already null and leaves it null, so cleanup paths may call it
// without a check.
void Release(BlockRef** ref) {
    if (*ref) ReleaseBlock(ref, nullptr, 0);
    *ref = nullptr;
}

// Succeeds when there is no such child: the 1 from the lookup becomes 0. The reference is closed
// even after a failed deletion.
ErrorCode DeleteChildOfType(BlockRef* parent, WORD type) {
    BlockRef* ref = nullptr;
    ErrorCode err = OpenBlockByType(parent, &ref, type, 0);
    if (err == 0) err = DeleteBlock(ref);
    Release(&ref);
    return err == 1 ? 0 : err;
}

// Copies the bytes out, so the address in a block need not be aligned for T.
template <typename T>
T Read(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Falls back to 1.0 unless both scales are positive, which also rules out a division by zero. A
// page scale of 1 and a drawing scale of 2 give 0.5.
double LayoutScale(const RenderContext* ctx) {
    return ctx->pageScale > 0 && ctx->drawingScale > 0 ? ctx->pageScale / ctx->drawingScale : 1.0;
}

// Moves a device point by a length along the escapement.
void AlongEscapement(SHORT esc, double angle, double length, INT* x, INT* y) {
    // Device y grows downwards, so text running up (900 tenths of a degree) lowers y. Quarter
    // turns touch one coordinate only and avoid the rounding noise of sine and cosine; other
    // angles use the radians in angle.
    switch (esc) {
    case 0: *x += static_cast<INT>(length); break;
    case 900: *y -= static_cast<INT>(length); break;
    case 1800:
    case -1800: *x -= static_cast<INT>(length); break;
    case -900: *y += static_cast<INT>(length); break;
    default:
        *x += static_cast<INT>(std::lround(length * std::cos(angle)));
        *y -= static_cast<INT>(std::lround(length * std::sin(angle)));
        break;
    }
}

// Flag 4 of the shape sheet's flag word: its text contains fields.
void NoteTextFields(BlockRef* store, WORD shape, bool hasFields) {
    // A layout may be made without a store, and then there is no sheet to mark.
    if (!store) return;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (SeekSheet(&c, shape) == 0 && IsBoundRef(c.sheetRef) && c.sheetRef->size >= sizeof(SheetRecord)) {
        BYTE* at = c.sheetRef->address + offsetof(SheetRecord, state);
        WORD state = Read<WORD>(at);
        WORD changed = hasFields ? state | kSheetTextHasFields : state & ~kSheetTextHasFields;
        // Written only on a real change, and only these two bytes, so the other flags in the word
        // stay as they are.
        if (changed != state) std::memcpy(at, &changed, 2);
    }
    ReleaseSheetCursor(&c);
}

}  // namespace

// Fails when the object has no document, or the document no reference device or font cache. In the
// last case the fields of out are already set, so a caller must go by the result and not by them.
ErrorCode DocumentTextDocument(BlockRef* store, TextDocument* out) {
    DocumentRecord* doc = DocumentOfObject(store);
    if (!doc || !doc->referenceDevice) return kErrNullRef;
    out->fontTable = doc->fontTable;
    out->fontCache = DocumentFontCache(doc);
    out->referenceDevice = doc->referenceDevice;
    out->deviceChanges = doc->deviceChanges;
    return out->fontCache ? 0 : kErrNullRef;
}


void RegisterTextShapeServices(const TextShapeServices* services) { g_shapes = services; }
PLEXA_SERVICE_TABLE(TextShapeServices, g_shapes);

void EnsureDeviceResolution(RenderContext* ctx) {
    // One missing value is enough to ask the device for both, so the pair comes from the same DC.
    if (ctx->resolutionX == 0 || ctx->resolutionY == 0) {
        ctx->resolutionX = GetDeviceCaps(ctx->dc, LOGPIXELSX);
        ctx->resolutionY = GetDeviceCaps(ctx->dc, LOGPIXELSY);
    }
}

// Turns radians into tenths of a degree, halves rounded away from zero: pi/2 gives 900 and -pi/2
// gives -900. fmod keeps the sign, so the result lies between -3599 and 3599 and fits a SHORT; a
// full turn gives 0. Since half a turn can come out as 1800 or -1800, the switches on an
// escapement list both.
SHORT EscapementOfAngle(double angle) {
    double tenths = angle * 572.95779505601;
    double rounded = tenths < 0 ? -std::floor(-tenths + 0.5) : std::floor(tenths + 0.5);
    // Infinity and NaN have no meaningful conversion to SHORT, so they count as unrotated.
    if (!std::isfinite(rounded)) return 0;
    return static_cast<SHORT>(std::fmod(rounded, 3600.0));
}

// Uses the entry the service finds, or else makes a parentless block that lasts for this one call.
// temporaryCache records which it was, because only the block made here may be deleted on closing.
ErrorCode OpenShapeCache(TextDrawContext* tdc) {
    tdc->shapeCache = g_shapes && g_shapes->FindShapeCacheBlock ? g_shapes->FindShapeCacheBlock(tdc->ctx, tdc->shape)
                                                                 : nullptr;
    tdc->temporaryCache = false;
    if (tdc->shapeCache) return 0;
    ErrorCode err = CreateBlock(nullptr, &tdc->shapeCache, kShapeTextEntryType, tdc->shape, kNoIndex);
    if (err) return ReportError(err, nullptr, kLine + 1);
    tdc->temporaryCache = true;
    return 0;
}

// A found entry is merely forgotten, not released; a temporary one is deleted with the layouts in
// it. References to those layouts must therefore be closed before this runs.
void CloseShapeCache(TextDrawContext* tdc) {
    if (tdc->temporaryCache && tdc->shapeCache) {
        DeleteChildBlocks(tdc->shapeCache, nullptr);
        DeleteBlock(tdc->shapeCache);
        Release(&tdc->shapeCache);
    }
    tdc->shapeCache = nullptr;
    tdc->temporaryCache = false;
}

namespace {

// BuildTextLayout on an entry known to be empty or not.
ErrorCode BuildTextLayoutIn(TextDrawContext* tdc, bool empty) {
    // The layout takes slot 1 of the entry and leaves slot 0 to the device
    // layout drawing adds next: the entry's directory, trimmed to its last
    // used slot whenever a reference that changed it closes, then holds that
    // one without growing. Slot 1 taken, any free slot does.
    constexpr WORD kLayoutSlot = 1;
    BlockRef* layout = nullptr;
    WORD id = kLayoutSlot;
    // A new entry holds nothing: no slot to look at, no device layout to drop.
    if (!empty) {
        // Only 1, meaning nothing has that id, leaves slot 1 for the layout. A block found there,
        // or an error, switches to a slot chosen by CreateBlock.
        if (OpenBlockById(tdc->shapeCache, &layout, kLayoutSlot, 0) != 1) id = kNoId;
        Release(&layout);
    }
    ErrorCode err = CreateBlock(tdc->shapeCache, &layout, kTextLayoutType, id, kNoIndex);
    if (err) return ReportError(err, nullptr, kLine + 2);
    std::memset(layout->address, 0, sizeof(TextLayoutBlock));
    TextSource source;
    KeptRoom<BYTE> text(&source.text);
    KeptRoom<CharRunRow> chars(&source.chars);
    KeptRoom<ParaRunRow> paras(&source.paras);
    KeptRoom<TabsRunRow> tabs(&source.tabs);
    // Starts as "no text", so without a reading service an empty source is laid out and the shape
    // still gets a valid layout.
    ErrorCode read = 1;
    if (g_shapes && g_shapes->ReadShapeText) read = g_shapes->ReadShapeText(tdc->store, tdc->shape, &source);
    if (read > 1) err = read;
    // Drops whatever a reader may have filled in before reporting 1. The store and shape are set
    // after this line because the reset would clear them.
    if (read == 1) source = TextSource{};
    source.store = tdc->store;
    source.shape = tdc->shape;
    LayoutResult result{};
    if (!err) {
        // This cursor serves the reference device during layout; tdc->fonts is opened later, for
        // the device drawn on.
        FontCacheCursor fonts;
        OpenFontCursorOn(&fonts, tdc->document.fontTable, tdc->document.fontCache);
        LayoutDevice device{tdc->document.referenceDevice, &fonts};
        const TransformRow& t = tdc->info->textTransform;
        err = LayOutTextBlock(layout, source, device, t.Width.value, t.Height.value, LayoutScale(tdc->ctx), &result);
    }
    // Reaching the packed list limit is not treated as a failure: the layout is kept as it stands
    // and the function goes on to return 0. Other errors remove the half-made block, so that no
    // later lookup finds it.
    if (err && err != kErrPackedListLimit) {
        DeleteChildBlocks(layout, nullptr);
        DeleteBlock(layout);
        Release(&layout);
        return err;
    }
    // The flag as the text was read with it needs no second look at the sheet.
    if (source.fieldsFlag != (result.hasFields ? 1 : 0)) NoteTextFields(tdc->store, tdc->shape, result.hasFields);
    // The first two bytes stamp the layout with the document's device change count.
    // OpenTextLayoutIn compares them with the current count to tell whether the layout is stale.
    std::memcpy(layout->address, &tdc->document.deviceChanges, 2);
    layout->address[offsetof(TextLayoutBlock, needsLayout)] = 0;
    // Tells OpenDeviceTextLayout that a device layout found in the entry belongs to the old text,
    // even if its mapping still matches.
    tdc->flags |= kLayoutRebuilt;
    // Lets GetTextBlockExtent skip the search for an outdated device layout, since an empty entry
    // held none.
    if (empty) tdc->flags |= kLayoutInEmptyEntry;
    ComputeTextLayoutBounds(layout);
    tdc->layout = layout;
    return 0;
}

}  // namespace

ErrorCode BuildTextLayout(TextDrawContext* tdc) {
    return BuildTextLayoutIn(tdc, CountBlockElements(tdc->shapeCache) == 0);
}

// The old layout goes before the new one is made, because lookups go by type and two layouts in
// one entry could yield the outdated one. It works on the open layout if there is one, otherwise
// on one found in the entry.
ErrorCode RebuildTextLayout(TextDrawContext* tdc) {
    if (tdc->layout) {
        DeleteChildBlocks(tdc->layout, nullptr);
        DeleteBlock(tdc->layout);
        Release(&tdc->layout);
    } else {
        ErrorCode err = DeleteChildOfType(tdc->shapeCache, kTextLayoutType);
        if (err) return ReportError(err, nullptr, kLine + 3);
    }
    return BuildTextLayout(tdc);
}

namespace {

// OpenTextLayout; `fresh`: the entry is likely one just made (the extent's
// look during a cache fill), so its count is read before any look for a
// layout: an empty entry has none to look for.
ErrorCode OpenTextLayoutIn(TextDrawContext* tdc, bool build, bool fresh) {
    ErrorCode err = 0;
    if (g_shapes && g_shapes->GetTextDocument) err = g_shapes->GetTextDocument(tdc->store, &tdc->document);
    else err = DocumentTextDocument(tdc->store, &tdc->document);
    // Whatever went wrong in the lookup, callers see the one error kErrNoContext.
    if (err) return ReportError(kErrNoContext, nullptr, kLine + 4);
    BlockRef* layout = nullptr;
    const bool empty = fresh && CountBlockElements(tdc->shapeCache) == 0;
    // The 1 stands in for a lookup that found nothing, so an empty entry takes the same path as a
    // missing layout.
    err = empty ? 1 : OpenBlockByType(tdc->shapeCache, &layout, kTextLayoutType, 0);
    if (err == 1 || !layout) {
        Release(&layout);
        if (!build) return 1;
        err = empty ? BuildTextLayoutIn(tdc, true) : BuildTextLayout(tdc);
    } else if (err) {
        Release(&layout);
        return ReportError(err, nullptr, kLine + 5);
    } else {
        // Stale means laid out under another device change count, or marked as needing layout
        // since.
        bool stale = Read<WORD>(layout->address) != tdc->document.deviceChanges ||
                     layout->address[offsetof(TextLayoutBlock, needsLayout)] != 0;
        // Set before the staleness check, because RebuildTextLayout deletes the layout it finds in
        // tdc.
        tdc->layout = layout;
        if (stale) {
            if (!build) {
                Release(&tdc->layout);
                return 1;
            }
            err = RebuildTextLayout(tdc);
        }
    }
    if (err) return err;
    // Opened only once a layout is in place. After a failure there is thus no font cursor to end,
    // and callers call CloseTextLayout only on success.
    OpenFontCursorOn(&tdc->fonts, tdc->document.fontTable, tdc->document.fontCache);
    return 0;
}

}  // namespace

ErrorCode OpenTextLayout(TextDrawContext* tdc, bool build) { return OpenTextLayoutIn(tdc, build, false); }

void CloseTextLayout(TextDrawContext* tdc) {
    Release(&tdc->layout);
    EndFontSelection(tdc->ctx ? tdc->ctx->dc : 0, &tdc->fonts);
}

// Gives left, right, top, bottom, in that order. Without a bound layout it returns 1 and leaves
// out untouched, so GetTextBlockExtent keeps its zeros.
ErrorCode GetTextLayoutBounds(const TextDrawContext* tdc, double out[4]) {
    if (!IsBoundRef(tdc->layout)) return 1;
    TextLayoutBlock h;
    std::memcpy(&h, tdc->layout->address, sizeof h);
    out[0] = h.left, out[1] = h.right, out[2] = h.top, out[3] = h.bottom;
    return 0;
}

namespace {

// The background polygon: 0.01 inch around the text, none below 0.01 inch.
void ComputeTextBackground(TextDrawContext* tdc, DeviceTextLayout* header) {
    double b[4];
    // Index 255 means no background, both here and in DrawTextRuns.
    if (GetTextLayoutBounds(tdc, b) || b[1] - b[0] < 0.01 || b[3] - b[2] < 0.01) {
        header->background = 255;
        return;
    }
    // The editor's text starts no higher than 0, so the box moves down with its height kept: top
    // -0.2 and bottom 0.8 become 0 and 1.0.
    if ((tdc->flags & kDrawEditorLayout) && b[2] < 0) {
        b[3] -= b[2];
        b[2] = 0;
    }
    // The corners go round the box in order, as Polygon needs; swapping two neighbours would make
    // the outline cross itself. Each one is mapped by itself, so the box turns with rotated text.
    const double corner[4][2] = {{b[0] - 0.01, b[2] - 0.01},
                                 {b[0] - 0.01, b[3] + 0.01},
                                 {b[1] + 0.01, b[3] + 0.01},
                                 {b[1] + 0.01, b[2] - 0.01}};
    for (int i = 0; i < 4; ++i) {
        INT x, y;
        MapPointToDevice(tdc->ctx, corner[i][0], corner[i][1], &x, &y);
        header->corners[i] = {x, y};
    }
}

// Places one run on the device.
ErrorCode PlaceRun(TextDrawContext* tdc, const TextRunView& v, SHORT esc, double angle, DeviceRunRecord* out) {
    // Maps the run's origin, selects the font for this escapement, then compares the width the run
    // should have with the width the font gives. The difference goes into extra space per
    // character, with the remainder handled by a split, a shift or the word breaks.
    RenderContext* ctx = tdc->ctx;
    TextRunRecord run;
    std::memcpy(&run, v.record, sizeof run);
    std::memset(out, 0, sizeof *out);
    MapPointToDevice(ctx, run.x, run.y, &out->x, &out->y);
    WORD font;
    ErrorCode err = DeviceFontForRun(ctx, &tdc->fonts, run.fontIndex, static_cast<WORD>(esc), &font);
    if (err) return err;
    out->font = font;
    // The font must be in the DC before its metrics are read and the text is measured below; both
    // depend on the selected font.
    if (tdc->fonts.selected != font) SelectCachedFont(ctx->dc, &tdc->fonts, font);
    CacheTextMetrics(ctx->dc, &tdc->fonts, font);
    const CachedFont* f = CachedFontAt(&tdc->fonts, font);
    // Without a cached font the metrics count as 0, so the run is placed without an ascent
    // correction.
    INT ascent = f ? f->ascent : 0, height = f ? f->height : 0, overhang = f ? f->overhang : 0;
    bool metafile = (ctx->deviceFlags & 1) != 0;
    // With this device flag set, the ascent and width come from the layout's record and not from
    // measuring on the DC.
    if (metafile) ascent = static_cast<INT>(run.ascent);
    if (!BaselineAlignment(tdc)) {
        // The mapped point lies on the baseline. Here it moves by the ascent towards the top of
        // the letters, which for text running up (900) is to the left.
        switch (esc) {
        case 0: out->y -= ascent; break;
        case 900: out->x -= ascent; break;
        case 1800:
        case -1800: out->y += ascent; break;
        case -900: out->x += ascent; break;
        default: {
            // Toward the top of the text along its vertical direction.
            double len;
            // For slanted text the ascent is turned into a paper length and sent back through the
            // mapping as an upward vector, so that the transform supplies the direction.
            DeviceLengthToPaperY(ctx, ascent, &len);
            INT dx, dy;
            MapVectorToDevice(ctx, 0, -std::fabs(len), &dx, &dy);
            out->x += dx;
            out->y += dy;
            break;
        }
        }
    }
    INT n = static_cast<INT>(run.fullLength);
    // n is the number of characters that can take extra space. With one of these flags the last
    // character takes none: 10 characters leave 9 places.
    if (n && (run.flags & (kRunLastOfLine | kRunFlag2 | kRunEndsWithTab | kRunLastVisible))) --n;
    // An aligned run goes on even with n at 0, as its whole difference can still become a shift.
    if (n >= 1 || (run.flags & kRunAligned)) {
        INT measured = static_cast<INT>(run.fullWidth);
        const char* text = reinterpret_cast<const char*>(v.bytes);
        if (!metafile) {
            SIZE s{};
            // One retry follows a failed measurement; if that fails too, the extent counts as
            // zero.
            if (!MeasureTextExtent(ctx->dc, text, static_cast<int>(run.fullLength), &s) &&
                !MeasureTextExtent(ctx->dc, text, static_cast<int>(run.fullLength), &s))
                s.cx = s.cy = 0;
            // The extent is that of the box around the text. If its height equals the font height
            // the text lies level, and if its width does, the text stands upright. Otherwise the
            // box width is length * |cos| + height * |sin|, which is solved for the length.
            if (s.cy == height) measured = s.cx;
            else if (s.cx == height) measured = s.cy;
            else measured = static_cast<INT>((s.cx - std::fabs(std::sin(angle)) * height) / std::fabs(std::cos(angle)));
            measured -= overhang;
        }
        INT target = 0;
        PaperLengthToDeviceX(ctx, run.width, &target);
        INT d = target - measured;
        // Division truncates towards zero. With target 107, measured 100 and n 5, d is 7: each
        // character gets 1 and 2 pixels remain. With d at -7 it is -1 and -2. An n of 0 would
        // divide by zero, so all of d becomes the remainder.
        INT extra = n == 0 ? 0 : d / n, rem = n == 0 ? d : d % n;
        bool split = false;
        if (rem != 0 && !metafile && rsvd_appcb.EffBiDiMode != 1 && !((ctx->deviceFlags & 16) && run.breakCount)) {
            // Splits the run so that the last r places take one pixel more, or one less, than the
            // others. For d 7 and n 5, k is 3: three characters with 1 and two with 2 make 7.
            INT r = rem < 0 ? -rem : rem;
            INT k = n - r;
            SIZE s{};
            if (k > 0 && MeasureTextExtent(ctx->dc, text, k, &s)) {
                // The sign tells DrawTextRuns which way the second part differs: a negative split
                // means one pixel less per character. 0 is left to mean no split.
                out->split = static_cast<SHORT>(rem < 0 ? -k : k);
                out->x2 = out->x;
                out->y2 = out->y;
                // The first part as drawn: its characters with the extra.
                double first = s.cx - GetTextCharacterExtra(ctx->dc) * k - overhang + extra * (n - r);
                AlongEscapement(esc, angle, first, &out->x2, &out->y2);
                out->charExtra = extra;
                split = true;
            }
        }
        if (!split) {
            // Makes the remainder positive without changing the sum: for d -7 and n 5, -1 and -2
            // become -2 and 3, and 5 * -2 + 3 is again -7.
            if (rem < 0 && n) {
                rem += n;
                extra -= 1;
            }
            // Level aligned text takes the remainder as a shift to the right; other runs pass it
            // on to be spread over their word breaks.
            if (rem && esc == 0 && (run.flags & kRunAligned)) {
                out->x += rem;
                out->breakExtra = 0;
            } else {
                out->breakExtra = rem;
            }
            out->charExtra = extra;
        }
    }
    // y is still the baseline here, since BaselineAlignment holds for the editor layout. The line
    // edges are taken after the border is added, so they include it, and x2 and y2 move along to
    // keep a split run together.
    if (tdc->flags & kDrawEditorLayout) {
        out->ascent = ascent;
        INT border = rsvd_appcb.TextEditBorderWidth;
        out->x += border, out->y += border, out->x2 += border, out->y2 += border;
        out->lineTop = out->y - ascent;
        out->lineBottom = out->y + height - ascent;
    }
    return 0;
}

// Editor layout: lines stacked in pixels, never overlapping the line above.
void StackEditorLines(BlockRef* device) {
    DWORD n = CountBlockElements(device);
    // shift is the total push so far and carries over to the lines below, so gaps between them
    // survive. Lines at 0-20, 18-38 and 37-57 become 0-20, 20-40 and 40-60: shift grows from 0 to
    // 2, then to 3.
    INT shift = 0, previousBottom = 0;
    bool first = true;
    for (DWORD i = 0; i < n;) {
        // The runs of one line share their y before stacking.
        const BYTE* b;
        DWORD size;
        WORD type;
        if (!PackedChildBytes(device, i, &b, &size, &type)) break;
        DeviceRunRecord r0 = Read<DeviceRunRecord>(b);
        DWORD end = i + 1;
        INT top = r0.lineTop, bottom = r0.lineBottom;
        // Runs belong to one line while their y equals the first run's. Nothing in the group is
        // rewritten before this scan ends, so the comparison sees unshifted values.
        while (end < n && PackedChildBytes(device, end, &b, &size, &type) && Read<DeviceRunRecord>(b).y == r0.y) {
            DeviceRunRecord r = Read<DeviceRunRecord>(b);
            top = r.lineTop < top ? r.lineTop : top;
            bottom = r.lineBottom > bottom ? r.lineBottom : bottom;
            ++end;
        }
        top += shift, bottom += shift;
        if (!first && top < previousBottom) {
            shift += previousBottom - top;
            bottom += previousBottom - top;
            top = previousBottom;
        }
        // Gives each run of the line the same top and bottom, the extremes over the group, and
        // writes the record back in place.
        for (DWORD k = i; k < end; ++k) {
            PackedChildBytes(device, k, &b, &size, &type);
            DeviceRunRecord r = Read<DeviceRunRecord>(b);
            r.y += shift, r.y2 += shift;
            r.lineTop = top, r.lineBottom = bottom;
            std::memcpy(const_cast<BYTE*>(b), &r, sizeof r);
        }
        previousBottom = bottom;
        first = false;
        i = end;
    }
}

}  // namespace

ErrorCode BuildDeviceTextLayout(TextDrawContext* tdc) {
    if (!IsBoundRef(tdc->layout)) return ReportError(kErrNoRunReference, nullptr, kLine + 6);
    RenderContext* ctx = tdc->ctx;
    bool editor = (tdc->flags & kDrawEditorLayout) != 0;
    // Taken before any transform changes the mapping: it goes into the header as the key by which
    // OpenDeviceTextLayout decides on reuse.
    DeviceMapping saved = ctx->mapping;
    double angle = 0;
    SHORT esc = 0;
    ErrorCode err = PushRenderTransform(ctx);
    if (err) return err;
    if (editor) {
        err = SetPaperSpaceTransform(ctx);
    } else {
        err = SetTextLayoutTransform(ctx, &angle, *tdc->info, tdc->stop);
        esc = EscapementOfAngle(angle);
        // The angle is recomputed from the rounded escapement, so the placing arithmetic uses the
        // same direction as the font, which is known only in tenths of a degree.
        angle = esc * (3.14159265358979323846 / 1800.0);
    }
    BlockRef* device = nullptr;
    if (!err) err = CreateBlock(tdc->shapeCache, &device, DeviceLayoutType(tdc), kNoId, kNoIndex);
    if (!err) {
        std::memset(device->address, 0, sizeof(DeviceTextLayout));
        DWORD n = TextRunCount(tdc->layout);
        for (DWORD i = 0; i < n && !err; ++i) {
            TextRunView v;
            // Each run must yield one device record, because drawing pairs the two lists by index;
            // an unreadable run therefore fails the whole build.
            if (!TextRunAt(tdc->layout, i, &v)) {
                err = kErrDeviceLayout;
                break;
            }
            DeviceRunRecord r;
            err = PlaceRun(tdc, v, esc, angle, &r);
            BlockRef* child = nullptr;
            if (!err) err = CreateBlock(device, &child, kDeviceRunType, kNoId, kNoIndex);
            if (!err) std::memcpy(child->address, &r, sizeof r);
            Release(&child);
        }
        // Drawing next selects the first run's font: the last run's stays
        // selected when drawing follows, and drawing ends it or stamps it.
        if (!err && (tdc->flags & kDrawFollows) && tdc->fonts.selected != kNoFont) tdc->flags |= kFontKept;
        else EndFontSelection(ctx->dc, &tdc->fonts);
        // Needs the whole list, since a line's edges depend on all its runs and on the lines above
        // it.
        if (!err && editor) StackEditorLines(device);
    }
    if (!err) {
        DeviceTextLayout header;
        std::memset(&header, 0, sizeof header);
        header.mapping = saved;
        header.background = tdc->layout->address[offsetof(TextLayoutBlock, background)];
        // Done while the text transform is still in force, as the corners are mapped through it.
        if (header.background != 255) ComputeTextBackground(tdc, &header);
        std::memcpy(device->address, &header, sizeof header);
        // The open reference passes to tdc, and CloseDeviceTextLayout releases it. On failure the
        // partial block is deleted instead, so it can't be taken for a finished one.
        tdc->device = device;
    } else if (device) {
        DeleteChildBlocks(device, nullptr);
        DeleteBlock(device);
        Release(&device);
    }
    if (editor) ctx->mapping = saved;
    PopRenderTransform(ctx);
    // Errors from the steps after the push all come out as kErrDeviceLayout.
    return err ? ReportError(kErrDeviceLayout, nullptr, kLine + 7) : 0;
}

ErrorCode OpenDeviceTextLayout(TextDrawContext* tdc, bool build) {
    BlockRef* device = nullptr;
    // An entry whose one child is the open layout has no device layout to
    // look for (the first drawing after the layout was made).
    const bool layoutOnly = IsBoundRef(tdc->layout) && tdc->layout->parent == tdc->shapeCache &&
                            CountBlockElements(tdc->shapeCache) == 1;
    ErrorCode err = layoutOnly ? 1 : OpenBlockByType(tdc->shapeCache, &device, DeviceLayoutType(tdc), 0);
    if (err == 0 && device) {
        // Reuse needs both: a text layout not rebuilt in this context and the mapping the device
        // layout was made for. The mapping is read from the start of the block.
        if (!(tdc->flags & kLayoutRebuilt) && SameDeviceMapping(Read<DeviceMapping>(device->address), tdc->ctx->mapping)) {
            tdc->device = device;
            return 0;
        }
        DeleteChildBlocks(device, nullptr);
        err = DeleteBlock(device);
        Release(&device);
        if (err) return ReportError(err, nullptr, kLine + 8);
        // An outdated device layout is replaced whatever build says; build decides only the case
        // where none was found.
        return BuildDeviceTextLayout(tdc);
    }
    Release(&device);
    if (err > 1) return ReportError(err, nullptr, kLine + 9);
    return build ? BuildDeviceTextLayout(tdc) : 1;
}

void CloseDeviceTextLayout(TextDrawContext* tdc) { Release(&tdc->device); }

namespace {

// Compares colours as the device can show them, since two different colours may fall on the same
// one. Text that would vanish becomes white on black, or black on any other base.
COLORREF Contrast(HDC dc, COLORREF c, COLORREF base) {
    c = GetNearestColor(dc, c);
    if (c == base) return base == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return c;
}

}  // namespace

ErrorCode DrawTextRuns(TextDrawContext* tdc, WORD flags, COLORREF colour) {
    HDC dc = tdc->ctx->dc;
    DeviceTextLayout header = Read<DeviceTextLayout>(tdc->device->address);
    bool contrast = (flags & kDrawContrast) != 0;
    bool override = tdc->colourOverride != 255;
    COLORREF base = colour;
    // base is what the text must stand out from: the background if there is one, otherwise the
    // colour passed in.
    if (header.background != 255) {
        base = Colour(tdc, header.background);
        if (contrast) base = GetNearestColor(dc, base);
    }
    if (header.background != 255) {
        // Under an override the background takes the opposite index: 0 when the text is drawn in
        // 1, otherwise 1.
        BYTE index = override ? (tdc->colourOverride == 1 ? 0 : 1) : header.background;
        if (HBRUSH brush = CreateSolidBrush(Colour(tdc, index))) {
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            // The null pen keeps Polygon from adding an outline to the filled box.
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
            POINT pts[4];
            for (int i = 0; i < 4; ++i) pts[i] = {header.corners[i].x, header.corners[i].y};
            Polygon(dc, pts, 4);
            // The old objects go back first, because GDI does not delete a brush that is still
            // selected into a DC.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        }
    }
    // Starts from known DC settings; the loop sets extras per run and returns to these values
    // after it.
    SetTextCharacterExtra(dc, 0);
    SetTextJustification(dc, 0, 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, BaselineAlignment(tdc) ? TA_BASELINE : 0);
    // An override wins over the single colour, which wins over index 0.
    COLORREF text = override ? Colour(tdc, tdc->colourOverride) : (flags & kDrawOneColour) ? colour : Colour(tdc, 0);
    if (contrast) text = Contrast(dc, text, base);
    SetTextColor(dc, text);
    DWORD n = TextRunCount(tdc->layout);
    DWORD devices = CountBlockElements(tdc->device);
    for (DWORD i = 0; i < n && i < devices; ++i) {
        TextRunView v;
        const BYTE* b;
        DWORD size;
        WORD type;
        if (!TextRunAt(tdc->layout, i, &v) || !PackedChildBytes(tdc->device, i, &b, &size, &type) ||
            size < sizeof(DeviceRunRecord))
            continue;
        TextRunRecord run;
        std::memcpy(&run, v.record, sizeof run);
        DeviceRunRecord d = Read<DeviceRunRecord>(b);
        // Never reads past the bytes the run really has, even if its record claims more.
        DWORD length = run.fullLength <= v.length ? run.fullLength : v.length;
        if (!length) continue;
        if (tdc->flags & kFontKept) {
            // As if the build had ended its selection and this selected again.
            tdc->flags &= ~kFontKept;
            if (tdc->fonts.selected == d.font) RestampSelectedFont(&tdc->fonts);
            else EndFontSelection(dc, &tdc->fonts);
        }
        if (tdc->fonts.selected != d.font) SelectCachedFont(dc, &tdc->fonts, d.font);
        if (d.charExtra) SetTextCharacterExtra(dc, d.charExtra);
        // Justification needs a remainder to spread and breaks to spread it over.
        bool justified = d.breakExtra && run.breakCount;
        if (justified) SetTextJustification(dc, d.breakExtra, static_cast<int>(run.breakCount));
        bool coloured = false;
        // Runs with colour index 0 already have the colour set before the loop; with contrast on,
        // each run is set anew.
        if (!(flags & kDrawOneColour) && (run.colour != 0 || contrast)) {
            COLORREF c = override ? Colour(tdc, tdc->colourOverride) : Colour(tdc, run.colour);
            if (contrast) c = Contrast(dc, c, base);
            SetTextColor(dc, c);
            coloured = true;
        }
        const char* bytes = reinterpret_cast<const char*>(v.bytes);
        if (d.split == 0) {
            TextOutA(dc, d.x, d.y, bytes, static_cast<int>(length));
        } else {
            DWORD k = static_cast<DWORD>(d.split < 0 ? -d.split : d.split);
            if (k > length) k = length;
            TextOutA(dc, d.x, d.y, bytes, static_cast<int>(k));
            // The second part differs by one pixel per character in the direction of the split's
            // sign, as PlaceRun reckoned it: after 3 characters with 1, the last 2 get 2.
            SetTextCharacterExtra(dc, d.charExtra + (d.split < 0 ? -1 : 1));
            TextOutA(dc, d.x2, d.y2, bytes + k, static_cast<int>(length - k));
        }
        if (d.charExtra || d.split) SetTextCharacterExtra(dc, 0);
        if (justified) SetTextJustification(dc, 0, 0);
        if (coloured) SetTextColor(dc, text);
    }
    tdc->flags &= ~kFontKept;
    EndFontSelection(dc, &tdc->fonts);
    return 0;
}

namespace {

// Keeps only the editor bit of the caller's flags, as the other bits of tdc->flags record progress
// and must start clear. info is held by address, so it must outlive the context.
void InitDrawContext(TextDrawContext* tdc, RenderContext* ctx, const ShapeDrawRecord& info, WORD stop, WORD flags) {
    tdc->ctx = ctx;
    tdc->info = &info;
    tdc->store = ShapeDrawStore(info);
    tdc->stop = stop;
    tdc->shape = info.sheetId;
    tdc->flags = flags & kDrawEditorLayout;
}

}  // namespace

ErrorCode DrawTextBlock(RenderContext* ctx, const ShapeDrawRecord& info, WORD stop, WORD flags, COLORREF colour,
                        BYTE colourOverride) {
    EnsureDeviceResolution(ctx);
    TextDrawContext tdc;
    InitDrawContext(&tdc, ctx, info, stop, flags);
    tdc.colourOverride = colourOverride;
    ErrorCode err = OpenShapeCache(&tdc);
    if (err) return err;
    err = OpenTextLayout(&tdc, true);
    if (err == 0) {
        // The editor goes on even without runs; otherwise empty text needs no device layout.
        if (TextRunCount(tdc.layout) || (flags & kDrawEditorLayout)) {
            // Must be set before the device layout is built, as the build reads it to decide
            // whether the last font stays selected.
            tdc.flags |= kDrawFollows;
            err = OpenDeviceTextLayout(&tdc, true);
            if (err == 0) err = DrawTextRuns(&tdc, flags, colour);
            CloseDeviceTextLayout(&tdc);
        }
        CloseTextLayout(&tdc);
    }
    CloseShapeCache(&tdc);
    // Something that is not there counts as nothing to draw, not as an error.
    return err == 1 ? 0 : err;
}

ErrorCode GetTextBlockExtent(RenderContext* ctx, const ShapeDrawRecord& info, double out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
    EnsureDeviceResolution(ctx);
    TextDrawContext tdc;
    InitDrawContext(&tdc, ctx, info, 0, 0);
    ErrorCode err = OpenShapeCache(&tdc);
    if (err) return err;
    err = OpenTextLayoutIn(&tdc, true, true);
    if (err == 0) {
        // kLayoutRebuilt ends with this context, so a device layout left from the old text would
        // look valid to the next drawing if the mapping matched. It is deleted here for that
        // reason.
        if ((tdc.flags & kLayoutRebuilt) && !(tdc.flags & kLayoutInEmptyEntry))
            DeleteChildOfType(tdc.shapeCache, kDeviceLayoutType);
        GetTextLayoutBounds(&tdc, out);
        CloseTextLayout(&tdc);
    }
    CloseShapeCache(&tdc);
    return err == 1 ? 0 : err;
}

const TextBlockDrawing* TextBlockDrawingTable() {
    // A local static is ready at the first call, even when that call comes from the registration
    // during static initialisation.
    static const TextBlockDrawing kTable = {&DrawTextBlock, &GetTextBlockExtent};
    return &kTable;
}

namespace {
// Shapes draw their text once the text engine is loaded.
const bool kTextRegistered = (RegisterShapeTextDrawing(TextBlockDrawingTable()), true);
}  // namespace

// Measures the text without the cache entry or any stored layout, at scale 1.0. Unlike
// BuildTextLayoutIn it insists on the reading service; a shape without text is measured as an
// empty source.
ErrorCode LayoutShapeText(BlockRef* store, WORD shape, double maxWidth, double* width, double* height) {
    *width = *height = 0;
    if (!g_shapes || !g_shapes->ReadShapeText) return ReportError(kErrNoContext, nullptr, kLine + 10);
    TextDocument document;
    ErrorCode err = g_shapes->GetTextDocument ? g_shapes->GetTextDocument(store, &document)
                                              : DocumentTextDocument(store, &document);
    if (err) return ReportError(kErrNoContext, nullptr, kLine + 11);
    TextSource source;
    err = g_shapes->ReadShapeText(store, shape, &source);
    if (err > 1) return err;
    // Clears partial data first, then names the store and shape, as the reset would wipe them.
    if (err == 1) source = TextSource{};
    source.store = store;
    source.shape = shape;
    FontCacheCursor fonts;
    OpenFontCursorOn(&fonts, document.fontTable, document.fontCache);
    LayoutDevice device{document.referenceDevice, &fonts};
    return LayoutText(source, device, maxWidth, 1.0, width, height);
}
