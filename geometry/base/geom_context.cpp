/*
 * Builds the context that carries flattening tolerance, scale ratio and transforms, either from a
 * render context or from a bare tolerance. Both creation functions make the object through the
 * class table and then initialise it, and the caller receives a reference to release.
 */
#include "geometry/base/geom_context.h"

#include <cmath>

#include "core/component/class_table.h"
#include "geometry/base/render_context.h"

namespace {
constexpr SHORT kLine = 28550;

void SetFromMatrix(CTransform* t, const AffineMatrix& m) { t->Set(m.m00, m.m01, m.m10, m.m11, CGeomPoint(m.tx, m.ty)); }
}  // namespace

PLX_DEFINE_CLASS(CContext, CVCOMObject, CLSID_CContext, IID_IGeomContext, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CContext)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IGeomContext, IGeomContext)
PLX_INTERFACE_MAP_END()

STDMETHODIMP CContext::InitFromRenderContext(const RenderContext* ctx) {
    if (!ctx) return E_UNEXPECTED;
    SetFromMatrix(&device_, ctx->device);
    SetFromMatrix(&current_, ctx->current);
    DrawingToPaperLength(ctx, 1.0, &scaleRatio_);
    double pixel;
    DeviceLengthToPageX(ctx, 1, &pixel);
    // Half the page length of one device pixel; the absolute value covers a mirrored axis.
    tolerance_ = std::fabs(pixel) / 2;
    // Written as a negation so that NaN is refused too. The transforms and the ratio have already
    // been replaced by then.
    if (!(tolerance_ > 1e-6)) return E_UNEXPECTED;
    return S_OK;
}

STDMETHODIMP_(ErrorCode) CContext::ResetContext(double tolerance) {
    current_.SetIdentity();
    device_.SetIdentity();
    // Flattening divides by the tolerance and takes acos(1 - tol / r): a
    // zero, negative or NaN tolerance would make its piece counts undefined.
    tolerance_ = tolerance > 1e-9 ? tolerance : 1e-9;
    return 0;
}

STDMETHODIMP_(ErrorCode) CContext::SetTolerance(double tolerance) {
    // NaN fails every comparison, so the negated test catches it.
    if (!(tolerance >= 1e-9)) return kErrGeomArgument;
    tolerance_ = tolerance;
    return 0;
}

ErrorCode CreateGeomContext(const RenderContext* ctx, IGeomContext** out) {
    *out = nullptr;
    IGeomContext* context = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CContext, nullptr, IID_IGeomContext, reinterpret_cast<void**>(&context))) ||
        !context)
        return ReportError(kErrNoElement, nullptr, kLine + 1);
    if (FAILED(context->InitFromRenderContext(ctx))) {
        // The object exists but could not be initialised, so its reference is given back and *out
        // stays null.
        context->Release();
        return ReportError(kErrNoElement, nullptr, kLine + 2);
    }
    *out = context;
    return 0;
}

IGeomContext* NewGeomContext(double tolerance) {
    IGeomContext* context = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CContext, nullptr, IID_IGeomContext, reinterpret_cast<void**>(&context))))
        return nullptr;
    if (context) context->ResetContext(tolerance);
    return context;
}
