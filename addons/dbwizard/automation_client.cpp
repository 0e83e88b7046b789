/*
 * Gives callers C++ wrappers over the drawing application's COM proxies, turning HRESULTs into
 * plain int results and BSTRs into Windows-1252 text. ConnectApplication creates the in-process
 * proxy entry, checks its version and obtains the application object; from there documents, pages,
 * shapes, cells, windows and events are reached one wrapper at a time. A member first tests held_,
 * calls the proxy, then passes the outcome through a small helper that settles who releases the
 * returned object or string. Text arguments pass through one shared buffer, so conversions must
 * not overlap. A result of 0 covers both a wrapper that holds nothing and a call that failed.
 */
#include "addons/dbwizard/automation_client.h"

#include "automation/proxy/proxy_object.h"
#include "platform/com/class_objects.h"
#include "platform/kernel/codepage.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/variant.h"

namespace {

// The one conversion buffer (the layer is not reentrant).
WCHAR g_wide[kClientTextLimit + 1];

// The member's object to the caller's wrapper (made is read after the
// call that filled it).
template <class Out, class P>
int Yield(HRESULT hr, P*& made, Out* out) {
    // A success code without an object counts as failure, so a caller that gets 1 and passed a
    // wrapper has something in it. An object handed back along with a failure code is still
    // released, or its reference would leak.
    if (FAILED(hr) || !made) {
        if (made) made->Release();
        return 0;
    }
    // A null out is allowed: the call is made for its effect alone. Adding a page with a null
    // wrapper, for example, still adds it and answers 1, and only the unwanted reference is given
    // up.
    if (!out) {
        made->Release();
        return 1;
    }
    // The reference obtained by the call passes to the wrapper, which is why no Release follows
    // here.
    out->Attach(made);
    return 1;
}

// The variant holds a plain 16-bit integer and owns no memory, so callers can pass it as a
// temporary and need no VariantClear, unlike the result of Name.
VARIANT Index(SHORT index) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = index;
    return v;
}
// Inside CellClient the member Units hides this function, so the calls there must be written
// ::Units.
VARIANT Units(SHORT units) { return Index(units); }

// A name as a variant, or VT_EMPTY when it does not convert.
VARIANT Name(const char* name) {
    // The caller owns the string inside and must free it with VariantClear. Callers test for
    // VT_BSTR first, so a name that failed to convert never reaches the proxy as an empty variant.
    VARIANT v;
    VariantInit(&v);
    // A null or empty name still gives VT_BSTR, with a zero-length string; VT_EMPTY is left for
    // failed conversion or allocation.
    if (BSTR b = ClientTextToBstr(name)) {
        v.vt = VT_BSTR;
        v.bstrVal = b;
    }
    return v;
}

// A member with a text result.
template <class F>
int TextResult(F call, std::string* out, size_t capacity) {
    // Starts as null so that it can be freed on both paths, whether or not the member filled it;
    // SysFreeString ignores null.
    BSTR value = nullptr;
    if (FAILED(call(&value))) {
        SysFreeString(value);
        return 0;
    }
    // A member that fails returns before this point and leaves the caller's string as it was,
    // whereas a failed conversion leaves it empty. A null out gives 0 even though the member
    // itself succeeded.
    const int ok = ClientBstrToText(value, out, capacity);
    SysFreeString(value);
    return ok;
}

// A member with a text argument.
template <class F>
int TextArgument(const char* text, F call) {
    // The string lives only for the duration of the call: as a COM input argument it stays the
    // caller's to free. When it cannot be made, the call is not attempted at all.
    BSTR b = ClientTextToBstr(text);
    if (!b) return 0;
    const HRESULT hr = call(b);
    SysFreeString(b);
    return SUCCEEDED(hr) ? 1 : 0;
}

// Any success code gives 1, S_FALSE included, so callers cannot tell it from S_OK.
int Ok(HRESULT hr) { return SUCCEEDED(hr) ? 1 : 0; }

}  // namespace

// Null is treated as empty text, and both give an allocated zero-length string. A null result
// therefore means that conversion or allocation failed. The caller frees the result with
// SysFreeString.
BSTR ClientTextToBstr(const char* text) {
    if (!text) text = "";
    if (!*text) return SysAllocString(u"");
    // The length of -1 makes the terminator part of the conversion, which is what the extra
    // element of the buffer is for. Text of exactly kClientTextLimit characters fits; one more
    // makes the call return 0, so long text is refused whole and never cut short.
    const int n = MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, text, -1, g_wide,
                                      static_cast<int>(kClientTextLimit + 1));
    if (n <= 0) return nullptr;
    // The result is a copy, so the next conversion may overwrite g_wide while this string is still
    // in use.
    return SysAllocString(g_wide);
}

int ClientBstrToText(BSTR value, std::string* out, size_t capacity) {
    if (!out) return 0;
    // Cleared before anything can fail, so the caller never sees text left from an earlier call.
    out->clear();
    const UINT length = SysStringLen(value);
    // Empty text is a valid answer and must be settled here: WideCharToMultiByte treats a source
    // length of 0 as an error, which would turn it into a failure.
    if (!value || length == 0) return 1;
    std::string buffer(capacity + 1, '\0');
    // The explicit length means that no terminator is written or counted. Characters without a
    // Windows-1252 equivalent are replaced by the default character and do not fail the call, so
    // the text may not convert back to the same name.
    const int n = WideCharToMultiByte(1252, WC_COMPOSITECHECK | WC_DEFAULTCHAR | WC_DISCARDNS, value,
                                      static_cast<int>(length), buffer.data(), static_cast<int>(capacity), nullptr,
                                      nullptr);
    // Text longer than capacity ends here with an empty result instead of a shortened one: 40
    // characters into a capacity of 31 give 0.
    if (n <= 0) return 0;
    // Trims the unused zero bytes. With a capacity of 31, "valve" is written into 32 bytes and cut
    // to 5.
    buffer.resize(static_cast<size_t>(n));
    *out = buffer;
    return 1;
}

// --- connection ---------------------------------------------------------------------

int ConnectApplication(bool running, bool startNew, IApplicationProxy** out) {
    // Results are 2 for a running application, 3 for a newly started one, 4 for an unsupported
    // proxy version, 5 when only a running one was wanted and none was obtained, and 6 when the
    // proxy entry cannot be created. 0 means that neither way was asked for or that starting
    // failed.
    if (!running && !startNew) return 0;
    ProxyEntryInterface* entry = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ProxyObject, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry))) ||
        !entry)
        return 6;
    // Tested before the caller's pointer is touched, so results 4 and 6 leave an application held
    // there as it was.
    if (!entry->IsProxyVersionSupported(0x00020003)) {
        entry->Release();
        return 4;
    }
    // The pointer passed in must be null or a held reference, since it is released here. It is
    // then cleared, so results 0 and 5 from the attempts below leave it null.
    if (out && *out) (*out)->Release();
    if (out) *out = nullptr;
    int result = 0;
    TypedProxyInterface* app = nullptr;
    if (running) result = SUCCEEDED(entry->GetApplicationProxy(1, &app)) && app ? 2 : 5;
    // Runs when no running application was asked for or none was obtained. With both flags set, a
    // failed first attempt gives 5, which this line replaces with 3 or 0, so 5 is returned only
    // when startNew is false.
    if (result != 2 && startNew) result = SUCCEEDED(entry->GetApplicationProxy(0, &app)) && app ? 3 : 0;
    // The reference moves to the caller. With a null out the function only reports what it could
    // reach, and the reference is released instead.
    if ((result == 2 || result == 3) && out) *out = static_cast<IApplicationProxy*>(app);
    else if (app) app->Release();
    // The application has its own reference, so the entry can go whatever the result.
    entry->Release();
    return result;
}

// Answers 0 for a null application, for one that does not offer the entry interface, and for
// versions up to and including 0x000400FF. 0x00040100 is the first value that gives 1.
int HostSupportsEvents(IUnknown* application) {
    if (!application) return 0;
    ProxyEntryInterface* entry = nullptr;
    if (FAILED(application->QueryInterface(IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry))) || !entry)
        return 0;
    const DWORD version = entry->GetProxyVersion();
    entry->Release();
    return version > 0x000400FF ? 1 : 0;
}

// The caller owns the returned reference; null means that the helper could not be created.
AdviseHelperInterface* MakeEventHelper() {
    AdviseHelperInterface* helper = nullptr;
    if (FAILED(CoCreateInstance(CLSID_EventSink, nullptr, CLSCTX_INPROC_SERVER, IID_AdviseHelperInterface,
                                reinterpret_cast<void**>(&helper))))
        return nullptr;
    return helper;
}

// Attaches only to an application that is already running and never starts one. If that fails,
// whatever the wrapper held stays in place.
int ApplicationClient::Connect() {
    IApplicationProxy* app = nullptr;
    if (ConnectApplication(true, false, &app) != 2 || !app) return 0;
    Attach(app);
    return 1;
}

// --- members ---------------------------------------------------------------------------

#define NEED_HELD() \
    if (!held_) return 0

int ApplicationClient::ActiveDocument(DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    // Yield takes p by reference because the order in which arguments are evaluated is not fixed:
    // passed by value, p could be copied while still null, before the call fills it. The other
    // object getters rely on the same thing.
    return Yield(held_->ActiveDocument(&p), p, out);
}
int ApplicationClient::ActivePage(PageClient* out) {
    NEED_HELD();
    IPageProxy* p = nullptr;
    return Yield(held_->ActivePage(&p), p, out);
}
int ApplicationClient::ActiveWindow(WindowClient* out) {
    NEED_HELD();
    IWindowProxy* p = nullptr;
    return Yield(held_->ActiveWindow(&p), p, out);
}
int ApplicationClient::Documents(DocumentsClient* out) {
    NEED_HELD();
    IDocumentsProxy* p = nullptr;
    return Yield(held_->Documents(&p), p, out);
}
int ApplicationClient::Windows(WindowsClient* out) {
    NEED_HELD();
    IWindowsProxy* p = nullptr;
    return Yield(held_->Windows(&p), p, out);
}
int ApplicationClient::ScreenUpdating(SHORT on) { return held_ ? Ok(held_->put_ScreenUpdating(on)) : 0; }
int ApplicationClient::DeferRecalc(SHORT on) { return held_ ? Ok(held_->put_DeferRecalc(on)) : 0; }
// Unlike the object getters, members that return a number refuse a null out without making the
// call.
int ApplicationClient::WindowHandle(SHORT* out) { return held_ && out ? Ok(held_->WindowHandle(out)) : 0; }
int ApplicationClient::WindowHandle32(LONG* out) { return held_ && out ? Ok(held_->WindowHandle32(out)) : 0; }
int ApplicationClient::InstanceHandle32(LONG* out) { return held_ && out ? Ok(held_->InstanceHandle32(out)) : 0; }
int ApplicationClient::AddonPaths(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->AddonPaths(b); }, out, capacity);
}
int ApplicationClient::DrawingPaths(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->DrawingPaths(b); }, out, capacity);
}
int ApplicationClient::StencilPaths(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->StencilPaths(b); }, out, capacity);
}
int ApplicationClient::TemplatePaths(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->TemplatePaths(b); }, out, capacity);
}

int DocumentsClient::Add(const char* fileName, DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    // Starts as a failure because the lambda is skipped when the name does not convert; Yield then
    // sees E_FAIL and answers 0. The result of TextArgument can be ignored, since hr already tells
    // the outcome.
    HRESULT hr = E_FAIL;
    TextArgument(fileName, [&](BSTR b) { return hr = held_->Add(b, &p); });
    return Yield(hr, p, out);
}
int DocumentsClient::Open(const char* fileName, DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    HRESULT hr = E_FAIL;
    TextArgument(fileName, [&](BSTR b) { return hr = held_->Open(b, &p); });
    return Yield(hr, p, out);
}
int DocumentsClient::OpenEx(const char* fileName, SHORT flags, DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    HRESULT hr = E_FAIL;
    TextArgument(fileName, [&](BSTR b) { return hr = held_->OpenEx(b, flags, &p); });
    return Yield(hr, p, out);
}
int DocumentsClient::Item(SHORT index, DocumentClient* out) {
    // Positions count from 1, so 0 and negative values are refused without a call.
    if (!held_ || index < 1) return 0;
    IDocumentProxy* p = nullptr;
    return Yield(held_->Item(Index(index), &p), p, out);
}
int DocumentsClient::Item(const char* name, DocumentClient* out) {
    NEED_HELD();
    VARIANT v = Name(name);
    if (v.vt != VT_BSTR) return 0;
    IDocumentProxy* p = nullptr;
    const HRESULT hr = held_->Item(v, &p);
    // The name is freed as soon as the call returns and before the result is judged, so no path
    // leaks it.
    VariantClear(&v);
    return Yield(hr, p, out);
}
int DocumentsClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }

int DocumentClient::Masters(MastersClient* out) {
    NEED_HELD();
    IMastersProxy* p = nullptr;
    return Yield(held_->Masters(&p), p, out);
}
int DocumentClient::Pages(PagesClient* out) {
    NEED_HELD();
    IPagesProxy* p = nullptr;
    return Yield(held_->Pages(&p), p, out);
}
int DocumentClient::FullName(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->FullName(b); }, out, capacity);
}
int DocumentClient::DropMaster(MasterClient& master, SHORT x, SHORT y, MasterClient* out) {
    NEED_HELD();
    std::string name;
    // The name is read before the drop because it is the key for the lookup afterwards. A name
    // over 31 bytes fails here, while the document is still unchanged.
    if (!master.Name(&name, 31)) return 0;
    IShapeProxy* p = nullptr;
    const HRESULT hr = held_->Drop(master.Get(), x, y, &p);
    // The member answers the new master through the shape slot's type: it
    // is taken by its name from the document's masters instead.
    if (p) p->Release();
    if (FAILED(hr)) return 0;
    MastersClient masters;
    // A 0 from this step means that the drop succeeded but the master could not be fetched by
    // name, so a 0 from this method does not prove that nothing was added.
    const int found = Masters(&masters) && masters.Item(name.c_str(), out);
    // The master found has its own reference and does not depend on the collection.
    masters.Release();
    return found;
}
int DocumentClient::Index(SHORT* out) { return held_ && out ? Ok(held_->Index(out)) : 0; }
int DocumentClient::Saved(SHORT saved) { return held_ ? Ok(held_->put_Saved(saved)) : 0; }
int DocumentClient::ReadOnly(SHORT* out) { return held_ && out ? Ok(held_->ReadOnly(out)) : 0; }
int DocumentClient::Close() {
    NEED_HELD();
    // The result is kept first because the wrapper gives up its document next, whether or not the
    // close succeeded. After a failed close the caller must fetch the document again to retry.
    const HRESULT hr = held_->Close();
    ClientBase::Release();
    return Ok(hr);
}
int DocumentClient::EventList(EventsClient* out) {
    NEED_HELD();
    IEventsProxy* p = nullptr;
    return Yield(held_->EventList(&p), p, out);
}

int PagesClient::Item(SHORT index, PageClient* out) {
    if (!held_ || index < 1) return 0;
    IPageProxy* p = nullptr;
    return Yield(held_->Item(::Index(index), &p), p, out);
}
int PagesClient::Item(const char* name, PageClient* out) {
    NEED_HELD();
    VARIANT v = Name(name);
    if (v.vt != VT_BSTR) return 0;
    IPageProxy* p = nullptr;
    const HRESULT hr = held_->Item(v, &p);
    VariantClear(&v);
    return Yield(hr, p, out);
}
int PagesClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }
int PagesClient::Add(PageClient* out) {
    NEED_HELD();
    IPageProxy* p = nullptr;
    return Yield(held_->Add(&p), p, out);
}

int PageClient::Document(DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    return Yield(held_->Document(&p), p, out);
}
int PageClient::Index(SHORT* out) { return held_ && out ? Ok(held_->Index(out)) : 0; }
int PageClient::Name(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->Name(b); }, out, capacity);
}
int PageClient::Shapes(ShapesClient* out) {
    NEED_HELD();
    IShapesProxy* p = nullptr;
    return Yield(held_->Shapes(&p), p, out);
}
// With a null out the shape is still dropped on the page; only the reference to it is given up.
int PageClient::Drop(IUnknown* object, double x, double y, ShapeClient* out) {
    NEED_HELD();
    IShapeProxy* p = nullptr;
    return Yield(held_->Drop(object, x, y, &p), p, out);
}

int MastersClient::Item(SHORT index, MasterClient* out) {
    if (!held_ || index < 1) return 0;
    IMasterProxy* p = nullptr;
    return Yield(held_->Item(::Index(index), &p), p, out);
}
int MastersClient::Item(const char* name, MasterClient* out) {
    NEED_HELD();
    VARIANT v = ::Name(name);
    if (v.vt != VT_BSTR) return 0;
    IMasterProxy* p = nullptr;
    const HRESULT hr = held_->Item(v, &p);
    VariantClear(&v);
    return Yield(hr, p, out);
}
int MastersClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }

int MasterClient::Name(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->Name(b); }, out, capacity);
}
int MasterClient::Shapes(ShapesClient* out) {
    NEED_HELD();
    IShapesProxy* p = nullptr;
    return Yield(held_->Shapes(&p), p, out);
}
// The wrapper keeps its reference after a successful delete, unlike DocumentClient::Close, so the
// caller still has to release it.
int MasterClient::Delete() { return held_ ? Ok(held_->Delete()) : 0; }

int ShapesClient::Item(SHORT index, ShapeClient* out) {
    if (!held_ || index < 1) return 0;
    IShapeProxy* p = nullptr;
    return Yield(held_->Item(::Index(index), &p), p, out);
}
int ShapesClient::Item(const char* name, ShapeClient* out) {
    NEED_HELD();
    VARIANT v = ::Name(name);
    if (v.vt != VT_BSTR) return 0;
    IShapeProxy* p = nullptr;
    const HRESULT hr = held_->Item(v, &p);
    VariantClear(&v);
    return Yield(hr, p, out);
}
int ShapesClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }

int ShapeClient::Document(DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    return Yield(held_->Document(&p), p, out);
}
// When the call succeeds but gives no master, Yield answers 0, so a caller cannot tell a missing
// master from an error.
int ShapeClient::Master(MasterClient* out) {
    NEED_HELD();
    IMasterProxy* p = nullptr;
    return Yield(held_->Master(&p), p, out);
}
int ShapeClient::ContainingPage(PageClient* out) {
    NEED_HELD();
    IPageProxy* p = nullptr;
    return Yield(held_->ContainingPage(&p), p, out);
}
int ShapeClient::Cells(const char* name, CellClient* out) {
    NEED_HELD();
    ICellProxy* p = nullptr;
    HRESULT hr = E_FAIL;
    TextArgument(name, [&](BSTR b) { return hr = held_->Cells(b, &p); });
    return Yield(hr, p, out);
}
int ShapeClient::CellsSRC(SHORT section, SHORT row, SHORT column, CellClient* out) {
    NEED_HELD();
    ICellProxy* p = nullptr;
    return Yield(held_->CellsSRC(section, row, column, &p), p, out);
}
int ShapeClient::Name(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->Name(b); }, out, capacity);
}
int ShapeClient::Delete() { return held_ ? Ok(held_->Delete()) : 0; }
int ShapeClient::RowCount(SHORT section, SHORT* out) { return held_ && out ? Ok(held_->RowCount(section, out)) : 0; }
// Returns the index itself rather than 1 or 0, and -1 for failure, so test for a negative value
// and not for zero.
SHORT ShapeClient::AddSection(SHORT section) {
    SHORT index = -1;
    if (!held_ || FAILED(held_->AddSection(section, &index))) return -1;
    return index;
}
int ShapeClient::DeleteSection(SHORT section) { return held_ ? Ok(held_->DeleteSection(section)) : 0; }
int ShapeClient::AddRow(SHORT section, SHORT row, SHORT tag, SHORT* out) {
    // The row number goes through a local, so the caller's variable changes only on success, and
    // out may be null when the number is not needed.
    SHORT made = 0;
    if (!held_ || FAILED(held_->AddRow(section, row, tag, &made))) return 0;
    if (out) *out = made;
    return 1;
}
int ShapeClient::DeleteRow(SHORT section, SHORT row) { return held_ ? Ok(held_->DeleteRow(section, row)) : 0; }
int ShapeClient::AddNamedRow(SHORT section, const char* name, SHORT tag, SHORT* out) {
    NEED_HELD();
    SHORT made = 0;
    if (!TextArgument(name, [&](BSTR b) { return held_->AddNamedRow(section, b, tag, &made); })) return 0;
    if (out) *out = made;
    return 1;
}
// The return value says only whether the question could be asked; the answer is in *out. Callers
// must check both, since 1 does not mean that the section exists.
int ShapeClient::SectionExists(SHORT section, SHORT local, LONG* out) {
    return held_ && out ? Ok(held_->SectionExists(section, local, out)) : 0;
}
int ShapeClient::CellExists(const char* name, SHORT local, LONG* out) {
    if (!held_ || !out) return 0;
    // A name that does not convert gives 0 and leaves *out unwritten, so it must not be read after
    // a 0.
    return TextArgument(name, [&](BSTR b) { return held_->CellExists(b, local, out); });
}

int CellClient::Formula(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->Formula(b); }, out, capacity);
}
// A null formula is not refused: it reaches the cell as an empty string.
int CellClient::FormulaForce(const char* formula) {
    NEED_HELD();
    return TextArgument(formula, [&](BSTR b) { return held_->put_FormulaForce(b); });
}
// The units travel as a 16-bit integer variant, so unit names given as text cannot be used through
// this wrapper.
int CellClient::Result(SHORT units, double* out) { return held_ && out ? Ok(held_->Result(::Units(units), out)) : 0; }
int CellClient::PutResult(SHORT units, double value) { return held_ ? Ok(held_->put_Result(::Units(units), value)) : 0; }
int CellClient::ResultForce(SHORT units, double value) {
    return held_ ? Ok(held_->put_ResultForce(::Units(units), value)) : 0;
}
int CellClient::ResultIU(double* out) { return held_ && out ? Ok(held_->ResultIU(out)) : 0; }
int CellClient::ResultIUForce(double value) { return held_ ? Ok(held_->put_ResultIUForce(value)) : 0; }
int CellClient::ResultInt(SHORT units, SHORT round, LONG* out) {
    return held_ && out ? Ok(held_->ResultInt(::Units(units), round, out)) : 0;
}
int CellClient::PutResultInt(SHORT units, LONG value) {
    return held_ ? Ok(held_->put_ResultInt(::Units(units), value)) : 0;
}
int CellClient::Units(SHORT* out) { return held_ && out ? Ok(held_->Units(out)) : 0; }
int CellClient::Name(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->Name(b); }, out, capacity);
}
int CellClient::LocalName(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->LocalName(b); }, out, capacity);
}
int CellClient::RowName(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->RowName(b); }, out, capacity);
}
int CellClient::Section(SHORT* out) { return held_ && out ? Ok(held_->Section(out)) : 0; }
int CellClient::Row(SHORT* out) { return held_ && out ? Ok(held_->Row(out)) : 0; }
int CellClient::Shape(ShapeClient* out) {
    NEED_HELD();
    IShapeProxy* p = nullptr;
    return Yield(held_->Shape(&p), p, out);
}

// The index goes to this proxy as a plain SHORT and not in a variant, as it does for windows and
// events, so these collections have no lookup by name.
int SelectionClient::Item(SHORT index, ShapeClient* out) {
    if (!held_ || index < 1) return 0;
    IShapeProxy* p = nullptr;
    return Yield(held_->Item(index, &p), p, out);
}
int SelectionClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }
int SelectionClient::Document(DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    return Yield(held_->Document(&p), p, out);
}
int SelectionClient::ContainingPage(PageClient* out) {
    NEED_HELD();
    IPageProxy* p = nullptr;
    return Yield(held_->ContainingPage(&p), p, out);
}

int WindowsClient::Item(SHORT index, WindowClient* out) {
    if (!held_ || index < 1) return 0;
    IWindowProxy* p = nullptr;
    return Yield(held_->Item(index, &p), p, out);
}
int WindowsClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }

int WindowClient::Activate() { return held_ ? Ok(held_->Activate()) : 0; }
int WindowClient::Type(SHORT* out) { return held_ && out ? Ok(held_->Type(out)) : 0; }
int WindowClient::SubType(SHORT* out) { return held_ && out ? Ok(held_->SubType(out)) : 0; }
int WindowClient::Document(DocumentClient* out) {
    NEED_HELD();
    IDocumentProxy* p = nullptr;
    return Yield(held_->Document(&p), p, out);
}
int WindowClient::Selection(SelectionClient* out) {
    NEED_HELD();
    ISelectionProxy* p = nullptr;
    return Yield(held_->Selection(&p), p, out);
}
int WindowClient::DeselectAll() { return held_ ? Ok(held_->DeselectAll()) : 0; }

int EventsClient::Item(SHORT index, EventClient* out) {
    if (!held_ || index < 1) return 0;
    IEventProxy* p = nullptr;
    return Yield(held_->Item(index, &p), p, out);
}
int EventsClient::Count(SHORT* out) { return held_ && out ? Ok(held_->Count(out)) : 0; }
int EventsClient::Add(SHORT event, SHORT action, const char* target, const char* arguments, EventClient* out) {
    NEED_HELD();
    BSTR t = ClientTextToBstr(target);
    // The second text is converted only if the first succeeded. Both strings can exist together
    // because each is a copy of the shared buffer.
    BSTR a = t ? ClientTextToBstr(arguments) : nullptr;
    IEventProxy* p = nullptr;
    // Both strings are needed, so a failure of either skips the call and reports E_FAIL. Null
    // target or arguments are passed on as empty strings.
    const HRESULT hr = t && a ? held_->Add(event, action, t, a, &p) : E_FAIL;
    SysFreeString(t);
    SysFreeString(a);
    return Yield(hr, p, out);
}

int EventClient::Action(SHORT* out) { return held_ && out ? Ok(held_->Action(out)) : 0; }
int EventClient::Target(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->Target(b); }, out, capacity);
}
int EventClient::TargetArgs(std::string* out, size_t capacity) {
    NEED_HELD();
    return TextResult([&](BSTR* b) { return held_->TargetArgs(b); }, out, capacity);
}
int EventClient::Enabled(SHORT on) { return held_ ? Ok(held_->put_Enabled(on)) : 0; }
int EventClient::Delete() { return held_ ? Ok(held_->Delete()) : 0; }

// Returns the helper's own value unchanged, not 1 or 0. -1 also stands for a missing helper,
// source or handler, in which case nothing is registered.
LONG EventHelperClient::AddAdvise(IUnknown* source, SHORT eventCode, EventCallback handler) {
    if (!held_ || !source || !handler) return -1;
    return held_->AddEventAdvise(source, eventCode, handler);
}
int EventHelperClient::Release() {
    // The advises are removed first, while the helper is still held; after the base release it
    // could no longer be reached through this wrapper to remove them.
    if (held_) held_->RemoveAllEventAdvises();
    return ClientBase::Release();
}
