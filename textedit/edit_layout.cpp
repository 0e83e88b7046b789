/*
 * Opens one shape's text for reading and turns its device runs into the EditLines that
 * edit_lines.cpp works on. OpenEditLayout goes in stages: text, draw record, shape cache, text
 * layout, device layout, and last ReadLines. The cache and the two layouts each set a flag once
 * open, and CloseEditLayout closes only what is flagged, so the error path can use it at any
 * stage. The lines measure through LayoutXOf and LayoutSourceAt, which reach back into the same
 * EditLayout, so they depend on it staying open.
 */
#include "textedit/edit_layout.h"

#include <cstring>
#include <new>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "geometry/shapes/shape_draw_record.h"
#include "render/render_context.h"
#include "textlayout/shape_text_services.h"
#include "textlayout/text_layout_blocks.h"
#include "textlayout/text_positions.h"

namespace {

constexpr SHORT kLine = 32400;

bool RunAt(const TextDrawContext& tdc, DWORD i, TextRunRecord* run, DeviceRunRecord* device) {
    TextRunView v;
    const BYTE* b;
    DWORD size;
    WORD type;
    if (!TextRunAt(tdc.layout, i, &v) || !PackedChildBytes(tdc.device, i, &b, &size, &type) || size < sizeof *device)
        return false;
    // The size test above keeps the device copy within the packed bytes; a record that is too
    // short makes ReadLines stop there.
    std::memcpy(run, v.record, sizeof *run);
    std::memcpy(device, b, sizeof *device);
    return true;
}

INT LayoutXOf(void* context, size_t run, WORD source) {
    auto* l = static_cast<EditLayout*>(context);
    TextPosition p;
    PositionOfSource(&l->tdc, l->source, static_cast<WORD>(run), source, &p);
    // XOfCharIndex counts from the run's left edge, so a run at 40 with an offset of 25 gives 65.
    return l->lines.runs[run].x + XOfCharIndex(&l->tdc, static_cast<WORD>(run), p.walked, l->tdc.ctx->dc);
}

// A field offset of 0 or 0xFFFF counts as outside a field; another value means that x fell within
// one.
WORD LayoutSourceAt(void* context, size_t run, INT x, bool* insideField) {
    auto* l = static_cast<EditLayout*>(context);
    const WORD index = CharIndexAtX(&l->tdc, static_cast<WORD>(run), x, l->tdc.ctx->dc);
    TextPosition p;
    PositionInRun(&l->tdc, l->source, static_cast<WORD>(run), index, &p);
    *insideField = p.fieldOffset != 0xFFFF && p.fieldOffset != 0;
    return p.source;
}

// The device runs as the edit's lines.
void ReadLines(EditLayout* l) {
    EditLines& lines = l->lines;
    lines.border = rsvd_appcb.TextEditBorderWidth;
    lines.metrics = {&LayoutXOf, &LayoutSourceAt, l};
    const std::vector<BYTE>& text = l->source.text;
    const DWORD n = IsBoundRef(l->tdc.device) ? TextRunCount(l->tdc.layout) : 0;
    for (DWORD i = 0; i < n; ++i) {
        TextRunRecord r;
        DeviceRunRecord d;
        if (!RunAt(l->tdc, i, &r, &d)) break;
        TextPosition end;
        PositionInRun(&l->tdc, l->source, static_cast<WORD>(i), static_cast<WORD>(r.fullLength), &end);
        EditRun e;
        e.source = r.sourcePos;
        e.sourceEnd = end.source < r.sourcePos ? r.sourcePos : end.source;
        e.x = d.x;
        e.right = d.x + XOfCharIndex(&l->tdc, static_cast<WORD>(i), static_cast<WORD>(r.fullLength), l->tdc.ctx->dc);
        e.lineTop = d.lineTop;
        e.lineBottom = d.lineBottom;
        // The final run closes its line even when no flag says so. FindRunOfSource and
        // RunEndForCaret heed a line break only on a run that closes its line.
        e.lastOfLine = (r.flags & (kRunLastOfLine | kRunFlag2)) != 0 || i + 1 == n;
        e.paragraphEnd = (r.flags & kRunParagraphEnd) != 0;
        // No flag holds a line break: the text before the run's end does.
        const BYTE before = e.sourceEnd > e.source && e.sourceEnd <= text.size() ? text[e.sourceEnd - 1] : 0;
        // For a run over 0..6 the byte looked at is text[5]. An empty run, or one that ends beyond
        // the text, gives 0 and so no break.
        e.lineBreak = before == 10 || before == 14;
        lines.runs.push_back(e);
    }
}

}  // namespace

ErrorCode OpenEditLayout(EditLayout** out, BlockRef* store, WORD shape, WORD pageSheet, RenderContext* render,
                         bool build) {
    *out = nullptr;
    auto* l = new (std::nothrow) EditLayout;
    if (!l) return ReportError(kErrNoLayoutMemory, nullptr, kLine + __LINE__);
    if (!render || !render->dc) {
        delete l;
        return ReportError(kErrNoLayoutDevice, nullptr, kLine + __LINE__);
    }
    // A shape without text is edited as an empty text.
    ErrorCode e = ReadSheetShapeText(store, shape, &l->source);
    // A result of 1 is no failure, here or in the two layout calls below. The edit then opens with
    // fewer parts, down to no lines at all.
    if (e == 1) l->source = TextSource{}, e = 0;
    l->source.store = store;
    l->source.shape = shape;
    l->held = new (std::nothrow) ShapeStoreHandle(store);
    if (!l->held) e = kErrNoLayoutMemory;
    if (!e) e = GetCachedShapeDrawInfo(l->held->get(), shape, render->renderCache, &l->info);
    if (!e) {
        EnsureDeviceResolution(render);
        l->tdc.ctx = render;
        // The context points into l itself, so an EditLayout has to stay where it was allocated
        // and a plain copy would point at the old one.
        l->tdc.info = &l->info;
        l->tdc.store = store;
        l->tdc.stop = pageSheet;
        l->tdc.shape = shape;
        l->tdc.flags = kDrawEditorLayout;
        e = OpenShapeCache(&l->tdc);
        // A call that succeeds but leaves no cache fails as well, and cacheOpen stays false so
        // that nothing is closed for it.
        if (e || !l->tdc.shapeCache) e = kErrNoShapeCache;
        else l->cacheOpen = true;
    }
    if (!e) {
        e = OpenTextLayout(&l->tdc, build);
        l->textLayoutOpen = e == 0;
        if (e == 1) e = 0;
    }
    if (!e && l->textLayoutOpen) {
        e = OpenDeviceTextLayout(&l->tdc, build);
        l->deviceLayoutOpen = e == 0;
        if (e == 1) e = 0;
    }
    if (e) {
        CloseEditLayout(&l);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    if (l->deviceLayoutOpen) ReadLines(l);
    *out = l;
    return 0;
}

void CloseEditLayout(EditLayout** layout) {
    EditLayout* l = *layout;
    if (!l) return;
    // Closed in the reverse order of opening, with the held store released after the layouts that
    // use its draw record. A null *layout is accepted and does nothing.
    if (l->deviceLayoutOpen) CloseDeviceTextLayout(&l->tdc);
    if (l->textLayoutOpen) CloseTextLayout(&l->tdc);
    if (l->cacheOpen) CloseShapeCache(&l->tdc);
    delete l->held;
    delete l;
    *layout = nullptr;
}
