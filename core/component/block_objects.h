// Objects attached to store blocks, and block paths that find a block again.
//
// A container block whose type descriptor names a framework class carries an
// attached COM object (its header's attached-object word holds a 32-bit
// handle of the object's unknown). The store gives every attached object a
// CDMInternalObject that keeps the block's path from the top of its
// reference chain, so that the object opens its block only for the length of
// an operation. CVDMPath is a stand-alone path from a document's root block
// that clients create by class id.
#pragma once

#include "core/base/errors.h"
#include "core/component/com_object.h"
#include "core/store/block_ref.h"

struct DocumentRecord;

// The store's internal object of an attached object.
struct IVDMInternalObject : IUnknown {
    STDMETHOD(CloseInternalTarget)() PURE;                      // 3
    STDMETHOD(BuildBlockPath)(BlockRef* ref) PURE;              // 4
    STDMETHOD(Unimplemented5)() PURE;                           // 5: E_NOTIMPL
    STDMETHOD(OpenInternalTarget)(BlockRef** out) PURE;         // 6
    STDMETHOD(Unimplemented7)() PURE;                           // 7: E_NOTIMPL
    virtual CVCOMObject* OwnerObject() PURE;                    // 8
};

// The interface through which the store attaches every attached object.
struct IVDMAssociation : IUnknown {
    STDMETHOD(AttachUnknown)(IVDMInternalObject* internal) PURE;  // 3
    STDMETHOD(DetachUnknown)() PURE;                              // 4
    STDMETHOD(HandsOff)() PURE;                                   // 5: give up what is held open in the file
    virtual CVCOMObject* OwnerObject() PURE;                      // 6
};

// CVDMPath's primary interface.
struct IVDMPathSource : IUnknown {
    STDMETHOD(SetPathFromBlock)(BlockRef* ref) PURE;  // 3
    virtual CVCOMObject* OwnerObject() PURE;          // 4
};

struct IVDMPath : IUnknown {
    STDMETHOD(OpenPathTarget)(BlockRef** out) PURE;                           // 3
    STDMETHOD(ClosePathTarget)(BlockRef* ref) PURE;                           // 4
    STDMETHOD_(WORD, GetPathTargetType)() PURE;                               // 5: 0xFFFF when empty
    STDMETHOD(GetPathDocumentRoot)(BlockRef** out) PURE;                      // 6
    STDMETHOD_(WORD, GetPathStepCount)() PURE;                                // 7
    STDMETHOD(OpenPathStep)(BlockRef* parent, BlockRef** out, WORD step) PURE;  // 8
    STDMETHOD_(LONG, GetPathStep)(WORD step) PURE;                            // 9: -1 beyond the count
    virtual CVCOMObject* OwnerObject() PURE;                                  // 10
};

class CDMInternalObject : public CVCOMObject, public CVInterface<IVDMInternalObject> {
    PLX_FRAMEWORK_CLASS(CDMInternalObject)

public:
    CDMInternalObject() = default;
    ~CDMInternalObject();

    STDMETHODIMP CloseInternalTarget() override;
    STDMETHODIMP BuildBlockPath(BlockRef* ref) override;
    STDMETHODIMP Unimplemented5() override { return E_NOTIMPL; }
    STDMETHODIMP OpenInternalTarget(BlockRef** out) override;
    STDMETHODIMP Unimplemented7() override { return E_NOTIMPL; }

    const WORD* Steps() const { return steps_; }

private:
    WORD* steps_ = nullptr;  // ended by 0 (MemNew)
    BlockRef* root_ = nullptr;
    BlockRef* current_ = nullptr;
};

class CDMAssocUnknown : public CVCOMObject, public CVInterface<IVDMAssociation> {
    PLX_FRAMEWORK_CLASS(CDMAssocUnknown)

public:
    CDMAssocUnknown() = default;
    ~CDMAssocUnknown();

    STDMETHODIMP AttachUnknown(IVDMInternalObject* internal) override;
    STDMETHODIMP DetachUnknown() override;
    STDMETHODIMP HandsOff() override { return S_OK; }

    IVDMInternalObject* InternalObject() const { return internal_; }

private:
    IVDMInternalObject* internal_ = nullptr;
};

class CVDMPath : public CVCOMObject, public CVInterface<IVDMPathSource>, public CVInterface<IVDMPath> {
    PLX_FRAMEWORK_CLASS(CVDMPath)

public:
    CVDMPath() = default;
    ~CVDMPath();

    STDMETHODIMP SetPathFromBlock(BlockRef* ref) override;
    STDMETHODIMP OpenPathTarget(BlockRef** out) override;
    STDMETHODIMP ClosePathTarget(BlockRef* ref) override;
    STDMETHODIMP_(WORD) GetPathTargetType() override { return targetType_; }
    STDMETHODIMP GetPathDocumentRoot(BlockRef** out) override;
    STDMETHODIMP_(WORD) GetPathStepCount() override { return stepCount_; }
    STDMETHODIMP OpenPathStep(BlockRef* parent, BlockRef** out, WORD step) override;
    STDMETHODIMP_(LONG) GetPathStep(WORD step) override;

private:
    void Empty();

    WORD targetType_ = 0xFFFF;
    DocumentRecord* document_ = nullptr;
    WORD* steps_ = nullptr;  // ended by 0 (MemNew)
    WORD stepCount_ = 0;
};

// Types of 9 or less belong to the store and take no path.
constexpr bool IsPathableType(WORD type) { return type > 9; }

// The interface of the object attached to a container block (storage kinds 3
// and 4), creating the object first from the class id of the block's type
// and attaching a CDMInternalObject that holds the block's path.
// E_INVALIDARG for other kinds, E_NOINTERFACE when the type names no class.
HRESULT GetBlockObject(BlockRef* container, REFIID iid, void** out);
// For a document root (type 20): makes sure its attached object exists.
// Other blocks, and a root type that names no class, need nothing.
ErrorCode EnsureDocumentObject(BlockRef* ref);
// Detaches the attached object (DetachUnknown), releases it and clears the
// block's attached-object word; for the close of what owns the block.
ErrorCode ReleaseBlockObject(BlockRef* container);
// The attached object's unknown (not AddRef'd), null when none.
IUnknown* PeekBlockObject(BlockRef* container);
