#include "ole/drop_target.h"

#include <map>
#include <set>

#include "drawwin/tools/pointer/drop_effects.h"
#include "ole/drag_data_object.h"
#include "platform/com/drag_drop.h"
#include "platform/com/external_lock.h"
#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/documents/transfer_formats.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr SHORT kLine = 0;
constexpr POINTL kGone = {-8000, -8000};  // a point over no window: the last target leaves

WORD CursorOfEffect(DWORD effect) {
    if (effect & kDropCopy) return kCursorDropCopy;
    if (effect & kDropMove) return kCursorDropMove;
    if (effect & kDropLink) return kCursorDropLink;
    return kCursorDropNone;
}

// The drag record of another program's data object, when it carries one.
bool ReadOfferedDragRecord(IDataObject* data, DragRecord* out) {
    const TransferFormatBlock* b = GetTransferFormats();
    if (!b) return false;
    FORMATETC f{b->slots[kSlotTrackInfo], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (FAILED(data->GetData(&f, &m))) return false;
    bool read = false;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        if (const void* p = GlobalLock(m.hGlobal)) {
            read = ReadForeignDragRecord(p, GlobalSize(m.hGlobal), out);
            GlobalUnlock(m.hGlobal);
        }
    }
    ReleaseStgMedium(&m);
    return read;
}

// A window's drop target. The record in use is the one it copied from the
// drag's data object (the program's own drag, or another copy's record),
// or one the window made for data of another program.
class ViewDropTarget final : public UnknownImpl<IDropTarget, IID_IDropTarget> {
public:
    explicit ViewDropTarget(HWND window) : window_(window) {}
    ~ViewDropTarget() override { GiveBack(); }

    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (inside_ || !data) return S_OK;
        if (!TakeRecord(data)) return S_OK;
        data_ = data;
        data_->AddRef();
        record_->dropEffect = WithDropEffect(record_->dropEffect, allowed);
        if (own_) SetDataDragRecord(record_);
        inside_ = true;
        *effect = TrackDragOver(keys, point, allowed);
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = inside_ ? TrackDragOver(keys, point, allowed) : DROPEFFECT_NONE;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override {
        if (inside_) {
            DWORD none = 0;
            TrackDragOver(static_cast<WORD>(record_->targetKeys), kGone, none);
            OffersDragTrackInfo(data_, -1);
        }
        GiveBack();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject*, DWORD keys, POINTL point, DWORD* effect) override {
        if (!effect) return E_INVALIDARG;
        const DWORD allowed = *effect;
        *effect = DROPEFFECT_NONE;
        if (!inside_) return S_OK;
        HRESULT hr = S_OK;
        const DWORD chosen = TrackDragOver(keys, point, allowed);
        DragRecord& r = *record_;
        // The target's tracker ends first: it leaves the drop's position in the record.
        if (r.target && !r.rejected) SendObjectMessage(r.target, kMsgDragLeave, &r);
        r.rejected = 1;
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
    bool TakeRecord(IDataObject* data) {
        own_ = false;
        made_ = nullptr;
        if (OwnDragObject* d = OwnDragData(data)) {
            own_ = true;
            record_ = &copy_.head;
            copy_ = RecordOfDragData(d);
            const DragRecord& from = RecordOfDragData(d).head;
            InitDragRecord(&copy_.head, 0, from.kind, &from, 0, 0, 0, 0);
            copy_.head.track.size = sizeof copy_;
            copy_.head.dataObject = HandleOfDragData(d);
            return true;
        }
        copy_ = ShapeDragRecord{};
        if (ReadOfferedDragRecord(data, &copy_.head)) {
            record_ = &copy_.head;
            return true;
        }
        // Data of another program: the window makes the record for its size.
        LONG size[2], grab[2];
        ReadForeignDragExtent(data, size, grab);
        const DWORD values[4] = {static_cast<DWORD>(size[0]), static_cast<DWORD>(size[1]), static_cast<DWORD>(grab[0]),
                                 static_cast<DWORD>(grab[1])};
        if (RequestDragRecord(window_, values, &made_) != 0 || !made_) {
            made_ = nullptr;
            return false;
        }
        made_->kind = kDragForeignData;
        made_->dataObject = 0;
        record_ = made_;
        return true;
    }

    // Follows the pointer over the program's windows: the target under it
    // gets the drag's messages in their order, an edge band it rests in
    // scrolls it, a rest is told once, and the effect it chose goes to the
    // data object's mailbox for the source's cursor.
    DWORD TrackDragOver(WORD keys, POINTL point, DWORD allowed) {
        DragRecord& r = *record_;
        r.dropEffect = WithDropEffect(r.dropEffect, allowed);
        const DWORD now = GetTickCount();
        HWND under = point.x == kGone.x && point.y == kGone.y ? 0 : ProgramWindowFromPoint(0, point.x, point.y);
        if (under && GetWindowKind(under) == kWindowKindTextEdit) under = GetParent(under);
        const POINT at = under ? MapPointBetweenWindows(0, under, point.x, point.y) : POINT{point.x, point.y};
        if (under == r.target) {
            if (under && !r.rejected) {
                if (keys != r.targetKeys || at.x != r.targetX || at.y != r.targetY) {
                    pauseStamp_ = now;
                    rested_ = false;
                    SetDragTarget(&r, under, keys, at.x, at.y);
                }
                if (!IsInAutoScrollZone(&r)) {
                    scrollStamp_ = 0;
                    r.leftZone = 1;  // armed: the band scrolls from the next time it is entered
                } else if (r.leftZone) {
                    if (!scrollStamp_) {
                        scrollStamp_ = now;
                    } else if (now - scrollStamp_ >= kAutoScrollDelay) {
                        AutoScrollTarget(&r);
                        scrollStamp_ = now;
                    }
                }
                SendObjectMessage(r.target, kMsgDragOver, &r);
                if (!rested_ && now - pauseStamp_ >= MousePauseTime()) {
                    rested_ = true;
                    SendObjectMessage(r.target, kMsgDragRest, &r);
                }
            }
        } else {
            SetDragTarget(&r, under, keys, at.x, at.y);
            DragLeavePreviousTarget(&r);
            DragEnterTarget(&r);
            pauseStamp_ = now;
            rested_ = false;
            r.leftZone = 0;
            scrollStamp_ = r.target && IsInAutoScrollZone(&r) ? now : 0;
        }
        const DWORD effect = !r.target || r.rejected ? DROPEFFECT_NONE : r.dropEffect & allowed & 7;
        if (data_) OffersDragTrackInfo(data_, CursorOfEffect(effect));
        return effect;
    }

    void GiveBack() {
        if (record_) ClearDataDragRecord(record_);
        if (made_) ReturnDragRecord(window_, &made_);
        made_ = nullptr;
        record_ = nullptr;
        if (data_) data_->Release();
        data_ = nullptr;
        inside_ = false;
    }

    static constexpr WORD kDragForeignData = 125;
    HWND window_;
    ShapeDragRecord copy_{};
    DragRecord* record_ = nullptr;
    DragRecord* made_ = nullptr;
    IDataObject* data_ = nullptr;
    bool inside_ = false, own_ = false;
    DWORD pauseStamp_ = 0, scrollStamp_ = 0;
    bool rested_ = false;
};

// The registered windows and their targets, each held by an external lock
// while registered.
std::map<HWND, IDropTarget*>& Registered() {
    static std::map<HWND, IDropTarget*> windows;
    return windows;
}
void Unlock(IDropTarget* target) { CoLockObjectExternal(target, FALSE, TRUE); }
std::set<HWND>& Skipped() {
    static std::set<HWND> windows;
    return windows;
}

bool TakesDrops(HWND window) {
    const WORD kind = GetWindowKind(window);
    return kind == kWindowKindDrawingView || kind == kWindowKindStencil;
}

}  // namespace

IDropTarget* CreateViewDropTarget(HWND window) { return new ViewDropTarget(window); }

void SetDropTargetSkip(HWND window, bool skip) {
    if (skip) Skipped().insert(window);
    else Skipped().erase(window);
}

ErrorCode RegisterDropTarget(HWND window) {
    if (!IsWindow(window)) return ReportError(kErrDropTarget, nullptr, kLine + __LINE__);
    if (!TakesDrops(window) || Skipped().count(window)) return 0;
    // A handle of a window gone and made again is registered anew.
    const auto known = Registered().find(window);
    if (known != Registered().end()) {
        if (DropTargetOfWindow(window)) return 0;
        Unlock(known->second);
        Registered().erase(known);
    }
    auto* target = new ViewDropTarget(window);
    const HRESULT hr = RegisterDragDrop(window, target);
    if (SUCCEEDED(hr)) CoLockObjectExternal(target, TRUE, TRUE);
    target->Release();
    if (FAILED(hr)) return ReportError(kErrDropTarget, nullptr, kLine + __LINE__);
    Registered()[window] = target;
    return 0;
}

ErrorCode RevokeDropTarget(HWND window) {
    Skipped().erase(window);
    const auto known = Registered().find(window);
    if (known == Registered().end()) return 0;
    IDropTarget* target = known->second;
    Registered().erase(known);
    target->AddRef();  // the unlock may give back the last reference but the registration's
    Unlock(target);
    const HRESULT hr = RevokeDragDrop(window);
    target->Release();
    if (FAILED(hr) && IsWindow(window)) return ReportError(kErrDropTarget, nullptr, kLine + __LINE__);
    return 0;
}
