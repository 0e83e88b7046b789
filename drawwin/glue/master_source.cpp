/*
 * Tells what kind of master is about to be placed and hands out a data object that carries it.
 * KindWord and GetMasterDataObject look at the current selection first; in the connector modes
 * they fall back to a master loaded into source_. A data object handed out is also kept in
 * MasterSource until it is released, replaced or the source is destroyed. Creating and returning
 * data objects goes through the g_data table, so nothing can be handed out before
 * RegisterMasterDataServices has run.
 */
#include "drawwin/glue/master_source.h"

#include "core/base/service_tables.h"
#include "document/documents/document_record.h"
#include "drawwin/glue/connector_master.h"
#include "core/component/interface_object.h"
#include "model/masters/connector_master_source.h"
#include "platform/user/windows/window.h"

namespace {

constexpr const char* kSource = "drawwin/glue/master_source";

const MasterDataServices* g_data = nullptr;
PLEXA_SERVICE_TABLE(MasterDataServices, g_data);

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// Without the service the answer is a zero window and kind word, which the callers here read as no
// selection.
CurrentMasterSelection Current() {
    const ShapeEditingServices* s = ShapeEditing();
    return s && s->GetCurrentMasterSelection ? s->GetCurrentMasterSelection() : CurrentMasterSelection{0, 0};
}

// The object's own fields; its interface's slots call these members.
class MasterSource {
public:
    MasterSource(BlockRef* sheet, WORD mode) : mode_(mode) { InitConnectorMasterSource(&source_, sheet, mode); }

    DWORD MasterSourceAvailable() { return HasMasterToDrop(&source_); }
    DWORD MasterSourceIsSingle() { return HasSingleShapeMaster(&source_); }
    DWORD MasterSourceIsWalking() { return UsesWalkingGlue(&source_); }
    // Bits 8 to 11 of the kind word; the walk preference below uses bits 12 to 15. A kind word
    // whose high byte is 0x23 gives 3 here and 2 there.
    DWORD MasterSourceDynFeedback() { return (KindWord() >> 8) & 0xF; }
    DWORD MasterSourceWalkPreference() {
        const WORD k = KindWord();
        return (k & kMasterWalkingGlue) ? (k >> 12) & 0xF : 0;
    }

    WORD GetMasterDataObject(IUnknown** out) {
        if (!out) return Fail(kErrNullRef, __LINE__);
        *out = nullptr;
        const CurrentMasterSelection current = Current();
        if (mode_ == kMasterSourceCurrent && !current.window) return Fail(kErrNoMasterSource, __LINE__);
        IUnknown* object = nullptr;
        DWORD cookie = 0;
        ErrorCode e = 0;
        // A selected single-shape master is used even when the mode asks for a connector master.
        if (mode_ == kMasterSourceCurrent || (current.window && (current.kindWord & kMasterSingleShape))) {
            e = g_data && g_data->GetDragDataObject ? g_data->GetDragDataObject(current.window, &object, &cookie)
                                                    : kErrNoMasterSource;
        } else {
            if (!source_.masterDocument) UsesWalkingGlue(&source_);  // loads the connector master
            if (!source_.masterDocument) {
                e = kErrNoMasterSource;
            } else {
                e = g_data && g_data->CreateMasterDataObject
                        ? g_data->CreateMasterDataObject(source_.masterDocument, source_.masterId, &object)
                        : kErrNoMasterSource;
                // Forgetting the master makes the next call load it again instead of retrying with
                // the same one.
                if (e) ForgetMaster();
            }
        }
        if (e || !object) return Fail(e ? e : kErrNoMasterSource, __LINE__);
        // The earlier object goes back only once the new one is at hand, so a failed call leaves
        // it kept.
        GiveBack();
        window_ = cookie ? current.window : 0;
        object_ = object;
        cookie_ = cookie;
        // The reference that came with the object stays with object_; this second one is the
        // caller's.
        object->AddRef();
        *out = object;
        return 0;
    }
    WORD ReleaseMasterDataObject(IUnknown* object) {
        // A pointer other than the kept one is ignored: its reference is not released, and the
        // call still returns 0.
        if (!object || object != object_) return 0;
        // The kept reference holds the object alive through this, so GiveBack can still pass it
        // on.
        object->Release();  // the caller's
        GiveBack();
        return 0;
    }

    ~MasterSource() {
        GiveBack();
        ForgetMaster();
    }

private:

    // The kind word of slots 5 to 7.
    WORD KindWord() {
        const CurrentMasterSelection current = Current();
        // A selected single-shape master decides in every mode. Otherwise the current mode answers
        // 0, and the connector modes load their master on first use, answering 0 if that fails.
        if (current.window && (current.kindWord & kMasterSingleShape)) return current.kindWord;
        if (mode_ == kMasterSourceCurrent) return 0;
        if (!source_.masterDocument) UsesWalkingGlue(&source_);
        return source_.masterDocument ? source_.masterKindWord : 0;
    }

    void ForgetMaster() {
        if (source_.masterDocument) source_.masterDocument->Release();
        // Clearing the pointer lets this run again later, as after a failed creation and then in
        // the destructor.
        source_.masterDocument = nullptr;
        source_.masterId = 0xFFFF;
    }

    // Gives the kept data object back to its source (or drops the object's
    // own reference) and forgets it.
    void GiveBack() {
        if (!object_) return;
        // With a cookie the object goes back through its window's callback and no Release is made
        // here; without one the kept reference is dropped.
        if (cookie_ && g_data && g_data->NotifyDragSourceWindow) g_data->NotifyDragSourceWindow(window_, object_, cookie_);
        else object_->Release();
        object_ = nullptr;
        window_ = 0;
        cookie_ = 0;
    }

    WORD mode_;
    ConnectorMasterSource source_;
    DWORD window_ = 0;
    IUnknown* object_ = nullptr;
    DWORD cookie_ = 0;
};

using MasterSourceClass =
    FieldsObjectClass<MasterSource, IMasterSource, IID_IConnectorMasterSource, CLSID_MasterSource,
                      &MasterSource::MasterSourceAvailable, &MasterSource::MasterSourceIsSingle,
                      &MasterSource::MasterSourceIsWalking, &MasterSource::MasterSourceDynFeedback,
                      &MasterSource::MasterSourceWalkPreference, &MasterSource::GetMasterDataObject,
                      &MasterSource::ReleaseMasterDataObject>;

}  // namespace

// Only the pointer is kept, so the table must outlive its use here.
void RegisterMasterDataServices(const MasterDataServices* services) { g_data = services; }

CurrentMasterSelection LiveMasterSelection(CurrentMasterSelection announced) {
    if (!announced.window) return {0, 0};
    // The window is just a number until checked: it must exist and then be confirmed by the
    // registered callback. With no table registered nothing counts as live.
    const bool live = IsWindow(static_cast<HWND>(announced.window)) && g_data && g_data->IsMasterSourceWindow &&
                      g_data->IsMasterSourceWindow(announced.window);
    return live ? announced : CurrentMasterSelection{0, 0};
}

ErrorCode NewSheetCOMObject(BlockRef* sheet, WORD mode, IMasterSource** out) {
    if (out) *out = nullptr;
    IMasterSource* source = nullptr;
    // Any failure to create the object is reported as out of memory, and out then stays null.
    if (MasterSourceClass::Create(&source, sheet, mode)) return Fail(kErrOutOfMemory, __LINE__);
    if (out) *out = source;
    else source->Release();
    return 0;
}

DWORD CurrentMasterIsSingle() { return (Current().kindWord & kMasterSingleShape) ? 1 : 0; }
