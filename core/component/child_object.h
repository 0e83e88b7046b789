// CVChild: a framework object that belongs to a parent.
//
// The child knows its parent through the parent's IVParentLink and the id the
// parent gave it; the parent holds the child through its IVChildLink, whose
// references are internal. While the child is referenced from outside it
// keeps its parent alive (ChildReferenceChanged(1) on the first external
// reference, (0) after the last), so a client holding only an item keeps the
// whole chain of parents.
#pragma once

#include "core/component/com_pair.h"

struct IVChangeSink;

// The side of a parent that its children call.
struct IVParentLink : IUnknown {
    // 1: the parent AddRefs its own main interface; 0: releases it.
    STDMETHOD(ChildReferenceChanged)(BOOL referenced) PURE;     // 3
    STDMETHOD(QueryParentObject)(REFIID iid, void** out) PURE;   // 4
    // E_INVALIDARG for an id outside the child table or an empty place.
    STDMETHOD(ReleaseChildById)(DWORD id) PURE;                  // 5
};

// The collection interface of a parent, in slot order. Positions and ids are
// zero-based.
struct IVParentCollection : IUnknown {
    STDMETHOD(NewEnum)(REFCLSID enumeratorClass, REFIID iid, void** out) PURE;  // 3
    STDMETHOD(ReleaseEnum)(IVChangeSink* sink) PURE;                            // 4
    STDMETHOD(Add)(IUnknown* object) PURE;                                      // 5
    STDMETHOD(AddAt)(LONG position, IUnknown* object) PURE;                     // 6
    STDMETHOD(AddAtID)(LONG id, IUnknown* object) PURE;                         // 7
    STDMETHOD(Remove)(IUnknown* object) PURE;                                   // 8
    STDMETHOD(DeleteAt)(LONG position) PURE;                                    // 9
    STDMETHOD(DeleteID)(LONG id) PURE;                                          // 10
    STDMETHOD(Unsupported11)(LONG value, void** out) PURE;                      // 11
    STDMETHOD(ItemAt)(LONG position, REFIID iid, void** out) PURE;              // 12
    STDMETHOD(ItemAtID)(LONG id, REFIID iid, void** out) PURE;                  // 13
    STDMETHOD(Unsupported14)(LONG a, LONG b, void** out) PURE;                  // 14
    STDMETHOD_(LONG, Count)() PURE;                                             // 15
    STDMETHOD(PositionOf)(LONG id, LONG* position) PURE;                        // 16
    STDMETHOD(Unsupported17)() PURE;                                            // 17
    STDMETHOD(SetOwnerSink)(IVChangeSink* sink) PURE;                           // 18
    STDMETHOD(ClearOwnerSink)() PURE;                                           // 19
};

// The side of a child that its parent calls. Its IUnknown slots are the
// object's internal ones: lookup kind 2, AddInternalRef, ReleaseInternalRef.
struct IVChildLink : IUnknown {
    STDMETHOD(SetParentLink)(IVParentLink* parent, DWORD id) PURE;  // 3
    STDMETHOD(QueryObject)(REFIID iid, void** out) PURE;            // 4: the ordinary QueryInterface
    STDMETHOD_(DWORD, GetChildId)() PURE;                           // 5
    virtual CVCOMObject* OwnerObject() PURE;                        // 6
};

// The child link's IUnknown, kept apart from the main table's.
class CVChildLinkInterface : public IVChildLink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) final;
    STDMETHODIMP_(ULONG) AddRef() final;
    STDMETHODIMP_(ULONG) Release() final;

protected:
    ~CVChildLinkInterface() = default;
};

class CVChild : public CVCOMPair, public CVChildLinkInterface {
    PLX_ABSTRACT_CLASS(CVChild)

public:
    void OnLastExternalRelease() override;  // 16
    void OnFirstExternalRef() override;     // 17
    virtual bool MayDetach() { return false; }  // 18: detach once no outside reference remains
    virtual void OnDetach() {}                  // 19

    STDMETHODIMP SetParentLink(IVParentLink* parent, DWORD id) override;
    STDMETHODIMP QueryObject(REFIID iid, void** out) override;
    STDMETHODIMP_(DWORD) GetChildId() override { return childId_; }

    // E_NOINTERFACE without parent, else the parent link's query.
    HRESULT QueryParent(REFIID iid, void** out);
    // The child's position in its parent's collection; -1 and E_FAIL without parent.
    HRESULT GetIndexInParent(LONG* position);
    // E_INVALIDARG without parent, else ReleaseChildById(id) on the parent link.
    HRESULT CallParentWithId();

    IVParentLink* ParentLink() const { return parent_; }
    IVChildLink* ChildLink() { return this; }

protected:
    CVChild() = default;
    ~CVChild() = default;

    IVParentLink* parent_ = nullptr;  // holds one reference
    DWORD childId_ = 0;
};
