/*
 * Measures an OLE object, resizes its shape to match, sends shape sizes back to objects, and draws
 * objects into a device context. On a view change, DeferredViewUpdate calls
 * UpdateShapeSizeFromObject, which measures with GetObjectExtent and records the result with
 * RecordObjectExtent. The shape's cells are edited only if that record changed, so a shape resized
 * by hand keeps its size while its object reports the same extent. PushShapeSizesToObjects goes
 * the other way and applies the inverse scale. Sites returned by FindShapeOleSite carry a
 * reference that each caller here releases.
 */
#include "ole/container/object_extents.h"

#include <cmath>
#include <cstring>

#include "core/component/hresult_map.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/drawing_scale.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/change_notices.h"
#include "ole/container/client_site.h"
#include "ole/objects/document_object.h"
#include "platform/ole/ole_objects.h"
#include "render/foreign_image_row.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "stencil/masters/master_commit.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 31600;
// The reported position is 31600 plus the source line. A SHORT ends at 32767, so source lines up
// to 1167 fit.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr BYTE kSingleRows = 1;
constexpr WORD kProtectionRowId = 15;

// The result of GetDrawingScale is ignored. Both scales start at 1, so one that is left unwritten
// means no scaling rather than a division by zero in the callers.
void Scales(BlockRef* sheet, double* pageScale, double* drawingScale) {
    *pageScale = *drawingScale = 1.0;
    GetDrawingScale(sheet, pageScale, nullptr, drawingScale, nullptr);
}

}  // namespace

// The outputs are zeroed first, so every failure leaves 0 by 0. The view interface is asked first
// because it can answer from the cached presentation without running the object; the object itself
// is asked only if it has no such interface. HIMETRIC counts hundredths of a millimetre, so cx
// 2540 is 25.4 mm, or one inch, and with a drawing scale of 2 and a page scale of 1 the width
// comes to two inches.
HRESULT GetObjectExtent(ClientSite* site, DWORD aspect, double* width, double* height) {
    *width = *height = 0;
    if (!site || !site->object) return E_UNEXPECTED;
    SIZEL size{};
    IViewObject2* view = nullptr;
    HRESULT hr;
    if (SUCCEEDED(site->object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)))) {
        hr = view->GetExtent(aspect, -1, nullptr, &size);
        view->Release();
    } else {
        hr = site->object->GetExtent(aspect, &size);
    }
    if (FAILED(hr)) return hr;
    SiteSheet sheet(site);
    double pageScale = 1, drawingScale = 1;
    if (sheet.sheet) Scales(sheet.sheet, &pageScale, &drawingScale);
    *width = ConvertToBaseUnits(size.cx / 100.0, kUnitMillimeters) * drawingScale / pageScale;
    *height = ConvertToBaseUnits(size.cy / 100.0, kUnitMillimeters) * drawingScale / pageScale;
    return S_OK;
}

// The lambda captures nothing, so the values and the result flag travel through the context
// pointer. The flag is set only inside the callback and therefore stays false when the edit fails
// before reaching it. The callback returns false when it wrote nothing, and both sides must match
// for that.
ErrorCode RecordObjectExtent(ClientSite* site, double width, double height, bool* unchanged) {
    struct Extent {
        double width, height;
        bool* unchanged;
    } x{width, height, unchanged};
    *unchanged = false;
    return EditOleImagePart(
        site,
        [](OleImagePart* part, void* context) {
            auto* x = static_cast<Extent*>(context);
            if (std::fabs(x->width - part->naturalWidth) <= kExtentUnchanged &&
                std::fabs(x->height - part->naturalHeight) <= kExtentUnchanged) {
                *x->unchanged = true;
                return false;
            }
            part->naturalWidth = x->width;
            part->naturalHeight = x->height;
            return true;
        },
        &x);
}

ErrorCode UpdateShapeSizeFromObject(ClientSite* site) {
    double w = 0, h = 0;
    HRESULT hr = GetObjectExtent(site, site->GetDrawAspect(), &w, &h);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    // An object with no width or no height is not an error. It returns before anything is
    // recorded, so the shape and the stored extent keep their values.
    if (w == 0 || h == 0) return 0;
    SiteSheet sheet(site);
    if (!sheet.sheet) return Fail(kErrNullRef, __LINE__);
    bool unchanged = false;
    ErrorCode e = RecordObjectExtent(site, w, h, &unchanged);
    if (e || unchanged) return e;
    SheetCursor c;
    InitSheetCursor(&c, sheet.sheet, 0);
    e = SeekSheet(&c, site->ids.shapeId);
    TransformRow t{};
    BYTE protection[64] = {};
    if (!e) e = GetRowWithInheritance(&c, kSingleRows, kTransformRow, reinterpret_cast<BYTE*>(&t), sizeof t, nullptr,
                                      nullptr);
    // A row longer than the buffer is accepted here, since only its leading part is used.
    if (e == kErrBufferTooSmall) e = 0;
    if (!e) {
        ErrorCode pe = GetRowWithInheritance(&c, kSingleRows, kProtectionRowId, protection, sizeof protection, nullptr,
                                             nullptr);
        // If the protection row cannot be read, both locks are cleared and sizing goes on as for
        // an unlocked shape.
        if (pe && pe != kErrBufferTooSmall) std::memset(protection, 0, sizeof protection);
    }
    bool widthChanged = false, heightChanged = false;
    // The tolerance is relative to the object's side. For h = 2 the limit is 0.002, so a shape
    // 2.0015 high is left alone and one 2.003 high is resized. Protection byte 1 locks the height
    // and byte 0 the width.
    if (!e && std::fabs(h - t.Height.value) > kSideTolerance * std::fabs(h) && h != 0 && !protection[1]) {
        e = SetShapeHeight(&c, h, nullptr);
        heightChanged = !e;
    }
    if (!e && std::fabs(w - t.Width.value) > kSideTolerance * std::fabs(w) && w != 0 && !protection[0]) {
        // The cursor is put back on the shape, because the height edit before it worked through
        // the same cursor.
        e = SeekSheet(&c, site->ids.shapeId);
        if (!e) e = SetShapeWidth(&c, w, nullptr);
        widthChanged = !e;
    }
    if (!e && site->ids.sheetType == kPartMaster) {
        // The master's shape and the master itself are marked as resized.
        if (IsBoundRef(c.sheetRef) && c.sheetRef->size >= sizeof(SheetRecord)) {
            c.sheetRef->address[16] |= 0x8;
            SetBlockFlags(c.sheetRef, kFlagModified);
        }
        // The mark fills bytes 18 and 19, so the block must hold at least 20 bytes.
        if (sheet.sheet->size >= 20) {
            const WORD mark = 1;
            std::memcpy(sheet.sheet->address + 18, &mark, 2);
            SetBlockFlags(sheet.sheet, kFlagModified);
        }
    }
    // Errors after InitSheetCursor are carried in e instead of returned, so that every path
    // reaches this release.
    ReleaseSheetCursor(&c);
    // A linked master shape's new size goes on to the master's instances.
    if (!e && site->ids.sheetType == kPartMaster && site->link && (widthChanged || heightChanged))
        e = PropagateMasterShapeSize(sheet.sheet, site->ids.shapeId, widthChanged, heightChanged);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode PropagateMasterShapeSize(BlockRef* master, WORD shapeId, bool widthChanged, bool heightChanged) {
    if (!master || !(widthChanged || heightChanged)) return 0;
    // The master's replay of an object change: its instances take the
    // named cells (and the object, which they show from the master).
    return ReplayObjectChange(master, shapeId, widthChanged, heightChanged);
}

// The extra reference keeps the site alive while the resize and the notice run. The notice goes
// out even if the resize failed. The queued mark is cleared before Release, which may destroy the
// site.
void DeferredViewUpdate(ClientSite* site) {
    site->AddRef();
    UpdateShapeSizeFromObject(site);
    SiteSheet sheet(site);
    if (sheet.sheet) NotifyChangeNow(kChangeSheetChanged, sheet.sheet, 0xFFFF, site->ids.shapeId, kChangeDetailObject);
    site->queuedUpdate = 0;
    site->Release();
}

ErrorCode ReadShapeSize(ClientSite* site, double* width, double* height) {
    *width = *height = 0;
    SiteSheet sheet(site);
    if (!sheet.sheet) return Fail(kErrNullRef, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, sheet.sheet, 0);
    ErrorCode e = SeekSheet(&c, site->ids.shapeId);
    TransformRow t{};
    // Reading with inheritance gives a shape without its own transform row the values it inherits.
    if (!e) e = GetRowWithInheritance(&c, kSingleRows, kTransformRow, reinterpret_cast<BYTE*>(&t), sizeof t, nullptr,
                                      nullptr);
    if (e == kErrBufferTooSmall) e = 0;
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    *width = t.Width.value;
    *height = t.Height.value;
    return 0;
}

// A shape without a loaded site is skipped, but a size that cannot be read ends the loop, with
// earlier objects already updated.
ErrorCode PushShapeSizesToObjects(BlockRef* sheet, const WORD* shapes, DWORD count) {
    if (!IsBoundRef(sheet) || !shapes) return 0;
    double pageScale = 1, drawingScale = 1;
    Scales(sheet, &pageScale, &drawingScale);
    const double ratio = pageScale / drawingScale;
    for (DWORD i = 0; i < count; ++i) {
        ClientSite* site = FindShapeOleSite(sheet, shapes[i], nullptr);
        if (!site) continue;
        DWORD misc = 0;
        if (site->object && SUCCEEDED(site->object->GetMiscStatus(site->GetDrawAspect(), &misc)) &&
            (misc & OLEMISC_RECOMPOSEONRESIZE)) {
            double w = 0, h = 0;
            if (ErrorCode e = ReadShapeSize(site, &w, &h)) {
                site->Release();
                return e;
            }
            // This inverts the scaling in GetObjectExtent. A width of 3 with page scale 1 and
            // drawing scale 2 gives 3 * 0.5 * 2540 = 3810. Fractions are cut toward zero.
            SIZEL size{static_cast<LONG>(std::trunc(w * ratio * 2540)), static_cast<LONG>(std::trunc(h * ratio * 2540))};
            HRESULT hr = S_OK;
            // SetExtent needs a running object, so it is started first. If SetExtent still fails,
            // Update is skipped and the loop goes on.
            if (!OleIsRunning(site->object)) RunOleObject(site, &hr, nullptr);
            if (SUCCEEDED(site->object->SetExtent(site->GetDrawAspect(), &size))) site->object->Update();
        }
        site->Release();
    }
    return 0;
}

// Uses the shape's loaded site or loads one; link and icon apply only to a newly loaded site. A
// site without an object draws nothing and returns 0.
ErrorCode DrawOleObject(BlockRef* sheet, WORD shapeId, HDC dc, HDC targetInfo, const RECTL& bounds,
                        const RECTL* windowBounds, bool link, bool icon) {
    ClientSite* site = FindShapeOleSite(sheet, shapeId, nullptr);
    if (!site) {
        WORD group = 0xFFFF;
        BlockRef* shape = nullptr;
        if (OpenBlockById(sheet, &shape, shapeId, 0) == 0) {
            // The group id sits at offset 2 of the shape's record and stays 0xFFFF if the shape
            // cannot be opened.
            if (shape->size >= sizeof(SheetRecord)) std::memcpy(&group, shape->address + 2, 2);
            ReleaseBlock(&shape, nullptr, 0);
        }
        ErrorCode e = LoadOleObjectSite(sheet, group, shapeId, nullptr, false, &site, nullptr);
        if (e) return e;
        site->link = link;
        site->icon = icon;
    }
    if (site->link)
        if (DocumentRecordObject* doc = DocumentObjectOfRecord(site->ids.document)) doc->SetStoreByte(1);
    ErrorCode e = 0;
    if (site->object) {
        IViewObject* view = nullptr;
        // IViewObject2 derives from IViewObject, so either answer can be used through the one
        // pointer.
        if (FAILED(site->object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view))) &&
            FAILED(site->object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) {
            e = Fail(HresultToError(E_NOINTERFACE), __LINE__);
        } else {
            HRESULT hr = windowBounds ? view->Draw(site->GetDrawAspect(), -1, nullptr, nullptr, targetInfo, dc, &bounds,
                                                   windowBounds, nullptr, 0)
                                      : view->Draw(site->GetDrawAspect(), -1, nullptr, nullptr, 0, dc, &bounds, &bounds,
                                                   nullptr, 0);
            view->Release();
            if (FAILED(hr)) e = Fail(HresultToError(hr), __LINE__);
        }
    }
    site->Release();
    return e;
}

bool IsSiteShownOpen(BlockRef* sheet, WORD shapeId) {
    ClientSite* site = FindShapeOleSite(sheet, shapeId, nullptr);
    if (!site) return false;
    // The flag is copied before Release, after which the site may be gone.
    const bool open = site->shownOpen;
    site->Release();
    return open;
}
