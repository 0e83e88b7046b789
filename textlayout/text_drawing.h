// Drawing a shape's text: the runs of its layout placed on the render
// context's device (a device layout kept while the device mapping stays the
// same) and drawn with TextOutA over an optional background.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "geometry/shapes/shape_draw_record.h"
#include "render/render_cache.h"
#include "render/shape_text.h"
#include "textlayout/font_cache.h"
#include "textlayout/text_layout.h"

#pragma pack(push, 1)
// Header of a device layout (types 294 and 298); children are device runs.
struct DeviceTextLayout {
    DeviceMapping mapping;  // in force when the runs were placed
    BYTE background;        // 255 none
    DevicePoint corners[4];
};
struct DeviceRunRecord {  // type 295
    WORD font;
    SHORT split;  // bytes of the first part; negative: the second part has one pixel less of extra
    INT ascent;   // editor layout
    INT x, y;
    INT x2, y2;
    INT lineTop, lineBottom;  // editor layout
    INT breakExtra;
    INT charExtra;
};
#pragma pack(pop)
static_assert(sizeof(DeviceTextLayout) == 97);
static_assert(offsetof(DeviceTextLayout, background) == 64);
static_assert(sizeof(DeviceRunRecord) == 40);
static_assert(offsetof(DeviceRunRecord, x) == 8);
static_assert(offsetof(DeviceRunRecord, breakExtra) == 32);

// What the text engine reads of a document.
struct TextDocument {
    BlockRef* fontTable = nullptr;
    BlockRef* fontCache = nullptr;
    HDC referenceDevice = 0;
    WORD deviceChanges = 0;
};

// The fonts and reference device of the document that owns the store (its
// font table, font cache and device); 0xFFFF without a document or device.
ErrorCode DocumentTextDocument(BlockRef* store, TextDocument* out);

// What drawing needs of the shape model, the documents, shape drawing and
// the render caches, filled in at their start-up. With nothing registered:
// shapes have no text, the document is the store's open document record,
// every colour index is black and no render cache holds shape entries (a
// temporary entry is made for the call).
struct TextShapeServices {
    // The shape's text and run rows; 1 when the shape has no text.
    ErrorCode (*ReadShapeText)(BlockRef* store, WORD shape, TextSource* out);
    ErrorCode (*GetTextDocument)(BlockRef* store, TextDocument* out);
    COLORREF (*ResolveColour)(BlockRef* store, BYTE index);
    // The shape's entry (type 233) in the context's render cache; null without a cache.
    BlockRef* (*FindShapeCacheBlock)(RenderContext* ctx, WORD shape);
};
void RegisterTextShapeServices(const TextShapeServices* services);

// DrawTextBlock flags.
constexpr WORD kDrawEditorLayout = 1;
constexpr WORD kDrawOneColour = 16;
constexpr WORD kDrawContrast = 32;
// Text draw context flags.
constexpr WORD kLayoutRebuilt = 16;
constexpr WORD kLayoutInEmptyEntry = 32;  // the rebuilt layout is the entry's only block
constexpr WORD kDrawFollows = 64;         // the device layout built is drawn at once
constexpr WORD kFontKept = 128;           // the last run's font stays selected for drawing

struct TextDrawContext {
    RenderContext* ctx = nullptr;
    const ShapeDrawRecord* info = nullptr;
    BlockRef* store = nullptr;
    WORD stop = 0;
    WORD shape = 0;
    BlockRef* shapeCache = nullptr;
    BlockRef* layout = nullptr;
    BlockRef* device = nullptr;
    FontCacheCursor fonts;
    TextDocument document;
    WORD flags = 0;
    BYTE colourOverride = 255;
    bool temporaryCache = false;
};

void EnsureDeviceResolution(RenderContext* ctx);
// The shape's cache entry, or a temporary one without a parent.
ErrorCode OpenShapeCache(TextDrawContext* tdc);
void CloseShapeCache(TextDrawContext* tdc);

// 0 and the layout open, or 1 when no layout is open.
ErrorCode OpenTextLayout(TextDrawContext* tdc, bool build);
ErrorCode BuildTextLayout(TextDrawContext* tdc);
ErrorCode RebuildTextLayout(TextDrawContext* tdc);
void CloseTextLayout(TextDrawContext* tdc);
// {left, right, top, bottom}; 1 when no layout is open.
ErrorCode GetTextLayoutBounds(const TextDrawContext* tdc, double out[4]);

ErrorCode OpenDeviceTextLayout(TextDrawContext* tdc, bool build);
ErrorCode BuildDeviceTextLayout(TextDrawContext* tdc);
void CloseDeviceTextLayout(TextDrawContext* tdc);
// The escapement of a text angle in radians: tenths of a degree, rounded
// half away from zero, keeping the angle's sign below a full turn.
SHORT EscapementOfAngle(double angle);

ErrorCode DrawTextRuns(TextDrawContext* tdc, WORD flags, COLORREF colour);
ErrorCode DrawTextBlock(RenderContext* ctx, const ShapeDrawRecord& info, WORD stop, WORD flags, COLORREF colour,
                        BYTE colourOverride = 255);
// {left, right, top, bottom} of the shape's laid-out text in paper inches; zeros without text.
ErrorCode GetTextBlockExtent(RenderContext* ctx, const ShapeDrawRecord& info, double out[4]);

// What shape drawing and shape extents call; registered with the renderer
// when the text engine loads.
using TextBlockDrawing = ShapeTextDrawing;
const TextBlockDrawing* TextBlockDrawingTable();

// Measures a shape's text at a maximum line width in drawing units
// (infinity: none) on its document's reference device: the width and height
// used in drawing units, for the text measuring formula functions. Fails
// when the shape's text cannot be read (nothing registered to read it).
ErrorCode LayoutShapeText(BlockRef* store, WORD shape, double maxWidth, double* width, double* height);
