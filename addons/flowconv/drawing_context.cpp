// The drawing context's connection, states, document and page, and the
// program's window and path.
#include "addons/flowconv/drawing_context.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/shape_cells.h"
#include "platform/kernel/modules.h"

// The text must open with a digit, so an empty string, a leading space or a sign is refused before
// any conversion. strtol stops at the first other character and the number is compared as a
// number: "4.1" gives 4 and passes, "3.9" gives 3 and fails, "10.0" gives 10 and passes.
bool ProgramVersionAccepted(const std::string& version) {
    const char* p = version.c_str();
    if (*p < '0' || *p > '9') return false;
    return std::strtol(p, nullptr, 10) >= 4;
}

namespace {

// Calls a getter that hands out an interface and lets the holder own the result. A getter that
// succeeds but gives null comes back as E_POINTER, so callers need only test FAILED. A null object
// gives E_POINTER too, which lets fetches be chained.
template <class T, class M, class R>
HRESULT Fetch(T* object, M member, InterfaceHolder<R>& into) {
    if (!object) return E_POINTER;
    R* out = nullptr;
    const HRESULT hr = (object->*member)(&out);
    if (FAILED(hr)) {
        // The holder never receives this pointer, so a reference handed out by a failing call must
        // be dropped here.
        if (out) out->Release();
        return hr;
    }
    into.Adopt(out);
    return out ? S_OK : E_POINTER;
}

}  // namespace

// The longest name, "_VID.-32768", takes 12 bytes with its terminator, so 16 hold any SHORT.
std::string ObjectName(SHORT n) {
    char text[16];
    std::snprintf(text, sizeof text, "_VID.%d", static_cast<int>(n));
    return text;
}

// On success the caller owns the context and must delete it; on any failure *out stays null and
// the half-built context is deleted here.
int DrawingContext::ConnectDrawingContext(DrawingContext** out) {
    *out = nullptr;
    auto* context = new (std::nothrow) DrawingContext();
    if (!context) return kFlowOutOfMemory;
    int result = kFlowOk;
    if (AttachApplication(context->application) != 1 || !context->application.IsSet()) {
        result = kFlowNoApplication;
    } else {
        std::string version;
        if (FAILED(GetTextMember(context->application.get(), &IApplicationProxy::Version, &version)) ||
            !ProgramVersionAccepted(version))
            result = kFlowVersionTooOld;
        else if (FAILED(Fetch(context->application.get(), &IApplicationProxy::Documents, context->documents)))
            result = kFlowFailed;
    }
    if (result != kFlowOk) {
        delete context;
        return result;
    }
    context->state_ = kContextConnected;
    *out = context;
    return kFlowOk;
}

DrawingContext::~DrawingContext() {
    SetScreenUpdating(1);
    // Must come before the application is released: ProgramWindow asks it for the handle and
    // returns 0 without it.
    clipboard_.Restore(ProgramWindow());
    application.Release();
    documents.Release();
    stencilDocument.Release();
    document.Release();
    masters.Release();
    pages.Release();
    page.Release();
    shapes.Release();
    window.Release();
    selection.Release();
    currentShape_.Release();
    currentText_.Release();
    numbered_.clear();
}

// Needs a connected context; a null template path is passed on as an empty name. The state moves
// on only once the masters and pages are both held.
int DrawingContext::OpenConversionDocument(const char* templatePath) {
    if (state_ != kContextConnected) return kFlowBadState;
    BstrArg name(templatePath ? templatePath : "");
    if (FAILED(name.status()) || !documents.get()) return kFlowNoTemplate;
    IDocumentProxy* doc = nullptr;
    HRESULT hr = documents->Add(name.get(), &doc);
    if (FAILED(hr) || !doc) {
        if (doc) doc->Release();
        return kFlowNoTemplate;
    }
    document.Adopt(doc);
    if (FAILED(Fetch(document.get(), &IDocumentProxy::Masters, masters)) ||
        FAILED(Fetch(document.get(), &IDocumentProxy::Pages, pages)))
        return kFlowFailed;
    state_ = kContextDocumentOpen;
    return kFlowOk;
}

int DrawingContext::GetConversionPage() {
    if (state_ != kContextDocumentOpen && state_ != kContextPageClosed) return kFlowBadState;
    // The first page is the one already active in the new document; after a page has been closed,
    // the next is added to the document's pages.
    HRESULT hr = state_ == kContextDocumentOpen ? Fetch(application.get(), &IApplicationProxy::ActivePage, page)
                                                : Fetch(pages.get(), &IPagesProxy::Add, page);
    if (SUCCEEDED(hr)) hr = Fetch(page.get(), &IPageProxy::Shapes, shapes);
    if (SUCCEEDED(hr)) hr = Fetch(application.get(), &IApplicationProxy::ActiveWindow, window);
    if (SUCCEEDED(hr)) hr = Fetch(window.get(), &IWindowProxy::Selection, selection);
    if (FAILED(hr)) return kFlowFailed;
    state_ = kContextPageObtained;
    return kFlowOk;
}

int DrawingContext::SetupConversionPage() {
    if (state_ != kContextPageObtained) return kFlowBadState;
    if (!shapes.get()) return kFlowFailed;
    VariantArg name("ThePage");
    IShapeProxy* sheet = nullptr;
    HRESULT hr = shapes->Item(name.get(), &sheet);
    if (FAILED(hr) || !sheet) {
        if (sheet) sheet->Release();
        return kFlowFailed;
    }
    hr = SetCellResult(sheet, "PageWidth", drawingWidth_);
    if (SUCCEEDED(hr)) hr = SetCellResult(sheet, "PageHeight", drawingHeight_);
    if (SUCCEEDED(hr)) hr = SetCellResultSRC(sheet, 1, 10, 6, 3);  // DrawingSizeType
    sheet->Release();
    if (FAILED(hr)) return kFlowFailed;
    // Redrawing goes off only once the sheet's cells are set, so the failure returns above leave
    // it alone; CloseConversionPage turns it on again.
    SetScreenUpdating(0);
    state_ = kContextPageSetUp;
    return kFlowOk;
}

// The clean-up runs in any state; the result only tells whether a page was obtained or set up on
// entry, which is why it is taken first.
int DrawingContext::CloseConversionPage() {
    const int result = state_ == kContextPageObtained || state_ == kContextPageSetUp ? kFlowOk : kFlowBadState;
    SetScreenUpdating(1);
    currentText_.Release();
    currentShape_.Release();
    numbered_.clear();
    named_.clear();
    shapes.Release();
    window.Release();
    selection.Release();
    page.Release();
    state_ = kContextPageClosed;
    return result;
}

// Drops the references without asking the program to close or save the document. The context is
// connected again afterwards, ready for another OpenConversionDocument.
int DrawingContext::CloseConversionDocument() {
    const int result = state_ == kContextDocumentOpen || state_ == kContextPageClosed ? kFlowOk : kFlowBadState;
    pages.Release();
    masters.Release();
    document.Release();
    state_ = kContextConnected;
    return result;
}

int DrawingContext::MarkShapeCount() {
    SHORT count = 0;
    ShapeCount(&count);
    // A figure and its first subpath start from the same count: with 5 shapes present, both are 5.
    figureStartCount_ = subpathStartCount_ = count;
    state_ = kContextInFigure;
    return kFlowOk;
}

HWND DrawingContext::ProgramWindow() const {
    LONG handle = 0;
    if (!application.get() || FAILED(application->WindowHandle32(&handle))) return 0;
    return static_cast<HWND>(handle);
}

// The return value is 0 on every path, so callers must look at the text: it is cleared first and
// stays empty when there is no application or a call fails.
int DrawingContext::ProgramFilePath(std::string* out) const {
    out->clear();
    LONG handle = 0;
    if (!application.get() || FAILED(application->InstanceHandle32(&handle))) return 0;
    char path[261] = {};
    if (GetModuleFileNameA(static_cast<HMODULE>(handle), path, sizeof path) > 0) *out = path;
    return 0;
}
