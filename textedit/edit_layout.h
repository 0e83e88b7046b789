// The edited text opened for reading in the edit window: the shape's text,
// its line layout and its editor device layout (runs in edit window pixels)
// on the render context's device, read out as the edit's lines.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/render_context.h"
#include "textedit/edit_lines.h"
#include "textlayout/text_drawing.h"

constexpr ErrorCode kErrNoLayoutMemory = 2;
constexpr ErrorCode kErrNoLayoutDevice = 2216;
constexpr ErrorCode kErrNoShapeCache = 65535;

class ShapeStoreHandle;

struct EditLayout {
    ShapeStoreHandle* held = nullptr;  // the store named by the draw record
    ShapeDrawRecord info{};
    TextDrawContext tdc;
    TextSource source;  // the text (an empty one without text) for positions
    EditLines lines;
    bool textLayoutOpen = false, deviceLayoutOpen = false, cacheOpen = false;
};

// Opens the layout of the shape on the render context's device (which it
// must have: 2216); build lays the text out again when it has to be.
ErrorCode OpenEditLayout(EditLayout** out, BlockRef* store, WORD shape, WORD pageSheet, RenderContext* render,
                         bool build);
void CloseEditLayout(EditLayout** layout);
