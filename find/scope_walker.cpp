#include "find/scope_walker.h"

#include <cmath>
#include <new>

#include "core/component/class_table.h"
#include "core/store/object_store.h"
#include "find/search_class_table.h"
#include "find/text_objects.h"
#include "model/shapes/shape_text.h"
#include "render/shape_extents.h"
#include "sheet/sheet_cursor.h"

namespace {
constexpr WORD kFirstSheetType = 70;
constexpr WORD kLastSheetType = 78;
constexpr WORD kPageType = 21;
constexpr WORD kMasterType = 30;
}  // namespace

void ShapeWalkKey(BlockRef* container, WORD shape, double* x, double* y) {
    *x = *y = 0;
    ExtentRect e{};
    if (GetShapeExtents(container, 0, &e, shape) || !IsProperExtent(e)) return;
    *x = e.xmax - std::fabs(e.xmax - e.xmin) / 2;
    *y = e.ymax - std::fabs(e.ymax - e.ymin) / 2;
}

ScopeWalker::ScopeWalker(BlockRef* container, bool ownsContainer)
    : container_(container), ownsContainer_(ownsContainer) {}

ScopeWalker::~ScopeWalker() {
    delete child_;
    if (ownsContainer_ && container_) ReleaseBlock(&container_, nullptr, 0);
}

ErrorCode ScopeWalker::AddShapeToWalk(WORD id, WORD type) {
    // A shape without a text of its own or of its master is passed over.
    SheetCursor cursor;
    InitSheetCursor(&cursor, container_, 0);
    bool hasText = false;
    if (SeekSheet(&cursor, id) == 0) {
        SheetText text;
        if (GetSheetText(&cursor, &text, false, false) == 0) {
            hasText = true;
            ReleaseSheetText(&text);
        }
    }
    ReleaseSheetCursor(&cursor);
    if (!hasText) return 0;
    double x = 0, y = 0;
    ShapeWalkKey(container_, id, &x, &y);
    return list_.InsertByKey(id, type, x, y);
}

ErrorCode ScopeWalker::BuildWalkList() {
    delete child_;
    child_ = nullptr;
    current_ = nullptr;
    if (ErrorCode e = list_.Reset()) return e;
    if (!container_) return 0;
    BlockRef* child = nullptr;
    ErrorCode err = 0;
    for (WORD e = OpenBlockStep(container_, &child, 0, kStepFirst); e == 0 && !err; e = StepBlockRef(child, kStepNext)) {
        const WORD id = child->id, type = child->type;
        if (type >= kFirstSheetType && type <= kLastSheetType)
            err = AddShapeToWalk(id, type);
        else
            err = list_.InsertInOrder(id, type);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    current_ = list_.Head();
    return err;
}

ErrorCode ScopeWalker::RotateWalkToStart(WORD startShape) {
    if (startShape == kNoStartShape || !container_) return 0;
    WalkNode* start = list_.FindLast(startShape);
    if (!start && (container_->type == kPageType || container_->type == kMasterType)) {
        double x = 0, y = 0;
        ShapeWalkKey(container_, startShape, &x, &y);
        WalkNode* place = list_.FindPlace(x, y);
        start = place ? place->next : nullptr;
    }
    if (!start) return 0;
    list_.RotateToFront(start);
    if (container_->type == kPageType || container_->type == kMasterType) return list_.AppendCopyOfFirst();
    return 0;
}

void ScopeWalker::Reset() {
    delete child_;
    child_ = nullptr;
    current_ = list_.Head();
}

ErrorCode ScopeWalker::Next(IUnknown** out) {
    *out = nullptr;
    for (;;) {
        if (child_) {
            if (child_->Next(out) == 0) return 0;
            delete child_;
            child_ = nullptr;
        }
        if (!current_) return 1;
        current_ = current_->next;
        if (!current_) return 1;
        if (const CLSID* clsid = SearchTextClass(current_->type)) {
            ISearchSheetInit* init = nullptr;
            if (FAILED(CreateRegisteredObject(*clsid, nullptr, IID_ISearchSheetInit, reinterpret_cast<void**>(&init))))
                continue;
            HRESULT hr = init->Init(container_, current_->id);
            if (SUCCEEDED(hr)) hr = init->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
            init->Release();
            if (SUCCEEDED(hr)) return 0;
            *out = nullptr;
            continue;
        }
        // A page, master or list: walked in turn.
        BlockRef* inner = nullptr;
        if (OpenBlockById(container_, &inner, current_->id, 0)) continue;
        auto* walker = new (std::nothrow) ScopeWalker(inner, true);
        if (!walker) {
            ReleaseBlock(&inner, nullptr, 0);
            continue;
        }
        if (walker->BuildWalkList()) {
            delete walker;
            continue;
        }
        child_ = walker;
    }
}
