/*
 * Forwards calls from the add-on's holders to the typed proxies they hold, and converts strings on
 * the way in and out. Each holder method starts with HELD, so an empty holder answers E_POINTER
 * before its proxy is touched. Strings going in live in an OwnedBstr for the length of the call;
 * those coming back go through Text. Calls that ask for another object hand the HRESULT and the
 * raw pointer to Filled, while DocumentHolder::Drop does its own conversion and release.
 * GetRunningApplication is the entry point: it attaches the application, from which the active
 * document, page and window are asked for.
 */
#include "addons/doclnk/object_holders.h"

#include "addons/addonsupport/app_server.h"

namespace {
// The answer of a method called on an empty holder. It is a failure code, so SUCCEEDED and FAILED
// chains in the callers stop on it like on a proxy's own error.
constexpr HRESULT kNotHeld = E_POINTER;

// b is taken by reference on purpose: the callers write the call that fills it in the same
// argument list, and its text is read only in this body, after that call has returned. On failure
// *out keeps its old value, and a null out just drops the text.
HRESULT Text(HRESULT hr, const OwnedBstr& b, std::string* out) {
    if (SUCCEEDED(hr) && out) *out = b.Ansi();
    return hr;
}
}  // namespace

// A macro rather than a function because it has to return from the method that uses it. It tests
// Get(), not IsSet(), so it costs no call to the object and does not notice one that has stopped
// answering. It must come before anything that needs releasing.
#define HELD(h) \
    if (!(h).Get()) return kNotHeld

// --- Application ---------------------------------------------------------
HRESULT ApplicationHolder::ActiveDocument(DocumentHolder* out) const {
    HELD(*this);
    IDocumentProxy* raw = nullptr;
    return Filled(Get()->ActiveDocument(&raw), raw, out);
}
HRESULT ApplicationHolder::ActivePage(PageHolder* out) const {
    HELD(*this);
    IPageProxy* raw = nullptr;
    return Filled(Get()->ActivePage(&raw), raw, out);
}
HRESULT ApplicationHolder::ActiveWindow(WindowHolder* out) const {
    HELD(*this);
    IWindowProxy* raw = nullptr;
    return Filled(Get()->ActiveWindow(&raw), raw, out);
}
HRESULT ApplicationHolder::Documents(DocumentsHolder* out) const {
    HELD(*this);
    IDocumentsProxy* raw = nullptr;
    return Filled(Get()->Documents(&raw), raw, out);
}
// Nothing here remembers or restores the earlier setting; a caller that passes 0 has to pass 1
// itself on the way out, as CompletePageLink does.
HRESULT ApplicationHolder::SetScreenUpdating(SHORT on) const {
    HELD(*this);
    return Get()->put_ScreenUpdating(on);
}
HRESULT ApplicationHolder::WindowHandle(SHORT* handle) const {
    HELD(*this);
    return Get()->WindowHandle(handle);
}

// --- Document and Documents -----------------------------------------------
HRESULT DocumentHolder::Masters(MastersHolder* out) const {
    HELD(*this);
    IMastersProxy* raw = nullptr;
    return Filled(Get()->Masters(&raw), raw, out);
}
HRESULT DocumentHolder::Pages(PagesHolder* out) const {
    HELD(*this);
    IPagesProxy* raw = nullptr;
    return Filled(Get()->Pages(&raw), raw, out);
}
// Works in document coordinates given as SHORT and yields a master, unlike PageHolder::Drop, which
// takes doubles and yields a shape. An empty object is not caught here: its null reference is
// passed on to the proxy.
HRESULT DocumentHolder::Drop(const ObjectHolder& object, SHORT x, SHORT y, MasterHolder* out) const {
    HELD(*this);
    IShapeProxy* raw = nullptr;  // the member answers the new master through the shape slot's type
    const HRESULT hr = Get()->Drop(object.Reference(), x, y, &raw);
    // Tested apart from hr, so that a pointer handed back along with a failure is still released.
    if (raw) {
        IMasterProxy* master = nullptr;
        // QueryInterface gives a second counted reference, and Attach takes a third for the
        // holder. The two releases below drop the first two, leaving the holder's alone. If the
        // query fails, out stays as it was while hr still reports success, so callers must also
        // test out->Get(), as SaveTitleBarMaster does.
        if (SUCCEEDED(hr) && SUCCEEDED(raw->QueryInterface(IID_TypedProxyInterface, reinterpret_cast<void**>(&master))))
            out->Attach(master);
        if (master) master->Release();
        raw->Release();
    }
    return hr;
}
HRESULT DocumentsHolder::Open(const std::string& name, DocumentHolder* out) const {
    HELD(*this);
    // A named local, so the BSTR stays allocated until the proxy call has returned.
    OwnedBstr n(name);
    IDocumentProxy* raw = nullptr;
    return Filled(Get()->Open(n.Get(), &raw), raw, out);
}

// --- Page and Pages -----------------------------------------------------------
HRESULT PageHolder::Document(DocumentHolder* out) const {
    HELD(*this);
    IDocumentProxy* raw = nullptr;
    return Filled(Get()->Document(&raw), raw, out);
}
HRESULT PageHolder::Paste() const {
    HELD(*this);
    return Get()->Paste();
}
HRESULT PageHolder::DrawRectangle(double x1, double y1, double x2, double y2, ShapeHolder* out) const {
    HELD(*this);
    IShapeProxy* raw = nullptr;
    return Filled(Get()->DrawRectangle(x1, y1, x2, y2, &raw), raw, out);
}
// On failure the caller's string is left as it was, so a string reused between calls can still
// carry an older name.
HRESULT PageHolder::Name(std::string* name) const {
    HELD(*this);
    OwnedBstr b;
    return Text(Get()->Name(b.Out()), b, name);
}
HRESULT PageHolder::SetName(const std::string& name) const {
    HELD(*this);
    OwnedBstr n(name);
    return Get()->put_Name(n.Get());
}
HRESULT PageHolder::Shapes(ShapesHolder* out) const {
    HELD(*this);
    IShapesProxy* raw = nullptr;
    return Filled(Get()->Shapes(&raw), raw, out);
}
HRESULT PageHolder::Drop(const ObjectHolder& object, double x, double y, ShapeHolder* out) const {
    HELD(*this);
    IShapeProxy* raw = nullptr;
    return Filled(Get()->Drop(object.Reference(), x, y, &raw), raw, out);
}
HRESULT PageHolder::CenterDrawing() const {
    HELD(*this);
    return Get()->CenterDrawing();
}
// The VARIANT stays the caller's: one that owns a string has to be cleared by the caller after
// this returns, as CompletePageLink does with the page name.
HRESULT PagesHolder::Item(const VARIANT& indexOrName, PageHolder* out) const {
    HELD(*this);
    IPageProxy* raw = nullptr;
    return Filled(Get()->Item(indexOrName, &raw), raw, out);
}
// The pointer goes to the proxy unchecked, unlike the string getters, where a null output is
// tolerated.
HRESULT PagesHolder::Count(SHORT* count) const {
    HELD(*this);
    return Get()->Count(count);
}
HRESULT PagesHolder::Add(PageHolder* out) const {
    HELD(*this);
    IPageProxy* raw = nullptr;
    return Filled(Get()->Add(&raw), raw, out);
}

// --- Shape and Shapes ---------------------------------------------------------
HRESULT ShapeHolder::Application(ApplicationHolder* out) const {
    HELD(*this);
    IApplicationProxy* raw = nullptr;
    return Filled(Get()->Application(&raw), raw, out);
}
HRESULT ShapeHolder::Type(SHORT* type) const {
    HELD(*this);
    return Get()->Type(type);
}
HRESULT ShapeHolder::Cells(const std::string& name, CellHolder* out) const {
    HELD(*this);
    OwnedBstr n(name);
    ICellProxy* raw = nullptr;
    return Filled(Get()->Cells(n.Get(), &raw), raw, out);
}
HRESULT ShapeHolder::CellsSRC(SHORT section, SHORT row, SHORT column, CellHolder* out) const {
    HELD(*this);
    ICellProxy* raw = nullptr;
    return Filled(Get()->CellsSRC(section, row, column, &raw), raw, out);
}
HRESULT ShapeHolder::Text(std::string* text) const {
    HELD(*this);
    OwnedBstr b;
    // The leading :: is needed: inside ShapeHolder the plain name Text finds this member and hides
    // the helper at the top.
    return ::Text(Get()->Text(b.Out()), b, text);
}
HRESULT ShapeHolder::SetText(const std::string& text) const {
    HELD(*this);
    OwnedBstr t(text);
    return Get()->put_Text(t.Get());
}
HRESULT ShapeHolder::RowCount(SHORT section, SHORT* count) const {
    HELD(*this);
    return Get()->RowCount(section, count);
}
HRESULT ShapeHolder::AddSection(SHORT section, SHORT* added) const {
    HELD(*this);
    // Gives the proxy a place to write when the caller passes null for added, as WriteBackLink
    // does; AddRow uses the same device.
    SHORT ignored = 0;
    return Get()->AddSection(section, added ? added : &ignored);
}
HRESULT ShapeHolder::DeleteSection(SHORT section) const {
    HELD(*this);
    return Get()->DeleteSection(section);
}
HRESULT ShapeHolder::AddRow(SHORT section, SHORT row, SHORT tag, SHORT* added) const {
    HELD(*this);
    SHORT ignored = 0;
    return Get()->AddRow(section, row, tag, added ? added : &ignored);
}
HRESULT ShapeHolder::DeleteRow(SHORT section, SHORT row) const {
    HELD(*this);
    return Get()->DeleteRow(section, row);
}
HRESULT ShapeHolder::SectionExists(SHORT section, SHORT localOnly, bool* exists) const {
    HELD(*this);
    // The proxy answers a LONG; any nonzero value counts as true.
    LONG answer = 0;
    const HRESULT hr = Get()->SectionExists(section, localOnly, &answer);
    // A failed call writes false, so "could not ask" looks like "not there" unless the returned
    // code is checked. With an empty holder HELD returns earlier and *exists is not written, so
    // callers should initialize it.
    if (exists) *exists = SUCCEEDED(hr) && answer != 0;
    return hr;
}
HRESULT ShapeHolder::NameID(std::string* name) const {
    HELD(*this);
    OwnedBstr b;
    return ::Text(Get()->NameID(b.Out()), b, name);
}
HRESULT ShapeHolder::Connects(ConnectsHolder* out) const {
    HELD(*this);
    IConnectsProxy* raw = nullptr;
    return Filled(Get()->Connects(&raw), raw, out);
}
HRESULT ShapesHolder::Item(const VARIANT& indexOrName, ShapeHolder* out) const {
    HELD(*this);
    IShapeProxy* raw = nullptr;
    return Filled(Get()->Item(indexOrName, &raw), raw, out);
}
HRESULT ShapesHolder::Count(SHORT* count) const {
    HELD(*this);
    return Get()->Count(count);
}

// --- Cell -------------------------------------------------------------------------
HRESULT CellHolder::Formula(std::string* formula) const {
    HELD(*this);
    OwnedBstr b;
    return ::Text(Get()->Formula(b.Out()), b, formula);
}
// Writes an expression as text, which the caller must already have quoted where it needs a string
// literal; SetResultIU writes a plain number instead.
HRESULT CellHolder::SetFormula(const std::string& formula) const {
    HELD(*this);
    OwnedBstr f(formula);
    return Get()->put_Formula(f.Get());
}
HRESULT CellHolder::Result(SHORT unit, double* value) const {
    HELD(*this);
    // The proxy takes the unit as a VARIANT, so the SHORT is wrapped first. DrawTitleBar passes
    // the number that Units gave for the same cell; other callers pass a fixed unit.
    return Get()->Result(ShortVariant(unit), value);
}
HRESULT CellHolder::ResultIU(double* value) const {
    HELD(*this);
    return Get()->ResultIU(value);
}
HRESULT CellHolder::SetResultIU(double value) const {
    HELD(*this);
    return Get()->put_ResultIU(value);
}
HRESULT CellHolder::Units(SHORT* unit) const {
    HELD(*this);
    return Get()->Units(unit);
}

// --- Master and Masters -----------------------------------------------------------
HRESULT MasterHolder::SetName(const std::string& name) const {
    HELD(*this);
    OwnedBstr n(name);
    return Get()->put_Name(n.Get());
}
HRESULT MasterHolder::Shapes(ShapesHolder* out) const {
    HELD(*this);
    IShapesProxy* raw = nullptr;
    return Filled(Get()->Shapes(&raw), raw, out);
}
HRESULT MastersHolder::Item(const VARIANT& indexOrName, MasterHolder* out) const {
    HELD(*this);
    IMasterProxy* raw = nullptr;
    return Filled(Get()->Item(indexOrName, &raw), raw, out);
}

// --- Window and Selection -----------------------------------------------------------
HRESULT WindowHolder::SetPage(const std::string& name) const {
    HELD(*this);
    OwnedBstr n(name);
    return Get()->put_Page(n.Get());
}
HRESULT WindowHolder::Selection(SelectionHolder* out) const {
    HELD(*this);
    ISelectionProxy* raw = nullptr;
    return Filled(Get()->Selection(&raw), raw, out);
}
// An empty shape holder passes a null reference through. The flags are forwarded unchanged;
// CutDepartment uses 1 to take a shape out of the selection.
HRESULT WindowHolder::Select(const ObjectHolder& shape, SHORT flags) const {
    HELD(*this);
    return Get()->Select(shape.Reference(), flags);
}
HRESULT WindowHolder::Copy() const {
    HELD(*this);
    return Get()->Copy();
}
HRESULT WindowHolder::Delete() const {
    HELD(*this);
    return Get()->Delete();
}
// The index is a plain SHORT here, not a VARIANT as for pages, shapes and masters, so selected
// items cannot be asked for by name.
HRESULT SelectionHolder::Item(SHORT index, ShapeHolder* out) const {
    HELD(*this);
    IShapeProxy* raw = nullptr;
    return Filled(Get()->Item(index, &raw), raw, out);
}
HRESULT SelectionHolder::Count(SHORT* count) const {
    HELD(*this);
    return Get()->Count(count);
}

// --- Connects ---------------------------------------------------------------------------
HRESULT ConnectsHolder::Item(SHORT index, ConnectHolder* out) const {
    HELD(*this);
    IConnectProxy* raw = nullptr;
    return Filled(Get()->Item(index, &raw), raw, out);
}
HRESULT ConnectsHolder::Count(SHORT* count) const {
    HELD(*this);
    return Get()->Count(count);
}
HRESULT ConnectHolder::ToSheet(ShapeHolder* out) const {
    HELD(*this);
    IShapeProxy* raw = nullptr;
    return Filled(Get()->ToSheet(&raw), raw, out);
}

WORD GetRunningApplication(ApplicationHolder* holder) {
    // The entry services are set before the application is asked for, and again on each call.
    SetAppEntryServices(ProxyEntryServices());
    void* app = nullptr;
    const int code = GetApplicationObject(true, false, &app);
    // Decided by the pointer and not by the code: an object that comes with some other code is
    // attached too. With a null pointer the holder keeps what it had, so callers compare the
    // result with 2 before using it.
    if (app) {
        holder->Attach(static_cast<IUnknown*>(app));
        // Attach has counted its own reference, so the one received from GetApplicationObject is
        // given back here; without this the application would stay referenced after the holder is
        // gone.
        static_cast<IUnknown*>(app)->Release();
    }
    return static_cast<WORD>(code);
}
