// The holders through which the document linking add-on reaches the
// program: each holds one counted reference to an object's typed proxy and
// forwards the members the add-on uses; a member that answers an object
// fills a holder of that object's type. Documents, pages, windows and
// masters are set only while their object still answers its Application.
#pragma once

#include <string>

#include "addons/addonsupport/proxy_refs.h"

// Owns one reference for as long as it is set. Copies each count their own, so they can be
// destroyed in any order. There is no move constructor, so moving a holder copies it and costs an
// AddRef and a Release.
class ObjectHolder {
public:
    ObjectHolder() = default;
    // ref_ already has its null initializer when Attach runs, so there is no earlier reference to
    // release.
    explicit ObjectHolder(IUnknown* reference) { Attach(reference); }
    ObjectHolder(const ObjectHolder& other) { Attach(other.ref_); }
    ObjectHolder& operator=(const ObjectHolder& other) {
        if (this != &other) Attach(other.ref_);
        return *this;
    }
    virtual ~ObjectHolder() { Release(); }
    virtual bool IsSet() const { return ref_ != nullptr; }
    // The held reference goes; the new one is held and counted.
    void Attach(IUnknown* reference) {
        // The AddRef has to come first. If the holder has the sole reference to the same object,
        // the count goes 1, 2, 1; the other way round it would reach 0 and the object would be
        // destroyed before it was stored again.
        if (reference) reference->AddRef();
        if (ref_) ref_->Release();
        ref_ = reference;
    }
    void Release() {
        if (ref_) ref_->Release();
        // Clearing the pointer makes a second Release, or the destructor after an explicit one, do
        // nothing.
        ref_ = nullptr;
    }
    // A borrowed pointer: no reference is added, so it is good only while some holder still keeps
    // the object, and the caller must not release it.
    IUnknown* Reference() const { return ref_; }

protected:
    // Kept untyped so that one class can do the counting. The real type is known only to
    // TypedHolder, which casts without checking.
    IUnknown* ref_ = nullptr;
};

// Attaches the holder to a member's raw answer and lets the raw one go.
template <class Raw>
HRESULT Filled(HRESULT hr, Raw* raw, ObjectHolder* out) {
    // With a null raw nothing is attached and out keeps its former object, even when hr is a
    // success; that is why callers test Get() as well. A non-null raw is released on failure too.
    // Since out is a plain ObjectHolder, the compiler does not check that raw's type fits the
    // holder passed.
    if (raw) {
        if (SUCCEEDED(hr)) out->Attach(raw);
        raw->Release();
    }
    return hr;
}

// AsksApplication decides what IsSet means: a null test by default, or a question to the object
// itself when true.
template <class I, bool AsksApplication = false>
class TypedHolder : public ObjectHolder {
public:
    using ObjectHolder::ObjectHolder;
    // A static_cast and no QueryInterface, so whatever was attached must really be an I. It can
    // return a pointer while IsSet is false.
    I* Get() const { return static_cast<I*>(ref_); }
    bool IsSet() const override {
        if (!ref_) return false;
        // Since this is if constexpr in a template, an interface without an Application member
        // still compiles as long as the flag is false.
        if constexpr (AsksApplication) {
            IApplicationProxy* app = nullptr;
            // This calls the object each time, so it is not a cheap test. A success code with a
            // null application counts as no.
            const bool answers = SUCCEEDED(Get()->Application(&app)) && app;
            // The answer arrives with its own reference, which must go back or each IsSet would
            // leave one behind on the application.
            if (app) app->Release();
            return answers;
        } else {
            return true;
        }
    }
};

// Declared ahead because the classes name one another in their signatures, some before their
// definition; pointers need no more than this.
class ApplicationHolder;
class DocumentHolder;
class DocumentsHolder;
class PageHolder;
class PagesHolder;
class ShapeHolder;
class ShapesHolder;
class CellHolder;
class MasterHolder;
class MastersHolder;
class WindowHolder;
class SelectionHolder;
class ConnectsHolder;
class ConnectHolder;

// The inherited constructor taking a reference stops at TypedHolder, so this and the holders below
// start empty or as copies and get their object through Attach.
class ApplicationHolder : public TypedHolder<IApplicationProxy> {
public:
    HRESULT ActiveDocument(DocumentHolder* out) const;
    HRESULT ActivePage(PageHolder* out) const;
    HRESULT ActiveWindow(WindowHolder* out) const;
    HRESULT Documents(DocumentsHolder* out) const;
    HRESULT SetScreenUpdating(SHORT on) const;
    HRESULT WindowHandle(SHORT* handle) const;
};

class DocumentHolder : public TypedHolder<IDocumentProxy, true> {
public:
    HRESULT Masters(MastersHolder* out) const;
    HRESULT Pages(PagesHolder* out) const;
    HRESULT Drop(const ObjectHolder& object, SHORT x, SHORT y, MasterHolder* out) const;
};

class DocumentsHolder : public TypedHolder<IDocumentsProxy> {
public:
    HRESULT Open(const std::string& name, DocumentHolder* out) const;
};

class PageHolder : public TypedHolder<IPageProxy, true> {
public:
    HRESULT Document(DocumentHolder* out) const;
    HRESULT Paste() const;
    HRESULT DrawRectangle(double x1, double y1, double x2, double y2, ShapeHolder* out) const;
    HRESULT Name(std::string* name) const;
    HRESULT SetName(const std::string& name) const;
    HRESULT Shapes(ShapesHolder* out) const;
    HRESULT Drop(const ObjectHolder& object, double x, double y, ShapeHolder* out) const;
    HRESULT CenterDrawing() const;
};

class PagesHolder : public TypedHolder<IPagesProxy> {
public:
    HRESULT Item(const VARIANT& indexOrName, PageHolder* out) const;
    HRESULT Count(SHORT* count) const;
    HRESULT Add(PageHolder* out) const;
};

// Uses the plain null test, so IsSet on a shape says nothing about whether the shape still exists.
class ShapeHolder : public TypedHolder<IShapeProxy> {
public:
    HRESULT Application(ApplicationHolder* out) const;
    HRESULT Type(SHORT* type) const;
    HRESULT Cells(const std::string& name, CellHolder* out) const;
    HRESULT CellsSRC(SHORT section, SHORT row, SHORT column, CellHolder* out) const;
    HRESULT Text(std::string* text) const;
    HRESULT SetText(const std::string& text) const;
    HRESULT RowCount(SHORT section, SHORT* count) const;
    HRESULT AddSection(SHORT section, SHORT* added) const;
    HRESULT DeleteSection(SHORT section) const;
    HRESULT AddRow(SHORT section, SHORT row, SHORT tag, SHORT* added) const;
    HRESULT DeleteRow(SHORT section, SHORT row) const;
    HRESULT SectionExists(SHORT section, SHORT localOnly, bool* exists) const;
    HRESULT NameID(std::string* name) const;
    HRESULT Connects(ConnectsHolder* out) const;
};

class ShapesHolder : public TypedHolder<IShapesProxy> {
public:
    HRESULT Item(const VARIANT& indexOrName, ShapeHolder* out) const;
    HRESULT Count(SHORT* count) const;
};

class CellHolder : public TypedHolder<ICellProxy> {
public:
    HRESULT Formula(std::string* formula) const;
    HRESULT SetFormula(const std::string& formula) const;
    HRESULT Result(SHORT unit, double* value) const;
    HRESULT ResultIU(double* value) const;
    HRESULT SetResultIU(double value) const;
    HRESULT Units(SHORT* unit) const;
};

class MasterHolder : public TypedHolder<IMasterProxy, true> {
public:
    HRESULT SetName(const std::string& name) const;
    HRESULT Shapes(ShapesHolder* out) const;
};

class MastersHolder : public TypedHolder<IMastersProxy> {
public:
    HRESULT Item(const VARIANT& indexOrName, MasterHolder* out) const;
};

class WindowHolder : public TypedHolder<IWindowProxy, true> {
public:
    HRESULT SetPage(const std::string& name) const;
    HRESULT Selection(SelectionHolder* out) const;
    HRESULT Select(const ObjectHolder& shape, SHORT flags) const;
    HRESULT Copy() const;
    HRESULT Delete() const;
};

class SelectionHolder : public TypedHolder<ISelectionProxy> {
public:
    HRESULT Item(SHORT index, ShapeHolder* out) const;
    HRESULT Count(SHORT* count) const;
};

class ConnectsHolder : public TypedHolder<IConnectsProxy> {
public:
    HRESULT Item(SHORT index, ConnectHolder* out) const;
    HRESULT Count(SHORT* count) const;
};

class ConnectHolder : public TypedHolder<IConnectProxy> {
public:
    HRESULT ToSheet(ShapeHolder* out) const;
};

// The running program's Application, never a new one: the support
// library's code (2 when a running copy was found).
WORD GetRunningApplication(ApplicationHolder* holder);
