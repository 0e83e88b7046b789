// The geometry drawing context: what a segment needs when it is flattened
// for drawing, tracing or dragging (the flattening tolerance, the page to
// drawing scale ratio, and the render context's two transforms), as a
// framework object behind IGeomContext.
#pragma once

#include "core/base/errors.h"
#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "geometry/base/transform.h"

struct RenderContext;
class CContext;

constexpr CLSID CLSID_CContext = FrameworkGuid(0x000D0002);
constexpr IID IID_IGeomContext = FrameworkGuid(0x000D0003);

struct IGeomContext : IUnknown {
    // S_OK, or E_UNEXPECTED for a null render context or a tolerance of at
    // most 1e-6 (nothing reported).
    STDMETHOD(InitFromRenderContext)(const RenderContext* ctx) PURE;  // 3
    // Both transforms the identity; a tolerance not above 1e-9 (or NaN) is
    // stored as 1e-9. Returns 0.
    STDMETHOD_(ErrorCode, ResetContext)(double tolerance) PURE;  // 4
    STDMETHOD_(ErrorCode, SetScaleRatio)(double ratio) PURE;     // 5
    STDMETHOD_(CTransform*, GetCurrentTransform)() PURE;         // 6: shape-local to page
    STDMETHOD_(CTransform*, GetDeviceTransform)() PURE;          // 7: shape-local to device
    STDMETHOD_(double, GetTolerance)() PURE;                     // 8
    // 2624 (not reported, nothing changed) below 1e-9 or for NaN.
    STDMETHOD_(ErrorCode, SetTolerance)(double tolerance) PURE;  // 9
    STDMETHOD_(double, GetScaleRatio)() PURE;                    // 10
    STDMETHOD_(CContext*, GetContextObject)() PURE;              // 11
    virtual CVCOMObject* OwnerObject() PURE;
};

class CContext : public CVCOMObject, public CVInterface<IGeomContext> {
    PLX_FRAMEWORK_CLASS(CContext)

public:
    CContext() = default;
    ~CContext() = default;

    STDMETHODIMP InitFromRenderContext(const RenderContext* ctx) override;
    STDMETHODIMP_(ErrorCode) ResetContext(double tolerance) override;
    STDMETHODIMP_(ErrorCode) SetScaleRatio(double ratio) override {
        scaleRatio_ = ratio;
        return 0;
    }
    STDMETHODIMP_(CTransform*) GetCurrentTransform() override { return &current_; }
    STDMETHODIMP_(CTransform*) GetDeviceTransform() override { return &device_; }
    STDMETHODIMP_(double) GetTolerance() override { return tolerance_; }
    STDMETHODIMP_(ErrorCode) SetTolerance(double tolerance) override;
    STDMETHODIMP_(double) GetScaleRatio() override { return scaleRatio_; }
    STDMETHODIMP_(CContext*) GetContextObject() override { return this; }

private:
    double tolerance_ = 0;  // in page units
    double scaleRatio_ = 1;
    CTransform current_;
    CTransform device_;
};

// Creates a context by class identifier and initialises it from the render
// context; any failure is reported and gives 1 (and a null *out).
ErrorCode CreateGeomContext(const RenderContext* ctx, IGeomContext** out);
// A context reset with the tolerance (both transforms the identity),
// created by class identifier; null when it cannot be made.
IGeomContext* NewGeomContext(double tolerance);
