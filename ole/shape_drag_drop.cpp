#include "ole/shape_drag_drop.h"

#include <atomic>
#include <cstring>
#include <set>
#include <vector>

#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/tools/pointer/drag_picture.h"
#include "drawwin/tools/pointer/drop_effects.h"
#include "drawwin/tools/pointer/shape_drag_tracker.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "platform/com/drag_drop.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/system.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/windows/window.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "stencil/stencil_window.h"
#include "ui/program_cursors.h"

namespace {

constexpr SHORT kLine = 0;
// Asks a data object whether it is one of this program's drags.
constexpr IID kIidShapeDragData = {0x6D1B5E0A, 0x4C2F, 0x4F59, {0x9B, 0x1E, 0x2A, 0x7C, 0x3D, 0x8E, 0x5F, 0x10}};

template <class Base>
class Counted : public Base {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }
    virtual ~Counted() = default;

private:
    std::atomic<ULONG> refs_{1};
};

// The program's data object of a shape drag: the drag record it started
// with, and the bytes of the source's own record when it has one (a drag of
// masters). It offers no data formats yet; the program's windows read the
// records themselves.
class ShapeDragData : public Counted<DataObjectBase> {
public:
    ShapeDragData(const ShapeDragRecord& record, const void* extra, size_t size)
        : record_(record), extra_(static_cast<const BYTE*>(extra), static_cast<const BYTE*>(extra) + (extra ? size : 0)) {
        handle_ = AddressToHandle32(this);
        Live().insert(this);
    }
    ~ShapeDragData() override {
        if (releaseExtra_ && !extra_.empty()) releaseExtra_(extra_.data(), extra_.size());
        Live().erase(this);
        ReleaseHandle32(handle_);
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDataObject || iid == kIidShapeDragData) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }

    const ShapeDragRecord& record() const { return record_; }
    const std::vector<BYTE>& extra() const { return extra_; }
    DWORD handle() const { return handle_; }
    void SetExtraRelease(void (*release)(BYTE*, size_t)) { releaseExtra_ = release; }
    static std::set<const void*>& Live() {
        static std::set<const void*> live;
        return live;
    }

private:
    ShapeDragRecord record_;
    std::vector<BYTE> extra_;
    DWORD handle_ = 0;
    void (*releaseExtra_)(BYTE*, size_t) = nullptr;
};

ShapeDragData* OwnData(IDataObject* data) {
    void* own = nullptr;
    if (!data || FAILED(data->QueryInterface(kIidShapeDragData, &own)) || !own) return nullptr;
    auto* d = static_cast<ShapeDragData*>(static_cast<IDataObject*>(own));
    d->Release();
    return ShapeDragData::Live().count(d) ? d : nullptr;
}

WORD CursorOfEffect(DWORD effect) {
    if (effect & kDropCopy) return kCursorDropCopy;
    if (effect & kDropMove) return kCursorDropMove;
    if (effect & kDropLink) return kCursorDropLink;
    return kCursorDropNone;
}

class ShapeDropSource : public Counted<IDropSource> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDropSource) return E_NOINTERFACE;
        *out = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
    }
    STDMETHODIMP GiveFeedback(DWORD effect) override {
        SetProgramCursor(CursorOfEffect(effect));
        return S_OK;
    }
};

// A drawing view's drop target: the drag record it made for the drag that
// is inside, and the program window under the pointer it stands for.
class ViewDropTarget : public Counted<IDropTarget> {
public:
    ~ViewDropTarget() override { ClearDataDragRecord(&record_.head); }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDropTarget) return E_NOINTERFACE;
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        ShapeDragData* own = OwnData(data);
        if (inside_ || !own) return S_OK;  // only the program's own drags, one at a time
        record_ = own->record();
        const DragRecord& from = own->record().head;
        InitDragRecord(&record_.head, 0, from.kind, &from, 0, 0, 0, 0);
        record_.head.track.size = sizeof record_;
        record_.head.dataObject = own->handle();
        data_ = data;
        data_->AddRef();
        inside_ = true;
        SetDataDragRecord(&record_.head);
        *effect = Track(keys, point, allowed);
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = inside_ ? Track(keys, point, allowed) : DROPEFFECT_NONE;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override {
        if (inside_) DragLeavePreviousTargetNow();
        GiveBack();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (!inside_) return S_OK;
        HRESULT hr = S_OK;
        const DWORD chosen = Track(keys, point, allowed);
        DragRecord& r = record_.head;
        // The target's tracker ends first: it leaves the drop's position in the record.
        DragLeavePreviousTargetNow();
        if (chosen && r.target) {
            r.rejected = 0;
            if (SendObjectMessage(r.target, kMsgDragDrop, &r) != 0) {
                // The source must keep its shapes when the drop failed.
                if (r.dropEffect & kDropMove) r.dropEffect = WithDropEffect(r.dropEffect, kDropCopy);
                hr = E_OUTOFMEMORY;
            }
        }
        *effect = chosen ? (r.dropEffect & allowed & 7) : DROPEFFECT_NONE;
        GiveBack();
        return hr;
    }

private:
    // The program window under the screen point gets the drag messages.
    DWORD Track(DWORD keys, POINTL point, DWORD allowed) {
        DragRecord& r = record_.head;
        r.dropEffect = WithDropEffect(r.dropEffect, allowed);
        const HWND under = ProgramWindowFromPoint(0, point.x, point.y);
        const POINT at = MapPointBetweenWindows(0, under, point.x, point.y);
        const WORD k = static_cast<WORD>(keys);
        const bool still = under && under == r.target && at.x == r.targetX && at.y == r.targetY && k == r.targetKeys;
        if (under && under == r.target) {
            SetDragTarget(&r, under, k, at.x, at.y);
            DragOverTarget(&r);
        } else {
            SetDragTarget(&r, under, k, at.x, at.y);
            DragLeavePreviousTarget(&r);
            DragEnterTarget(&r);
        }
        // A pointer that stood still past the pause time rests, once.
        const DWORD now = GetTickCount();
        if (!still) {
            stillSince_ = now;
            rested_ = false;
        } else if (!rested_ && now - stillSince_ >= MousePauseTime()) {
            rested_ = true;
            DragRestOnTarget(&r);
        }
        if (!r.target || r.rejected) return DROPEFFECT_NONE;
        return r.dropEffect & allowed & 7;
    }
    void DragLeavePreviousTargetNow() {
        DragRecord& r = record_.head;
        if (r.target && !r.rejected) SendObjectMessage(r.target, kMsgDragLeave, &r);
        r.rejected = 1;
    }
    void GiveBack() {
        ClearDataDragRecord(&record_.head);
        if (data_) data_->Release();
        data_ = nullptr;
        inside_ = false;
    }

    ShapeDragRecord record_{};
    IDataObject* data_ = nullptr;
    bool inside_ = false;
    DWORD stillSince_ = 0;
    bool rested_ = false;
};

std::set<HWND>& Registered() {
    static std::set<HWND> windows;
    return windows;
}

}  // namespace

DWORD DragDataObject(const DragRecord* drag) { return drag ? drag->dataObject : 0; }

void SetDragEffect(DragRecord* drag, DWORD effect) {
    if (drag) drag->dropEffect = WithDropEffect(drag->dropEffect, effect);
}

namespace {

const ShapeDragData* OwnDataOfHandle(DWORD handle) {
    const void* p = handle ? Handle32ToAddress(handle) : nullptr;
    if (!p) return nullptr;
    const auto* d = static_cast<const ShapeDragData*>(p);
    return ShapeDragData::Live().count(static_cast<const IDataObject*>(d)) ? d : nullptr;
}

}  // namespace

bool IsOwnDragDataObject(DWORD handle) { return OwnDataOfHandle(handle) != nullptr; }

const ShapeDragRecord* OwnDragRecord(DWORD handle) {
    const ShapeDragData* d = OwnDataOfHandle(handle);
    return d ? &d->record() : nullptr;
}

void SetOwnDragExtraRelease(IDataObject* data, void (*release)(BYTE* extra, size_t size)) {
    if (ShapeDragData* d = OwnData(data)) d->SetExtraRelease(release);
}

DWORD DragDataObjectHandle(IDataObject* data) {
    const ShapeDragData* d = OwnData(data);
    return d ? d->handle() : 0;
}

const BYTE* OwnDragExtra(DWORD handle, size_t* size) {
    const ShapeDragData* d = OwnDataOfHandle(handle);
    if (size) *size = d ? d->extra().size() : 0;
    return d && !d->extra().empty() ? d->extra().data() : nullptr;
}

ErrorCode RequestDragPicture(DWORD dataObject, const DragPictureRequest* request, HBITMAP* out) {
    if (!out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = 0;
    if (!IsOwnDragDataObject(dataObject) || !request || !IsDragPictureRequestSound(request, sizeof *request))
        return ReportError(kErrNoPicture, nullptr, kLine + __LINE__);
    const auto* data = static_cast<const ShapeDragData*>(static_cast<IDataObject*>(Handle32ToAddress(dataObject)));
    const ShapeDragRecord& record = data->record();
    DrawingViewRecord* view = IsWindow(record.head.source) ? GetDrawingView(record.head.source) : nullptr;
    // The selection the drag carries must still be its source view's.
    if (!view || !view->selectionRef || Handle32ToAddress(record.tail.info.selection) != view->selectionRef)
        return ReportError(kErrNoPicture, nullptr, kLine + __LINE__);
    return MakeShapePicture(view, view->selectionRef, *request, out);
}

void RegisterViewDropTargets() {
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d))
        for (DocWindowRecord* w = FirstWindowOfDocument(d); w; w = NextWindowOfDocument(w)) {
            const HWND window = w->window;
            if (!IsDrawingViewWindow(window) || Registered().count(window)) continue;
            auto* target = new ViewDropTarget();
            if (SUCCEEDED(RegisterDragDrop(window, target))) Registered().insert(window);
            target->Release();
        }
    // Stencil windows keep their target until they are destroyed; one that
    // has one refuses a second.
    for (HWND window : StencilWindows()) {
        if (!window) continue;
        auto* target = new ViewDropTarget();
        RegisterDragDrop(window, target);
        target->Release();
    }
}

void RevokeViewDropTarget(HWND window) {
    if (!Registered().erase(window)) return;
    RevokeDragDrop(window);
}

ErrorCode DoShapeDragDrop(HWND window, const ShapeDragRequest* request) {
    return DoDataDrag(window, request, nullptr, 0);
}

IDataObject* CreateDragDataObject(HWND window, const ShapeDragRequest* request, const void* extra, size_t size) {
    if (!request || !request->info) return nullptr;
    ShapeDragRecord record{};
    const MouseTrackState* track = CurrentMouseTrackState();
    InitDragRecord(&record.head, 0, request->dragKind, nullptr, window, track ? track->keys : 0, 0, 0);
    record.head.track.size = sizeof record;
    record.head.source = window;
    if (track) {
        record.head.sourceKeys = track->pressKeys;
        record.head.sourceX = track->pressX;
        record.head.sourceY = track->pressY;
    }
    record.tail.info = *request->info;
    record.tail.scale = 1;
    return new ShapeDragData(record, extra, size);
}

ErrorCode RunDragDrop(IDataObject* data, DWORD effects, DWORD* effect) {
    if (!data || !effect) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    RegisterViewDropTargets();
    auto* source = new ShapeDropSource();
    *effect = DROPEFFECT_NONE;
    const HRESULT hr = DoDragDrop(data, source, effects, effect);
    source->Release();
    ResetMouseTracking();
    if (hr == DRAGDROP_S_DROP) return 0;
    return FAILED(hr) ? ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__) : kNotDropped;
}

ErrorCode DoDataDrag(HWND window, const ShapeDragRequest* request, const void* extra, size_t size) {
    if (!window || !request || !request->info) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    IDataObject* data = CreateDragDataObject(window, request, extra, size);
    DWORD effect = DROPEFFECT_NONE;
    ErrorCode e = RunDragDrop(data, request->effects, &effect);
    if (!e && (effect & DROPEFFECT_MOVE) && (request->effects & DROPEFFECT_MOVE) && IsWindow(window) &&
        request->deleteCommand) {
        // Moved into another window: the shapes leave their own.
        e = RunCommand(window, request->deleteCommand, nullptr);
    }
    data->Release();
    return e == kNotDropped ? 0 : e;
}
