/*
 * Answers glue questions about a connector from stored cells. A geometry object is created for a
 * store through kServices, bound to one connector sheet, then asked for the box of an end through
 * the function table kOps. The box comes in two steps: GetTriggerTarget reads the end's trigger
 * formula, then GetTriggerGlueBox maps the named shape's corners into the connector's parent.
 */
#include "model/glue/connector_glue_geometry.h"

#include <algorithm>
#include <new>

#include "formula/compile/standard_formulas.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/point_functions.h"
#include "formula/functions/routing_functions.h"
#include "formula/values/value_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"

namespace {

constexpr WORD kRowTransform = 1;
constexpr WORD kRowGlue = 17;
constexpr BYTE kCellBegTrigger = 11;
constexpr WORD kKindTrigger = 67;  // _XFTRIGGER(Sheet.N!EventXFMod)


// The connection-geometry object: the store and the bound connector.
struct ModelGeometry {
    // Must stay the first member: Of casts a ConnectionGeometry pointer straight back to the
    // ModelGeometry around it.
    ConnectionGeometry object;
    BlockRef* store;
    WORD sheet;
};
ModelGeometry* Of(ConnectionGeometry* o) { return reinterpret_cast<ModelGeometry*>(o); }

// The entries are matched to the members of ConnectionGeometryOps by position alone, so their
// order must follow that struct.
const ConnectionGeometryOps kOps = {
    [](ConnectionGeometry* o) { delete Of(o); },
    [](ConnectionGeometry* o, WORD sheet) -> WORD {
        Of(o)->sheet = sheet;
        return 0;
    },
    [](ConnectionGeometry*, WORD, WORD, double*, double*) -> WORD { return kErrNoElement; },
    [](ConnectionGeometry* o, WORD end, GlueBox* box) -> WORD {
        return GetTriggerGlueBox(Of(o)->store, Of(o)->sheet, end, box);
    },
    [](ConnectionGeometry*, WORD, DWORD*, WORD*, WORD*) -> WORD { return kErrNoElement; },
};

ErrorCode NewModelGeometry(BlockRef* store, ConnectionGeometry** out) {
    // No connector is bound yet; the bind entry of kOps has to set the sheet before a box is asked
    // for.
    ModelGeometry* g = new (std::nothrow) ModelGeometry{{&kOps}, store, kNoSheet};
    *out = g ? &g->object : nullptr;
    return g ? 0 : kErrOutOfMemory;
}

const RoutingServices kServices = {NewModelGeometry};

}  // namespace

ErrorCode GetTriggerTarget(BlockRef* store, WORD connector, WORD end, WORD* target, WORD* parent) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, connector);
    const SheetRecord* record = e ? nullptr : CursorSheetRecord(&c);
    if (!e && !record) e = kErrNoElement;
    StandardFormula f{};
    if (!e) {
        *parent = record->parent;
        // Begin reads cell 11, and any nonzero end reads cell 12.
        e = ReadStandardFormulaEx(&c, kSectionSingleRows, kRowGlue, static_cast<BYTE>(kCellBegTrigger + (end ? 1 : 0)),
                                  &f, kKindTrigger);
    }
    ReleaseSheetCursor(&c);
    // No trigger, _MARKER(0) or any other formula: no glue.
    if (e == kErrNotStandardFormula || e == kErrNoFormulaDecoder) return kErrNoElement;
    if (e) return e;
    // A connector whose trigger names itself counts as unglued, so its box never depends on its
    // own size.
    if (f.sheet == kNoSheet || f.sheet == connector) return kErrNoElement;
    *target = f.sheet;
    return 0;
}

ErrorCode GetTriggerGlueBox(BlockRef* store, WORD connector, WORD end, GlueBox* box) {
    WORD target = kNoSheet, parent = kNoSheet;
    ErrorCode e = GetTriggerTarget(store, connector, end, &target, &parent);
    if (e) return e;
    TransformRow t{};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    e = SeekSheet(&c, target);
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kRowTransform, reinterpret_cast<BYTE*>(&t), sizeof t,
                                      nullptr, nullptr);
    ReleaseSheetCursor(&c);
    // A report that the row is longer than the buffer is accepted; only Width and Height are used
    // from it.
    if (e == kErrBufferTooSmall) e = 0;
    if (e) return e;
    // The target's local rectangle, its corners in the connector's parent.
    const double w = t.Width.value, h = t.Height.value;
    // All four corners are needed because the mapping may rotate: a 2 by 1 shape turned by 90
    // degrees covers a box 1 wide and 2 high.
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
        double x = 0, y = 0;
        e = MapPointBetweenShapes(&x, &y, corners[i][0], corners[i][1], target, parent, store);
        if (e) return e;
        // The first corner starts the box, so the caller's old values never mix in. If a later
        // corner fails, the box is left partly built and only the error code counts.
        if (i == 0) {
            *box = GlueBox{x, y, x, y};
        } else {
            box->xmin = std::min(box->xmin, x);
            box->xmax = std::max(box->xmax, x);
            box->ymin = std::min(box->ymin, y);
            box->ymax = std::max(box->ymax, y);
        }
    }
    return 0;
}

void RegisterConnectorGlueGeometry() { RegisterRoutingServices(&kServices); }
