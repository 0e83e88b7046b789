// The text engine's answers to the layers below it, bound to real sheets:
// a shape's text and run rows for drawing and measuring, the text measuring
// and EVALTEXT seams of the formula functions, the text of fields for the
// layout, a shape's entry in the render cache, and the run rows covering a
// range of a shape's text for the shape model's format and cell commands.
// Registered by the program at start-up.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "textlayout/text_layout.h"

// The shape's own or inherited text (closed by a NUL) and its run rows; 1
// when the shape has no text.
ErrorCode ReadSheetShapeText(BlockRef* store, WORD shape, TextSource* out);
// The shape's text with its fields made into their texts, as a new string
// block of the store that the caller deletes; 1 without text.
ErrorCode GetShapeTextString(BlockRef* store, WORD shape, BlockRef** out);

// The shape's text entry in the context's render cache (made when absent),
// where its layouts are kept between drawings; null without a cache.
struct RenderContext;
BlockRef* FindShapeTextCacheEntry(RenderContext* ctx, WORD shape);

// Registers the tables of the drawing, the formula functions, the fields
// and the text ranges.
void InstallShapeTextServices();
